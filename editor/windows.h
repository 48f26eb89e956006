#pragma once

// The editor's five windows. They own no behaviour: each event goes to EditorState, and then
// EditorWindows::sync() shows what the state says (see toolkit/windowglue.h).

#include "editorstate.h"
#include "form4.h"
#include "toolkit/host.h"
#include "toolkit/windowglue.h"

#include <QWidget>
#include <array>
#include <functional>
#include <memory>
#include <vector>

class QLabel;
class QPushButton;

namespace toolkit {
class SurfaceView;
}

namespace zelkin {

class ImageButton;
class Form3;
class Form5;

// The main window.
class Form1 : public QWidget {
    Q_OBJECT
  public:
    explicit Form1(EditorState& state, QWidget* parent = nullptr);

    toolkit::SurfaceView* view(const QString& objectName) const;

    QPushButton* cmdNew;
    QPushButton* cmdLoad;
    QPushButton* cmdOverw;
    QPushButton* cmdSave;
    QPushButton* cmdExit;
    QPushButton* cmdCopy;
    QPushButton* cmdClip;
    QPushButton* cmdUndo;
    QPushButton* cmdAnime;
    toolkit::SurfaceView* picMain;
    std::array<toolkit::SurfaceView*, 2> canvas{};  // by Side
    std::array<toolkit::SurfaceView*, 2> preview{}; // by Side
    std::array<ImageButton*, 2> marker{};           // by Side
    std::array<toolkit::SurfaceView*, 10> picPalette{};
    ImageButton* imgReg;
    ImageButton* imgEdit;
    ImageButton* imgChg;
    std::array<ImageButton*, ToolCount> imgToolU{};
    std::array<ImageButton*, ToolCount> imgToolD{};
    QList<toolkit::SurfaceView*> views;

  private:
    ImageButton* addImage(const QString& name, const QPixmap& picture, int x, int y, int w, int h,
                          QWidget* parent);
    static ImageButton* place(const QString& name, ImageButton* image, int x, int y, int w, int h);
};

// A secondary window: fixed size, no close box, left only through its own buttons.
class SecondaryWindow : public QWidget {
    Q_OBJECT
  public:
    SecondaryWindow(const char* objectName, const QString& caption, int width, int height);
};

// The colour picker.
class Form2 : public SecondaryWindow {
    Q_OBJECT
  public:
    explicit Form2(EditorState& state);
    toolkit::SurfaceView* picCol;
    QPushButton* cmdReturn;
};

class EditorWindows {
  public:
    EditorWindows(EditorState& state, toolkit::Host& host);
    ~EditorWindows();

    // Shows the state: caption, visible windows, enabled canvases, tool buttons, markers,
    // pictures and the focus.
    void sync();

    Form1 form1;

  private:
    // The colour picker, the paste mode, the animation and the clip editor are built the first
    // time they are shown or asked for: a session that never opens one does not wait for it at
    // start-up. Declared here so that they go before the glue that forwards their events.
    std::unique_ptr<Form2> form2_;
    std::unique_ptr<Form3> form3_;
    std::unique_ptr<Form4> form4_;
    std::unique_ptr<Form5> form5_;

  public:
    Form2& form2();
    Form3& form3();
    Form4& form4();
    Form5& form5();

    // The window a message or a file dialog stands over: the picker while it is open, else the
    // main window while it shows.
    QWidget* dialogParent();

    // Runs once when the state says the program has ended.
    std::function<void()> onEnd;

  private:
    void syncClipWindows();

    EditorState& state_;
    toolkit::Host& host_;
    toolkit::EventGlue glue_;
    toolkit::FocusKeeper focus_;
    toolkit::ProgramEnd end_;
};

} // namespace zelkin
