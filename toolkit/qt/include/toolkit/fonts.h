#pragma once

#include <QFont>

namespace toolkit {

// "ＭＳ Ｐゴシック" at the given size. Where it is missing, IPAPGothic takes its place: it has the
// same widths and line height, so every caption fits the box it was laid out for.
QFont gothicFont(double pointSize, bool bold = false);

// "ＭＳ ゴシック", every character of one width; IPAGothic stands in for it likewise.
QFont gothicFixedFont(double pointSize, bool bold = false);

// The two above are for the programs' own captions, which every listed face has whole: where one
// of them is installed, Qt takes no characters from other faces. Text that may hold anything,
// such as a file name in a message box, takes this one, which may.
QFont gothicFontForAnyText(double pointSize);

// The font to show a given text in, such as a file name in a text box: like a caption's while
// its face has every character of the text, else one that may borrow. Creating a text box lays
// out its (empty) text at once, so a box made with a borrowing font makes Qt look for faces to
// borrow from before its window is shown.
QFont fontForText(QFont font, const QString& text);

// Finds out once which font families are installed, as the first gothicFont() would; for a
// thread that starts the program's work early. Safe on any thread.
void findInstalledFamilies();

// The size every window and dialog that names no font of its own is given.
inline constexpr double DefaultPointSize = 9.0;

} // namespace toolkit
