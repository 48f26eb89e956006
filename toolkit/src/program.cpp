#include "toolkit/program.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QStandardPaths>

#include <filesystem>
#include <system_error>
#include <unistd.h>

namespace toolkit {

std::string executableFolder() {
    if (QCoreApplication::instance() != nullptr)
        return QFile::encodeName(QCoreApplication::applicationDirPath()).toStdString();
    // Without an application object Qt cannot say where the program lies; Linux can.
    std::error_code error;
    const auto exe = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::string() : exe.parent_path().string();
}

namespace {

QString lockFolder() {
    // The per-user runtime folder cannot be claimed by another user; the temporary folder is
    // shared, which the user id in the name makes up for.
    if (qEnvironmentVariableIsSet("XDG_RUNTIME_DIR")) {
        const QFileInfo runtime(qEnvironmentVariable("XDG_RUNTIME_DIR"));
        if (runtime.isDir() && runtime.isWritable() && runtime.ownerId() == ::getuid())
            return runtime.absoluteFilePath();
    }
    return QDir::tempPath();
}

} // namespace

std::string programFolderFor(const std::string& executableFolder, const std::string& dataFolder) {
    namespace fs = std::filesystem;
    const std::string beside = withTrailingSeparator(executableFolder);
    std::error_code error;
    if (fs::is_regular_file(fs::path(beside) / TemplateFileName, error) || dataFolder.empty())
        return beside;
    const fs::path data = (fs::path(beside) / dataFolder).lexically_normal();
    if (fs::is_regular_file(data / TemplateFileName, error))
        return withTrailingSeparator(data.string());
    return beside;
}

std::string programFolder() {
#ifdef OMB_INSTALLED_DATA_FOLDER
    // The installed layout keeps the programs in bin/ and their data under share/.
    return programFolderFor(executableFolder(), OMB_INSTALLED_DATA_FOLDER);
#else
    return programFolderFor(executableFolder(), std::string());
#endif
}

std::optional<std::string> fileArgument(int argc, char** argv) {
    int first = 1;
    if (first < argc && std::string(argv[first]) == "--")
        ++first;
    if (first >= argc || argv[first][0] == '\0')
        return std::nullopt;
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(argv[first], error);
    if (error)
        return std::string(argv[first]);
    return absolute.lexically_normal().string();
}

std::string instanceLockPath(const std::string& programName) {
    const QString name = QStringLiteral("%1-%2.lock")
                             .arg(QString::fromStdString(programName))
                             .arg(static_cast<qulonglong>(::getuid()));
    return QDir(lockFolder()).filePath(name).toStdString();
}

SingleInstanceGuard::SingleInstanceGuard(const std::string& programName)
    : lock_(std::make_unique<QLockFile>(QString::fromStdString(instanceLockPath(programName)))) {
    // A running copy holds its lock for as long as it runs, so age says nothing; only a lock
    // whose owner process is gone may be taken over. (Qt's flock already shields a live owner on
    // local disks; without this, a temporary folder lacking flock would hand the lock on after
    // 30 seconds.)
    lock_->setStaleLockTime(0);
    held_ = lock_->tryLock(0);
}

SingleInstanceGuard::~SingleInstanceGuard() = default; // QLockFile unlocks when held

} // namespace toolkit
