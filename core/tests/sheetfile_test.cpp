/*
 * Builds bitmap files byte by byte or with encodeSheetFile, sends them through a temporary folder
 * to the functions that read, write or classify them, and compares sheet, palette and error with
 * values worked out here. bitmap() makes 8-bit files of a chosen size, which single tests then
 * cut, lengthen or patch with put(). SheetFileTest holds the sheet and palette that a read fills;
 * both start with marker values, so a test sees how far a read came, even when it threw. The
 * offsets rest on 54 header bytes, then 256 four-byte palette entries up to byte 1078, then rows
 * from the bottom up.
 */
#include "sheetcore/sheetfile.h"

#include "other_layouts.h"
#include "sheetcore/error.h"
#include "temp_folder.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace sheetcore {
namespace {

using testsupport::readBytes;
using testsupport::TempFolder;
using testsupport::writeBytes;

constexpr std::uint8_t Untouched = 0xFF; // never a byte of fileByte()

// Byte j of file row i in the bitmaps made here.
std::uint8_t fileByte(std::int64_t i, std::int64_t j) {
    // The modulus keeps results within 0..250. One row further adds 31 and one column further adds
    // 7, both modulo 251, so a row or column taken one place off gives a different byte: (0, 17)
    // is 122 and (1, 17) is 153.
    return static_cast<std::uint8_t>((i * 31 + j * 7 + 3) % 251);
}

Rgb fileEntry(int i) {
    return Rgb{static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(255 - i),
               static_cast<std::uint8_t>(i / 2)};
}

void put(std::vector<std::uint8_t>& out, std::size_t offset, std::uint32_t value, int size) {
    // Lowest byte first: 1078 is 0x436 and is stored as 0x36, 0x04, 0, 0. The vector does not
    // grow, so offset + size must lie within it.
    for (int k = 0; k < size; ++k) {
        out[offset + static_cast<std::size_t>(k)] = static_cast<std::uint8_t>(value >> (8 * k));
    }
}

std::uint32_t get(const std::vector<std::uint8_t>& in, std::size_t offset, int size) {
    std::uint32_t value = 0;
    for (int k = 0; k < size; ++k) {
        // The byte is widened to 32 unsigned bits before the shift; promoted to int instead, a
        // byte of 0x80 or more shifted by 24 would reach the sign bit.
        value |= std::uint32_t{in[offset + static_cast<std::size_t>(k)]} << (8 * k);
    }
    return value;
}

// An 8-bit bitmap as other programs may write it: W x |H| bytes of rows, no padding.
std::vector<std::uint8_t> bitmap(std::int32_t width, std::int32_t height) {
    // Negating in 64 bits keeps the lowest 32-bit height from overflowing. A negative width gives
    // rows of no bytes, while the header below still carries the width as given.
    const std::int64_t rows = height < 0 ? -std::int64_t{height} : height;
    const std::int64_t rowBytes = width > 0 ? width : 0;
    std::vector<std::uint8_t> out(static_cast<std::size_t>(1078 + rows * rowBytes), 0);
    out[0] = 'B';
    out[1] = 'M';
    put(out, 2, static_cast<std::uint32_t>(out.size()), 4);
    put(out, 10, 1078, 4);
    put(out, 14, 40, 4);
    put(out, 18, static_cast<std::uint32_t>(width), 4);
    put(out, 22, static_cast<std::uint32_t>(height), 4);
    put(out, 26, 1, 2);
    put(out, 28, 8, 2);
    for (int i = 0; i < 256; ++i) {
        const Rgb e = fileEntry(i);
        const std::size_t at = 54 + 4 * static_cast<std::size_t>(i);
        out[at] = e.blue;
        out[at + 1] = e.green;
        out[at + 2] = e.red;
        out[at + 3] = 0x77; // not used by the reader
    }
    for (std::int64_t i = 0; i < rows; ++i) {
        for (std::int64_t j = 0; j < rowBytes; ++j) {
            out[static_cast<std::size_t>(1078 + i * rowBytes + j)] = fileByte(i, j);
        }
    }
    return out;
}

Palette filePalette() {
    Palette palette;
    for (int i = 0; i < 256; ++i) {
        palette[static_cast<std::size_t>(i)] = fileEntry(i);
    }
    return palette;
}

// GoogleTest makes a new fixture for each test, so the markers are fresh at its start but not
// between several reads inside one test. The palette marker {9, 9, 9} is no entry of
// filePalette(), whose entry 9 is {9, 246, 4}.
class SheetFileTest : public testing::Test {
  protected:
    SheetFileTest() {
        sheet.pixels.fill(Untouched);
        palette.fill(Rgb{9, 9, 9});
    }

