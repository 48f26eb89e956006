#pragma once

// What every window of every program shares, set up once right after the QApplication is made
// and before the first window:
// - Qt's own texts (file dialogs, standard buttons, questions) in Japanese whatever the locale,
//   as the programs speak only Japanese;
// - the Japanese Gothic the windows were laid out for, for every window and dialog that names
//   no font of its own;
// - Return, like Space, presses the button that has the focus, and the focus frame shows from
//   the moment a window appears, so every window can be used from the keyboard alone.

class QApplication;
class QString;

namespace toolkit {

void prepareApplication(QApplication& application);

// The folder of Qt's translations, and whether its Japanese texts for the base library were
// loaded from it.
QString qtTranslationsFolder();
bool installJapaneseTranslations(QApplication& application);

} // namespace toolkit
