#include "extractorstate.h"
#include "frmmain.h"
#include "toolkit/application.h"
#include "toolkit/fontwarmup.h"
#include "toolkit/program.h"
#include "toolkit/qthost.h"

#include <QApplication>

int main(int argc, char** argv) {
    toolkit::FontWarmUp fonts;
    QApplication app(argc, argv);
    toolkit::SingleInstanceGuard guard("quistle");
    fonts.ready();
    toolkit::prepareApplication(app);

    quistle::FrmMain* window = nullptr;
    toolkit::QtHost host([&window]() -> QWidget* { return window; });
    quistle::ExtractorState state;
    if (!state.startUp(host, guard.alreadyRunning(), toolkit::programFolder()))
        return 1;

    quistle::FrmMain frmMain(state, host);
    window = &frmMain;
    frmMain.show();
    return app.exec();
}
