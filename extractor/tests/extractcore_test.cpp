/*
 * Checks the copy that drops a file's header and writes the rest to a destination, along with the
 * helpers that compare and name files. Most tests build a source in a fresh temporary folder, run
 * the copy, then compare both the destination's bytes and the folder's listing, so a leftover
 * temporary file fails them as surely as a wrong byte. The copy tests are repeated for the three
 * copy methods, which must give identical results. Two groups call the inner append step directly,
 * to choose its step size or to change the source between opening and copying.
 */
#include "extractcore.h"
#include "same_file.h"
#include "temp_folder.h"
#include "toolkit/paths.h"

#include <gtest/gtest.h>

#include <array>
#include <csignal>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;
using extractcore::copyBehindHeader;
using extractcore::CopyMethod;

namespace {

using testsupport::Bytes;

using testsupport::patternBytes;
using testsupport::readBytes;
using testsupport::writeBytes;

// Gives the expected output, computed apart from the code under test. A source no longer than the
// header gives an empty result, and that guard also keeps the start iterator from passing the end.
Bytes behindHeader(const Bytes& source) {
    if (source.size() <= extractcore::HeaderSize)
        return {};
    return Bytes(source.begin() + extractcore::HeaderSize, source.end());
}

// Fixture that gives each test its own folder, so tests may reuse the same file names without
// meeting each other's files.
class TempFolder : public ::testing::Test {
  protected:
    std::vector<std::string> entries() const { return temp.names(); }

    // Must stay declared before dir, since members are initialised in order of declaration and dir
    // takes its path from here.
    testsupport::TempFolder temp{"extractcore"};
    fs::path dir = temp.path();
};

// The results become parts of test names, which GoogleTest limits to letters, digits and
// underscores. A new method therefore needs its own case here, as the fallback text is not valid
// in such a name.
const char* methodName(CopyMethod method) {
    switch (method) {
    case CopyMethod::CopyFileRange:
        return "CopyFileRange";
    case CopyMethod::SendFile:
        return "SendFile";
    case CopyMethod::Buffered:
        return "Buffered";
    }
    return "?";
}

// The parameter list for the suites below; a method added here is run through all of their cases.
constexpr CopyMethod AllMethods[] = {CopyMethod::CopyFileRange, CopyMethod::SendFile,
                                     CopyMethod::Buffered};

// ---- lengths on and off the chunk boundary -------------------------------------------------

struct LengthCase {
    // Length of the whole source, header included.
    std::size_t sourceLength;
    // Both the returned count and the destination's size. It is written out in the table, not
    // computed, so it also checks behindHeader.
    std::size_t expectedLength;
};

class CopyLengths : public TempFolder,
                    public ::testing::WithParamInterface<std::tuple<LengthCase, CopyMethod>> {};

// Checks the count the copy returns separately from the bytes on disk, since either could be wrong
// alone. An empty body must still produce a destination file, because the listing expects both
// names.
TEST_P(CopyLengths, WritesExactlyTheBytesBehindTheHeader) {
    const auto [lengths, method] = GetParam();
    const Bytes source = patternBytes(lengths.sourceLength);
    writeBytes(dir / "I0000001.DTX", source);

    const auto copied = copyBehindHeader(dir / "I0000001.DTX", dir / "I0000001.bmp", method);

    EXPECT_EQ(copied, lengths.expectedLength);
    const Bytes written = readBytes(dir / "I0000001.bmp");
    EXPECT_EQ(written.size(), lengths.expectedLength);
    EXPECT_EQ(written, behindHeader(source));
    EXPECT_EQ(entries(), (std::vector<std::string>{"I0000001.DTX", "I0000001.bmp"}));
}

constexpr std::size_t Chunk = extractcore::ChunkSize;
constexpr std::size_t Header = extractcore::HeaderSize;

// The small lengths sit around the header's end: 64 bytes leave nothing to copy and 65 leave one
// byte. The larger ones sit one byte below, at and above a chunk, then at three chunks with and
// without a remainder. Ten lengths by three methods make thirty tests.
INSTANTIATE_TEST_SUITE_P(
    Table, CopyLengths,
    ::testing::Combine(::testing::Values(LengthCase{0, 0}, LengthCase{1, 0}, LengthCase{63, 0},
                                         LengthCase{64, 0}, LengthCase{65, 1},
                                         LengthCase{Header + Chunk - 1, Chunk - 1},
                                         LengthCase{Header + Chunk, Chunk},
                                         LengthCase{Header + Chunk + 1, Chunk + 1},
                                         LengthCase{Header + 3 * Chunk, 3 * Chunk},
                                         LengthCase{Header + 3 * Chunk + 1000, 3 * Chunk + 1000}),
                       ::testing::ValuesIn(AllMethods)),
    [](const auto& info) {
        // Joins method and source length, as in SendFile_65. The lengths in the table must differ
        // from each other, because test names have to be unique.
        return std::string(methodName(std::get<1>(info.param))) + "_" +
               std::to_string(std::get<0>(info.param).sourceLength);
    });

class CopyEachMethod : public TempFolder, public ::testing::WithParamInterface<CopyMethod> {};

// The old destination is ten chunks long and the new body two chunks and five bytes, so a copy
// that overwrote in place without shortening the file would leave old bytes at the end.
TEST_P(CopyEachMethod, ReplacesALongerOldDestinationWhole) {
    const Bytes source = patternBytes(Header + 2 * Chunk + 5);
    writeBytes(dir / "I0000001.DTX", source);
    writeBytes(dir / "I0000001.bmp", patternBytes(10 * Chunk, 3));

    copyBehindHeader(dir / "I0000001.DTX", dir / "I0000001.bmp", GetParam());

    EXPECT_EQ(readBytes(dir / "I0000001.bmp"), behindHeader(source));
    EXPECT_EQ(entries(), (std::vector<std::string>{"I0000001.DTX", "I0000001.bmp"}));
}

// A file size limit makes the write fail part way, as a full disk would.
TEST_P(CopyEachMethod, AWriteThatFailsHalfWayLeavesTheOldDestinationAndNoTemporaryFile) {
    // The body of eight chunks is well above the limit of three set below, so the write stops part
    // way. Both files are written before the limit applies, as the source itself would exceed it.
    const Bytes source = patternBytes(Header + 8 * Chunk);
    const Bytes old = patternBytes(100, 9);
    writeBytes(dir / "I0000001.DTX", source);
    writeBytes(dir / "I0000001.bmp", old);

    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    // By default this signal kills the process when a write passes the limit. Ignored, it lets the
    // write fail with an error that the copy can report.
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limited = saved;
    // Lowering just the soft limit lets an unprivileged process raise it again afterwards.
    limited.rlim_cur = 3 * Chunk;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limited), 0);
    bool threw = false;
    try {
        copyBehindHeader(dir / "I0000001.DTX", dir / "I0000001.bmp", GetParam());
    } catch (const sheetcore::Error& e) {
        threw = true;
        // The message must name the destination, the file that could not be written.
        EXPECT_NE(std::string(e.what()).find("I0000001.bmp"), std::string::npos) << e.what();
    }
    ::setrlimit(RLIMIT_FSIZE, &saved);
    // The limit and the signal handler belong to the whole process, so both are put back before
    // the checks and before later tests write files.
    std::signal(SIGXFSZ, previousHandler);

    EXPECT_TRUE(threw);
    EXPECT_EQ(readBytes(dir / "I0000001.bmp"), old);
    EXPECT_EQ(entries(), (std::vector<std::string>{"I0000001.DTX", "I0000001.bmp"}));
}

