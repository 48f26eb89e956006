/*
 * Turns chosen cells of one sheet into a looping GIF, from the command line to the finished
 * output. Arguments are first rewritten so that each cell has its own option, then parsed into one
 * options record through small validating callbacks. The sheet is checked, read and compared with
 * the output before a writer is made for the result. Encoding then runs cell by cell: giflib hands
 * its bytes to a callback, which gathers them into pieces for that writer. The output takes its
 * place only with the final commit, after a second comparison with the sheet.
 */
#include "check.h"
#include "commands.h"
#include "options.h"
#include "sheetcore/atomicfile.h"
#include "sheetcore/error.h"
#include "sheetcore/files.h"
#include "sheetcore/sheetfile.h"

#include <gif_lib.h>

#include <charconv>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <filesystem>
#include <memory>
#include <new>
#include <optional>
#include <ostream>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace fs = std::filesystem;

namespace batch {

const char* const AnimeUsage =
    "Usage: ombatch anime SHEET --cells C,R [C,R...] [--delay MS] [--scale N] -o OUT.gif\n"
    "\n"
    "Writes cells of a sheet file as an animated GIF that loops for ever, one frame per cell in\n"
    "the order given (a cell may come more than once), as zelkin's animation window shows them:\n"
    "every pixel in the sheet's own palette colour, exactly. The cells are those the window's\n"
    "strip offers, columns 0 to 11 of rows 0 and 1.\n"
    "\n"
    "  -c, --cells C,R [C,R...]  the cells, column C and row R each; every argument after it\n"
    "                            made of digits and one comma is one more cell\n"
    "  -d, --delay MS            how long each frame shows, in milliseconds: a multiple of 10\n"
    "                            (GIF counts hundredths of a second) from 10 to 655350\n"
    "                            (default 200)\n"
    "  -s, --scale N             enlarge by N whole pixels a pixel, 1 to 32 (default 1)\n"
    "  -o, --output OUT.gif      the file to write (never the sheet itself)\n"
    "  -h, --help                show this text\n"
    "\n"
    "The file is written whole or not at all; an existing one is replaced. The sheet must be a\n"
    "640x96 sheet file as the programs write it ('ombatch check' tells why one is not).\n"
    "Exit status: 0 when the file was written, 1 when the sheet could not be used or the file\n"
    "not written, 2 for wrong usage.\n";

namespace {

// Passed to usageError, so that a wrong call is reported under this command's name.
constexpr const char* Command = "anime";
// The columns of the animation window's strip; the thirteenth is not offered there.
constexpr int StripColumns = 12;
constexpr int LargestScale = 32;
constexpr int DefaultDelay = 200;
// In hundredths of a second this is 65535, the most that the 16-bit delay field of a GIF can hold.
constexpr int LargestDelay = 655350;

// Accepts only text that is a whole decimal number from its first character to its last. "12"
// gives 12 and "007" gives 7, while "", "12x", "+3", "-1" and a value too large for an int give
// nothing.
std::optional<int> number(std::string_view text) {
    int value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || ec != std::errc() || end != text.data() + text.size() || value < 0)
        return std::nullopt;
    return value;
}

// Tests the form alone: digits, one comma, digits. "3,1" passes, "3,", ",1" and "1,2,3" do not.
// "99,9" passes as well, so that takeCell refuses it with a message about the range instead of its
// being taken for a sheet name.
bool looksLikeCell(const std::string& text) {
    const auto comma = text.find(',');
    return comma != std::string::npos && comma > 0 && comma + 1 < text.size() &&
           text.find_first_not_of("0123456789,") == std::string::npos &&
           text.find(',', comma + 1) == std::string::npos;
}

// Filled by the callbacks in runAnime, which hold references to it, so it must outlive the
// parsing. Values are checked before they are stored here; the cells keep the order in which they
// were given, repeats included.
struct Options {
    std::vector<sheetcore::Cell> cells;
    int delay = DefaultDelay;
    int scale = 1;
    std::optional<std::string> output;
    bool help = false;
};

// Returns the text of a problem, or nothing once the cell has been appended. The text is split at
// its first comma, so "3,1,2" gives column 3 and row "1,2", which number() refuses.
std::optional<std::string> takeCell(const std::string& text, Options& options) {
    const auto comma = text.find(',');
    const auto column = comma == std::string::npos ? std::nullopt : number(text.substr(0, comma));
    const auto row = comma == std::string::npos ? std::nullopt : number(text.substr(comma + 1));
    if (!column || !row)
        return "the cell '" + text + "' is not C,R (two whole numbers from 0)";
    if (*column >= StripColumns || *row >= sheetcore::CellRows)
        return "the cell " + text +
               " is not one the animation window offers (columns 0 to 11, rows 0 and 1)";
    // Narrowing to 16 bits loses nothing here, because both values have just been held to the
    // strip's range.
    options.cells.push_back({static_cast<std::int16_t>(*column), static_cast<std::int16_t>(*row)});
    return std::nullopt;
}

// Carries a giflib error code out of encodeGif; runAnime turns it into words. Failures of the
// writer do not use it and keep their own type.
struct GifWriteFailure {
    int code;
};

// The GIF goes to the temporary of the file's writer as it is encoded, in pieces of this size,
// so that memory stays a few frames' worth however many frames there are.
constexpr std::size_t OutputPiece = std::size_t{1} << 16;

// The state behind giflib's user pointer. It must stay at one address and live until the GIF is
// closed, since closing still sends bytes through it.
struct GifOutput {
    sheetcore::AtomicFileWriter& writer;
    std::vector<std::uint8_t> piece;
    // A failure of the writer, kept to be thrown again once giflib has returned: it must not
    // unwind through C code.
    std::exception_ptr failure;

