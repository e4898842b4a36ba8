// The DPI a window is shown at, and its system metrics at that DPI. The functions that newer
// Windows has for this are looked up at run time, so that the library still loads without them;
// the system DPI stands in where they are missing.
#pragma once

#include <windows.h>

#include "controls/display_scale.h"

namespace kdw {

// The messages of a change of DPI, which older headers lack: to a top-level window moved to a
// monitor of another scale, and then to each of its children.
inline constexpr UINT kDpiChangedMessage = 0x02E0;
inline constexpr UINT kDpiChangedAfterParentMessage = 0x02E3;

// The DPI of the screen device: what every window has without per-monitor awareness.
int SystemDpi();
// The DPI of the monitor `window` is shown on, as the window sees it; the system DPI where
// Windows cannot say (before Windows 10 1607, or for a NULL window).
int WindowDpi(HWND window);
// The DPI a dialog's layout is placed at: the one its dialog base keeps for it (for `window` or
// the dialog it belongs to), else the window's own.
int LayoutDpi(HWND window);
// Kept by the dialog base while the dialog exists: set as it starts and when its DPI changes.
void SetLayoutDpi(HWND dialog, int dpi);
void ForgetLayoutDpi(HWND dialog);

// GetSystemMetrics(index) at `dpi`.
int MetricForDpi(int index, int dpi);

// A layout rectangle (96 DPI) in the pixels of a window at `dpi`.
RECT LayoutToPixels(int x, int y, int width, int height, int dpi);
// A rectangle in pixels at one DPI moved to another, edge by edge.
RECT RescaleRect(const RECT& rect, int fromDpi, int toDpi);

}  // namespace kdw
