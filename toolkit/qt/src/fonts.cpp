#include "toolkit/fonts.h"

#include <QFontMetrics>
#include <QStringList>

#include <fontconfig/fontconfig.h>

#include <set>

namespace toolkit {

namespace {

struct CaseInsensitiveLess {
    bool operator()(const QString& a, const QString& b) const {
        return QString::compare(a, b, Qt::CaseInsensitive) < 0;
    }
};

// The name each installed face is listed under, as Qt's font database lists them. Asked of
// fontconfig, not of Qt: filling Qt's database reads every face's character coverage, which
// costs more than the window it is for, and nothing before the first paint needs it.
const std::set<QString, CaseInsensitiveLess>& installedFamilies() {
    static const std::set<QString, CaseInsensitiveLess> families = [] {
        std::set<QString, CaseInsensitiveLess> names;
        FcPattern* all = FcPatternCreate();
        FcObjectSet* family = FcObjectSetBuild(FC_FAMILY, nullptr);
        FcFontSet* faces = all && family ? FcFontList(nullptr, all, family) : nullptr;
        for (int i = 0; faces && i < faces->nfont; ++i) {
            FcChar8* name = nullptr;
            // The first name is the family; the others are the same family in other languages,
            // which Qt resolves as aliases of it.
            if (FcPatternGetString(faces->fonts[i], FC_FAMILY, 0, &name) == FcResultMatch)
                names.insert(QString::fromUtf8(reinterpret_cast<const char*>(name)));
        }
        if (faces)
            FcFontSetDestroy(faces);
        if (family)
            FcObjectSetDestroy(family);
        if (all)
            FcPatternDestroy(all);
        return names;
    }();
    return families;
}

// The families of the list that are installed, in its order. For a family that is missing, Qt
// sorts every installed face by its likeness to it before it tries the next family, and that
// sort costs more at start-up than loading the face that is then used.
QStringList installedOf(const QStringList& families) {
    const auto& known = installedFamilies();
    QStringList installed;
    for (const QString& family : families)
        if (known.count(family) != 0)
            installed.append(family);
    return installed;
}

// Asked once per program: fonts installed while it runs are not looked for. Where none of the
// list is installed, the whole list is given, for Qt's own fallbacks.
class FamilyList {
  public:
    explicit FamilyList(const QStringList& families) : installed_(installedOf(families)) {
        anyInstalled_ = !installed_.isEmpty();
        if (!anyInstalled_)
            installed_ = families;
    }
    const QStringList& get() const { return installed_; }
    bool anyInstalled() const { return anyInstalled_; }

  private:
    QStringList installed_;
    bool anyInstalled_ = false;
};

QFont forAnyText(QFont font) {
    font.setStyleStrategy(QFont::PreferDefault);
    return font;
}

QFont japaneseFont(const FamilyList& families, double pointSize, bool bold, bool anyText) {
    QFont font;
    font.setFamilies(families.get());
    font.setStyleHint(QFont::SansSerif);
    font.setPointSizeF(pointSize);
    font.setBold(bold);
    // The programs' own captions are all in every listed face. Left to itself, Qt looks for
    // faces to borrow missing characters from before it draws the first text, and that search
    // sorts every installed face for each kind of script. Text that may hold anything keeps it.
    if (!anyText && families.anyInstalled())
        font.setStyleStrategy(QFont::NoFontMerging);
    return font;
}

const FamilyList& proportionalFamilies() {
    // The Windows face under its English and Japanese names, then its metric twin IPAPGothic;
    // the others only keep a Gothic face where the IPA fonts are not installed, and are wider
    // and taller, so texts may run over.
    static const FamilyList families(
        {QStringLiteral("MS PGothic"), QStringLiteral("ＭＳ Ｐゴシック"),
         QStringLiteral("IPAPGothic"), QStringLiteral("IPA Pゴシック"),
         QStringLiteral("VL PGothic"), QStringLiteral("Noto Sans CJK JP"),
         QStringLiteral("IPAGothic"), QStringLiteral("Droid Sans Fallback")});
    return families;
}

const FamilyList& fixedFamilies() {
    static const FamilyList families(
        {QStringLiteral("MS Gothic"), QStringLiteral("ＭＳ ゴシック"), QStringLiteral("IPAGothic"),
         QStringLiteral("IPAゴシック"), QStringLiteral("VL Gothic"),
         QStringLiteral("Noto Sans Mono CJK JP"), QStringLiteral("IPAPGothic"),
         QStringLiteral("Droid Sans Fallback")});
    return families;
}

} // namespace

QFont gothicFont(double pointSize, bool bold) {
    return japaneseFont(proportionalFamilies(), pointSize, bold, false);
}

QFont gothicFixedFont(double pointSize, bool bold) {
    return japaneseFont(fixedFamilies(), pointSize, bold, false);
}

QFont gothicFontForAnyText(double pointSize) {
    return japaneseFont(proportionalFamilies(), pointSize, false, true);
}

QFont fontForText(QFont font, const QString& text) {
    if (installedFamilies().count(font.families().value(0)) == 0)
        return font;
    font.setStyleStrategy(QFont::NoFontMerging);
    const QFontMetrics metrics(font);
    for (const char32_t c : text.toUcs4())
        if (c >= 0x20 && !metrics.inFontUcs4(c))
            return forAnyText(font);
    return font;
}

void findInstalledFamilies() {
    installedFamilies();
}

} // namespace toolkit
