/*
 * Drives the toolkit's real Qt file dialogs and message boxes from inside their own modal loops,
 * and checks the free functions that translate name filters and handle file names that are not
 * UTF-8. A dialog test first arms whenModal with a lambda and then makes the host call, which
 * blocks. The lambda runs inside the dialog's event loop, copies what the widgets show into the
 * test's locals and closes the dialog; only then does the test compare those locals with the
 * returned value. Arming has to come first, because nothing after the call runs until the dialog
 * ends. The timers belong to qApp, so a QApplication must exist before the tests start.
 */
#include "toolkit/qthost.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

using toolkit::FileDialogRequest;
using toolkit::qtNameFilters;

// Descriptions and patterns alternate between the bars, so this string holds two filters. A
// request counts them from 1: index 1 is the BMP pair, index 2 the ALL pair.
const std::string SheetFilter = "BMP FILES (*.BMP)|*.bmp|ALL FILES (*.*)|*.*";

struct FilterCase {
    std::string filter;
    QStringList expected;
};

class NameFilterTest : public testing::TestWithParam<FilterCase> {};

TEST_P(NameFilterTest, BecomesQtFilters) {
    EXPECT_EQ(qtNameFilters(GetParam().filter), GetParam().expected);
}

// Each letter of a pattern becomes a bracket pair so that either case matches, while digits, "_",
// "?" and "*" stay as they are: "file_01?.b2" gives "[fF][iI][lL][eE]_01?.[bB]2". "*.*" turns into
// "*", since Qt would otherwise demand a dot in the name. Semicolons become spaces. A description
// with no pattern after it is dropped, so the three pieces of "BMP|*.bmp|Dangling" give one
// filter.
INSTANTIATE_TEST_SUITE_P(
    Filters, NameFilterTest,
    testing::Values(
        FilterCase{SheetFilter, {"BMP FILES (*.BMP) (*.[bB][mM][pP])", "ALL FILES (*.*) (*)"}},
        FilterCase{"DTX FILES (I*.DTX)|I*.dtx|ALL FILES (*.*)|*.*",
                   {"DTX FILES (I*.DTX) ([iI]*.[dD][tT][xX])", "ALL FILES (*.*) (*)"}},
        FilterCase{"Pictures|*.bmp;*.gif", {"Pictures (*.[bB][mM][pP] *.[gG][iI][fF])"}},
        FilterCase{"Numbered|file_01?.b2", {"Numbered ([fF][iI][lL][eE]_01?.[bB]2)"}},
        FilterCase{"Everything|*", {"Everything (*)"}}, FilterCase{"", {}},
        FilterCase{"Dangling description", {}},
        FilterCase{"BMP|*.bmp|Dangling", {"BMP (*.[bB][mM][pP])"}}));

// The patterns of a Qt filter "description (p1 p2)", as the file dialog reads them.
QStringList patternsOf(const QString& qtFilter) {
    // The description may hold parentheses of its own, as in "BMP FILES (*.BMP) (*.[bB][mM][pP])",
    // so only the last "(" opens the pattern list.
    const qsizetype open = qtFilter.lastIndexOf(QLatin1Char('('));
    // The length leaves out both parentheses and all before them: "Everything (*)" has 14
    // characters with "(" at 11, and 14 - 11 - 2 leaves the single "*".
    return qtFilter.mid(open + 1, qtFilter.size() - open - 2).split(QLatin1Char(' '));
}

bool anyPatternMatches(const QString& qtFilter, const QString& fileName) {
    for (const QString& pattern : patternsOf(qtFilter)) {
        // The converted expression is anchored at both ends, so a pattern must cover the whole
        // name. That is why "I1.dtx.bak" does not match "I*.dtx".
        const QRegularExpression re(QRegularExpression::wildcardToRegularExpression(pattern));
        if (re.match(fileName).hasMatch())
            return true;
    }
    return false;
}

struct MatchCase {
    std::string filter;
    const char* fileName;
    bool matches;
};

class NameFilterMatchTest : public testing::TestWithParam<MatchCase> {};

TEST_P(NameFilterMatchTest, MatchesEitherCaseOnly) {
    const QStringList filters = qtNameFilters(GetParam().filter);
    // front() on an empty list is undefined, so the test has to stop here if no filter came back.
    ASSERT_FALSE(filters.isEmpty());
    EXPECT_EQ(anyPatternMatches(filters.front(), QString::fromUtf8(GetParam().fileName)),
              GetParam().matches);
}

// "README" has no dot and still has to match "*.*", which holds only because that pattern is
// turned into "*". In the "Two" cases a match with either of the patterns is enough.
INSTANTIATE_TEST_SUITE_P(Files, NameFilterMatchTest,
                         testing::Values(MatchCase{"DTX|I*.dtx", "I0000001.DTX", true},
                                         MatchCase{"DTX|I*.dtx", "i1.dtx", true},
                                         MatchCase{"DTX|I*.dtx", "I1.Dtx", true},
                                         MatchCase{"DTX|I*.dtx", "X1.dtx", false},
                                         MatchCase{"DTX|I*.dtx", "I1.dtx.bak", false},
                                         MatchCase{"BMP|*.bmp", "base.BMP", true},
                                         MatchCase{"BMP|*.bmp", "a.png", false},
                                         MatchCase{"ALL|*.*", "README", true},
                                         MatchCase{"ALL|*.*", "a.b.c", true},
                                         MatchCase{"Two|*.bmp;*.gif", "X.GIF", true},
                                         MatchCase{"Two|*.bmp;*.gif", "x.jpg", false}));

