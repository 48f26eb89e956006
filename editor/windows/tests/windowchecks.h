#pragma once

// What the editor's window tests share: a template to start on, and the check that a control
// stands where it belongs.

#include "sheetcore/sheetfile.h"

#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

#include <cstdint>

namespace zelkin::testing {

// base.bmp in `dir`, with `sheet`'s pixels and entry i of the palette (i, green, 0).
inline void writeTemplate(const QTemporaryDir& dir, std::uint8_t green,
                          const sheetcore::Sheet& sheet = {}) {
    sheetcore::Palette palette{};
    for (int i = 0; i < 256; ++i)
        palette[static_cast<std::size_t>(i)] = {static_cast<std::uint8_t>(i), green, 0};
    sheetcore::writeSheetFile(dir.filePath("base.bmp").toStdString(), sheet, palette);
}

// The control `name` of `form` stands at `geometry`; a button says `text`, and a label too where
// a text is given.
inline void checkControlPlace(const QWidget& form, const QString& name, const QRect& geometry,
                              const QString& text) {
    auto* widget = form.findChild<QWidget*>(name);
    QVERIFY2(widget, qPrintable(name));
    QCOMPARE(widget->geometry(), geometry);
    if (auto* button = qobject_cast<QPushButton*>(widget))
        QCOMPARE(button->text(), text);
    if (auto* label = qobject_cast<QLabel*>(widget); label && !text.isEmpty())
        QCOMPARE(label->text(), text);
}

} // namespace zelkin::testing
