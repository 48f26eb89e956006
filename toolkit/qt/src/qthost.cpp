#include "toolkit/qthost.h"

#include "toolkit/paths.h"
#include "toolkit/picture.h"

#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QGridLayout>
#include <QIdentityProxyModel>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QListWidget>
#include <QLocale>
#include <QMessageBox>
#include <QMimeDatabase>
#include <QPushButton>
#include <QRegularExpression>

#include <algorithm>
#include <dirent.h>
#include <filesystem>
#include <memory>
#include <sys/stat.h>
#include <vector>

namespace toolkit {

namespace {

QString caseInsensitivePattern(const QString& pattern) {
    if (pattern == QLatin1String("*.*"))
        return QStringLiteral("*"); // Windows' "every file", with or without a dot
    QString result;
    for (const QChar c : pattern) {
        const QChar lower = c.toLower();
        const QChar upper = c.toUpper();
        if (c.isLetter() && lower != upper)
            result += QLatin1Char('[') + lower + upper + QLatin1Char(']');
        else
            result += c;
    }
    return result;
}

QMessageBox::Icon messageBoxIcon(MessageIcon icon) {
    switch (icon) {
    case MessageIcon::Question:
        return QMessageBox::Question;
    case MessageIcon::Critical:
        return QMessageBox::Critical;
    case MessageIcon::Exclamation:
        return QMessageBox::Warning;
    case MessageIcon::Information:
        return QMessageBox::Information;
    }
    return QMessageBox::NoIcon;
}

// The file dialog's columns in Japanese whatever the process locale: Qt writes sizes and dates
// in the system's locale and takes its type texts from translations and descriptions that may
// lack Japanese.
class JapaneseFileColumns : public QIdentityProxyModel {
  public:
    using QIdentityProxyModel::QIdentityProxyModel;

    QVariant data(const QModelIndex& index, int role) const override {
        const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
        if (role != Qt::DisplayRole || files == nullptr || !index.isValid())
            return QIdentityProxyModel::data(index, role);
        const QFileInfo file = files->fileInfo(mapToSource(index));
        switch (index.column()) {
        case SizeColumn:
            if (file.isDir())
                return QString();
            return QLocale().formattedDataSize(file.size());
        case TypeColumn:
            return typeText(file);
        case DateColumn:
            return QLocale().toString(file.lastModified(), QLocale::ShortFormat);
        default:
            return QIdentityProxyModel::data(index, role);
        }
    }

    static QString typeText(const QFileInfo& file) {
        if (file.isRoot())
            return QStringLiteral("ドライブ");
        if (file.isDir())
            return QStringLiteral("フォルダー");
        // The type's own description where the system has it in Japanese (by the name alone,
        // as Qt looks it up, so that listing a folder reads no file).
        const QMimeType type = QMimeDatabase().mimeTypeForFile(file, QMimeDatabase::MatchExtension);
        const QString description = type.isDefault() ? QString() : type.comment();
        const bool japanese = std::any_of(description.begin(), description.end(),
                                          [](QChar c) { return c.unicode() >= 0x3000; });
        if (japanese)
            return description;
        const QString suffix = file.suffix();
        if (suffix.isEmpty())
            return QStringLiteral("ファイル");
        return suffix + QStringLiteral(" ファイル");
    }

