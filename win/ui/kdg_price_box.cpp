// The price boxes: an owner-drawn LISTBOX whose rows are drawn at the parent's WM_DRAWITEM and
// whose mouse and keyboard handling is reshaped in a subclass of the list.
#include "win/ui/kdg_price_box.h"

#include <commctrl.h>

#include "pricing/money_format.h"
#include "pricing/pricing_texts.h"
#include "win/ui/window_dpi.h"

namespace kdw {

namespace {

// Rows live in vectors that run parallel to the strings of a multiple-selection LISTBOX, so an
// index means the same row in both. A paint request reaches ParentMessage, then Draw prepares the
// device context and the derived DrawRow paints; messages to the list itself pass through
// ControlMessage to ListMessage. Ticks and the current row are not stored here: they are the
// list's own selection states and caret index, read back through messages. Mouse presses and keys
// both finish in AfterClick, which settles exclusions between ticks before it reports a new
// current row.
constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kGrey = RGB(128, 128, 128);
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr const char* kRowFontFace = "MS Sans Serif";
constexpr int kRowFontPoints = 8;

// The rows' font at the DPI of the list's window.
HFONT MakeRowFont(bool bold, int dpi) {
    // A negative height asks for the character height without internal leading. At 96 DPI, 8
    // points give 8 * 96 / 72 = 10.67, which MulDiv rounds to 11, so the height is -11.
    const int height = -MulDiv(kRowFontPoints, dpi, 72);
    return CreateFontA(height, 0, 0, 0, bold ? FW_BOLD : FW_NORMAL, FALSE, FALSE, FALSE, ANSI_CHARSET,
                       OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_SWISS,
                       kRowFontFace);
}

// Inside this namespace the name hides the Win32 function, which is why the call below needs its
// leading "::".
void FillRect(HDC dc, const RECT& r, COLORREF colour) {
    HBRUSH brush = CreateSolidBrush(colour);
    ::FillRect(dc, &r, brush);
    DeleteObject(brush);
}

// LineTo leaves out the end pixel, so callers pass a point one step past the last pixel they want.
void Line(HDC dc, int x1, int y1, int x2, int y2) {
    MoveToEx(dc, x1, y1, nullptr);
    LineTo(dc, x2, y2);
}

// Text clipped to `clip`, its top-left corner at (x, y).
void TextAt(HDC dc, int x, int y, const RECT& clip, const std::string& text) {
    ExtTextOutA(dc, x, y, ETO_CLIPPED, &clip, text.data(), static_cast<UINT>(text.size()), nullptr);
}

}  // namespace

// ---- TPriceListBase

TPriceListBase::~TPriceListBase() {
    // The list uses font_ without owning it, so the window has to go before the fonts are deleted.
    Release();
    if (font_) DeleteObject(font_);
    if (bold_) DeleteObject(bold_);
}

bool TPriceListBase::Create(HWND parent, int id, const RECT& bounds) {
    // LBS_MULTIPLESEL gives each row an independent selection state, which serves as its tick.
    // LBS_HASSTRINGS makes the list keep the names although it does not draw them.
    if (!CreateControl(parent, "LISTBOX", "",
                       WS_TABSTOP | WS_VSCROLL | LBS_OWNERDRAWFIXED | LBS_HASSTRINGS | LBS_MULTIPLESEL |
                           LBS_USETABSTOPS | LBS_NOINTEGRALHEIGHT | LBS_NOTIFY | ExtraStyle(),
                       WS_EX_CLIENTEDGE, id, bounds))
        return false;
    // This needs the finished window, both for its DPI and for a device context to measure with.
    UseRowFonts(LayoutDpi(Handle()));
    return true;
}

void TPriceListBase::UseRowFonts(int dpi) {
    HWND list = Handle();
    HFONT font = MakeRowFont(false, dpi), bold = MakeRowFont(true, dpi);
    // Both fonts are replaced or neither is: on failure the earlier fonts and measurements stay,
    // which on first creation means the initial row height and column width.
    if (!font || !bold) {
        if (font) DeleteObject(font);
        if (bold) DeleteObject(bold);
        return;
    }
    // The list gets the new font before the old one is deleted, so it never holds a dead handle.
    // Redrawing is left to the InvalidateRect at the end.
    SendMessageA(list, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    if (font_) DeleteObject(font_);
    if (bold_) DeleteObject(bold_);
    font_ = font;
    bold_ = bold;
    HDC dc = GetDC(list);
    HGDIOBJ old = SelectObject(dc, font_);
    SIZE size{};
    if (GetTextExtentPoint32A(dc, "W", 1, &size) && size.cy > 0) rowHeight_ = size.cy;
    columnWidth_ = TextWidth(dc, kPriceColumnSample);
    // font_ has to be deselected before the device context goes back.
    SelectObject(dc, old);
    ReleaseDC(list, dc);
    // The list asked its parent for the height while it was created, before this hook was in
    // place; after a change of DPI the rows take the new font's height.
    SendMessageA(list, LB_SETITEMHEIGHT, 0, rowHeight_);
    InvalidateRect(list, nullptr, TRUE);
}

// Empties the list, the names and, through RowsCleared, the derived class's row data, so that the
// three stay in step.
void TPriceListBase::Clear() {
    if (Handle()) SendMessageA(Handle(), LB_RESETCONTENT, 0, 0);
    names_.clear();
    RowsCleared();
}

// The returned index is also the list's row number, because the list is created without LBS_SORT
// and adds strings at its end. An ExtraStyle that sorted the rows would break this.
size_t TPriceListBase::AppendRow(const std::string& name) {
    names_.push_back(name);
    if (Handle()) SendMessageA(Handle(), LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.c_str()));
    return names_.size() - 1;
}

int TPriceListBase::TextWidth(HDC dc, const std::string& text) const {
    SIZE size{};
    GetTextExtentPoint32A(dc, text.data(), static_cast<int>(text.size()), &size);
    return size.cx;
}

bool TPriceListBase::ListMessage(UINT, WPARAM, LPARAM, LRESULT&) { return false; }

void TPriceListBase::Draw(const DRAWITEMSTRUCT& item) {
    // An item of -1 stands for no row, as when an empty list gets the focus. The range check
    // matters because the DrawRow overrides index their vectors unchecked.
    if (item.itemID == static_cast<UINT>(-1) || item.itemID >= names_.size()) return;
    HDC dc = item.hDC;
    // Saving the whole state lets DrawRow change colours and modes freely; RestoreDC undoes all of
    // it, including the font selected here.
    const int saved = SaveDC(dc);
    SelectObject(dc, font_);
    SetBkMode(dc, TRANSPARENT);
    DrawRow(dc, item.rcItem, item.itemID);
    RestoreDC(dc, saved);
}

bool TPriceListBase::ControlMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    // The number of a registered message is known only at run time, so it is compared with an if
    // and cannot be a case label.
    static const UINT rowTextMessage = RegisterWindowMessageA(kPriceRowTextMessageName);
    // WM_DPICHANGED_AFTERPARENT: the dialog moved to another scale; the rows follow it.
    if (message == kDpiChangedAfterParentMessage) {
        UseRowFonts(LayoutDpi(Handle()));
        result = 0;
        return true;
    }
    if (message == rowTextMessage) {
        char* buffer = reinterpret_cast<char*>(lParam);
        // wParam is unsigned, so a row of -1 arrives as a huge number and is refused here too.
        if (!buffer || wParam >= Count()) {
            result = -1;
            return true;
        }
        // Leaves room for the terminator: a text of 300 characters is cut to 255, the zero goes to
        // index 255, and the result is 255.
        const std::string text = RowText(wParam).substr(0, kRowTextMax - 1);
        text.copy(buffer, text.size());
        buffer[text.size()] = '\0';
        result = static_cast<LRESULT>(text.size());
        return true;
    }
    return ListMessage(message, wParam, lParam, result);
}

