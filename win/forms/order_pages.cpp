// The ordering wizard's last page.
#include "forms/order_pages.h"

#include "forms/main_form.h"

namespace kdw {

namespace {
constexpr int kNoticeId = 500;
constexpr const char* kNotYet = "Ordering is not available in this version of the wizard.";
}  // namespace

TOrderPages::TOrderPages(TMainForm& form, int moduleNum) : form_(form), moduleNum_(moduleNum) {}

void TOrderPages::Create(std::vector<HWND>& pageControls) {
    notice_ = AddChild(form_.Handle(), "STATIC", kNotYet, SS_CENTER, 0, kNoticeId, 18, 100, 392, 16);
    ShowWindow(notice_, SW_HIDE);
    pageControls.push_back(notice_);
}

void TOrderPages::FormShow() {}
void TOrderPages::ShowSubPage(OrderSubPage) {}
void TOrderPages::Enter(OrderSubPage) {}

PageCheck TOrderPages::CheckItems() {
    form_.Warn(kNotYet, nullptr);
    return PageCheck::Failed;
}

PageCheck TOrderPages::CheckPayment() { return CheckItems(); }
void TOrderPages::Recalculate() {}
HWND TOrderPages::ControlNamed(const std::string&) const { return nullptr; }
INT_PTR TOrderPages::ControlColour(HDC, HWND) { return 0; }
bool TOrderPages::Command(int, int, HWND) { return false; }
INT_PTR TOrderPages::Message(UINT, WPARAM, LPARAM) { return FALSE; }

}  // namespace kdw
