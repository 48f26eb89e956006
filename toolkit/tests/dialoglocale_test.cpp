// The file dialog under the C locale, as a program started with LANG=C sees it: its own main
// sets the locale before the application is made.

#include "toolkit/application.h"
#include "toolkit/qthost.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLocale>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeView>
#include <QtTest>
#include <gtest/gtest.h>

#include <algorithm>
#include <clocale>
#include <cstdlib>

namespace toolkit {
namespace {

struct Shown {
    QString text;
    QString type;
    QString date;
};

// What the dialog's detail view shows in the row of the named entry.
Shown shownRow(const QTreeView* view, const QString& name) {
    // The columns are those of Qt's file system model: 0 the name, 2 the type, 3 the date. An
    // entry not listed yet gives empty texts, which is what the waiting loop in the test looks
    // for.
    const QAbstractItemModel* model = view->model();
    const QModelIndex root = view->rootIndex();
    for (int row = 0; row < model->rowCount(root); ++row) {
        if (model->index(row, 0, root).data().toString() == name)
            return {name, model->index(row, 2, root).data().toString(),
                    model->index(row, 3, root).data().toString()};
    }
    return {};
}

TEST(FileDialogUnderTheCLocale, TypesAndDatesAreJapanese) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("sub")));
    QFile picture(dir.filePath(QStringLiteral("a.bmp")));
    ASSERT_TRUE(picture.open(QIODevice::WriteOnly));
    picture.close();
    // A suffix chosen to be unknown to the system, so that the type has to be built from the
    // suffix itself.
    QFile unknown(dir.filePath(QStringLiteral("b.zqx")));
    ASSERT_TRUE(unknown.open(QIODevice::WriteOnly));
    unknown.close();
    const QDateTime modified = QFileInfo(picture.fileName()).lastModified();

    Shown folder, file, other;
    // fileDialog() blocks in an event loop of its own, so the inspection is queued beforehand and
    // runs inside that loop once the dialog is up. It has to close the dialog, or the call below
    // would not return.
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        auto* view = dialog->findChild<QTreeView*>(QStringLiteral("treeView"));
        ASSERT_NE(view, nullptr);
        // The file system model reads the folder in a thread of its own.
        EXPECT_TRUE(QTest::qWaitFor([&] {
            return !shownRow(view, QStringLiteral("a.bmp")).text.isEmpty() &&
                   !shownRow(view, QStringLiteral("b.zqx")).text.isEmpty() &&
                   !shownRow(view, QStringLiteral("sub")).text.isEmpty();
        }));
        // Copied out before reject(), because the dialog and its view are gone once fileDialog()
        // returns.
        folder = shownRow(view, QStringLiteral("sub"));
        file = shownRow(view, QStringLiteral("a.bmp"));
        other = shownRow(view, QStringLiteral("b.zqx"));
        dialog->reject();
    });
    QtHost host;
    FileDialogRequest request;
    request.kind = FileDialogRequest::Kind::Open;
    request.title = "読込ファイルの指定";
    // "*.*" is turned into "*", so the files are listed whatever their suffix.
    request.filter = "すべて|*.*";
    request.initialFolder = dir.path().toStdString() + "/";
    // The rejected dialog yields no choice; the rows read meanwhile are checked from here on.
    EXPECT_FALSE(host.fileDialog(request));

    EXPECT_EQ(folder.type, QStringLiteral("フォルダー"));
    // The system's own description of a known type, where it has one in Japanese.
    EXPECT_TRUE(file.type == QStringLiteral("bmp ファイル") ||
                (file.type.contains(QStringLiteral("BMP")) &&
                 std::any_of(file.type.begin(), file.type.end(),
                             [](QChar c) { return c.unicode() >= 0x3000; })))
        << file.type.toStdString();
    EXPECT_EQ(other.type, QStringLiteral("zqx ファイル"));
    const QLocale japanese(QLocale::Japanese, QLocale::Japan);
    // The expected date is formatted with an explicit Japanese locale, since the default one
    // follows the C locale set in main.
    EXPECT_EQ(file.date, japanese.toString(modified, QLocale::ShortFormat));
    EXPECT_FALSE(file.date.isEmpty());
}

} // namespace
} // namespace toolkit

// The order matters: the environment first, then setlocale(), which reads it, then the
// application, which takes its locale from both. LC_ALL outranks LANG and the other LC_ variables,
// and LANGUAGE is removed because it could still name a preferred language.
int main(int argc, char** argv) {
    ::setenv("LANG", "C", 1);
    ::setenv("LC_ALL", "C", 1);
    ::unsetenv("LANGUAGE");
    std::setlocale(LC_ALL, "");
    // Without a platform chosen by the caller, the test runs with no display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    toolkit::prepareApplication(app);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