bool TPriceListBase::ParentMessage(UINT message, WPARAM, LPARAM lParam, LRESULT& result) {
    const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
    // The message is tested first because lParam points to a DRAWITEMSTRUCT only for WM_DRAWITEM.
    if (message != WM_DRAWITEM || !item || item->hwndItem != Handle()) return false;
    Draw(*item);
    result = TRUE;
    return true;
}

// ---- TKDGPriceBox

void TKDGPriceBox::SetTierBound(int tier, int bound, uint8_t value) {
    // A negative index turns into a huge size_t, so at() rejects it as well. Nothing is repainted
    // here; the new bound shows when a row is next drawn, since DrawRow works out the unit price
    // again.
    tiers_.at(static_cast<size_t>(tier)).at(static_cast<size_t>(bound)) = value;
}

void TKDGPriceBox::SetQuantity(int quantity) {
    if (quantity == quantity_) return;
    quantity_ = quantity;
    // Updating all rows now keeps Info() current even for rows that are scrolled out of view.
    for (TPriceInfo& info : infos_) UpdateUnitPrice(info, tiers_, quantity_);
    Repaint();
}

void TKDGPriceBox::AddItem(const std::string& name, const TPriceInfo& info) {
    // The info goes in before the name: Draw checks rows against the names, so infos_ must never
    // be the shorter one.
    infos_.push_back(info);
    AppendRow(name);
    // This also holds for the first row after Clear. Setting lastReported_ keeps a later click on
    // row 0 from reporting it a second time.
    if (Count() == 1) {
        if (Handle()) SendMessageA(Handle(), LB_SETCARETINDEX, 0, FALSE);
        lastReported_ = 0;
        if (OnChange) OnChange(infos_[0].ItemDescription, infos_[0].SecondText);
    }
}

