#include "converterstate.h"
#include "toolkit/application.h"
#include "toolkit/fontwarmup.h"
#include "toolkit/paths.h"
#include "toolkit/program.h"
#include "toolkit/qthost.h"
#include "toolkit/startfolder.h"
#include "windows.h"

#include <QApplication>
#include <memory>

int main(int argc, char** argv) {
    // The state is built on the second core while the program connects to the window system.
    std::unique_ptr<morvand::ConverterState> built;
    toolkit::FontWarmUp fonts([&built] { built = std::make_unique<morvand::ConverterState>(); });
    QApplication app(argc, argv);
    // The program ends through its own button; windows are only ever hidden in between.
    QApplication::setQuitOnLastWindowClosed(false);

    toolkit::SingleInstanceGuard guard("morvand");
    fonts.ready();
    toolkit::prepareApplication(app);
    morvand::ConverterState& state = *built;
    std::unique_ptr<morvand::ConverterWindows> windows;
    toolkit::QtHost host(
        [&windows]() -> QWidget* { return windows ? windows->visibleWindow() : nullptr; });

    const std::string programFolder = toolkit::settleProgramFolder(host, guard);
    if (!state.startUp(host, guard.alreadyRunning(), programFolder,
                       toolkit::startFolder(programFolder))) {
        return 1;
    }
    windows = std::make_unique<morvand::ConverterWindows>(state, host);
    windows->onEnd = [] { QApplication::quit(); };
    // Start-up waits here until the mode has been chosen and the main window shown.
    windows->runModeWindow();
    if (!state.finishStartUp(host)) {
        return 1;
    }
    windows->sync();
    // A picture named on the command line loads as Load would load it, once the mode is chosen.
    if (const auto picture = toolkit::fileArgument(argc, argv)) {
        state.openGivenPicture(host, *picture);
        windows->sync();
    }
    return QApplication::exec();
}
