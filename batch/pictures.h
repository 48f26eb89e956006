#pragma once

#include "sheetcore/image.h"

#include <stdexcept>
#include <string>

namespace batch {

// The picture module could not be opened; what() names it and says why.
class PictureModuleMissing : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// Where ombatch looks for its picture module: beside the executable (a build folder), else in
// the installed library folder relative to it.
std::string pictureModulePath();

// Decodes a picture with the windowed programs' own loader, which lives in the picture module
// and brings Qt with it: opened at the first call, so that the commands that decode no picture
// never load Qt. Throws what that loader throws (sheetcore::Error, std::bad_alloc), and
// PictureModuleMissing when the module cannot be used.
sheetcore::Image loadPicture(const std::string& path);

} // namespace batch