bool TKDGPriceBox::AddSalesItems(const std::vector<TSalesItem>& items, uint64_t modulesOwned,
                                 uint64_t modulesBoughtBefore) {
    SalesRows filled = PriceRowsOf(items, modulesOwned, modulesBoughtBefore);
    // Going through AddItem means OnChange can fire for the first row while the later ones are
    // still to be added.
    for (PriceRow& row : filled.Rows) AddItem(row.Name, row.Info);
    return filled.AnyWasBought;
}

bool TKDGPriceBox::Ticked(size_t row) const {
    // LB_GETSEL answers -1 on an error, so only a positive result counts as ticked.
    return Handle() && row < Count() && SendMessageA(Handle(), LB_GETSEL, row, 0) > 0;
}

void TKDGPriceBox::SetTicked(size_t row, bool ticked) {
    if (!Handle() || row >= Count()) return;
    // Some list implementations move the focus rectangle to the row whose selection is set; a
    // tick must never change the current row.
    const LRESULT current = SendMessageA(Handle(), LB_GETCARETINDEX, 0, 0);
    // LB_SETSEL takes the row in lParam, and -1 there would change every row; the range check
    // above rules that out.
    SendMessageA(Handle(), LB_SETSEL, ticked ? TRUE : FALSE, static_cast<LPARAM>(row));
    if (SendMessageA(Handle(), LB_GETCARETINDEX, 0, 0) != current) SendMessageA(Handle(), LB_SETCARETINDEX, current, FALSE);
}

std::vector<size_t> TKDGPriceBox::TickedRows() const {
    std::vector<size_t> rows;
    for (size_t r = 0; r < Count(); ++r)
        if (Ticked(r)) rows.push_back(r);
    return rows;
}

int TKDGPriceBox::CurrentRow() const {
    if (!Handle() || Count() == 0) return -1;
    return static_cast<int>(SendMessageA(Handle(), LB_GETCARETINDEX, 0, 0));
}

