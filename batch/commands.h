#pragma once

#include <cstddef>
#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

namespace batch {

// Each subcommand takes its own arguments (without the subcommand's name), prints one line per
// file to `out` and problems to `err`, and returns the exit status.
int runConvert(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
// The same with a smaller memory budget for the blocks kept between the check and the write, so
// that tests reach the path taken by runs over many large pictures.
int runConvert(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
               std::size_t keptBlocksBudget);
int runExtract(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
int runCheck(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
int runAnime(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

namespace detail {
// For tests: runs once a command has checked its outputs and before it writes them (for anime,
// once the GIF is made), as another program could change an output's name meanwhile.
extern std::function<void()> beforeWritingHook;
} // namespace detail

extern const char* const ConvertUsage;
extern const char* const ExtractUsage;
extern const char* const CheckUsage;
extern const char* const AnimeUsage;

} // namespace batch
