#pragma once

// Child processes for the tests that must see what a program leaves behind when it is cut off:
// a body run apart, and a writer killed at a moment it chooses.

#include <csignal>
#include <fstream>
#include <functional>
#include <string>
#include <sys/resource.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

namespace testsupport {

// The exit codes of a forked body: true, false, or an exception that escaped it.
inline constexpr int ChildTrue = 0;
inline constexpr int ChildFalse = 1;
inline constexpr int ChildThrew = 2;

// Runs `child` in a forked process and returns its wait status: exit 0 when it returned true,
// 1 when false, 2 when it threw. Whatever the child changes (limits, user, mounts) ends with it.
inline int inChild(const std::function<bool()>& child) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        int code = ChildThrew;
        try {
            code = child() ? ChildTrue : ChildFalse;
        } catch (...) {
        }
        ::_exit(code);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return status;
}

// What came of a child that was killed when it said it was ready.
struct Killed {
    // The byte the child said it was ready with; 0 when it ended before it said so.
    char ready = 0;
    int status = 0;
};

// A pipe from a forked child to its parent: the child keeps the writing end (pipeEnds[1]), the
// parent the reading end (pipeEnds[0]). The pid as fork gives it, or -1 when there is no pipe.
inline pid_t forkWithPipe(int pipeEnds[2]) {
    if (::pipe(pipeEnds) != 0)
        return -1;
    const pid_t pid = ::fork();
    if (pid < 0)
        ::close(pipeEnds[0]);
    ::close(pipeEnds[pid == 0 ? 0 : 1]);
    return pid;
}

// Runs `child` in a forked process, waits until it calls the `ready` it is given, then sends
// it `signal` and returns what it said and its wait status. A child that returns is ended
// with exit 0, one that throws with exit 2; one that is to be killed while it waits
// pauses for ever after saying it is ready.
inline Killed
killWhenReady(int signal,
              const std::function<void(const std::function<void(char)>& ready)>& child) {
    int pipeEnds[2];
    const pid_t pid = forkWithPipe(pipeEnds);
    if (pid < 0)
        return {};
    if (pid == 0) {
        int code = ChildThrew;
        try {
            child([&](char byte) {
                [[maybe_unused]] const auto sent = ::write(pipeEnds[1], &byte, 1);
            });
            code = ChildTrue;
        } catch (...) {
        }
        ::_exit(code);
    }
    Killed killed;
    if (::read(pipeEnds[0], &killed.ready, 1) != 1)
        killed.ready = 0;
    ::close(pipeEnds[0]);
    ::kill(pid, signal);
    ::waitpid(pid, &killed.status, 0);
    return killed;
}

// For a child that is to be killed while it waits: it stays until the signal comes.
[[noreturn]] inline void waitForTheSignal() {
    for (;;)
        ::pause();
}

// What a child left: its wait status and everything it wrote on stderr.
struct Ended {
    int status = 0;
    std::string stderrText;
};

// As inChild, with the child's stderr caught: for what a program says as it ends.
inline Ended inChildCatchingStderr(const std::function<bool()>& child) {
    int pipeEnds[2];
    const pid_t pid = forkWithPipe(pipeEnds);
    if (pid < 0)
        return {};
    if (pid == 0) {
        ::dup2(pipeEnds[1], STDERR_FILENO);
        ::close(pipeEnds[1]);
        int code = ChildThrew;
        try {
            code = child() ? ChildTrue : ChildFalse;
        } catch (...) {
        }
        ::_exit(code);
    }
    Ended ended;
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(pipeEnds[0], buffer, sizeof buffer);
        if (n <= 0)
            break;
        ended.stderrText.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(pipeEnds[0]);
    ::waitpid(pid, &ended.status, 0);
    return ended;
}

// In a child: limits the address space to what the process holds now and `room` bytes more,
// so that one large allocation fails while the rest of the run goes on.
inline bool limitMemoryToRoomAbove(long room) {
    long pages = 0;
    std::ifstream("/proc/self/statm") >> pages;
    const rlimit limit{static_cast<rlim_t>(pages) * static_cast<rlim_t>(::getpagesize()) +
                           static_cast<rlim_t>(room),
                       RLIM_INFINITY};
    return ::setrlimit(RLIMIT_AS, &limit) == 0;
}

} // namespace testsupport
