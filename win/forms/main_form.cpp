// The ordering wizard's dialog: creation, the five buttons, the agreement page, the Options and
// edit menus, help and the close rules. The pages' own controls are in the other main_form files.
#include "win/forms/main_form.h"

#include <commctrl.h>

#include <algorithm>
#include <exception>

#include "common/format.h"
#include "config/config_fields.h"
#include "win/forms/about_form.h"
#include "win/forms/demo_download.h"
#include "win/forms/order_pages.h"
#include "win/module/code_module.h"
#include "win/print/print_agreement.h"
#include "win/ui/message_box.h"
#include "wizard/wizard_options.h"
#include "wizard/wizard_texts.h"

namespace kdw {

namespace {

namespace text = wizard_text;

// The frame's inside, where the pages lie (client pixels).
constexpr int kFrameX = 8, kFrameY = 6, kFrameWidth = 412, kFrameHeight = 212;
// The row starts 9 pixels below the frame's bottom edge (6 + 212 = 218). GiveRoom adds the same
// extra height to the frame and to this row, so the gap stays when the dialog grows.
constexpr int kButtonY = 227, kButtonWidth = 75, kButtonHeight = 25;
// Below a page's last control, inside the frame.
constexpr int kFrameBottomMargin = 6;
struct ButtonPlace {
    int id, x;
};
// CreateButtons takes the places by index and GiveRoom takes them by identifier, so a reordered
// entry must be matched by new indexes in CreateButtons. Neighbours in a group lie 6 pixels apart:
// Back ends at 265 + 75 = 340 and Next begins at 346.
constexpr ButtonPlace kButtonPlaces[] = {{TMainForm::kHelpButtonId, 8},   {TMainForm::kOptionsButtonId, 89},
                                         {TMainForm::kCancelButtonId, 184}, {TMainForm::kBackButtonId, 265},
                                         {TMainForm::kNextButtonId, 346}};
constexpr int kMemoX = 18, kMemoY = 26, kMemoWidth = 392;
// At the short height the memo ends at 26 + 152 = 178. The scroll hint then takes 182 to 212,
// which leaves 6 pixels to the frame's bottom at 218.
constexpr int kMemoTallHeight = 176, kMemoShortHeight = 152;
constexpr COLORREF kRed = RGB(255, 0, 0), kBlack = RGB(0, 0, 0);

constexpr const char* kOptionsPrintCaption = "&Print License Agreement...";
constexpr const char* kNoHelpFile = "Help is not available: the help file %s was not found.";

// An edit control breaks lines at CR LF. The pair goes between lines and not after the last, so
// two lines "a" and "b" give one break, and an empty list gives an empty text.
std::string JoinLines(const std::vector<std::string>& lines) {
    std::string all;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (i) all += "\r\n";
        all += lines[i];
    }
    return all;
}

std::vector<CountryChoice> CountryChoices(const TKDWizard& wizard) {
    std::vector<CountryChoice> choices;
    for (const CountryEntry& entry : wizard.Countries().Entries()) choices.push_back({entry.country.id, entry.name});
    return choices;
}

// The setting is stored as a number but read as a set of bits, so callers test it with a mask, as
// the constructor does for the required e-mail address.
uint32_t PayOptionsOf(const TKDWizard& wizard) {
    return static_cast<uint32_t>(wizard.Config().Number(ConfigField::PayOptions));
}

}  // namespace

// The parameter `entry` is moved from at once, so the later initialisers read entry_. Members are
// initialised in the order the class declares them, so entry_ must stay declared ahead of survey_
// and flow_. The wizard is held by reference, also in the callback that hands the survey's answers
// back to it, and must outlive the form.
TMainForm::TMainForm(TKDWizard& wizard, WizardEntry entry, int moduleNum)
    : wizard_(wizard),
      entry_(std::move(entry)),
      moduleNum_(moduleNum),
      customer_(CountryChoices(wizard), static_cast<int16_t>(wizard.Config().Number(ConfigField::HomeCountryId)),
                (PayOptionsOf(wizard) & kWizardEMailRequired) != 0),
      survey_(entry_.AnySurveyPage() ? BuildSurvey(wizard.SurveyText(), entry_.SurveyPage1, entry_.SurveyPage2)
                                     : SurveyLayout{},
              wizard.State().Survey, entry_.SurveyPage2,
              [&wizard](const SurveyAnswers& answers) { wizard.SetSurveyAnswers(answers); }),
      flow_(entry_, *this) {}

