#include "commands.h"

#include <ostream>

namespace batch {

const char* const ConvertUsage = "ombatch convert: not built yet\n";

int runConvert(const std::vector<std::string>&, std::ostream&, std::ostream& err) {
    err << "ombatch convert: not built yet\n";
    return 2;
}

} // namespace batch
