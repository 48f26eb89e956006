#pragma once

#include "sheetcore/files.h"

#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>

namespace sheetcore::detail {

// Joins the parts of a failure message. Appending in place also keeps GCC 12 from its false
// -Wrestrict alarm on "literal" + std::string temporaries.
template <typename... Parts> std::string joined(const Parts&... parts) {
    std::string text;
    ((text += std::string_view(parts)), ...);
    return text;
}

inline std::string quoted(const std::filesystem::path& path) {
    return quotedPath(path);
}

inline std::string systemMessage(int error) {
    return std::strerror(error);
}

} // namespace sheetcore::detail