// Runs `act` on the first modal widget of type W once the host's dialog is up.
template <class W> void whenModal(std::function<void(W*)> act) {
    // Polls instead of acting once, because the dialog does not exist yet when this is called. A
    // modal widget of another type fails the cast and the timer goes on waiting. Callers capture
    // their locals by reference, so the dialog has to come up and be answered before the test
    // returns.
    auto* timer = new QTimer(qApp);
    QObject::connect(timer, &QTimer::timeout, [timer, act] {
        if (auto* widget = qobject_cast<W*>(QApplication::activeModalWidget())) {
            // Stopped before act runs, because act may open a further modal box whose event loop
            // would fire this timer again and run act a second time. The timer is in the middle of
            // delivering its own signal, so it is deleted later and not here.
            timer->stop();
            timer->deleteLater();
            act(widget);
        }
    });
    // With an interval of zero the timer fires on each pass of whatever event loop is running,
    // including the nested loop of a modal dialog.
    timer->start(0);
}

class QtHostDialogTest : public testing::Test {
  protected:
    // Opening for writing creates an empty sheet.bmp, which gives the open tests a file to find
    // and the save tests a file to replace. A failed assertion here keeps the test body from
    // running.
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        QFile existing(dir_.filePath(QStringLiteral("sheet.bmp")));
        ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
    }
    // Sets only what the tests share. The filter index, the initial name and the two flags for
    // existing files keep their defaults unless a test changes them.
    FileDialogRequest request(FileDialogRequest::Kind kind) const {
        FileDialogRequest s;
        s.kind = kind;
        s.title = "読込ファイルの指定";
        s.defaultExtension = ".bmp";
        s.filter = SheetFilter;
        s.initialFolder = dir_.path().toStdString() + "/";
        return s;
    }
    // Goes through QString and so suits UTF-8 names only. Tests with raw bytes join std::string
    // paths instead, because the bytes would not survive the conversion.
    std::string inDir(const char* name) const {
        return QDir(dir_.path()).absoluteFilePath(QString::fromUtf8(name)).toStdString();
    }

    QTemporaryDir dir_;
    toolkit::QtHost host_;
};

void typeAndAccept(QFileDialog* dialog, const QString& name) {
    // This is the object name Qt gives the name line of its own widget dialog. A native dialog
    // would have no such child, so finding it depends on the host turning the native one off.
    auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    ASSERT_NE(edit, nullptr);
    edit->setText(name);
    static_cast<QDialog*>(dialog)->accept(); // QFileDialog hides it; the override runs
}

TEST_F(QtHostDialogTest, OpenDialogIsSetUpAsAskedAndReturnsTheTypedFile) {
    auto s = request(FileDialogRequest::Kind::Open);
    // Picks the second filter, so that selecting it can be told apart from a dialog that merely
    // starts on its first one.
    s.filterIndex = 2;
    QFileDialog::AcceptMode acceptMode{};
    QFileDialog::FileMode fileMode{};
    QString title, directory, selectedFilter, shownFilter, suffix;
    bool nativeOff = false, detailsHidden = false;
    whenModal<QFileDialog>([&](QFileDialog* d) {
        acceptMode = d->acceptMode();
        fileMode = d->fileMode();
        title = d->windowTitle();
        directory = d->directory().absolutePath();
        selectedFilter = d->selectedNameFilter();
        suffix = d->defaultSuffix();
        nativeOff = d->testOption(QFileDialog::DontUseNativeDialog);
        detailsHidden = d->testOption(QFileDialog::HideNameFilterDetails);
        // Row 0 is the BMP filter although the second is selected. It is read to see the text the
        // user sees, without the bracketed patterns.
        if (auto* combo = d->findChild<QComboBox*>(QStringLiteral("fileTypeCombo")))
            shownFilter = combo->itemText(0);
        // Comes last, because accepting ends the dialog and the widgets have to be read before
        // that.
        typeAndAccept(d, QStringLiteral("sheet.bmp"));
    });
    const auto choice = host_.fileDialog(s);

    ASSERT_TRUE(choice.has_value());
    EXPECT_EQ(choice->path, inDir("sheet.bmp"));
    EXPECT_EQ(choice->title, "sheet.bmp");
    EXPECT_EQ(acceptMode, QFileDialog::AcceptOpen);
    EXPECT_EQ(fileMode, QFileDialog::ExistingFile);
    EXPECT_EQ(title, QStringLiteral("読込ファイルの指定"));
    EXPECT_EQ(directory, QDir(dir_.path()).absolutePath());
    EXPECT_EQ(selectedFilter, QStringLiteral("ALL FILES (*.*)"));
    // The request says ".bmp", but Qt keeps a default suffix without its leading dot.
    EXPECT_EQ(suffix, QStringLiteral("bmp"));
    EXPECT_TRUE(nativeOff);
    EXPECT_TRUE(detailsHidden);
    // The user reads the description exactly as the program wrote it.
    EXPECT_EQ(shownFilter, QStringLiteral("BMP FILES (*.BMP)"));
}

struct FilterIndexCase {
    int filterIndex;
    const char* shown;
    QStringList patterns;
};

