#include "mainwindow.h"

#include "toolkit/filedrop.h"
#include "toolkit/fonts.h"
#include "toolkit/host.h"
#include "toolkit/surfaceview.h"
#include "toolkit/windowglue.h"

#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <utility>

namespace quistle {

namespace {

// A dialog-type window: fixed size, title and close box.
constexpr Qt::WindowFlags MainWindowFlags = Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint |
                                            Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                                            Qt::CustomizeWindowHint;

// A label must end before its text box begins. The Japanese Gothics set kana a full em wide,
// too wide for these labels at the window's size, so a label's size yields until it fits.
void fitLabel(QLabel* label) {
    QFont font = label->font();
    while (QFontMetrics(font).horizontalAdvance(label->text()) > label->width() &&
           font.pointSizeF() > 6)
        font.setPointSizeF(font.pointSizeF() - 0.25);
    label->setFont(font);
}

} // namespace

MainWindow::MainWindow(ExtractorState& state, toolkit::Host& host, QWidget* parent)
    : QWidget(parent), state_(state), host_(host), glue_([this] { sync(); }) {
    // Every caption in Japanese Gothic at 9 points, unless a control needs less.
    toolkit::frameWindow(this, {names::frmMain, "ファイル抽出　ＤＴＸ→ＢＭＰ", ClientWidth,
                                ClientHeight, MainWindowFlags, 9});

    constexpr Qt::Alignment TopLeft = Qt::AlignLeft | Qt::AlignTop;
    toolkit::buildControls(
        this, {
                  toolkit::button(names::cmdSelect, "選択", {16, 16, 73, 41}),
                  toolkit::button(names::cmdConvert, "変換", {144, 16, 81, 41}),
                  toolkit::button(names::cmdDisplay, "表示", {280, 16, 73, 41}),
                  toolkit::button(names::cmdFinish, "終了", {408, 16, 73, 41}),
                  toolkit::label(names::lblLoad, "変換元ファイル", {16, 77, 81, 25}, {}, TopLeft),
                  toolkit::textBox(names::txtLoad, {96, 72, 385, 20}),
                  toolkit::label(names::lblSave, "変換先ファイル", {16, 109, 81, 25}, {}, TopLeft),
                  toolkit::textBox(names::txtSave, {96, 104, 385, 20}),
                  toolkit::picture(names::picDisplay, state_.picDisplay, {8, 136}),
              });
    selectButton_ = toolkit::control<QPushButton>(this, names::cmdSelect);
    convertButton_ = toolkit::control<QPushButton>(this, names::cmdConvert);
    showButton_ = toolkit::control<QPushButton>(this, names::cmdDisplay);
    finishButton_ = toolkit::control<QPushButton>(this, names::cmdFinish);
    sourceBox_ = toolkit::control<QLineEdit>(this, names::txtLoad);
    destinationBox_ = toolkit::control<QLineEdit>(this, names::txtSave);
    pictureView_ = toolkit::control<toolkit::SurfaceView>(this, names::picDisplay);
    // Return presses the focused button, as the focus steps of the handlers expect.
    for (QPushButton* button : {selectButton_, convertButton_, showButton_, finishButton_})
        button->setAutoDefault(true);
    fitLabel(toolkit::control<QLabel>(this, names::lblLoad));
    fitLabel(toolkit::control<QLabel>(this, names::lblSave));

    glue_.onClick(selectButton_, [this] { state_.chooseFiles(host_); });
    glue_.onClick(convertButton_, [this] { state_.extractPicture(host_); });
    glue_.onClick(showButton_, [this] { state_.showPicture(host_); });
    glue_.onClick(finishButton_, [this] { state_.finish(); });
    // The close box ends the program just as 終了 does.
    glue_.onClose(this, [this] { state_.finish(); });
    toolkit::acceptFileDrops(this, host_, [this](const std::string& path) {
        glue_.forward([this, &path] { state_.dropSource(host_, path); });
    });

    sync();
}

void MainWindow::sync() {
    for (auto [box, text] :
         {std::pair{sourceBox_, &state_.txtLoad}, {destinationBox_, &state_.txtSave}}) {
        const QString shown = QString::fromStdString(*text);
        // A file name may hold characters the captions' face lacks.
        const QFont font = toolkit::fontForText(box->font(), shown);
        if (font.styleStrategy() != box->font().styleStrategy())
            box->setFont(font);
        box->setText(shown);
    }
    selectButton_->setEnabled(state_.cmdSelectEnabled);
    convertButton_->setEnabled(state_.cmdConvertEnabled);
    showButton_->setEnabled(state_.cmdDisplayEnabled);
    finishButton_->setEnabled(state_.cmdFinishEnabled);
    focus_.apply(state_.focus, {this});
    pictureView_->update();
    if (end_.justEnded(state_.ended))
        close();
}

} // namespace quistle