INSTANTIATE_TEST_SUITE_P(Methods, CopyEachMethod, ::testing::ValuesIn(AllMethods),
                         [](const auto& info) { return std::string(methodName(info.param)); });

// ---- the destination is the source under another name ---------------------------------------

using testsupport::SameFileCase;

// Each parameter supplies a function that turns the source's path into another path to the same
// file.
class SameFile : public TempFolder, public ::testing::WithParamInterface<SameFileCase> {};

TEST_P(SameFile, IsRefusedAndNothingIsWritten) {
    const Bytes source = patternBytes(Header + 500);
    writeBytes(dir / "I0000001.DTX", source);
    const fs::path destination = GetParam().otherName(dir / "I0000001.DTX");
    // Listed after otherName has run, so an entry made by that call counts as already present.
    const auto before = entries();

    // The comparison is checked alone first, then the copy, which must refuse by its own error
    // type and leave the source's content intact.
    EXPECT_TRUE(extractcore::isSameFile(dir / "I0000001.DTX", destination));
    EXPECT_THROW(copyBehindHeader(dir / "I0000001.DTX", destination), extractcore::SameFileError);

    EXPECT_EQ(readBytes(dir / "I0000001.DTX"), source);
    EXPECT_EQ(entries(), before);
}

INSTANTIATE_TEST_SUITE_P(Names, SameFile,
                         ::testing::ValuesIn(testsupport::otherNamesOfTheSameFile()),
                         [](const auto& info) { return std::string(info.param.name); });

