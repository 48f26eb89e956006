#include "commands.h"

#include "convertcore.h"
#include "sheetcore/atomicfile.h"
#include "sheetcore/error.h"
#include "sheetcore/parallel.h"
#include "sheetcore/sheetfile.h"
#include "sheetcore/writegroup.h"
#include "toolkit/picture.h"
#include "toolkit/program.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <filesystem>
#include <map>
#include <optional>
#include <ostream>
#include <string>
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
    "Existing sheet files are replaced, but never a source picture or the template. Every input\n"
    "is checked before anything is written, and each file is written whole or not at all.\n"
    "Exit status: 0 when every sheet was written, 1 when an input could not be used or a file\n"
    "not written, 2 for wrong usage.\n";

namespace {

constexpr const char* Prefix = "ombatch convert: ";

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

// Returns an error text for wrong usage.
std::optional<std::string> parse(const std::vector<std::string>& args, Options& options) {
    bool optionsEnded = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string arg = args[i];
        std::optional<std::string> attached;
        if (!optionsEnded && arg.rfind("--", 0) == 0) {
            const auto equals = arg.find('=');
            if (equals != std::string::npos) {
                attached = arg.substr(equals + 1);
                arg.resize(equals);
            }
        }
        auto value = [&]() -> std::optional<std::string> {
            if (attached) {
                return attached;
            }
            if (i + 1 >= args.size()) {
                return std::nullopt;
            }
            return args[++i];
        };
        if (optionsEnded || arg.empty() || arg[0] != '-' || arg == "-") {
            options.sources.push_back(arg);
        } else if (arg == "--") {
            optionsEnded = true;
        } else if (arg == "-h" || arg == "--help") {
            options.help = true;
        } else if (arg == "-a" || arg == "--all") {
            options.all = true;
        } else if (arg == "-b" || arg == "--block") {
            const auto text = value();
            if (!text) {
                return "'" + arg + "' needs COL,ROW";
            }
            const auto comma = text->find(',');
            const auto column =
                comma == std::string::npos ? std::nullopt : number(text->substr(0, comma));
            const auto row =
                comma == std::string::npos ? std::nullopt : number(text->substr(comma + 1));
            if (!column || !row) {
                return "the block '" + *text + "' is not COL,ROW (two whole numbers from 0)";
            }
            options.column = column;
            options.row = row;
        } else if (arg == "-m" || arg == "--mode") {
            const auto text = value();
            if (text == "clear") {
                options.mode = convertcore::ClearOutline;
            } else if (text == "soft") {
                options.mode = convertcore::BlurredOutline;
            } else {
                return "the mode must be 'clear' or 'soft'";
            }
        } else if (arg == "-t" || arg == "--template") {
            const auto text = value();
            if (!text || text->empty()) {
                return "'" + arg + "' needs a file";
            }
            options.templatePath = *text;
        } else if (arg == "-o" || arg == "--output") {
            const auto text = value();
            if (!text || text->empty()) {
                return "'" + arg + "' needs a file or folder";
            }
            options.output = *text;
        } else {
            return "unknown option '" + args[i] + "'";
        }
    }
    if (options.all && options.column) {
        return "'--block' and '--all' exclude each other";
    }
    if (!options.help && options.sources.empty()) {
        return "no SOURCE given";
    }
    return std::nullopt;
}

bool isPictureName(const fs::path& path) {
    std::string extension = path.extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension == ".bmp" || extension == ".png" || extension == ".gif" ||
           extension == ".jpg" || extension == ".jpeg";
}

struct Job {
    fs::path source;
    int column = 0;
    int row = 0;
    convertcore::SourceBlock block;
    fs::path output;
};

std::string blockName(int column, int row) {
    return std::to_string(column) + "," + std::to_string(row);
}

std::string sizeText(const sheetcore::Image& image) {
    return std::to_string(image.width) + "x" + std::to_string(image.height);
}

} // namespace

