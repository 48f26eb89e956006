#pragma once

// The command line of both batch commands: options with a short and a long name, values given
// as the next argument or after "=", "--" ending the options, and the words every command uses
// for wrong usage and for failures.

#include <filesystem>
#include <functional>
#include <iosfwd>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace batch {

struct Option {
    const char* shortName; // "-o"
    const char* longName;  // "--output"
    // What the option needs, for "'-o' needs a folder"; nullptr for an option without a value.
    const char* needs;
    // Takes the value (empty for an option without one); returns a usage problem, if any.
    std::function<std::optional<std::string>(const std::string& value)> take;
};

// An option without a value that sets `target`.
Option flagOption(const char* shortName, const char* longName, bool& target);

// An option whose value names a file or folder; an empty value is the usage problem
// "'--output' needs a file", with `needs` as its last words.
template <class Target>
Option pathOption(const char* shortName, const char* longName, const char* needs, Target& target) {
    return {shortName, longName, needs,
            [longName, needs, &target](const std::string& value) -> std::optional<std::string> {
                if (value.empty())
                    return std::string("'") + longName + "' needs " + needs;
                target = value;
                return std::nullopt;
            }};
}

// Sorts `args` into options, handled by their `take`, and operands, kept in order. Returns the
// first usage problem.
std::optional<std::string> parseArguments(const std::vector<std::string>& args,
                                          const std::vector<Option>& options,
                                          std::vector<std::string>& operands);

// Prints a usage problem with the hint to the command's help; returns exit status 2.
int usageError(std::ostream& err, const std::string& command, const std::string& problem);

// A core failure message as the tail of "ombatch <command>: ...": its first letter in lower case,
// so that "Cannot write ..." reads as one sentence with the prefix and says it only once.
std::string continued(const std::string& message);

// A path for a message: quoted, with control characters and bytes that are not UTF-8 escaped.
std::string shown(const std::filesystem::path& path);
// A path for the lines a command prints per file: as it is when that is plain text, quoted as
// shown() when it holds anything that could break the line or the terminal.
std::string listed(const std::filesystem::path& path);

// The file a path will name, for finding two outputs of a run that are one file: as
// std::filesystem::weakly_canonical, but a folder is resolved once for all the files in it.
class OutputKeys {
  public:
    std::filesystem::path key(const std::filesystem::path& path);
    // The same for a caller that has just looked whether the path names a symbolic link.
    std::filesystem::path key(const std::filesystem::path& path, bool link);

  private:
    std::map<std::filesystem::path, std::filesystem::path> folders_;
};

} // namespace batch
