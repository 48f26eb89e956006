// Dropped files: which drops open a file and which are refused, and that a window's drop
// handler hears of them through Qt's own drag and drop events.

#include "scripted_host.h"
#include "temp_folder.h"
#include "toolkit/drop.h"
#include "toolkit/filedrop.h"

#include <QCoreApplication>
#include <QDropEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QUrl>
#include <QWidget>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using toolkit::DropVerdict;

struct JudgeCase {
    const char* what;
    std::vector<std::string> local; // names inside the test folder
    int others;
    const char* opens;   // name inside the test folder, or null when refused
    const char* refusal; // the message's first part, when refused
};

class JudgeDrop : public testing::TestWithParam<JudgeCase> {};

TEST_P(JudgeDrop, OpensOneFileAndRefusesTheRest) {
    testsupport::TempFolder temp("drop");
    testsupport::writeBytes(temp / "a.bmp", {1});
    testsupport::writeBytes(temp / "b.bmp", {2});
    std::filesystem::create_directory(temp / "folder");
    std::vector<std::string> local;
    for (const std::string& name : GetParam().local)
        local.push_back((temp / name).string());

    const DropVerdict verdict = toolkit::judgeDrop(local, GetParam().others);
    if (GetParam().opens != nullptr) {
        EXPECT_EQ(verdict, (DropVerdict{(temp / GetParam().opens).string(), {}}));
    } else {
        EXPECT_TRUE(verdict.path.empty());
        EXPECT_EQ(verdict.refusal.rfind(GetParam().refusal, 0), 0u) << verdict.refusal;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, JudgeDrop,
    testing::Values(
        JudgeCase{"one file", {"a.bmp"}, 0, "a.bmp", nullptr},
        // Opening says that it is missing, as the dialog's path would.
        JudgeCase{"one missing file", {"gone.bmp"}, 0, "gone.bmp", nullptr},
        JudgeCase{"two files", {"a.bmp", "b.bmp"}, 0, nullptr, toolkit::DropSeveralText},
        JudgeCase{"a file and a web address", {"a.bmp"}, 1, nullptr, toolkit::DropSeveralText},
        JudgeCase{"a folder", {"folder"}, 0, nullptr, toolkit::DropFolderText},
        JudgeCase{"a web address", {}, 1, nullptr, toolkit::DropNotAFileText},
        JudgeCase{"nothing", {}, 0, nullptr, toolkit::DropNotAFileText}));

TEST(JudgeDrop, AFolderIsNamedInTheMessage) {
    testsupport::TempFolder temp("drop");
    const DropVerdict verdict = toolkit::judgeDrop({temp.path().string()}, 0);
    EXPECT_EQ(verdict.refusal,
              std::string(toolkit::DropFolderText) + "\n\n" + temp.path().string());
}

// A window with a text box, which takes text drops of its own.
class DropWindow : public testing::Test {
  protected:
    void SetUp() override {
        window = std::make_unique<QWidget>();
        window->resize(200, 100);
        box = new QLineEdit(window.get());
        box->setGeometry(10, 10, 100, 20);
        box->setReadOnly(true);
        toolkit::acceptFileDrops(window.get(), host,
                                 [this](const std::string& path) { opened.push_back(path); });
    }

    // Drags the addresses onto the widget and drops them there; true when the drop was taken.
    bool drop(QWidget* target, const QList<QUrl>& urls) {
        QMimeData data;
        data.setUrls(urls);
        QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(target, &enter);
        if (!enter.isAccepted())
            return false;
        const std::size_t openedBefore = opened.size();
        QDropEvent dropped(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(target, &dropped);
        // The file is opened once the drop has ended.
        EXPECT_EQ(opened.size(), openedBefore);
        QCoreApplication::processEvents();
        return dropped.isAccepted();
    }

    // Drops the addresses as a file manager sends them: the bytes of a text/uri-list.
    bool dropUriList(const QByteArray& list) {
        QMimeData data;
        data.setData(QStringLiteral("text/uri-list"), list);
        QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(window.get(), &enter);
        if (!enter.isAccepted())
            return false;
        QDropEvent dropped(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(window.get(), &dropped);
        QCoreApplication::processEvents();
        return dropped.isAccepted();
    }

    testsupport::ScriptedHost host;
    std::unique_ptr<QWidget> window;
    QLineEdit* box = nullptr;
    std::vector<std::string> opened;
};

TEST_F(DropWindow, OneFileIsOpenedAlsoWhenDroppedOnTheTextBox) {
    testsupport::TempFolder temp("drop");
    testsupport::writeBytes(temp / "a.bmp", {1});
    const QString path = QString::fromStdString((temp / "a.bmp").string());
    EXPECT_TRUE(window->acceptDrops());
    ASSERT_TRUE(drop(box, {QUrl::fromLocalFile(path)}));
    ASSERT_TRUE(drop(window.get(), {QUrl::fromLocalFile(path)}));
    EXPECT_EQ(opened, (std::vector<std::string>{path.toStdString(), path.toStdString()}));
    EXPECT_TRUE(host.messages.empty());
}

TEST_F(DropWindow, SeveralFilesAreRefusedWithAMessage) {
    ASSERT_TRUE(
        drop(window.get(), {QUrl::fromLocalFile("/tmp/a.bmp"), QUrl::fromLocalFile("/tmp/b.bmp")}));
    EXPECT_TRUE(opened.empty());
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0].text, toolkit::DropSeveralText);
    EXPECT_EQ(host.messages[0].title, "警告");
    EXPECT_EQ(host.messages[0].icon, toolkit::MessageIcon::Exclamation);
}

struct RawDropCase {
    const char* what;
    const char* host;    // between "file://" and the path
    const char* name;    // the file's name as the file system's bytes
    const char* encoded; // the name as the address gives it
    bool opens;
};

// The file is opened by the bytes of its name, whatever they are; "localhost" is this machine.
TEST_F(DropWindow, OpensTheNameByItsBytes) {
    const RawDropCase cases[] = {
        {"Latin-1 name", "", "e_\xe9.bmp", "e_%E9.bmp", true},
        {"Shift_JIS name", "", "\x83\x65\x83\x58\x83\x67.bmp", "%83e%83X%83g.bmp", true},
        {"UTF-8 name", "", "\xe7\xb5\xb5.bmp", "%E7%B5%B5.bmp", true},
        {"percent sign in the name", "", "100%.bmp", "100%25.bmp", true},
        {"localhost", "localhost", "a.bmp", "a.bmp", true},
        {"another machine", "elsewhere", "a.bmp", "a.bmp", false},
    };
    testsupport::TempFolder temp("drop");
    const QByteArray folder =
        QByteArray::fromStdString(temp.path().string()).toPercentEncoding("/");
    for (const RawDropCase& c : cases) {
        SCOPED_TRACE(c.what);
        testsupport::writeBytes(temp / c.name, {1});
        opened.clear();
        host.messages.clear();
        const QByteArray list = QByteArray("file://") + c.host + folder + "/" + c.encoded + "\r\n";
        ASSERT_TRUE(dropUriList(list));
        if (c.opens) {
            EXPECT_EQ(opened, (std::vector<std::string>{(temp / c.name).string()}));
            EXPECT_TRUE(host.messages.empty());
        } else {
            EXPECT_TRUE(opened.empty());
            ASSERT_EQ(host.messages.size(), 1u);
            EXPECT_EQ(host.messages[0].text, toolkit::DropNotAFileText);
        }
    }
}

TEST_F(DropWindow, TextIsNotTakenForAFile) {
    QMimeData data;
    data.setText("hello");
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    enter.ignore();
    QCoreApplication::sendEvent(window.get(), &enter);
    EXPECT_FALSE(enter.isAccepted());
}

} // namespace
