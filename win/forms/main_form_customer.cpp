// The ordering wizard's customer and survey pages: their controls, kept in step with the
// engine's page models, and the edit menu of the customer fields.
#include "win/forms/main_form.h"

#include <commctrl.h>
#include <windowsx.h>

#include <algorithm>

#include "win/forms/order_pages.h"
#include "wizard/survey_fit.h"
#include "win/ui/window_text.h"

namespace kdw {

namespace {

using F = CustomerField;

// All layout pixels. The label column ends at 18 + 72 = 90, two pixels short of the fields at 92.
constexpr int kLabelX = 18, kLabelWidth = 72, kFieldX = 92, kFieldRight = 410;
// A row step of 23 with fields 21 high leaves 2 pixels between rows. Row 7, the last, starts at 26
// + 7 * 23 = 187 and ends at 208.
constexpr int kRowTop = 26, kRowStep = 23, kEditHeight = 21;
// Windows finds a subclass by its procedure and this id together, so attaching and removing must
// use the same value.
constexpr UINT_PTR kFieldMenuSubclass = 0x4B4D;
// Beside a check box's text: the box and the gaps around it; beside a list entry: the scroll
// bar and the list's edges (layout pixels).
constexpr int kCheckChrome = 22, kListChrome = 26;
// A closed drop-down list beside its text: the arrow button, the borders and the field's margins.
constexpr int kClosedListChrome = 32;

// The number serves as the index into fields_ and as the offset from both customer id bases, so
// the three stay in step.
int Num(F field) { return static_cast<int>(field); }

// Where each field stands: its row (0..7), x and width. City, Province and PostalCode share the
// third address row with Address3; only one layout shows at a time.
struct FieldPlace {
    F field;
    int row, x, width;
};
// Each text field needs an entry here, because Field() dereferences its slot in fields_ and the
// slot is filled only while this table is walked. In row 5, Address3 covers 92 to 410, across City
// (92 to 242), Province (246 to 276) and PostalCode (280 to 370).
constexpr FieldPlace kPlaces[] = {
    {F::FirstName, 0, kFieldX, 124},   {F::Initial, 0, 220, 24},       {F::LastName, 0, 248, 162},
    {F::Company, 1, kFieldX, 318},     {F::Country, 2, kFieldX, 200},  {F::Address1, 3, kFieldX, 318},
    {F::Address2, 4, kFieldX, 318},    {F::Address3, 5, kFieldX, 318}, {F::City, 5, kFieldX, 150},
    {F::Province, 5, 246, 30},         {F::PostalCode, 5, 280, 90},    {F::EMailAddress, 6, kFieldX, 318},
    {F::PhoneNumber, 7, kFieldX, 112}, {F::Extension, 7, 208, 44},     {F::FaxNumber, 7, 290, 120},
};

// The row labels, in front of the first field of their row; the third row's text follows the layout.
struct RowLabel {
    F before;
    const char* caption;
    int x, width;
};
// The fax label is the second one in row 7 and fits between Extension, which ends at 252, and the
// fax field at 290. The empty caption gets its text from ApplyCountryLayout.
constexpr RowLabel kLabels[] = {
    {F::FirstName, "N&ame:", kLabelX, kLabelWidth},   {F::Company, "Co&mpany", kLabelX, kLabelWidth},
    {F::Country, "Co&untry:", kLabelX, kLabelWidth},  {F::Address1, "Address &1:", kLabelX, kLabelWidth},
    {F::Address2, "Address &2:", kLabelX, kLabelWidth}, {F::Address3, "", kLabelX, kLabelWidth},
    {F::EMailAddress, "&E-Mail:", kLabelX, kLabelWidth}, {F::PhoneNumber, "&Phone/Ext:", kLabelX, kLabelWidth},
    {F::FaxNumber, "&Fax:", 258, 30},
};

int RowY(int row) { return kRowTop + row * kRowStep; }

}  // namespace

// Walks kPlaces once and makes each field with its label, hint and input rules, then hooks up the
// exit handlers and the shared edit menu. tooltips_ must exist before this runs, since each
// control is registered with it.
void TMainForm::CreateCustomerPage() {
    constexpr int page = static_cast<int>(WizardPage::UserInfo);
    for (const FieldPlace& place : kPlaces) {
        // The label is made just before its field because the dialog manager passes a label's
        // mnemonic on to the control that follows, so Alt+A leads to FirstName.
        for (const RowLabel& label : kLabels)
            if (label.before == place.field)
                AddPageControl(page, "STATIC", label.caption, SS_LEFT, 0, kCustomerLabelBase + Num(place.field),
                               label.x, RowY(place.row) + 3, label.width, 16);
        const CustomerFieldInfo& info = InfoOf(place.field);
        const int id = kCustomerFieldBase + Num(place.field);
        HWND control = nullptr;
        if (place.field == F::Country) {
            // A list to choose from, not to type into: a country must be one of its entries.
            control = AddPageControl(page, "COMBOBOX", "", CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, 0, id, place.x,
                                     RowY(place.row), place.width, 200);
            // The list is not sorted, so an entry's position matches its place in Countries(),
            // which WriteCustomerFields relies on when selecting. The id is kept as item data for
            // CountryChange to read back.
            for (const CountryChoice& country : customer_.Countries()) {
                const auto index = SendMessageA(control, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(country.name.c_str()));
                SendMessageA(control, CB_SETITEMDATA, static_cast<WPARAM>(index), country.id);
            }
        } else {
            control = AddPageControl(page, "EDIT", "", ES_AUTOHSCROLL | WS_TABSTOP, WS_EX_CLIENTEDGE, id, place.x,
                                     RowY(place.row), place.width, kEditHeight);
            auto edit = std::make_unique<TKDWEdit>();
            edit->Attach(control);
            edit->SetValidChars(info.validChars);
            edit->SetCharCase(info.charCase);
            // This limits typing and pasting only; text set by the program is not cut to
            // maxLength.
            SendMessageA(control, EM_LIMITTEXT, info.maxLength, 0);
            // FieldMenuProc is static, so the form travels along as the reference value.
            SetWindowSubclass(control, FieldMenuProc, kFieldMenuSubclass, reinterpret_cast<DWORD_PTR>(this));
            // fields_ owns the edit wrapper from here on. The Country slot stays null because that
            // control is a combo box, so Field(F::Country) must never be called.
            fields_[static_cast<size_t>(Num(place.field))] = std::move(edit);
        }
        // The hint names the field, as the check messages do.
        TTTOOLINFOA tool{};
        tool.cbSize = sizeof tool;
        // With TTF_IDISHWND the uId below is a window handle, and TTF_SUBCLASS lets the tooltip
        // watch that window's mouse messages without the form relaying them.
        tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
        tool.hwnd = window_;
        tool.uId = reinterpret_cast<UINT_PTR>(control);
        // lpszText wants a writable pointer, hence the local copy. The tooltip control keeps its
        // own copy of the text, so this one may go at the end of the iteration.
        std::string hint(info.hint);
        tool.lpszText = hint.data();
        SendMessageA(tooltips_, TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&tool));
    }
    // StandardExit comes first so that ProvinceExit reads the text as the field's own exit
    // handling left it. The phone and fax handlers keep the same order.
    Field(F::Province).OnExit = [this](TKDWEdit& edit) {
        edit.StandardExit();
        ProvinceExit();
    };
    Field(F::PhoneNumber).OnExit = [this](TKDWEdit& edit) {
        edit.StandardExit();
        PhoneExit(F::PhoneNumber);
    };
    Field(F::FaxNumber).OnExit = [this](TKDWEdit& edit) {
        edit.StandardExit();
        PhoneExit(F::FaxNumber);
    };
    // One menu serves all the text fields; EditMenuPopup sets the state of its items for the field
    // at hand each time it opens.
    editMenu_ = CreatePopupMenu();
    AppendMenuA(editMenu_, MF_STRING, kEditUndoId, "&Undo");
    AppendMenuA(editMenu_, MF_SEPARATOR, 0, nullptr);
    AppendMenuA(editMenu_, MF_STRING, kEditCutId, "Cu&t");
    AppendMenuA(editMenu_, MF_STRING, kEditCopyId, "&Copy");
    AppendMenuA(editMenu_, MF_STRING, kEditPasteId, "&Paste");
    AppendMenuA(editMenu_, MF_STRING, kEditDeleteId, "&Delete");
    AppendMenuA(editMenu_, MF_SEPARATOR, 0, nullptr);
    AppendMenuA(editMenu_, MF_STRING, kEditSelectAllId, "Select &All");
}

