#pragma once

#include "sheetcore/sheet.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace batch {

// Why a file is no sound sheet, one reason each, given its first bytes (up to a sheet's
// 62,518) and its whole length; with a template palette, also the entries that differ from it.
// Empty for a sound sheet.
std::vector<std::string> sheetProblems(std::span<const std::uint8_t> bytes, std::int64_t length,
                                       const sheetcore::Palette* templatePalette);

} // namespace batch
