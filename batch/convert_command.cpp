#include "commands.h"

#include "convertcore.h"
#include "options.h"
#include "pictures.h"
#include "sheetcore/atomicfile.h"
#include "sheetcore/error.h"
#include "sheetcore/parallel.h"
#include "sheetcore/sheetfile.h"
#include "sheetcore/writegroup.h"
#include "toolkit/programfolder.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <filesystem>
#include <map>
#include <new>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <sys/stat.h>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

namespace batch {

const char* const ConvertUsage =
    "Usage: ombatch convert [--block COL,ROW | --all] [--mode clear|soft] [--template FILE]\n"
    "                       [--output FILE|FOLDER] SOURCE...\n"
    "\n"
    "Converts 64x128 character blocks of source pictures into sheet files, as morvand's\n"
    "registering does: each block's eight frames go into the template sheet enlarged and at\n"
    "their own size, every pixel matched to the template's palette. A SOURCE is a picture (BMP,\n"
    "PNG, GIF or JPEG) or a folder, of which every picture is taken (not those in subfolders).\n"
    "A block is written to NAME_cCOL_rROW.bmp, NAME being its picture's name without extension.\n"
    "Prints one line per file written.\n"
    "\n"
    "  -b, --block COL,ROW    the block whose top-left pixel is (64*COL, 128*ROW) (default 0,0);\n"
    "                         where it reaches past the picture, background is converted\n"
    "  -a, --all              every whole block of each picture instead\n"
    "  -m, --mode clear|soft  black outlines kept clear (default) or softened into the background\n"
    "  -t, --template FILE    the template sheet (default: base.bmp beside ombatch)\n"
    "  -o, --output FILE|FOLDER\n"
    "                         the file to write for one block of one picture; with --all, with\n"
    "                         several pictures, or when it is a folder or ends in /, the folder\n"
    "                         to write into, made if missing. Default: beside each picture;\n"
    "                         needed for a folder SOURCE\n"
    "  -h, --help             show this text\n"
    "\n"
    "Existing sheet files are replaced, but never a source picture, the template, a\n"
    "write-protected file or one that another program makes while the run goes on. Every input,\n"
    "and whether the sheets' folders can be written, is checked before anything is written, and\n"
    "each file is written whole or not at all. Pictures that are cut short or damaged are\n"
    "refused.\n"
    "Exit status: 0 when every sheet was written, 1 when an input could not be used or a file\n"
    "not written, 2 for wrong usage.\n";

namespace {

constexpr const char* Prefix = "ombatch convert: ";

// Blocks of all pictures together are kept from the check to the write up to this much memory;
// pictures beyond it are decoded again when their turn comes, so that a run holds one picture
// at a time however many large pictures it is given.
constexpr std::size_t KeptBlocksBudget = std::size_t{64} << 20;

struct Options {
    std::optional<int> column;
    std::optional<int> row;
    bool all = false;
    std::int16_t mode = convertcore::ClearOutline;
    std::optional<fs::path> templatePath;
    std::optional<std::string> output;
    bool help = false;
    std::vector<std::string> sources;
};

std::optional<int> number(std::string_view text) {
    int value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || value < 0) {
        return std::nullopt;
    }
    return value;
}

std::vector<Option> convertOptions(Options& options) {
    using Problem = std::optional<std::string>;
    return {
        flagOption("-h", "--help", options.help),
        flagOption("-a", "--all", options.all),
        {"-b", "--block", "COL,ROW",
         [&options](const std::string& text) -> Problem {
             const auto comma = text.find(',');
             const auto column =
                 comma == std::string::npos ? std::nullopt : number(text.substr(0, comma));
             const auto row =
                 comma == std::string::npos ? std::nullopt : number(text.substr(comma + 1));
             if (!column || !row) {
                 return "the block '" + text + "' is not COL,ROW (two whole numbers from 0)";
             }
             options.column = column;
             options.row = row;
             return std::nullopt;
         }},
        {"-m", "--mode", "clear or soft",
         [&options](const std::string& text) -> Problem {
             if (text == "clear") {
                 options.mode = convertcore::ClearOutline;
             } else if (text == "soft") {
                 options.mode = convertcore::BlurredOutline;
             } else {
                 return "the mode must be 'clear' or 'soft'";
             }
             return std::nullopt;
         }},
        pathOption("-t", "--template", "a file", options.templatePath),
        pathOption("-o", "--output", "a file or folder", options.output),
    };
}

bool isPictureName(const fs::path& path) {
    std::string extension = path.extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension == ".bmp" || extension == ".png" || extension == ".gif" ||
           extension == ".jpg" || extension == ".jpeg";
}

std::string blockName(int column, int row) {
    return std::to_string(column) + "," + std::to_string(row);
}

std::string sizeText(const sheetcore::Image& image) {
    return std::to_string(image.width) + "x" + std::to_string(image.height);
}

// The device and inode of the file a path leads to, if there is one.
std::optional<std::pair<dev_t, ino_t>> fileIdentity(const fs::path& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
        return std::nullopt;
    }
    return std::pair{info.st_dev, info.st_ino};
}

