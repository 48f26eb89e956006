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

// The main, selection and display windows have a fixed size and no close, minimise or maximise
// buttons; they are left only through their own buttons.
class MainWindow : public QWidget {
  public:
    explicit MainWindow(ConverterState& state);
    toolkit::SurfaceView* blockView; // the chosen block of the picture
    QPushButton* loadButton;
    QPushButton* selectButton;
    QPushButton* saveButton;
    QPushButton* exitButton;
};

// The picture, in which a press chooses the block to convert.
class SelectionWindow : public QWidget {
  public:
    explicit SelectionWindow(ConverterState& state);
    QScrollArea* pictureArea; // the bordered box that scrolls pictureView
    toolkit::SurfaceView* pictureView;
    QPushButton* doneButton;
};

// The sheet as registered.
class DisplayWindow : public QWidget {
  public:
    explicit DisplayWindow(ConverterState& state);
    toolkit::SurfaceView* sheetView;
    QPushButton* doneButton;
};

// The outline mode window, shown modally during start-up.
class ModeWindow : public QDialog {
  public:
    ModeWindow();
    QLabel* title;
    QPlainTextEdit* explanation;
    QGroupBox* modeGroup;
    QRadioButton* blurredOption;
    QRadioButton* clearOption;
    QPushButton* backButton;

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

    MainWindow mainWindow;
    SelectionWindow selectionWindow;
    DisplayWindow displayWindow;
    ModeWindow modeWindow;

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
