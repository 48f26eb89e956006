#pragma once

// What every window of every program shares, set up once right after the QApplication is made
// and before the first window:
// - Qt's own texts (file dialogs, standard buttons, questions) in Japanese whatever the locale,
//   as the programs speak only Japanese;
// - the Japanese Gothic the windows were laid out for, for every window and dialog that names
//   no font of its own;
// - Return, like Space, presses the button that has the focus, and the focus frame shows from
//   the moment a window appears, so every window can be used from the keyboard alone;
// - the style's own pictures read without waking every picture-format plugin;
// - no silent end: whatever ends the program other than its own way out says why on stderr
//   (watchForSilentEnds, under the application's name unless the program named itself).

class QApplication;
class QString;

namespace toolkit {

void prepareApplication(QApplication& application);

// The folder of Qt's translations, and whether its Japanese texts for the base library were
// loaded from it.
QString qtTranslationsFolder();
bool installJapaneseTranslations(QApplication& application);

// Reads the picture the style frames group boxes with, as PNG, into the picture cache where the
// style looks for it first; prepareApplication has it done before the first group box paints. Left
// to the style, the picture is read by content: Qt then loads every picture-format plugin and its
// library to ask each whether it knows the data, half a megabyte for one small frame, in a program
// that may never read a picture.
void primeStylePictures();

} // namespace toolkit