    // The piece is emptied only after the write succeeded, and its storage is kept for the next
    // one. An empty piece causes no write.
    void flush() {
        if (!piece.empty())
            writer.write(piece);
        piece.clear();
    }
};

// The output callback of giflib, which takes a returned count other than `count` as a failed
// write. Once a failure is stored it returns 0 at once, so later calls, such as those made while
// closing, no longer reach the writer.
int appendBytes(GifFileType* gif, const GifByteType* bytes, int count) {
    auto* out = static_cast<GifOutput*>(gif->UserData);
    if (out->failure)
        return 0;
    try {
        out->piece.insert(out->piece.end(), bytes, bytes + count);
        // The piece may pass the limit by the bytes of one call, as they are appended before its
        // size is tested.
        if (out->piece.size() >= OutputPiece)
            out->flush();
    } catch (...) {
        out->failure = std::current_exception();
        return 0;
    }
    return count;
}

// Encodes the GIF into the temporary of `writer`; a failure of the writer is thrown as the
// writer threw it.
void encodeGif(const sheetcore::Sheet& sheet, const sheetcore::Palette& palette,
               const std::vector<sheetcore::Cell>& cells, int delay, int scale,
               sheetcore::AtomicFileWriter& writer) {
    // Declared before the closer below, so it is destroyed after it: closing the GIF during
    // unwinding still calls appendBytes with this object.
    GifOutput output{writer, {}, nullptr};
    // The extra 256 bytes take the overshoot of the last append, as giflib's data blocks with
    // their length byte are no longer than that. The vector then need not grow while encoding.
    output.piece.reserve(OutputPiece + 256);
    // Run after each giflib step. The stored exception goes first, because giflib itself knows
    // only that a write failed, while the exception has the actual reason.
    auto check = [&output](int result, GifFileType* gif) {
        if (output.failure)
            std::rethrow_exception(output.failure);
        if (result != GIF_OK)
            throw GifWriteFailure{gif->Error};
    };
    int error = 0;
    GifFileType* gif = EGifOpen(&output, appendBytes, &error);
    if (gif == nullptr)
        throw GifWriteFailure{error};
    // Closes the GIF when an exception leaves the function. It holds a reference to the pointer,
    // so setting that pointer to null further down disarms it.
    struct Closer {
        GifFileType*& gif;
        ~Closer() {
            int ignored = 0;
            if (gif != nullptr)
                EGifCloseFile(gif, &ignored);
        }
    } closer{gif};

    // The colours keep their palette positions, so a pixel's index in the sheet can be written as
    // the GIF's index unchanged. Two entries of equal colour remain two entries.
    GifColorType colours[256];
    for (std::size_t i = 0; i < 256; ++i)
        colours[i] = {palette[i].red, palette[i].green, palette[i].blue};
    std::unique_ptr<ColorMapObject, void (*)(ColorMapObject*)> map(GifMakeMapObject(256, colours),
                                                                   GifFreeMapObject);
    if (!map)
        throw GifWriteFailure{D_GIF_ERR_NOT_ENOUGH_MEM};

    const int side = sheetcore::CellSize * scale;
    // Must come before the screen descriptor, since the version stamp is written along with that.
    // The extensions used below belong to GIF89a.
    EGifSetGifVersion(gif, true);
    // The palette goes in as the global colour table; the frames give none of their own and all
    // use this one.
    check(EGifPutScreenDesc(gif, side, side, 8, 0, map.get()), gif);

    // Played in a loop for ever: the application extension every viewer heeds.
    check(EGifPutExtensionLeader(gif, APPLICATION_EXT_FUNC_CODE), gif);
    check(EGifPutExtensionBlock(gif, 11, "NETSCAPE2.0"), gif);
    // The 1 marks the loop sub-block; the two bytes behind it are the repeat count, low byte
    // first, where 0 means without end.
    const GifByteType loop[3] = {1, 0, 0};
    check(EGifPutExtensionBlock(gif, 3, loop), gif);
    check(EGifPutExtensionTrailer(gif), gif);

    // No colour is transparent: every pixel shows its own entry. Each frame covers the whole
    // picture, so none depends on what the one before left.
    GraphicsControlBlock control{};
    control.DisposalMode = DISPOSE_DO_NOT;
    control.UserInputFlag = false;
    // The option check lets through only multiples of 10, so the division drops nothing: 200 ms
    // becomes 20 hundredths.
    control.DelayTime = delay / 10;
    control.TransparentColor = NO_TRANSPARENT_COLOR;
    GifByteType controlBytes[4];
    // Packed once, as the delay and the flags are the same for all frames; the loop below writes
    // these bytes again for each cell.
    const std::size_t controlLength = EGifGCBToExtension(&control, controlBytes);

    sheetcore::CellBuffer buffer;
    std::vector<GifPixelType> line(static_cast<std::size_t>(side));
    for (const sheetcore::Cell& cell : cells) {
        sheetcore::copyCellToBuffer(sheet, cell, buffer);
        // A graphics control block applies to the image that follows it, so it has to be repeated
        // before each frame and stand ahead of the image descriptor.
        check(EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(controlLength),
                               controlBytes),
              gif);
        check(EGifPutImageDesc(gif, 0, 0, side, side, false, nullptr), gif);
        // Whole-number division enlarges the cell: with scale 3, x values 0, 1 and 2 read column 0
        // and 3 to 5 read column 1, and rows go the same way. Each source pixel so becomes a 3x3
        // block of the same index.
        for (int y = 0; y < side; ++y) {
            for (int x = 0; x < side; ++x)
                line[static_cast<std::size_t>(x)] = buffer.at(x / scale, y / scale);
            check(EGifPutLine(gif, line.data(), side), gif);
        }
    }
    int closeError = 0;
    GifFileType* closing = gif;
    // Cleared before closing, so that the closer does not close the same GIF again if one of the
    // lines below throws.
    gif = nullptr;
    // Closing writes the GIF's trailer, so it can fail like other writes. The structure is gone
    // afterwards, which is why the error comes from closeError and not through `check`, which
    // reads gif->Error.
    const int closed = EGifCloseFile(closing, &closeError);
    if (output.failure)
        std::rethrow_exception(output.failure);
    if (closed != GIF_OK)
        throw GifWriteFailure{closeError};
    // Sends the last piece, which is normally below the size that triggers a write; without it the
    // end of the GIF would be lost. No C code is on the stack here, so a failure may be thrown
    // directly.
    output.flush();
}

} // namespace

