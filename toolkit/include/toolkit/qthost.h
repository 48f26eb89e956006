#pragma once

#include "toolkit/host.h"

#include <QStringList>
#include <functional>

class QWidget;

namespace toolkit {

// Converts "desc|pattern|..." into Qt name filters whose patterns match both cases of every
// letter, so "I*.dtx" also finds I0000001.DTX on a case-sensitive file system. "*.*" becomes
// "*", and patterns joined by ';' become Qt's space-separated list.
QStringList qtNameFilters(const std::string& filter);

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
