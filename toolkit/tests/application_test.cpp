// The set-up every program makes before its first window: Japanese Qt texts, the fonts the
// windows were laid out for, Return on buttons and focus frames from the start.

#include "toolkit/application.h"
#include "toolkit/fonts.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QGroupBox>
#include <QImage>
#include <QKeyEvent>
#include <QPixmapCache>
#include <QPushButton>
#include <QRadioButton>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

// A QApplication must exist before this is called: without one the cast gives null, and the result
// is dereferenced.
QApplication& application() {
    return *qobject_cast<QApplication*>(QCoreApplication::instance());
}

// GoogleTest runs SetUpTestSuite() once for each suite, and the fixtures derived from this one are
// suites of their own. When they share a process, prepareApplication() is therefore called several
// times on the same application and has to bear it.
class ApplicationSetUp : public testing::Test {
  protected:
    static void SetUpTestSuite() { toolkit::prepareApplication(application()); }
};

// Either folder is enough; the texts are skipped rather than failed only where neither holds the
// file.
bool japaneseTranslationsInstalled() {
    return QFileInfo::exists(toolkit::qtTranslationsFolder() + "/qtbase_ja.qm") ||
           QFileInfo::exists(QStringLiteral("/usr/share/qt6/translations/qtbase_ja.qm"));
}

// The texts of the standard buttons and the file dialog, whatever the locale.
struct TranslationCase {
    const char* context;
    const char* english;
    const char* japanese;
};

class QtTexts : public ApplicationSetUp, public testing::WithParamInterface<TranslationCase> {};

TEST_P(QtTexts, AreJapanese) {
    if (!japaneseTranslationsInstalled())
        GTEST_SKIP() << "Qt's Japanese translations are not installed";
    // translate() returns the English text when no translator knows the entry, so a missing
    // translation shows up as English in the failure message.
    EXPECT_EQ(QCoreApplication::translate(GetParam().context, GetParam().english).toStdString(),
              GetParam().japanese);
}

INSTANTIATE_TEST_SUITE_P(Table, QtTexts,
                         testing::Values(TranslationCase{"QPlatformTheme", "OK", "OK"},
                                         TranslationCase{"QPlatformTheme", "Cancel", "キャンセル"},
                                         TranslationCase{"QPlatformTheme", "&Yes", "はい(&Y)"},
                                         TranslationCase{"QPlatformTheme", "&No", "いいえ(&N)"},
                                         TranslationCase{"QFileDialog", "&Open", "開く(&O)"},
                                         TranslationCase{"QFileDialog",
                                                         "File &name:", "ファイル名(&N):"}));

// A window with two push buttons and an option button.
struct Buttons {
    Buttons() {
        window.setFixedSize(300, 100);
        first = new QPushButton(QStringLiteral("一"), &window);
        first->move(0, 0);
        second = new QPushButton(QStringLiteral("二"), &window);
        second->move(100, 0);
        option = new QRadioButton(QStringLiteral("三"), &window);
        option->move(200, 0);
        for (QAbstractButton* b :
             {static_cast<QAbstractButton*>(first), static_cast<QAbstractButton*>(second),
              static_cast<QAbstractButton*>(option)})
            QObject::connect(b, &QAbstractButton::clicked, [this, b] { pressed.push_back(b); });
        // Focus takes effect only in the active window. activateWindow() merely asks the window
        // system, so setActiveWindow() makes it active at once, without waiting for an answer.
        window.show();
        window.activateWindow();
        QApplication::setActiveWindow(&window);
    }
    // Sends the key straight to the target, whether or not it has the focus. Both halves are
    // needed, since Qt clicks a button for Space on the release. sendEvent() returns after the
    // handlers have run, so pressed is up to date right afterwards.
    void key(QWidget* target, int qtKey, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QKeyEvent press(QEvent::KeyPress, qtKey, modifiers);
        QKeyEvent release(QEvent::KeyRelease, qtKey, modifiers);
        QApplication::sendEvent(target, &press);
        QApplication::sendEvent(target, &release);
    }

    // The buttons are children of this window and are deleted with it; the pointers below own
    // nothing.
    QWidget window;
    QPushButton* first;
    QPushButton* second;
    QRadioButton* option;
    // One entry for each clicked signal, in order, so a key that clicked twice would leave two
    // entries and fail the comparison with a single one.
    std::vector<QAbstractButton*> pressed;
};

struct KeyCase {
    const char* name;
    int key;
    Qt::KeyboardModifiers modifiers;
    bool presses;
};

class FocusedButton : public ApplicationSetUp, public testing::WithParamInterface<KeyCase> {};

TEST_P(FocusedButton, IsPressedByReturnAndSpaceOnly) {
    Buttons b;
    b.second->setFocus();
    b.key(b.second, GetParam().key, GetParam().modifiers);
    if (GetParam().presses)
        EXPECT_EQ(b.pressed, (std::vector<QAbstractButton*>{b.second}));
    else
        EXPECT_TRUE(b.pressed.empty());
}

