// Pieces shared by the dialogs built in code (TCodeBuiltDialog runs them): an empty in-memory template, child controls placed
// in client pixels, exact client sizes, centring and a bold variant of the dialog font.
#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

namespace kdw {

// A dialog of the given frame style without controls (they are made in WM_INITDIALOG), in the
// shell dialog font; its real size is set in pixels once it exists.
std::vector<WORD> EmptyDialogTemplate(DWORD style);

// Shows the hourglass while `show` makes its dialog (which resets the cursor once it is
// visible), and puts back the cursor from before when it returns.
int WithHourglass(const std::function<int()>& show);

// The forms' layouts are written in client pixels at 96 DPI ("layout pixels"); these place them
// at the DPI of the window they are shown on, the one point where a layout is scaled.

// Creates a visible child in the dialog's font; x, y, width and height are layout pixels.
HWND AddChild(HWND dialog, const char* cls, const char* text, DWORD style, DWORD exStyle, int id, int x, int y,
              int width, int height);
// The same with a rectangle already in the dialog's pixels.
HWND AddChildInPixels(HWND dialog, const char* cls, const char* text, DWORD style, DWORD exStyle, int id,
                      const RECT& pixels);
// Moves and sizes a child; layout pixels as for AddChild.
void PlaceChild(HWND control, int x, int y, int width, int height);
// Sizes a child without moving it; layout pixels.
void SizeChild(HWND control, int width, int height);
// Layout pixels in the pixels of `window` (a dialog or one of its children).
int Scaled(HWND window, int layoutPixels);

// The size of `text` in the dialog's font, in layout pixels (rounded up): on one line, or
// wrapped at `wrapWidth` layout pixels when that is above 0. "&" is shown as it is.
SIZE MeasureText(HWND dialog, const std::string& text, int wrapWidth = 0);

// Resizes the window so that its client area is exactly width x height layout pixels.
void SetClientSize(HWND window, int width, int height);
// The same in the window's own pixels.
void SetClientSizeInPixels(HWND window, int width, int height);

void CentreOnScreen(HWND window);
// Centres over `opener`, or on the screen when there is none; kept on the opener's work area.
void CentreOver(HWND window, HWND opener);

// Prints from a dialog: the dialog steps aside (hidden) for the printer's abort dialog while
// `print` runs, comes back afterwards, and shows a failure in a warning box over itself.
void PrintAside(HWND dialog, const std::function<void()>& print);

// Turns visual styles off for one control: a themed group box would draw its caption in the
// theme's colour, where the forms colour it.
void DrawClassic(HWND control);

// The maroon of the progress and report windows' frame captions.
inline constexpr COLORREF kFrameCaptionColour = RGB(128, 0, 0);
// Answers the dialog's WM_CTLCOLORSTATIC for its frame `frameId` with the maroon caption on the
// face colour (the frame must draw classic: a themed group box ignores text colours). False for
// any other message or control, which the dialog handles as before.
bool ColourFrameCaption(HWND dialog, int frameId, UINT message, WPARAM wParam, LPARAM lParam, INT_PTR& result);

// The dialog's font in bold, for the group box captions; freed with the object.
class BoldFont {
public:
    BoldFont() = default;
    ~BoldFont();
    BoldFont(const BoldFont&) = delete;
    BoldFont& operator=(const BoldFont&) = delete;

    // Makes the font from the dialog's font (once) and gives it to `control`.
    void Apply(HWND dialog, HWND control);

private:
    HFONT font_ = nullptr;
    HFONT base_ = nullptr;
    std::vector<HFONT> earlier_;
};

}  // namespace kdw
