#include "animationwindow.h"

#include "editorstate.h"
#include "toolkit/surfaceview.h"
#include "toolkit/windowglue.h"
#include "windowrows.h"

#include <QImage>
#include <QPushButton>

namespace zelkin {

using toolkit::button;
using toolkit::image;
using toolkit::picture;

namespace {

// "ＭＳ ゴシック" 9.75 points: the Japanese Gothic that Linux has.
constexpr toolkit::ControlFont ButtonFont{9.75, false, true};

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

AnimationWindow::AnimationWindow(AnimationPreview& preview, QWidget* owner)
    // Sized by its drawing area; whoever shows it centres it on the screen.
    : SecondaryWindow(owner, names::Form4, QStringLiteral("アニメーション確認"), 598, 184, {}),
      preview_(preview) {
    setWindowModality(Qt::ApplicationModal);
    std::vector<toolkit::ControlRow> rows = {picture(names::picSelect, preview_.strip, {8, 8})};
    for (int k = 0; k < MaxFrames; ++k)
        rows.push_back(picture(indexed(names::picSelected, k),
                               preview_.frames[static_cast<std::size_t>(k)], {8 + 56 * k, 120}));
    rows.insert(
        rows.end(),
        {
            image(names::Image1, animationArrow(), {352, 128, 32, 32}),
            picture(names::picShow, preview_.display, {392, 120}),
            button(names::cmdMove, QStringLiteral("コマ送り"), {451, 120, 65, 52}, ButtonFont),
            button(names::cmdExit, QStringLiteral("戻る"), {523, 120, 65, 52}, ButtonFont),
        });
    toolkit::buildControls(this, rows);
    strip = toolkit::control<toolkit::SurfaceView>(this, names::picSelect);
    stepButton = toolkit::control<QPushButton>(this, names::cmdMove);
    returnButton = toolkit::control<QPushButton>(this, names::cmdExit);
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
