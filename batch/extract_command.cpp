/*
 * Copies what lies behind the header of each DTX source into a BMP file. Arguments become options,
 * folders are expanded into a sorted list of files, and each destination folder is probed once
 * before any source is read. Each copy then goes through one write group, whose callbacks print
 * the result lines. Problems go through one reporting function that also marks the run as failed,
 * so one bad source does not end the run, while an unusable output folder does. The commit must
 * come before the exit status is worked out, because results can still arrive during it.
 */
#include "commands.h"

#include "extractcore.h"
#include "options.h"
#include "sheetcore/writegroup.h"
#include "toolkit/paths.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <map>
#include <memory>
#include <new>
#include <optional>
#include <ostream>
#include <set>
#include <system_error>

namespace fs = std::filesystem;

namespace batch {

const char* const ExtractUsage =
    "Usage: ombatch extract [--output FOLDER] [--force] [--all] SOURCE...\n"
    "\n"
    "Copies the bitmap held behind the 64-byte header of each DTX file into a BMP file, as\n"
    "quistle does: FILE.DTX becomes FILE.bmp. A SOURCE is a DTX file, taken whatever its name, or\n"
    "a folder, of which every file named I*.dtx is taken (in either case, not in subfolders).\n"
    "Prints one line per file written.\n"
    "\n"
    "  -o, --output FOLDER  write into FOLDER, which must exist (default: beside each source)\n"
    "  -f, --force          replace BMP files that already exist (default: leave them and fail)\n"
    "  -a, --all            take every *.dtx file of a folder, not only I*.dtx\n"
    "  -h, --help           show this text\n"
    "\n"
    "A source that holds nothing behind its header gives an empty BMP file and a warning. Only\n"
    "regular files are sources. A destination is written whole or not at all, never over its\n"
    "own source nor over a write-protected file, and without --force never over a file, even\n"
    "one that another program makes while the run goes on. A folder that cannot be written is\n"
    "reported before any source is read. Exit status: 0 when every file was extracted, 1 when\n"
    "any could not be, 2 for wrong usage.\n";

namespace {

constexpr const char* Prefix = "ombatch extract: ";

struct Options {
    std::optional<fs::path> output;
    bool force = false;
    bool all = false;
    bool help = false;
    std::vector<std::string> sources;
};

// The returned entries write straight into the given options through references, so that object
// must outlive the parsing.
std::vector<Option> extractOptions(Options& options) {
    return {
        flagOption("-h", "--help", options.help),
        flagOption("-f", "--force", options.force),
        flagOption("-a", "--all", options.all),
        {"-o", "--output", "a folder",
         [&options](const std::string& value) -> std::optional<std::string> {
             // Refused during parsing, so an empty folder name is told as wrong usage before any
             // path is looked at.
             if (value.empty())
                 return "the output folder is empty";
             options.output = value;
             return std::nullopt;
         }},
    };
}

bool endsWithDtx(const std::string& name) {
    constexpr std::string_view extension = ".dtx";
    if (name.size() < extension.size())
        return false;
    // The size check above keeps name.end() - 4 inside the string. Only the name's characters are
    // lowered, so "I01.DTX" matches because its last four become ".dtx".
    return std::equal(extension.begin(), extension.end(), name.end() - 4, [](char e, char c) {
        return e == std::tolower(static_cast<unsigned char>(c));
    });
}

// The first filter of quistle's source dialog, I*.dtx, in either case.
bool isDtxName(const std::string& name, bool all) {
    // A name of exactly four characters is a bare ".dtx" with nothing before it, which is no
    // candidate even with --all.
    if (!endsWithDtx(name) || name.size() == 4)
        return false;
    return all || name[0] == 'I' || name[0] == 'i';
}

// Declared ahead because runExtract calls it from outside the unnamed namespace, before its
// definition.
int extract(const Options& options, std::ostream& out, std::ostream& err);

} // namespace

int runExtract(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    Options options;
    if (const auto problem = parseArguments(args, extractOptions(options), options.sources))
        return usageError(err, "extract", *problem);
    // Looked at before the check for sources, so that --help alone succeeds.
    if (options.help) {
        out << ExtractUsage;
        return 0;
    }
    if (options.sources.empty())
        return usageError(err, "extract", "no SOURCE given");
    try {
        return extract(options, out, err);
    } catch (const std::bad_alloc&) {
        err << Prefix << "there is not enough memory to go on; nothing more was extracted.\n";
        return 1;
    }
}

namespace {

int extract(const Options& options, std::ostream& out, std::ostream& err) {
    // Once set, this stays set: later successes do not turn the exit status back to 0.
    bool failed = false;
    auto report = [&](const std::string& problem) {
        err << Prefix << problem << '\n';
        failed = true;
    };

    if (options.output) {
        std::error_code ec;
        // The status follows links, so a link to a folder is accepted as the output folder.
        const fs::file_status status = fs::status(*options.output, ec);
        if (!fs::exists(status)) {
            report("the output folder " + shown(*options.output) + " does not exist.");
            return 1;
        }
        if (!fs::is_directory(status)) {
            report("the output " + shown(*options.output) + " is not a folder.");
            return 1;
        }
    }

    std::vector<fs::path> sources;
    for (const std::string& given : options.sources) {
        std::error_code ec;
        const fs::file_status status = fs::status(given, ec);
        if (!fs::is_directory(status)) {
            // Missing or unreadable files are told by the copy, in the same words as elsewhere.
            sources.emplace_back(given);
            continue;
        }
        std::vector<fs::path> found;
        // Both the constructor and increment put errors into ec instead of throwing. A failure in
        // mid-listing ends the loop with ec set, and the folder is then skipped as a whole, not
        // extracted in part.
        for (fs::directory_iterator it(given, ec), end; !ec && it != end; it.increment(ec)) {
            std::error_code entryError;
            // A separate error code keeps one entry that cannot be examined from ending the whole
            // listing; that entry is just left out.
            if (it->is_regular_file(entryError) &&
                isDtxName(it->path().filename().string(), options.all))
                found.push_back(it->path());
        }
        if (ec) {
            report("cannot read the folder " + shown(given) + ": " + ec.message() + ".");
            continue;
        }
        if (found.empty()) {
            report("no " + std::string(options.all ? "*.dtx" : "I*.dtx") + " file in " +
                   shown(given) + ".");
            continue;
        }
        // Directory order is unspecified, so sorting makes the run repeatable. Only this folder's
        // files are sorted; the arguments keep the order they were given in.
        std::sort(found.begin(), found.end());
        sources.insert(sources.end(), found.begin(), found.end());
    }

    auto destinationOf = [&](const fs::path& source) {
        const std::string name = extractcore::proposedName(source.filename().string());
        return options.output ? *options.output / name
                              : fs::path(toolkit::folderOf(source.string()) + name);
    };

    // A folder where no file can be made is told once, before any source is read, with the
    // words the first file's write would have had.
    std::map<fs::path, bool> writable; // folder -> whether files can be made there
    for (const fs::path& source : sources) {
        const fs::path destination = destinationOf(source);
        // Only the first source of a folder triggers a probe: a/I1.dtx, a/I2.dtx and b/I3.dtx
        // without --output give two probes, one for a and one for b.
        const auto [folder, first] = writable.try_emplace(destination.parent_path(), true);
        if (!first)
            continue;
        try {
            sheetcore::AtomicFileWriter::probeFolder(destination);
        } catch (const sheetcore::Error& error) {
            report(continued(error.what()));
            // With --output every sheet shares this folder, so nothing is left to do. Otherwise
            // only the sources beside this destination are dropped and other folders go on.
            if (options.output)
                return 1;
            folder->second = false;
        }
    }

    auto alreadyThere = [&report](const fs::path& destination, const fs::path& source) {
        report(shown(destination) +
               " already exists; --force replaces it. Not extracted: " + shown(source) + ".");
    };
    std::set<fs::path> written;
    OutputKeys keys;
    // One flush for the whole run instead of one per file and folder.
    sheetcore::WriteGroup group;
    for (const fs::path& source : sources) {
        const fs::path destination = destinationOf(source);
        // The probing loop entered every destination's folder, so this lookup finds an entry. The
        // problem was reported there and is not repeated for each file.
        if (!writable[destination.parent_path()])
            continue;
        std::error_code ec;
        const fs::path key = keys.key(destination);
        // With --output, a/I1.dtx and b/I1.dtx both lead to I1.bmp; the second is refused, even
        // with --force, so that it cannot replace the first one's result.
        if (written.count(key) != 0) {
            report("not writing " + shown(destination) + " from " + shown(source) +
                   ": another source of this run has just been extracted there.");
            continue;
        }
        // Looking at the name without following links makes a dangling link count as taken too. A
        // destination that is the source itself passes on to the copy, since advising --force
        // would be misleading there.
        if (!options.force && fs::exists(fs::symlink_status(destination, ec)) &&
            !extractcore::isSameFile(source, destination)) {
            alreadyThere(destination, source);
            continue;
        }
        // A file is told as written only once it is in its place, after the group's flush.
        // Without --force, a file that another program makes there meanwhile is kept: the name
        // is taken only if it is still free at that moment.
        auto bytes = std::make_shared<std::uintmax_t>(0);
        // The result callback can run after this pass of the loop has ended, so it holds its own
        // copies of the paths and shares the byte count with the copying callback.
        const bool copied = group.add(
            destination,
            [&](sheetcore::AtomicFileWriter& file) {
                *bytes = extractcore::copyBehindHeader(source, file);
            },
            [&, source, destination,
             bytes](const std::optional<sheetcore::WriteGroup::Failure>& failure) {
                if (failure && failure->alreadyThere) {
                    alreadyThere(destination, source);
                    return;
                }
                if (failure) {
                    report(continued(failure->message));
                    return;
                }
                out << listed(source) << " -> " << listed(destination) << " (" << *bytes
                    << " bytes)\n";
                // An empty result is only a warning: it does not go through report, so the exit
                // status can still be 0.
                if (*bytes == 0)
                    err << Prefix << "warning: " << shown(source)
                        << " holds nothing behind its 64-byte header; " << shown(destination)
                        << " is empty.\n";
            },
            options.force ? sheetcore::WriteGroup::Existing::Replace
                          : sheetcore::WriteGroup::Existing::Keep);
        // The destination is claimed only after a successful add, so a source that failed does not
        // block a later one with the same destination.
        if (copied)
            written.insert(key);
    }
    group.commit();
    return failed ? 1 : 0;
}

} // namespace

} // namespace batch
