#pragma once

#include <QFont>

namespace toolkit {

// "ＭＳ Ｐゴシック" at the given size, falling back to a Japanese Gothic that Linux has.
QFont gothicFont(double pointSize, bool bold = false);

} // namespace toolkit