// Equal content does not make two files the same, and a path that does not exist gives false, not
// an exception.
TEST_F(TempFolder, DifferentFilesAreNotTheSame) {
    writeBytes(dir / "a.dtx", patternBytes(100));
    writeBytes(dir / "copy.dtx", patternBytes(100));
    EXPECT_FALSE(extractcore::isSameFile(dir / "a.dtx", dir / "copy.dtx"));
    EXPECT_FALSE(extractcore::isSameFile(dir / "a.dtx", dir / "missing.dtx"));
}

// ---- other failures -------------------------------------------------------------------------

struct FailureCase {
    // Used as the test's name, so letters and digits only.
    const char* name;
    const char* source;      // relative to the folder
    const char* destination; // relative to the folder
    const char* mentioned;   // part of the message
};

// Runs the copy with its default method, as these cases fail on the paths themselves.
class CopyFailure : public TempFolder, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(CopyFailure, ThrowsAClearErrorAndLeavesTheFolderAsItWas) {
    writeBytes(dir / "I0000001.DTX", patternBytes(Header + 3000));
    writeBytes(dir / "old.bmp", patternBytes(40, 5));
    // Stands in the table both as a source and as a destination that is not a regular file.
    fs::create_directory(dir / "folder");
    const auto before = entries();

    try {
        copyBehindHeader(dir / GetParam().source, dir / GetParam().destination);
        ADD_FAILURE() << "no error";
    } catch (const extractcore::SameFileError&) {
        // Handlers are tried in order, so this one comes first to tell a same-file refusal from
        // the general error expected below.
        ADD_FAILURE() << "not a refusal";
    } catch (const sheetcore::Error& e) {
        EXPECT_NE(std::string(e.what()).find(GetParam().mentioned), std::string::npos) << e.what();
    }

    EXPECT_EQ(entries(), before);
    EXPECT_EQ(readBytes(dir / "old.bmp"), patternBytes(40, 5));
}

