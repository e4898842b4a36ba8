// Following the library's progress windows and message boxes for the demo's walks.
#include "window_follower.h"

#include <algorithm>
#include <cctype>

#include "common/text.h"

namespace kdw::demo {

namespace {

constexpr int kLogMemo = 100;        // the log of every progress window
constexpr int kErrorFormText = 103;  // the error report window's problem

std::string WindowText(HWND window) {
    const int length = GetWindowTextLengthA(window);
    std::string text(static_cast<size_t>(length) + 1, '\0');
    text.resize(static_cast<size_t>(GetWindowTextA(window, text.data(), length + 1)));
    return text;
}

std::vector<std::string> LogLines(HWND form) {
    std::vector<std::string> lines = SplitLines(WindowText(GetDlgItem(form, kLogMemo)));
    while (!lines.empty() && lines.back().empty()) lines.pop_back();
    return lines;
}

BOOL CALLBACK TakeGroupBox(HWND child, LPARAM found) {
    char cls[16] = {0};
    GetClassNameA(child, cls, sizeof cls);
    if (lstrcmpiA(cls, "Button") != 0 || (GetWindowLongPtrA(child, GWL_STYLE) & BS_TYPEMASK) != BS_GROUPBOX) return TRUE;
    *reinterpret_cast<HWND*>(found) = child;
    return FALSE;
}

// A progress window's heading: the caption of the frame around its log.
std::string Heading(HWND form) {
    HWND frame = nullptr;
    EnumChildWindows(form, TakeGroupBox, reinterpret_cast<LPARAM>(&frame));
    return TextOf(frame);
}

// "UPLOADING DATA" -> "uploading-data".
std::string PictureName(const std::string& text) {
    std::string name;
    for (const char c : text) {
        if (std::isalnum(static_cast<unsigned char>(c))) name += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        else if (!name.empty() && name.back() != '-') name += '-';
    }
    while (!name.empty() && name.back() == '-') name.pop_back();
    return name.empty() ? "window" : name;
}

std::string OneLine(const std::string& text) {
    std::string line;
    for (const std::string& part : SplitLines(text)) {
        if (part.empty()) continue;
        line += (line.empty() ? "" : " ") + part;
    }
    return line;
}

const char* ButtonName(int button) {
    switch (button) {
    case IDYES: return "Yes";
    case IDNO: return "No";
    case IDCANCEL: return "Cancel";
    default: return "OK";
    }
}

// Shown dialogs of this process with the wizard's caption, the wizard itself aside; front first.
std::vector<HWND> LibraryDialogs() {
    std::vector<HWND> found;
    for (HWND d : OwnWindows(kDialogClass))
        if (TitleOf(d) == WizardCaption() && !IsWizardDialog(d)) found.push_back(d);
    return found;
}

}  // namespace

void WindowFollower::Follow(const std::atomic<bool>& finished) {
    while (!finished) {
        HWND box = nullptr;
        for (HWND d : LibraryDialogs()) {
            if (!GetDlgItem(d, kLogMemo)) {
                if (!box) box = d;
                continue;
            }
            if (std::none_of(forms_.begin(), forms_.end(), [&](const Form& f) { return f.window == d; })) {
                // At once: a short piece of work (the mail, the version request) closes its
                // window within moments, so its log is read before its picture is taken.
                forms_.push_back({d, Heading(d)});
                Form& form = forms_.back();
                Say("the window " + form.heading + " opens; its log:");
                Watch(form);
                pictures_.Window(d, PictureName(form.heading), form.heading + " as it opened");
                Watch(form);
            }
        }
        // Hidden windows still log their last lines before they close.
        for (Form& form : forms_)
            if (IsWindow(form.window)) Watch(form);
        if (box) Answer(box);
        std::erase_if(forms_, [](const Form& f) { return !IsWindow(f.window); });
        // Every 10 ms: the mail's and the version check's windows live for about a tenth of a second.
        Sleep(10);
    }
}

void WindowFollower::Watch(Form& form) {
    const std::vector<std::string> lines = LogLines(form.window);
    if (lines.size() <= form.printed) return;
    const std::string& heading = form.heading;
    for (size_t n = form.printed; n < lines.size(); ++n) {
        std::string line = lines[n];
        std::replace(line.begin(), line.end(), '\t', ' ');
        Say("    " + line);
        for (const LogMoment& moment : moments_)
            if (line.find(moment.line) != std::string::npos) {
                Sleep(100);
                pictures_.Window(form.window, PictureName(heading) + "-" + moment.picture, heading + " as it shows that");
            }
    }
    form.printed = lines.size();
}

void WindowFollower::PictureEnd(Form& form) {
    form.ended = true;
    pictures_.Window(form.window, PictureName(form.heading) + "-done", form.heading + " as it ended");
}

void WindowFollower::Answer(HWND box) {
    for (Form& form : forms_)
        if (!form.ended && IsWindow(form.window)) {
            Watch(form);
            PictureEnd(form);
        }
    std::string text, picture = "message";
    int button = IDOK;
    if (HWND problem = GetDlgItem(box, kErrorFormText)) {
        text = TextOf(problem);
        picture = "error-report";
        button = IDCANCEL;
    } else {
        text = MessageBoxText(box);
        if (GetDlgItem(box, IDYES)) button = IDYES;
        for (const BoxRule& rule : boxes_)
            if (text.rfind(rule.start, 0) == 0) {
                button = rule.button;
                picture = rule.picture;
                break;
            }
    }
    Sleep(150);  // let the box paint
    pictures_.Window(box, picture, "\"" + OneLine(text) + "\" - " + ButtonName(button));
    PostMessageA(box, WM_COMMAND, static_cast<WPARAM>(button), 0);
    for (int i = 0; i < 200 && IsWindow(box) && IsWindowVisible(box); ++i) Sleep(25);
}

}  // namespace kdw::demo