// Windows frees a menu together with a window only when it is that window's own menu bar. These
// are popups, so they are destroyed here, each only if it was made.
TMainForm::~TMainForm() {
    if (optionsPopup_) DestroyMenu(optionsPopup_);
    if (editMenu_) DestroyMenu(editMenu_);
}

// The dialog's own result serves just to detect that no window could be made (-1, raised as an
// error). How the wizard ended is asked of the flow, which knows more than one number can carry.
WizardClose TMainForm::ShowModal(HWND owner) {
    if (TCodeBuiltDialog::ShowModal(owner) == -1) throw EKDWError("The ordering wizard's window could not be created");
    return flow_.Outcome();
}

// Puts the control on the list of its page, which ShowPage goes through to show or hide it. The
// list keeps the order of creation, and PutBeforeButtons relies on that for the tab order, so
// controls should be added in the order Tab is to visit them.
HWND TMainForm::AddPageControl(int page, const char* cls, const char* caption, DWORD style, DWORD exStyle, int id,
                               int x, int y, int width, int height) {
    // Pages start hidden; ShowPage shows the controls of the selected one.
    HWND control = AddChild(window_, cls, caption, style, exStyle, id, x, y, width, height);
    ShowWindow(control, SW_HIDE);
    pageControls_[static_cast<size_t>(page)].push_back(control);
    return control;
}

void TMainForm::CreateControls() {
    SetWindowTextA(window_, wizard_.Caption().c_str());
    SetClientSize(window_, kClientWidth, kClientHeight);
    // The frame comes first so that it lies below every control drawn inside it.
    HWND frame = AddChild(window_, "BUTTON", "", BS_GROUPBOX, 0, kFrameId, kFrameX, kFrameY, kFrameWidth, kFrameHeight);
    boldFont_.Apply(window_, frame);
    // The tooltip window is a popup owned by the dialog, so the system destroys it with the
    // dialog.
    tooltips_ = CreateWindowExA(0, TOOLTIPS_CLASSA, nullptr, WS_POPUP | TTS_ALWAYSTIP, CW_USEDEFAULT, CW_USEDEFAULT,
                                CW_USEDEFAULT, CW_USEDEFAULT, window_, nullptr, CodeModule(), nullptr);

    // The survey and order pages are made when first needed (EnsurePage): under a slow window
    // system they are most of what opening the wizard costs, and many customers never see them.
    CreateLicensePage();
    CreateCustomerPage();
    // The object is made now although its controls wait for EnsurePage, because Command,
    // FocusNamed and the colour message call it whichever page is showing.
    order_ = std::make_unique<TOrderPages>(*this, moduleNum_);
    CreateButtons();
    // Remembers the window just ahead of the Help button in the window order. Pages made later are
    // inserted behind it, so this must be read after the buttons exist.
    zAnchor_ = GetWindow(Control(kHelpButtonId), GW_HWNDPREV);
    CentreOnScreen(window_);
}

// Makes a late page the first time it is asked for; the pages built in CreateControls fall through
// untouched. Both survey pages are made together, whichever is wanted. Each flag is set before the
// work, so a call that arrives while the controls are being made does not make them twice.
void TMainForm::EnsurePage(WizardPage page) {
    if (page == WizardPage::Survey1 || page == WizardPage::Survey2) {
        if (surveyCreated_) return;
        surveyCreated_ = true;
        CreateSurveyPages();
        PutBeforeButtons(pageControls_[static_cast<size_t>(WizardPage::Survey1)]);
        PutBeforeButtons(pageControls_[static_cast<size_t>(WizardPage::Survey2)]);
    } else if (page == WizardPage::Order) {
        if (orderCreated_) return;
        orderCreated_ = true;
        order_->Create(pageControls_[static_cast<size_t>(WizardPage::Order)]);
        PutBeforeButtons(pageControls_[static_cast<size_t>(WizardPage::Order)]);
        order_->FormShow();
    }
}