// The fixture already derives from testing::Test, so the parameter comes in through
// WithParamInterface. TestWithParam would bring a second Test base.
class QtHostFilterIndexTest : public QtHostDialogTest,
                              public testing::WithParamInterface<FilterIndexCase> {};

TEST_P(QtHostFilterIndexTest, ChosenFilterIsShownAndListsFilesOfEitherCase) {
    auto s = request(FileDialogRequest::Kind::Open);
    s.filterIndex = GetParam().filterIndex;
    QString shown;
    QStringList patterns;
    whenModal<QFileDialog>([&](QFileDialog* d) {
        shown = d->selectedNameFilter();
        // The model's filters are what the file list really applies. The combo box text alone
        // would not show whether the patterns reached the listing.
        if (auto* model = d->findChild<QFileSystemModel*>())
            patterns = model->nameFilters();
        // Only the state of the dialog matters here, so it is cancelled and the return value is
        // not used.
        d->reject();
    });
    host_.fileDialog(s);
    EXPECT_EQ(shown, QString::fromUtf8(GetParam().shown));
    EXPECT_EQ(patterns, GetParam().patterns);
}

// There are two filters, so 1 and 2 are the valid indices. Both 0 and 3 lie outside and have to
// fall back to the first filter.
INSTANTIATE_TEST_SUITE_P(
    Indices, QtHostFilterIndexTest,
    testing::Values(FilterIndexCase{1, "BMP FILES (*.BMP)", {"*.[bB][mM][pP]"}},
                    FilterIndexCase{2, "ALL FILES (*.*)", {"*"}},
                    FilterIndexCase{0, "BMP FILES (*.BMP)", {"*.[bB][mM][pP]"}},
                    FilterIndexCase{3, "BMP FILES (*.BMP)", {"*.[bB][mM][pP]"}}));

TEST_F(QtHostDialogTest, OpenDialogForNewNamesTakesAMissingFileAndAddsTheExtension) {
    auto s = request(FileDialogRequest::Kind::Open);
    // Lets the user name a file that is not there. The mode then has to be AnyFile, since
    // ExistingFile would not accept the missing name.
    s.fileMustExist = false;
    QFileDialog::FileMode fileMode{};
    whenModal<QFileDialog>([&](QFileDialog* d) {
        fileMode = d->fileMode();
        // Typed without an extension on purpose: the default extension has to turn "I0000002" into
        // "I0000002.bmp" in both the path and the title.
        typeAndAccept(d, QStringLiteral("I0000002"));
    });
    const auto choice = host_.fileDialog(s);
    EXPECT_EQ(fileMode, QFileDialog::AnyFile);
    ASSERT_TRUE(choice.has_value());
    EXPECT_EQ(choice->path, inDir("I0000002.bmp"));
    EXPECT_EQ(choice->title, "I0000002.bmp");
}

struct SaveCase {
    bool confirmOverwrite;
    bool expectConfirmation;
};

class QtHostSaveTest : public QtHostDialogTest, public testing::WithParamInterface<SaveCase> {};

TEST_P(QtHostSaveTest, SaveDialogAsksBeforeReplacingOnlyWhenTold) {
    auto s = request(FileDialogRequest::Kind::Save);
    s.confirmOverwrite = GetParam().confirmOverwrite;
    // The preset name is that of the file made in SetUp, so accepting the dialog unchanged means
    // replacing an existing file.
    s.initialName = "sheet.bmp";
    QFileDialog::AcceptMode acceptMode{};
    bool confirms = false;
    QString preset;
    whenModal<QFileDialog>([&](QFileDialog* d) {
        acceptMode = d->acceptMode();
        // Qt's option is worded as a negative, so it is inverted to compare directly with
        // expectConfirmation.
        confirms = !d->testOption(QFileDialog::DontConfirmOverwrite);
        if (auto* edit = d->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
            preset = edit->text();
        // Answer a replace question, should one come, with Yes.
        whenModal<QMessageBox>([](QMessageBox* box) {
            if (auto* yes = box->button(QMessageBox::Yes))
                yes->click();
        });
        // A replace question would run its own event loop inside this call, so the answer to it
        // has to be armed beforehand.
        static_cast<QDialog*>(d)->accept();
    });
    const auto choice = host_.fileDialog(s);
    EXPECT_EQ(acceptMode, QFileDialog::AcceptSave);
    EXPECT_EQ(confirms, GetParam().expectConfirmation);
    EXPECT_EQ(preset, QStringLiteral("sheet.bmp"));
    ASSERT_TRUE(choice.has_value());
    EXPECT_EQ(choice->path, inDir("sheet.bmp"));
}

INSTANTIATE_TEST_SUITE_P(Confirmation, QtHostSaveTest,
                         testing::Values(SaveCase{true, true}, SaveCase{false, false}));

// Takes the path as bytes, so entries with names that are not UTF-8 go too. The error_code
// overload reports failure without throwing, which matters because destructors call this.
void removeAll(const std::string& folder) {
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
}

// A folder holding names that are not UTF-8, as an archive of another encoding leaves them.
class RawNameFolder {
  public:
    // A lone \xe9 or \xe8 is not valid UTF-8, and Qt reads it as U+FFFD, whose own UTF-8 form is
    // \xef\xbf\xbd. The e_ file is the only one that reads as it does. The two a_ files read
    // alike. The r_ name really contains U+FFFD. The l_ pair sets a raw name beside a valid one
    // that reads the same. The dot after each escape ends it; a hex digit there would become part
    // of the escape.
    RawNameFolder() {
        base_ = dir_.path().toStdString();
        for (const char* name : {"e_\xe9.bmp", "a_\xe8.bmp", "a_\xe9.bmp", "r_\xef\xbf\xbd.bmp",
                                 "l_\xe9.bmp", "l_\xef\xbf\xbd.bmp"})
            touch(base_ + "/" + name);
        ::mkdir((base_ + "/d_\xe9").c_str(), 0755);
        // The file's own name is plain, so only its folder is unreadable.
        touch(base_ + "/d_\xe9/s.bmp");
    }
    // QTemporaryDir cannot see names that are not UTF-8 either.
    ~RawNameFolder() { removeAll(base_); }
    // The destructor deletes the folder, so a copy would leave two owners of one path.
    RawNameFolder(const RawNameFolder&) = delete;
    RawNameFolder& operator=(const RawNameFolder&) = delete;
    const std::string& base() const { return base_; }
    // Uses the system call because a QString cannot carry these bytes to the disk. It is static so
    // that the other fixtures can create raw names too.
    static void touch(const std::string& path) {
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT, 0644);
        ASSERT_GE(fd, 0) << path;
        ::close(fd);
    }

  private:
    QTemporaryDir dir_;
    // Has no trailing slash here, so users add one. The base_ members of UnreadableFolder and
    // RawNameRowTest end in a slash.
    std::string base_;
};

