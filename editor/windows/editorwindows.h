#pragma once

// The editor's five windows. They own no behaviour: each event goes to EditorState, and then
// EditorWindows::sync() shows what the state says (see toolkit/windowglue.h).

#include "animationwindow.h"
#include "clipeditor.h"
#include "colourpicker.h"
#include "editorstate.h"
#include "mainwindow.h"
#include "pastemodedialog.h"
#include "toolkit/host.h"
#include "toolkit/windowglue.h"

#include <array>
#include <functional>
#include <memory>

namespace zelkin {

class EditorWindows {
  public:
    EditorWindows(EditorState& state, toolkit::Host& host);
    ~EditorWindows();

    // Shows the state: caption, visible windows, enabled canvases, tool buttons, markers,
    // pictures and the focus.
    void sync();

    MainWindow mainWindow;

  private:
    // The colour picker, the paste mode, the animation and the clip editor are built the first
    // time they are shown or asked for: a session that never opens one does not wait for it at
    // start-up. Declared here so that they go before the glue that forwards their events.
    std::unique_ptr<ColourPicker> picker_;
    std::unique_ptr<PasteModeDialog> pasteMode_;
    std::unique_ptr<AnimationWindow> animation_;
    std::unique_ptr<ClipEditor> clipEditor_;
    // The four above, made on first use, or null; in the order a focus request searches them.
    static constexpr std::size_t SecondaryWindowCount = 4;
    std::array<QWidget*, SecondaryWindowCount> secondaryWindows() const;

  public:
    ColourPicker& picker();
    PasteModeDialog& pasteMode();
    AnimationWindow& animation();
    ClipEditor& clipEditor();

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
