// Window DPI and metrics, through user32's newer functions where they exist.
#include "win/ui/window_dpi.h"

namespace kdw {

namespace {

using GetDpiForWindowFn = UINT(WINAPI*)(HWND);
using GetSystemMetricsForDpiFn = int(WINAPI*)(int, UINT);

// Finds the DPI a window is shown or laid out at and converts metrics and rectangles to it.
// User32Function looks newer functions up by name, and a null result sends its callers to the
// system DPI. LayoutDpi prefers the value SetLayoutDpi stored on the root window and otherwise
// asks WindowDpi.
template <class Fn>
Fn User32Function(const char* name) {
    HMODULE user32 = GetModuleHandleA("user32.dll");
    return user32 ? reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(user32, name))) : nullptr;
}

RECT ToRect(const ScaleRect& r) { return RECT{r.left, r.top, r.right, r.bottom}; }

}  // namespace

int SystemDpi() {
    HDC screen = GetDC(nullptr);
    const int dpi = screen ? SaneDpi(GetDeviceCaps(screen, LOGPIXELSY)) : 0;
    if (screen) ReleaseDC(nullptr, screen);
    // Zero stands for no usable value, from a missing screen DC or from SaneDpi; the layout's own
    // DPI then takes over.
    return dpi ? dpi : kLayoutDpi;
}

int WindowDpi(HWND window) {
    static const auto getDpiForWindow = User32Function<GetDpiForWindowFn>("GetDpiForWindow");
    if (window && getDpiForWindow)
        if (const int dpi = SaneDpi(static_cast<int>(getDpiForWindow(window)))) return dpi;
    return SystemDpi();
}

namespace {
constexpr const char* kLayoutDpiProperty = "Kdw32.LayoutDpi";
}  // namespace

int LayoutDpi(HWND window) {
    // GA_ROOT climbs the parent chain, so a control finds the value kept on its dialog.
    HWND dialog = window ? GetAncestor(window, GA_ROOT) : nullptr;
    if (dialog)
        if (const int kept = SaneDpi(static_cast<int>(reinterpret_cast<INT_PTR>(GetPropA(dialog, kLayoutDpiProperty)))))
            return kept;
    return WindowDpi(window);
}

void SetLayoutDpi(HWND dialog, int dpi) {
    // The number itself is stored in place of a handle, so there is nothing to free when the
    // property is removed.
    SetPropA(dialog, kLayoutDpiProperty, reinterpret_cast<HANDLE>(static_cast<INT_PTR>(dpi)));
}

void ForgetLayoutDpi(HWND dialog) { RemovePropA(dialog, kLayoutDpiProperty); }

int MetricForDpi(int index, int dpi) {
    static const auto forDpi = User32Function<GetSystemMetricsForDpiFn>("GetSystemMetricsForDpi");
    if (forDpi) return forDpi(index, static_cast<UINT>(dpi));
    // GetSystemMetrics is taken as a value at the system DPI and scaled from there.
    return ScaleLength(GetSystemMetrics(index), SystemDpi(), dpi);
}

RECT LayoutToPixels(int x, int y, int width, int height, int dpi) {
    // Edges are scaled rather than sizes, so that two rectangles sharing an edge in the layout
    // still share it after rounding.
    return ToRect(ScaleEdges({x, y, x + width, y + height}, kLayoutDpi, dpi));
}

RECT RescaleRect(const RECT& rect, int fromDpi, int toDpi) {
    return ToRect(ScaleEdges({rect.left, rect.top, rect.right, rect.bottom}, fromDpi, toDpi));
}

}  // namespace kdw
