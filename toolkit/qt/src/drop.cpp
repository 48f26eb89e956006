#include "toolkit/drop.h"
#include "toolkit/filedrop.h"

#include <QApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QTimer>
#include <QUrl>
#include <QWidget>

#include <filesystem>
#include <optional>
#include <string>
#include <system_error>
#include <utility>

namespace toolkit {

DropVerdict judgeDrop(const std::vector<std::string>& localPaths, int otherItems) {
    const std::size_t items = localPaths.size() + static_cast<std::size_t>(otherItems);
    if (items > 1)
        return {{}, DropSeveralText};
    if (localPaths.empty())
        return {{}, DropNotAFileText};
    const std::string& path = localPaths.front();
    std::error_code error;
    if (std::filesystem::is_directory(path, error))
        return {{}, std::string(DropFolderText) + "\n\n" + path};
    return {path, {}};
}

namespace {

// The file a dropped address names, as the file system's bytes: a file manager percent-encodes
// the bytes of a name that is not UTF-8, and decoding the address to text would turn them into
// replacement characters that name no file. "file://localhost/..." names a file here too.
std::optional<std::string> localFileBytes(const QUrl& url) {
    if (url.scheme().compare(QLatin1String("file"), Qt::CaseInsensitive) != 0)
        return std::nullopt;
    const QString host = url.host();
    if (!host.isEmpty() && host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) != 0)
        return std::nullopt;
    const QByteArray path =
        QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1());
    if (path.isEmpty() || path.contains('\0'))
        return std::nullopt;
    return path.toStdString();
}

class FileDropFilter : public QObject {
  public:
    FileDropFilter(QWidget* window, Host& host, std::function<void(const std::string&)> open)
        : QObject(window), host_(host), open_(std::move(open)) {}

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        switch (event->type()) {
        case QEvent::DragEnter:
        case QEvent::DragMove: {
            auto* drag = static_cast<QDragMoveEvent*>(event);
            if (!drag->mimeData()->hasUrls())
                return false;
            // While a question or a file dialog is open, the window behind it takes nothing.
            if (QApplication::activeModalWidget() != nullptr) {
                drag->ignore();
                return true;
            }
            // Every list of addresses is taken, so that a refused one is told and not just
            // silently bounced.
            drag->setDropAction(Qt::CopyAction);
            drag->accept();
            return true;
        }
        case QEvent::Drop: {
            auto* drop = static_cast<QDropEvent*>(event);
            if (!drop->mimeData()->hasUrls())
                return false;
            if (QApplication::activeModalWidget() != nullptr) {
                drop->ignore();
                return true;
            }
            std::vector<std::string> local;
            int others = 0;
            for (const QUrl& url : drop->mimeData()->urls()) {
                if (auto path = localFileBytes(url))
                    local.push_back(std::move(*path));
                else
                    ++others;
            }
            drop->setDropAction(Qt::CopyAction);
            drop->accept();
            // Answered after the drop has ended; the window may be gone by then.
            QTimer::singleShot(0, this, [this, verdict = judgeDrop(local, others)] {
                if (QApplication::activeModalWidget() != nullptr)
                    return; // a dialog came up in between; the drop is too late
                if (verdict.refusal.empty())
                    open_(verdict.path);
                else
                    host_.message(verdict.refusal, DropRefusalTitle, MessageIcon::Exclamation,
                                  MessageButtons::Ok);
            });
            return true;
        }
        default:
            break;
        }
        return QObject::eventFilter(watched, event);
    }

  private:
    Host& host_;
    std::function<void(const std::string&)> open_;
};

} // namespace

void acceptFileDrops(QWidget* window, Host& host, std::function<void(const std::string&)> open) {
    auto* filter = new FileDropFilter(window, host, std::move(open));
    window->setAcceptDrops(true);
    window->installEventFilter(filter);
    // A control that takes drops of its own (a text box takes text) would get the file first
    // and turn it away.
    for (QWidget* child : window->findChildren<QWidget*>())
        if (child->acceptDrops())
            child->installEventFilter(filter);
}

} // namespace toolkit
