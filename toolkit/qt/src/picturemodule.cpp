/*
 * Lets a caller load a picture through a C entry point, with whatever loadPictureFile throws
 * turned into fields of the caller's result.
 */
#include "toolkit/picturemodule.h"

#include "sheetcore/error.h"
#include "toolkit/picture.h"

#include <exception>
#include <new>

extern "C" __attribute__((visibility("default"))) bool
omb_load_picture_v1(std::size_t layout, const char* path,
                    toolkit::PictureModuleResult* result) noexcept {
    // A caller with another layout gets false before result is written to, as its fields could lie
    // elsewhere.
    if (layout != toolkit::PictureModuleLayout || path == nullptr || result == nullptr)
        return false;
    // No exception may cross into a program that did not throw it.
    try {
        result->image = toolkit::loadPictureFile(path);
    } catch (const sheetcore::Error& error) {
        result->message = error.what();
        result->reason = static_cast<int>(error.reason());
        result->systemError = error.systemError();
    } catch (const std::bad_alloc&) {
        // A flag needs no allocation; a throw from inside a handler would end the program through
        // noexcept.
        result->outOfMemory = true;
    } catch (const std::exception& error) {
        result->message =
            std::string("The picture ") + path + " could not be read (" + error.what() + ").";
    } catch (...) {
        result->message = std::string("The picture ") + path + " could not be read.";
    }
    // Also true after a failed load, which shows only in the fields set above.
    return true;
}
