#include "toolkit/fonts.h"

#include <QFontDatabase>
#include <QGuiApplication>
#include <QStringList>

#include <utility>

namespace toolkit {

namespace {

bool haveFontDatabase() {
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr;
}

// The families of the list that are installed, in its order; the whole list where none is. For
// a family that is missing, Qt sorts every installed face by its likeness to it before it tries
// the next family, and that sort costs more at start-up than loading the face that is then used.
QStringList installedOf(const QStringList& families) {
    // The list of all families, not hasFamily(): that runs the whole font configuration over
    // each name to resolve aliases, which costs about as much as the sort it is meant to spare.
    const QStringList known = QFontDatabase::families();
    QStringList installed;
    for (const QString& family : families)
        if (known.contains(family, Qt::CaseInsensitive))
            installed.append(family);
    return installed.isEmpty() ? families : installed;
}

// Asked once per program: fonts installed while it runs are not looked for. Without a font
// database (no application object yet) the whole list is given, and asked again next time.
class FamilyList {
  public:
    explicit FamilyList(QStringList families) : all_(std::move(families)) {}
    const QStringList& get() {
        if (!asked_ && haveFontDatabase()) {
            all_ = installedOf(all_);
            asked_ = true;
        }
        return all_;
    }

  private:
    QStringList all_;
    bool asked_ = false;
};

QFont japaneseFont(const QStringList& families, double pointSize, bool bold) {
    QFont font;
    font.setFamilies(families);
    font.setStyleHint(QFont::SansSerif);
    font.setPointSizeF(pointSize);
    font.setBold(bold);
    return font;
}

const QStringList& proportionalFamilies() {
    // The Windows face under its English and Japanese names, then its metric twin IPAPGothic;
    // the others only keep a Gothic face where the IPA fonts are not installed, and are wider
    // and taller, so texts may run over.
    static FamilyList families({QStringLiteral("MS PGothic"), QStringLiteral("ＭＳ Ｐゴシック"),
                                QStringLiteral("IPAPGothic"), QStringLiteral("IPA Pゴシック"),
                                QStringLiteral("VL PGothic"), QStringLiteral("Noto Sans CJK JP"),
                                QStringLiteral("IPAGothic"),
                                QStringLiteral("Droid Sans Fallback")});
    return families.get();
}

const QStringList& fixedFamilies() {
    static FamilyList families(
        {QStringLiteral("MS Gothic"), QStringLiteral("ＭＳ ゴシック"), QStringLiteral("IPAGothic"),
         QStringLiteral("IPAゴシック"), QStringLiteral("VL Gothic"),
         QStringLiteral("Noto Sans Mono CJK JP"), QStringLiteral("IPAPGothic"),
         QStringLiteral("Droid Sans Fallback")});
    return families.get();
}

} // namespace

QFont gothicFont(double pointSize, bool bold) {
    return japaneseFont(proportionalFamilies(), pointSize, bold);
}

QFont gothicFixedFont(double pointSize, bool bold) {
    return japaneseFont(fixedFamilies(), pointSize, bold);
}

} // namespace toolkit
