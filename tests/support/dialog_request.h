/*
 * Builds the file dialog request a test expects, to be compared with the one a program made.
 * openDialog or saveDialog starts a builder with the kind and title, chained setters overwrite
 * parts of the one request it holds, and operator== compares that request with the actual one.
 * When they differ, googletest finds the PrintTo overloads by argument-dependent lookup, and the
 * builder's hands over to the request's, so both sides read alike.
 */
#pragma once

// File dialog requests for expectations, written as the handler would word them:
//
//     EXPECT_EQ(host.dialogs[0], openDialog("読込ファイルの指定")
//                                    .extension(".bmp")
//                                    .filter(DialogFilter)
//                                    .folder("/opt/morvand/")
//                                    .name("base.bmp"));
//
// Whatever is not said keeps the request's defaults (filter 1, file must exist, no overwrite
// question).

#include "toolkit/host.h"

#include <ostream>
#include <string>
#include <utility>

namespace toolkit {

// Failed expectations show the request field by field.
inline void PrintTo(const FileDialogRequest& r, std::ostream* out) {
    *out << (r.kind == FileDialogRequest::Kind::Save ? "save" : "open") << " \"" << r.title
         << "\" extension \"" << r.defaultExtension << "\" filter \"" << r.filter << "\" #"
         << r.filterIndex << " folder \"" << r.initialFolder << "\" name \"" << r.initialName
         << "\" mustExist " << r.fileMustExist << " confirmOverwrite " << r.confirmOverwrite;
}

} // namespace toolkit

namespace testsupport {

class DialogRequestBuilder {
  public:
    DialogRequestBuilder(toolkit::FileDialogRequest::Kind kind, std::string title) {
        request_.kind = kind;
        request_.title = std::move(title);
    }

    // Returns this same builder, not a copy. In a chain begun by openDialog it is a temporary that
    // dies with the full expression, so keep a copy, not the reference.
    DialogRequestBuilder& extension(std::string value) {
        request_.defaultExtension = std::move(value);
        return *this;
    }
    // Sets text and index together: leaving out `index` puts it back to 1, even after an earlier
    // call gave another.
    DialogRequestBuilder& filter(std::string value, int index = 1) {
        request_.filter = std::move(value);
        request_.filterIndex = index;
        return *this;
    }
    DialogRequestBuilder& folder(std::string value) {
        request_.initialFolder = std::move(value);
        return *this;
    }
    DialogRequestBuilder& name(std::string value) {
        request_.initialName = std::move(value);
        return *this;
    }
    DialogRequestBuilder& mustExist(bool value) {
        request_.fileMustExist = value;
        return *this;
    }
    DialogRequestBuilder& confirmOverwrite(bool value) {
        request_.confirmOverwrite = value;
        return *this;
    }

    // The reference lasts only as long as the builder; the conversion below gives a copy that
    // outlives it.
    const toolkit::FileDialogRequest& request() const { return request_; }
    operator toolkit::FileDialogRequest() const { return request_; }

    friend bool operator==(const toolkit::FileDialogRequest& a, const DialogRequestBuilder& b) {
        return a == b.request_;
    }
    friend void PrintTo(const DialogRequestBuilder& b, std::ostream* out) {
        toolkit::PrintTo(b.request_, out);
    }

  private:
    toolkit::FileDialogRequest request_;
};

// The braces call the two-argument constructor, which must stay non-explicit for this to compile.
inline DialogRequestBuilder openDialog(std::string title) {
    return {toolkit::FileDialogRequest::Kind::Open, std::move(title)};
}

inline DialogRequestBuilder saveDialog(std::string title) {
    return {toolkit::FileDialogRequest::Kind::Save, std::move(title)};
}

} // namespace testsupport
