// The window's wiring: names, texts and places of the controls, and that clicks reach the
// handlers and the state shows. What the handlers do is tested without a window.

#include "captions.h"
#include "extractorstate.h"
#include "keyboard_walk.h"
#include "mainwindow.h"
#include "scripted_host.h"
#include "toolkit/drop.h"
#include "toolkit/fonts.h"
#include "toolkit/qthost.h"
#include "toolkit/surfaceview.h"

#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QUrl>
#include <QtTest>

#include <sys/stat.h>

using quistle::ExtractorState;
using quistle::MainWindow;

// Qt Test runs each private slot as a test and takes its rows from the slot of the same name
// ending in _data. init and cleanup surround each run, and each row counts as one, so the tests
// and rows start with a fresh state, host and window. The helpers and members sit in a plain
// private section so that they are not taken for tests.
class MainWindowTest : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase() { testsupport::prepareTestApplication(); }

    // Builds in order of dependence: the window gets references to the state and the host, so both
    // must exist, and the state must have started, before it is made.
    void init() {
        state = std::make_unique<ExtractorState>();
        host = std::make_unique<testsupport::ScriptedHost>();
        QVERIFY(state->startUp(*host, false, "/opt/quistle"));
        window = std::make_unique<MainWindow>(*state, *host);
        window->show();
        window->activateWindow();
        // Waits for activation because QApplication::focusWidget() is null while the application
        // has no active window, and many checks here read the focus.
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
    }
    // Only the window is dropped. It refers to the state and the host, so it has to go before the
    // next init replaces them.
    void cleanup() { window.reset(); }

    void windowIsNamedFixedAndHasOnlyACloseBox() {
        QCOMPARE(window->objectName(), QStringLiteral("frmMain"));
        QCOMPARE(window->windowTitle(), QStringLiteral("ファイル抽出　ＤＴＸ→ＢＭＰ"));
        // An equal minimum and maximum is what makes the window's size fixed.
        QCOMPARE(window->minimumSize(), window->maximumSize());
        const Qt::WindowFlags flags = window->windowFlags();
        QVERIFY(flags & Qt::WindowCloseButtonHint);
        QVERIFY(flags & Qt::WindowTitleHint);
        QVERIFY(!(flags & Qt::WindowMinimizeButtonHint));
        QVERIFY(!(flags & Qt::WindowMaximizeButtonHint));
        // Every control lies inside the window.
        for (QWidget* child : window->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
            QVERIFY2(window->rect().contains(child->geometry()), qPrintable(child->objectName()));
    }

    // One row per control: object name, exact class, caption and place within the window. The
    // caption is compared for buttons and labels only, so the other rows leave it empty.
    void controlsAreNamedAndPlaced_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QRect>("geometry");
        QTest::newRow("cmdSelect") << "cmdSelect"
                                   << "QPushButton"
                                   << "選択" << QRect(16, 16, 73, 41);
        QTest::newRow("cmdConvert") << "cmdConvert"
                                    << "QPushButton"
                                    << "変換" << QRect(144, 16, 81, 41);
        QTest::newRow("cmdDisplay") << "cmdDisplay"
                                    << "QPushButton"
                                    << "表示" << QRect(280, 16, 73, 41);
        QTest::newRow("cmdFinish") << "cmdFinish"
                                   << "QPushButton"
                                   << "終了" << QRect(408, 16, 73, 41);
        QTest::newRow("lblLoad") << "lblLoad"
                                 << "QLabel"
                                 << "変換元ファイル" << QRect(16, 77, 81, 25);
        QTest::newRow("txtLoad") << "txtLoad"
                                 << "QLineEdit"
                                 << "" << QRect(96, 72, 385, 20);
        QTest::newRow("lblSave") << "lblSave"
                                 << "QLabel"
                                 << "変換先ファイル" << QRect(16, 109, 81, 25);
        QTest::newRow("txtSave") << "txtSave"
                                 << "QLineEdit"
                                 << "" << QRect(96, 104, 385, 20);
        // A drawing area of 481 x 313 inside a 2-pixel border.
        QTest::newRow("picDisplay") << "picDisplay"
                                    << "toolkit::SurfaceView"
                                    << "" << QRect(8, 136, 485, 317);
    }

    void controlsAreNamedAndPlaced() {
        QFETCH(QString, name);
        QFETCH(QString, kind);
        QFETCH(QString, text);
        QFETCH(QRect, geometry);
        // Looked up as a plain QWidget, so that a control of the wrong class is reported by the
        // class comparison below and not as missing.
        auto* control = window->findChild<QWidget*>(name);
        QVERIFY(control != nullptr);
        // The meta-object gives the exact class, whereas a qobject_cast would also accept a
        // subclass.
        QCOMPARE(QString(control->metaObject()->className()), kind);
        QCOMPARE(control->geometry(), geometry);
        if (auto* button = qobject_cast<QPushButton*>(control))
            QCOMPARE(button->text(), text);
        if (auto* label = qobject_cast<QLabel*>(control)) {
            // The label starts at x = 16 and is 81 wide, but the box beside it starts at 96, so
            // only 96 - 16 = 80 pixels are free for the caption checked next.
            QCOMPARE(label->text(), text);
            // Nothing of the caption hides under the text box beside it.
            QVERIFY(label->fontMetrics().horizontalAdvance(text) <= 80);
        }
    }

    // The captions' font takes no characters from other faces, so each must be in its own.
    void everyCaptionIsInTheFaceOfItsFont() {
        // The helper returns the characters it could not find; an empty list means that none is
        // missing.
        QCOMPARE(testsupport::captionCharactersNotInTheirFace(), QStringList());
    }

    // Nothing has been clicked yet, so this shows that the window takes over the state's flags and
    // focus when it is built.
    void startShowsTheIdleState() {
        QVERIFY(button("cmdSelect")->isEnabled());
        QVERIFY(!button("cmdConvert")->isEnabled());
        QVERIFY(!button("cmdDisplay")->isEnabled());
        QVERIFY(button("cmdFinish")->isEnabled());
        QCOMPARE(QApplication::focusWidget(), button("cmdSelect"));
    }

    void selectClickShowsTheChosenFiles() {
        // The answers must be queued before the click, as the handler and its dialogs run inside
        // mouseClick.
        host->answerDialog("/data/I0000001.DTX");
        host->answerDialog("/out/I0000001.bmp");
        QTest::mouseClick(button("cmdSelect"), Qt::LeftButton);

        QCOMPARE(host->dialogs.size(), std::size_t{2});
        QCOMPARE(box("txtLoad")->text(), QStringLiteral("/data/I0000001.DTX"));
        QCOMPARE(box("txtSave")->text(), QStringLiteral("/out/I0000001.bmp"));
        QVERIFY(button("cmdConvert")->isEnabled());
        QVERIFY(!button("cmdDisplay")->isEnabled());
        // The state names the control to focus and the window carries it out; here the focus moves
        // on to the next useful button.
        QCOMPARE(QApplication::focusWidget(), button("cmdConvert"));
    }

    // A file name the captions' face cannot show whole is shown in a font that may borrow the
    // missing characters; the other box keeps the captions' way.
    void aFileNameTheFaceLacksCharactersOfMayBorrowThem() {
        // The font forbids merging only when one of the listed faces was found. Without one there
        // is no strategy to tell apart, so the test is skipped.
        if (!(toolkit::gothicFont(9).styleStrategy() & QFont::NoFontMerging))
            QSKIP("no listed Japanese face on this system");
        // The starting point: before a name is shown, the box does not borrow from other faces.
        // Otherwise the check after the click would prove nothing.
        QVERIFY(box("txtLoad")->font().styleStrategy() & QFont::NoFontMerging);
        host->answerDialog(QStringLiteral("/data/한글/I0000001.DTX").toStdString());
        host->answerDialog("/out/I0000001.bmp");
        QTest::mouseClick(button("cmdSelect"), Qt::LeftButton);
        QCOMPARE(box("txtLoad")->text(), QStringLiteral("/data/한글/I0000001.DTX"));
        // The Hangul in the folder name makes this box allow merging, while the destination's
        // plain name leaves the other box as it was.
        QVERIFY(!(box("txtLoad")->font().styleStrategy() & QFont::NoFontMerging));
        QVERIFY(box("txtSave")->font().styleStrategy() & QFont::NoFontMerging);
        // Only the merging strategy may differ; the two boxes must still match in size.
        QCOMPARE(box("txtLoad")->font().pointSizeF(), box("txtSave")->font().pointSizeF());
    }

    // The whole run through the buttons: the bitmap reaches the view.
    void convertAndDisplayClicksShowThePicture() {
        QTemporaryDir dir;
        const QString source = dir.filePath("I0000001.DTX");
        QVERIFY(QFile::copy(QStringLiteral(EXTRACTOR_CASES "/small/I0000001.DTX"), source));
        host->answerDialog(source.toStdString());
        host->answerDialog(dir.filePath("I0000001.bmp").toStdString());
        QTest::mouseClick(button("cmdSelect"), Qt::LeftButton);
        QTest::mouseClick(button("cmdConvert"), Qt::LeftButton);
        // Convert succeeded if display is enabled, because a failed convert leaves the state ready
        // to copy again.
        QVERIFY(button("cmdDisplay")->isEnabled());
        QCOMPARE(QApplication::focusWidget(), button("cmdDisplay"));

        QTest::mouseClick(button("cmdDisplay"), Qt::LeftButton);

        QVERIFY(!button("cmdDisplay")->isEnabled());
        QCOMPARE(QApplication::focusWidget(), button("cmdSelect"));
        // Grabs the widget as painted, border included, so this checks what is on the screen and
        // not just the state's surface.
        const QImage shown = window->findChild<QWidget*>("picDisplay")->grab().toImage();
        // Inside the 2-pixel border, the top-left pixel of the bitmap is red.
        QCOMPARE(shown.pixelColor(2, 2), QColor(255, 0, 0));
        // The bitmap is only 4 x 3 pixels, so 10 pixels in from the border lies outside it and
        // shows the grey background.
        QCOMPARE(shown.pixelColor(2 + 10, 2 + 10), QColor(192, 192, 192));
    }

    // Tab and Shift+Tab go round the enabled buttons; the picture and the path boxes never hold
    // the focus on the way, and the frame shows from the start.
    void tabGoesRoundTheButtons() {
        using testsupport::focusWalk;
        // This attribute makes Qt draw the focus frame as if the keyboard had been used, which
        // would otherwise not be so before the first Tab.
        QVERIFY(window->testAttribute(Qt::WA_KeyboardFocusChange));
        QCOMPARE(window->findChild<QWidget*>("picDisplay")->focusPolicy(), Qt::NoFocus);
        // focusWalk gives the starting control and then one name per step, so two steps make three
        // names. Convert and display are disabled and are passed over.
        QCOMPARE(focusWalk(2), (QStringList{"cmdSelect", "cmdFinish", "cmdSelect"}));
        QCOMPARE(focusWalk(2, true), (QStringList{"cmdSelect", "cmdFinish", "cmdSelect"}));
        // Sets both flags by hand, a combination that none of the named phases has, to get the
        // four buttons into one round. sync() then brings the controls in line with the state.
        state->cmdConvertEnabled = true;
        state->cmdDisplayEnabled = true;
        window->sync();
        QCOMPARE(focusWalk(4),
                 (QStringList{"cmdSelect", "cmdConvert", "cmdDisplay", "cmdFinish", "cmdSelect"}));
        QCOMPARE(focusWalk(4, true),
                 (QStringList{"cmdSelect", "cmdFinish", "cmdDisplay", "cmdConvert", "cmdSelect"}));
    }

    // The whole run by keyboard: Return on each button the handlers focus.
    void returnPressesTheFocusedButtonsInTurn() {
        using testsupport::focusName;
        using testsupport::pressKey;
        QTemporaryDir dir;
        const QString source = dir.filePath("I0000001.DTX");
        QVERIFY(QFile::copy(QStringLiteral(EXTRACTOR_CASES "/small/I0000001.DTX"), source));
        host->answerDialog(source.toStdString());
        host->answerDialog(dir.filePath("I0000001.bmp").toStdString());
        QCOMPARE(focusName(), QString("cmdSelect"));
        pressKey(Qt::Key_Return);
        QCOMPARE(host->dialogs.size(), std::size_t{2});
        QCOMPARE(focusName(), QString("cmdConvert"));
        // Key_Enter is the key on the numeric pad; it has to press a button just as Key_Return
        // does.
        pressKey(Qt::Key_Enter);
        QVERIFY(QFile::exists(dir.filePath("I0000001.bmp")));
        QCOMPARE(focusName(), QString("cmdDisplay"));
        pressKey(Qt::Key_Return);
        QVERIFY(!button("cmdDisplay")->isEnabled());
        QCOMPARE(focusName(), QString("cmdSelect"));
        // Backwards from the first button the walk wraps round to the last, as the two between are
        // disabled again after display.
        pressKey(Qt::Key_Tab, Qt::ShiftModifier);
        QCOMPARE(focusName(), QString("cmdFinish"));
        pressKey(Qt::Key_Return);
        QVERIFY(state->ended);
    }

    void finishClickClosesTheWindow() {
        QTest::mouseClick(button("cmdFinish"), Qt::LeftButton);
        QVERIFY(state->ended);
        // The flag alone would not do: the click must also take the window off the screen.
        QVERIFY(!window->isVisible());
    }

    // Closing the window directly has to set the same flag as the finish button, so that ended can
    // be relied on either way.
    void closeBoxEndsTheProgram() {
        window->close();
        QVERIFY(state->ended);
    }

    // "I*.dtx" must find I0000001.DTX on a case-sensitive file system.
    void sourceFilterFindsBothCasesOfTheExtension() {
        QTemporaryDir dir;
        // Three names that should be found in different spellings, one with another first letter
        // and one with another extension.
        for (const char* name :
             {"I0000001.DTX", "i0000002.dtx", "I0000003.Dtx", "X0000004.DTX", "I0000005.bmp"}) {
            QFile file(dir.filePath(name));
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        const QStringList filters = toolkit::qtNameFilters(quistle::SourceFilter);
        QVERIFY(!filters.isEmpty());
        // Takes what stands in the last parentheses, at the very end of the filter's text, which
        // is where Qt keeps the patterns of a name filter.
        const QRegularExpression inParentheses(QStringLiteral("\\(([^()]*)\\)$"));
        // The first filter is the one for DTX files. Its patterns are separated by spaces and are
        // split at them below.
        const QString patterns = inParentheses.match(filters.front()).captured(1);
        const QStringList found =
            QDir(dir.path())
                .entryList(patterns.split(QLatin1Char(' '), Qt::SkipEmptyParts), QDir::Files,
                           QDir::Name);
        // Sorted by name with capitals before small letters, which puts i0000002.dtx last.
        QCOMPARE(found, (QStringList{"I0000001.DTX", "I0000003.Dtx", "i0000002.dtx"}));
    }

    // A DTX file dropped on the window, through Qt's own drag and drop events, is chosen as
    // 選択's first dialog would choose it; a bad one fails at 変換 as the dialog's would.
    void droppedFileIsChosenAsSelectWould_data() {
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QString>("refusal");        // the start of the drop's message, or empty
        QTest::addColumn<QString>("convertMessage"); // start of 変換's message, or empty
        // An empty refusal means that the drop is accepted, and an empty convert message that the
        // copy then succeeds. The rows "two" and "folder" are refused at the drop and never come
        // to convert.
        QTest::addRow("good") << QStringList{"I0000001.DTX"} << QString() << QString();
        QTest::addRow("bad") << QStringList{"I0000009.DTX"} << QString()
                             << "ファイルを変換できませんでした。";
        QTest::addRow("two") << QStringList{"I0000001.DTX", "I0000009.DTX"}
                             << QString::fromUtf8(toolkit::DropSeveralText) << QString();
        QTest::addRow("folder") << QStringList{"sub"} << QString::fromUtf8(toolkit::DropFolderText)
                                << QString();
    }

    // Sends the drag events by hand, then follows one of three ways: refused at the drop,
    // converted, or accepted and refused at convert.
    void droppedFileIsChosenAsSelectWould() {
        QFETCH(QStringList, names);
        QFETCH(QString, refusal);
        QFETCH(QString, convertMessage);
        QTemporaryDir dir;
        QVERIFY(QFile::copy(QStringLiteral(EXTRACTOR_CASES "/small/I0000001.DTX"),
                            dir.filePath("I0000001.DTX")));
        // Not a plain file: 変換 refuses to read it.
        QCOMPARE(::mkfifo(QFile::encodeName(dir.filePath("I0000009.DTX")).constData(), 0644), 0);
        QVERIFY(QDir(dir.path()).mkdir("sub"));
        QList<QUrl> urls;
        for (const QString& name : names)
            urls.append(QUrl::fromLocalFile(dir.filePath(name)));
        const QString destination = dir.filePath("out.bmp");
        // Queued for each row. In the refused ones it must stay unused, which the check for no
        // dialogs confirms.
        host->answerDialog(destination.toStdString());

        // The events below keep only a pointer to this object, so it must outlive both of them.
        QMimeData data;
        data.setUrls(urls);
        // On the path box, which takes text drops of its own.
        QLineEdit* target = box("txtLoad");
        QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        // The enter event has to come first and be accepted, as in a real drag a widget that
        // refuses it gets no drop.
        QCoreApplication::sendEvent(target, &enter);
        QVERIFY(enter.isAccepted());
        QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(target, &drop);
        QVERIFY(drop.isAccepted());
        // Delivers events posted during the drop, so that work put off until after the event is
        // done before the checks.
        QCoreApplication::processEvents();

        if (!refusal.isEmpty()) {
            QCOMPARE(host->messages.size(), std::size_t{1});
            QVERIFY(QString::fromStdString(host->messages[0].text).startsWith(refusal));
            QVERIFY(host->dialogs.empty());
            // A refused drop must not reach the state: there is no source and convert stays
            // disabled.
            QVERIFY(state->LoadFile.empty());
            QVERIFY(!button("cmdConvert")->isEnabled());
            return;
        }
        const QString source = dir.filePath(names[0]);
        // No source dialog: the destination is the one question left, with the usual proposal.
        QCOMPARE(host->dialogs.size(), std::size_t{1});
        QCOMPARE(host->dialogs[0].title, std::string(quistle::DestinationDialogTitle));
        // The first eight characters are the name without its extension, so I0000001.DTX gives
        // I0000001.bmp. The row with the FIFO gets its proposal too, since the file is not read at
        // this point.
        QCOMPARE(host->dialogs[0].initialName, names[0].left(8).toStdString() + ".bmp");
        QCOMPARE(box("txtLoad")->text(), source);
        QCOMPARE(box("txtSave")->text(), destination);
        QCOMPARE(QString::fromStdString(state->U), dir.path() + "/");
        QCOMPARE(QString::fromStdString(state->T), names[0]);
        QVERIFY(button("cmdConvert")->isEnabled());
        QCOMPARE(QApplication::focusWidget(), button("cmdConvert"));

        // A FIFO without a writer would block a plain open for reading. For the row "bad" convert
        // therefore has to refuse it before that, or the test would hang here.
        QTest::mouseClick(button("cmdConvert"), Qt::LeftButton);
        if (convertMessage.isEmpty()) {
            QVERIFY(host->messages.empty());
            QVERIFY(QFile::exists(destination));
            return;
        }
        QCOMPARE(host->messages.size(), std::size_t{1});
        QVERIFY(QString::fromStdString(host->messages[0].text).startsWith(convertMessage));
        // Word for word what the same file chosen through 選択 comes to.
        testsupport::ScriptedHost dialogHost;
        // A second state and host, apart from the window's, run the same two paths through the
        // dialogs. The paths are identical, so the messages can be compared in full, file names
        // included.
        ExtractorState viaDialog;
        QVERIFY(viaDialog.startUp(dialogHost, false, "/opt/quistle"));
        dialogHost.answerDialog(source.toStdString());
        dialogHost.answerDialog(destination.toStdString());
        viaDialog.chooseFiles(dialogHost);
        viaDialog.extractPicture(dialogHost);
        QCOMPARE(dialogHost.messages.size(), std::size_t{1});
        QCOMPARE(host->messages[0].text, dialogHost.messages[0].text);
    }

  private:
    // Gives null if no child has both this name and this type, so a wrong name in a test crashes
    // at the first use instead of failing a check.
    QPushButton* button(const char* name) { return window->findChild<QPushButton*>(name); }
    QLineEdit* box(const char* name) { return window->findChild<QLineEdit*>(name); }

    // Members are destroyed in reverse order, so with the window declared last it goes before the
    // state and the host it refers to.
    std::unique_ptr<ExtractorState> state;
    std::unique_ptr<testsupport::ScriptedHost> host;
    std::unique_ptr<MainWindow> window;
};

// Supplies main() with a QApplication. The .moc include after it is needed because the class with
// Q_OBJECT is defined in a source file, not in a header.
QTEST_MAIN(MainWindowTest)
#include "mainwindow_test.moc"
