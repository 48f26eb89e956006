/*
 * Builds the program's state, runs its start-up step on it, and then creates the window and enters
 * the event loop. The window refers to the state, so the owner of the state is declared first and
 * outlives it.
 */
#include "extractorstate.h"
#include "mainwindow.h"
#include "toolkit/application.h"
#include "toolkit/fontwarmup.h"
#include "toolkit/paths.h"
#include "toolkit/program.h"
#include "toolkit/qthost.h"
#include "toolkit/startfolder.h"

#include <QApplication>
#include <memory>

int main(int argc, char** argv) {
    // The state is built on the second core while the program connects to the window system.
    std::unique_ptr<quistle::ExtractorState> built;
    toolkit::FontWarmUp fonts([&built] { built = std::make_unique<quistle::ExtractorState>(); });
    QApplication app(argc, argv);
    toolkit::SingleInstanceGuard guard("quistle");
    fonts.ready();
    toolkit::prepareApplication(app);

    quistle::MainWindow* window = nullptr;
    // The host asks for the window at each call, because start-up already uses the host while the
    // pointer is still null.
    toolkit::QtHost host([&window]() -> QWidget* { return window; });
    quistle::ExtractorState& state = *built;
    const std::string programFolder = toolkit::settleProgramFolder(host, guard);
    if (!state.startUp(host, guard.alreadyRunning(), programFolder,
                       toolkit::startFolder(programFolder)))
        return 1;

    quistle::MainWindow mainWindow(state, host);
    window = &mainWindow;
    mainWindow.show();
    return app.exec();
}
