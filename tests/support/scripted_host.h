#pragma once

// A Host that answers from a script and records what it was asked, so handlers run without a
// display. Unscripted questions answer with their default button (OK, or Yes where the buttons
// are Yes, No and Cancel) and unscripted dialogs are cancelled.

#include "toolkit/host.h"
#include "toolkit/picture.h"

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace testsupport {

struct MessageCall {
    std::string text;
    std::string title;
    toolkit::MessageIcon icon;
    toolkit::MessageButtons buttons;
};

class ScriptedHost : public toolkit::Host {
  public:
    // Scripting.
    std::deque<toolkit::MessageAnswer> messageAnswers;
    std::deque<std::optional<toolkit::FileChoice>> dialogAnswers;
    // Answers every dialog from its request when set, ahead of the answers above.
    std::function<std::optional<toolkit::FileChoice>(const toolkit::FileDialogRequest&)>
        dialogResponder;
    // Replaces the real picture loader when set.
    std::function<sheetcore::Image(const std::string&)> pictureLoader;
    // Runs on every yieldEvents call, to play events that arrive in the middle of a handler.
    std::function<void()> onYield;

    // Records.
    std::vector<MessageCall> messages;
    std::vector<toolkit::FileDialogRequest> dialogs;
    std::vector<std::string> picturesLoaded;
    int beeps = 0;
    int yields = 0;
    bool busy = false;
    std::vector<bool> busyChanges;

    void answerDialog(const std::string& path) {
        auto slash = path.find_last_of('/');
        dialogAnswers.push_back(
            toolkit::FileChoice{path, slash == std::string::npos ? path : path.substr(slash + 1)});
    }
    void cancelDialog() { dialogAnswers.push_back(std::nullopt); }

    toolkit::MessageAnswer message(const std::string& text, const std::string& title,
                                   toolkit::MessageIcon icon,
                                   toolkit::MessageButtons buttons) override {
        messages.push_back({text, title, icon, buttons});
        if (messageAnswers.empty())
            return buttons == toolkit::MessageButtons::YesNoCancel ? toolkit::MessageAnswer::Yes
                                                                   : toolkit::MessageAnswer::Ok;
        auto answer = messageAnswers.front();
        messageAnswers.pop_front();
        return answer;
    }
    std::optional<toolkit::FileChoice>
    fileDialog(const toolkit::FileDialogRequest& request) override {
        dialogs.push_back(request);
        if (dialogResponder)
            return dialogResponder(request);
        if (dialogAnswers.empty())
            return std::nullopt;
        auto answer = dialogAnswers.front();
        dialogAnswers.pop_front();
        return answer;
    }
    void beep() override { ++beeps; }
    void setBusy(bool b) override {
        busy = b;
        busyChanges.push_back(b);
    }
    void yieldEvents() override {
        ++yields;
        if (onYield)
            onYield();
    }
    sheetcore::Image loadPicture(const std::string& path) override {
        picturesLoaded.push_back(path);
        if (pictureLoader)
            return pictureLoader(path);
        return toolkit::loadPictureFile(path);
    }
};

} // namespace testsupport
