// Watches the log of the progress windows a test opens: the longest log any of them showed,
// read on a thread of its own while they are open (a progress window's log goes with it).
#pragma once

#include <windows.h>

#include <atomic>
#include <mutex>
#include <string>
#include <thread>

#include "online_order_fixture.h"

namespace kdw::test {

class ProgressLogWatch {
public:
    ProgressLogWatch() : thread_([this] { Watch(); }) {}
    ~ProgressLogWatch() {
        stop_ = true;
        thread_.join();
    }

    // The longest log seen so far.
    std::string Longest() {
        std::lock_guard<std::mutex> lock(mutex_);
        return longest_;
    }

private:
    void Watch() {
        while (!stop_) {
            for (HWND form : OwnWindows(kDialogClass)) {
                const std::string log = TextOf(GetDlgItem(form, kProgressLogMemo));
                if (!log.starts_with("INFO:")) continue;
                std::lock_guard<std::mutex> lock(mutex_);
                if (log.size() > longest_.size()) longest_ = log;
            }
            Sleep(10);
        }
    }

    std::atomic<bool> stop_{false};
    std::mutex mutex_;
    std::string longest_;
    std::thread thread_;
};

}  // namespace kdw::test
