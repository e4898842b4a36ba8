// The ordering wizard's last page: the "Modules" and "Payment" sub-pages, their controls and checks.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "wizard/page_flow.h"

namespace kdw {

class TMainForm;

class TOrderPages {
public:
    // moduleNum: the module whose sales items start ticked, or -1.
    TOrderPages(TMainForm& form, int moduleNum);
    TOrderPages(const TOrderPages&) = delete;
    TOrderPages& operator=(const TOrderPages&) = delete;

    // Makes the page's controls, adding each to `pageControls` (shown and hidden with the page).
    void Create(std::vector<HWND>& pageControls);
    void FormShow();
    // The page is showing: shows the controls of one sub-page and hides the other's.
    void ShowSubPage(OrderSubPage subPage);
    // The sub-page's entry routine.
    void Enter(OrderSubPage subPage);
    PageCheck CheckItems();
    PageCheck CheckPayment();
    void Recalculate();

    // The control a page-flow focus name stands for, or NULL.
    HWND ControlNamed(const std::string& name) const;
    // WM_CTLCOLORSTATIC for the page's labels; 0 for controls it does not colour.
    INT_PTR ControlColour(HDC dc, HWND control);
    // WM_COMMAND from the page's controls; false when the command is not the page's.
    bool Command(int id, int code, HWND from);
    // Any other dialog message; FALSE when not handled.
    INT_PTR Message(UINT message, WPARAM wParam, LPARAM lParam);

private:
    TMainForm& form_;
    int moduleNum_;
    HWND notice_ = nullptr;
};

}  // namespace kdw