// A failure that ends the run: what to print and the exit status.
struct Stop {
    std::string problem;
    int status = 1;
};

struct Block {
    int column = 0;
    int row = 0;
    fs::path output;
    // Whether a file had the output's name when the outputs were planned: only that one is
    // replaced, never one that another program makes there while the run goes on.
    bool replaces = false;
};

struct Picture {
    explicit Picture(fs::path source) : path(std::move(source)) {}

    fs::path path;
    int width = 0;
    int height = 0;
    std::vector<Block> blocks;
    // From the check to the write: the blocks while they fit the budget, or the whole picture
    // when it is the only one; otherwise the picture is decoded again for the write.
    std::vector<convertcore::SourceBlock> keptBlocks;
    std::optional<sheetcore::Image> keptImage;
};

struct Run {
    std::size_t keptBlocksBudget = KeptBlocksBudget;
    // The files no output may be, looked at again on each writer's own target.
    std::set<std::pair<dev_t, ino_t>> sourceIds;
    std::optional<std::pair<dev_t, ino_t>> templateId;
    Options options;
    std::vector<Picture> pictures;
    bool folderSource = false;
    fs::path templatePath;
    sheetcore::Sheet templateSheet;
    sheetcore::Palette palette{};
    bool intoFolder = false;
};

// The pictures in the order given, a folder's in name order, and the template.
void collect(Run& run) {
    for (const std::string& source : run.options.sources) {
        std::error_code ec;
        if (fs::is_directory(source, ec)) {
            run.folderSource = true;
            std::vector<fs::path> found;
            for (const auto& entry : fs::directory_iterator(source, ec)) {
                std::error_code entryError;
                if (entry.is_regular_file(entryError) && isPictureName(entry.path())) {
                    found.push_back(entry.path());
                }
            }
            if (ec) {
                throw Stop{"cannot list the folder " + shown(source) + ": " + ec.message()};
            }
            if (found.empty()) {
                throw Stop{"the folder " + shown(source) +
                           " holds no BMP, PNG, GIF or JPEG picture"};
            }
            std::sort(found.begin(), found.end());
            for (fs::path& path : found) {
                run.pictures.emplace_back(std::move(path));
            }
        } else if (fs::exists(fs::symlink_status(source, ec)) && fs::exists(source, ec)) {
            run.pictures.emplace_back(source);
        } else {
            throw Stop{"cannot read the picture " + shown(source) + ": there is no such file"};
        }
    }
    if (run.folderSource && !run.options.output) {
        throw Stop{"a folder SOURCE needs '--output FOLDER' for the sheets", 2};
    }

    run.templatePath = run.options.templatePath ? *run.options.templatePath
                                                : fs::path(toolkit::programFolder()) / "base.bmp";
    try {
        sheetcore::readSheetFile(run.templatePath, run.templateSheet, run.palette);
    } catch (const sheetcore::Error& error) {
        throw Stop{"cannot read the template " + shown(run.templatePath) + ": " + error.what()};
    }
}

sheetcore::Image load(const fs::path& path) {
    try {
        return loadPicture(path.native());
    } catch (const sheetcore::Error& error) {
        throw Stop{"cannot read the picture " + shown(path) + ": " + error.what()};
    } catch (const PictureModuleMissing& missing) {
        throw Stop{missing.what()};
    }
}

// Which blocks each picture gives, and into which file each goes.
void plan(Run& run, Picture& picture, const sheetcore::Image& image) {
    picture.width = image.width;
    picture.height = image.height;
    if (run.options.all) {
        const int columns = image.width / convertcore::BlockWidth;
        const int rows = image.height / convertcore::BlockHeight;
        if (columns == 0 || rows == 0) {
            throw Stop{"the picture " + shown(picture.path) + " (" + sizeText(image) +
                       ") holds no whole 64x128 block"};
        }
        for (int row = 0; row < rows; ++row) {
            for (int column = 0; column < columns; ++column) {
                picture.blocks.push_back({column, row, {}});
            }
        }
    } else {
        const int column = run.options.column.value_or(0);
        const int row = run.options.row.value_or(0);
        if (static_cast<long>(column) * convertcore::BlockWidth >= image.width ||
            static_cast<long>(row) * convertcore::BlockHeight >= image.height) {
            throw Stop{"the block " + blockName(column, row) + " lies outside the picture " +
                       shown(picture.path) + " (" + sizeText(image) + ")"};
        }
        picture.blocks.push_back({column, row, {}});
    }
}