// Works for Country as well, unlike Field(), as it looks the control up by id.
HWND TMainForm::FieldHandle(CustomerField field) const { return Control(kCustomerFieldBase + Num(field)); }

// Screen to model, text fields only. The country reaches the model through CountryChange and
// CountryExit.
void TMainForm::ReadCustomerFields() {
    for (const CustomerFieldInfo& info : CustomerFields())
        if (info.field != F::Country) customer_.SetText(info.field, Field(info.field).Text());
}

void TMainForm::WriteCustomerFields() {
    for (const CustomerFieldInfo& info : CustomerFields()) {
        if (info.field == F::Country) continue;
        // Unchanged fields are left alone, since setting an edit control's text again resets its
        // caret and undo state.
        if (Field(info.field).Text() != customer_.Text(info.field)) Field(info.field).SetText(customer_.Text(info.field));
    }
    HWND country = FieldHandle(F::Country);
    const auto selected = customer_.SelectedCountry();
    // An index of -1 clears the list when the model has no country. CB_SETCURSEL sends no
    // CBN_SELCHANGE, so writing the model back is not mistaken for a new choice by the user.
    SendMessageA(country, CB_SETCURSEL, selected ? static_cast<WPARAM>(*selected) : static_cast<WPARAM>(-1), 0);
    ApplyCountryLayout();
}