    // Goes through a real file, replacing the in.bmp of an earlier call. An Error from the reader
    // passes on to the caller, with sheet and palette left as far as the read had come.
    void read(const std::vector<std::uint8_t>& bytes) {
        writeBytes(folder / "in.bmp", bytes);
        readSheetFile(folder / "in.bmp", sheet, palette);
    }

    // The sheet after reading rows 0 .. rows - 1 of a bitmap of the given width.
    static Sheet expectedSheet(std::int64_t width, std::int64_t rows) {
        Sheet expected;
        expected.pixels.fill(Untouched);
        // Rows past 96 and columns past 640 fall off the sheet. File row 0 is the bottom, y = 95,
        // so 48 rows fill y = 95 down to 48 and leave 0 to 47 marked; with 0 rows the whole sheet
        // stays marked.
        for (std::int64_t i = 0; i < std::min<std::int64_t>(rows, 96); ++i) {
            for (std::int64_t j = 0; j < std::min<std::int64_t>(width, 640); ++j) {
                expected.at(static_cast<int>(j), static_cast<int>(95 - i)) = fileByte(i, j);
            }
        }
        return expected;
    }

    TempFolder folder;
    Sheet sheet;
    Palette palette;
};

Sheet markedSheet() {
    Sheet sheet;
    for (int y = 0; y < SheetHeight; ++y) {
        for (int x = 0; x < SheetWidth; ++x) {
            // Cut to a byte: x = 300, y = 10 gives 300 ^ 30 = 306, stored as 50. y * 3 differs
            // modulo 256 for all 96 rows, so no two rows are alike and a wrong row order shows.
            sheet.at(x, y) = static_cast<std::uint8_t>(x ^ (y * 3));
        }
    }
    return sheet;
}

Palette markedPalette() {
    Palette palette;
    for (int i = 0; i < 256; ++i) {
        palette[static_cast<std::size_t>(i)] =
            Rgb{static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(i * 3),
                static_cast<std::uint8_t>(255 - i)};
    }
    return palette;
}

struct HeaderField {
    std::size_t offset;
    int size;
    std::uint32_t value;
};

// The size is asserted first because get() indexes without a bounds check. The fields follow one
// another without a gap from byte 0 to byte 53, so the whole header is pinned; 62518 is 1078 + 640
// * 96.
TEST(EncodeSheetFile, WritesTheFixedHeader) {
    const std::vector<std::uint8_t> bytes = encodeSheetFile(markedSheet(), markedPalette());
    ASSERT_EQ(bytes.size(), 62518u);
    const HeaderField fields[] = {
        {0, 1, 66},  {1, 1, 77},   {2, 4, 62518}, {6, 2, 0},  {8, 2, 0},  {10, 4, 1078},
        {14, 4, 40}, {18, 4, 640}, {22, 4, 96},   {26, 2, 1}, {28, 2, 8}, {30, 4, 0},
        {34, 4, 0},  {38, 4, 0},   {42, 4, 0},    {46, 4, 0}, {50, 4, 0},
    };
    for (const HeaderField& field : fields) {
        EXPECT_EQ(get(bytes, field.offset, field.size), field.value) << "offset " << field.offset;
    }
}

TEST(EncodeSheetFile, StoresPaletteAsBlueGreenRedAndRowsBottomUp) {
    Sheet sheet;
    sheet.at(3, 0) = 1;
    sheet.at(639, 0) = 2;
    sheet.at(0, 95) = 3;
    sheet.at(5, 94) = 4;
    Palette palette{};
    palette[0] = {10, 20, 30};
    palette[255] = {40, 50, 60};
    const std::vector<std::uint8_t> bytes = encodeSheetFile(sheet, palette);
    EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin() + 54, bytes.begin() + 58),
              (std::vector<std::uint8_t>{30, 20, 10, 0}));
    EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin() + 1074, bytes.begin() + 1078),
              (std::vector<std::uint8_t>{60, 50, 40, 0}));
    EXPECT_EQ(bytes[1078 + 0], 3);            // first row in the file is y = 95
    EXPECT_EQ(bytes[1078 + 640 + 5], 4);      // then y = 94
    EXPECT_EQ(bytes[1078 + 95 * 640 + 3], 1); // last row is y = 0
    EXPECT_EQ(bytes[1078 + 95 * 640 + 639], 2);
}

