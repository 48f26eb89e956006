#include "toolkit/fontwarmup.h"

#include "toolkit/fonts.h"

#include <fontconfig/fontconfig.h>

#include <system_error>
#include <utility>

namespace toolkit {

FontWarmUp::FontWarmUp(std::function<void()> then) : then_(std::move(then)) {
    try {
        thread_ = std::thread([this] {
            // FcInit loads the process-wide configuration that Qt's font database asks for later.
            FcInit();
            try {
                findInstalledFamilies();
                if (then_)
                    std::exchange(then_, nullptr)();
            } catch (...) {
                failure_ = std::current_exception();
            }
        });
    } catch (const std::system_error&) {
        // Without a thread Qt simply loads the configuration itself when it needs it.
    }
}

FontWarmUp::~FontWarmUp() {
    if (thread_.joinable())
        thread_.join();
}

void FontWarmUp::ready() {
    if (thread_.joinable())
        thread_.join();
    if (then_)
        std::exchange(then_, nullptr)();
    if (failure_)
        std::rethrow_exception(std::exchange(failure_, nullptr));
}

} // namespace toolkit