void TKDGPriceBox::SetShowCheckBox(bool show) {
    showCheckBox_ = show;
    Repaint();
}

void TKDGPriceBox::SetShowWasBought(bool show) {
    showWasBought_ = show;
    Repaint();
}

void TKDGPriceBox::SetCanSelect(bool can) {
    canSelect_ = can;
    Repaint();
}

void TKDGPriceBox::RowsCleared() {
    infos_.clear();
    // Without this, a new row at the old index could pass for one already reported.
    lastReported_ = -1;
}

void TKDGPriceBox::Repaint() {
    if (!Handle()) return;
    InvalidateRect(Handle(), nullptr, TRUE);
    // UpdateWindow paints at once, so the change is visible before the calling setter returns.
    UpdateWindow(Handle());
}

std::string TKDGPriceBox::RowText(size_t row) {
    TPriceInfo& info = infos_.at(row);
    UpdateUnitPrice(info, tiers_, quantity_);
    std::string text = RowCaption(Name(row), info, quantity_) + "\t" + RowPriceText(info, tiers_, quantity_);
    if (showWasBought_ && info.WasBought) text += std::string("\t") + kWasBoughtMark;
    return text;
}

void TKDGPriceBox::DrawRow(HDC dc, RECT r, size_t row) {
    TPriceInfo& info = infos_[row];
    const int h = RowHeight();
    // Grey applies to the tick box and to the text of rows other than the current one, which keeps
    // its highlight colours.
    const bool grey = !IsWindowEnabled(Handle()) || !canSelect_;
    const COLORREF controlColour = GetSysColor(COLOR_WINDOW);
    const COLORREF lineColour = grey ? kGrey : kBlack;
    const bool current = static_cast<int>(row) == CurrentRow();
    FillRect(dc, r, current ? GetSysColor(COLOR_ACTIVECAPTION) : controlColour);
    SetTextColor(dc, current ? controlColour : lineColour);

    if (showCheckBox_) {
        HPEN pen = CreatePen(PS_SOLID, 1, lineColour);
        HBRUSH brush = CreateSolidBrush(controlColour);
        HGDIOBJ oldPen = SelectObject(dc, pen);
        HGDIOBJ oldBrush = SelectObject(dc, brush);
        // Rectangle leaves out its right and bottom edges. With h = 13 the box covers x 3 to 11
        // and y 2 to 10 from the row's corner, and both diagonals of the cross end exactly in its
        // corners.
        Rectangle(dc, r.left + 3, r.top + 2, r.left + h - 1, r.top + h - 2);
        if (Ticked(row)) {
            Line(dc, r.left + 3, r.top + 2, r.left + h - 1, r.top + h - 2);
            Line(dc, r.left + h - 2, r.top + 2, r.left + 2, r.top + h - 2);
        }
        // A pen or brush must not be deleted while it is selected, so the old ones go back first.
        SelectObject(dc, oldPen);
        SelectObject(dc, oldBrush);
        DeleteObject(pen);
        DeleteObject(brush);
        r.left += h;
    }
    r.left += 2;

    const int w = PriceColumnWidth();
    // The name stops where the price column begins. For a row from 0 to 200 with h = 13 and w =
    // 60, it may use x 15 to 140.
    const RECT nameClip{r.left, r.top, r.right - w, r.bottom};
    TextAt(dc, r.left, r.top, nameClip, RowCaption(Name(row), info, quantity_));

    UpdateUnitPrice(info, tiers_, quantity_);
    const std::string price = RowPriceText(info, tiers_, quantity_);
    // The mark's width is reserved on every row once marks are shown, so prices line up whether or
    // not a row has one. With right edge 200 and a = 6, prices end at 190, and one 40 pixels wide
    // starts at 150.
    const int a = showWasBought_ ? TextWidth(dc, kWasBoughtMark) : 0;
    const int priceEnd = r.right - a - 4;
    TextAt(dc, priceEnd - TextWidth(dc, price), r.top, r, price);

    if (showWasBought_ && info.WasBought) {
        HGDIOBJ old = SelectObject(dc, BoldRowFont());
        const COLORREF oldColour = SetTextColor(dc, kRed);
        TextAt(dc, priceEnd, r.top, r, kWasBoughtMark);
        SetTextColor(dc, oldColour);
        SelectObject(dc, old);
    }
}

