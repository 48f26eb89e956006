#include "artwork.h"
#include "editorstate.h"
#include "toolkit/application.h"
#include "toolkit/placement.h"
#include "toolkit/program.h"
#include "toolkit/qthost.h"
#include "windows.h"

#include <QApplication>
#include <memory>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    toolkit::prepareApplication(app);
    QApplication::setWindowIcon(QIcon(zelkin::artwork::windowIcon()));
    toolkit::SingleInstanceGuard guard("zelkin");

    zelkin::EditorState state;
    zelkin::Form1 form1(state);
    toolkit::QtHost host([&form1]() -> QWidget* { return form1.isVisible() ? &form1 : nullptr; });

    // Created hidden now, shown later by their commands.
    std::unique_ptr<QWidget> form2(
        zelkin::createSecondaryWindow("Form2", QStringLiteral("色選択"), 276, 321, true));
    std::unique_ptr<QWidget> form3(
        zelkin::createSecondaryWindow("Form3", QStringLiteral("貼付モード"), 264, 253, true));
    std::unique_ptr<QWidget> form4(zelkin::createSecondaryWindow(
        "Form4", QStringLiteral("アニメーション確認"), 598, 184, false));
    std::unique_ptr<QWidget> form5(
        zelkin::createSecondaryWindow("Form5", QStringLiteral("切抜圖編集"), 311, 385, true));

    if (!state.startUp(host, guard.alreadyRunning(), toolkit::programFolder()))
        return 1;
    form1.sync();
    // Once shown, the window has its frame, so the outer size is known.
    toolkit::centreOnScreen(&form1);
    return QApplication::exec();
}