  private:
    // QFileSystemModel's columns.
    static constexpr int SizeColumn = 1;
    static constexpr int TypeColumn = 2;
    static constexpr int DateColumn = 3;
};

// Said when the dialog gives back a name whose bytes cannot be told.
constexpr const char* UnreadableNameText =
    "このファイル名には読み取れない文字が含まれています。別の名前を指定してください。";
constexpr const char* UnreadableNameTitle = "警告";
constexpr const char* MissingFileText = "ファイルが見つかりません。";
// Follows the file's name when a file Qt could not see would be replaced.
constexpr const char* ReplaceText = " は既にあります。\n置き換えますか？";
constexpr const char* RawNamesLabel = "読み取れない名前:";
// Enough for any real folder of sheets; a folder made to be huge only gets a shorter list.
constexpr std::size_t MaxRawNamesListed = 1000;

bool exists(const std::string& path) {
    struct stat status {};
    return ::lstat(path.c_str(), &status) == 0;
}

QString decoded(const std::string& bytes) {
    return QFile::decodeName(QByteArray::fromStdString(bytes));
}

std::string withoutTrailingSeparator(std::string folder) {
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    return folder;
}

// The one entry of `folder` whose name reads as `name`, or nothing when none or several do.
std::optional<std::string> entryReadingAs(const std::string& folder, const QString& name) {
    const std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(folder.c_str()), ::closedir);
    if (!dir)
        return std::nullopt;
    std::optional<std::string> found;
    while (const dirent* entry = ::readdir(dir.get())) {
        if (decoded(entry->d_name) != name)
            continue;
        if (found)
            return std::nullopt;
        found = entry->d_name;
    }
    return found;
}

// Length of the well-formed UTF-8 sequence at `at`, or 0 when its first byte starts none.
// Overlong forms, surrogates and values past U+10FFFF are not well-formed, as for Qt.
std::size_t utf8SequenceAt(const std::string& bytes, std::size_t at) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
    const unsigned char lead = byte(at);
    if (lead < 0x80)
        return 1;
    std::size_t length = 0;
    unsigned char low = 0x80, high = 0xbf; // allowed range of the second byte
    if (lead >= 0xc2 && lead <= 0xdf) {
        length = 2;
    } else if (lead >= 0xe0 && lead <= 0xef) {
        length = 3;
        if (lead == 0xe0)
            low = 0xa0;
        if (lead == 0xed)
            high = 0x9f;
    } else if (lead >= 0xf0 && lead <= 0xf4) {
        length = 4;
        if (lead == 0xf0)
            low = 0x90;
        if (lead == 0xf4)
            high = 0x8f;
    } else {
        return 0;
    }
    if (at + length > bytes.size() || byte(at + 1) < low || byte(at + 1) > high)
        return 0;
    for (std::size_t i = 2; i < length; ++i)
        if ((byte(at + i) & 0xc0) != 0x80)
            return 0;
    return length;
}

} // namespace

QString nameWithRawBytesShown(const std::string& bytes) {
    QString shown;
    for (std::size_t at = 0; at < bytes.size();) {
        const std::size_t length = utf8SequenceAt(bytes, at);
        if (length == 0) {
            shown += QStringLiteral("\\x%1").arg(static_cast<unsigned char>(bytes[at]), 2, 16,
                                                 QLatin1Char('0'));
            ++at;
        } else {
            shown += QString::fromUtf8(bytes.data() + at, static_cast<qsizetype>(length));
            at += length;
        }
    }
    return shown;
}

std::vector<std::string> unreadableFiles(const std::string& folder, const QStringList& patterns,
                                         std::size_t limit) {
    std::vector<QRegularExpression> matchers;
    for (const QString& pattern : patterns)
        matchers.emplace_back(QRegularExpression::wildcardToRegularExpression(pattern),
                              QRegularExpression::CaseInsensitiveOption);
    std::vector<std::string> found;
    const std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(folder.c_str()), ::closedir);
    if (!dir)
        return found;
    while (const dirent* entry = ::readdir(dir.get())) {
        const std::string name = entry->d_name;
        bool readable = true;
        for (std::size_t at = 0; readable && at < name.size();) {
            const std::size_t length = utf8SequenceAt(name, at);
            readable = length != 0;
            at += length;
        }
        if (readable)
            continue;
        const QString decodedName = decoded(name);
        if (!matchers.empty() && std::none_of(matchers.begin(), matchers.end(), [&](const auto& m) {
                return m.match(decodedName).hasMatch();
            }))
            continue;
        // The status only: a pipe or device is never opened, and a link counts as what it
        // leads to, as in the dialog's own list.
        struct stat status {};
        if (::fstatat(::dirfd(dir.get()), name.c_str(), &status, 0) != 0 ||
            !S_ISREG(status.st_mode))
            continue;
        found.push_back(name);
        if (found.size() >= limit)
            break;
    }
    std::sort(found.begin(), found.end());
    return found;
}