int runAnime(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    Options options;
    using Problem = std::optional<std::string>;
    // Each callback returns a problem's text or nothing, and changes `options` only when it
    // accepts the value. A delay of 205 is refused by the remainder test, one of 0 by the lower
    // bound.
    const std::vector<Option> known = {
        flagOption("-h", "--help", options.help),
        {"-c", "--cells", "a cell C,R",
         [&options](const std::string& text) -> Problem { return takeCell(text, options); }},
        {"-d", "--delay", "milliseconds",
         [&options](const std::string& text) -> Problem {
             const auto value = number(text);
             if (!value || *value < 10 || *value > LargestDelay || *value % 10 != 0)
                 return "the delay '" + text +
                        "' is not a multiple of 10 milliseconds from 10 to 655350";
             options.delay = *value;
             return std::nullopt;
         }},
        {"-s", "--scale", "a number",
         [&options](const std::string& text) -> Problem {
             const auto value = number(text);
             if (!value || *value < 1 || *value > LargestScale)
                 return "the scale '" + text + "' is not a whole number from 1 to 32";
             options.scale = *value;
             return std::nullopt;
         }},
        pathOption("-o", "--output", "a file", options.output),
    };

    // The cells after "--cells" are taken in place, so that their order is kept wherever the
    // sheet and the other options stand.
    std::vector<std::string> rest;
    std::size_t i = 0;
    for (; i < args.size(); ++i) {
        rest.push_back(args[i]);
        // From here on nothing is an option, so the index moves past the marker and the rest is
        // copied as it stands.
        if (args[i] == "--") {
            ++i;
            break;
        }
        if (args[i] == "-c" || args[i] == "--cells" || args[i].rfind("--cells=", 0) == 0) {
            // The first value is passed on whatever it looks like, so that a wrong one is reported
            // as a bad cell. In the "--cells=C,R" form it is already part of the argument.
            if (args[i].find('=') == std::string::npos && i + 1 < args.size())
                rest.push_back(args[++i]);
            while (i + 1 < args.size() && looksLikeCell(args[i + 1])) {
                rest.push_back("--cells");
                rest.push_back(args[++i]);
            }
        }
    }
    // Adds what stood behind "--"; without that marker the index is at the end and nothing is
    // added.
    rest.insert(rest.end(), args.begin() + static_cast<std::ptrdiff_t>(i), args.end());

    std::vector<std::string> operands;
    if (auto problem = parseArguments(rest, known, operands))
        return usageError(err, Command, *problem);
    // Answered before the operands are looked at, so asking for help needs no sheet, cell or
    // output.
    if (options.help) {
        out << AnimeUsage;
        return 0;
    }
    if (operands.empty())
        return usageError(err, Command, "no sheet given");
    if (operands.size() > 1)
        return usageError(err, Command,
                          "one sheet at a time; '" + operands[1] +
                              "' is a second one (cells go after '--cells')");
    if (options.cells.empty())
        return usageError(err, Command, "no cell given ('--cells C,R ...')");
    if (!options.output)
        return usageError(err, Command, "no file to write ('-o OUT.gif')");

    const fs::path sheetPath = operands.front();
    const fs::path output = *options.output;
    // The editor shows another file through the picture reader, which need not agree with the
    // indices read here; the frames would then not be what the window shows. Refused with the
    // reasons 'check' gives, in its words.
    std::vector<std::string> problems;
    SheetStart start;
    // The file's type is not known yet, hence false. A failure to read becomes the single reason;
    // otherwise the layout reasons are gathered, with no template and no word about the colours.
    if (auto failure = readSheetStart(sheetPath, false, start))
        problems.push_back(std::move(*failure));
    else
        problems = sheetProblems(std::span(start.bytes.data(), start.got), start.length, nullptr,
                                 PaletteReasons::Without);
    if (!problems.empty()) {
        err << "ombatch anime: " << shown(sheetPath) << ": ";
        for (std::size_t i = 0; i < problems.size(); ++i)
            err << (i > 0 ? "; " : "") << problems[i];
        err << "\n";
        return 1;
    }
    sheetcore::Sheet sheet;
    sheetcore::Palette palette{};
    try {
        sheetcore::readSheetFile(sheetPath, sheet, palette);
    } catch (const sheetcore::Error& error) {
        err << "ombatch anime: " << continued(error.what()) << "\n";
        return 1;
    }
    if (!sheetcore::isPlainSheetFile(sheetPath)) {
        err << "ombatch anime: " << shown(sheetPath)
            << " is not a 640x96 sheet file as the programs write it; 'ombatch check "
            << shown(sheetPath) << "' tells why\n";
        return 1;
    }
    // Refused here before a writer exists and before time goes into encoding.
    if (sheetcore::isSameFile(sheetPath, output)) {
        err << "ombatch anime: " << shown(output) << " is the sheet; it is not overwritten\n";
        return 1;
    }

    try {
        // Made before encoding, so that the frames go to its temporary one by one. Where the
        // output is a link, the file replaced is where it points: that one must not be the sheet.
        sheetcore::AtomicFileWriter writer(output);
        // Compares afresh at each call, as it is asked both before and after the encoding.
        const auto isSheet = [&] { return sheetcore::isSameFile(sheetPath, writer.target()); };
        if (isSheet()) {
            err << "ombatch anime: " << shown(output) << " is the sheet; it is not overwritten\n";
            return 1;
        }
        encodeGif(sheet, palette, options.cells, options.delay, options.scale, writer);
        // Empty unless it has been set, in which case it runs between the encoding and the last
        // comparison.
        if (detail::beforeWritingHook)
            detail::beforeWritingHook();
        // Encoding many frames takes a while; what the name stands for then is what is replaced.
        if (isSheet() || writer.replaces(sheetPath)) {
            err << "ombatch anime: " << shown(output) << " is the sheet; it is not overwritten\n";
            return 1;
        }
        // The only step that puts the GIF in place. The returns and exceptions before it leave the
        // writer uncommitted.
        writer.commit();
    } catch (const GifWriteFailure& failure) {
        // giflib returns null for a code it does not know, and streaming a null string is not
        // allowed, hence the fallback word.
        const char* reason = GifErrorString(failure.code);
        err << "ombatch anime: cannot make the GIF: " << (reason != nullptr ? reason : "failed")
            << "\n";
        return 1;
    } catch (const std::bad_alloc&) {
        // Reached also when the piece could not grow inside appendBytes, since that exception is
        // stored and thrown again with its own type.
        err << "ombatch anime: cannot make the GIF: not enough memory\n";
        return 1;
    } catch (const sheetcore::Error& error) {
        err << "ombatch anime: " << continued(error.what()) << "\n";
        return 1;
    }
    out << listed(sheetPath) << " -> " << listed(output) << " (" << options.cells.size()
        << (options.cells.size() == 1 ? " frame" : " frames") << ", "
        << sheetcore::CellSize * options.scale << "x" << sheetcore::CellSize * options.scale
        << ")\n";
    return 0;
}

} // namespace batch
