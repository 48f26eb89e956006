#include "windows.h"

#include "artwork.h"
#include "imagebutton.h"
#include "toolkit/fonts.h"
#include "toolkit/placement.h"
#include "toolkit/surfaceview.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QPushButton>

namespace zelkin {

namespace {

// Fixed border, title and close box; no minimise or maximise.
constexpr Qt::WindowFlags MainWindowFlags = Qt::Window | Qt::CustomizeWindowHint |
                                            Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                                            Qt::MSWindowsFixedSizeDialogHint;
// Secondary windows are left through their own buttons only.
constexpr Qt::WindowFlags SecondaryWindowFlags =
    Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint;

} // namespace

QWidget* createSecondaryWindow(const char* objectName, const QString& caption, int width,
                               int height, bool outerSize) {
    auto* window = new QWidget(nullptr, SecondaryWindowFlags);
    window->setObjectName(QString::fromLatin1(objectName));
    window->setWindowTitle(caption);
    window->setFixedSize(width, height);
    if (!outerSize)
        toolkit::centreOnScreen(window);
    else
        window->move(76, 101);
    return window;
}

Form1::Form1(EditorState& state, QWidget* parent)
    : QWidget(parent, MainWindowFlags), state_(state) {
    setObjectName(QStringLiteral("Form1"));
    setWindowIcon(QIcon(artwork::windowIcon()));
    setFixedSize(660, 485);
    setWindowTitle(QString::fromStdString(state_.caption));

    addButton("cmdNew", QStringLiteral("新規作成 (&N)"), 8, 8, 112, 25);
    addButton("cmdLoad", QStringLiteral("読込編集 (&O)"), 144, 8, 112, 25);
    addButton("cmdOverw", QStringLiteral("上書保存 (&S)"), 272, 8, 112, 25);
    addButton("cmdSave", QStringLiteral("變名保存 (&A)"), 404, 8, 112, 25);
    addButton("cmdExit", QStringLiteral("終了 (&X)"), 536, 8, 112, 25);

    addSurface("picMain", state_.picMain, 8, 40);
    auto* picEdit = addSurface("picEdit", state_.picEdit, 8, 152);
    auto* picSubs = addSurface("picSubs", state_.picSubs, 360, 152);
    addSurface("picReal", state_.picReal, 304, 192);
    addSurface("picAuxs", state_.picAuxs, 304, 340);

    addImage(QStringLiteral("imgReg"), artwork::registerButton(), 300, 154, 32, 32, this);
    addImage(QStringLiteral("imgEdit"), artwork::loadCellButton(), 329, 154, 32, 32, this);
    for (int i = 0; i < 6; ++i) {
        const int x = i % 2 == 0 ? 305 : 330;
        const int y = 255 + 25 * (i / 2);
        toolDown_[static_cast<std::size_t>(i)] =
            addImage(QStringLiteral("imgToolD(%1)").arg(i), artwork::toolButton(i, true), x, y, 25,
                     25, this);
        toolUp_[static_cast<std::size_t>(i)] =
            addImage(QStringLiteral("imgToolU(%1)").arg(i), artwork::toolButton(i, false), x, y, 25,
                     25, this);
    }
    addImage(QStringLiteral("imgChg"), artwork::switchButton(), 306, 392, 52, 52, this);

    addButton("cmdCopy", QStringLiteral("コピー"), 5, 453, 50, 25);
    addButton("cmdClip", QStringLiteral("クリップ"), 56, 453, 49, 25);
    for (int k = 0; k < 10; ++k) {
        addLabel(QStringLiteral("lblPalette(%1)").arg(k), QString::number(k), 104 + 31 * k, 456, 17,
                 17, 12);
        addSurface(QStringLiteral("picPalette(%1)").arg(k).toLatin1().constData(),
                   state_.picPalette[static_cast<std::size_t>(k)], 119 + 31 * k, 456);
    }
    addLabel(QStringLiteral("Label1"), QStringLiteral("描画色"), 419, 457, 47, 15, 11.25);
    addSurface("picFore", state_.picFore, 467, 456);
    addLabel(QStringLiteral("Label2"), QStringLiteral("背景色"), 484, 457, 47, 15, 11.25);
    addSurface("picBack", state_.picBack, 532, 456);
    addButton("cmdUndo", QStringLiteral("アンドゥ"), 557, 453, 49, 25);
    addButton("cmdAnime", QStringLiteral("アニメ"), 606, 453, 50, 25);

    // Scratch pictures lie right of the drawing area, where nobody sees them.
    const std::pair<const char*, sheetcore::Surface*> scratch[] = {
        {"picUndo", &state_.picUndo}, {"picClip", &state_.picClip}, {"picJob1", &state_.picJob1},
        {"picJob2", &state_.picJob2}, {"picJob3", &state_.picJob3}, {"picMsk1", &state_.picMsk1},
        {"picMsk3", &state_.picMsk3}, {"picWork", &state_.picWork}};
    int y = 0;
    for (const auto& [name, surface] : scratch) {
        addSurface(name, *surface, 680, y);
        y += 56;
    }

    pencilE_ =
        addImage(QStringLiteral("imgPencilE"), artwork::pencilMarker(), 3, 3, 32, 32, picEdit);
    pencilS_ =
        addImage(QStringLiteral("imgPencilS"), artwork::pencilMarker(), 3, 3, 32, 32, picSubs);
    for (ImageButton* marker : {pencilE_, pencilS_}) {
        marker->hide();
        marker->setEnabled(false);
        marker->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
}

QPushButton* Form1::addButton(const char* name, const QString& text, int x, int y, int w, int h) {
    auto* button = new QPushButton(text, this);
    button->setObjectName(QString::fromLatin1(name));
    button->setFont(toolkit::gothicFont(9));
    button->setGeometry(x, y, w, h);
    button->setFocusPolicy(Qt::TabFocus);
    return button;
}

toolkit::SurfaceView* Form1::addSurface(const char* name, sheetcore::Surface& surface, int x,
                                        int y) {
    auto* view = new toolkit::SurfaceView(surface, this);
    view->setObjectName(QString::fromLatin1(name));
    view->placeAt(x, y);
    views_.push_back(view);
    return view;
}

ImageButton* Form1::addImage(const QString& name, const QPixmap& picture, int x, int y, int w,
                             int h, QWidget* parent) {
    auto* image = new ImageButton(picture, parent);
    image->setObjectName(name);
    image->setGeometry(x, y, w, h);
    return image;
}

QLabel* Form1::addLabel(const QString& name, const QString& text, int x, int y, int w, int h,
                        double points) {
    auto* label = new QLabel(text, this);
    label->setObjectName(name);
    label->setFont(toolkit::gothicFont(points));
    label->setAlignment(Qt::AlignCenter);
    label->setGeometry(x, y, w, h);
    return label;
}

toolkit::SurfaceView* Form1::view(const QString& objectName) const {
    for (toolkit::SurfaceView* v : views_)
        if (v->objectName() == objectName)
            return v;
    return nullptr;
}

void Form1::sync() {
    setWindowTitle(QString::fromStdString(state_.caption));
    for (toolkit::SurfaceView* v : views_)
        v->syncFromSurface();
    for (std::size_t i = 0; i < toolUp_.size(); ++i) {
        const bool current = static_cast<int>(i) == state_.currentTool;
        toolUp_[i]->setVisible(!current);
        toolDown_[i]->setVisible(current);
        // The pressed picture takes no clicks.
        toolDown_[i]->setEnabled(false);
    }
    const bool markerOn = state_.pencilCursorOn == 1;
    const QPoint markerAt(6 * state_.cursorColumn + 3, 6 * state_.cursorRow + 3);
    pencilE_->move(markerAt);
    pencilS_->move(markerAt);
    pencilE_->setVisible(markerOn && state_.picEdit.Enabled);
    pencilS_->setVisible(markerOn && state_.picSubs.Enabled);
    setVisible(state_.visible.form1);
    if (QWidget* target = findChild<QWidget*>(QString::fromStdString(state_.focus)))
        target->setFocus(Qt::OtherFocusReason);
}

// The close box ends the program at once, without asking.
void Form1::closeEvent(QCloseEvent* event) {
    event->accept();
    QApplication::quit();
}

} // namespace zelkin