// Every picture decoded whole and its blocks inside it, before anything is written.
void check(Run& run) {
    std::size_t kept = 0;
    for (Picture& picture : run.pictures) {
        sheetcore::Image image = load(picture.path);
        plan(run, picture, image);
        const std::size_t bytes = picture.blocks.size() * sizeof(convertcore::SourceBlock);
        if (run.pictures.size() == 1 && picture.blocks.size() > 1) {
            // Its blocks would take as much memory as the picture, and time to copy.
            picture.keptImage = std::move(image);
        } else if (kept + bytes <= run.keptBlocksBudget) {
            kept += bytes;
            picture.keptBlocks.reserve(picture.blocks.size());
            for (const Block& block : picture.blocks) {
                picture.keptBlocks.push_back(
                    convertcore::blockFromImage(image, block.column, block.row));
            }
        } else if (run.pictures.size() == 1) {
            picture.keptImage = std::move(image);
        }
    }
}

std::string sheetName(const Picture& picture, int column, int row) {
    return picture.path.stem().string() + "_c" + std::to_string(column) + "_r" +
           std::to_string(row) + ".bmp";
}

// A named file only for one block of one picture: how many blocks --all or a folder gives
// is not known beforehand, so the same command must not write a file one day and a folder
// the next.
void chooseOutput(Run& run) {
    const Options& options = run.options;
    if (options.output) {
        std::error_code ec;
        run.intoFolder = options.all || run.folderSource || run.pictures.size() > 1 ||
                         options.output->back() == '/' || fs::is_directory(*options.output, ec);
        if (run.intoFolder && fs::exists(*options.output, ec) &&
            !fs::is_directory(*options.output, ec)) {
            throw Stop{shown(*options.output) + " is a file, but " +
                       (options.all ? "--all" : "several pictures") + " need a folder"};
        }
    }
}

// A folder that cannot take the sheets is found before any picture is decoded, which can take
// seconds: each folder the sheets go to gets the temporary of its first sheet made and dropped
// again, and a folder still to be made is tried in the folder that would hold it. The failure
// is told in the words the writing would have used.
void checkOutputFolders(const Run& run) {
    const Options& options = run.options;
    const int column = options.all ? 0 : options.column.value_or(0);
    const int row = options.all ? 0 : options.row.value_or(0);
    auto probe = [](const fs::path& target) {
        try {
            sheetcore::AtomicFileWriter::probeFolder(target);
        } catch (const sheetcore::Error& error) {
            throw Stop{continued(error.what())};
        }
    };
    if (!options.output) {
        std::set<fs::path> tried;
        for (const Picture& picture : run.pictures) {
            if (tried.insert(picture.path.parent_path()).second) {
                probe(picture.path.parent_path() / sheetName(picture, column, row));
            }
        }
        return;
    }
    if (!run.intoFolder) {
        probe(*options.output);
        return;
    }
    const fs::path folder = *options.output;
    std::error_code ec;
    if (fs::is_directory(folder, ec)) {
        probe(folder / sheetName(run.pictures.front(), column, row));
        return;
    }
    // The nearest folder that is there, and the first one to be made in it.
    fs::path made = folder;
    if (!made.has_filename()) {
        made = made.parent_path();
    }
    fs::path existing = made.parent_path();
    while (!existing.empty() && !fs::exists(fs::symlink_status(existing, ec))) {
        made = existing;
        existing = existing.parent_path();
    }
    auto cannotMake = [&](const std::string& why) {
        return Stop{"cannot make the folder " + shown(folder) + ": " + why};
    };
    if (existing.empty()) {
        existing = ".";
    } else if (!fs::is_directory(existing, ec)) {
        throw cannotMake(std::make_error_code(std::errc::not_a_directory).message());
    }
    try {
        sheetcore::AtomicFileWriter::probeFolder(existing / made.filename());
    } catch (const sheetcore::Error& error) {
        throw cannotMake(
            error.systemError() != 0
                ? std::error_code(error.systemError(), std::generic_category()).message()
                : std::string(error.what()));
    }
}

