#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QStringList>
#include <QWidget>

namespace testsupport {

// Characters of the programs' own captions, in every window there is, that the face of their
// font lacks, each as "object name: character". A caption font takes no characters from other
// faces, so each of these would be drawn as a box.
inline QStringList captionCharactersNotInTheirFace() {
    QStringList missing;
    for (QWidget* window : QApplication::topLevelWidgets()) {
        QList<QWidget*> widgets = window->findChildren<QWidget*>();
        widgets.prepend(window);
        for (const QWidget* widget : widgets) {
            if (!(widget->font().styleStrategy() & QFont::NoFontMerging))
                continue;
            QString text;
            if (const auto* label = qobject_cast<const QLabel*>(widget))
                text = label->text();
            else if (const auto* button = qobject_cast<const QAbstractButton*>(widget))
                text = button->text();
            else if (const auto* frame = qobject_cast<const QGroupBox*>(widget))
                text = frame->title();
            else if (const auto* page = qobject_cast<const QPlainTextEdit*>(widget))
                text = page->toPlainText();
            const QFontMetrics metrics(widget->font());
            for (const char32_t c : text.toUcs4())
                if (c >= 0x20 && !metrics.inFontUcs4(c))
                    missing << widget->objectName() + QStringLiteral(": ") +
                                   QString::fromUcs4(&c, 1);
        }
    }
    return missing;
}

} // namespace testsupport