// The label follows the layout at any time, but the fields are shown or hidden only while the
// customer page is up. Otherwise they would appear on top of another page; an empty shownPage_
// also counts as not up.
void TMainForm::ApplyCountryLayout() {
    SetDlgItemTextA(window_, kCustomerLabelBase + Num(F::Address3), customer_.ThirdRowLabel().c_str());
    if (shownPage_ != WizardPage::UserInfo) return;
    for (F field : {F::Address3, F::City, F::Province, F::PostalCode})
        ShowWindow(FieldHandle(field), customer_.Visible(field) ? SW_SHOW : SW_HIDE);
}

void TMainForm::LoadCustomer() {
    customer_.LoadCustomer(wizard_.CustomerInfo());
    WriteCustomerFields();
}

void TMainForm::CountryChange() {
    HWND country = FieldHandle(F::Country);
    const auto index = SendMessageA(country, CB_GETCURSEL, 0, 0);
    if (index == CB_ERR) return;
    // The typed text must be in the model before the country changes, because WriteCustomerFields
    // below overwrites whatever differs from the model.
    ReadCustomerFields();
    customer_.SelectCountryId(static_cast<int16_t>(SendMessageA(country, CB_GETITEMDATA, static_cast<WPARAM>(index), 0)));
    customer_.CountryChange();
    WriteCustomerFields();
}

void TMainForm::CountryExit() {
    ReadCustomerFields();
    // Hands over the text shown in the closed list, where CountryChange goes by the entry's id.
    customer_.SetText(F::Country, WindowTextOf(FieldHandle(F::Country)));
    customer_.CountryExit();
    WriteCustomerFields();
    // The sales tax depends on the country.
    if (flow_.RecalculatesOnCustomerChange()) RecalculateOrder();
}

void TMainForm::ProvinceExit() {
    customer_.SetText(F::Province, Field(F::Province).Text());
    if (flow_.RecalculatesOnCustomerChange()) RecalculateOrder();
}

// Expects PhoneNumber or FaxNumber; any other field would be treated as the fax number. The model
// may rewrite the number, and the field is then updated to match.
void TMainForm::PhoneExit(CustomerField field) {
    customer_.SetText(field, Field(field).Text());
    if (field == F::PhoneNumber) customer_.PhoneNumberExit();
    else customer_.FaxNumberExit();
    if (Field(field).Text() != customer_.Text(field)) Field(field).SetText(customer_.Text(field));
}

// The check looks at customer_ and not at the controls, so the typed text must have been read into
// the model before. The fields are rewritten before the warning, so the user sees the corrected
// text behind the message.
bool TMainForm::CheckCustomer() {
    const auto failure = customer_.CheckCustomer();
    WriteCustomerFields();  // the third address line may have moved up, phones reformatted
    if (failure) Warn(failure->message, FieldHandle(failure->focus));
    return !failure;
}

void TMainForm::StoreCustomer() { wizard_.StoreCustomerInfo(customer_.StoreCustomer()); }

bool TMainForm::FirstNameEmpty() const { return customer_.Text(F::FirstName).empty(); }

// order_ must be set by now. The exit handlers ask flow_.RecalculatesOnCustomerChange() before
// they come here.
void TMainForm::RecalculateOrder() { order_->Recalculate(); }

