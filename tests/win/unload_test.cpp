// A host that unloads Kdw32.dll after using it: FreeLibrary leaves none of the library's windows,
// window classes, timers, hooks or its hold on the socket library behind, the module is really
// gone from the process, and it loads and works again.
#include <windows.h>

#include <atomic>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "closed_port.h"
#include "config_beside.h"
#include "own_windows.h"
#include "sample_config.h"
#include "state_reading.h"

namespace kdw::test {
namespace {

// Where a loaded module lies in memory.
struct ImageRange {
    uintptr_t base = 0, end = 0;
    bool Holds(uintptr_t address) const { return address >= base && address < end; }
};

ImageRange RangeOf(HMODULE module) {
    const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(module);
    const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(reinterpret_cast<const BYTE*>(module) + dos->e_lfanew);
    const uintptr_t base = reinterpret_cast<uintptr_t>(module);
    return {base, base + nt->OptionalHeader.SizeOfImage};
}

// Every window of this process: top-level, message-only and their children.
std::vector<HWND> ProcessWindows() {
    std::vector<HWND> found;
    auto collect = [](HWND window, LPARAM list) -> BOOL {
        DWORD process = 0;
        GetWindowThreadProcessId(window, &process);
        if (process == GetCurrentProcessId()) reinterpret_cast<std::vector<HWND>*>(list)->push_back(window);
        return TRUE;
    };
    EnumWindows(collect, reinterpret_cast<LPARAM>(&found));
    for (HWND w = FindWindowExA(HWND_MESSAGE, nullptr, nullptr, nullptr); w; w = FindWindowExA(HWND_MESSAGE, w, nullptr, nullptr))
        collect(w, reinterpret_cast<LPARAM>(&found));
    const size_t topLevel = found.size();
    for (size_t i = 0; i < topLevel; ++i) EnumChildWindows(found[i], collect, reinterpret_cast<LPARAM>(&found));
    return found;
}

// Windows whose procedure or class belongs to the unloaded image: left behind by the library.
int WindowsInto(const ImageRange& image) {
    int count = 0;
    for (HWND w : ProcessWindows()) {
        const auto proc = static_cast<uintptr_t>(GetWindowLongPtrA(w, GWLP_WNDPROC));
        const auto classModule = static_cast<uintptr_t>(GetClassLongPtrA(w, GCLP_HMODULE));
        if (image.Holds(proc) || classModule == image.base) ++count;
    }
    return count;
}

// Runs the thread's messages for a while: a timer whose procedure was in the unloaded library
// would be called now, a hook of it would be called by the window made here.
void RunMessagesAfterUnload() {
    const DWORD start = GetTickCount();
    while (GetTickCount() - start < 2500) {
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
        Sleep(20);
    }
    HWND probe = CreateWindowExA(0, "STATIC", "probe", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    EXPECT_NE(probe, nullptr);
    DestroyWindow(probe);
}

// The ordering wizard's Back (I Decline on the agreement) and Next buttons.
constexpr int kWizardBackId = 204, kWizardNextId = 205;

class Unload : public ::testing::Test {
protected:
    void SetUp() override {
        ConfigFile c = SampleConfig();
        product_ = OwnProductName("Unload Test");
        c.SetText(ConfigField::ProductName, product_);
        std::string agreement;  // longer than the memo: the hint blinks until it is scrolled
        for (int i = 1; i <= 60; ++i) agreement += "Clause " + std::to_string(i) + ".\r\n";
        c.Block(TextBlock::LicenseText) = agreement;
        WriteConfig(c, "UNLOAD");
    }

    template <class F>
    F Get(HMODULE module, const char* name) {
        F f = reinterpret_cast<F>(reinterpret_cast<void*>(GetProcAddress(module, name)));
        if (!f) ADD_FAILURE() << name << " is not exported";
        return f;
    }

    // Calls `call` while a second thread closes every dialog of this process it finds, until the
    // call has returned: the ordering wizard by I Decline, every other by Escape's command
    // (Close, OK, Cancel).
    template <class Call>
    int ClosingEveryWindow(Call call) {
        std::atomic<bool> returned{false};
        std::thread closer([&] {
            while (!returned) {
                for (HWND d : OwnWindows(kDialogClass)) {
                    HWND decline = GetDlgItem(d, kWizardBackId);
                    if (decline && GetDlgItem(d, kWizardNextId))
                        PostMessageA(d, WM_COMMAND, MAKEWPARAM(kWizardBackId, BN_CLICKED), reinterpret_cast<LPARAM>(decline));
                    else
                        PostMessageA(d, WM_COMMAND, IDCANCEL, 0);
                }
                Sleep(50);
            }
        });
        const int result = call();
        returned = true;
        closer.join();
        return result;
    }

    // One run of a host: load, initialise, open and close windows and a message box, touch the
    // network, unload.
    void UseAndUnload(const ClosedPort& closed) {
        HMODULE module = LoadLibraryA("Kdw32.dll");
        ASSERT_NE(module, nullptr);
        const ImageRange image = RangeOf(module);
        auto initialize = Get<PFN_KDW_APP_Initialize>(module, "KDW_APP_Initialize");
        auto showLicense = Get<PFN_KDW_RW_ShowLicense>(module, "KDW_RW_ShowLicense");
        auto showPricing = Get<PFN_KDW_RW_ShowPricing>(module, "KDW_RW_ShowPricing");
        auto showLastError = Get<PFN_KDW_RW_ShowLastError>(module, "KDW_RW_ShowLastError");
        auto showWizard = Get<PFN_KDW_RW_ShowRegWizard>(module, "KDW_RW_ShowRegWizard");
        auto winsock = Get<PFN_KDW_APP_GetWinSockExists>(module, "KDW_APP_GetWinSockExists");
        auto download = Get<PFN_KDW_CV_FtpDownload>(module, "KDW_CV_FtpDownload");
        ASSERT_TRUE(initialize && showLicense && showPricing && showLastError && showWizard && winsock && download);

        EXPECT_EQ(initialize("UNLOAD", "open-sesame"), 1);
        // The wizard with its blinking hint's timer, menu button and tooltips, and its notice box.
        EXPECT_EQ(ClosingEveryWindow([&] { return showWizard(0, -1); }), 0);
        EXPECT_EQ(ClosingEveryWindow([&] { return showLicense(); }), 1);
        EXPECT_EQ(ClosingEveryWindow([&] { return showPricing(); }), 1);
        EXPECT_EQ(ClosingEveryWindow([&] { return showLastError(); }), 1);  // the message box and its hook
        EXPECT_EQ(winsock(), 1);
        // A download from a port that refuses: the socket library, a socket with its window and
        // the time-out timer, the download window and its warning.
        const std::string url = "127.0.0.1:" + std::to_string(closed.Port()) + "/file.bin";
        EXPECT_EQ(ClosingEveryWindow([&] { return download(url.c_str(), "", "", 21, 0); }), 0);

        ASSERT_TRUE(FreeLibrary(module));
        EXPECT_EQ(GetModuleHandleA("Kdw32.dll"), nullptr) << "something still holds the library";
        EXPECT_EQ(GetModuleHandleA("wsock32.dll"), nullptr) << "the socket library was not let go";
        EXPECT_EQ(WindowsInto(image), 0);
        WNDCLASSEXA wc{};
        wc.cbSize = sizeof wc;
        EXPECT_FALSE(GetClassInfoExA(reinterpret_cast<HINSTANCE>(image.base), "KdwSockCtrlWindow", &wc));
        RunMessagesAfterUnload();
    }

    std::string product_;
    StateFolderRemoval stateFolder_{product_};
};

TEST_F(Unload, LeavesNothingBehindAndLoadsAgain) {
    const ClosedPort closed;
    ASSERT_NE(closed.Port(), 0);
    ASSERT_EQ(GetModuleHandleA("Kdw32.dll"), nullptr);
    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        UseAndUnload(closed);
        if (HasFatalFailure()) return;
    }
}

}  // namespace
}  // namespace kdw::test
