#pragma once

// The keyboard focus as the handlers ask for it, free of Qt so that the state of every program
// can hold it.

#include <ostream>
#include <string>
#include <string_view>
#include <utility>

namespace toolkit {

// Which control should have the keyboard focus, by object name. Each request is applied once,
// by the windows' next sync: an event whose handler asks nothing leaves the user's own moves
// between controls alone, and asking for the same control again still acts.
class FocusRequest {
  public:
    FocusRequest() = default;
    // The control that has the focus when the windows first show.
    explicit FocusRequest(std::string objectName) : name_(std::move(objectName)), serial_(1) {}

    void request(std::string objectName) {
        name_ = std::move(objectName);
        ++serial_;
    }
    // Leaves the focus to the window: a request not yet applied is dropped.
    void clear() { name_.clear(); }

    const std::string& name() const { return name_; }
    bool empty() const { return name_.empty(); }
    // Goes up with every request; the windows remember the last one they applied.
    int serial() const { return serial_; }

    friend bool operator==(const FocusRequest& focus, std::string_view objectName) {
        return focus.name_ == objectName;
    }
    friend std::ostream& operator<<(std::ostream& out, const FocusRequest& focus) {
        return out << '"' << focus.name_ << "\" #" << focus.serial_;
    }

  private:
    std::string name_;
    int serial_ = 0;
};

} // namespace toolkit
