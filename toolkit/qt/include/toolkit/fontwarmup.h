#pragma once

#include <exception>
#include <functional>
#include <thread>

namespace toolkit {

// Reads the system's font configuration on a second thread while the program connects to the
// window system. Loading that configuration is most of what a window with text costs at
// start-up over an empty one, and the two jobs need nothing from each other; on a machine with
// two cores the window then comes up almost as fast as an empty one.
//
// Create it first thing in main(); call ready() before the first text is measured or drawn (the
// first window built), so that Qt finds the configuration loaded instead of loading it twice.
// It also finds out which font families are installed, which the programs' fonts ask.
//
// `then` runs on the same thread once the configuration is loaded: other start-up work that needs
// no window system (building the program's state, which fills its surfaces). Once ready() has
// returned it has run, on the thread or, where none could be started, in ready() itself; an
// exception it threw is thrown again from ready().
class FontWarmUp {
  public:
    explicit FontWarmUp(std::function<void()> then = {});
    ~FontWarmUp();
    FontWarmUp(const FontWarmUp&) = delete;
    FontWarmUp& operator=(const FontWarmUp&) = delete;

    void ready();

  private:
    std::function<void()> then_;
    std::exception_ptr failure_;
    std::thread thread_;
};

} // namespace toolkit
