// Start-up cost as a host sees it: loading Kdw32.dll, KDW_APP_Initialize and the ordering
// wizard up to its first paint ("wizard"), against loading an empty DLL and showing an empty
// dialog up to its first paint ("empty"). Prints the milliseconds from before the load until
// everything of that first paint of the dialog was handled; the dialog is then ended.
#include <windows.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

using Clock = std::chrono::steady_clock;

Clock::time_point started;
double firstPaintMs = -1;
HHOOK hook = nullptr;
HWND painted = nullptr;
bool wizardMode = false;
// A thread timer started at the dialog's first paint: its WM_TIMER is taken from the queue only
// when no window of the thread has anything left to paint.
UINT_PTR paintTimer = 0;

bool IsDialog(HWND window) {
    char name[16] = {0};
    GetClassNameA(window, name, sizeof name);
    return std::strcmp(name, "#32770") == 0;
}

constexpr int kWizardFrame = 200;

bool IsWizard(HWND window) { return GetDlgItem(window, kWizardFrame) != nullptr; }

// Sees every message this thread takes from its queue, before it is handled.
LRESULT CALLBACK TakenMessage(int code, WPARAM wParam, LPARAM lParam) {
    const auto* message = reinterpret_cast<const MSG*>(lParam);
    if (code == HC_ACTION && wParam == PM_REMOVE) {
        const HWND root = message->hwnd ? GetAncestor(message->hwnd, GA_ROOT) : nullptr;
        if (message->message == WM_PAINT && root && IsDialog(root)) {
            if (!painted && (!wizardMode || IsWizard(root))) {
                painted = root;
                paintTimer = SetTimer(nullptr, 0, 1, nullptr);
            }
        } else if (message->message == WM_TIMER && message->hwnd == nullptr && message->wParam == paintTimer &&
                   firstPaintMs < 0) {
            KillTimer(nullptr, paintTimer);
            firstPaintMs = std::chrono::duration<double, std::milli>(Clock::now() - started).count();
            // Ends the modal loop as closing would; the wizard then cleans up as after a cancel.
            EndDialog(painted, IDCANCEL);
        }
    }
    return CallNextHookEx(hook, code, wParam, lParam);
}

int RunWizard(const char* configName, const char* password) {
    HMODULE library = LoadLibraryA("Kdw32.dll");
    if (!library) {
        std::fprintf(stderr, "Kdw32.dll did not load\n");
        return 1;
    }
    using Initialize = short(WINAPI*)(const char*, const char*);
    using ShowRegWizard = short(WINAPI*)(short, short);
    auto initialize = reinterpret_cast<Initialize>(reinterpret_cast<void*>(GetProcAddress(library, "KDW_APP_Initialize")));
    auto show = reinterpret_cast<ShowRegWizard>(reinterpret_cast<void*>(GetProcAddress(library, "KDW_RW_ShowRegWizard")));
    if (!initialize || !show || initialize(configName, password) != 1) {
        std::fprintf(stderr, "KDW_APP_Initialize failed\n");
        return 1;
    }
    show(0, -1);
    return 0;
}

// An empty dialog template: a caption and no controls.
struct EmptyTemplate {
    DLGTEMPLATE header;
    WORD menu = 0, windowClass = 0;
    wchar_t title[6] = L"Empty";
};

// A dialog procedure that handles nothing (a stdcall function, which a lambda is not on 32 bits).
INT_PTR CALLBACK EmptyDialogProc(HWND, UINT, WPARAM, LPARAM) { return FALSE; }

int RunEmpty() {
    HMODULE library = LoadLibraryA("kdw_empty.dll");
    if (!library) {
        std::fprintf(stderr, "kdw_empty.dll did not load\n");
        return 1;
    }
    EmptyTemplate dialog{};
    dialog.header.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_CENTER;
    dialog.header.cx = 200;
    dialog.header.cy = 100;
    std::wcscpy(dialog.title, L"Empty");
    DialogBoxIndirectParamA(GetModuleHandleA(nullptr), &dialog.header, nullptr, EmptyDialogProc, 0);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    wizardMode = argc >= 4 && std::strcmp(argv[1], "wizard") == 0;
    if (!wizardMode && !(argc >= 2 && std::strcmp(argv[1], "empty") == 0)) {
        std::fprintf(stderr, "usage: kdw_startup_bench wizard CONFIG PASSWORD | empty\n");
        return 2;
    }
    hook = SetWindowsHookExA(WH_GETMESSAGE, TakenMessage, nullptr, GetCurrentThreadId());
    started = Clock::now();
    const int status = wizardMode ? RunWizard(argv[2], argv[3]) : RunEmpty();
    UnhookWindowsHookEx(hook);
    if (status != 0) return status;
    if (firstPaintMs < 0) {
        std::fprintf(stderr, "no dialog was painted\n");
        return 1;
    }
    std::printf("%.1f\n", firstPaintMs);
    return 0;
}
