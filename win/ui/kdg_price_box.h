// TKDGPriceBox and TKDGMultiPriceBox: owner-drawn list boxes (subclassed LISTBOX children of any
// window) that show the sales items with their prices.
#pragma once

#include <windows.h>

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "pricing/price_rows.h"
#include "win/ui/subclassed_control.h"

namespace kdw {

// The registered window message a box answers with the text a row shows, for tests and tools that
// look at a box from outside: wParam the row, lParam a buffer of kRowTextMax chars. The text is
// the shown fields separated by tabs; the result is its length, or -1 for no such row.
inline constexpr const char* kPriceRowTextMessageName = "KdgPriceBoxRowText";
inline constexpr size_t kRowTextMax = 256;

// What both boxes share: the list, its font and row height, and the drawing hook at the parent.
class TPriceListBase : public TSubclassedControl {
public:
    TPriceListBase() : TSubclassedControl(ParentHook::Required) {}
    // Destroys the list, then frees the fonts.
    ~TPriceListBase() override;

    // Creates the list as a child of `parent`; `bounds` is in the parent's client pixels.
    bool Create(HWND parent, int id, const RECT& bounds);

    size_t Count() const { return names_.size(); }
    const std::string& Name(size_t row) const { return names_.at(row); }
    // Removes every row.
    void Clear();

    // The height of "W" in the row font: every row is this high.
    int RowHeight() const { return rowHeight_; }
    // The width of " $9,999.99" in the row font: the width of a price column.
    int PriceColumnWidth() const { return columnWidth_; }

    // The row's shown fields, tab-separated.
    virtual std::string RowText(size_t row) = 0;

protected:
    // `r` is the row's rectangle; the device context has the row font selected.
    virtual void DrawRow(HDC dc, RECT r, size_t row) = 0;
    // A message to the list; true when the box handled it, with the list's answer in `result`.
    virtual bool ListMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result);
    virtual void RowsCleared() {}
    virtual DWORD ExtraStyle() const { return 0; }

    // Appends a row with this display string; returns its index.
    size_t AppendRow(const std::string& name);
    HFONT BoldRowFont() const { return bold_; }
    int TextWidth(HDC dc, const std::string& text) const;

private:
    // Makes the row fonts for `dpi`, gives them to the list and measures the rows with them.
    void UseRowFonts(int dpi);

    // The row-text message, then ListMessage.
    bool ControlMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;
    // Owner-drawn rows are drawn by the parent; several boxes may share one parent, so each takes
    // only the rows of its own list.
    bool ParentMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;
    void Draw(const DRAWITEMSTRUCT& item);

    HFONT font_ = nullptr;
    HFONT bold_ = nullptr;
    int rowHeight_ = 13;
    int columnWidth_ = 60;
    std::vector<std::string> names_;
};

enum TTrapTab { ttNone, ttTab, ttShiftTab };

// The ordering list: a tick box, the name with its discount or upgrade tag, the price per unit
// for the current quantity and a red "*" for items already bought. A row's tick is its selected
// state in the multiple-selection list.
class TKDGPriceBox : public TPriceListBase {
public:
    // The current row changed: its description and second text.
    std::function<void(const std::string& description, const std::string& secondText)> OnChange;
    // The left button or a key was released while ticks may change; the order page recomputes.
    std::function<void()> OnSelect;
    // Tab (or Shift+Tab) arrived as TrapTab asks; the key is consumed.
    std::function<void()> OnTrapTab;

    // Tier 0..3, bound 0 = Low, 1 = High.
    void SetTierBound(int tier, int bound, uint8_t value);
    void SetTiers(const QuantityTiers& tiers) { tiers_ = tiers; }
    const QuantityTiers& Tiers() const { return tiers_; }

    int Quantity() const { return quantity_; }
    // Every row's UnitPrice follows the new quantity, and the box repaints at once.
    void SetQuantity(int quantity);

    // Appends a row; the first row ever added is reported through OnChange.
    void AddItem(const std::string& name, const TPriceInfo& info);
    // One row per sales item in list order (bit n of the masks is module n: owned now, bought at
    // some earlier time). True when any of the items is already bought.
    bool AddSalesItems(const std::vector<TSalesItem>& items, uint64_t modulesOwned, uint64_t modulesBoughtBefore);

    const TPriceInfo& Info(size_t row) const { return infos_.at(row); }
    bool Ticked(size_t row) const;
    // Sets a tick from the program; no exclusions and no events.
    void SetTicked(size_t row, bool ticked);
    // The rows ticked now, in list order.
    std::vector<size_t> TickedRows() const;
    // The row with the focus rectangle, or -1 when the box is empty.
    int CurrentRow() const;

    void SetShowCheckBox(bool show);
    void SetShowWasBought(bool show);
    void SetCanSelect(bool can);
    void SetTrapTab(TTrapTab trap) { trapTab_ = trap; }

protected:
    std::string RowText(size_t row) override;

protected:
    void DrawRow(HDC dc, RECT r, size_t row) override;
    bool ListMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;
    void RowsCleared() override;

private:
    bool InTickBox(int x) const;
    int RowAt(LPARAM point) const;
    void ToggleTick(size_t row);
    void MakeCurrent(size_t row);
    void AfterClick();
    bool TrapsTab() const;
    void Repaint();

    std::vector<TPriceInfo> infos_;
    QuantityTiers tiers_{};
    int quantity_ = 1;
    int lastReported_ = -1;
    bool showCheckBox_ = true;
    bool showWasBought_ = false;
    bool canSelect_ = true;
    TTrapTab trapTab_ = ttNone;
};

// The quantity table: each item's name and its four tier prices in columns; read-only.
class TKDGMultiPriceBox : public TPriceListBase {
public:
    struct TPriceInfo {
        float Price1 = 0, Price2 = 0, Price3 = 0, Price4 = 0;
    };

    void AddItem(const std::string& name, const TPriceInfo& prices);
    // One row per sales item with Price1..Price4 as configured or overridden.
    void AddSalesItems(const std::vector<TSalesItem>& items);
    const TPriceInfo& Info(size_t row) const { return prices_.at(row); }
    std::string RowText(size_t row) override;

protected:
    void DrawRow(HDC dc, RECT r, size_t row) override;
    void RowsCleared() override { prices_.clear(); }

private:
    std::vector<TPriceInfo> prices_;
};

}  // namespace kdw
