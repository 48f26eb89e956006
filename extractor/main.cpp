#include "extractorstate.h"
#include "frmmain.h"
#include "toolkit/application.h"
#include "toolkit/program.h"
#include "toolkit/qthost.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    toolkit::prepareApplication(app);
    toolkit::SingleInstanceGuard guard("quistle");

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
