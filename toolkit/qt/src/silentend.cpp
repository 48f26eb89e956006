#include "toolkit/silentend.h"

#include "sheetcore/atomicfile.h"

#include <QCoreApplication>
#include <QGuiApplication>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

namespace toolkit {

namespace {

// Read by the signal handlers, so a fixed array rather than a string.
char programName[128] = "program";
std::atomic<bool> endingOnPurpose{false};
bool lastWindowClosed = false;

struct SignalLine {
    int signal;
    const char* text; // after "<program>: "
    bool fault;       // the program's own fault rather than a request to stop
};

constexpr SignalLine SignalLines[] = {
    {SIGSEGV, "ended by signal SIGSEGV (invalid memory access)", true},
    {SIGBUS, "ended by signal SIGBUS (bus error)", true},
    {SIGFPE, "ended by signal SIGFPE (arithmetic fault)", true},
    {SIGILL, "ended by signal SIGILL (illegal instruction)", true},
    {SIGABRT, "ended by signal SIGABRT (aborted)", true},
    {SIGTERM, "ended by signal SIGTERM (asked to stop)", false},
    {SIGHUP, "ended by signal SIGHUP (its terminal or session went away)", false},
    {SIGINT, "ended by signal SIGINT (interrupted)", false},
};

// Only write(2) and fixed buffers: the handler may run in the middle of malloc.
void writeLineSafely(const char* text) {
    char line[512];
    std::size_t used = 0;
    for (const char* part : {static_cast<const char*>(programName), ": ", text, "\n"}) {
        for (; *part != '\0' && used < sizeof line - 1; ++part)
            line[used++] = *part;
    }
    if (line[used - 1] != '\n')
        line[used - 1] = '\n';
    std::size_t sent = 0;
    while (sent < used) {
        const ssize_t n = ::write(STDERR_FILENO, line + sent, used - sent);
        if (n <= 0)
            break;
        sent += static_cast<std::size_t>(n);
    }
}

void restoreDefault(int signal) {
    struct sigaction standard {};
    standard.sa_handler = SIG_DFL;
    sigemptyset(&standard.sa_mask);
    ::sigaction(signal, &standard, nullptr);
}

extern "C" void tellAndDie(int signal) {
    const int savedErrno = errno;
    for (const SignalLine& known : SignalLines) {
        if (known.signal == signal) {
            writeLineSafely(known.text);
            break;
        }
    }
    // The writers' own cleanup is not installed while these handlers hold the signals.
    sheetcore::removeTemporariesNow();
    // Blocked while this handler runs, the signal strikes again with its default action as soon
    // as the handler returns: the status and core dump are the signal's own. A fault that was
    // not raised strikes again by itself on return.
    restoreDefault(signal);
    ::raise(signal);
    errno = savedErrno;
}

[[noreturn]] void tellAndAbort() {
    tellOnStderr(describeException(std::current_exception()));
    // The line above says why; abort's own signal line would only repeat it less well.
    restoreDefault(SIGABRT);
    std::abort();
}

// A stack overflow leaves no stack for the handler; it gets one of its own.
void provideSignalStack() {
    static char stack[64 * 1024];
    stack_t alternate{};
    alternate.ss_sp = stack;
    alternate.ss_size = sizeof stack;
    alternate.ss_flags = 0;
    ::sigaltstack(&alternate, nullptr);
}

void installSignalHandlers() {
    provideSignalStack();
    for (const SignalLine& known : SignalLines) {
        struct sigaction action {};
        action.sa_handler = tellAndDie;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_ONSTACK | (known.fault ? 0 : SA_RESTART);
        ::sigaction(known.signal, &action, nullptr);
    }
}

void watchQtQuitting() {
    auto* application = QCoreApplication::instance();
    if (qobject_cast<QGuiApplication*>(application) != nullptr)
        QObject::connect(qGuiApp, &QGuiApplication::lastWindowClosed, application,
                         [] { lastWindowClosed = true; });
    QObject::connect(application, &QCoreApplication::aboutToQuit, application, [] {
        if (endingOnPurpose.load())
            return;
        tellOnStderr(lastWindowClosed
                         ? "ended because its last window was closed"
                         : "ended because the application was told to quit from outside");
    });
}

} // namespace

void watchForSilentEnds(const std::string& name) {
    static bool named = false;
    std::string chosen = name;
    if (chosen.empty() && !named && QCoreApplication::instance() != nullptr)
        chosen = QCoreApplication::applicationName().toStdString();
    if (!chosen.empty()) {
        const std::size_t length = std::min(chosen.size(), sizeof programName - 1);
        std::memcpy(programName, chosen.data(), length);
        programName[length] = '\0';
        named = true;
    }
    static bool installed = false;
    if (!installed) {
        installed = true;
        std::set_terminate(tellAndAbort);
        installSignalHandlers();
    }
    static bool qtWatched = false;
    if (!qtWatched && QCoreApplication::instance() != nullptr) {
        qtWatched = true;
        watchQtQuitting();
    }
    // Called at start-up: an end noted before belongs to no run of its windows.
    endingOnPurpose.store(false);
}

void noteProgramEnding() {
    endingOnPurpose.store(true);
}

void tellOnStderr(const std::string& text) {
    const std::string line = std::string(programName) + ": " + text + "\n";
    std::size_t sent = 0;
    while (sent < line.size()) {
        const ssize_t n = ::write(STDERR_FILENO, line.data() + sent, line.size() - sent);
        if (n <= 0)
            break;
        sent += static_cast<std::size_t>(n);
    }
}

std::string describeException(const std::exception_ptr& failure) {
    if (!failure)
        return "ended by std::terminate without an exception";
    try {
        std::rethrow_exception(failure);
    } catch (const std::exception& e) {
        return std::string("ended by an exception nothing caught: ") + e.what();
    } catch (...) {
        return "ended by an exception of unknown type nothing caught";
    }
}

} // namespace toolkit
