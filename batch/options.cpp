/*
 * Turns an argument list into option effects and operands, and words the messages and path names
 * that commands print. parseArguments matches an argument to an Option and hands the value to its
 * take, which writes into the variable bound when the option was built; a problem travels back as
 * text, for usageError to print. OutputKeys keeps resolved folders between calls, so one object
 * has to serve a run for the cache to help.
 */
#include "options.h"

#include "commands.h"
#include "sheetcore/files.h"

#include <ostream>
#include <sys/stat.h>

namespace batch {

namespace detail {
// Beside the options, which every command has: defined once for all of them.
std::function<void()> beforeWritingHook;
} // namespace detail

Option flagOption(const char* shortName, const char* longName, bool& target) {
    return {shortName, longName, nullptr,
            [&target](const std::string&) -> std::optional<std::string> {
                target = true;
                return std::nullopt;
            }};
}

std::optional<std::string> parseArguments(const std::vector<std::string>& args,
                                          const std::vector<Option>& options,
                                          std::vector<std::string>& operands) {
    bool optionsEnded = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        // An empty argument and a lone "-" are operands too, even before "--".
        if (optionsEnded || args[i].empty() || args[i][0] != '-' || args[i] == "-") {
            operands.push_back(args[i]);
            continue;
        }
        if (args[i] == "--") {
            optionsEnded = true;
            continue;
        }
        std::string name = args[i];
        std::optional<std::string> attached;
        if (name.rfind("--", 0) == 0) {
            // A value is split off long names alone: "--cells=0,1" becomes "--cells" with "0,1",
            // while "-c=0,1" stays whole and does not match "-c".
            if (const auto equals = name.find('='); equals != std::string::npos) {
                attached = name.substr(equals + 1);
                name.resize(equals);
            }
        }
        const Option* option = nullptr;
        for (const Option& candidate : options) {
            if (name == candidate.shortName || name == candidate.longName)
                option = &candidate;
        }
        if (option == nullptr)
            return "unknown option '" + args[i] + "'";
        std::string value;
        if (option->needs != nullptr) {
            // "--output=" attaches an empty value, which counts as given here; refusing it is left
            // to take, as pathOption does.
            if (attached) {
                value = *attached;
            } else if (i + 1 < args.size()) {
                // The next argument is consumed even when it starts with "-", so "--cells -1,0"
                // hands "-1,0" to take.
                value = args[++i];
            } else {
                return "'" + name + "' needs " + option->needs;
            }
        } else if (attached) {
            return "'" + name + "' takes no value";
        }
        // Options before a faulty one have already taken effect when the problem is returned.
        if (auto problem = option->take(value))
            return problem;
    }
    return std::nullopt;
}

int usageError(std::ostream& err, const std::string& command, const std::string& problem) {
    err << "ombatch " << command << ": " << problem << "\nTry 'ombatch " << command
        << " --help'.\n";
    return 2;
}

std::string continued(const std::string& message) {
    std::string text = message;
    if (!text.empty() && text[0] >= 'A' && text[0] <= 'Z')
        text[0] = static_cast<char>(text[0] - 'A' + 'a');
    return text;
}

std::string shown(const std::filesystem::path& path) {
    return sheetcore::quotedPath(path);
}

std::string listed(const std::filesystem::path& path) {
    const std::string quoted = sheetcore::quotedPath(path);
    const std::string& raw = path.native();
    // Quoting adds two characters, so "a.bmp" grows from 5 to 7; another length or a changed
    // middle means something was escaped.
    return quoted.size() == raw.size() + 2 && quoted.compare(1, raw.size(), raw) == 0 ? raw
                                                                                      : quoted;
}

std::filesystem::path OutputKeys::key(const std::filesystem::path& path) {
    struct stat link {};
    // lstat looks at the link itself, where stat would follow it; a path that cannot be examined
    // counts as no link.
    return key(path, ::lstat(path.c_str(), &link) == 0 && S_ISLNK(link.st_mode));
}

std::filesystem::path OutputKeys::key(const std::filesystem::path& path, bool link) {
    std::error_code ec;
    const std::filesystem::path name = path.filename();
    // A link is followed to wherever it points; "." and ".." are no file names of their own.
    if (name.empty() || name == "." || name == ".." || link) {
        std::filesystem::path whole = std::filesystem::weakly_canonical(path, ec);
        return ec ? path.lexically_normal() : whole;
    }
    const std::filesystem::path folder = path.parent_path();
    // The cache is keyed by the folder as spelled, so "a" and "./a" are resolved separately but
    // give the same result.
    auto known = folders_.find(folder);
    if (known == folders_.end()) {
        std::filesystem::path resolved =
            std::filesystem::weakly_canonical(folder.empty() ? "." : folder, ec);
        if (ec)
            resolved = (folder.empty() ? std::filesystem::path(".") : folder).lexically_normal();
        known = folders_.emplace(folder, std::move(resolved)).first;
    }
    return known->second / name;
}

} // namespace batch
