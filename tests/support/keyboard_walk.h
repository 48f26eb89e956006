#pragma once

// Keyboard-only use of a window in the window tests: which control has the focus, where Tab
// and Shift+Tab take it, and Return on the focused control. Keys go through the application,
// so its event filters see them as they see a person's.

#include "toolkit/application.h"

#include <QApplication>
#include <QStringList>
#include <QWidget>
#include <QtTest>

namespace testsupport {

// The programs' own application set-up, once per test program.
inline void prepareTestApplication() {
    static bool prepared = false;
    if (!prepared) {
        toolkit::prepareApplication(*qobject_cast<QApplication*>(QCoreApplication::instance()));
        prepared = true;
    }
}

inline QString focusName() {
    QWidget* focused = QApplication::focusWidget();
    return focused == nullptr ? QStringLiteral("(none)") : focused->objectName();
}

inline void pressKey(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QWidget* focused = QApplication::focusWidget();
    QVERIFY2(focused != nullptr, "no control has the focus");
    QTest::keyClick(focused, key, modifiers);
}

// The focus from where it is, then after each of `steps` presses of Tab (or Shift+Tab).
inline QStringList focusWalk(int steps, bool backwards = false) {
    QStringList names{focusName()};
    for (int i = 0; i < steps; ++i) {
        QWidget* focused = QApplication::focusWidget();
        if (focused == nullptr)
            break;
        QTest::keyClick(focused, Qt::Key_Tab, backwards ? Qt::ShiftModifier : Qt::NoModifier);
        names << focusName();
    }
    return names;
}

} // namespace testsupport
