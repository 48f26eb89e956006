#pragma once

// The picture loader of the windowed programs as a module of its own, for a program that must
// not start with Qt linked in: it opens the module with dlopen only when it has pictures to
// decode. Both sides are built from the same sources by the same compiler in one build, so the
// result is handed over as C++ objects that the caller makes and destroys; the entry point's name
// carries the version of this layout, and the caller's layout stamp is checked against the
// module's own. ombatch carries its own copy of the C++ library, the module uses the shared one
// that Qt needs: no exception crosses between them, and both allocate with the C library's
// malloc, so memory made on one side is freed on the other.

#include "sheetcore/image.h"

#include <cstddef>
#include <string>

namespace toolkit {

// The module's file name: beside the executable in the build folder, in the program library
// folder once installed.
inline constexpr const char* PictureModuleFileName = "ombatch-pictures.so";
inline constexpr const char* PictureModuleEntry = "omb_load_picture_v1";

// What one load gives: the picture, or the message and reason of sheetcore::Error.
struct PictureModuleResult {
    sheetcore::Image image;
    std::string message; // empty when the picture was loaded
    int reason = 0;      // a sheetcore::Reason
    int systemError = 0;
    bool outOfMemory = false; // std::bad_alloc, to be thrown again by the caller
};

// Changes whenever the layout above does, so that a module of another build is refused.
inline constexpr std::size_t PictureModuleLayout =
    sizeof(PictureModuleResult) * 1000 + sizeof(sheetcore::Image);

// Fills `result` (made by the caller) from toolkit::loadPictureFile(path). Returns false, doing
// nothing, when `layout` is not the module's PictureModuleLayout. Throws nothing.
using PictureModuleLoad = bool (*)(std::size_t layout, const char* path,
                                   PictureModuleResult* result);

} // namespace toolkit
