/*
 * Finds the picture module, opens it with dlopen and decodes pictures through its entry function.
 * loadPicture does the opening on its first call and keeps either the function or the failure text
 * in statics that later calls share. What the module reports comes back in a result struct and is
 * turned into an image or an exception here.
 */
#include "pictures.h"

#include "sheetcore/error.h"
#include "toolkit/picturemodule.h"
#include "toolkit/programfolder.h"

#include <dlfcn.h>
#include <filesystem>
#include <mutex>
#include <new>
#include <system_error>

namespace batch {

std::string pictureModulePath() {
    namespace fs = std::filesystem;
    const fs::path folder = toolkit::executableFolder();
    const fs::path beside = folder / toolkit::PictureModuleFileName;
    std::error_code error;
#ifdef OMB_MODULE_FROM_BIN
    // A failed lookup also makes exists return false, so it leads to the installed folder as well.
    if (!fs::exists(beside, error))
        return (folder / OMB_MODULE_FROM_BIN / toolkit::PictureModuleFileName)
            .lexically_normal()
            .string();
#endif
    return beside.string();
}

namespace {

toolkit::PictureModuleLoad openModule() {
    const std::string path = pictureModulePath();
    // Kept open for the rest of the run: Qt, once loaded, is not meant to be unloaded.
    void* module = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (module == nullptr) {
        // dlerror clears its text when read, so it is fetched once and kept; it may be null, and
        // then the path is named instead.
        const char* why = ::dlerror();
        throw PictureModuleMissing("cannot load the picture decoder that converting needs (" +
                                   (why != nullptr ? std::string(why) : path) + ")");
    }
    void* entry = ::dlsym(module, toolkit::PictureModuleEntry);
    if (entry == nullptr)
        throw PictureModuleMissing("the picture decoder " + path + " is not the one of this " +
                                   "ombatch: it has no " + toolkit::PictureModuleEntry);
    return reinterpret_cast<toolkit::PictureModuleLoad>(entry);
}

} // namespace

sheetcore::Image loadPicture(const std::string& path) {
    static std::once_flag once;
    static toolkit::PictureModuleLoad load = nullptr;
    static std::string failure;
    // The exception is caught inside because call_once would otherwise leave the flag unset and
    // open the module again on the next call.
    std::call_once(once, [] {
        try {
            load = openModule();
        } catch (const PictureModuleMissing& missing) {
            failure = missing.what();
        }
    });
    if (load == nullptr)
        throw PictureModuleMissing(failure);
    toolkit::PictureModuleResult result;
    // The layout is compared before anything in result is used, since both sides must agree on the
    // shape of that struct.
    if (!load(toolkit::PictureModuleLayout, path.c_str(), &result))
        throw PictureModuleMissing("the picture decoder " + pictureModulePath() +
                                   " is not the one of this ombatch: it was built otherwise");
    if (result.outOfMemory)
        throw std::bad_alloc();
    if (!result.message.empty())
        throw sheetcore::Error(result.message, static_cast<sheetcore::Reason>(result.reason),
                               result.systemError);
    return std::move(result.image);
}

} // namespace batch
