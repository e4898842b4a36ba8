// Output paths, the example agreement and window lookup for the printing tests.
#include "print_test_support.h"

#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "common/text.h"
#include "core/library_version.h"
#include "own_windows.h"
#include "win/print/abort_form.h"

namespace kdw::test {

namespace {

const char kExampleAgreement[] =
#include "example_agreement.inc"
    ;

// The example is UTF-8; the library's texts are 8-bit. Its characters all lie in Latin-1,
// which the 8-bit code page holds at the same numbers.
std::string Latin1FromUtf8(const std::string& utf8) {
    std::string out;
    for (size_t i = 0; i < utf8.size(); ++i) {
        const auto c = static_cast<unsigned char>(utf8[i]);
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if ((c & 0xE0) == 0xC0 && c <= 0xC3 && i + 1 < utf8.size()) {
            out += static_cast<char>(((c & 0x1F) << 6) | (static_cast<unsigned char>(utf8[++i]) & 0x3F));
        } else {
            ADD_FAILURE() << "the example agreement has a character beyond Latin-1 at byte " << i;
            out += '?';
        }
    }
    return out;
}

}  // namespace

std::string ArtifactPath(const std::string& name) {
    std::string path = std::string("Z:") + KDW_PRINT_ARTIFACTS + "/" + name;
    for (char& c : path)
        if (c == '/') c = '\\';
    return path;
}

bool FileExists(const std::string& windowsPath) { return GetFileAttributesA(windowsPath.c_str()) != INVALID_FILE_ATTRIBUTES; }

std::string ReadFile(const std::string& windowsPath) {
    std::ifstream in(windowsPath, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::vector<std::string> ExampleAgreementLines() { return SplitLines(Latin1FromUtf8(kExampleAgreement)); }

namespace {

bool HasAbortButton(HWND dialog) { return GetDlgItem(dialog, TAbortForm::kAbortButtonId) != nullptr; }
bool IsMessageBox(HWND dialog) { return !HasAbortButton(dialog); }

}  // namespace

// The captions are read without a message to the dialog's thread, which may be busy printing.
HWND FindOwnAbortDialog() { return FindOwnDialog(WizardCaption(), HasAbortButton); }

HWND FindOwnMessageBox() { return FindOwnDialog(WizardCaption(), IsMessageBox); }

std::string AnswerMessageBox() {
    HWND box = WaitForOwnDialog(WizardCaption(), IsMessageBox);
    if (!box) return "(no box)";
    const std::string message = MessageBoxText(box);
    PostMessageA(box, WM_COMMAND, IDOK, 0);
    return message;
}

std::string WindowText(HWND window) {
    char text[512] = {0};
    GetWindowTextA(window, text, sizeof text);
    return text;
}

std::string ControlText(HWND dialog, int id) { return WindowText(GetDlgItem(dialog, id)); }

}  // namespace kdw::test