void planOutputs(Run& run) {
    const Options& options = run.options;
    std::map<fs::path, fs::path> writers; // output -> its source, to find clashes
    OutputKeys keys;
    // Looked at once, not once per output: a folder of many pictures would otherwise cost a
    // look at every picture for every sheet.
    const auto fileId = fileIdentity;
    const auto templateId = fileId(run.templatePath);
    run.templateId = templateId;
    std::set<std::pair<dev_t, ino_t>>& sourceIds = run.sourceIds;
    for (const Picture& source : run.pictures) {
        if (const auto id = fileId(source.path)) {
            sourceIds.insert(*id);
        }
    }
    for (Picture& picture : run.pictures) {
        for (Block& block : picture.blocks) {
            const std::string name = sheetName(picture, block.column, block.row);
            if (!options.output) {
                block.output = picture.path.parent_path() / name;
            } else if (run.intoFolder) {
                block.output = fs::path(*options.output) / name;
            } else {
                block.output = *options.output;
            }
            // One look at the name tells whether something is there and, unless it is a link,
            // which file it is.
            struct stat named {};
            block.replaces = ::lstat(block.output.c_str(), &named) == 0;
            const bool link = block.replaces && S_ISLNK(named.st_mode);
            if (const auto [it, inserted] =
                    writers.emplace(keys.key(block.output, link), picture.path);
                !inserted) {
                throw Stop{shown(it->second) + " and " + shown(picture.path) +
                           " would both be written to " + shown(block.output)};
            }
            const auto outputId = !block.replaces ? std::nullopt
                                  : link          ? fileId(block.output)
                                         : std::optional(std::pair{named.st_dev, named.st_ino});
            if (outputId && outputId == templateId) {
                throw Stop{shown(block.output) + " is the template; it is not overwritten"};
            }
            if (outputId && sourceIds.count(*outputId) != 0) {
                throw Stop{shown(block.output) + " is a source picture; it is not overwritten"};
            }
        }
    }
    if (run.intoFolder) {
        std::error_code ec;
        fs::create_directories(*options.output, ec);
        if (ec) {
            throw Stop{"cannot make the folder " + shown(*options.output) + ": " + ec.message()};
        }
    }
}

// One sheet to make: a block of a picture, taken from the blocks kept since the check or from
// the decoded picture.
struct Job {
    const Picture* picture = nullptr;
    std::size_t block = 0;
    const sheetcore::Image* image = nullptr;
};