// The dialog's tab order is the windows' order: a page made after the buttons is moved in front
// of them, so that Tab goes through the page before the buttons.
void TMainForm::PutBeforeButtons(const std::vector<HWND>& controls) {
    for (HWND control : controls) {
        SetWindowPos(control, zAnchor_ ? zAnchor_ : HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        // SetWindowPos puts a window behind the one it names, so the anchor moves along with each
        // control. With anchor X and controls A and B the order becomes X, A, B, Help; a fixed
        // anchor would give X, B, A. The next late page continues behind the last control moved.
        zAnchor_ = control;
    }
}

// Makes the dialog tall enough for a page whose last control ends at `pageBottom`. It grows to the
// largest need so far and does not shrink again. A bottom of 240 gives 240 + 6 - 218 = 28: window
// and frame become 28 pixels taller and the buttons move from 227 to 255. A bottom of 212 or less
// changes nothing.
void TMainForm::GiveRoom(int pageBottom) {
    const int extra = pageBottom + kFrameBottomMargin - (kFrameY + kFrameHeight);
    if (extra <= extraHeight_) return;
    extraHeight_ = extra;
    SetClientSize(window_, kClientWidth, kClientHeight + extra);
    PlaceChild(Control(kFrameId), kFrameX, kFrameY, kFrameWidth, kFrameHeight + extra);
    for (const auto& [id, x] : kButtonPlaces) PlaceChild(Control(id), x, kButtonY + extra, kButtonWidth, kButtonHeight);
    // Still wholly on the screen.
    RECT r;
    GetWindowRect(window_, &r);
    MONITORINFO info{};
    info.cbSize = sizeof info;
    GetMonitorInfoA(MonitorFromWindow(window_, MONITOR_DEFAULTTONEAREST), &info);
    // Moves the window up by as much as it hangs below the work area, but not past that area's
    // top. With the work area from 0 to 1040 and a window from 50 to 1100, 50 - 60 = -10 becomes
    // 0, so the title bar stays reachable.
    if (r.bottom > info.rcWork.bottom)
        SetWindowPos(window_, nullptr, r.left, std::max(info.rcWork.top, r.top - (r.bottom - info.rcWork.bottom)), 0, 0,
                     SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void TMainForm::CreateLicensePage() {
    constexpr int page = static_cast<int>(WizardPage::License);
    HWND memo = AddPageControl(page, "EDIT", "",
                               WS_TABSTOP | WS_VSCROLL | ES_MULTILINE | ES_READONLY | ES_AUTOVSCROLL | ES_AUTOHSCROLL,
                               WS_EX_CLIENTEDGE, kLicenseMemoId, kMemoX, kMemoY, kMemoWidth, kMemoShortHeight);
    licenseMemo_.Attach(memo);
    // Reaching the agreement's end is reported through this event; LicenseMemoMaxScroll passes it
    // to the flow.
    licenseMemo_.OnMaxScroll = [this](TKDWMemo&) { LicenseMemoMaxScroll(); };
    HWND info = AddPageControl(page, "STATIC", std::string(text::kScrollInfo).c_str(), SS_CENTER, 0, kScrollInfoId,
                               kMemoX, kMemoY + kMemoShortHeight + 4, kMemoWidth, 30);
    boldFont_.Apply(window_, info);
}

void TMainForm::CreateButtons() {
    AddChild(window_, "BUTTON", "&Help", BS_PUSHBUTTON | WS_TABSTOP, 0, kHelpButtonId, kButtonPlaces[0].x, kButtonY,
             kButtonWidth, kButtonHeight);
    optionsButton_.Create(window_, kOptionsButtonId, "&Options", kButtonPlaces[1].x, kButtonY, kButtonWidth,
                          kButtonHeight);
    optionsPopup_ = CreatePopupMenu();
    AppendMenuA(optionsPopup_, MF_STRING, kOptionsPrintId, kOptionsPrintCaption);
    AppendMenuA(optionsPopup_, MF_SEPARATOR, 0, nullptr);
    AppendMenuA(optionsPopup_, MF_STRING, kOptionsAboutId,
                text::AboutMenuCaption(wizard_.Config().Text(ConfigField::ProductName)).c_str());
    optionsButton_.SetPopupMenu(optionsPopup_);
    // The print entry is enabled or greyed each time the menu is about to open, because the flow's
    // view changes from page to page while the menu stays the same.
    optionsButton_.OnPopup = [this](TKDGMenuButton&, bool&) {
        EnableMenuItem(optionsPopup_, kOptionsPrintId, MF_BYCOMMAND | (flow_.View().printEnabled ? MF_ENABLED : MF_GRAYED));
    };
    AddChild(window_, "BUTTON", "&Cancel", BS_PUSHBUTTON | WS_TABSTOP | WS_DISABLED, 0, kCancelButtonId,
             kButtonPlaces[2].x, kButtonY, kButtonWidth, kButtonHeight);
    AddChild(window_, "BUTTON", std::string(text::kBack).c_str(), BS_PUSHBUTTON | WS_TABSTOP, 0, kBackButtonId,
             kButtonPlaces[3].x, kButtonY, kButtonWidth, kButtonHeight);
    AddChild(window_, "BUTTON", std::string(text::kNext).c_str(), BS_DEFPUSHBUTTON | WS_TABSTOP | WS_DISABLED, 0,
             kNextButtonId, kButtonPlaces[4].x, kButtonY, kButtonWidth, kButtonHeight);
    SendMessageA(window_, DM_SETDEFID, kNextButtonId, 0);
}

// The part of the start-up that waits until the dialog's message loop runs. FormShow posts the
// message for it, and the flag lets a second message pass without effect.
void TMainForm::FormShown() {
    if (shown_) return;
    shown_ = true;
    bool fitsWhole = false;
    if (!entry_.AgreementAccepted || entry_.AgreementOnly) {
        licenseMemo_.SetText(JoinLines(wizard_.LicenseText()));
        // A horizontal dialog unit is a quarter of the average character width, so tabs stop at
        // every second character.
        const int tabStop = 8;  // dialog units
        SendMessageA(licenseMemo_.Handle(), EM_SETTABSTOPS, 1, reinterpret_cast<LPARAM>(&tabStop));
        const VerticalScroll scroll = licenseMemo_.ScrollState();
        // The scroll range counts from zero: a maximum of 39 means 40 positions, and a page of 40
        // shows them all. Such an agreement cannot be scrolled to its end, so the flow is told at
        // the start that it is wholly in view. The test needs the text in the memo first.
        fitsWhole = scroll.maximum + 1 <= scroll.page;
    }
    // The stored details come first: the customer page's focus depends on the first name.
    LoadCustomer();
    flow_.FormShow(fitsWhole);
    ApplyView();
    SetCursor(LoadCursor(nullptr, IDC_ARROW));
}

// Does nothing when the page and sub-page are already showing, so ApplyView can be called after
// any change without a repaint. The page's controls must exist before the loops run, hence
// EnsurePage first.
void TMainForm::ShowPage(WizardPage page, OrderSubPage subPage) {
    if (shownPage_ == page && shownSubPage_ == subPage) return;
    EnsurePage(page);
    // One repaint for the whole change instead of a flicker per control.
    SendMessageA(window_, WM_SETREDRAW, FALSE, 0);
    for (size_t i = 0; i < pageControls_.size(); ++i)
        if (static_cast<int>(i) != static_cast<int>(page))
            for (HWND control : pageControls_[i]) ShowWindow(control, SW_HIDE);
    for (HWND control : pageControls_[static_cast<size_t>(page)]) ShowWindow(control, SW_SHOW);
    // These come after the loop above, which shows every control of the page and would undo a
    // choice made earlier by country or sub-page.
    if (page == WizardPage::UserInfo) ApplyCountryLayout();
    if (page == WizardPage::Order) order_->ShowSubPage(subPage);
    shownPage_ = page;
    shownSubPage_ = subPage;
    // Redrawing must be on again before ApplyView moves the focus: while it is off the dialog
    // lacks its visible style, and FocusControl passes over a control whose parent is not visible.
    // Switching it on paints nothing by itself, so the whole window is redrawn next.
    SendMessageA(window_, WM_SETREDRAW, TRUE, 0);
    RedrawWindow(window_, nullptr, nullptr, RDW_ERASE | RDW_FRAME | RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
}

// Brings the window in line with the flow's view; the handlers change the flow first and then call
// this. The focus comes last because FocusControl accepts only a visible and enabled control, and
// both are settled by the steps before it.
void TMainForm::ApplyView(bool moveFocus) {
    const FlowView& view = flow_.View();
    ShowPage(view.page, view.subPage);
    SetDlgItemTextA(window_, kFrameId, view.title.c_str());
    SetDlgItemTextA(window_, kBackButtonId, view.backCaption.c_str());
    SetDlgItemTextA(window_, kNextButtonId, view.nextCaption.c_str());
    EnableWindow(Control(kBackButtonId), view.backEnabled);
    EnableWindow(Control(kNextButtonId), view.nextEnabled);
    EnableWindow(Control(kCancelButtonId), view.cancelEnabled);
    if (view.page == WizardPage::License) {
        HWND info = Control(kScrollInfoId);
        ShowWindow(info, view.scrollInfoVisible ? SW_SHOW : SW_HIDE);
        EnableWindow(info, view.scrollInfoEnabled);
        InvalidateRect(info, nullptr, TRUE);
        SizeChild(licenseMemo_.Handle(), kMemoWidth, view.memoShortened ? kMemoTallHeight : kMemoShortHeight);
        // Setting a timer that already runs under this identifier restarts its interval, so each
        // call here delays the next tick.
        if (view.timerRunning) SetTimer(window_, kTimerId, kTimerInterval, nullptr);
    }
    if (!view.timerRunning) KillTimer(window_, kTimerId);
    // The Next button stays the default even when the focus lands on another button.
    SendMessageA(window_, DM_SETDEFID, kNextButtonId, 0);
    if (moveFocus) FocusNamed(view.focus);
}

// The focus stays where it is when the control is null, hidden or disabled. WM_NEXTDLGCTL is used
// instead of SetFocus so that the dialog manager keeps its record of the default button right.
void TMainForm::FocusControl(HWND control) {
    if (control && IsWindowVisible(control) && IsWindowEnabled(control))
        SendMessageA(window_, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(control), TRUE);
}

// Turns the control name given by the flow into a window. The customer page's names come from its
// field table, and a name found nowhere above is left to the order pages. An empty name leaves the
// focus alone.
void TMainForm::FocusNamed(const std::string& name) {
    if (name.empty()) return;
    if (name == "LicenseMemo") {
        // The dialog selects a field's whole text on focus, which would also scroll the memo to
        // its end: the agreement is read from its first line.
        FocusControl(licenseMemo_.Handle());
        SendMessageA(licenseMemo_.Handle(), EM_SETSEL, 0, 0);
        SendMessageA(licenseMemo_.Handle(), EM_SCROLLCARET, 0, 0);
        return;
    }
    if (name == "NextButton") return FocusControl(Control(kNextButtonId));
    if (name == "SurveyCombo1") return FocusControl(Control(kSurveyComboBase + 1));
    if (name == "AppType01") return FocusControl(Control(kAppTypeBase + 1));
    for (const CustomerFieldInfo& info : CustomerFields())
        if (name == info.name) return FocusControl(FieldHandle(info.field));
    FocusControl(order_->ControlNamed(name));
}

void TMainForm::Warn(const std::string& message, HWND control) {
    WarningBox(window_, message);
    FocusControl(control);
}

// The flow counts its beeps and the form sounds them. Callers note the count before they call the
// flow: a count that goes from 2 to 4 gives two beeps.
void TMainForm::BeepsSince(int before) {
    for (int i = before; i < flow_.BeepCount(); ++i) MessageBeep(MB_OK);
}

// EndDialog only marks the dialog as ended; the modal loop leaves after the current handler
// returns. Callers therefore return straight after this and do not apply the view again.
void TMainForm::CloseIfDone() {
    if (!flow_.Closed()) return;
    KillTimer(window_, kTimerId);
    EndDialog(window_, static_cast<INT_PTR>(flow_.Result()));
}

void TMainForm::NextButtonClick() {
    // Command also brings IDOK here, which need not come from a press of this button, so its state
    // is checked again.
    if (!IsWindowEnabled(Control(kNextButtonId))) return;
    ReadCustomerFields();
    ReadSurvey();
    // Copied before the flow moves on, to tell a step forward from a refused one afterwards.
    const WizardPage page = flow_.View().page;
    const OrderSubPage subPage = flow_.View().subPage;
    flow_.Next();
    if (flow_.Closed()) return CloseIfDone();
    // A failed check keeps the page and has already put the focus where it belongs.
    ApplyView(flow_.View().page != page || flow_.View().subPage != subPage);
}

void TMainForm::BackButtonClick() {
    if (!IsWindowEnabled(Control(kBackButtonId))) return;
    ReadCustomerFields();
    ReadSurvey();
    flow_.Back();
    if (flow_.Closed()) {
        // The window is hidden before the message, so the box is given the opener as its owner.
        // The dialog ends only once the message has been answered.
        ShowWindow(window_, SW_HIDE);
        if (const auto& message = flow_.Message()) WarningBox(Opener(), message->text);
        return CloseIfDone();
    }
    ApplyView();
}

void TMainForm::CancelButtonClick() {
    if (!IsWindowEnabled(Control(kCancelButtonId))) return;
    // Without a question from the flow the cancel counts as confirmed. The flow is told of a "no"
    // as well, and if it did not close, the window hidden for the question comes back.
    bool yes = true;
    if (const auto question = flow_.CancelQuestion()) {
        ShowWindow(window_, SW_HIDE);
        yes = QuestionBox(Opener(), question->text);
    }
    flow_.Cancel(yes);
    if (flow_.Closed()) return CloseIfDone();
    ShowWindow(window_, SW_SHOW);
    SetForegroundWindow(window_);
    ApplyView();
}

// The flow decides whether the window may close, and the beeps it counted while deciding are
// sounded here. A yes does not end the dialog yet; the WM_CLOSE case does that through
// CloseIfDone.
bool TMainForm::FormCloseQuery() {
    const int before = flow_.BeepCount();
    const bool allowed = flow_.RequestClose();
    BeepsSince(before);
    return allowed;
}

void TMainForm::HelpButtonClick() {
    const std::string& file = wizard_.HelpFile();
    if (GetFileAttributesA(file.c_str()) == INVALID_FILE_ATTRIBUTES) {
        WarningBox(window_, Format(kNoHelpFile, {file}));
        return;
    }
    WinHelpA(window_, file.c_str(), HELP_CONTEXT, static_cast<ULONG_PTR>(flow_.View().helpContext));
}

// A tick does not need the whole view applied: the hint's colour is chosen when it is painted, in
// the WM_CTLCOLORSTATIC case, so repainting the hint is enough.
void TMainForm::TimerTimer() {
    flow_.TimerTick();
    InvalidateRect(Control(kScrollInfoId), nullptr, TRUE);
}

void TMainForm::LicenseMemoMaxScroll() {
    // The memo can reach its end many times; once Next is enabled there is nothing left to unlock.
    if (flow_.View().page != WizardPage::License || flow_.View().nextEnabled) return;
    const int before = flow_.BeepCount();
    flow_.LicenseMemoMaxScroll();
    BeepsSince(before);
    ApplyView();
}

// Hides the wizard while another window takes its place, and notes whether it was visible so that
// EndAside restores only what was hidden here. One flag holds that note, so the pairs must not be
// nested: an inner call would find the window hidden and record false, and the outer EndAside
// would leave it hidden.
void TMainForm::BeginAside() {
    SetCursor(LoadCursor(nullptr, IDC_WAIT));
    asideHidden_ = IsWindowVisible(window_) != FALSE;
    ShowWindow(window_, SW_HIDE);
}

void TMainForm::EndAside() {
    SetCursor(LoadCursor(nullptr, IDC_ARROW));
    if (asideHidden_ && !flow_.Closed()) {
        ShowWindow(window_, SW_SHOW);
        SetForegroundWindow(window_);
    }
}

void TMainForm::OptionsPopupPrintClick() {
    // The error is kept as text and reported after OpenAside has returned, so the exception does
    // not pass through it.
    std::string failure;
    OpenAside([&] {
        try {
            PrintAgreement(window_, wizard_.LicenseText());
        } catch (const std::exception& e) {
            failure = e.what();
        }
    });
    if (!failure.empty()) WarningBox(window_, failure);
}

void TMainForm::OptionsPopupAboutClick() {
    OpenAside([&] {
        // The download offer still runs inside the aside, after the About window has closed.
        if (ShowAboutForm(window_, wizard_.Config()) == TAboutForm::kDownloadDemoResult)
            OfferDemoDownload(window_, wizard_);
    });
}

void TMainForm::FormShow() {
    // Posted instead of called, so the first view is applied from the message loop and not in the
    // middle of the dialog's creation.
    if (!shown_) PostMessageA(window_, kFormShownMessage, 0, 0);
}

bool TMainForm::Command(int id, int code) {
    switch (id) {
    case kNextButtonId: case IDOK: NextButtonClick(); return true;
    case kBackButtonId: BackButtonClick(); return true;
    case kCancelButtonId: CancelButtonClick(); return true;
    case kHelpButtonId: HelpButtonClick(); return true;
    case IDCANCEL: return true;  // Escape: only the Cancel button cancels
    case kOptionsPrintId: OptionsPopupPrintClick(); return true;
    case kOptionsAboutId: OptionsPopupAboutClick(); return true;
    case kEditUndoId: case kEditCutId: case kEditCopyId: case kEditPasteId: case kEditDeleteId:
    case kEditSelectAllId: EditCommand(id); return true;
    default: break;
    }
    // The country list is the one customer field whose notifications matter here: a new selection
    // and the loss of focus are handled separately. Other notifications from it end here too and
    // do not reach the order pages.
    if (id == kCustomerFieldBase + static_cast<int>(CustomerField::Country)) {
        if (code == CBN_SELCHANGE) CountryChange();
        if (code == CBN_KILLFOCUS) CountryExit();
        return true;
    }
    return order_->Command(id, code, Control(id));
}

bool TMainForm::Message(UINT message, WPARAM wParam, LPARAM lParam, INT_PTR& result) {
    result = TRUE;
    switch (message) {
    case kFormShownMessage:
        FormShown();
        return true;
    case WM_CLOSE:
        // The default dialog procedure would turn WM_CLOSE into IDCANCEL, which Command ignores,
        // so closing by the title bar is handled here.
        if (FormCloseQuery()) CloseIfDone();
        return true;
    case WM_TIMER:
        if (wParam == kTimerId) TimerTimer();
        return true;
    case WM_CTLCOLORSTATIC:
        if (reinterpret_cast<HWND>(lParam) == Control(kScrollInfoId)) {
            HDC dc = reinterpret_cast<HDC>(wParam);
            const FlowView& view = flow_.View();
            // A disabled hint keeps the system's grey, so a colour is set only while it is
            // enabled. The message's result is the background brush; this one belongs to the
            // system and must not be deleted.
            if (view.scrollInfoEnabled)
                SetTextColor(dc, view.scrollInfoColour == ScrollInfoColour::Red ? kRed : kBlack);
            SetBkMode(dc, TRANSPARENT);
            result = reinterpret_cast<INT_PTR>(GetSysColorBrush(COLOR_BTNFACE));
        } else {
            result = order_->ControlColour(reinterpret_cast<HDC>(wParam), reinterpret_cast<HWND>(lParam));
        }
        return true;
    default:
        return false;
    }
}

// The outcome leaves the lambda through the captured variable, and the returned 0 goes unused. The
// form is destroyed inside the lambda, so its window and menus are gone before the caller
// continues.
WizardClose ShowMainForm(HWND owner, TKDWizard& wizard, const WizardEntry& entry, int moduleNum) {
    WizardClose result;
    WithHourglass([&] {
        TMainForm form(wizard, entry, moduleNum);
        result = form.ShowModal(owner);
        return 0;
    });
    return result;
}

}  // namespace kdw
