// Two processes load the same state file once and then change and save it at once, each in its
// own bucket, many times over, as two copies of a host program do: every save goes through
// (their changes never touch the same part), and the final state holds every one of them.
#include <gtest/gtest.h>
#include <windows.h>

#include <fstream>
#include <string>
#include <vector>

#include "state_test_support.h"
#include "win/files/win_file_layer.h"

namespace kdw {
namespace {

constexpr int kRounds = 300;

struct SaverResult {
    int saved = -1, refused = -1, failed = -1;
    std::string lastFailure;
};

std::string ProgramFolder() {
    char path[MAX_PATH];
    const DWORD length = GetModuleFileNameA(nullptr, path, MAX_PATH);
    std::string folder(path, length);
    return folder.substr(0, folder.find_last_of("\\/") + 1);
}

class Saver {
public:
    Saver(const std::string& statePath, int bucket, const std::string& event, const std::string& result) {
        std::string command = "\"" + ProgramFolder() + "kdw_state_saver.exe\" \"" + statePath + "\" " +
                              std::to_string(bucket) + " " + std::to_string(kRounds) + " " + event + " \"" + result + "\"";
        STARTUPINFOA startup{};
        startup.cb = sizeof startup;
        started_ = CreateProcessA(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &info_);
        if (started_) CloseHandle(info_.hThread);
    }
    ~Saver() {
        if (started_) CloseHandle(info_.hProcess);
    }
    bool Started() const { return started_; }
    // The exit code once it ended, or -1 when it did not end within `ms`.
    long Wait(DWORD ms) {
        if (WaitForSingleObject(info_.hProcess, ms) != WAIT_OBJECT_0) {
            TerminateProcess(info_.hProcess, 3);
            return -1;
        }
        DWORD code = 0;
        GetExitCodeProcess(info_.hProcess, &code);
        return static_cast<long>(code);
    }

private:
    PROCESS_INFORMATION info_{};
    bool started_ = false;
};

SaverResult ReadResult(const std::string& path) {
    SaverResult r;
    std::ifstream in(path);
    in >> r.saved >> r.refused >> r.failed;
    in.ignore();
    std::getline(in, r.lastFailure);
    return r;
}

TEST(ConcurrentSaves, NoUpdateIsLostSilently) {
    test::StateScratchDir dir;
    const std::string statePath = dir.Path("Host.kds");
    WinFileLayer files;
    test::TestUserProtector user;
    test::MakeStore(files, user, {statePath})->Save(WizardState{});

    const std::string event = "kdw-concurrent-saves-" + std::to_string(GetCurrentProcessId());
    HANDLE start = CreateEventA(nullptr, TRUE, FALSE, event.c_str());
    ASSERT_NE(start, nullptr);
    Saver first(statePath, 0, event, dir.Path("first.txt"));
    Saver second(statePath, 1, event, dir.Path("second.txt"));
    ASSERT_TRUE(first.Started() && second.Started()) << "kdw_state_saver.exe beside the test program";
    SetEvent(start);
    EXPECT_EQ(first.Wait(300000), 0);
    EXPECT_EQ(second.Wait(300000), 0);
    CloseHandle(start);

    WizardState stored;
    std::string notice;
    ASSERT_TRUE(test::MakeStore(files, user, {statePath})->Load(stored, notice));
    int bucket = 0;
    for (const SaverResult& r : {ReadResult(dir.Path("first.txt")), ReadResult(dir.Path("second.txt"))}) {
        SCOPED_TRACE("process " + std::to_string(bucket + 1));
        EXPECT_EQ(r.saved + r.refused + r.failed, kRounds) << "every round is counted";
        EXPECT_EQ(r.failed, 0) << "no failure: " << r.lastFailure;
        EXPECT_EQ(r.refused, 0) << "the other program's saves never touch this one's bucket";
        EXPECT_EQ(stored.UserBuckets[bucket], r.saved) << "every save that went through is in the final state";
        std::printf("process %d: %d saved, %d refused\n", bucket + 1, r.saved, r.refused);
        ++bucket;
    }
}

}  // namespace
}  // namespace kdw