// MissingSource looks for the system's own error text; the other rows look for the part of the
// path at fault. In the first two rows old.bmp is the destination, so its unchanged content shows
// that a bad source does not cost the user an existing file.
INSTANTIATE_TEST_SUITE_P(
    Table, CopyFailure,
    ::testing::Values(FailureCase{"MissingSource", "I0000009.DTX", "old.bmp", "No such file"},
                      FailureCase{"SourceIsAFolder", "folder", "old.bmp", "folder"},
                      FailureCase{"DestinationIsAFolder", "I0000001.DTX", "folder", "folder"},
                      FailureCase{"DestinationFolderMissing", "I0000001.DTX",
                                  "nowhere/I0000001.bmp", "nowhere"}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- names ----------------------------------------------------------------------------------

TEST(FolderOf, KeepsThePathUpToItsLastSeparator) {
    // The separator stays on the result, so a title can be appended directly. A path ending in a
    // separator is its own folder, and a bare name gives an empty string.
    const std::pair<std::string, std::string> cases[] = {
        {"/data/game/I0000001.DTX", "/data/game/"},
        {"/data/game/long name.dtx", "/data/game/"},
        {"/I000001.DTX", "/"},
        {"I0000001.DTX", ""},
        {"/data/キャラ/画像.dtx", "/data/キャラ/"},
        {"/data/game/", "/data/game/"},
        {"", ""},
    };
    for (const auto& [path, folder] : cases)
        EXPECT_EQ(toolkit::folderOf(path), folder) << path;
}

TEST(ProposedName, ReplacesTheExtensionWithBmp) {
    // Just the last extension is replaced, so archive.tar.dtx keeps its .tar. A name without an
    // extension gains one, and .dtx counts as such a name because its sole dot leads it.
    const std::pair<std::string, std::string> cases[] = {
        {"I0000001.DTX", "I0000001.bmp"},
        {"i0000001.dtx", "i0000001.bmp"},
        {"A.DTX", "A.bmp"},
        {"character sheet.dtx", "character sheet.bmp"},
        {"archive.tar.dtx", "archive.tar.bmp"},
        {"README", "README.bmp"},
        {"x", "x.bmp"},
        {".dtx", ".dtx.bmp"},
        {"画像.dtx", "画像.bmp"},
    };
    for (const auto& [title, proposed] : cases)
        EXPECT_EQ(extractcore::proposedName(title), proposed) << title;
}

// A long copy starts the write-out step by step; whatever the sizes, the bytes are the same.
struct SteppedCase {
    // Bytes between two starts of the write-out.
    std::uintmax_t step;
    // Bytes behind the header, which is also the count the append must return.
    std::size_t bodyLength;
};

class SteppedCopy : public TempFolder,
                    public ::testing::WithParamInterface<std::tuple<SteppedCase, CopyMethod>> {};

TEST_P(SteppedCopy, WritesTheSameBytesAtEveryStepBoundary) {
    const auto [tc, method] = GetParam();
    const Bytes source = patternBytes(Header + tc.bodyLength);
    writeBytes(dir / "I0000001.DTX", source);
    // An existing destination of three bytes must be gone entirely, even when the new body is
    // empty.
    writeBytes(dir / "I0000001.bmp", {'o', 'l', 'd'});
    sheetcore::InputFile in(dir / "I0000001.DTX");
    std::array<std::uint8_t, Header> header;
    // Moves the descriptor past the header. The append gets no offset, so without this read it
    // would copy the header too.
    in.read(header);
    sheetcore::AtomicFileWriter out(dir / "I0000001.bmp");
    EXPECT_EQ(extractcore::appendRest(in.fd(), out, method, dir / "I0000001.DTX",
                                      dir / "I0000001.bmp", tc.step),
              tc.bodyLength);
    // Puts the finished file in place, so it has to come before the destination is read back.
    out.commit();
    EXPECT_EQ(readBytes(dir / "I0000001.bmp"), behindHeader(source));
    EXPECT_EQ(entries(), (std::vector<std::string>{"I0000001.DTX", "I0000001.bmp"}));
}

// Bodies end just before, on and after a step, or after several: 7333 bytes at step 1000 make
// seven full steps and a rest of 333. The last row uses a step that is no multiple of the chunk,
// so steps end inside chunks.
INSTANTIATE_TEST_SUITE_P(
    Table, SteppedCopy,
    ::testing::Combine(::testing::Values(SteppedCase{4096, 0}, SteppedCase{4096, 4095},
                                         SteppedCase{4096, 4096}, SteppedCase{4096, 4097},
                                         SteppedCase{4096, 3 * 4096 + 17}, SteppedCase{1000, 999},
                                         SteppedCase{1000, 1000}, SteppedCase{1000, 1001},
                                         SteppedCase{1000, 7 * 1000 + 333}, SteppedCase{1, 5000},
                                         SteppedCase{3 * Chunk + 5, 10 * Chunk + 1}),
                       ::testing::ValuesIn(AllMethods)),
    [](const auto& info) {
        return std::string(methodName(std::get<1>(info.param))) + "_" +
               std::to_string(std::get<0>(info.param).step) + "_" +
               std::to_string(std::get<0>(info.param).bodyLength);
    });

// The copy goes to the source's end as it is when the copy runs, not as it was when the file
// was opened: a source that grew or shrank in between is copied as it now is.
class ChangedSource : public TempFolder, public ::testing::WithParamInterface<CopyMethod> {};

TEST_P(ChangedSource, IsCopiedAsItIsWhenTheCopyRuns) {
    // Against the 4096 body bytes present at opening, 10 is a source that shrank, while 5000 and
    // 12289 are sources that grew.
    for (const std::size_t now : {std::size_t{10}, std::size_t{5000}, std::size_t{3 * 4096 + 1}}) {
        const Bytes first = patternBytes(Header + 4096);
        writeBytes(dir / "I0000001.DTX", first);
        sheetcore::InputFile in(dir / "I0000001.DTX");
        std::array<std::uint8_t, Header> header;
        in.read(header);
        const Bytes changed = patternBytes(Header + now, 9);
        {
            // The same file, rewritten in place through another descriptor.
            std::ofstream rewrite(dir / "I0000001.DTX", std::ios::binary | std::ios::trunc);
            // Truncating keeps the same file behind the open descriptor, whose position stays
            // after the header. The stream closes at the end of this block, so the new bytes are
            // in the file before the copy starts.
            rewrite.write(reinterpret_cast<const char*>(changed.data()),
                          static_cast<std::streamsize>(changed.size()));
        }
        sheetcore::AtomicFileWriter out(dir / "I0000001.bmp");
        // The count must match the new length; a copy that relied on the size at opening would
        // return 4096 or stop short.
        EXPECT_EQ(extractcore::appendRest(in.fd(), out, GetParam(), dir / "I0000001.DTX",
                                          dir / "I0000001.bmp", 4096),
                  now);
        out.commit();
        EXPECT_EQ(readBytes(dir / "I0000001.bmp"), behindHeader(changed)) << now;
    }
}

INSTANTIATE_TEST_SUITE_P(Methods, ChangedSource, ::testing::ValuesIn(AllMethods),
                         [](const auto& info) { return std::string(methodName(info.param)); });

} // namespace
