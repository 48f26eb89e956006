#include "converterstate.h"

#include "sheetcore/error.h"
#include "sheetcore/sheetfile.h"
#include "toolkit/paths.h"
#include "toolkit/texts.h"

#include <optional>

namespace morvand {

using convertcore::BlockHeight;
using convertcore::BlockWidth;
using toolkit::FileDialogRequest;
using toolkit::Host;

namespace {

// Both dialogs offer bitmaps first and start at the last file; only Save asks before an
// existing file is replaced, and only Open insists on one.
FileDialogRequest bitmapDialog(FileDialogRequest::Kind kind, const char* title,
                               const std::string& folder, const std::string& name) {
    return {.kind = kind,
            .title = title,
            .defaultExtension = ".bmp",
            .filter = DialogFilter,
            .filterIndex = 1,
            .initialFolder = folder,
            .initialName = name,
            .fileMustExist = kind == FileDialogRequest::Kind::Open,
            .confirmOverwrite = kind == FileDialogRequest::Kind::Save};
}

} // namespace

ConverterState::ConverterState()
    : picSelect(SelectWidth, SelectHeight, sheetcore::GreyColour),
      picMain(BlockWidth, BlockHeight, sheetcore::GreyColour),
      imgDisplay(DisplayWidth, DisplayHeight, sheetcore::GreyColour) {}

bool ConverterState::startUp(Host& host, bool alreadyRunning, const std::string& programFolder) {
    if (alreadyRunning) {
        toolkit::tellAlreadyRunning(host);
        ended = true;
        return false;
    }
    AppFolder = toolkit::withTrailingSeparator(programFolder);
    lastFolder = AppFolder;
    // Creating, sizing and centring the windows is the windows' own business.
    cmdSelectEnabled = false;
    cmdSaveEnabled = false;
    // The mode window is shown modally; finishStartUp goes on once it is hidden.
    visible = Window::Form4;
    focus.clear();
    return true;
}

bool ConverterState::finishStartUp(Host& host) {
    blockColumn = 0;
    blockRow = 0;
    const std::string templatePath = lastFolder + toolkit::TemplateName;
    try {
        imgDisplay.setPicture(host.loadPicture(templatePath));
        sheetcore::readSheetFile(templatePath, Sheet, Palette);
    } catch (const std::exception& error) {
        host.message("テンプレートファイル base.bmp を読み込めませんでした。\n" + templatePath +
                         "\n" + error.what(),
                     "エラー", toolkit::MessageIcon::Critical, toolkit::MessageButtons::Ok);
        ended = true;
        return false;
    }
    dialogFileName = toolkit::TemplateName;
    focus.request(names::cmdLoad);
    return true;
}

void ConverterState::form4OptModeClick(int index) {
    optMode0 = index == 0;
}

void ConverterState::form4CmdExitClick() {
    OutlineMode = optMode0 ? convertcore::BlurredOutline : convertcore::ClearOutline;
    visible = Window::Form1;
    focus.clear();
}

void ConverterState::drawSelectionBox() {
    const int left = BlockWidth * blockColumn;
    const int top = BlockHeight * blockRow;
    picSelect.Line(left, top, left + BlockWidth - 1, top + BlockHeight - 1, sheetcore::WhiteColour,
                   sheetcore::LineShape::Box);
}

void ConverterState::showSelectionWindow() {
    visible = Window::Form2;
    focus.clear();
    picSelect.DrawMode = sheetcore::DrawModeXorPen;
    drawSelectionBox();
}

void ConverterState::form1CmdLoadClick(Host& host) {
    const std::optional<toolkit::FileChoice> choice = host.fileDialog(bitmapDialog(
        FileDialogRequest::Kind::Open, "読込ファイルの指定", lastFolder, dialogFileName));
    if (!choice) {
        return;
    }
    loadSourcePicture(host, choice->path, choice->title);
}

void ConverterState::openGivenPicture(Host& host, const std::string& path) {
    const auto separator = path.find_last_of('/');
    loadSourcePicture(host, path,
                      separator == std::string::npos ? path : path.substr(separator + 1));
}

void ConverterState::loadSourcePicture(Host& host, const std::string& path,
                                       const std::string& title) {
    dialogFileName = path;
    sheetcore::Image image;
    try {
        image = host.loadPicture(path);
    } catch (const sheetcore::Error& error) {
        // A picture cut short or damaged would otherwise convert into a wrong sheet without a
        // word; the loader says what is wrong with it.
        host.message(std::string("原画を読み込めませんでした。\n\n") + error.what(), "エラー",
                     toolkit::MessageIcon::Critical, toolkit::MessageButtons::Ok);
        return;
    } catch (const std::exception&) {
        return;
    }
    sourceImage = std::move(image);
    picSelect.setPicture(sourceImage);
    lastFolder = toolkit::folderOf(path);
    dialogFileName = title;
    imageLoaded = true;
    cmdSelectEnabled = true;
    showSelectionWindow();
}

void ConverterState::form1CmdSelectClick() {
    if (!imageLoaded) {
        return;
    }
    showSelectionWindow();
}

void ConverterState::picSelectMouseDown(int /*button*/, int /*shift*/, int x, int y) {
    drawSelectionBox();
    blockColumn = static_cast<std::int16_t>(x / BlockWidth);
    blockRow = static_cast<std::int16_t>(y / BlockHeight);
    drawSelectionBox();
}

void ConverterState::form2CmdExitClick() {
    blockChosen = true;
    cmdSaveEnabled = true;
    visible = Window::Form1;
    drawSelectionBox();
    // Read from the loaded image rather than the picture box, whose drawing area shows only part
    // of a large image; past the image's edges the block holds its key colour.
    const convertcore::SourceBlock block =
        convertcore::blockFromImage(sourceImage, blockColumn, blockRow);
    for (int y = 0; y < BlockHeight; ++y) {
        for (int x = 0; x < BlockWidth; ++x) {
            picMain.pixelRef(x, y) = block.at(x, y);
        }
    }
    picMain.Refresh();
    focus.request(names::cmdSave);
}

convertcore::SourceBlock ConverterState::blockViewColours() const {
    convertcore::SourceBlock block;
    for (int y = 0; y < BlockHeight; ++y) {
        for (int x = 0; x < BlockWidth; ++x) {
            block.at(x, y) = picMain.Point(x, y);
        }
    }
    return block;
}

void ConverterState::form1CmdSaveClick(Host& host) {
    if (!blockChosen) {
        return;
    }
    const std::optional<toolkit::FileChoice> choice = host.fileDialog(bitmapDialog(
        FileDialogRequest::Kind::Save, "保存ファイルの指定", lastFolder, dialogFileName));
    if (!choice) {
        return;
    }
    outputPath = choice->path;
    lastFolder = toolkit::folderOf(outputPath);
    dialogFileName = choice->title;
    // The write goes through a temporary file, so a failure leaves whatever file was at
    // outputPath whole. The user is told, after the busy pointer has gone: a sheet that silently
    // was not written (a write-protected file, a full disk) would be missed.
    std::string failure;
    {
        const toolkit::BusyPointer busy(host);
        convertcore::Convert(blockViewColours(), Palette, OutlineMode, Sheet);
        try {
            sheetcore::writeSheetFile(outputPath, Sheet, Palette);
        } catch (const std::exception& error) {
            failure = error.what();
        }
    }
    if (!failure.empty()) {
        host.message(
            "シートファイルを書き込めませんでした。\n保存先のファイルは元のままです。\n\n" +
                failure,
            "エラー", toolkit::MessageIcon::Critical, toolkit::MessageButtons::Ok);
        return;
    }
    try {
        imgDisplay.setPicture(host.loadPicture(outputPath));
    } catch (const std::exception&) {
        return;
    }
    visible = Window::Form3;
    focus.clear();
}

void ConverterState::form3CmdExitClick() {
    visible = Window::Form1;
    focus.request(names::cmdSelect);
}

void ConverterState::form1CmdExitClick() {
    visible = Window::None;
    ended = true;
}

} // namespace morvand