// Enter carries KeypadModifier, as the key on the number pad does: that modifier must not stop the
// press, while Control must. The last argument makes the names part of the test names, so they
// have to be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(Table, FocusedButton,
                         testing::Values(KeyCase{"Return", Qt::Key_Return, Qt::NoModifier, true},
                                         KeyCase{"Enter", Qt::Key_Enter, Qt::KeypadModifier, true},
                                         KeyCase{"Space", Qt::Key_Space, Qt::NoModifier, true},
                                         KeyCase{"CtrlReturn", Qt::Key_Return, Qt::ControlModifier,
                                                 false},
                                         KeyCase{"Escape", Qt::Key_Escape, Qt::NoModifier, false},
                                         KeyCase{"LetterA", Qt::Key_A, Qt::NoModifier, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ApplicationSetUp, ReturnLeavesDisabledButtonsAndOptionButtonsAlone) {
    Buttons b;
    b.option->setFocus();
    b.key(b.option, Qt::Key_Return);
    EXPECT_TRUE(b.pressed.empty());
    // Return could also select the option without a click being reported, so its state is checked
    // as well.
    EXPECT_FALSE(b.option->isChecked());
    b.first->setFocus();
    // Disabled only after taking the focus, because a disabled widget cannot receive it.
    b.first->setEnabled(false);
    b.key(b.first, Qt::Key_Return);
    EXPECT_TRUE(b.pressed.empty());
}

TEST_F(ApplicationSetUp, FocusFrameShowsFromTheStart) {
    Buttons b;
    b.first->setFocus();
    // Qt sets this attribute when the focus is moved by keyboard. No key has been sent here, so it
    // can only come from the set-up.
    EXPECT_TRUE(b.window.testAttribute(Qt::WA_KeyboardFocusChange));
}

// Linux lists the files mapped into the process here, and Qt's picture plugins lie in a folder
// named imageformats. Where the list cannot be read, the answer is false.
bool pictureFormatPluginLoaded() {
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains("/imageformats/");
}

// grab() paints the box without showing it, so no window system frame gets into the picture.
QImage framedGroupBox() {
    QGroupBox box(QStringLiteral("変換モード"));
    box.resize(160, 90);
    return box.grab().toImage();
}

// The plugin check has to come before the cache is cleared: the second drawing makes the style
// read its own pictures, which may load the plugins. A plugin loaded by an earlier test would
// still be mapped, hence the skip.
TEST_F(ApplicationSetUp, GroupBoxesAreFramedWithoutWakingPictureFormatPlugins) {
    if (pictureFormatPluginLoaded())
        GTEST_SKIP() << "an earlier test in this process read a picture";
    const QImage primed = framedGroupBox();
    EXPECT_FALSE(pictureFormatPluginLoaded());
    // Read by the style itself, the frame must look the same.
    QPixmapCache::clear();
    EXPECT_EQ(framedGroupBox(), primed);
}

TEST_F(ApplicationSetUp, WindowsWithoutAFontGetTheProportionalGothic) {
    EXPECT_EQ(QApplication::font().families(), toolkit::gothicFont(9).families());
    EXPECT_DOUBLE_EQ(QApplication::font().pointSizeF(), toolkit::DefaultPointSize);
}

// With the IPA fonts installed the stand-ins are theirs: the same widths and line heights as the
// Windows faces the windows were laid out for, so that the texts fit.
struct FaceCase {
    const char* name;
    // A function pointer carries no default arguments, so the test passes both the size and the
    // flag.
    QFont (*font)(double, bool);
    const char* family;
};

class StandIn : public testing::TestWithParam<FaceCase> {};

TEST_P(StandIn, IsTheMetricTwin) {
    if (!QFontDatabase::families().contains(GetParam().family))
        GTEST_SKIP() << GetParam().family << " is not installed";
    const QFont font = GetParam().font(9, false);
    // QFontInfo reports the face actually matched, where QFont would only repeat the family asked
    // for; a silent substitute is caught here.
    EXPECT_EQ(QFontInfo(font).family().toStdString(), GetParam().family);
    // 9 points on a 96-dpi screen: 12 pixels, the kanji about as wide (the proportional face
    // rounds a little below).
    const QFontMetrics metrics(font);
    // Five characters of 12 pixels make 60; the tolerance lets 58 to 62 pass.
    EXPECT_NEAR(metrics.horizontalAdvance(QStringLiteral("黒色で描画")), 60, 2);
    EXPECT_LE(metrics.lineSpacing(), 13);
}

INSTANTIATE_TEST_SUITE_P(Table, StandIn,
                         testing::Values(FaceCase{"Proportional", &toolkit::gothicFont,
                                                  "IPAPGothic"},
                                         FaceCase{"Fixed", &toolkit::gothicFixedFont, "IPAGothic"}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
