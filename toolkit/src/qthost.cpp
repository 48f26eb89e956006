/*
 * Puts messages, file dialogs, the busy pointer and picture loading on top of Qt widgets. Both
 * kinds of dialog run modally, block the caller until they are answered, and ask dialogParent()
 * for their parent when they open. A file request has its filter string turned into Qt's form
 * first, and the chosen path comes back as file system bytes. The only state kept between calls,
 * besides the parent callback, is the busy flag, which setBusy() and the destructor share so that
 * an override cursor is taken back exactly once.
 */
#include "toolkit/qthost.h"

#include "toolkit/picture.h"

#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>

namespace toolkit {

namespace {

// Spells out both cases of each letter, so that matching ignores case even on a case-sensitive
// file system: "*.bmp" becomes "*.[bB][mM][pP]". Digits, signs and letters without case pass
// through unchanged.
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

} // namespace

// Splits alternating descriptions and patterns: "Pictures|*.bmp;*.gif" gives the single entry
// "Pictures (*.[bB][mM][pP] *.[gG][iI][fF])". An empty string splits into one empty part, which
// makes no pair, so the result is empty.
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

// The override cursor belongs to the application and would outlive this object, leaving the wait
// pointer on for good.
QtHost::~QtHost() {
    if (busy_)
        QApplication::restoreOverrideCursor();
}

// Asked anew for each dialog, so the parent follows whichever window is current. Without a
// callback the active window serves, and that may be null, which gives a dialog without a parent.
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
    // The escape button also answers for closing the box by its frame: Cancel where there is one,
    // otherwise Ok, so a plain message can only return Ok.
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
    QFileDialog dialog(dialogParent(), QString::fromStdString(request.title));
    // Qt's own dialog behaves the same on every desktop, and the filters below depend on it.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    // The descriptions already name their patterns as the programs want them read.
    dialog.setOption(QFileDialog::HideNameFilterDetails);
    const bool save = request.kind == FileDialogRequest::Kind::Save;
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    // Only opening can insist on an existing file; a save request must accept new names, whatever
    // fileMustExist says.
    dialog.setFileMode(!save && request.fileMustExist ? QFileDialog::ExistingFile
                                                      : QFileDialog::AnyFile);
    dialog.setOption(QFileDialog::DontConfirmOverwrite, !(save && request.confirmOverwrite));

    const QStringList filters = qtNameFilters(request.filter);
    if (!filters.isEmpty()) {
        dialog.setNameFilters(filters);
        // filterIndex counts from 1: with three filters, 2 selects filters[1], while 0 or 4 falls
        // back to the first.
        const qsizetype index = request.filterIndex - 1;
        dialog.selectNameFilter(filters[index >= 0 && index < filters.size() ? index : 0]);
    }
    QString suffix = QString::fromStdString(request.defaultExtension);
    // "bmp" and ".bmp" are both accepted; Qt puts its own dot between name and suffix.
    if (suffix.startsWith(QLatin1Char('.')))
        suffix.remove(0, 1);
    dialog.setDefaultSuffix(suffix);
    if (!request.initialFolder.empty())
        dialog.setDirectory(QFile::decodeName(QByteArray::fromStdString(request.initialFolder)));
    // Comes after setDirectory(), so that a bare name is taken to lie in the initial folder.
    if (!request.initialName.empty())
        dialog.selectFile(QFile::decodeName(QByteArray::fromStdString(request.initialName)));

    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    const QStringList chosen = dialog.selectedFiles();
    if (chosen.isEmpty())
        return std::nullopt;
    // Paths travel as the file system's bytes, not as UTF-8 by assumption.
    const QFileInfo file(chosen.front());
    return FileChoice{QFile::encodeName(file.absoluteFilePath()).toStdString(),
                      QFile::encodeName(file.fileName()).toStdString()};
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

// Handlers of waiting events run before this returns, so callers must be ready for their own state
// to change meanwhile.
void QtHost::yieldEvents() {
    QCoreApplication::processEvents();
}

sheetcore::Image QtHost::loadPicture(const std::string& path) {
    return loadPictureFile(path);
}

} // namespace toolkit
