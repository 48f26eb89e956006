#include "commands.h"

#include <ostream>

namespace batch {

const char* const ExtractUsage = "ombatch extract: not built yet\n";

int runExtract(const std::vector<std::string>&, std::ostream&, std::ostream& err) {
    err << "ombatch extract: not built yet\n";
    return 2;
}

} // namespace batch
