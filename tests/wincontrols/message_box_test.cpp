// The library's message boxes: the system box's type for each, and the text's line breaks.
#include <gtest/gtest.h>

#include "win/ui/message_box.h"

namespace kdw {
namespace {

TEST(MessageBoxes, EachBoxHasItsButtonsAndIconAndOneSound) {
    // The icon sounds when the box opens: the warning sound comes from the warning icon alone,
    // no beep is added (it once played twice), and a question box makes its own sound.
    HWND owner = GetDesktopWindow();
    struct Case { const char* box; UINT type; UINT expected; } cases[] = {
        {"warning, owned", WarningBoxType(owner), MB_OK | MB_ICONWARNING},
        {"warning, no owner", WarningBoxType(nullptr), MB_OK | MB_ICONWARNING | MB_TASKMODAL},
        {"question, owned", QuestionBoxType(owner), MB_YESNO | MB_ICONQUESTION},
        {"question, no owner", QuestionBoxType(nullptr), MB_YESNO | MB_ICONQUESTION | MB_TASKMODAL},
    };
    for (const Case& c : cases) EXPECT_EQ(c.type, c.expected) << c.box;
}

TEST(MessageBoxes, ABarStartsANewLine) {
    EXPECT_EQ(MessageBoxText("one|two||three"), "one\ntwo\n\nthree");
}

}  // namespace
}  // namespace kdw