TEST_F(SheetFileTest, WriteThenReadGivesBackSheetAndPaletteByteForByte) {
    const Sheet written = markedSheet();
    const Palette writtenPalette = markedPalette();
    writeSheetFile(folder / "out.bmp", written, writtenPalette);
    EXPECT_EQ(std::filesystem::file_size(folder / "out.bmp"), 62518u);

    readSheetFile(folder / "out.bmp", sheet, palette);
    EXPECT_EQ(sheet, written);
    EXPECT_EQ(palette, writtenPalette);
    EXPECT_EQ(encodeSheetFile(sheet, palette), readBytes(folder / "out.bmp"));
}

TEST_F(SheetFileTest, WriteReplacesTheWholeOfALongerFile) {
    // At 100000 bytes the old file is 37482 longer than a sheet file; if it were opened without
    // being truncated, that many bytes of 0xAB would remain at its end.
    writeBytes(folder / "out.bmp", std::vector<std::uint8_t>(100000, 0xAB));
    writeSheetFile(folder / "out.bmp", markedSheet(), markedPalette());
    EXPECT_EQ(readBytes(folder / "out.bmp"), encodeSheetFile(markedSheet(), markedPalette()));
}

struct SizeCase {
    const char* name;
    std::int32_t width;
    std::int32_t height;
};

class SheetFileSizeTest : public SheetFileTest, public testing::WithParamInterface<SizeCase> {};

TEST_P(SheetFileSizeTest, FillsWhatTheRowsReachAndKeepsTheRest) {
    const SizeCase& c = GetParam();
    read(bitmap(c.width, c.height));
    EXPECT_EQ(palette, filePalette());
    EXPECT_EQ(sheet, expectedSheet(c.width, c.height));
}

// 32768 is the largest width and height accepted; SizesTheRowLoopsCannotCountFail has 32769
// refused. Width 1001 tells unpadded rows from rows padded to four bytes: row 1 starts at 1078 +
// 1001 = 2079, not at 2082. A height of 0 is valid and brings in the palette alone.
INSTANTIATE_TEST_SUITE_P(
    Sizes, SheetFileSizeTest,
    testing::Values(SizeCase{"Sheet", 640, 96}, SizeCase{"Narrow320", 320, 96},
                    SizeCase{"Low48", 640, 48}, SizeCase{"High200UsesItsBottomRows", 640, 200},
                    SizeCase{"Wide1000", 1000, 96}, SizeCase{"Width1001NotPadded", 1001, 3},
                    SizeCase{"Width643Height97", 643, 97}, SizeCase{"OnePixel", 1, 1},
                    SizeCase{"Widest", 32768, 1}, SizeCase{"Highest", 1, 32768},
                    SizeCase{"NoRows", 640, 0}),
    [](const testing::TestParamInfo<SizeCase>& info) { return info.param.name; });

TEST_F(SheetFileTest, High200FileGivesTheSheetTheImagesBottomRows) {
    read(bitmap(640, 200));
    // File row 0, the bottom row of the image, is y = 95; file row 95 is y = 0.
    EXPECT_EQ(sheet.at(17, 95), fileByte(0, 17));
    EXPECT_EQ(sheet.at(17, 0), fileByte(95, 17));
}

