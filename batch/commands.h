#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace batch {

// Each subcommand takes its own arguments (without the subcommand's name), prints one line per
// file to `out` and problems to `err`, and returns the exit status.
int runConvert(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
int runExtract(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

extern const char* const ConvertUsage;
extern const char* const ExtractUsage;

} // namespace batch