struct RawNameCase {
    const char* name;
    const char* chosen;        // as Qt gives it back, relative to the folder
    const char* offeredFolder; // relative; nullptr: the folder itself
    const char* offeredName;
    // Empty means that the name cannot be traced to one file and has to be refused.
    std::optional<std::string> expected; // relative
};

class FileSystemPathTest : public testing::TestWithParam<RawNameCase> {};

TEST_P(FileSystemPathTest, KeepsTheBytesOfNamesQtCannotRead) {
    const RawNameFolder folder;
    const RawNameCase& c = GetParam();
    FileDialogRequest request;
    request.initialFolder = folder.base() + "/" + (c.offeredFolder ? c.offeredFolder : "");
    request.initialName = c.offeredName;
    // Decodes the bytes just as Qt does when it hands back a choice, so \xe9 is already lost here:
    // "e_\xe9.bmp" arrives as "e_" with U+FFFD. The function under test can recover the byte only
    // from the request or from the folder on disk.
    const QString chosen =
        QFile::decodeName(QByteArray::fromStdString(folder.base() + "/" + c.chosen));
    const auto path = toolkit::fileSystemPath(chosen, request);
    if (c.expected)
        EXPECT_EQ(path, folder.base() + "/" + *c.expected);
    else
        EXPECT_EQ(path, std::nullopt);
}

