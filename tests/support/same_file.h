#pragma once

// Other names for one file, for the tests that must refuse to write a file over itself. Each
// case makes its name beside (or around) the given file and returns it.

#include <filesystem>
#include <vector>

namespace testsupport {

struct SameFileCase {
    const char* name;
    std::filesystem::path (*otherName)(const std::filesystem::path& file);
};

inline std::vector<SameFileCase> otherNamesOfTheSameFile() {
    namespace fs = std::filesystem;
    return {
        {"SamePath", [](const fs::path& f) { return f; }},
        {"DotDot",
         [](const fs::path& f) {
             fs::create_directory(f.parent_path() / "sub");
             return f.parent_path() / "sub" / ".." / f.filename();
         }},
        {"HardLink",
         [](const fs::path& f) {
             fs::create_hard_link(f, f.parent_path() / "I0000001.bmp");
             return f.parent_path() / "I0000001.bmp";
         }},
        {"SymbolicLink",
         [](const fs::path& f) {
             fs::create_symlink(f, f.parent_path() / "I0000001.bmp");
             return f.parent_path() / "I0000001.bmp";
         }},
        {"LinkedFolder",
         [](const fs::path& f) {
             fs::create_directory_symlink(f.parent_path(), f.parent_path() / "linked");
             return f.parent_path() / "linked" / f.filename();
         }},
    };
}

} // namespace testsupport
