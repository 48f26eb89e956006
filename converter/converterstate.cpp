#include "converterstate.h"

#include "sheetcore/error.h"
#include "sheetcore/files.h"
#include "sheetcore/sheetfile.h"
#include "toolkit/paths.h"
#include "toolkit/reasons.h"
#include "toolkit/template.h"
#include "toolkit/texts.h"

#include <algorithm>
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

// A picture smaller than the selection box, placed at its top-left on the box's background.
sheetcore::Image framed(const sheetcore::Image& picture, sheetcore::PackedColour background) {
    sheetcore::Image box(std::max(SelectWidth, picture.width),
                         std::max(SelectHeight, picture.height), background);
    for (int y = 0; y < picture.height; ++y)
        std::copy_n(picture.pixels.begin() + static_cast<std::ptrdiff_t>(y) * picture.width,
                    picture.width, &box.at(0, y));
    return box;
}

} // namespace

ConverterState::ConverterState()
    : picSelect(SelectWidth, SelectHeight, sheetcore::GreyColour),
      picMain(BlockWidth, BlockHeight, sheetcore::GreyColour),
      imgDisplay(DisplayWidth, DisplayHeight, sheetcore::GreyColour) {}

bool ConverterState::startUp(Host& host, bool alreadyRunning, const std::string& programFolder) {
    return startUp(host, alreadyRunning, programFolder, programFolder);
}

bool ConverterState::startUp(Host& host, bool alreadyRunning, const std::string& programFolder,
                             const std::string& startFolder) {
    if (alreadyRunning) {
        toolkit::tellAlreadyRunning(host);
        ended = true;
        return false;
    }
    AppFolder = toolkit::withTrailingSeparator(programFolder);
    lastFolder = toolkit::withTrailingSeparator(startFolder);
    // Creating, sizing and centring the windows is the windows' own business.
    cmdSelectEnabled = false;
    cmdSaveEnabled = false;
    // The mode window is shown modally; finishStartUp goes on once it is hidden.
    visible = Window::Mode;
    focus.clear();
    return true;
}

bool ConverterState::finishStartUp(Host& host) {
    blockColumn = 0;
    blockRow = 0;
    const std::string templatePath = AppFolder + toolkit::TemplateName;
    try {
        imgDisplay.setPicture(toolkit::readTemplate(host, templatePath, Sheet, Palette));
    } catch (const std::exception& error) {
        host.message(
            toolkit::failureMessage("テンプレートファイル base.bmp を読み込めませんでした。",
                                    templatePath, error),
            "エラー", toolkit::MessageIcon::Critical, toolkit::MessageButtons::Ok);
        ended = true;
        return false;
    }
    dialogFileName = toolkit::TemplateName;
    focus.request(names::cmdLoad);
    return true;
}

void ConverterState::chooseMode(int index) {
    optMode0 = index == 0;
}

void ConverterState::confirmMode() {
    OutlineMode = optMode0 ? convertcore::BlurredOutline : convertcore::ClearOutline;
    visible = Window::Main;
    focus.clear();
}

void ConverterState::drawSelectionBox() {
    const int left = BlockWidth * blockColumn;
    const int top = BlockHeight * blockRow;
    picSelect.Line(left, top, left + BlockWidth - 1, top + BlockHeight - 1, sheetcore::WhiteColour,
                   sheetcore::LineShape::Box);
}

void ConverterState::showSelectionWindow() {
    visible = Window::Selection;
    // The picture takes no keys, so the button that leaves the window has them.
    focus.request(names::cmdExit);
    picSelect.DrawMode = sheetcore::DrawModeXorPen;
    drawSelectionBox();
}