// The clickable strip is a little wider than the drawn box: for a row height of 13 it takes x 2 to
// 13, both included.
bool TKDGPriceBox::InTickBox(int x) const { return showCheckBox_ && x >= 2 && x <= RowHeight(); }

int TKDGPriceBox::RowAt(LPARAM point) const {
    // The low word names the nearest row even when the point misses, so the high word must be zero
    // for a hit.
    const LRESULT hit = SendMessageA(Handle(), LB_ITEMFROMPOINT, 0, point);
    if (HIWORD(hit) != 0 || LOWORD(hit) >= Count()) return -1;  // below the last row
    return LOWORD(hit);
}

void TKDGPriceBox::ToggleTick(size_t row) { SetTicked(row, !Ticked(row)); }

void TKDGPriceBox::MakeCurrent(size_t row) {
    SendMessageA(Handle(), LB_SETCARETINDEX, row, FALSE);
    // The highlight follows the current row whether or not the list has the focus.
    InvalidateRect(Handle(), nullptr, TRUE);
}

// Exclusions come first, so an OnChange handler already sees the settled ticks. SetTicked raises
// no events, so clearing the excluded rows cannot lead back here.
void TKDGPriceBox::AfterClick() {
    const int current = CurrentRow();
    if (current < 0) return;
    if (Ticked(static_cast<size_t>(current)))
        for (size_t r : RowsExcludedBy(infos_, static_cast<size_t>(current))) SetTicked(r, false);
    if (current != lastReported_) {
        lastReported_ = current;
        if (OnChange) OnChange(infos_[current].ItemDescription, infos_[current].SecondText);
    }
}

// Without a handler Tab keeps its normal meaning, whatever trapTab_ says.
bool TKDGPriceBox::TrapsTab() const {
    if (!OnTrapTab) return false;
    const bool shift = GetKeyState(VK_SHIFT) < 0;
    return (trapTab_ == ttTab && !shift) || (trapTab_ == ttShiftTab && shift);
}

