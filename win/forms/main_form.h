// TMainForm: the ordering wizard's dialog, bound to the page-flow and page models of the engine.
#pragma once

#include <windows.h>

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/kdw_wizard.h"
#include "win/ui/code_built_dialog.h"
#include "win/ui/form_building.h"
#include "win/ui/kdg_menu_button.h"
#include "win/ui/kdw_edit.h"
#include "win/ui/kdw_memo.h"
#include "wizard/customer_page.h"
#include "wizard/page_flow.h"
#include "wizard/survey.h"

namespace kdw {

class TOrderPages;

class TMainForm : public TCodeBuiltDialog, private PageHooks {
public:
    // Control identifiers, for the dialog's own use and for tests that drive it.
    static constexpr int kFrameId = 200;          // bold group box titled with the page
    static constexpr int kHelpButtonId = 201;     // "&Help"
    static constexpr int kOptionsButtonId = 202;  // "&Options", drops the Options menu
    static constexpr int kCancelButtonId = 203;   // "&Cancel"
    static constexpr int kBackButtonId = 204;     // "<- &Back" / "I &Decline"
    static constexpr int kNextButtonId = 205;     // "&Next ->" / "I &Agree" / "&Finish"
    static constexpr int kLicenseMemoId = 210;
    static constexpr int kScrollInfoId = 211;
    // Customer fields: kCustomerFieldBase + the field's number (CustomerField order); the labels
    // in front of them kCustomerLabelBase + the same number.
    static constexpr int kCustomerFieldBase = 300;
    static constexpr int kCustomerLabelBase = 330;
    // Survey: label and list n (1..8), check boxes AppType n (1..20) and SysType n (1..8).
    static constexpr int kSurveyLabelBase = 400;
    static constexpr int kSurveyComboBase = 410;
    static constexpr int kAppTypeLabelId = 420;
    static constexpr int kAppTypeBase = 420;
    static constexpr int kSysTypeLabelId = 450;
    static constexpr int kSysTypeBase = 450;
    // Menu commands.
    static constexpr int kOptionsPrintId = 601;
    static constexpr int kOptionsAboutId = 602;
    static constexpr int kEditUndoId = 611, kEditCutId = 612, kEditCopyId = 613, kEditPasteId = 614,
                         kEditDeleteId = 615, kEditSelectAllId = 616;

    static constexpr int kClientWidth = 428, kClientHeight = 259;
    static constexpr UINT_PTR kTimerId = 1;
    static constexpr UINT kTimerInterval = 500;
    // Posted to itself when first shown: the pages are filled once the window is visible.
    static constexpr UINT kFormShownMessage = WM_APP;

    // moduleNum: the module whose sales items start ticked, or -1.
    TMainForm(TKDWizard& wizard, WizardEntry entry, int moduleNum = -1);
    ~TMainForm() override;
    // Shows the wizard modally over `owner` (may be NULL) and returns the code it closed with.
    WizardClose ShowModal(HWND owner);

    TKDWizard& Wizard() { return wizard_; }
    CustomerPage& Customer() { return customer_; }

    // Shows a warning over the form and puts the focus on `control` (may be NULL).
    void Warn(const std::string& message, HWND control);
    // Runs a dialog the wizard's way: hourglass, this form hidden, the dialog, the cursor back,
    // this form shown again unless it is closing.
    template <class Body>
    auto OpenAside(Body&& body) {
        BeginAside();
        struct Restore {
            TMainForm* form;
            ~Restore() { form->EndAside(); }
        } restore{this};
        return body();
    }
    // Moves the keyboard focus to a control, the way the dialog manager does.
    void FocusControl(HWND control);
    HWND Control(int id) const { return GetDlgItem(window_, id); }

private:
    void CreateControls() override;
    void FormShow() override;
    bool Command(int id, int code) override;
    bool Message(UINT message, WPARAM wParam, LPARAM lParam, INT_PTR& result) override;

