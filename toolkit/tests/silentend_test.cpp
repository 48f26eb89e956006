/*
 * Lets a child process end, or nearly end, in many ways and checks the exit status and the line
 * left on stderr. Each child body first calls watchInChild, which turns the watch on, and then
 * raises a signal, calls std::terminate, runs a failing click handler or lets Qt quit. The parent
 * gets status and text back in an Ended and compares them with the row. The child is needed
 * because most of these bodies kill the process they run in.
 */
#include "toolkit/silentend.h"

#include "sheetcore/error.h"
#include "toolkit/windowglue.h"

#include "child_process.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <stdexcept>
#include <string>
#include <sys/resource.h>

namespace toolkit {
namespace {

// Handed to watchForSilentEnds and used again by line(), so the prefix expected and the prefix
// written cannot drift apart.
constexpr const char* Program = "silent-test";

// Watched as a program is, in a child that leaves no core file behind.
void watchInChild() {
    // Soft and hard limit are both 0. Only the child is affected, and without this signals such as
    // SIGSEGV and SIGABRT could each leave a core file.
    const rlimit noCore{0, 0};
    ::setrlimit(RLIMIT_CORE, &noCore);
    watchForSilentEnds(Program);
}

// The full line with its newline, for example "silent-test: ended by signal SIGINT
// (interrupted)\n".
std::string line(const std::string& text) {
    return std::string(Program) + ": " + text + "\n";
}

// A signal with the words expected after the program name.
struct SignalCase {
    const char* name;
    int signal;
    const char* said;
};

class FatalSignal : public testing::TestWithParam<SignalCase> {};

// The line is written and the program still dies of the signal, status and all.
TEST_P(FatalSignal, LeavesALineAndKeepsTheSignalsEnd) {
    const testsupport::Ended ended = testsupport::inChildCatchingStderr([] {
        watchInChild();
        ::raise(GetParam().signal);
        // Reached only if the signal did not end the child; the parent then sees a normal exit and
        // WIFSIGNALED fails.
        return true;
    });
    // Has to hold before WTERMSIG is read, which means something only for a child that a signal
    // ended.
    ASSERT_TRUE(WIFSIGNALED(ended.status)) << ended.status;
    EXPECT_EQ(WTERMSIG(ended.status), GetParam().signal);
    // The whole of stderr is compared, so a line written twice or any extra output fails as well.
    EXPECT_EQ(ended.stderrText, line(GetParam().said));
}

INSTANTIATE_TEST_SUITE_P(
    Table, FatalSignal,
    testing::Values(SignalCase{"Segv", SIGSEGV, "ended by signal SIGSEGV (invalid memory access)"},
                    SignalCase{"Bus", SIGBUS, "ended by signal SIGBUS (bus error)"},
                    SignalCase{"Fpe", SIGFPE, "ended by signal SIGFPE (arithmetic fault)"},
                    SignalCase{"Ill", SIGILL, "ended by signal SIGILL (illegal instruction)"},
                    SignalCase{"Abrt", SIGABRT, "ended by signal SIGABRT (aborted)"},
                    SignalCase{"Term", SIGTERM, "ended by signal SIGTERM (asked to stop)"},
                    SignalCase{"Hup", SIGHUP,
                               "ended by signal SIGHUP (its terminal or session went away)"},
                    SignalCase{"Int", SIGINT, "ended by signal SIGINT (interrupted)"}),
    [](const testing::TestParamInfo<SignalCase>& info) { return info.param.name; });

// A way to reach std::terminate with the words expected for it.
struct TerminateCase {
    const char* name;
    std::function<void()> end;
    const char* said;
};

class Terminate : public testing::TestWithParam<TerminateCase> {};

// One line, the exception's own words, and no second line for the abort that follows.
TEST_P(Terminate, SaysWhatWasThrown) {
    const testsupport::Ended ended = testsupport::inChildCatchingStderr([] {
        watchInChild();
        GetParam().end();
        return true;
    });
    ASSERT_TRUE(WIFSIGNALED(ended.status)) << ended.status;
    // The Abrt row above shows that SIGABRT normally gets a line of its own; the exact comparison
    // below proves that it is not added after the line for the exception.
    EXPECT_EQ(WTERMSIG(ended.status), SIGABRT);
    EXPECT_EQ(ended.stderrText, line(GetParam().said));
}

INSTANTIATE_TEST_SUITE_P(
    Table, Terminate,
    testing::Values(TerminateCase{"StandardException",
                                  [] {
                                      // terminate is called inside the catch because the exception
                                      // is still the current one there, which is how a terminate
                                      // handler can get at it. After the catch it would look like
                                      // the NoException row.
                                      try {
                                          throw std::runtime_error("broken on purpose");
                                      } catch (...) {
                                          std::terminate();
                                      }
                                  },
                                  "ended by an exception nothing caught: broken on purpose"},
                    TerminateCase{"UnknownException",
                                  [] {
                                      try {
                                          // An int is no std::exception and has no what(), so only
                                          // its unknown type can be reported.
                                          throw 42;
                                      } catch (...) {
                                          std::terminate();
                                      }
                                  },
                                  "ended by an exception of unknown type nothing caught"},
                    TerminateCase{"NoException", [] { std::terminate(); },
                                  "ended by std::terminate without an exception"}),
    [](const testing::TestParamInfo<TerminateCase>& info) { return info.param.name; });

// Closes the first message box that comes up and keeps its text.
void closeTheBox(QString* text) {
    // An interval of 0 fires on every pass of an event loop, the nested loop of a modal box
    // included. That is what lets it act while the click that opened the box has not returned yet.
    auto* timer = new QTimer(qApp);
    QObject::connect(timer, &QTimer::timeout, [timer, text] {
        // Null or another widget until the box is up; the timer then simply tries again on the
        // next pass.
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            // Stopped before the box closes, so it cannot fire again, and deleted later because
            // this code runs inside its own signal.
            timer->stop();
            timer->deleteLater();
            *text = box->windowTitle() + QLatin1Char('|') + box->text();
            // Last, because accepting ends the box: title and text have to be copied before.
            box->accept();
        }
    });
    timer->start(0);
}

// A handler that throws, the line expected on stderr and the box expected on screen.
struct GlueCase {
    const char* name;
    std::function<void()> handler;
    const char* said;
    const char* box; // title|text
};

class GluedHandler : public testing::TestWithParam<GlueCase> {};

// The program goes on after the failed command, the windows are synced, and the user is told.
TEST_P(GluedHandler, ExceptionIsToldAndTheProgramGoesOn) {
    const testsupport::Ended ended = testsupport::inChildCatchingStderr([] {
        watchInChild();
        int syncs = 0;
        QPushButton button;
        const EventGlue glue([&syncs] { ++syncs; });
        glue.onClick(&button, GetParam().handler);
        QString box;
        // Must be set up before the click: click() returns only once the box is closed, and
        // nothing else here closes it.
        closeTheBox(&box);
        button.click();
        // The child can hand back only one yes or no, so the sync count and the box text are
        // folded into it; syncs must be exactly 1 although the handler threw.
        return syncs == 1 && box == QString::fromUtf8(GetParam().box);
    });
    EXPECT_TRUE(WIFEXITED(ended.status) && WEXITSTATUS(ended.status) == testsupport::ChildTrue)
        << ended.status << "\n"
        << ended.stderrText;
    // A search and not an equality, so other output on stderr does not fail the test.
    EXPECT_NE(ended.stderrText.find(line(GetParam().said)), std::string::npos) << ended.stderrText;
}

INSTANTIATE_TEST_SUITE_P(
    Table, GluedHandler,
    testing::Values(GlueCase{"CoreError",
                             [] {
                                 throw sheetcore::Error("disk gone",
                                                        sheetcore::Reason::InputOutput);
                             },
                             "a command failed and was abandoned: disk gone",
                             "エラー|ディスクの読み書きに失敗しました。"},
                    GlueCase{"UnknownType", [] { throw 42; },
                             "a command failed and was abandoned: an exception of unknown type",
                             "エラー|予期しないエラーが発生しました。"}),
    [](const testing::TestParamInfo<GlueCase>& info) { return info.param.name; });

// Qt quitting after the last window closed is said, unless the program had ended itself.
TEST(QtQuitting, LastWindowClosedIsSaidUnlessTheProgramEndedItself) {
    // Runs both ways, since a watch that always or never spoke would pass one of them.
    for (const bool ownEnd : {false, true}) {
        const testsupport::Ended ended = testsupport::inChildCatchingStderr([ownEnd] {
            watchInChild();
            // Qt quits when the last visible window closes, so any other top-level window in the
            // child has to be hidden first.
            for (QWidget* other : QApplication::topLevelWidgets())
                other->hide();
            QWidget window;
            window.show();
            ProgramEnd end;
            // Runs once exec() is spinning. A quit asked for before exec() has no effect, and the
            // loop would then never end.
            QTimer::singleShot(0, &window, [&] {
                if (ownEnd)
                    end.justEnded(true);
                window.close();
            });
            QApplication::exec();
            return true;
        });
        SCOPED_TRACE(ownEnd);
        EXPECT_TRUE(WIFEXITED(ended.status) && WEXITSTATUS(ended.status) == 0) << ended.status;
        const bool said = ended.stderrText.find(line("ended because its last window was closed")) !=
                          std::string::npos;
        EXPECT_EQ(said, !ownEnd) << ended.stderrText;
    }
}

} // namespace
} // namespace toolkit
