#include "artwork.h"
#include "editorstate.h"
#include "editorwindows.h"
#include "toolkit/application.h"
#include "toolkit/fontwarmup.h"
#include "toolkit/paths.h"
#include "toolkit/placement.h"
#include "toolkit/program.h"
#include "toolkit/qthost.h"
#include "toolkit/startfolder.h"

#include <QApplication>
#include <memory>

int main(int argc, char** argv) {
    // The state is built on the second core while the program connects to the window system.
    std::unique_ptr<zelkin::EditorState> built;
    toolkit::FontWarmUp fonts([&built] { built = std::make_unique<zelkin::EditorState>(); });
    QApplication app(argc, argv);
    QApplication::setWindowIcon(QIcon(zelkin::artwork::windowIcon()));
    toolkit::SingleInstanceGuard guard("zelkin");
    fonts.ready();
    toolkit::prepareApplication(app);

    zelkin::EditorState& state = *built;
    zelkin::EditorWindows* shown = nullptr;
    toolkit::QtHost host(
        [&shown]() -> QWidget* { return shown != nullptr ? shown->dialogParent() : nullptr; });
    zelkin::EditorWindows windows(state, host);
    shown = &windows;
    windows.onEnd = [] { QApplication::quit(); };

    const std::string programFolder = toolkit::settleProgramFolder(host, guard);
    if (!state.startUp(host, guard.alreadyRunning(), programFolder,
                       toolkit::startFolder(programFolder)))
        return 1;
    windows.sync();
    // Once shown, the window has its frame, so the outer size is known.
    toolkit::centreOnScreen(&windows.mainWindow);
    // A file named on the command line opens as Load would open it.
    if (const auto file = toolkit::fileArgument(argc, argv)) {
        state.openGivenFile(host, *file);
        windows.sync();
    }
    return QApplication::exec();
}