// The press is handled here rather than by the list: the list would toggle the tick of any row
// clicked, while here only the tick box toggles and a click on the name only moves the current row.
bool TKDGPriceBox::ListMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    switch (message) {
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK: {
            // The list never sees the press, so it would not take the focus by itself. A press
            // below the last row still gives it the focus.
            if (GetFocus() != Handle()) SetFocus(Handle());
            const int row = RowAt(lParam);
            if (row < 0) return true;
            // The cast keeps the sign: 0xFFFF is read as -1, not 65535.
            const bool tickBox = InTickBox(static_cast<short>(LOWORD(lParam)));
            if (tickBox) {
                MakeCurrent(static_cast<size_t>(row));
                // The second press of a double-click arrives as WM_LBUTTONDBLCLK and toggles
                // again, so two quick clicks on the box restore the tick.
                if (canSelect_) ToggleTick(static_cast<size_t>(row));
            } else if (message == WM_LBUTTONDBLCLK) {
                // The first press of the pair already made the row current without ticking it, so
                // a double-click on a name toggles once in all.
                if (canSelect_ && CurrentRow() >= 0) ToggleTick(static_cast<size_t>(CurrentRow()));
            } else if (row == CurrentRow()) {
                return true;  // a press on the name of the current row changes nothing
            } else {
                MakeCurrent(static_cast<size_t>(row));
            }
            AfterClick();
            return true;
        }
        case WM_LBUTTONUP:
            result = DefaultProc(message, wParam, lParam);
            if (canSelect_ && OnSelect) OnSelect();
            return true;
        case WM_KEYUP:
            result = DefaultProc(message, wParam, lParam);
            if (canSelect_ && OnSelect) OnSelect();
            return true;
        case WM_GETDLGCODE:
            result = DefaultProc(message, wParam, lParam);
            // Without this flag a dialog would use Tab to move the focus, and the key would not
            // reach the WM_KEYDOWN case below.
            if (TrapsTab()) result |= DLGC_WANTTAB;
            return true;
        case WM_KEYDOWN:
        case WM_CHAR: {
            if ((message == WM_KEYDOWN && wParam == VK_TAB) || (message == WM_CHAR && wParam == '\t')) {
                if (!TrapsTab()) return false;
                // One Tab press brings both WM_KEYDOWN and WM_CHAR. Both are swallowed, but the
                // handler runs only for the first.
                if (message == WM_KEYDOWN) OnTrapTab();
                result = 0;
                return true;
            }
            // Space toggles the current row in the list's own handling; arrows and letters move it.
            std::vector<size_t> before = TickedRows();
            result = DefaultProc(message, wParam, lParam);
            // The list handles the key first so that the current row can still move, then the
            // ticks are put back. With rows 1 and 3 ticked, Space on row 2 gives 1, 2, 3; all are
            // cleared and 1 and 3 set again.
            if (!canSelect_ && TickedRows() != before) {
                for (size_t r = 0; r < Count(); ++r) SetTicked(r, false);
                for (size_t r : before) SetTicked(r, true);
            }
            InvalidateRect(Handle(), nullptr, TRUE);
            AfterClick();
            return true;
        }
        default:
            return false;
    }
}

// ---- TKDGMultiPriceBox

void TKDGMultiPriceBox::AddItem(const std::string& name, const TPriceInfo& prices) {
    // TPriceInfo here is the nested struct of four prices, not the type TKDGPriceBox stores. As
    // there, the data goes in before the name.
    prices_.push_back(prices);
    AppendRow(name);
}

void TKDGMultiPriceBox::AddSalesItems(const std::vector<TSalesItem>& items) {
    for (const MultiPriceRow& row : MultiPriceRowsOf(items))
        AddItem(row.Name, {row.Prices[0], row.Prices[1], row.Prices[2], row.Prices[3]});
}

std::string TKDGMultiPriceBox::RowText(size_t row) {
    // at() throws for a bad row; the result always has five fields, the name and four prices.
    const TPriceInfo& p = prices_.at(row);
    std::string text = Name(row);
    for (float price : {p.Price1, p.Price2, p.Price3, p.Price4}) text += "\t" + FormatMoney(price);
    return text;
}

void TKDGMultiPriceBox::DrawRow(HDC dc, RECT r, size_t row) {
    const TPriceInfo& p = prices_[row];
    // Neither the current row nor the selection is drawn, so the selection the list still keeps
    // does not show.
    FillRect(dc, r, GetSysColor(COLOR_WINDOW));
    SetTextColor(dc, kBlack);
    const int w = PriceColumnWidth();
    // The four columns are counted back from the right edge. With right edge 400 and w = 60 the
    // table starts at 160; column 1 ends at 216 and column 4 at 396, and a 40-pixel price in
    // column 1 starts at 176.
    const int tableLeft = r.right - 4 * w;
    TextAt(dc, r.left + 3, r.top, RECT{r.left + 3, r.top, tableLeft, r.bottom}, Name(row));
    const float prices[4] = {p.Price1, p.Price2, p.Price3, p.Price4};
    for (int k = 1; k <= 4; ++k) {
        const std::string text = FormatMoney(prices[k - 1]);
        const int end = tableLeft + k * w - 4;
        TextAt(dc, end - TextWidth(dc, text), r.top, RECT{end - w, r.top, end, r.bottom}, text);
    }
}

}  // namespace kdw
