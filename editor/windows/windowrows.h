#pragma once

// What the editor's windows share when they build their controls.

#include "toolkit/fonts.h"

#include <QPushButton>
#include <QString>
#include <QWidget>

namespace zelkin {

// The object name of a control in a row: "picPalette(3)".
inline QString indexed(const char* name, int index) {
    return QStringLiteral("%1(%2)").arg(QString::fromLatin1(name)).arg(index);
}

// Buttons are reached with Tab; a click leaves the focus on the canvas.
inline void tabFocusOnly(QWidget* window) {
    for (QPushButton* b : window->findChildren<QPushButton*>())
        b->setFocusPolicy(Qt::TabFocus);
}

// A button in the fixed-width Gothic, for the windows whose controls the table cannot say.
inline QPushButton* fixedFontButton(QWidget* parent, const char* name, const QString& text, int x,
                                    int y, int w, int h, double points, bool bold) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setFont(toolkit::gothicFixedFont(points, bold));
    b->setGeometry(x, y, w, h);
    return b;
}

} // namespace zelkin
