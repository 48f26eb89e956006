#pragma once

#include "toolkit/host.h"

#include <QStringList>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class QWidget;

namespace toolkit {

// Converts "desc|pattern|..." into Qt name filters whose patterns match both cases of every
// letter, so "I*.dtx" also finds I0000001.DTX on a case-sensitive file system. "*.*" becomes
// "*", and patterns joined by ';' become Qt's space-separated list.
QStringList qtNameFilters(const std::string& filter);

// The file system's bytes for the path a file dialog gave back. Qt reads names as UTF-8 and puts
// U+FFFD for bytes that are not, so such a name is found again by its bytes: the name the request
// offered, or else the one entry of the folder that reads the same. Nothing when no name there
// reads as `chosen`: writing under the name as Qt reads it would make a file nobody asked for.
std::optional<std::string> fileSystemPath(const QString& chosen, const FileDialogRequest& request);

// A name as the file dialogs show it: bytes that are not UTF-8 as \xNN, so that names differing
// only there stay apart.
QString nameWithRawBytesShown(const std::string& bytes);

// The regular files of `folder` (links followed) whose names are not UTF-8 and match one of the
// Qt wildcard `patterns` in either case, sorted by their bytes, at most `limit`. Qt's own folder
// listing leaves such names out.
std::vector<std::string> unreadableFiles(const std::string& folder, const QStringList& patterns,
                                         std::size_t limit);

class QtHost : public Host {
  public:
    // Dialogs are centred on the window the function returns at the time they open.
    explicit QtHost(std::function<QWidget*()> parentWindow = {});
    ~QtHost() override;
    QtHost(const QtHost&) = delete;
    QtHost& operator=(const QtHost&) = delete;

    MessageAnswer message(const std::string& text, const std::string& title, MessageIcon icon,
                          MessageButtons buttons) override;
    std::optional<FileChoice> fileDialog(const FileDialogRequest& request) override;
    void beep() override;
    void setBusy(bool busy) override;
    void yieldEvents() override;
    sheetcore::Image loadPicture(const std::string& path) override;

  private:
    QWidget* dialogParent() const;

    std::function<QWidget*()> parentWindow_;
    bool busy_ = false;
};

} // namespace toolkit
