#include "toolkit/fonts.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QStringList>
#include <gtest/gtest.h>

namespace {

TEST(GothicFontTest, JapaneseCaptionsGetAJapaneseFaceWhereOneIsInstalled) {
    if (QFontDatabase::families(QFontDatabase::Japanese).isEmpty())
        GTEST_SKIP() << "no Japanese font on this system";
    const QFont font = toolkit::gothicFont(12);
    const QFontMetrics metrics(font);
    // The face itself, not a fallback at drawing time, must have the glyphs of "描画色".
    for (char32_t c : {U'描', U'画', U'色', U'Ｐ'})
        EXPECT_TRUE(metrics.inFontUcs4(c)) << QFontInfo(font).family().toStdString();
}

// Missing families are left out of the list: Qt would sort every installed face for each of
// them before it came to one that is there.
TEST(GothicFontTest, AsksOnlyForInstalledFamiliesInTheirOrder) {
    for (const QFont& font : {toolkit::gothicFont(9), toolkit::gothicFixedFont(9)}) {
        const QStringList families = font.families();
        ASSERT_FALSE(families.isEmpty());
        const bool anyInstalled = QFontDatabase::hasFamily(families.first());
        if (!anyInstalled)
            continue; // none is: the whole list stays, for Qt's own fallbacks
        for (const QString& family : families)
            EXPECT_TRUE(QFontDatabase::hasFamily(family)) << family.toStdString();
        EXPECT_EQ(QFontInfo(font).family(), families.first());
    }
    if (QFontDatabase::hasFamily(QStringLiteral("IPAPGothic")) &&
        !QFontDatabase::hasFamily(QStringLiteral("MS PGothic"))) {
        EXPECT_EQ(toolkit::gothicFont(9).families().first(), QStringLiteral("IPAPGothic"));
    }
}

// Where a listed face is installed, captions take every character from it; text that may hold
// anything, such as a file name, may still borrow from other faces.
TEST(GothicFontTest, CaptionsBorrowNoCharactersButAnyTextMay) {
    const auto alone = [](const QFont& font) {
        return static_cast<bool>(font.styleStrategy() & QFont::NoFontMerging);
    };
    const QFont caption = toolkit::gothicFont(12, true);
    EXPECT_EQ(alone(caption), QFontDatabase::hasFamily(caption.families().first()));
    const QFont fixed = toolkit::gothicFixedFont(9);
    EXPECT_EQ(alone(fixed), QFontDatabase::hasFamily(fixed.families().first()));
    if (QFontDatabase::hasFamily(QStringLiteral("IPAPGothic"))) {
        EXPECT_TRUE(alone(caption));
    }

    const QFont anyText = toolkit::gothicFontForAnyText(9);
    EXPECT_FALSE(alone(anyText));
    EXPECT_EQ(anyText.families(), toolkit::gothicFont(9).families());
    EXPECT_DOUBLE_EQ(anyText.pointSizeF(), 9);
    const QFont opened = toolkit::fontForText(caption, QStringLiteral("한"));
    EXPECT_FALSE(alone(opened));
    EXPECT_EQ(opened.families(), caption.families());
    EXPECT_DOUBLE_EQ(opened.pointSizeF(), 12);
    EXPECT_TRUE(opened.bold());
}

// A text such as a file name is shown like a caption while the face has all of it, and may
// borrow characters as soon as it has one the face lacks; a font whose face is not installed
// is left as it is.
TEST(GothicFontTest, ATextBorrowsCharactersOnlyWhenItsFaceLacksOne) {
    const QFont caption = toolkit::gothicFont(9);
    if (!(caption.styleStrategy() & QFont::NoFontMerging))
        GTEST_SKIP() << "no listed Japanese face on this system";
    const auto alone = [](const QFont& font) {
        return static_cast<bool>(font.styleStrategy() & QFont::NoFontMerging);
    };
    struct Case {
        const char* text;
        bool alone;
    };
    const Case cases[] = {
        {"", true},
        {"/tmp/データ/I0000001.DTX", true},
        {"/tmp/한글/I0000001.DTX", false},
        {"/tmp/\xF0\x9F\x98\x80.bmp", false}, // an emoji, in UTF-8
    };
    for (const Case& c : cases) {
        const QString text = QString::fromUtf8(c.text);
        const QFont font = toolkit::fontForText(caption, text);
        EXPECT_EQ(alone(font), c.alone) << c.text;
        EXPECT_EQ(font.families(), caption.families());
        EXPECT_DOUBLE_EQ(font.pointSizeF(), 9);
        // Going back to a text the face has, the caption's way comes back.
        EXPECT_TRUE(alone(toolkit::fontForText(font, QStringLiteral("変換元"))));
    }
    QFont elsewhere = toolkit::gothicFontForAnyText(9);
    elsewhere.setFamilies({QStringLiteral("No Such Family Anywhere")});
    EXPECT_EQ(toolkit::fontForText(elsewhere, QStringLiteral("abc")).styleStrategy(),
              elsewhere.styleStrategy());
}

struct SizeCase {
    double points;
    bool bold;
};

class GothicFontSizeTest : public testing::TestWithParam<SizeCase> {};

TEST_P(GothicFontSizeTest, KeepsFractionalSizesAndWeight) {
    const QFont font = toolkit::gothicFont(GetParam().points, GetParam().bold);
    EXPECT_DOUBLE_EQ(font.pointSizeF(), GetParam().points);
    EXPECT_EQ(font.bold(), GetParam().bold);
}

INSTANTIATE_TEST_SUITE_P(Sizes, GothicFontSizeTest,
                         testing::Values(SizeCase{12, false}, SizeCase{11.25, false},
                                         SizeCase{9, true}));

} // namespace