    // Form events.
    void FormShown();
    bool FormCloseQuery();
    void NextButtonClick();
    void BackButtonClick();
    void CancelButtonClick();
    void HelpButtonClick();
    void TimerTimer();
    void LicenseMemoMaxScroll();
    void OptionsPopupPrintClick();
    void OptionsPopupAboutClick();
    void EditMenuPopup(HWND edit, POINT at);
    void EditCommand(int id);

    // Building the pages (each page's controls are listed for showing and hiding).
    void CreateButtons();
    void CreateLicensePage();
    void CreateCustomerPage();
    void CreateSurveyPages();
    // Makes the survey pages or the order pages the first time one of them is needed.
    void EnsurePage(WizardPage page);
    void PutBeforeButtons(const std::vector<HWND>& controls);
    // Makes the frame reach down to `pageBottom` (layout pixels), the window and the buttons
    // growing with it, when a page's texts need more room than the frame has.
    void GiveRoom(int pageBottom);
    HWND AddPageControl(int page, const char* cls, const char* text, DWORD style, DWORD exStyle, int id, int x,
                        int y, int width, int height);

    // Makes the dialog show what the flow's view says.
    void ApplyView(bool moveFocus = true);
    void ShowPage(WizardPage page, OrderSubPage subPage);
    void FocusNamed(const std::string& name);
    void CloseIfDone();
    void BeginAside();
    void EndAside();
    void BeepsSince(int before);

    // Customer page binding.
    TKDWEdit& Field(CustomerField field) { return *fields_[static_cast<size_t>(field)]; }
    HWND FieldHandle(CustomerField field) const;
    void ReadCustomerFields();
    void WriteCustomerFields();
    void ApplyCountryLayout();
    void CountryChange();
    void CountryExit();
    void ProvinceExit();
    void PhoneExit(CustomerField field);
    void LoadCustomer();
    static LRESULT CALLBACK FieldMenuProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, UINT_PTR id,
                                          DWORD_PTR ref);

    // Survey binding.
    void ReadSurvey();
    void WriteSurvey();
    void ShowSurveyFailure(const SurveyCheckFailure& failure);

    // PageHooks.
    bool CheckCustomer() override;
    void StoreCustomer() override;
    void RecalculateOrder() override;
    bool CheckSurvey1() override;
    bool CheckSurvey2() override;
    PageCheck CheckModules() override;
    PageCheck CheckPayment() override;
    bool FirstNameEmpty() const override;
    void PageEntered(WizardPage page, OrderSubPage subPage) override;

    TKDWizard& wizard_;
    WizardEntry entry_;
    int moduleNum_;
    CustomerPage customer_;
    SurveyPages survey_;
    PageFlow flow_;
    std::unique_ptr<TOrderPages> order_;

    HWND tooltips_ = nullptr;
    HMENU optionsPopup_ = nullptr;
    HMENU editMenu_ = nullptr;
    TKDGMenuButton optionsButton_;
    TKDWMemo licenseMemo_;
    std::array<std::unique_ptr<TKDWEdit>, kCustomerFieldCount> fields_;
    std::array<std::vector<HWND>, 5> pageControls_;
    BoldFont boldFont_;
    bool shown_ = false;
    bool surveyCreated_ = false;
    bool orderCreated_ = false;
    // The last control in front of the buttons, after which a page made later is put.
    HWND zAnchor_ = nullptr;
    bool asideHidden_ = false;
    int extraHeight_ = 0;  // layout pixels the window grew by for a page's texts
    std::optional<WizardPage> shownPage_;
    std::optional<OrderSubPage> shownSubPage_;
};

// The whole of showing the wizard: hourglass while it is made, the dialog, the cursor back.
WizardClose ShowMainForm(HWND owner, TKDWizard& wizard, const WizardEntry& entry, int moduleNum);

}  // namespace kdw
