#pragma once

#include "sheetcore/sheet.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace batch {

enum class PaletteReasons { With, Without };

// Why a file is no sound sheet, one reason each, given its first bytes (up to a sheet's
// 62,518) and its whole length; with a template palette, also the entries that differ from it.
// Without palette reasons, only why its layout is not a sheet's. Empty for a sound sheet.
std::vector<std::string> sheetProblems(std::span<const std::uint8_t> bytes, std::int64_t length,
                                       const sheetcore::Palette* templatePalette,
                                       PaletteReasons withPalette = PaletteReasons::With);

// The first bytes of a file, as many as a sheet has, and its length.
struct SheetStart {
    std::vector<std::uint8_t> bytes;
    std::size_t got = 0;
    std::int64_t length = 0;
};

// Reads the start of the file at `path` into `start`, or says why it cannot be read (a device
// or a FIFO is never opened). `regular`: a folder listing already says it is a regular file.
std::optional<std::string> readSheetStart(const std::filesystem::path& path, bool regular,
                                          SheetStart& start);

} // namespace batch