// An offered raw name wins whenever it reads like the choice, even if the file does not exist yet
// or a valid look-alike does. Without an offer, a name that exists exactly as read is taken first,
// and then a raw name if it is the only one that reads so. Two candidates, as with the a_ files,
// give nothing. "x_" with U+FFFD matches neither the offer nor a file. A raw folder is resolved
// only when it was the one offered.
INSTANTIATE_TEST_SUITE_P(
    Names, FileSystemPathTest,
    testing::Values(
        RawNameCase{"Plain", "sheet.bmp", nullptr, "", "sheet.bmp"},
        RawNameCase{"OfferedRawName", "e_\xe9.bmp", nullptr, "e_\xe9.bmp", "e_\xe9.bmp"},
        RawNameCase{"OfferedRawNameNotThereYet", "n_\xe9.bmp", nullptr, "n_\xe9.bmp", "n_\xe9.bmp"},
        RawNameCase{"RawNameFoundInTheFolder", "e_\xe9.bmp", nullptr, "", "e_\xe9.bmp"},
        RawNameCase{"TwoRawNamesReadAlike", "a_\xe9.bmp", nullptr, "", std::nullopt},
        RawNameCase{"OfferedOneOfTwoAlike", "a_\xe8.bmp", nullptr, "a_\xe8.bmp", "a_\xe8.bmp"},
        RawNameCase{"ReplacementCharacterTyped", "x_\xef\xbf\xbd.bmp", nullptr, "e_\xe9.bmp",
                    std::nullopt},
        RawNameCase{"RealReplacementCharacterName", "r_\xef\xbf\xbd.bmp", nullptr, "",
                    "r_\xef\xbf\xbd.bmp"},
        // A valid name that reads the same is another file; the one offered is the user's own.
        RawNameCase{"OfferedRawNameBesideALookAlike", "l_\xe9.bmp", nullptr, "l_\xe9.bmp",
                    "l_\xe9.bmp"},
        RawNameCase{"LookAlikeChosenWithoutAnOffer", "l_\xef\xbf\xbd.bmp", nullptr, "",
                    "l_\xef\xbf\xbd.bmp"},
        RawNameCase{"InOfferedRawFolder", "d_\xe9/s.bmp", "d_\xe9/", "", "d_\xe9/s.bmp"},
        RawNameCase{"InRawFolderNotOffered", "d_\xe9/s.bmp", nullptr, "", std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(QtHostDialogTest, SavingUnderTheOfferedRawNameKeepsItsBytesAndAsksFirst) {
    const RawNameFolder folder;
    auto s = request(FileDialogRequest::Kind::Save);
    s.initialFolder = folder.base() + "/";
    s.initialName = "e_\xe9.bmp";
    s.confirmOverwrite = true;
    QString question;
    whenModal<QFileDialog>([&](QFileDialog* d) {
        // Armed inside the dialog's lambda and before accept, because the question comes up while
        // accept is still running.
        whenModal<QMessageBox>([&](QMessageBox* box) {
            question = box->text();
            box->button(QMessageBox::Ok)->click();
        });
        static_cast<QDialog*>(d)->accept();
    });
    const auto choice = host_.fileDialog(s);
    ASSERT_TRUE(choice.has_value());
    // The path and title carry the original byte \xe9, while the question below can only show its
    // readable form with U+FFFD.
    EXPECT_EQ(choice->path, folder.base() + "/e_\xe9.bmp");
    EXPECT_EQ(choice->title, "e_\xe9.bmp");
    EXPECT_EQ(question, QString::fromUtf8("e_\xef\xbf\xbd.bmp は既にあります。\n置き換えますか？"));
}

TEST_F(QtHostDialogTest, OpeningTheOfferedRawNameFindsTheFile) {
    const RawNameFolder folder;
    auto s = request(FileDialogRequest::Kind::Open);
    s.initialFolder = folder.base() + "/";
    s.initialName = "e_\xe9.bmp";
    // The name line can show no more than "e_" with U+FFFD, and no file in this folder has that
    // name. Accepting still has to find the one with the raw byte.
    whenModal<QFileDialog>([](QFileDialog* d) { static_cast<QDialog*>(d)->accept(); });
    const auto choice = host_.fileDialog(s);
    ASSERT_TRUE(choice.has_value());
    EXPECT_EQ(choice->path, folder.base() + "/e_\xe9.bmp");
    EXPECT_EQ(choice->title, "e_\xe9.bmp");
}

TEST_F(QtHostDialogTest, ANameThatCannotBeToldIsRefusedWithAMessage) {
    auto s = request(FileDialogRequest::Kind::Save);
    QString said;
    int shown = 0;
    // Answers both appearances of the dialog. The first time it enters a name that matches no
    // file, and the second time it cancels, which ends the host call.
    const auto answer = [&](QFileDialog* d) {
        if (++shown == 1) {
            // Waits for the refusal before the name is accepted, since the message appears as a
            // result of accepting.
            whenModal<QMessageBox>([&](QMessageBox* box) {
                said = box->text();
                box->button(QMessageBox::Ok)->click();
            });
            typeAndAccept(d, QString::fromUtf8("x_\xef\xbf\xbd.bmp"));
        } else {
            d->reject();
        }
    };
    whenModal<QFileDialog>(answer);
    // The dialog comes back after the message; the second time it is cancelled.
    auto* again = new QTimer(qApp);
    // whenModal would not do here, because it could take the first dialog for the second. This
    // timer also waits until the message text has been recorded, and while the message is still up
    // the cast to QFileDialog fails.
    QObject::connect(again, &QTimer::timeout, [&, again] {
        if (shown == 1 && !said.isEmpty())
            if (auto* d = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) {
                // Stopped before answering, so that the dialog is cancelled only once.
                again->stop();
                again->deleteLater();
                answer(d);
            }
    });
    again->start(0);
    EXPECT_FALSE(host_.fileDialog(s).has_value());
    EXPECT_EQ(shown, 2);
    EXPECT_EQ(said, QString::fromUtf8("このファイル名には読み取れない文字が含まれています。"
                                      "別の名前を指定してください。"));
    // The refusal must leave no file behind: only the one from SetUp is there.
    EXPECT_EQ(QDir(dir_.path()).entryList(QDir::Files), QStringList{QStringLiteral("sheet.bmp")});
}

struct ShownNameCase {
    const char* name;
    const char* bytes;
    const char* shown; // UTF-8
};

class ShownNameTest : public testing::TestWithParam<ShownNameCase> {};

// Bytes that form valid UTF-8 stay as they are, and each byte that does not is written as a
// backslash, "x" and two lower-case hex digits.
TEST_P(ShownNameTest, ShowsBytesThatAreNotUtf8AsHex) {
    EXPECT_EQ(toolkit::nameWithRawBytesShown(GetParam().bytes),
              QString::fromUtf8(GetParam().shown));
}

// "Overlong" spells a slash in two and in three bytes, which UTF-8 forbids. "Surrogate" would be
// U+D800 and "PastUnicode" U+110000, one past the last code point. "CutShort" lacks the third byte
// of its sequence. The replacement character in "Utf8" is valid text in its own right and must not
// be escaped.
INSTANTIATE_TEST_SUITE_P(
    Names, ShownNameTest,
    testing::Values(ShownNameCase{"Latin1", "e_\xe9.bmp", "e_\\xe9.bmp"},
                    ShownNameCase{"ShiftJis", "\x8a\xbf\x8e\x9a.bmp", "\\x8a\\xbf\\x8e\\x9a.bmp"},
                    ShownNameCase{"Utf8", "漢字_\xef\xbf\xbd.bmp", "漢字_\xef\xbf\xbd.bmp"},
                    ShownNameCase{"Overlong", "\xc0\xaf\xe0\x80\xaf", "\\xc0\\xaf\\xe0\\x80\\xaf"},
                    ShownNameCase{"Surrogate", "\xed\xa0\x80", "\\xed\\xa0\\x80"},
                    ShownNameCase{"PastUnicode", "\xf4\x90\x80\x80", "\\xf4\\x90\\x80\\x80"},
                    ShownNameCase{"CutShort", "a\xe3\x81", "a\\xe3\\x81"},
                    ShownNameCase{"FourBytes", "\xf0\x9f\x98\x80", "\xf0\x9f\x98\x80"}),
    [](const auto& info) { return std::string(info.param.name); });

// Names a folder may hold beside the ones Qt lists: other cases, other kinds of entry.
class UnreadableFolder {
  public:
    // All the names here except ok.bmp are raw. Beside the regular files stand a pipe, a folder
    // and three links: l_ leads to a regular file, b_ to nothing and k_ to the folder. The link
    // targets are relative, so they resolve inside this folder.
    UnreadableFolder() {
        base_ = dir_.path().toStdString() + "/";
        for (const char* name : {"e_\xe9.bmp", "A_\xe8.BMP", "x_\xe9.png", "ok.bmp"})
            RawNameFolder::touch(base_ + name);
        ::mkfifo((base_ + "p_\xe9.bmp").c_str(), 0644);
        ::mkdir((base_ + "d_\xe9.bmp").c_str(), 0755);
        ::symlink("e_\xe9.bmp", (base_ + "l_\xe9.bmp").c_str());
        ::symlink("gone", (base_ + "b_\xe9.bmp").c_str());
        ::symlink("d_\xe9.bmp", (base_ + "k_\xe9.bmp").c_str());
    }
    // Links are removed themselves and not followed.
    ~UnreadableFolder() { removeAll(base_); }
    UnreadableFolder(const UnreadableFolder&) = delete;
    UnreadableFolder& operator=(const UnreadableFolder&) = delete;
    const std::string& base() const { return base_; }

  private:
    QTemporaryDir dir_;
    std::string base_;
};

struct UnreadableCase {
    const char* name;
    QStringList patterns;
    std::size_t limit;
    // Compared as a vector, so the order counts too: names are sorted by byte, which puts "A_"
    // before "e_".
    std::vector<std::string> expected;
};

class UnreadableFilesTest : public testing::TestWithParam<UnreadableCase> {};

TEST_P(UnreadableFilesTest, ListsOnlyRegularFilesThatMatch) {
    const UnreadableFolder folder;
    const UnreadableCase& c = GetParam();
    EXPECT_EQ(toolkit::unreadableFiles(folder.base(), c.patterns, c.limit), c.expected);
}

// The pipe, the folder, the broken link and the link to the folder end in .bmp as well, so their
// absence shows that the kind of entry is checked and that links are followed for it. ok.bmp is
// missing because Qt can list it. An empty pattern list lets every name through, just as "*" does.
INSTANTIATE_TEST_SUITE_P(
    Folders, UnreadableFilesTest,
    testing::Values(UnreadableCase{"Sheets",
                                   patternsOf(qtNameFilters(SheetFilter)[0]),
                                   100,
                                   {"A_\xe8.BMP", "e_\xe9.bmp", "l_\xe9.bmp"}},
                    UnreadableCase{"Everything",
                                   patternsOf(qtNameFilters(SheetFilter)[1]),
                                   100,
                                   {"A_\xe8.BMP", "e_\xe9.bmp", "l_\xe9.bmp", "x_\xe9.png"}},
                    UnreadableCase{"NoFilter",
                                   {},
                                   100,
                                   {"A_\xe8.BMP", "e_\xe9.bmp", "l_\xe9.bmp", "x_\xe9.png"}},
                    UnreadableCase{"OtherPattern", {QStringLiteral("*.gif")}, 100, {}}),
    [](const auto& info) { return std::string(info.param.name); });

// Four entries would qualify, so a limit of 2 really cuts the list. Which two remain is not
// checked.
TEST(UnreadableFilesCapTest, StopsAtTheLimit) {
    const UnreadableFolder folder;
    EXPECT_EQ(toolkit::unreadableFiles(folder.base(), {QStringLiteral("*")}, 2).size(), 2u);
}

TEST(UnreadableFilesCapTest, AMissingFolderListsNothing) {
    EXPECT_TRUE(toolkit::unreadableFiles("/nonexistent/folder", {}, 100).empty());
}

// The dialog's row for names Qt does not list.
QListWidget* rawNameList(QFileDialog* dialog) {
    // Gives null when the dialog has no such child, so callers assert on it before use.
    return dialog->findChild<QListWidget*>(QStringLiteral("unreadableNameList"));
}

QStringList itemTexts(const QListWidget* list) {
    QStringList texts;
    for (int i = 0; i < list->count(); ++i)
        texts << list->item(i)->text();
    return texts;
}

class RawNameRowTest : public QtHostDialogTest {
  protected:
    // The base class runs first, because it checks that the temporary folder is valid before files
    // are put into it. The folder then holds one raw name and two readable ones, ok.bmp and
    // sheet.bmp.
    void SetUp() override {
        QtHostDialogTest::SetUp();
        base_ = dir_.path().toStdString() + "/";
        RawNameFolder::touch(base_ + "e_\xe9.bmp");
        RawNameFolder::touch(base_ + "ok.bmp");
    }
    // Runs before dir_ is destroyed, so the raw name is gone by the time QTemporaryDir cleans up.
    void TearDown() override { removeAll(base_); }
    std::string base_;
};

TEST_F(RawNameRowTest, OpenDialogListsTheRawNameAndReturnPicksItsBytes) {
    QStringList listed;
    bool shown = false;
    bool reachedByTab = false;
    whenModal<QFileDialog>([&](QFileDialog* d) {
        QListWidget* list = rawNameList(d);
        ASSERT_NE(list, nullptr);
        listed = itemTexts(list);
        shown = list->isVisible();
        // Tab from the name line reaches the list.
        auto* edit = d->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        // The focus chain is a ring, so the walk ends when it is back at the name line. Being in
        // the chain is not enough: the list also has to accept focus by Tab.
        for (QWidget* w = edit->nextInFocusChain(); w != edit; w = w->nextInFocusChain())
            if (w == list && (list->focusPolicy() & Qt::TabFocus))
                reachedByTab = true;
        list->setFocus();
        // The folder has one raw name, so row 0 is e_\xe9.bmp.
        list->setCurrentRow(0);
        QTest::keyClick(list, Qt::Key_Return);
    });
    const auto choice = host_.fileDialog(request(FileDialogRequest::Kind::Open));
    ASSERT_TRUE(choice.has_value());
    EXPECT_EQ(choice->path, base_ + "e_\xe9.bmp");
    EXPECT_EQ(choice->title, "e_\xe9.bmp");
    // The row shows the byte in hex, while the returned path holds the byte itself. The readable
    // files are not listed here.
    EXPECT_EQ(listed, QStringList{QStringLiteral("e_\\xe9.bmp")});
    EXPECT_TRUE(shown);
    EXPECT_TRUE(reachedByTab);
}

TEST_F(RawNameRowTest, SaveDialogDoubleClickAsksBeforeReplacing) {
    auto s = request(FileDialogRequest::Kind::Save);
    s.confirmOverwrite = true;
    QString question;
    whenModal<QFileDialog>([&](QFileDialog* d) {
        QListWidget* list = rawNameList(d);
        ASSERT_NE(list, nullptr);
        // Makes sure that item(0) exists before its position is taken.
        ASSERT_EQ(list->count(), 1);
        // Armed before the clicks, because the double click itself brings up the question.
        whenModal<QMessageBox>([&](QMessageBox* box) {
            question = box->text();
            box->button(QMessageBox::Ok)->click();
        });
        // The rectangle is in viewport coordinates, so the clicks have to go to the viewport and
        // not to the list.
        const QPoint at = list->visualItemRect(list->item(0)).center();
        // Qt's test double click lacks the press the list sees first in a real one.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
    });
    const auto choice = host_.fileDialog(s);
    ASSERT_TRUE(choice.has_value());
    EXPECT_EQ(choice->path, base_ + "e_\xe9.bmp");
    EXPECT_EQ(question, QString::fromUtf8("e_\xef\xbf\xbd.bmp は既にあります。\n置き換えますか？"));
}

TEST_F(QtHostDialogTest, RawNameRowIsHiddenWhereThereAreNone) {
    bool listHidden = false;
    bool labelHidden = false;
    whenModal<QFileDialog>([&](QFileDialog* d) {
        QListWidget* list = rawNameList(d);
        ASSERT_NE(list, nullptr);
        // Hidden and empty are both required, so a row that is out of sight but still filled would
        // fail.
        listHidden = !list->isVisible() && list->count() == 0;
        // The label is found through its buddy, the list it belongs to. If no label has that
        // buddy, labelHidden stays false and the test fails.
        const QLabel* label = nullptr;
        for (QLabel* l : d->findChildren<QLabel*>())
            if (l->buddy() == list)
                label = l;
        labelHidden = label && !label->isVisible();
        d->reject();
    });
    EXPECT_FALSE(host_.fileDialog(request(FileDialogRequest::Kind::Open)).has_value());
    EXPECT_TRUE(listHidden);
    EXPECT_TRUE(labelHidden);
}

TEST_F(QtHostDialogTest, CancelledDialogGivesNothing) {
    whenModal<QFileDialog>([](QFileDialog* d) { d->reject(); });
    EXPECT_FALSE(host_.fileDialog(request(FileDialogRequest::Kind::Open)).has_value());
}

struct MessageCase {
    toolkit::MessageIcon icon;
    toolkit::MessageButtons buttons;
    // The button the test clicks, which is Qt's own value; expectedAnswer is what the host has to
    // make of it.
    QMessageBox::StandardButton pressed;
    QMessageBox::Icon expectedIcon;
    QMessageBox::StandardButtons expectedButtons;
    toolkit::MessageAnswer expectedAnswer;
};

class QtHostMessageTest : public testing::TestWithParam<MessageCase> {};

TEST_P(QtHostMessageTest, ShowsTheBoxAndOnlyCancelCancels) {
    const MessageCase c = GetParam();
    QString text, title;
    QMessageBox::Icon icon{};
    QMessageBox::StandardButtons buttons{};
    whenModal<QMessageBox>([&](QMessageBox* box) {
        text = box->text();
        title = box->windowTitle();
        icon = box->icon();
        buttons = box->standardButtons();
        // Has to come after the reads, since the click closes the box and lets message() return.
        box->button(c.pressed)->click();
    });
    toolkit::QtHost host;
    // The text contains markup characters and has to reach the box unchanged, neither escaped nor
    // stripped.
    const auto answer = host.message("<b>a.bmp</b> & more", "警告", c.icon, c.buttons);
    EXPECT_EQ(text, QStringLiteral("<b>a.bmp</b> & more"));
    EXPECT_EQ(title, QStringLiteral("警告"));
    EXPECT_EQ(icon, c.expectedIcon);
    EXPECT_EQ(buttons, c.expectedButtons);
    EXPECT_EQ(answer, c.expectedAnswer);
}

using toolkit::MessageAnswer;
using toolkit::MessageButtons;
using toolkit::MessageIcon;

// Exclamation maps to Qt's Warning icon. The three buttons of YesNoCancel are each pressed once,
// so No is shown to be an answer distinct from Cancel.
INSTANTIATE_TEST_SUITE_P(
    Boxes, QtHostMessageTest,
    testing::Values(
        MessageCase{MessageIcon::Question, MessageButtons::OkCancel, QMessageBox::Ok,
                    QMessageBox::Question, QMessageBox::Ok | QMessageBox::Cancel,
                    MessageAnswer::Ok},
        MessageCase{MessageIcon::Question, MessageButtons::OkCancel, QMessageBox::Cancel,
                    QMessageBox::Question, QMessageBox::Ok | QMessageBox::Cancel,
                    MessageAnswer::Cancel},
        MessageCase{MessageIcon::Critical, MessageButtons::Ok, QMessageBox::Ok,
                    QMessageBox::Critical, QMessageBox::Ok, MessageAnswer::Ok},
        MessageCase{MessageIcon::Exclamation, MessageButtons::Ok, QMessageBox::Ok,
                    QMessageBox::Warning, QMessageBox::Ok, MessageAnswer::Ok},
        MessageCase{MessageIcon::Question, MessageButtons::YesNoCancel, QMessageBox::Yes,
                    QMessageBox::Question, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel,
                    MessageAnswer::Yes},
        MessageCase{MessageIcon::Question, MessageButtons::YesNoCancel, QMessageBox::No,
                    QMessageBox::Question, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel,
                    MessageAnswer::No},
        MessageCase{MessageIcon::Question, MessageButtons::YesNoCancel, QMessageBox::Cancel,
                    QMessageBox::Question, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel,
                    MessageAnswer::Cancel}));

// The three-answer question is answered from the keyboard: Return is はい, Escape キャンセル, and
// its buttons speak Japanese whatever translations the system has.
struct KeyCase {
    int key;
    MessageAnswer expected;
};

class QtHostThreeAnswerTest : public testing::TestWithParam<KeyCase> {};

TEST_P(QtHostThreeAnswerTest, KeysAnswerAndButtonsAreJapanese) {
    const KeyCase c = GetParam();
    QStringList texts;
    whenModal<QMessageBox>([&](QMessageBox* box) {
        for (const auto button : {QMessageBox::Yes, QMessageBox::No, QMessageBox::Cancel})
            texts << box->button(button)->text();
        // The key goes to the box and not to a button, so the box itself has to decide which
        // answer it means.
        QTest::keyClick(box, static_cast<Qt::Key>(c.key));
    });
    toolkit::QtHost host;
    const auto answer = host.message("シートの変更を保存しますか？", "終了", MessageIcon::Question,
                                     MessageButtons::YesNoCancel);
    // The labels are compared whole and contain no Latin letter, yet the keys Y and N still have
    // to answer.
    EXPECT_EQ(texts, (QStringList{QStringLiteral("はい"), QStringLiteral("いいえ"),
                                  QStringLiteral("キャンセル")}));
    EXPECT_EQ(answer, c.expected);
}

INSTANTIATE_TEST_SUITE_P(Keys, QtHostThreeAnswerTest,
                         testing::Values(KeyCase{Qt::Key_Return, MessageAnswer::Yes},
                                         KeyCase{Qt::Key_Escape, MessageAnswer::Cancel},
                                         KeyCase{Qt::Key_Y, MessageAnswer::Yes},
                                         KeyCase{Qt::Key_N, MessageAnswer::No}));

TEST(QtHostBusyTest, BusyPointerIsBalancedHoweverOftenItIsSet) {
    // The override cursor is global to the application, so one left set by other code would spoil
    // the checks below.
    ASSERT_EQ(QApplication::overrideCursor(), nullptr);
    {
        toolkit::QtHost host;
        host.setBusy(true);
        // Qt stacks override cursors, and two pushes would need two restores. The single
        // setBusy(false) below clears the pointer only if this second call pushes nothing.
        host.setBusy(true);
        ASSERT_NE(QApplication::overrideCursor(), nullptr);
        EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
        host.setBusy(false);
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
        // A release with nothing held has to do nothing.
        host.setBusy(false);
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
        // Left busy on purpose, so that the host's destructor has a cursor to give back.
        host.setBusy(true);
    }
    // A host that ends while busy gives the pointer back.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST(QtHostYieldTest, PendingEventsRun) {
    bool ran = false;
    // A zero timer fires only when events are processed, so ran can become true only inside
    // yieldEvents.
    QTimer::singleShot(0, qApp, [&ran] { ran = true; });
    toolkit::QtHost host;
    host.yieldEvents();
    EXPECT_TRUE(ran);
}

} // namespace
