#pragma once

// morvand's four windows. They own no behaviour: each event goes to ConverterState, and then
// ConverterWindows::sync() shows what the state says (see toolkit/windowglue.h).

#include "converterstate.h"
#include "toolkit/host.h"
#include "toolkit/surfaceview.h"
#include "toolkit/windowglue.h"

#include <QDialog>
#include <QWidget>
#include <functional>
#include <string>

class QGroupBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QScrollArea;

namespace morvand {

// Forms 1 to 3 have a fixed size and no close, minimise or maximise buttons; they are left only
// through their own buttons.
class Form1 : public QWidget {
  public:
    explicit Form1(ConverterState& state);
    toolkit::SurfaceView* picMain;
    QPushButton* cmdLoad;
    QPushButton* cmdSelect;
    QPushButton* cmdSave;
    QPushButton* cmdExit;
};

class Form2 : public QWidget {
  public:
    explicit Form2(ConverterState& state);
    QScrollArea* picSelectArea; // the bordered box that scrolls picSelect
    toolkit::SurfaceView* picSelect;
    QPushButton* cmdExit;
};

class Form3 : public QWidget {
  public:
    explicit Form3(ConverterState& state);
    toolkit::SurfaceView* imgDisplay;
    QPushButton* cmdExit;
};

// The mode window, shown modally during start-up.
class Form4 : public QDialog {
  public:
    Form4();
    QLabel* lblTitle;
    QPlainTextEdit* txtExplain;
    QGroupBox* frmOption;
    QRadioButton* optMode0;
    QRadioButton* optMode1;
    QPushButton* cmdExit;

  protected:
    void reject() override; // Escape must not leave the window
};

class ConverterWindows {
  public:
    ConverterWindows(ConverterState& state, toolkit::Host& host);

    // Shows the state: the visible window, enabled buttons, focus, option buttons, pictures.
    void sync();
    // Runs the mode window's modal loop while start-up waits for the mode.
    void runModeWindow();
    // The window dialogs should be centred on.
    QWidget* visibleWindow();

    // Called once the state says the program has ended.
    std::function<void()> onEnd;

    Form1 form1;
    Form2 form2;
    Form3 form3;
    Form4 form4;

  private:
    QWidget* window(Window which);

    ConverterState& state_;
    toolkit::Host& host_;
    toolkit::EventGlue glue_;
    toolkit::FocusKeeper focus_;
    toolkit::ProgramEnd end_;
    Window shownWindow_ = Window::None; // on screen since the last sync
};

} // namespace morvand