TEST_F(SheetFileTest, NegativeHeightReplacesOnlyThePalette) {
    read(bitmap(640, -96));
    EXPECT_EQ(palette, filePalette());
    EXPECT_EQ(sheet, expectedSheet(640, 0));
}

TEST_F(SheetFileTest, FieldsOtherThanWidthAndHeightHaveNoEffect) {
    std::vector<std::uint8_t> bytes = bitmap(640, 96);
    // A 24-bit, compressed bitmap with its pixels elsewhere is still taken at fixed offsets.
    bytes[0] = 'X';
    bytes[1] = 'Y';
    put(bytes, 2, 12, 4);
    put(bytes, 6, 0xFFFFFFFF, 4);
    // If it were followed, this offset would have the palette's bytes read as pixels, and the
    // header size of 124 set next would move the palette to 14 + 124 = 138.
    put(bytes, 10, 54, 4);
    put(bytes, 14, 124, 4);
    put(bytes, 26, 7, 2);
    put(bytes, 28, 24, 2);
    for (std::size_t offset = 30; offset < 54; offset += 4) {
        put(bytes, offset, 0x12345678, 4);
    }
    for (int i = 0; i < 256; ++i) {
        bytes[54 + 4 * static_cast<std::size_t>(i) + 3] = static_cast<std::uint8_t>(i);
    }
    read(bytes);
    EXPECT_EQ(palette, filePalette());
    EXPECT_EQ(sheet, expectedSheet(640, 96));
}

TEST_F(SheetFileTest, FileEndingInsideTheRowsKeepsPaletteAndCompleteRows) {
    std::vector<std::uint8_t> bytes = bitmap(640, 96);
    // Room for 10 full rows and 100 bytes of the next. A failed read is not undone: the palette
    // and the rows taken before the end stay in the caller's objects.
    bytes.resize(1078 + 10 * 640 + 100);
    EXPECT_THROW(read(bytes), Error);
    EXPECT_EQ(palette, filePalette());
    EXPECT_EQ(sheet, expectedSheet(640, 10)); // the part of row 10 is not taken
}

TEST_F(SheetFileTest, RowsBeyondTheSheetMustStillBeInTheFile) {
    std::vector<std::uint8_t> bytes = bitmap(640, 200);
    // The sheet needs file rows 0 to 95 and the file holds 150, so the sheet comes out complete,
    // and yet the absence of rows 150 to 199 is an error.
    bytes.resize(1078 + 150 * 640);
    EXPECT_THROW(read(bytes), Error);
    EXPECT_EQ(palette, filePalette());
    EXPECT_EQ(sheet, expectedSheet(640, 96));
}

TEST_F(SheetFileTest, FileEndingBeforeThePixelsOrPaletteChangesNothingItDoesNotHold) {
    struct Cut {
        std::size_t length;
        bool paletteComplete;
    };
    // The lengths sit on and beside the borders of the layout: an empty file, part of the header,
    // the header alone, one byte short of the palette, exactly the palette, and one byte short of
    // the first row.
    for (const Cut cut : {Cut{0, false}, Cut{20, false}, Cut{54, false}, Cut{1077, false},
                          Cut{1078, true}, Cut{1078 + 639, true}}) {
        sheet.pixels.fill(Untouched);
        palette.fill(Rgb{9, 9, 9});
        std::vector<std::uint8_t> bytes = bitmap(640, 96);
        bytes.resize(cut.length);
        EXPECT_THROW(read(bytes), Error) << cut.length;
        EXPECT_EQ(sheet, expectedSheet(640, 0)) << cut.length;
        if (cut.paletteComplete) {
            EXPECT_EQ(palette, filePalette()) << cut.length;
        } else {
            EXPECT_EQ(palette[0], (Rgb{9, 9, 9})) << cut.length;
        }
    }
}