namespace {

// The patterns of the filter the dialog shows, as "description (p1 p2)" gives them.
QStringList patternsOf(const QString& qtFilter) {
    const qsizetype open = qtFilter.lastIndexOf(QLatin1Char('('));
    if (open < 0 || !qtFilter.endsWith(QLatin1Char(')')))
        return {};
    return qtFilter.mid(open + 1, qtFilter.size() - open - 2)
        .split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

// Return picks the current entry here instead of reaching the dialog's default button, which
// would take the name in the edit line.
class RawNameList : public QListWidget {
  public:
    using QListWidget::QListWidget;
    std::function<void(QListWidgetItem*)> picked;

  protected:
    void keyPressEvent(QKeyEvent* event) override {
        if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && currentItem()) {
            event->accept();
            picked(currentItem());
            return;
        }
        QListWidget::keyPressEvent(event);
    }
};

} // namespace

std::optional<std::string> fileSystemPath(const QString& chosen, const FileDialogRequest& request) {
    const QFileInfo file(chosen);
    const std::string encoded = QFile::encodeName(file.absoluteFilePath()).toStdString();
    if (!chosen.contains(QChar::ReplacementCharacter))
        return encoded;
    // The offered name comes first: a valid name that merely reads the same (a real U+FFFD in
    // it) is another file, and writing there would leave the user's own as it was.
    if (!request.initialName.empty()) {
        std::string offered =
            request.initialName.front() == '/'
                ? request.initialName
                : withTrailingSeparator(request.initialFolder) + request.initialName;
        offered = std::filesystem::absolute(offered).lexically_normal().string();
        if (QFileInfo(decoded(offered)).absoluteFilePath() == file.absoluteFilePath())
            return offered;
    }
    if (exists(encoded))
        return encoded;
    // A folder that does not read back is known only when it is the one offered.
    std::string folder = QFile::encodeName(file.absolutePath()).toStdString();
    if (file.absolutePath().contains(QChar::ReplacementCharacter)) {
        if (request.initialFolder.empty())
            return std::nullopt;
        const std::string offered = withoutTrailingSeparator(
            std::filesystem::absolute(request.initialFolder).lexically_normal().string());
        if (QFileInfo(decoded(offered)).absoluteFilePath() != file.absolutePath())
            return std::nullopt;
        folder = offered;
    }
    const auto entry = entryReadingAs(folder, file.fileName());
    if (!entry)
        return std::nullopt;
    return withTrailingSeparator(folder) + *entry;
}

QStringList qtNameFilters(const std::string& filter) {
    const QStringList parts = QString::fromStdString(filter).split(QLatin1Char('|'));
    QStringList result;
    // A description without its pattern at the end has nothing to filter by and is dropped.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QStringList patterns;
        for (const QString& p : parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts))
            patterns << caseInsensitivePattern(p.trimmed());
        result << parts[i] + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) +
                      QLatin1Char(')');
    }
    return result;
}

QtHost::QtHost(std::function<QWidget*()> parentWindow) : parentWindow_(std::move(parentWindow)) {}

QtHost::~QtHost() {
    if (busy_)
        QApplication::restoreOverrideCursor();
}

QWidget* QtHost::dialogParent() const {
    return parentWindow_ ? parentWindow_() : QApplication::activeWindow();
}

