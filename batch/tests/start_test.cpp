// The built ombatch as scripts start it: every command but convert runs without Qt, and convert
// says clearly when its picture decoder, which brings Qt, cannot be loaded.

#include "temp_folder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using testsupport::Bytes;

std::string quoted(const std::string& text) {
    return "'" + text + "'";
}

std::string text(const fs::path& path) {
    const Bytes bytes = testsupport::readBytes(path);
    return std::string(bytes.begin(), bytes.end());
}

// A 64x128 picture of 24-bit pixels, the smallest that holds a block.
Bytes blockPicture() {
    constexpr int Width = 64, Height = 128, Row = Width * 3;
    Bytes bytes(54 + Row * Height);
    auto put = [&bytes](std::size_t at, std::uint32_t value, int size) {
        for (int i = 0; i < size; ++i)
            bytes[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(value >> (8 * i));
    };
    bytes[0] = 'B';
    bytes[1] = 'M';
    put(2, static_cast<std::uint32_t>(bytes.size()), 4);
    put(10, 54, 4);
    put(14, 40, 4);
    put(18, Width, 4);
    put(22, Height, 4);
    put(26, 1, 2);
    put(28, 24, 2);
    for (std::size_t i = 54; i < bytes.size(); ++i)
        bytes[i] = static_cast<std::uint8_t>(i * 7);
    return bytes;
}

struct Ran {
    int status = -1;
    std::string out;
    std::string err;
};

class OmbatchStart : public ::testing::Test {
  protected:
    void SetUp() override {
        // Libraries of Qt's names that are no libraries: a program that needs Qt cannot start
        // with them first on the search path, nor can a module that brings Qt be opened.
        fs::create_directory(temp / "qt");
        for (const char* name : {"libQt6Core.so.6", "libQt6Gui.so.6", "libQt6Widgets.so.6",
                                 "libQt6DBus.so.6", "libQt6OpenGL.so.6"})
            testsupport::writeBytes(temp / "qt" / name, Bytes(16, 0));
        fs::copy_file(fs::path(BIN_DIR) / "base.bmp", temp / "sheet.bmp");
        Bytes dtx(64 + 1000);
        for (std::size_t i = 0; i < dtx.size(); ++i)
            dtx[i] = static_cast<std::uint8_t>(i * 29);
        testsupport::writeBytes(temp / "data.dtx", dtx);
        fs::create_directory(temp / "bitmaps");
        testsupport::writeBytes(temp / "picture.bmp", blockPicture());
    }

    Ran run(const std::string& program, const std::string& arguments, bool withoutQt) {
        const std::string command =
            (withoutQt ? "LD_LIBRARY_PATH=" + quoted((temp / "qt").string()) + " " : "") +
            quoted(program) + " " + arguments + " > " + quoted((temp / "out.txt").string()) +
            " 2> " + quoted((temp / "err.txt").string());
        const int status = std::system(command.c_str());
        Ran ran;
        ran.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        ran.out = text(temp / "out.txt");
        ran.err = text(temp / "err.txt");
        return ran;
    }

    std::string p(const std::string& name) const { return quoted((temp / name).string()); }

    testsupport::TempFolder temp{"ombatch-start"};
};

TEST_F(OmbatchStart, CommandsOtherThanConvertRunWithoutQt) {
    struct Case {
        std::string arguments;
        std::string written; // the file the command makes; empty for none
        std::string said;    // part of what it prints
    };
    const std::vector<Case> cases = {
        {"--help", "", "Commands:"},
        {"check --help", "", "Usage: ombatch check"},
        {"check " + p("sheet.bmp"), "", "1 file checked"},
        {"anime " + p("sheet.bmp") + " --cells 0,0 1,0 -o " + p("cells.gif"), "cells.gif",
         "(2 frames, 48x48)"},
        {"extract " + p("data.dtx") + " --output " + p("bitmaps"), "bitmaps/data.bmp", "->"},
        {"convert --help", "", "Usage: ombatch convert"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments);
        const Ran ran = run(OMBATCH_PATH, c.arguments, true);
        EXPECT_EQ(ran.status, 0) << ran.err;
        EXPECT_EQ(ran.err, "");
        EXPECT_NE(ran.out.find(c.said), std::string::npos) << ran.out;
        if (!c.written.empty()) {
            EXPECT_TRUE(fs::is_regular_file(temp / c.written));
        }
    }
}

TEST_F(OmbatchStart, ConvertSaysWhenItsPictureDecoderCannotBeLoaded) {
    // The same run converts where the decoder can be loaded: what fails below is only the
    // loading.
    const std::string arguments = "convert " + p("picture.bmp") + " -o " + p("sheet_out.bmp");
    ASSERT_EQ(run(OMBATCH_PATH, arguments, false).status, 0);
    fs::remove(temp / "sheet_out.bmp");

    // Qt cannot be loaded; then the decoder is missing from beside a copy of ombatch.
    fs::create_directory(temp / "alone");
    fs::copy_file(OMBATCH_PATH, temp / "alone" / "ombatch", fs::copy_options::none);
    fs::copy_file(fs::path(BIN_DIR) / "base.bmp", temp / "alone" / "base.bmp");
    const std::string prefix =
        "ombatch convert: cannot load the picture decoder that converting needs (";
    struct Case {
        std::string program;
        bool withoutQt;
        std::string named; // what the message names as the cause
    };
    const std::vector<Case> cases = {
        {OMBATCH_PATH, true, (temp / "qt" / "libQt6").string()},
        {(temp / "alone" / "ombatch").string(), false, "ombatch-pictures.so: cannot open"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.program);
        const Ran ran = run(c.program, arguments, c.withoutQt);
        EXPECT_EQ(ran.status, 1);
        EXPECT_EQ(ran.out, "");
        EXPECT_EQ(ran.err.rfind(prefix, 0), 0u) << ran.err;
        EXPECT_NE(ran.err.find(c.named), std::string::npos) << ran.err;
        EXPECT_EQ(ran.err.back(), '\n');
        EXPECT_EQ(ran.err.find('\n'), ran.err.size() - 1) << ran.err;
        EXPECT_FALSE(fs::exists(temp / "sheet_out.bmp"));
    }
}

} // namespace
