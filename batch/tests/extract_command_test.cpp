/*
 * Checks the extract command, which writes what follows the 64-byte header of a .dtx file to a
 * .bmp. Tests fill the fixture's folder with patterned sources, call batch::runExtract through
 * run(), then compare exit status, printed lines and resulting files with the bytes they started
 * from. Status 0 covers success, warnings included; 1 means that a source or an output was refused
 * or failed; 2 means wrong usage. Two table-driven fixtures share one test body per table, the
 * file-size test works in a forked child, and the last two tests start the built program through
 * the shell.
 */
#include "commands.h"
#include "temp_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

using testsupport::Bytes;

// 64 header bytes, then `body` bytes of a pattern that differs by seed.
Bytes dtx(std::size_t body, unsigned seed = 1) {
    // Both factors are odd, so within any 256 bytes no value repeats, and two small seeds differ
    // at every position. The first byte behind the header (i = 64) is 165 for seed 1 and 10 for
    // seed 2, so a wrong offset or a mixed-up source shows in a comparison.
    Bytes bytes(64 + body);
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<std::uint8_t>((i * 29 + seed * 101) & 0xff);
    return bytes;
}

// Needs a source of at least 64 bytes; a shorter one would put the start iterator past the end.
// Tests with shorter files check the size instead.
Bytes behindHeader(const Bytes& source) {
    return Bytes(source.begin() + 64, source.end());
}

using testsupport::readBytes;
using testsupport::writeBytes;

// A closing newline adds no empty element and empty text gives an empty vector, so size() is the
// number of printed lines. Tests that care about the last newline compare the whole text.
std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> result;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        result.push_back(line);
    return result;
}

class ExtractCommand : public ::testing::Test {
  protected:
    // Both streams are emptied first, so after a second run in one test they hold that run's text
    // alone.
    int run(std::vector<std::string> args) {
        out.str("");
        err.str("");
        return batch::runExtract(args, out, err);
    }
    std::string p(const std::string& relative) const { return (dir / relative).string(); }

    // Every file below the folder, as relative paths.
    std::vector<std::string> tree() const { return temp.tree(); }

    // Must stay declared before dir, which is initialised from it; members are built in
    // declaration order.
    testsupport::TempFolder temp{"ombatch-extract"};
    fs::path dir = temp.path();
    std::ostringstream out;
    std::ostringstream err;
};

TEST_F(ExtractCommand, OneFileIsExtractedBesideItself) {
    writeBytes(dir / "I0000001.DTX", dtx(1000));

    EXPECT_EQ(run({p("I0000001.DTX")}), 0);

    // The count is what was written, not the size of the source: 1064 bytes in, 1000 reported.
    EXPECT_EQ(out.str(), p("I0000001.DTX") + " -> " + p("I0000001.bmp") + " (1000 bytes)\n");
    EXPECT_EQ(err.str(), "");
    EXPECT_EQ(readBytes(dir / "I0000001.bmp"), behindHeader(dtx(1000)));
}

TEST_F(ExtractCommand, AFolderGivesEveryIDtxFileInEitherCaseInNameOrder) {
    fs::create_directory(dir / "data");
    // Created out of name order, so a listing in order of creation would fail the comparison
    // below.
    writeBytes(dir / "data" / "I0000002.dtx", dtx(20, 2));
    writeBytes(dir / "data" / "I0000001.DTX", dtx(10, 1));
    writeBytes(dir / "data" / "i0000003.Dtx", dtx(30, 3));
    writeBytes(dir / "data" / "S0000001.DTX", dtx(40, 4)); // not an image file
    writeBytes(dir / "data" / "I0000004.dat", dtx(50, 5));
    fs::create_directory(dir / "data" / "I0000005.DTX"); // a folder, not a file
    fs::create_directory(dir / "out");

    EXPECT_EQ(run({"--output", p("out"), p("data")}), 0);

    EXPECT_EQ(lines(out.str()),
              (std::vector<std::string>{
                  p("data/I0000001.DTX") + " -> " + p("out/I0000001.bmp") + " (10 bytes)",
                  p("data/I0000002.dtx") + " -> " + p("out/I0000002.bmp") + " (20 bytes)",
                  p("data/i0000003.Dtx") + " -> " + p("out/i0000003.bmp") + " (30 bytes)",
              }));
    EXPECT_EQ(err.str(), "");
    EXPECT_EQ(readBytes(dir / "out" / "I0000001.bmp"), behindHeader(dtx(10, 1)));
    EXPECT_EQ(readBytes(dir / "out" / "I0000002.bmp"), behindHeader(dtx(20, 2)));
    // The destination keeps the letter case of the source's stem; just the extension changes.
    EXPECT_EQ(readBytes(dir / "out" / "i0000003.bmp"), behindHeader(dtx(30, 3)));
    EXPECT_FALSE(fs::exists(dir / "out" / "S0000001.bmp"));
}

