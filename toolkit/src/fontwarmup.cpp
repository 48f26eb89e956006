#include "toolkit/fontwarmup.h"

#include <fontconfig/fontconfig.h>

#include <system_error>

namespace toolkit {

FontWarmUp::FontWarmUp() {
    try {
        // FcInit loads the process-wide configuration that Qt's font database asks for later.
        thread_ = std::thread([] { FcInit(); });
    } catch (const std::system_error&) {
        // Without a thread Qt simply loads it itself when it needs it.
    }
}

FontWarmUp::~FontWarmUp() {
    ready();
}

void FontWarmUp::ready() {
    if (thread_.joinable())
        thread_.join();
}

} // namespace toolkit