TEST_F(SheetFileTest, HugeAnnouncedSizeOnASmallFileFails) {
    std::vector<std::uint8_t> bytes = bitmap(640, 1);
    // Both sizes are still allowed, so the file's length must be what fails: the header announces
    // 32768 * 32768 = 1073741824 bytes of pixels over a file of 1078 + 640 bytes. Row 0 alone
    // would need 32768, so no row reaches the sheet.
    put(bytes, 18, 32768, 4);
    put(bytes, 22, 32768, 4);
    EXPECT_THROW(read(bytes), Error);
    EXPECT_EQ(sheet, expectedSheet(640, 0));
}

TEST_F(SheetFileTest, NegativeHeightFileShorterThanItsPaletteFails) {
    std::vector<std::uint8_t> bytes = bitmap(640, -96);
    bytes.resize(600);
    EXPECT_THROW(read(bytes), Error);
}

struct BadSize {
    std::int32_t width;
    std::int32_t height;
};

TEST_F(SheetFileTest, SizesTheRowLoopsCannotCountFail) {
    // A width of 0 fails even with a height of 0 or -5, though 640 by 0 is accepted, and 32769
    // columns fail even with a negative height. The lowest int is spelled -2147483647 - 1 because
    // the literal 2147483648 does not fit an int.
    for (const BadSize size : {BadSize{0, 96}, BadSize{-640, 96}, BadSize{0, 0}, BadSize{0, -5},
                               BadSize{32769, 1}, BadSize{1, 32769}, BadSize{32769, -1},
                               BadSize{-2147483647 - 1, 1}, BadSize{1, 2147483647}}) {
        sheet.pixels.fill(Untouched);
        std::vector<std::uint8_t> bytes = bitmap(1, 96);
        put(bytes, 18, static_cast<std::uint32_t>(size.width), 4);
        put(bytes, 22, static_cast<std::uint32_t>(size.height), 4);
        EXPECT_THROW(read(bytes), Error) << size.width << " x " << size.height;
        EXPECT_EQ(sheet, expectedSheet(0, 0)) << size.width << " x " << size.height;
    }
}

TEST_F(SheetFileTest, FailuresNameTheFile) {
    const std::filesystem::path missing = folder / "missing.bmp";
    try {
        readSheetFile(missing, sheet, palette);
        FAIL() << "a missing file was read";
    } catch (const Error& error) {
        EXPECT_NE(std::string(error.what()).find(missing.string()), std::string::npos)
            << error.what();
    }
    std::vector<std::uint8_t> bytes = bitmap(640, 96);
    bytes.resize(2000);
    try {
        read(bytes);
        FAIL() << "a cut file was read";
    } catch (const Error& error) {
        EXPECT_NE(std::string(error.what()).find("in.bmp"), std::string::npos) << error.what();
    }
}

TEST_F(SheetFileTest, FolderIsNotRead) {
    EXPECT_THROW(readSheetFile(folder.path(), sheet, palette), Error);
    EXPECT_EQ(sheet, expectedSheet(0, 0));
}

TEST_F(SheetFileTest, WriteIntoAMissingFolderFails) {
    EXPECT_THROW(writeSheetFile(folder / "no" / "out.bmp", markedSheet(), markedPalette()), Error);
    EXPECT_FALSE(std::filesystem::exists(folder / "no"));
}

// A whole bitmap in another layout holds fewer than a sheet's rows: refused for that, in the
// same words as before, and not taken for a file that was cut short.
class OtherLayoutTest : public SheetFileTest,
                        public testing::WithParamInterface<testsupport::OtherLayout> {};

TEST_P(OtherLayoutTest, IsRefusedAsNotLaidOutAsASheet) {
    try {
        read(testsupport::otherLayoutBitmap(GetParam()));
        FAIL() << "a bitmap of another layout was read";
    } catch (const Error& error) {
        EXPECT_EQ(error.reason(), Reason::NotASheetLayout) << error.what();
        const std::string message = error.what();
        // Either text will do: a whole file that ends before byte 1078 runs out inside the
        // palette, a longer one inside the rows. The reason, not the text, tells this apart from a
        // cut file.
        EXPECT_TRUE(message.find("the file ends before the 96 rows of 640 pixels that its "
                                 "header announces.") != std::string::npos ||
                    message.find("the file ends inside its palette.") != std::string::npos)
            << message;
    }
}