TEST_F(ExtractCommand, AllTakesEveryDtxFileOfAFolder) {
    writeBytes(dir / "I0000001.DTX", dtx(10));
    writeBytes(dir / "S0000001.DTX", dtx(40));
    writeBytes(dir / "notes.txt", dtx(5));

    EXPECT_EQ(run({"--all", dir.string()}), 0);

    EXPECT_EQ(lines(out.str()).size(), 2u);
    // Names compare by byte value, capitals first: "DTX" comes before "bmp", and "notes.txt" after
    // both S files.
    EXPECT_EQ(tree(), (std::vector<std::string>{"I0000001.DTX", "I0000001.bmp", "S0000001.DTX",
                                                "S0000001.bmp", "notes.txt"}));
}

// Covers a file that ends exactly at the header and one that ends inside it. Both count as success
// with 0 bytes written, and each gets its own warning.
TEST_F(ExtractCommand, NothingBehindTheHeaderGivesAnEmptyFileAndAWarning) {
    writeBytes(dir / "I0000001.DTX", Bytes(64, 7));
    writeBytes(dir / "I0000002.DTX", Bytes(10, 7));

    EXPECT_EQ(run({p("I0000001.DTX"), p("I0000002.DTX")}), 0);

    EXPECT_EQ(lines(out.str()), (std::vector<std::string>{
                                    p("I0000001.DTX") + " -> " + p("I0000001.bmp") + " (0 bytes)",
                                    p("I0000002.DTX") + " -> " + p("I0000002.bmp") + " (0 bytes)",
                                }));
    const auto warnings = lines(err.str());
    // Has to stop the test on failure, since warnings[0] is read next.
    ASSERT_EQ(warnings.size(), 2u);
    EXPECT_EQ(warnings[0], "ombatch extract: warning: \"" + p("I0000001.DTX") +
                               "\" holds nothing behind its 64-byte header; \"" +
                               p("I0000001.bmp") + "\" is empty.");
    EXPECT_TRUE(fs::exists(dir / "I0000002.bmp"));
    EXPECT_EQ(fs::file_size(dir / "I0000002.bmp"), 0u);
}

TEST_F(ExtractCommand, AnExistingBmpIsLeftUnlessForced) {
    writeBytes(dir / "I0000001.DTX", dtx(100));
    // Longer than the 100 bytes that replace it, so old bytes left at the end would show after the
    // forced run.
    writeBytes(dir / "I0000001.bmp", dtx(5000, 9));

    EXPECT_EQ(run({p("I0000001.DTX")}), 1);
    EXPECT_EQ(out.str(), "");
    EXPECT_NE(err.str().find("already exists; --force replaces it"), std::string::npos)
        << err.str();
    EXPECT_EQ(readBytes(dir / "I0000001.bmp"), dtx(5000, 9));

    EXPECT_EQ(run({"--force", p("I0000001.DTX")}), 0);
    EXPECT_EQ(readBytes(dir / "I0000001.bmp"), behindHeader(dtx(100)));
}

// Each row: what is wrong, and a word the message must contain. Nothing may be written.
struct BadInput {
    // Becomes part of the test's name, so it must be unique in the table and made of letters and
    // digits.
    const char* name;
    std::vector<std::string> args; // "@" stands for the test folder
    const char* mentioned;
};

class ExtractCommandBadInput : public ExtractCommand,
                               public ::testing::WithParamInterface<BadInput> {};

TEST_P(ExtractCommandBadInput, IsReportedWithANonZeroExitAndNothingWritten) {
    writeBytes(dir / "I0000001.DTX", dtx(300));
    writeBytes(dir / "X0000001.bmp", dtx(300)); // a source named like its own destination
    writeBytes(dir / "file", dtx(1));
    fs::create_directory(dir / "empty");
    // Taken after the set-up, so the later comparison sees just what the command added or removed.
    const auto before = tree();
    std::vector<std::string> args;
    for (std::string arg : GetParam().args) {
        // Replaces the first "@" wherever it stands: "@/file" becomes the folder's path followed
        // by "/file". Options hold none and pass unchanged.
        if (const auto at = arg.find('@'); at != std::string::npos)
            arg.replace(at, 1, dir.string());
        args.push_back(arg);
    }

    EXPECT_EQ(run(args), 1);

    EXPECT_EQ(out.str(), "");
    // rfind with position 0 can match only at the start, so this asks whether the text begins with
    // the command's prefix.
    EXPECT_EQ(err.str().rfind("ombatch extract: ", 0), 0u) << err.str();
    EXPECT_NE(err.str().find(GetParam().mentioned), std::string::npos) << err.str();
    EXPECT_EQ(tree(), before);
    // tree() compares names, not contents, so the file that is its own destination is read back as
    // well.
    EXPECT_EQ(readBytes(dir / "X0000001.bmp"), dtx(300));
}

