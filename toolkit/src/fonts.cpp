#include "toolkit/fonts.h"

#include <QStringList>

namespace toolkit {

namespace {

QFont japaneseFont(const QStringList& families, double pointSize, bool bold) {
    QFont font;
    font.setFamilies(families);
    font.setStyleHint(QFont::SansSerif);
    font.setPointSizeF(pointSize);
    font.setBold(bold);
    return font;
}

} // namespace

QFont gothicFont(double pointSize, bool bold) {
    // The Windows face under its English and Japanese names, then its metric twin IPAPGothic;
    // the others only keep a Gothic face where the IPA fonts are not installed, and are wider
    // and taller, so texts may run over.
    return japaneseFont({QStringLiteral("MS PGothic"), QStringLiteral("ＭＳ Ｐゴシック"),
                         QStringLiteral("IPAPGothic"), QStringLiteral("IPA Pゴシック"),
                         QStringLiteral("VL PGothic"), QStringLiteral("Noto Sans CJK JP"),
                         QStringLiteral("IPAGothic"), QStringLiteral("Droid Sans Fallback")},
                        pointSize, bold);
}

QFont gothicFixedFont(double pointSize, bool bold) {
    return japaneseFont({QStringLiteral("MS Gothic"), QStringLiteral("ＭＳ ゴシック"),
                         QStringLiteral("IPAGothic"), QStringLiteral("IPAゴシック"),
                         QStringLiteral("VL Gothic"), QStringLiteral("Noto Sans Mono CJK JP"),
                         QStringLiteral("IPAPGothic"), QStringLiteral("Droid Sans Fallback")},
                        pointSize, bold);
}

} // namespace toolkit
