// Follows the library's windows while one of its calls runs on another thread, the way a
// customer at the screen meets them: prints every new line of a progress window's log as it
// comes, pictures each window, and answers each message box by the rules given.
#pragma once

#include <windows.h>

#include <atomic>
#include <string>
#include <vector>

#include "demo_walk.h"

namespace kdw::demo {

// How to answer a box whose text starts with `start`, and the name of its picture.
struct BoxRule {
    std::string start;
    int button;
    std::string picture;
};

// A progress window's log line that earns the window a picture of its own as it shows it.
struct LogMoment {
    std::string line;
    std::string picture;
};

class WindowFollower {
public:
    // A box no rule names is answered Yes when it asks (OK otherwise) and pictured as "message".
    WindowFollower(PictureRoll& pictures, std::vector<BoxRule> boxes, std::vector<LogMoment> moments)
        : pictures_(pictures), boxes_(std::move(boxes)), moments_(std::move(moments)) {}

    // Follows until `finished` is set (the call returned).
    void Follow(const std::atomic<bool>& finished);

private:
    struct Form {
        HWND window;
        std::string heading;  // the caption of the frame around its log
        size_t printed = 0;   // log lines printed so far
        bool ended = false;   // pictured as it ended
    };

    void Watch(Form& form);
    // Pictures the window as its work ended.
    void PictureEnd(Form& form);
    void Answer(HWND box);

    PictureRoll& pictures_;
    std::vector<BoxRule> boxes_;
    std::vector<LogMoment> moments_;
    std::vector<Form> forms_;
};

}  // namespace kdw::demo
