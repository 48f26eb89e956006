#include "toolkit/qthost.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QMessageBox>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

using toolkit::FileDialogRequest;
using toolkit::qtNameFilters;

const std::string SheetFilter = "BMP FILES (*.BMP)|*.bmp|ALL FILES (*.*)|*.*";

struct FilterCase {
    std::string filter;
    QStringList expected;
};

class NameFilterTest : public testing::TestWithParam<FilterCase> {};

TEST_P(NameFilterTest, BecomesQtFilters) {
    EXPECT_EQ(qtNameFilters(GetParam().filter), GetParam().expected);
}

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
    const qsizetype open = qtFilter.lastIndexOf(QLatin1Char('('));
    return qtFilter.mid(open + 1, qtFilter.size() - open - 2).split(QLatin1Char(' '));
}

bool anyPatternMatches(const QString& qtFilter, const QString& fileName) {
    for (const QString& pattern : patternsOf(qtFilter)) {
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
    ASSERT_FALSE(filters.isEmpty());
    EXPECT_EQ(anyPatternMatches(filters.front(), QString::fromUtf8(GetParam().fileName)),
              GetParam().matches);
}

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
    auto* timer = new QTimer(qApp);
    QObject::connect(timer, &QTimer::timeout, [timer, act] {
        if (auto* widget = qobject_cast<W*>(QApplication::activeModalWidget())) {
            timer->stop();
            timer->deleteLater();
            act(widget);
        }
    });
    timer->start(0);
}

class QtHostDialogTest : public testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        QFile existing(dir_.filePath(QStringLiteral("sheet.bmp")));
        ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
    }
    FileDialogRequest request(FileDialogRequest::Kind kind) const {
        FileDialogRequest s;
        s.kind = kind;
        s.title = "読込ファイルの指定";
        s.defaultExtension = ".bmp";
        s.filter = SheetFilter;
        s.initialFolder = dir_.path().toStdString() + "/";
        return s;
    }
    std::string inDir(const char* name) const {
        return QDir(dir_.path()).absoluteFilePath(QString::fromUtf8(name)).toStdString();
    }

    QTemporaryDir dir_;
    toolkit::QtHost host_;
};

void typeAndAccept(QFileDialog* dialog, const QString& name) {
    auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    ASSERT_NE(edit, nullptr);
    edit->setText(name);
    static_cast<QDialog*>(dialog)->accept(); // QFileDialog hides it; the override runs
}

TEST_F(QtHostDialogTest, OpenDialogIsSetUpAsAskedAndReturnsTheTypedFile) {
    auto s = request(FileDialogRequest::Kind::Open);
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
        if (auto* combo = d->findChild<QComboBox*>(QStringLiteral("fileTypeCombo")))
            shownFilter = combo->itemText(0);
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

class QtHostFilterIndexTest : public QtHostDialogTest,
                              public testing::WithParamInterface<FilterIndexCase> {};

TEST_P(QtHostFilterIndexTest, ChosenFilterIsShownAndListsFilesOfEitherCase) {
    auto s = request(FileDialogRequest::Kind::Open);
    s.filterIndex = GetParam().filterIndex;
    QString shown;
    QStringList patterns;
    whenModal<QFileDialog>([&](QFileDialog* d) {
        shown = d->selectedNameFilter();
        if (auto* model = d->findChild<QFileSystemModel*>())
            patterns = model->nameFilters();
        d->reject();
    });
    host_.fileDialog(s);
    EXPECT_EQ(shown, QString::fromUtf8(GetParam().shown));
    EXPECT_EQ(patterns, GetParam().patterns);
}

INSTANTIATE_TEST_SUITE_P(
    Indices, QtHostFilterIndexTest,
    testing::Values(FilterIndexCase{1, "BMP FILES (*.BMP)", {"*.[bB][mM][pP]"}},
                    FilterIndexCase{2, "ALL FILES (*.*)", {"*"}},
                    FilterIndexCase{0, "BMP FILES (*.BMP)", {"*.[bB][mM][pP]"}},
                    FilterIndexCase{3, "BMP FILES (*.BMP)", {"*.[bB][mM][pP]"}}));

TEST_F(QtHostDialogTest, OpenDialogForNewNamesTakesAMissingFileAndAddsTheExtension) {
    auto s = request(FileDialogRequest::Kind::Open);
    s.fileMustExist = false;
    QFileDialog::FileMode fileMode{};
    whenModal<QFileDialog>([&](QFileDialog* d) {
        fileMode = d->fileMode();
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
    s.initialName = "sheet.bmp";
    QFileDialog::AcceptMode acceptMode{};
    bool confirms = false;
    QString preset;
    whenModal<QFileDialog>([&](QFileDialog* d) {
        acceptMode = d->acceptMode();
        confirms = !d->testOption(QFileDialog::DontConfirmOverwrite);
        if (auto* edit = d->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
            preset = edit->text();
        // Answer a replace question, should one come, with Yes.
        whenModal<QMessageBox>([](QMessageBox* box) {
            if (auto* yes = box->button(QMessageBox::Yes))
                yes->click();
        });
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

TEST_F(QtHostDialogTest, CancelledDialogGivesNothing) {
    whenModal<QFileDialog>([](QFileDialog* d) { d->reject(); });
    EXPECT_FALSE(host_.fileDialog(request(FileDialogRequest::Kind::Open)).has_value());
}

struct MessageCase {
    toolkit::MessageIcon icon;
    toolkit::MessageButtons buttons;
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
        box->button(c.pressed)->click();
    });
    toolkit::QtHost host;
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

INSTANTIATE_TEST_SUITE_P(
    Boxes, QtHostMessageTest,
    testing::Values(MessageCase{MessageIcon::Question, MessageButtons::OkCancel, QMessageBox::Ok,
                                QMessageBox::Question, QMessageBox::Ok | QMessageBox::Cancel,
                                MessageAnswer::Ok},
                    MessageCase{MessageIcon::Question, MessageButtons::OkCancel,
                                QMessageBox::Cancel, QMessageBox::Question,
                                QMessageBox::Ok | QMessageBox::Cancel, MessageAnswer::Cancel},
                    MessageCase{MessageIcon::Critical, MessageButtons::Ok, QMessageBox::Ok,
                                QMessageBox::Critical, QMessageBox::Ok, MessageAnswer::Ok},
                    MessageCase{MessageIcon::Exclamation, MessageButtons::Ok, QMessageBox::Ok,
                                QMessageBox::Warning, QMessageBox::Ok, MessageAnswer::Ok}));

TEST(QtHostBusyTest, BusyPointerIsBalancedHoweverOftenItIsSet) {
    ASSERT_EQ(QApplication::overrideCursor(), nullptr);
    {
        toolkit::QtHost host;
        host.setBusy(true);
        host.setBusy(true);
        ASSERT_NE(QApplication::overrideCursor(), nullptr);
        EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
        host.setBusy(false);
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
        host.setBusy(false);
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
        host.setBusy(true);
    }
    // A host that ends while busy gives the pointer back.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST(QtHostYieldTest, PendingEventsRun) {
    bool ran = false;
    QTimer::singleShot(0, qApp, [&ran] { ran = true; });
    toolkit::QtHost host;
    host.yieldEvents();
    EXPECT_TRUE(ran);
}

} // namespace
