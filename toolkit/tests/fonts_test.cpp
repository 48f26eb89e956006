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