void ConverterState::loadPicture(Host& host) {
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

void ConverterState::dropPicture(Host& host, const std::string& path) {
    openGivenPicture(host, path);
}

void ConverterState::loadSourcePicture(Host& host, const std::string& path,
                                       const std::string& title) {
    dialogFileName = path;
    sheetcore::Image image;
    int width = 0;
    int height = 0;
    try {
        image = host.loadPicture(path);
        width = image.width;
        height = image.height;
        // The selection box shows at least its 640 x 384 pixels and grows with a larger
        // picture, which the window then scrolls; positions in it are the picture's own.
        if (width < SelectWidth || height < SelectHeight)
            image = framed(image, picSelect.BackColor);
    } catch (const std::exception& error) {
        // Said, so that the user does not go on to choose a block of the previous picture.
        // Running out of memory is said too, and leaves everything as it was.
        host.message(toolkit::failureMessage("原画を読み込めませんでした。", path, error), "エラー",
                     toolkit::MessageIcon::Critical, toolkit::MessageButtons::Ok);
        return;
    }
    // The picture box holds the one copy of the picture; blocks are read back from it.
    picSelect.takePicture(std::move(image));
    sourceWidth = width;
    sourceHeight = height;
    sourcePath = path;
    lastFolder = toolkit::folderOf(path);
    dialogFileName = title;
    imageLoaded = true;
    cmdSelectEnabled = true;
    showSelectionWindow();
}

void ConverterState::openSelection() {
    if (!imageLoaded) {
        return;
    }
    showSelectionWindow();
}

void ConverterState::selectionMouseDown(toolkit::MouseButton /*button*/,
                                        toolkit::Modifiers /*modifiers*/, int x, int y) {
    drawSelectionBox();
    blockColumn = static_cast<std::int16_t>(x / BlockWidth);
    blockRow = static_cast<std::int16_t>(y / BlockHeight);
    drawSelectionBox();
}

void ConverterState::confirmBlock() {
    blockChosen = true;
    cmdSaveEnabled = true;
    visible = Window::Main;
    drawSelectionBox();
    // Read from the loaded image rather than the picture box, whose drawing area shows only part
    // of a large image; past the image's edges the block holds its key colour.
    const convertcore::SourceBlock block = convertcore::blockFromPicture(
        {picSelect.pixels().data(), picSelect.width(), sourceWidth, sourceHeight}, blockColumn,
        blockRow);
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

void ConverterState::saveSheet(Host& host) {
    if (!blockChosen) {
        return;
    }
    const std::optional<toolkit::FileChoice> choice = host.fileDialog(bitmapDialog(
        FileDialogRequest::Kind::Save, "保存ファイルの指定", lastFolder, dialogFileName));
    if (!choice) {
        return;
    }
    // The dialog offers the source picture's own name, and two presses of Return would replace
    // the user's picture with a sheet. Links and other names of the same file count too.
    if (!sourcePath.empty() && sheetcore::isSameFile(choice->path, sourcePath)) {
        host.message("保存先に、読み込んだ原画そのものが指定されました。\n"
                     "原画を壊さないよう、別のファイル名を指定して下さい。\n\n" +
                         choice->path,
                     "警告", toolkit::MessageIcon::Critical, toolkit::MessageButtons::Ok);
        return;
    }
    outputPath = choice->path;
    lastFolder = toolkit::folderOf(outputPath);
    dialogFileName = choice->title;
    // The write goes through a temporary file, so a failure leaves whatever file was at
    // outputPath whole. The busy pointer has gone before a failure is told.
    std::string failure;
    {
        const toolkit::BusyPointer busy(host);
        convertcore::Convert(blockViewColours(), Palette, OutlineMode, Sheet);
        try {
            sheetcore::writeSheetFile(outputPath, Sheet, Palette);
        } catch (const std::exception& error) {
            failure = toolkit::failureMessage("シートファイルを書き込めませんでした。"
                                              "このファイルは元のままです。",
                                              outputPath, error);
        }
    }
    if (!failure.empty()) {
        // Without a word the user would believe the sheet registered.
        host.message(failure, "エラー", toolkit::MessageIcon::Critical,
                     toolkit::MessageButtons::Ok);
        return;
    }
    try {
        imgDisplay.setPicture(host.loadPicture(outputPath));
    } catch (const std::exception& error) {
        host.message(toolkit::failureMessage("シートファイルは書き込みましたが、表示できません"
                                             "でした。",
                                             outputPath, error),
                     "エラー", toolkit::MessageIcon::Critical, toolkit::MessageButtons::Ok);
        return;
    }
    visible = Window::Display;
    focus.request(names::cmdExit);
}

void ConverterState::closeDisplay() {
    visible = Window::Main;
    focus.request(names::cmdSelect);
}

void ConverterState::exitProgram() {
    visible = Window::None;
    ended = true;
}

} // namespace morvand
