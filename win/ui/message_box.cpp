// Warning and question boxes: modal, centred over the owner and kept inside its monitor.
#include "win/ui/message_box.h"

#include "core/export_frame.h"
#include "win/ui/visual_styles.h"

namespace kdw {

namespace {

// Shows modal system message boxes and moves each over its owner as it is activated. MessageBoxA
// offers no way to give a position, so ShowBox leaves the owner and a CBT hook in these variables,
// and CentringHook uses them at the first activation and then removes itself. They are
// thread-local because the hook runs on the thread that shows the box, which keeps boxes on
// different threads apart.
thread_local HHOOK t_hook = nullptr;
thread_local HWND t_owner = nullptr;

void CentreOverOwner(HWND box, HWND owner) {
    RECT boxRect, ownerRect;
    GetWindowRect(box, &boxRect);
    HMONITOR monitor = MonitorFromWindow(owner ? owner : box, MONITOR_DEFAULTTONEAREST);
    MONITORINFO info{};
    info.cbSize = sizeof info;
    GetMonitorInfoA(monitor, &info);
    // With no owner, or one whose rectangle cannot be read, the box is centred on the work area
    // instead.
    if (!owner || !GetWindowRect(owner, &ownerRect)) ownerRect = info.rcWork;
    const int w = boxRect.right - boxRect.left, h = boxRect.bottom - boxRect.top;
    int x = ownerRect.left + ((ownerRect.right - ownerRect.left) - w) / 2;
    int y = ownerRect.top + ((ownerRect.bottom - ownerRect.top) - h) / 2;
    // Keep the whole box on the work area of the owner's monitor.
    if (x + w > info.rcWork.right) x = info.rcWork.right - w;
    if (y + h > info.rcWork.bottom) y = info.rcWork.bottom - h;
    // Left and top are tested last so that an oversized box keeps its upper left corner in view:
    // 900 wide on a work area from 0 to 800, x first becomes -100 and then 0.
    if (x < info.rcWork.left) x = info.rcWork.left;
    if (y < info.rcWork.top) y = info.rcWork.top;
    SetWindowPos(box, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

LRESULT CALLBACK CentringHook(int code, WPARAM wParam, LPARAM lParam) {
    if (code == HCBT_ACTIVATE) {
        HWND box = reinterpret_cast<HWND>(wParam);
        CentreOverOwner(box, t_owner);
        // One box, one move: later activations (after the box returns focus) are left alone.
        UnhookWindowsHookEx(t_hook);
        t_hook = nullptr;
        return 0;
    }
    return CallNextHookEx(t_hook, code, wParam, lParam);
}

int ShowBox(HWND owner, std::string_view message, UINT type) {
    VisualStylesScope styles;
    const std::string text = MessageBoxText(message);
    const std::string caption = WindowTitle();
    t_owner = owner;
    // The thread id limits the hook to this thread, so a procedure in this module needs no module
    // handle.
    t_hook = SetWindowsHookExA(WH_CBT, CentringHook, nullptr, GetCurrentThreadId());
    int answer = MessageBoxA(owner, text.c_str(), caption.c_str(), type);
    // Still set when no activation came, as when MessageBoxA fails; left in place, the hook would
    // move some later window.
    if (t_hook) {
        UnhookWindowsHookEx(t_hook);
        t_hook = nullptr;
    }
    return answer;
}

}  // namespace

std::string MessageBoxText(std::string_view message) {
    std::string text(message);
    for (char& c : text)
        if (c == '|') c = '\n';
    return text;
}

// Without an owner to disable, MB_TASKMODAL disables the thread's top-level windows instead.
UINT WarningBoxType(HWND owner) { return MB_OK | MB_ICONWARNING | (owner ? 0 : MB_TASKMODAL); }

UINT QuestionBoxType(HWND owner) { return MB_YESNO | MB_ICONQUESTION | (owner ? 0 : MB_TASKMODAL); }

void WarningBox(HWND owner, std::string_view message) { ShowBox(owner, message, WarningBoxType(owner)); }

bool QuestionBox(HWND owner, std::string_view message) {
    // A failed MessageBoxA returns 0, so a question that could not be shown counts as No.
    return ShowBox(owner, message, QuestionBoxType(owner)) == IDYES;
}

}  // namespace kdw
