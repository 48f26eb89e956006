#include "toolkit/fonts.h"

#include <QStringList>

namespace toolkit {

QFont gothicFont(double pointSize, bool bold) {
    QFont font;
    // The first two are the Windows font under its English and Japanese names; the rest are the
    // proportional Japanese Gothics Linux distributions ship, so the Japanese captions keep a
    // Gothic face and the same narrow proportions wherever possible.
    font.setFamilies({QStringLiteral("MS PGothic"), QStringLiteral("ＭＳ Ｐゴシック"),
                      QStringLiteral("Noto Sans CJK JP"), QStringLiteral("IPAPGothic"),
                      QStringLiteral("IPAGothic"), QStringLiteral("VL PGothic"),
                      QStringLiteral("Droid Sans Fallback")});
    font.setStyleHint(QFont::SansSerif);
    font.setPointSizeF(pointSize);
    font.setBold(bold);
    return font;
}

} // namespace toolkit