void writeSheets(const Run& run, std::ostream& out, std::ostream& err) {
    // The blocks are converted, and their files made and filled, on every core, while this
    // thread adds the finished files to the group in the order of the blocks; a window of them
    // ahead at most, so that memory and open files stay few. The whole run is flushed to the
    // disk once instead of once per file. Each thread keeps the colours it has matched from
    // block to block: the palette is the same for the whole run.
    sheetcore::WriteGroup group;
    const std::size_t window = std::min<std::size_t>(64, group.capacity());
    std::vector<sheetcore::WriteGroup::Prepared> prepared(window);
    std::vector<convertcore::ColourCache> caches(sheetcore::workerCount());
    std::vector<std::vector<std::uint8_t>> encoded(caches.size());
    // Convert writes the same pixels whatever the block, so a sheet made from the template once
    // per thread stays the template everywhere else from block to block.
    std::vector<sheetcore::Sheet> sheets(caches.size(), run.templateSheet);
    // Each sheet that was not written is named as the group finds it; the run then ends with
    // how many there were.
    std::size_t notWritten = 0;
    bool stopped = false;

    auto convertJobs = [&](const std::vector<Job>& jobs) {
        sheetcore::forEachInOrder(
            jobs.size(), window,
            [&](std::size_t item, std::size_t slot, unsigned worker) {
                const Job& job = jobs[item];
                const Block& block = job.picture->blocks[job.block];
                sheetcore::Sheet& sheet = sheets[worker];
                if (job.image != nullptr) {
                    const sheetcore::Image& image = *job.image;
                    convertcore::Convert(convertcore::PictureArea{image.pixels.data(), image.width,
                                                                  image.width, image.height},
                                         block.column, block.row, run.palette, run.options.mode,
                                         sheet, caches[worker]);
                } else {
                    convertcore::Convert(job.picture->keptBlocks[job.block], run.palette,
                                         run.options.mode, sheet, caches[worker]);
                }
                std::vector<std::uint8_t>& bytes = encoded[worker];
                sheetcore::encodeSheetFile(sheet, run.palette, bytes);
                prepared[slot] = group.prepare(
                    block.output,
                    [&](sheetcore::AtomicFileWriter& file) {
                        // The planned outputs were checked by name; the writer's own target is
                        // where the file goes, whatever was put at the name since. The writer
                        // has just looked at it.
                        if (const auto id = file.targetIdentity()) {
                            if (run.sourceIds.count(*id) != 0 || id == run.templateId) {
                                throw sheetcore::Error(
                                    "Cannot write " + shown(block.output) + ": it is " +
                                    (id == run.templateId ? "the template" : "a source picture") +
                                    "; it was left as it is.");
                            }
                        }
                        file.write(bytes);
                    },
                    block.replaces ? sheetcore::WriteGroup::Existing::Replace
                                   : sheetcore::WriteGroup::Existing::Keep);
            },
            [&](std::size_t item, std::size_t slot) {
                const Picture& picture = *jobs[item].picture;
                const Block& block = picture.blocks[jobs[item].block];
                stopped = !group.add(
                    std::move(prepared[slot]),
                    [&](const std::optional<sheetcore::WriteGroup::Failure>& failure) {
                        if (failure) {
                            // The writer's message already says "Cannot write" and
                            // names the file.
                            ++notWritten;
                            err << Prefix
                                << (failure->alreadyThere
                                        ? shown(block.output) + " already exists; another program "
                                                                "made it while the sheets were "
                                                                "being made, and it was left as "
                                                                "it is"
                                        : continued(failure->message))
                                << '\n';
                            return;
                        }
                        out << listed(picture.path) << " block "
                            << blockName(block.column, block.row) << " -> " << listed(block.output)
                            << '\n';
                    });
                return !stopped;
            });
    };

    // The blocks kept since the check go together, however many pictures they come from; a
    // picture that was not kept is decoded again and done on its own.
    std::vector<Job> jobs;
    for (const Picture& picture : run.pictures) {
        if (!picture.keptBlocks.empty()) {
            for (std::size_t i = 0; i < picture.blocks.size(); ++i) {
                jobs.push_back({&picture, i, nullptr});
            }
            continue;
        }
        convertJobs(jobs);
        jobs.clear();
        if (stopped) {
            break;
        }
        std::optional<sheetcore::Image> decoded;
        const sheetcore::Image* image = picture.keptImage ? &*picture.keptImage : nullptr;
        if (image == nullptr) {
            decoded = load(picture.path);
            if (decoded->width != picture.width || decoded->height != picture.height) {
                throw Stop{"the picture " + shown(picture.path) +
                           " changed while it was being converted"};
            }
            image = &*decoded;
        }
        for (std::size_t i = 0; i < picture.blocks.size(); ++i) {
            jobs.push_back({&picture, i, image});
        }
        convertJobs(jobs);
        jobs.clear();
        if (stopped) {
            break;
        }
    }
    if (!stopped) {
        convertJobs(jobs);
    }
    group.commit();
    // A file that could not even be made stopped the run: the blocks after it were not tried.
    if (stopped) {
        throw Stop{"the sheets not listed above were not written"};
    }
    if (notWritten > 0) {
        throw Stop{std::to_string(notWritten) + (notWritten == 1 ? " sheet was" : " sheets were") +
                   " not written"};
    }
}

} // namespace

int runConvert(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    return runConvert(args, out, err, KeptBlocksBudget);
}

int runConvert(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
               std::size_t keptBlocksBudget) {
    Run run;
    run.keptBlocksBudget = keptBlocksBudget;
    Options& options = run.options;
    if (const auto problem = parseArguments(args, convertOptions(options), options.sources)) {
        return usageError(err, "convert", *problem);
    }
    if (options.help) {
        out << ConvertUsage;
        return 0;
    }
    if (options.all && options.column) {
        return usageError(err, "convert", "'--block' and '--all' exclude each other");
    }
    if (options.sources.empty()) {
        return usageError(err, "convert", "no SOURCE given");
    }
    try {
        collect(run);
        chooseOutput(run);
        checkOutputFolders(run);
        check(run);
        planOutputs(run);
        if (detail::beforeWritingHook) {
            detail::beforeWritingHook();
        }
        writeSheets(run, out, err);
    } catch (const Stop& stop) {
        if (stop.status == 2) {
            return usageError(err, "convert", stop.problem);
        }
        err << Prefix << stop.problem << '\n';
        return stop.status;
    } catch (const std::bad_alloc&) {
        err << Prefix
            << "there is not enough memory to go on; the sheets not listed above were "
               "not written.\n";
        return 1;
    }
    return 0;
}

} // namespace batch
