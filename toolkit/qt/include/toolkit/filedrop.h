#pragma once

#include "toolkit/drop.h"
#include "toolkit/host.h"

#include <functional>
#include <string>

class QWidget;

namespace toolkit {

// Lets files be dropped anywhere on the window, its controls included. One file goes to `open`
// once the drop has ended (so that the program the file came from is not kept waiting while
// `open` asks its questions); anything else is refused with judgeDrop's message through the
// host. Install it after the window's controls have been built.
void acceptFileDrops(QWidget* window, Host& host, std::function<void(const std::string&)> open);

} // namespace toolkit
