#include "toolkit/programfolder.h"

#include <filesystem>
#include <system_error>

namespace toolkit {

std::string executableFolder() {
    // What Qt's application folder also comes from on Linux, without needing Qt.
    std::error_code error;
    const auto exe = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::string() : exe.parent_path().string();
}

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

} // namespace toolkit