void TMainForm::EditMenuPopup(HWND edit, POINT at) {
    // WM_CONTEXTMENU carries -1 for both coordinates when the menu key or Shift+F10 was pressed.
    if (at.x == -1 && at.y == -1) {  // from the keyboard: below the field's left corner
        RECT r;
        GetWindowRect(edit, &r);
        at = {r.left + 4, r.bottom};
    }
    DWORD start = 0, end = 0;
    SendMessageA(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    // Equal ends mean a bare caret, which leaves nothing to cut, copy or delete.
    const bool selected = start != end;
    const auto state = [](bool on) { return MF_BYCOMMAND | (on ? MF_ENABLED : MF_GRAYED); };
    EnableMenuItem(editMenu_, kEditUndoId, state(SendMessageA(edit, EM_CANUNDO, 0, 0) != 0));
    EnableMenuItem(editMenu_, kEditCutId, state(selected));
    EnableMenuItem(editMenu_, kEditCopyId, state(selected));
    EnableMenuItem(editMenu_, kEditDeleteId, state(selected));
    // Windows converts between its text formats on demand, so Unicode text on the clipboard counts
    // as CF_TEXT too.
    EnableMenuItem(editMenu_, kEditPasteId, state(IsClipboardFormatAvailable(CF_TEXT) != 0));
    EnableMenuItem(editMenu_, kEditSelectAllId, state(GetWindowTextLengthA(edit) > 0));
    // The choice is not returned here but sent to window_ as a WM_COMMAND with the item's id,
    // which is what EditCommand works from.
    TrackPopupMenu(editMenu_, TPM_LEFTALIGN | TPM_TOPALIGN | TPM_RIGHTBUTTON, at.x, at.y, 0, window_, nullptr);
}

void TMainForm::EditCommand(int id) {
    // A menu command does not say which field it was meant for, so the focused control is taken.
    // FieldMenuProc sets that focus before opening the menu.
    HWND edit = GetFocus();
    bool isField = false;
    // The null test skips the Country slot. With the focus on anything but a customer text field,
    // the command is ignored.
    for (const auto& field : fields_) isField = isField || (field && field->Handle() == edit);
    if (!isField) return;
    switch (id) {
    case kEditUndoId: SendMessageA(edit, WM_UNDO, 0, 0); break;
    case kEditCutId: SendMessageA(edit, WM_CUT, 0, 0); break;
    case kEditCopyId: SendMessageA(edit, WM_COPY, 0, 0); break;
    case kEditPasteId: SendMessageA(edit, WM_PASTE, 0, 0); break;
    case kEditDeleteId: SendMessageA(edit, WM_CLEAR, 0, 0); break;
    case kEditSelectAllId: SendMessageA(edit, EM_SETSEL, 0, -1); break;
    default: break;
    }
}

LRESULT CALLBACK TMainForm::FieldMenuProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR ref) {
    // The standard field would show its own menu; the wizard's edit menu replaces it.
    if (msg == WM_CONTEXTMENU) {
        auto* form = reinterpret_cast<TMainForm*>(ref);
        // A right click does not focus an edit control by itself, and EditCommand acts on the
        // focused one.
        SetFocus(hwnd);
        // The GET_ macros keep the sign, needed for the -1 pair from the keyboard and for monitors
        // left of or above the primary one.
        form->EditMenuPopup(hwnd, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
        return 0;
    }
    // WM_NCDESTROY is the last message a window gets, so the subclass is removed here; the message
    // still goes on to the procedures below.
    if (msg == WM_NCDESTROY) RemoveWindowSubclass(hwnd, FieldMenuProc, kFieldMenuSubclass);
    return DefSubclassProc(hwnd, msg, wParam, lParam);
}

// ---- survey pages ----

void TMainForm::CreateSurveyPages() {
    // The vendor's questions and answers may be long: questions wrap onto more lines, answers
    // take as many columns as their widths allow, and the frame grows when a page needs it.
    constexpr int left = 18, top = 26, room = 392, gap = 4, answerHeight = 16, answerStep = 17;
    const SurveyLayout& layout = survey_.Layout();
    constexpr int page1 = static_cast<int>(WizardPage::Survey1);
    constexpr int comboHeight = 22, rowGap = 9;
    // Two columns of four questions; one column as wide as the page when an answer would not fit
    // a closed box of the narrower column, where the chosen answer stands.
    int widestAnswer = 0;
    for (const SurveyGroup& group : layout.questions)
        for (const std::string& answer : group.answers)
            widestAnswer = std::max<int>(widestAnswer, MeasureText(window_, answer).cx);
    // An answer of 158 still fits, as 158 + 32 = 190; at 159 the page changes to one column. Two
    // columns end at 18 + 198 + 190 = 406, within the room that ends at 410.
    const bool oneColumn = widestAnswer + kClosedListChrome > 190;
    const int columnWidth = oneColumn ? room : 190, columnStep = 198;
    const int rows = oneColumn ? static_cast<int>(kSurveyQuestions) : 4;
    std::vector<int> labelHeights, cellHeights;
    for (const SurveyGroup& group : layout.questions) {
        // A question takes at least 14 pixels, more when it wraps at the column width. With a
        // one-line question the cell is 14 + 1 + 22 = 37 high.
        labelHeights.push_back(std::max<int>(14, MeasureText(window_, group.question, columnWidth).cy));
        cellHeights.push_back(labelHeights.back() + 1 + comboHeight);
    }
    const std::vector<int> rowTops = RowTops(cellHeights, rows, top, rowGap);
    for (size_t n = 1; n <= kSurveyQuestions; ++n) {
        // Questions run down the first column, then the second. With 4 rows, n = 6 gives column 1
        // and row 1, so x = 18 + 198 = 216.
        const int column = static_cast<int>((n - 1) / rows), row = static_cast<int>((n - 1) % rows);
        const int x = left + column * columnStep, y = rowTops[static_cast<size_t>(row)];
        const SurveyGroup& group = layout.questions[n - 1];
        const int labelHeight = labelHeights[n - 1];
        AddPageControl(page1, "STATIC", group.question.c_str(), SS_LEFT | SS_NOPREFIX, 0,
                       kSurveyLabelBase + static_cast<int>(n), x, y, columnWidth, labelHeight);
        // For a combo box the height of 160 includes the dropped list, not just the closed box.
        HWND combo = AddPageControl(page1, "COMBOBOX", "", CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, 0,
                                    kSurveyComboBase + static_cast<int>(n), x, y + labelHeight + 1, columnWidth, 160);
        int widest = 0;
        for (const std::string& answer : group.answers) {
            SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(answer.c_str()));
            widest = std::max<int>(widest, MeasureText(window_, answer).cx);
        }
        // The dropped list is as wide as its longest answer needs.
        const int dropped = Scaled(window_, widest + kListChrome);
        // The message takes real pixels, hence Scaled on both sides. A list is never narrower than
        // its box, so only a wider one is set: an answer of 180 needs 206, more than the 190 of a
        // narrow column.
        if (dropped > Scaled(window_, columnWidth)) SendMessageA(combo, CB_SETDROPPEDWIDTH, static_cast<WPARAM>(dropped), 0);
    }
    // The last entry is taken as the place where one more row would start, so taking off a gap
    // gives the bottom of the last row.
    GiveRoom(rowTops.back() - rowGap);

    constexpr int page2 = static_cast<int>(WizardPage::Survey2);
    // One group of check boxes under its question, from `y` down; returns the bottom of the group.
    const auto addGroup = [&](int labelId, const std::string& question, int firstId, const auto& answers, int y) {
        const int questionHeight = std::max<int>(14, MeasureText(window_, question, room).cy);
        AddPageControl(page2, "STATIC", question.c_str(), SS_LEFT | SS_NOPREFIX, 0, labelId, left, y, room,
                       questionHeight);
        y += questionHeight + 2;
        std::vector<int> widths;
        for (const std::string& answer : answers) widths.push_back(MeasureText(window_, answer).cx + kCheckChrome);
        const AnswerColumns columns = FitAnswerColumns(widths, room, gap, 4);
        for (size_t n = 0; n < widths.size(); ++n) {
            // Answers fill column by column: with 7 rows, n = 9 lands in column 1, row 2.
            const size_t column = n / static_cast<size_t>(columns.rows), row = n % static_cast<size_t>(columns.rows);
            // An answer wider than the page wraps onto the lines it needs.
            const int height = widths[n] > room
                                   ? MeasureText(window_, answers[n], room - kCheckChrome).cy + answerStep - 14
                                   : answerHeight;
            // Box ids start one above the base because the group's label holds the base itself:
            // label 420, first AppType box 421.
            AddPageControl(page2, "BUTTON", answers[n].c_str(), BS_AUTOCHECKBOX | BS_MULTILINE | WS_TABSTOP, 0,
                           firstId + static_cast<int>(n) + 1, left + columns.lefts[column],
                           y + static_cast<int>(row) * answerStep, columns.widths[column], height);
            // An answer that wraps to a text height of 28 gets a box of 28 + 17 - 14 = 31, so the
            // rows after it and the group's bottom move down by 31 - 16 = 15.
            if (widths[n] > room) y += height - answerHeight;
        }
        return y + columns.rows * answerStep;
    };
    int y = addGroup(kAppTypeLabelId, layout.appTypeQuestion, kAppTypeBase, layout.appTypes, top);
    y = addGroup(kSysTypeLabelId, layout.sysTypeQuestion, kSysTypeBase, layout.sysTypes, y + 4);
    GiveRoom(y);
}

