#pragma once

#include <stdexcept>
#include <string>

namespace sheetcore {

// The one failure type of the core: the message is meant to be shown to the user as it is.
class Error : public std::runtime_error {
public:
    explicit Error(const std::string& message) : std::runtime_error(message) {}
};

} // namespace sheetcore
