#include "frmmain.h"

#include "toolkit/fonts.h"
#include "toolkit/host.h"
#include "toolkit/surfaceview.h"

#include <QCloseEvent>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace quistle {

namespace {

constexpr int ButtonTop = 16;
constexpr int ButtonHeight = 41;

} // namespace

FrmMain::FrmMain(ExtractorState& state, toolkit::Host& host, QWidget* parent)
    : QWidget(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint),
      state_(state), host_(host) {
    setObjectName("frmMain");
    setWindowTitle(QStringLiteral("ファイル抽出　ＤＴＸ→ＢＭＰ"));
    setFixedSize(ClientWidth, ClientHeight);
    // The face and size a Japanese Windows gives a window that names no font.
    setFont(toolkit::gothicFont(9));

    cmdSelect_ = addButton("cmdSelect", "選択", 16, 73);
    cmdConvert_ = addButton("cmdConvert", "変換", 144, 81);
    cmdDisplay_ = addButton("cmdDisplay", "表示", 280, 73);
    cmdFinish_ = addButton("cmdFinish", "終了", 408, 73);
    addLabel("lblLoad", "変換元ファイル", 77);
    txtLoad_ = addTextBox("txtLoad", 72);
    addLabel("lblSave", "変換先ファイル", 109);
    txtSave_ = addTextBox("txtSave", 104);

    picDisplay_ = new toolkit::SurfaceView(state_.picDisplay, this);
    picDisplay_->setObjectName("picDisplay");
    picDisplay_->placeAt(8, 136);

    connect(cmdSelect_, &QPushButton::clicked, this,
            [this] { forward([this] { state_.cmdSelectClick(host_); }); });
    connect(cmdConvert_, &QPushButton::clicked, this,
            [this] { forward([this] { state_.cmdConvertClick(host_); }); });
    connect(cmdDisplay_, &QPushButton::clicked, this,
            [this] { forward([this] { state_.cmdDisplayClick(host_); }); });
    connect(cmdFinish_, &QPushButton::clicked, this,
            [this] { forward([this] { state_.cmdFinishClick(); }); });

    sync();
}

QPushButton* FrmMain::addButton(const char* name, const char* text, int x, int width) {
    auto* button = new QPushButton(QString::fromUtf8(text), this);
    button->setObjectName(name);
    button->setGeometry(x, ButtonTop, width, ButtonHeight);
    // Return presses the focused button, as the focus steps of the handlers expect.
    button->setAutoDefault(true);
    return button;
}

QLabel* FrmMain::addLabel(const char* name, const char* text, int y) {
    auto* label = new QLabel(QString::fromUtf8(text), this);
    label->setObjectName(name);
    label->setGeometry(16, y, 81, 25);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // The original face has narrow proportional kana; the Gothics found elsewhere set every
    // character a full em wide and would run under the text box, so the label's size yields.
    QFont font = label->font();
    while (QFontMetrics(font).horizontalAdvance(label->text()) > label->width() &&
           font.pointSizeF() > 6)
        font.setPointSizeF(font.pointSizeF() - 0.25);
    label->setFont(font);
    return label;
}

QLineEdit* FrmMain::addTextBox(const char* name, int y) {
    auto* box = new QLineEdit(this);
    box->setObjectName(name);
    box->setGeometry(96, y, 385, 20);
    box->setReadOnly(true);
    // Only the buttons take part in the focus steps.
    box->setFocusPolicy(Qt::ClickFocus);
    return box;
}

template <typename Handler> void FrmMain::forward(Handler handler) {
    handler();
    sync();
}

void FrmMain::sync() {
    txtLoad_->setText(QString::fromStdString(state_.txtLoad));
    txtSave_->setText(QString::fromStdString(state_.txtSave));
    cmdSelect_->setEnabled(state_.cmdSelectEnabled);
    cmdConvert_->setEnabled(state_.cmdConvertEnabled);
    cmdDisplay_->setEnabled(state_.cmdDisplayEnabled);
    cmdFinish_->setEnabled(state_.cmdFinishEnabled);
    if (auto* focused = findChild<QWidget*>(QString::fromStdString(state_.focus)))
        focused->setFocus(Qt::OtherFocusReason);
    picDisplay_->update();
    if (state_.ended)
        close();
}

void FrmMain::closeEvent(QCloseEvent* event) {
    // The close box ends the program just as 終了 does.
    state_.ended = true;
    event->accept();
}

} // namespace quistle