MessageAnswer QtHost::message(const std::string& text, const std::string& title, MessageIcon icon,
                              MessageButtons buttons) {
    QMessageBox box(dialogParent());
    box.setIcon(messageBoxIcon(icon));
    box.setWindowTitle(QString::fromStdString(title));
    // File names may contain '<' and '&'; they are shown as written.
    box.setTextFormat(Qt::PlainText);
    box.setText(QString::fromStdString(text));
    if (buttons == MessageButtons::YesNoCancel) {
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        // In Japanese whether or not Qt's translations are installed.
        box.button(QMessageBox::Yes)->setText(QStringLiteral("はい"));
        box.button(QMessageBox::No)->setText(QStringLiteral("いいえ"));
        box.button(QMessageBox::Cancel)->setText(QStringLiteral("キャンセル"));
        // Y and N answer too, as on the desktops where these buttons read "はい(Y)".
        box.button(QMessageBox::Yes)->setShortcut(QKeySequence(Qt::Key_Y));
        box.button(QMessageBox::No)->setShortcut(QKeySequence(Qt::Key_N));
        box.setDefaultButton(QMessageBox::Yes);
        // The close box of the message counts as Escape.
        box.setEscapeButton(QMessageBox::Cancel);
        switch (box.exec()) {
        case QMessageBox::Yes:
            return MessageAnswer::Yes;
        case QMessageBox::No:
            return MessageAnswer::No;
        default:
            return MessageAnswer::Cancel;
        }
    }
    if (buttons == MessageButtons::OkCancel) {
        box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
        box.setEscapeButton(QMessageBox::Cancel);
    } else {
        box.setStandardButtons(QMessageBox::Ok);
        box.setEscapeButton(QMessageBox::Ok);
    }
    box.setDefaultButton(QMessageBox::Ok);
    return box.exec() == QMessageBox::Cancel ? MessageAnswer::Cancel : MessageAnswer::Ok;
}

