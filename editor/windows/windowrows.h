#pragma once

// What the editor's windows share when they build their controls.

#include <QPoint>
#include <QPushButton>
#include <QString>
#include <QWidget>

namespace zelkin {

// Where the picker, the paste mode and the clip editor stand on the screen.
inline constexpr QPoint SecondaryWindowPlace{76, 101};

// The object name of a control in a row: "picPalette(3)".
inline QString indexed(const char* name, int index) {
    return QStringLiteral("%1(%2)").arg(QString::fromLatin1(name)).arg(index);
}

// Buttons are reached with Tab; a click leaves the focus on the canvas.
inline void tabFocusOnly(QWidget* window) {
    for (QPushButton* b : window->findChildren<QPushButton*>())
        b->setFocusPolicy(Qt::TabFocus);
}

} // namespace zelkin