// Swapping the extension of X0000001.bmp gives the same path again. --force permits replacing an
// existing file but not the source itself, hence the second row for that case.
INSTANTIATE_TEST_SUITE_P(
    Table, ExtractCommandBadInput,
    ::testing::Values(
        BadInput{"MissingSource", {"@/I0000009.DTX"}, "No such file or directory"},
        BadInput{"SourceIsItsOwnDestination", {"@/X0000001.bmp"}, "is the source file"},
        BadInput{"SourceIsItsOwnDestinationEvenWhenForced",
                 {"--force", "@/X0000001.bmp"},
                 "is the source file"},
        BadInput{"OutputFolderMissing", {"--output", "@/nowhere", "@/I0000001.DTX"}, "nowhere"},
        BadInput{"OutputIsAFile", {"--output", "@/file", "@/I0000001.DTX"}, "is not a folder"},
        BadInput{"FolderWithoutDtxFiles", {"@/empty"}, "no I*.dtx file"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ExtractCommand, AFailedSourceDoesNotStopTheOthers) {
    // The missing source is named first in the run, so this file is reached only if the command
    // goes on after a failure. The status still reports the failure.
    writeBytes(dir / "I0000001.DTX", dtx(100));

    EXPECT_EQ(run({p("I0000009.DTX"), p("I0000001.DTX")}), 1);

    EXPECT_EQ(out.str(), p("I0000001.DTX") + " -> " + p("I0000001.bmp") + " (100 bytes)\n");
    EXPECT_NE(err.str().find("I0000009.DTX"), std::string::npos);
}

// Files are flushed together at the end of the run. A file-size limit reached half way through
// (as a full disk would be) fails the files that do not fit: they keep their old bytes, every file
// that fitted is in place and told, and no temporary file is left.
TEST_F(ExtractCommand, FilesThatDoNotFitKeepTheirOldBytesAndLeaveNothing) {
    // Against the limit of 100000 set below, the third and fifth do not fit and the other four do.
    // Files that fit stand before, between and after those that fail.
    const std::vector<std::size_t> sizes = {10000, 20000, 300000, 10000, 500000, 30000};
    fs::create_directory(dir / "in");
    fs::create_directory(dir / "out");
    for (std::size_t i = 0; i < sizes.size(); ++i) {
        const std::string name = "I000000" + std::to_string(i);
        writeBytes(dir / "in" / (name + ".dtx"), dtx(sizes[i], static_cast<unsigned>(i)));
        writeBytes(dir / "out" / (name + ".bmp"), Bytes(7, 'o'));
    }
    // The limit holds for a whole process, so it is set in a child; the parent and the tests after
    // it keep theirs.
    const pid_t child = ::fork();
    if (child == 0) {
        rlimit limit{};
        ::getrlimit(RLIMIT_FSIZE, &limit);
        // Lowers the soft limit and keeps the hard one.
        limit.rlim_cur = 100000;
        ::setrlimit(RLIMIT_FSIZE, &limit);
        std::ostringstream childOut;
        std::ostringstream childErr;
        const int status =
            batch::runExtract({"--force", "-o", p("out"), p("in")}, childOut, childErr);
        // The parent sees nothing of the child but its exit status, so the checks on its text are
        // folded into one flag here. Leaving by _exit skips the fixture's destructors and the rest
        // of the test run in the child.
        const bool told = lines(childOut.str()).size() == 4 && lines(childErr.str()).size() == 2 &&
                          childErr.str().find("too large") != std::string::npos;
        ::_exit(status == 1 && told ? 0 : 1);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    // WEXITSTATUS means something only after a normal exit. A child killed by SIGXFSZ, the default
    // result of writing past the limit, fails here too.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;

    // tree() lists folders along with files, so both belong in the expected names.
    std::vector<std::string> names = {"in", "out"};
    for (std::size_t i = 0; i < sizes.size(); ++i) {
        const std::string name = "I000000" + std::to_string(i);
        names.push_back("in/" + name + ".dtx");
        names.push_back("out/" + name + ".bmp");
        // Same bound as the child's limit. It applies to the body, since the header is not
        // written.
        const Bytes expected = sizes[i] > 100000
                                   ? Bytes(7, 'o')
                                   : behindHeader(dtx(sizes[i], static_cast<unsigned>(i)));
        EXPECT_EQ(readBytes(dir / "out" / (name + ".bmp")), expected) << name;
    }
    std::sort(names.begin(), names.end());
    EXPECT_EQ(tree(), names);
}

// The sources differ in length and seed, so the final comparison tells which one was written. The
// second is refused for clashing within the run, not merely because a file exists.
TEST_F(ExtractCommand, TwoSourcesWithOneDestinationWriteOnlyTheFirst) {
    fs::create_directory(dir / "a");
    fs::create_directory(dir / "b");
    fs::create_directory(dir / "out");
    writeBytes(dir / "a" / "I0000001.DTX", dtx(10, 1));
    writeBytes(dir / "b" / "I0000001.DTX", dtx(20, 2));

    EXPECT_EQ(run({"-o", p("out"), p("a/I0000001.DTX"), p("b/I0000001.DTX")}), 1);

    EXPECT_EQ(lines(out.str()).size(), 1u);
    EXPECT_NE(err.str().find("another source of this run"), std::string::npos) << err.str();
    EXPECT_EQ(readBytes(dir / "out" / "I0000001.bmp"), behindHeader(dtx(10, 1)));
}

TEST_F(ExtractCommand, HardLinkedDestinationIsTheSourceAndIsRefused) {
    writeBytes(dir / "I0000001.DTX", dtx(100));
    fs::create_directory(dir / "out");
    // Two paths now name one file, so comparing path text would not reveal that the destination is
    // the source.
    fs::create_hard_link(dir / "I0000001.DTX", dir / "out" / "I0000001.bmp");

    EXPECT_EQ(run({"--force", "--output", p("out"), p("I0000001.DTX")}), 1);

    EXPECT_NE(err.str().find("is the source file"), std::string::npos) << err.str();
    EXPECT_EQ(readBytes(dir / "I0000001.DTX"), dtx(100));
}

struct UsageCase {
    const char* name;
    std::vector<std::string> args;
    // Also picks the stream to search: 0 expects the text in out, anything else in err.
    int status;
    const char* mentioned;
};

class ExtractCommandUsage : public ExtractCommand,
                            public ::testing::WithParamInterface<UsageCase> {};

TEST_P(ExtractCommandUsage, WrongUsageExitsWith2AndTheHelpGoesToOut) {
    EXPECT_EQ(run(GetParam().args), GetParam().status);
    // str() returns a temporary; binding it to a const reference keeps it alive to the end of the
    // test.
    const std::string& shown = GetParam().status == 0 ? out.str() : err.str();
    EXPECT_NE(shown.find(GetParam().mentioned), std::string::npos) << shown;
    EXPECT_TRUE(tree().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Table, ExtractCommandUsage,
    ::testing::Values(UsageCase{"Help", {"--help"}, 0, "Usage: ombatch extract"},
                      UsageCase{"ShortHelp", {"-h"}, 0, "--output FOLDER"},
                      UsageCase{"NoSource", {}, 2, "no SOURCE given"},
                      UsageCase{"UnknownOption", {"--fast", "x.dtx"}, 2, "unknown option '--fast'"},
                      UsageCase{"OutputWithoutFolder", {"x.dtx", "--output"}, 2, "needs a folder"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ExtractCommand, TheBuiltProgramExtractsAFolder) {
    writeBytes(dir / "I0000001.DTX", dtx(8192 + 5));
    // The shell creates out.txt and err.txt in the folder being extracted before the program
    // starts; without a .dtx extension they are not taken as sources.
    const std::string command = std::string("'") + OMBATCH_PATH + "' extract '" + dir.string() +
                                "' >'" + p("out.txt") + "' 2>'" + p("err.txt") + "'";

    const int status = std::system(command.c_str());

    // std::system returns a wait status, not an exit code, so it must be unpacked.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    std::ifstream printed(dir / "out.txt");
    // The empty braces make the end-of-stream iterator, so the whole file is read, newline
    // included.
    const std::string text((std::istreambuf_iterator<char>(printed)), {});
    EXPECT_EQ(text, p("I0000001.DTX") + " -> " + p("I0000001.bmp") + " (8197 bytes)\n");
    EXPECT_EQ(fs::file_size(dir / "err.txt"), 0u);
    EXPECT_EQ(readBytes(dir / "I0000001.bmp"), behindHeader(dtx(8192 + 5)));
}

// Shows that the command's status 1 and its message also reach the caller through the real
// process.
TEST_F(ExtractCommand, TheBuiltProgramFailsOnBadInput) {
    const std::string command = std::string("'") + OMBATCH_PATH + "' extract '" +
                                p("I0000009.DTX") + "' >/dev/null 2>'" + p("err.txt") + "'";
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);
    EXPECT_GT(fs::file_size(dir / "err.txt"), 0u);
}

} // namespace