// Screen to model. The surveyCreated_ test matters because SendMessageA to a missing list returns
// 0, which would be taken as the first answer chosen.
void TMainForm::ReadSurvey() {
    // Pages not made yet hold nothing the customer chose.
    if (!surveyCreated_) return;
    for (size_t n = 1; n <= kSurveyQuestions; ++n) {
        const auto index = SendMessageA(Control(kSurveyComboBase + static_cast<int>(n)), CB_GETCURSEL, 0, 0);
        // The position in the list is the answer's index, as the answers were added unsorted;
        // CB_ERR means no answer chosen.
        survey_.Select(n, index == CB_ERR ? std::nullopt : std::optional<size_t>(static_cast<size_t>(index)));
    }
    for (size_t n = 1; n <= kSurveyAppTypes; ++n)
        survey_.SetAppType(n, IsDlgButtonChecked(window_, kAppTypeBase + static_cast<int>(n)) == BST_CHECKED);
    for (size_t n = 1; n <= kSurveySysTypes; ++n)
        survey_.SetSysType(n, IsDlgButtonChecked(window_, kSysTypeBase + static_cast<int>(n)) == BST_CHECKED);
}

// Needs the lists to exist, so PageEntered calls EnsurePage first.
void TMainForm::WriteSurvey() {
    for (size_t n = 1; n <= kSurveyQuestions; ++n) {
        const auto selection = survey_.Selection(n);
        SendMessageA(Control(kSurveyComboBase + static_cast<int>(n)), CB_SETCURSEL,
                     selection ? static_cast<WPARAM>(*selection) : static_cast<WPARAM>(-1), 0);
    }
}