int runConvert(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    Options options;
    if (const auto problem = parse(args, options)) {
        err << Prefix << *problem << "\nTry 'ombatch convert --help'.\n";
        return 2;
    }
    if (options.help) {
        out << ConvertUsage;
        return 0;
    }
    auto fail = [&](const std::string& problem) {
        err << Prefix << problem << '\n';
        return 1;
    };

    // Pictures in the order given, a folder's in name order.
    std::vector<fs::path> pictures;
    bool folderSource = false;
    for (const std::string& source : options.sources) {
        std::error_code ec;
        if (fs::is_directory(source, ec)) {
            folderSource = true;
            std::vector<fs::path> found;
            for (const auto& entry : fs::directory_iterator(source, ec)) {
                std::error_code entryError;
                if (entry.is_regular_file(entryError) && isPictureName(entry.path())) {
                    found.push_back(entry.path());
                }
            }
            if (ec) {
                return fail("cannot list the folder '" + source + "': " + ec.message());
            }
            if (found.empty()) {
                return fail("the folder '" + source + "' holds no BMP, PNG, GIF or JPEG picture");
            }
            std::sort(found.begin(), found.end());
            pictures.insert(pictures.end(), found.begin(), found.end());
        } else if (fs::exists(source, ec)) {
            pictures.emplace_back(source);
        } else {
            return fail("cannot read the picture '" + source + "': there is no such file");
        }
    }
    if (folderSource && !options.output) {
        err << Prefix << "a folder SOURCE needs '--output FOLDER' for the sheets\n"
            << "Try 'ombatch convert --help'.\n";
        return 2;
    }

    const fs::path templatePath = options.templatePath
                                      ? *options.templatePath
                                      : fs::path(toolkit::programFolder()) / "base.bmp";
    sheetcore::Sheet templateSheet;
    sheetcore::Palette palette{};
    try {
        sheetcore::readSheetFile(templatePath, templateSheet, palette);
    } catch (const std::exception& error) {
        return fail("cannot read the template '" + templatePath.string() + "': " + error.what());
    }

    std::vector<Job> jobs;
    for (const fs::path& picture : pictures) {
        sheetcore::Image image;
        try {
            image = toolkit::loadPictureFile(picture.string());
        } catch (const std::exception& error) {
            return fail("cannot read the picture '" + picture.string() + "': " + error.what());
        }
        if (options.all) {
            const int columns = image.width / convertcore::BlockWidth;
            const int rows = image.height / convertcore::BlockHeight;
            if (columns == 0 || rows == 0) {
                return fail("the picture '" + picture.string() + "' (" + sizeText(image) +
                            ") holds no whole 64x128 block");
            }
            for (int row = 0; row < rows; ++row) {
                for (int column = 0; column < columns; ++column) {
                    jobs.push_back({picture,
                                    column,
                                    row,
                                    convertcore::blockFromImage(image, column, row),
                                    {}});
                }
            }
        } else {
            const int column = options.column.value_or(0);
            const int row = options.row.value_or(0);
            if (static_cast<long>(column) * convertcore::BlockWidth >= image.width ||
                static_cast<long>(row) * convertcore::BlockHeight >= image.height) {
                return fail("the block " + blockName(column, row) + " lies outside the picture '" +
                            picture.string() + "' (" + sizeText(image) + ")");
            }
            jobs.push_back(
                {picture, column, row, convertcore::blockFromImage(image, column, row), {}});
        }
    }

    // A named file only for one block of one picture: how many blocks --all or a folder gives
    // is not known beforehand, so the same command must not write a file one day and a folder
    // the next.
    bool intoFolder = false;
    if (options.output) {
        std::error_code ec;
        intoFolder = options.all || folderSource || pictures.size() > 1 ||
                     options.output->back() == '/' || fs::is_directory(*options.output, ec);
        if (intoFolder && fs::exists(*options.output, ec) &&
            !fs::is_directory(*options.output, ec)) {
            return fail("'" + *options.output + "' is a file, but " +
                        (options.all ? "--all" : "several pictures") + " need a folder");
        }
    }
    std::map<fs::path, fs::path> writers; // output -> its source, to find clashes
    for (Job& job : jobs) {
        const std::string name = job.source.stem().string() + "_c" + std::to_string(job.column) +
                                 "_r" + std::to_string(job.row) + ".bmp";
        if (!options.output) {
            job.output = job.source.parent_path() / name;
        } else if (intoFolder) {
            job.output = fs::path(*options.output) / name;
        } else {
            job.output = *options.output;
        }
        std::error_code ec;
        const fs::path key = fs::weakly_canonical(job.output, ec);
        if (const auto [it, inserted] = writers.emplace(key, job.source); !inserted) {
            return fail("'" + it->second.string() + "' and '" + job.source.string() +
                        "' would both be written to '" + job.output.string() + "'");
        }
        if (sheetcore::isSameFile(job.output, templatePath)) {
            return fail("'" + job.output.string() + "' is the template; it is not overwritten");
        }
        for (const fs::path& picture : pictures) {
            if (sheetcore::isSameFile(job.output, picture)) {
                return fail("'" + job.output.string() +
                            "' is a source picture; it is not overwritten");
            }
        }
    }
    if (intoFolder) {
        std::error_code ec;
        fs::create_directories(*options.output, ec);
        if (ec) {
            return fail("cannot make the folder '" + *options.output + "': " + ec.message());
        }
    }

    // The blocks are converted on every core, a window of them at a time so that memory stays
    // small; the files are written, and told, in the order of the jobs, and the whole run is
    // flushed to the disk once instead of once per file.
    constexpr std::size_t Window = 64;
    std::vector<std::vector<std::uint8_t>> encoded(std::min(Window, jobs.size()));
    sheetcore::WriteGroup group;
    std::optional<std::string> writeFailure;
    bool stopped = false;
    for (std::size_t first = 0; first < jobs.size() && !stopped; first += Window) {
        const std::size_t count = std::min(Window, jobs.size() - first);
        sheetcore::forEachOnAllCores(count, [&](std::size_t i) {
            const Job& job = jobs[first + i];
            sheetcore::Sheet sheet = templateSheet;
            convertcore::Convert(job.block, palette, options.mode, sheet);
            encoded[i] = sheetcore::encodeSheetFile(sheet, palette);
        });
        for (std::size_t i = 0; i < count && !stopped; ++i) {
            const Job& job = jobs[first + i];
            stopped = !group.add(
                job.output, [&](sheetcore::AtomicFileWriter& file) { file.write(encoded[i]); },
                [&, index = first + i](const std::optional<std::string>& failure) {
                    const Job& job = jobs[index];
                    if (failure) {
                        if (!writeFailure)
                            writeFailure =
                                "cannot write '" + job.output.string() + "': " + *failure;
                        return;
                    }
                    out << job.source.string() << " block " << blockName(job.column, job.row)
                        << " -> " << job.output.string() << '\n';
                });
        }
    }
    group.commit();
    if (writeFailure)
        return fail(*writeFailure);
    return 0;
}

} // namespace batch