std::optional<FileChoice> QtHost::fileDialog(const FileDialogRequest& request) {
    // Outlive the dialog, whose signals reach them.
    std::string shownFolder;            // the bytes of the folder the dialog shows
    std::optional<std::string> rawPick; // an entry picked from the names Qt does not list
    QFileDialog dialog(dialogParent(), QString::fromStdString(request.title));
    // Qt's own dialog behaves the same on every desktop, and the filters below depend on it.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    // The descriptions already name their patterns as the programs want them read.
    dialog.setOption(QFileDialog::HideNameFilterDetails);
    dialog.setProxyModel(new JapaneseFileColumns(&dialog));
    const bool save = request.kind == FileDialogRequest::Kind::Save;
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    // Qt looks for an existing file by the name as it reads it, and would call a file whose name
    // it cannot read missing; the host looks for such a file itself.
    const bool mustExist = !save && request.fileMustExist;
    const bool offeredUnreadable =
        QFile::encodeName(decoded(request.initialName)).toStdString() != request.initialName;
    dialog.setFileMode(mustExist && !offeredUnreadable ? QFileDialog::ExistingFile
                                                       : QFileDialog::AnyFile);
    dialog.setOption(QFileDialog::DontConfirmOverwrite, !(save && request.confirmOverwrite));

    const QStringList filters = qtNameFilters(request.filter);
    if (!filters.isEmpty()) {
        dialog.setNameFilters(filters);
        const qsizetype index = request.filterIndex - 1;
        dialog.selectNameFilter(filters[index >= 0 && index < filters.size() ? index : 0]);
    }
    QString suffix = QString::fromStdString(request.defaultExtension);
    if (suffix.startsWith(QLatin1Char('.')))
        suffix.remove(0, 1);
    dialog.setDefaultSuffix(suffix);
    if (!request.initialFolder.empty())
        dialog.setDirectory(QFile::decodeName(QByteArray::fromStdString(request.initialFolder)));
    if (!request.initialName.empty())
        dialog.selectFile(QFile::decodeName(QByteArray::fromStdString(request.initialName)));

    // Qt's dialog never lists a name that is not UTF-8; a row of its own lists them, and stays
    // hidden where there are none.
    auto* rawLabel = new QLabel(QString::fromUtf8(RawNamesLabel), &dialog);
    auto* rawList = new RawNameList(&dialog);
    rawList->setObjectName(QStringLiteral("unreadableNameList"));
    rawLabel->setBuddy(rawList);
    rawList->setMaximumHeight(rawList->fontMetrics().lineSpacing() * 4 + 2 * rawList->frameWidth() +
                              4);
    if (auto* grid = qobject_cast<QGridLayout*>(dialog.layout())) {
        const int row = grid->rowCount();
        grid->addWidget(rawLabel, row, 0);
        grid->addWidget(rawList, row, 1, 1, grid->columnCount() - 1);
    }
    const auto listRawNames = [&] {
        rawList->clear();
        const QString folder = dialog.directory().absolutePath();
        shownFolder = QFile::encodeName(folder).toStdString();
        if (folder.contains(QChar::ReplacementCharacter)) {
            const std::string offered = withoutTrailingSeparator(
                std::filesystem::absolute(request.initialFolder).lexically_normal().string());
            shownFolder = !request.initialFolder.empty() &&
                                  QFileInfo(decoded(offered)).absoluteFilePath() == folder
                              ? offered
                              : std::string();
        }
        if (!shownFolder.empty())
            for (const std::string& name : unreadableFiles(
                     shownFolder, patternsOf(dialog.selectedNameFilter()), MaxRawNamesListed)) {
                auto* item = new QListWidgetItem(nameWithRawBytesShown(name), rawList);
                item->setData(Qt::UserRole, QByteArray::fromStdString(name));
            }
        rawLabel->setVisible(rawList->count() > 0);
        rawList->setVisible(rawList->count() > 0);
    };
    QObject::connect(&dialog, &QFileDialog::directoryEntered, rawList, listRawNames);
    QObject::connect(&dialog, &QFileDialog::filterSelected, rawList, listRawNames);
    rawList->picked = [&](QListWidgetItem* item) {
        rawPick = withTrailingSeparator(shownFolder) +
                  item->data(Qt::UserRole).toByteArray().toStdString();
        // Not accept(), which would take the edit line instead.
        static_cast<QDialog&>(dialog).done(QDialog::Accepted);
    };
    QObject::connect(rawList, &QListWidget::itemDoubleClicked, rawList, rawList->picked);

    for (;;) {
        rawPick.reset();
        listRawNames();
        if (dialog.exec() != QDialog::Accepted)
            return std::nullopt;
        const QStringList chosen = dialog.selectedFiles();
        if (!rawPick && chosen.isEmpty())
            return std::nullopt;
        // Paths travel as the file system's bytes, not as UTF-8 by assumption.
        const std::optional<std::string> path =
            rawPick ? rawPick : fileSystemPath(chosen.front(), request);
        if (!path) {
            message(UnreadableNameText, UnreadableNameTitle, MessageIcon::Exclamation,
                    MessageButtons::Ok);
            continue;
        }
        if (mustExist && !exists(*path)) {
            message(MissingFileText, request.title, MessageIcon::Exclamation, MessageButtons::Ok);
            continue;
        }
        const std::string name = path->substr(folderOf(*path).size());
        // Qt does not see a file whose name it cannot read, so it asked nothing before
        // replacing it.
        const bool unseen =
            rawPick || chosen.isEmpty() ||
            *path != QFile::encodeName(QFileInfo(chosen.front()).absoluteFilePath()).toStdString();
        if (save && request.confirmOverwrite && unseen && exists(*path) &&
            message(decoded(name).toStdString() + ReplaceText, request.title,
                    MessageIcon::Exclamation, MessageButtons::OkCancel) != MessageAnswer::Ok)
            continue;
        return FileChoice{*path, name};
    }
}

void QtHost::beep() {
    QApplication::beep();
}

void QtHost::setBusy(bool busy) {
    // Qt stacks override cursors; keeping at most one of ours keeps the pointer balanced however
    // often a handler repeats itself.
    if (busy == busy_)
        return;
    if (busy)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QApplication::restoreOverrideCursor();
    busy_ = busy;
}

void QtHost::yieldEvents() {
    QCoreApplication::processEvents();
}

sheetcore::Image QtHost::loadPicture(const std::string& path) {
    return loadPictureFile(path);
}

} // namespace toolkit
