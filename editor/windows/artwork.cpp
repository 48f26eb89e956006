#include "artwork.h"

#include "toolkit/fonts.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPolygon>
#include <initializer_list>
#include <utility>

namespace zelkin::artwork {

namespace {

const QColor Face(192, 192, 192);
const QColor Light(255, 255, 255);
const QColor Shadow(128, 128, 128);
const QColor Dark(0, 0, 0);

QPixmap blank(int w, int h, const QColor& fill = Qt::transparent) {
    QPixmap pixmap(w, h);
    pixmap.fill(fill);
    return pixmap;
}

void bevel(QPainter& p, int w, int h, bool pressed) {
    p.setPen(pressed ? Shadow : Light);
    p.drawLine(0, 0, w - 1, 0);
    p.drawLine(0, 0, 0, h - 1);
    p.setPen(pressed ? Light : Dark);
    p.drawLine(0, h - 1, w - 1, h - 1);
    p.drawLine(w - 1, 0, w - 1, h - 1);
    if (!pressed) {
        p.setPen(Shadow);
        p.drawLine(1, h - 2, w - 2, h - 2);
        p.drawLine(w - 2, 1, w - 2, h - 2);
    }
}

// A thick arrow along the vertical axis of a 32 x 32 button, over a small sheet strip.
QPixmap arrowButton(bool up) {
    QPixmap pixmap = blank(32, 32, Face);
    QPainter p(&pixmap);
    bevel(p, 32, 32, false);
    p.fillRect(5, up ? 5 : 22, 22, 5, QColor(255, 0, 128));
    p.setPen(Dark);
    p.drawRect(5, up ? 5 : 22, 21, 4);
    QPolygon arrow;
    if (up)
        arrow << QPoint(16, 11) << QPoint(24, 19) << QPoint(19, 19) << QPoint(19, 26)
              << QPoint(13, 26) << QPoint(13, 19) << QPoint(8, 19);
    else
        arrow << QPoint(16, 20) << QPoint(24, 12) << QPoint(19, 12) << QPoint(19, 5)
              << QPoint(13, 5) << QPoint(13, 12) << QPoint(8, 12);
    p.setBrush(up ? QColor(0, 96, 192) : QColor(0, 144, 64));
    p.drawPolygon(arrow);
    return pixmap;
}

enum class PencilPart { Tip, Body, Eraser };

// The tool button's pencil and the marker are one pencil at two sizes: black outlines, a bare
// wooden tip, a yellow body and, on the marker, a pink eraser. The parts are drawn in the order
// given, as where two meet the later outline lies on top.
void drawPencil(QPainter& p, std::initializer_list<std::pair<PencilPart, QPolygon>> parts) {
    p.setPen(Dark);
    for (const auto& [part, outline] : parts) {
        switch (part) {
        case PencilPart::Tip:
            p.setBrush(QColor(230, 190, 150));
            break;
        case PencilPart::Body:
            p.setBrush(QColor(240, 200, 40));
            break;
        case PencilPart::Eraser:
            p.setBrush(QColor(230, 120, 140));
            break;
        }
        p.drawPolygon(outline);
    }
}

void drawToolGlyph(QPainter& p, ToolGlyph glyph) {
    p.setRenderHint(QPainter::Antialiasing, false);
    switch (glyph) {
    case ToolGlyph::Pencil:
        drawPencil(p, {{PencilPart::Body, {{17, 4}, {21, 8}, {10, 19}, {6, 15}}},
                       {PencilPart::Tip, {{6, 15}, {10, 19}, {4, 21}}}});
        break;
    case ToolGlyph::PaintPot: { // pouring
        p.setPen(Dark);
        p.setBrush(QColor(160, 160, 176));
        QPolygon pot;
        pot << QPoint(6, 8) << QPoint(14, 4) << QPoint(19, 13) << QPoint(11, 17);
        p.drawPolygon(pot);
        p.setBrush(QColor(200, 0, 64));
        p.drawRect(17, 14, 2, 6);
        p.drawRect(15, 19, 6, 2);
        break;
    }
    case ToolGlyph::Line: // diagonal
        p.setPen(QPen(Dark, 2));
        p.drawLine(5, 19, 19, 5);
        break;
    case ToolGlyph::Box:
        p.setPen(Dark);
        p.setBrush(QColor(0, 96, 192));
        p.drawRect(5, 7, 14, 10);
        break;
    case ToolGlyph::Dropper: {
        p.setPen(Dark);
        p.setBrush(QColor(90, 90, 90));
        p.drawEllipse(14, 3, 7, 7);
        p.setBrush(QColor(210, 230, 255));
        QPolygon tube;
        tube << QPoint(15, 8) << QPoint(17, 10) << QPoint(8, 19) << QPoint(6, 17);
        p.drawPolygon(tube);
        p.drawLine(6, 18, 4, 20);
        break;
    }
    case ToolGlyph::DashedBox: {
        QPen pen(Dark);
        pen.setStyle(Qt::DashLine);
        p.setPen(pen);
        p.setBrush(Qt::NoBrush);
        p.drawRect(5, 6, 14, 12);
        break;
    }
    }
}

} // namespace

QPixmap registerButton() {
    return arrowButton(true);
}
QPixmap loadCellButton() {
    return arrowButton(false);
}

QPixmap switchButton() {
    QPixmap pixmap = blank(52, 52, Face);
    QPainter p(&pixmap);
    bevel(p, 52, 52, false);
    QPolygon arrow;
    arrow << QPoint(5, 16) << QPoint(16, 6) << QPoint(16, 12) << QPoint(35, 12) << QPoint(35, 6)
          << QPoint(46, 16) << QPoint(35, 26) << QPoint(35, 20) << QPoint(16, 20) << QPoint(16, 26);
    p.setPen(Shadow.darker(150));
    p.setBrush(Shadow);
    p.drawPolygon(arrow);
    p.setPen(Dark);
    p.setFont(toolkit::gothicFont(9));
    p.drawText(QRect(2, 29, 48, 19), Qt::AlignCenter, QStringLiteral("切替"));
    return pixmap;
}

QPixmap toolButton(ToolGlyph glyph, bool pressed) {
    QPixmap pixmap = blank(25, 25, Face);
    QPainter p(&pixmap);
    if (pressed) {
        // A sunken button on a checkered face: light where x + y is even. A 2 x 2 tile laid from
        // the origin, not point by point: twelve of these are drawn before the window shows.
        QImage tile(2, 2, QImage::Format_RGB32);
        tile.setPixelColor(0, 0, Light);
        tile.setPixelColor(1, 1, Light);
        tile.setPixelColor(1, 0, Face);
        tile.setPixelColor(0, 1, Face);
        p.fillRect(1, 1, 23, 23, QBrush(tile));
    }
    bevel(p, 25, 25, pressed);
    if (pressed)
        p.translate(1, 1);
    drawToolGlyph(p, glyph);
    return pixmap;
}

QPixmap pencilMarker() {
    QPixmap pixmap = blank(32, 32);
    QPainter p(&pixmap);
    // The tip is the point marked, so it lies at the corner.
    drawPencil(p, {{PencilPart::Tip, {{0, 0}, {9, 4}, {4, 9}}},
                   {PencilPart::Body, {{9, 4}, {27, 22}, {22, 27}, {4, 9}}},
                   {PencilPart::Eraser, {{27, 22}, {31, 26}, {26, 31}, {22, 27}}}});
    return pixmap;
}

QPixmap windowIcon() {
    QPixmap pixmap = blank(32, 32, QColor(255, 0, 128));
    QPainter p(&pixmap);
    p.fillRect(8, 4, 16, 12, QColor(230, 190, 150));
    p.fillRect(6, 16, 20, 14, QColor(40, 80, 200));
    p.fillRect(11, 8, 3, 3, Dark);
    p.fillRect(18, 8, 3, 3, Dark);
    return pixmap;
}

} // namespace zelkin::artwork
