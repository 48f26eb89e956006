#include "animationwindow.h"

#include "toolkit/fonts.h"
#include "toolkit/surfaceview.h"

#include <QFont>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>

namespace zelkin {

namespace {

// Fixed border and title, no close box: the window is left through "戻る".
constexpr Qt::WindowFlags AnimationWindowFlags =
    Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint;

toolkit::SurfaceView* addPicture(QWidget* parent, const QString& name, sheetcore::Surface& surface,
                                 int x, int y) {
    auto* view = new toolkit::SurfaceView(surface, parent);
    view->setObjectName(name);
    view->placeAt(x, y);
    // Only the strip takes the mouse; the pictures take no keys either.
    view->setFocusPolicy(Qt::NoFocus);
    return view;
}

QPushButton* addButton(QWidget* parent, const char* name, const QString& text, int x) {
    auto* button = new QPushButton(text, parent);
    button->setObjectName(QString::fromLatin1(name));
    // "ＭＳ ゴシック" 9.75 points: the Japanese Gothic that Linux has.
    button->setFont(toolkit::gothicFixedFont(9.75));
    button->setGeometry(x, 120, 65, 52);
    return button;
}

} // namespace

QPixmap animationArrow() {
    QImage image(32, 32, QImage::Format_RGB32);
    image.fill(qRgb(192, 192, 192));
    const QRgb black = qRgb(0, 0, 0);
    // Shaft from x 5 to 18, rows 13..18; head from x 17 to 27 narrowing to a point.
    for (int y = 13; y <= 18; ++y)
        for (int x = 5; x <= 18; ++x)
            image.setPixel(x, y, black);
    for (int x = 17; x <= 27; ++x) {
        const int half = 27 - x; // 10 at the base of the head, 0 at the point
        for (int y = 16 - half; y <= 15 + half; ++y)
            image.setPixel(x, y, black);
    }
    return QPixmap::fromImage(image);
}

AnimationWindow::AnimationWindow(AnimationPreview& preview, QWidget* parent)
    : QWidget(parent, AnimationWindowFlags), preview_(preview) {
    setObjectName(QStringLiteral("Form4"));
    setWindowTitle(QStringLiteral("アニメーション確認"));
    setFixedSize(598, 184);
    setWindowModality(Qt::ApplicationModal);

    auto* strip = addPicture(this, QStringLiteral("picSelect"), preview_.strip, 8, 8);
    strip->onMouseDown = [this](const toolkit::MouseEvent& e) {
        if (onSelectMouseDown)
            onSelectMouseDown(e);
    };
    for (int k = 0; k < MaxFrames; ++k)
        addPicture(this, QStringLiteral("picSelected(%1)").arg(k),
                   preview_.frames[static_cast<std::size_t>(k)], 8 + 56 * k, 120);

    auto* arrow = new QLabel(this);
    arrow->setObjectName(QStringLiteral("Image1"));
    arrow->setPixmap(animationArrow());
    arrow->setGeometry(352, 128, 32, 32);

    addPicture(this, QStringLiteral("picShow"), preview_.display, 392, 120);

    auto* move = addButton(this, "cmdMove", QStringLiteral("コマ送り"), 451);
    auto* exit = addButton(this, "cmdExit", QStringLiteral("戻る"), 523);
    connect(move, &QPushButton::clicked, this, [this] {
        if (onMoveClick)
            onMoveClick();
    });
    connect(exit, &QPushButton::clicked, this, [this] {
        if (onExitClick)
            onExitClick();
    });
}

void AnimationWindow::sync() {
    if (preview_.visible == isVisible())
        return;
    if (preview_.visible) {
        show();
        activateWindow();
    } else {
        hide();
    }
}

} // namespace zelkin