TEST_P(OtherLayoutTest, CutShortIsStillCutShort) {
    std::vector<std::uint8_t> bytes = testsupport::otherLayoutBitmap(GetParam());
    bytes.resize(bytes.size() - 3);
    try {
        read(bytes);
        FAIL() << "a cut-short bitmap was read";
    } catch (const Error& error) {
        EXPECT_EQ(error.reason(), Reason::CutShort) << error.what();
    }
}

INSTANTIATE_TEST_SUITE_P(Table, OtherLayoutTest, testing::ValuesIn(testsupport::otherLayouts()),
                         [](const testing::TestParamInfo<testsupport::OtherLayout>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(SheetFileTest, SheetCutShortIsCutShortAndTooLargeASizeIsUnsupported) {
    std::vector<std::uint8_t> bytes = bitmap(640, 96);
    bytes.resize(1078 + 50 * 640);
    try {
        read(bytes);
        FAIL() << "a cut-short sheet was read";
    } catch (const Error& error) {
        EXPECT_EQ(error.reason(), Reason::CutShort) << error.what();
    }
    bytes = bitmap(1, 96);
    // One column past the limit. The file is also far too short for such a row, with 96 bytes of
    // pixels in all, but the size must be the reason given.
    put(bytes, 18, 32769, 4);
    try {
        read(bytes);
        FAIL() << "a sheet 32769 pixels wide was read";
    } catch (const Error& error) {
        EXPECT_EQ(error.reason(), Reason::UnsupportedSize) << error.what();
    }
}

struct RefusedFile {
    const char* name;
    std::function<std::vector<std::uint8_t>()> make;
    Reason reason;
};

// "Cut short" only for a file that ends before its header says; a whole compressed sheet is
// refused for its layout, and a file that is no bitmap at all for that.
TEST_F(SheetFileTest, EachRefusalGivesTheTrueReason) {
    const auto rle8 = [] { return testsupport::otherLayoutBitmap({"RunLength8", 8, 1, 256}); };
    // A PNG start, filled up to the wanted length. 300 bytes end before a palette would, and 70000
    // exceed the 62518 of a whole sheet, so neither a short nor a sufficient length may lead to
    // another reason.
    const auto png = [](std::size_t size) {
        std::vector<std::uint8_t> bytes = {0x89, 'P', 'N', 'G',  '\r', '\n', 0x1a, '\n',
                                           0,    0,   0,   13,   'I',  'H',  'D',  'R',
                                           0,    0,   2,   0x80, 0,    0,    0,    0x60};
        bytes.resize(size, 0x5a);
        return bytes;
    };
    const RefusedFile cases[] = {
        {"whole RLE8 sheet", rle8, Reason::NotASheetLayout},
        {"whole RLE8 sheet, its data size left out",
         [&] {
             auto bytes = rle8();
             // Without the data size at offset 34, the file size at offset 2 is what tells a whole
             // file from a cut one. The next case clears that too, which leaves nothing to show a
             // cut, so the layout remains the reason.
             put(bytes, 34, 0, 4);
             return bytes;
         },
         Reason::NotASheetLayout},
        {"whole RLE8 sheet, no size given at all",
         [&] {
             auto bytes = rle8();
             put(bytes, 2, 0, 4);
             put(bytes, 34, 0, 4);
             return bytes;
         },
         Reason::NotASheetLayout},
        {"RLE8 sheet ending before its file size",
         [&] {
             auto bytes = rle8();
             put(bytes, 34, 0, 4);
             bytes.resize(bytes.size() - 3);
             return bytes;
         },
         Reason::CutShort},
        {"small PNG", [&] { return png(300); }, Reason::NotAPicture},
        {"large PNG", [&] { return png(70000); }, Reason::NotAPicture},
        {"text", [] { return std::vector<std::uint8_t>(40, 'a'); }, Reason::NotAPicture},
    };
    for (const RefusedFile& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            read(c.make());
            ADD_FAILURE() << "read";
        } catch (const Error& error) {
            EXPECT_EQ(error.reason(), c.reason) << error.what();
        }
    }
}

// A file as the programs write it, then one field changed.
struct PlainCase {
    const char* name;
    std::vector<HeaderField> fields;
    std::ptrdiff_t lengthChange;
    bool plain;
};

class PlainSheetFileTest : public SheetFileTest, public testing::WithParamInterface<PlainCase> {};

TEST_P(PlainSheetFileTest, TellsTheLayoutThePicturesAreWrittenIn) {
    std::vector<std::uint8_t> bytes = encodeSheetFile(markedSheet(), markedPalette());
    for (const HeaderField& f : GetParam().fields)
        put(bytes, f.offset, f.value, f.size);
    // Worked out in signed arithmetic, so a change of -1 gives 62517 bytes; a positive change
    // appends zero bytes.
    bytes.resize(static_cast<std::size_t>(static_cast<std::ptrdiff_t>(bytes.size()) +
                                          GetParam().lengthChange));
    writeBytes(folder / "in.bmp", bytes);
    EXPECT_EQ(isPlainSheetFile(folder / "in.bmp"), GetParam().plain);
}

// isPlainSheetFile is stricter than readSheetFile, which takes a file signed XY with another depth
// and pixel offset. Still free are the data size, 61440 = 640 * 96, the resolution and the
// important colours; colours used may be 0 or 256, which mean the same at 8 bits. 0x4D42 is BM
// read lowest byte first, so one more spells CM.
INSTANTIATE_TEST_SUITE_P(
    Table, PlainSheetFileTest,
    testing::Values(PlainCase{"AsWritten", {}, 0, true},
                    PlainCase{"ResolutionAndImportantColoursSet",
                              {{38, 4, 3780}, {42, 4, 3780}, {50, 4, 17}, {34, 4, 61440}},
                              0,
                              true},
                    PlainCase{"AllColoursNamedAsUsed", {{46, 4, 256}}, 0, true},
                    PlainCase{"FewerColoursUsed", {{46, 4, 16}}, 0, false},
                    PlainCase{"NotABitmap", {{0, 2, 0x4D42 + 1}}, 0, false},
                    PlainCase{"PixelsElsewhere", {{10, 4, 1074}}, 0, false},
                    PlainCase{"LargerHeader", {{14, 4, 124}}, 0, false},
                    PlainCase{"Wider", {{18, 4, 641}}, 0, false},
                    PlainCase{"RowsTopDown", {{22, 4, static_cast<std::uint32_t>(-96)}}, 0, false},
                    PlainCase{"TwoPlanes", {{26, 2, 2}}, 0, false},
                    PlainCase{"FourBits", {{28, 2, 4}}, 0, false},
                    PlainCase{"RunLengthCoded", {{30, 4, 1}}, 0, false},
                    PlainCase{"CutShort", {}, -1, false},
                    PlainCase{"BytesAfterTheRows", {}, 1, false}),
    [](const testing::TestParamInfo<PlainCase>& info) { return std::string(info.param.name); });

TEST_F(SheetFileTest, FilesThatCannotBeReadAreNotPlain) {
    EXPECT_FALSE(isPlainSheetFile(folder / "missing.bmp"));
    EXPECT_FALSE(isPlainSheetFile(folder.path()));
}

TEST(SheetPicture, ShowsEachIndexInItsPaletteColourTopRowFirst) {
    const Sheet sheet = markedSheet();
    const Palette palette = markedPalette();
    const Image picture = sheetPicture(sheet, palette);
    ASSERT_EQ(picture.width, SheetWidth);
    ASSERT_EQ(picture.height, SheetHeight);
    // Picture and sheet share y, without the turning over that happens between sheet and file: y =
    // 0 is the top row here and the last row in the file.
    for (int y = 0; y < SheetHeight; ++y)
        for (int x = 0; x < SheetWidth; ++x)
            ASSERT_EQ(picture.at(x, y), packColour(palette[sheet.at(x, y)])) << x << "," << y;
}

} // namespace
} // namespace sheetcore