void TMainForm::ShowSurveyFailure(const SurveyCheckFailure& failure) {
    HWND control = nullptr;
    // The failure names its control as a prefix and a number counted from 1: "SurveyCombo3" gives
    // 413, "AppType12" gives 432. The digits must be there, as std::stoi throws without them. A
    // name with no known prefix leaves control null, which Warn accepts.
    if (failure.focus.rfind("SurveyCombo", 0) == 0) control = Control(kSurveyComboBase + std::stoi(failure.focus.substr(11)));
    else if (failure.focus.rfind("AppType", 0) == 0) control = Control(kAppTypeBase + std::stoi(failure.focus.substr(7)));
    else if (failure.focus.rfind("SysType", 0) == 0) control = Control(kSysTypeBase + std::stoi(failure.focus.substr(7)));
    Warn(failure.message, control);
}

// Judges the answers held in survey_, so ReadSurvey has to run before this and CheckSurvey2.
bool TMainForm::CheckSurvey1() {
    const auto failure = survey_.CheckSurvey1();
    if (failure) ShowSurveyFailure(*failure);
    return !failure;
}

bool TMainForm::CheckSurvey2() {
    const auto failure = survey_.CheckSurvey2();
    if (failure) ShowSurveyFailure(*failure);
    return !failure;
}

// This and CheckPayment need order_, which PageEntered has ready through EnsurePage once the order
// page is entered.
PageCheck TMainForm::CheckModules() { return order_->CheckItems(); }

PageCheck TMainForm::CheckPayment() { return order_->CheckPayment(); }

void TMainForm::PageEntered(WizardPage page, OrderSubPage subPage) {
    if (page == WizardPage::Survey1) {
        // The model is prepared first, then the controls are made if needed, and only then filled
        // from the model. CreateSurveyPages builds both survey pages at once, so Survey2 needs no
        // step of its own here.
        survey_.EnterSurvey1();
        EnsurePage(page);
        WriteSurvey();
    }
    if (page == WizardPage::Order) {
        // Has to come before Enter, which is called through order_.
        EnsurePage(page);
        order_->Enter(subPage);
    }
}

}  // namespace kdw
