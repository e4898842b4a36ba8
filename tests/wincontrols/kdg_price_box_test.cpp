// TKDGPriceBox and TKDGMultiPriceBox in a real window: ticks by tick box, name and double click,
// exclusions, read-only boxes, unpriced quantities, Tab trapping, and pictures of both boxes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "control_test_support.h"
#include "win/ui/kdg_price_box.h"
#include "window_picture.h"

namespace kdw {
namespace {

using test::Pump;

// Tests two kinds of price box in real windows with clicks, keys and calls, comparing ticks,
// current row, callback reports and shown text. The fixture turns row numbers into click points by
// asking the list box itself, posts the mouse messages and pumps them before a result is read.
// OnChange fills a list of reports and OnSelect a counter, so a test clears them or takes the
// difference to see what one step did. Text is read through a registered window message, and the
// last test saves pictures of both boxes.
constexpr int kBoxId = 60;
// First and last quantity of each price tier, both included: 9 is still the second tier, 10 the
// third.
const QuantityTiers kTiers{{{1, 1}, {2, 9}, {10, 49}, {50, 99}}};

// What a row shows, asked the way an outside reader asks.
std::string ShownText(HWND box, size_t row) {
    char text[kRowTextMax] = {0};
    // The control writes the row's text into the buffer, columns parted by tabs, and answers below
    // zero for a row that does not exist.
    if (SendMessageA(box, RegisterWindowMessageA(kPriceRowTextMessageName), row, reinterpret_cast<LPARAM>(text)) < 0)
        return "(no row)";
    return text;
}

// Makes prices that tell row and tier apart: Row(1, 101) costs 101, 91, 81 and 71 in the four
// tiers. Bit n of `excluded` names the item numbered n.
TPriceInfo Row(int32_t number, float price1, uint16_t excluded = 0) {
    TPriceInfo info;
    info.ItemNumber = number;
    info.ItemId = 9000 + number;
    info.ItemDescription = "Description " + std::to_string(number);
    info.SecondText = "Second " + std::to_string(number);
    info.TierPrices = {price1, price1 - 10, price1 - 20, price1 - 30};
    info.UnitPrice = price1;
    info.ExcludedItems = excluded;
    return info;
}

// Rows are numbered from 0 and AddRows gives row r the item number r and a first price of 100 + r,
// so bits, rows and prices can be read off each other. The box is declared after its window and so
// is destroyed first.
class ControlPriceBox : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(box.Create(window.Handle(), kBoxId, RECT{10, 10, 330, 150}));
        box.SetTiers(kTiers);
        box.OnChange = [this](const std::string& description, const std::string& second) {
            changes.push_back(description + "|" + second);
        };
        box.OnSelect = [this] { ++selects; };
    }

    // Adds rows 0..n-1, row 0 excluding the items in `excludedByFirst`.
    void AddRows(int n, uint16_t excludedByFirst = 0) {
        for (int r = 0; r < n; ++r)
            box.AddItem("Item " + std::to_string(r), Row(r, 100.0f + r, r == 0 ? excludedByFirst : 0));
        // Drops what filling the box reported, so a test sees the reports of its own steps.
        changes.clear();
    }

    // Client coordinates at half the row's height: a row from 16 to 32 gives y = 24. The row must
    // be scrolled into view for the click to reach it.
    POINT At(size_t row, int x) const {
        RECT rect{};
        SendMessageW(box.Handle(), LB_GETITEMRECT, row, reinterpret_cast<LPARAM>(&rect));
        return {x, (rect.top + rect.bottom) / 2};
    }
    // Scales with the row height, which a fixed number would not: a row 16 high gives 10.
    int TickBoxX() const { return box.RowHeight() / 2 + 2; }
    static constexpr int kNameX = 60;

    void Click(size_t row, int x) {
        const POINT p = At(row, x);
        PostMessageW(box.Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(p.x, p.y));
        PostMessageW(box.Handle(), WM_LBUTTONUP, 0, MAKELPARAM(p.x, p.y));
        Pump();
    }
    // As the system sends a double click: press, release, double-click press, release.
    void DoubleClick(size_t row, int x) {
        const POINT p = At(row, x);
        PostMessageW(box.Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(p.x, p.y));
        PostMessageW(box.Handle(), WM_LBUTTONUP, 0, MAKELPARAM(p.x, p.y));
        PostMessageW(box.Handle(), WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(p.x, p.y));
        PostMessageW(box.Handle(), WM_LBUTTONUP, 0, MAKELPARAM(p.x, p.y));
        Pump();
    }

    std::vector<bool> Ticks() const {
        std::vector<bool> ticks;
        for (size_t r = 0; r < box.Count(); ++r) ticks.push_back(box.Ticked(r));
        return ticks;
    }

    test::TestWindow window;
    TKDGPriceBox box;
    std::vector<std::string> changes;
    int selects = 0;
};

TEST_F(ControlPriceBox, TickBoxClickTicksNameClickOnlyMovesDoubleClickToggles) {
    AddRows(3);
    ASSERT_EQ(box.CurrentRow(), 0);
    // The steps build on each other and cannot be reordered. A report comes when the current row
    // changes, not when a tick does: the double click on row 1 unticks it silently because row 1
    // is already current.
    struct Step {
        const char* what;
        enum { kClick, kDouble } kind;
        size_t row;
        bool tickBox;
        std::vector<bool> ticks;
        int current;
        std::vector<std::string> changes;  // reported by this step
    } steps[] = {
        {"tick box of row 1", Step::kClick, 1, true, {false, true, false}, 1, {"Description 1|Second 1"}},
        {"name of the current, ticked row", Step::kClick, 1, false, {false, true, false}, 1, {}},
        {"name of row 2", Step::kClick, 2, false, {false, true, false}, 2, {"Description 2|Second 2"}},
        {"name of ticked row 1", Step::kClick, 1, false, {false, true, false}, 1, {"Description 1|Second 1"}},
        {"double click on the name of row 1", Step::kDouble, 1, false, {false, false, false}, 1, {}},
        {"double click on the name of row 0", Step::kDouble, 0, false, {true, false, false}, 0, {"Description 0|Second 0"}},
        {"tick box of row 0 again", Step::kClick, 0, true, {false, false, false}, 0, {}},
    };
    for (const Step& s : steps) {
        changes.clear();
        const int selectsBefore = selects;
        if (s.kind == Step::kClick)
            Click(s.row, s.tickBox ? TickBoxX() : kNameX);
        else
            DoubleClick(s.row, s.tickBox ? TickBoxX() : kNameX);
        EXPECT_EQ(Ticks(), s.ticks) << s.what;
        EXPECT_EQ(box.CurrentRow(), s.current) << s.what;
        EXPECT_EQ(changes, s.changes) << s.what;
        // A double click has two releases, hence two calls of OnSelect.
        EXPECT_EQ(selects - selectsBefore, s.kind == Step::kClick ? 1 : 2) << s.what << ": one per button release";
    }
}

TEST_F(ControlPriceBox, TickingUnticksTheItemsItExcludesButNotTheReverse) {
    // Bits 1 and 2 are set, so item 3 must keep its tick when item 0 is ticked.
    AddRows(4, 0b0110);  // item 0 excludes items 1 and 2
    Click(1, TickBoxX());
    Click(3, TickBoxX());
    ASSERT_EQ(Ticks(), (std::vector<bool>{false, true, false, true}));
    Click(0, TickBoxX());
    EXPECT_EQ(Ticks(), (std::vector<bool>{true, false, false, true}));
    EXPECT_EQ(box.CurrentRow(), 0) << "unticking the excluded rows must not move the current row";
    // Item 2 names nothing, so ticking it leaves item 0 ticked.
    Click(2, TickBoxX());
    EXPECT_EQ(Ticks(), (std::vector<bool>{true, false, true, true}));
    // Making row 0 current again (it is ticked) applies its exclusions once more.
    Click(0, kNameX);
    EXPECT_EQ(Ticks(), (std::vector<bool>{true, false, false, true}));
}

TEST_F(ControlPriceBox, WithoutCanSelectNothingTicksAndNothingIsReported) {
    AddRows(3);
    // Ticked by code before selecting is turned off, to show that a click cannot untick a row
    // either.
    box.SetTicked(2, true);
    box.SetCanSelect(false);
    Click(1, TickBoxX());
    Click(2, TickBoxX());
    DoubleClick(0, kNameX);
    SetFocus(box.Handle());
    test::PressKey(box.Handle(), VK_SPACE, L' ');
    EXPECT_EQ(Ticks(), (std::vector<bool>{false, false, true}));
    EXPECT_EQ(selects, 0);
    // The current row still follows the clicks, and is reported.
    EXPECT_EQ(box.CurrentRow(), 0);
    // Row 0 was current from the start, so the first report is row 1; the double click adds one
    // report, not two.
    EXPECT_EQ(changes, (std::vector<std::string>{"Description 1|Second 1", "Description 2|Second 2",
                                                 "Description 0|Second 0"}));
}

TEST_F(ControlPriceBox, KeysMoveTheCurrentRowAndSpaceTicksIt) {
    AddRows(3);
    SetFocus(box.Handle());
    Pump();
    test::PressKey(box.Handle(), VK_DOWN);
    EXPECT_EQ(box.CurrentRow(), 1);
    EXPECT_EQ(changes, (std::vector<std::string>{"Description 1|Second 1"}));
    test::PressKey(box.Handle(), VK_SPACE, L' ');
    EXPECT_EQ(Ticks(), (std::vector<bool>{false, true, false}));
    // Down and Space are released once each; the count does not depend on whether a tick changed.
    EXPECT_EQ(selects, 2) << "one per key release";
}

TEST_F(ControlPriceBox, QuantityOutsideEveryTierPricesEveryRowAtZero) {
    AddRows(2);
    window.Show();
    // Quantity 2 lies in the tier 2 to 9, so row 0 costs 100 - 10 = 90 and row 1 costs 101 - 10 =
    // 91. 0 and 100 lie outside and give price 0, shown as Error. Valid and invalid quantities
    // alternate to show that prices come back after an error.
    struct Case { int quantity; float row0, row1; const char* text0; } cases[] = {
        {2, 90, 91, "Item 0\t$90.00"}, {0, 0, 0, "Item 0\tError"},   {10, 80, 81, "Item 0\t$80.00"},
        {100, 0, 0, "Item 0\tError"},  {1, 100, 101, "Item 0\t$100.00"},
    };
    for (const Case& c : cases) {
        box.SetQuantity(c.quantity);
        EXPECT_EQ(box.Quantity(), c.quantity);
        EXPECT_EQ(box.Info(0).UnitPrice, c.row0) << c.quantity;
        EXPECT_EQ(box.Info(1).UnitPrice, c.row1) << c.quantity;
        EXPECT_EQ(ShownText(box.Handle(), 0), c.text0);
    }
    EXPECT_EQ(ShownText(box.Handle(), 2), "(no row)");
}

TEST_F(ControlPriceBox, FillingFromSalesItemsReportsTheFirstRowAndWhatWasBought) {
    TSalesItem owned, open;
    owned.ItemName = "Atlas";
    owned.ItemDescription = "The atlas";
    owned.ModuleSet = 0b01;
    owned.Price1 = 49.95f;
    open = owned;
    open.ItemName = "Globe";
    open.ModuleSet = 0b10;
    // The set 0b01 matches the ModuleSet of `owned` but not of `open`, so the answer is false here
    // and true once `owned` is in the list.
    EXPECT_FALSE(box.AddSalesItems({open}, 0b01, 0));
    EXPECT_EQ(changes, (std::vector<std::string>{"The atlas|"}));
    box.Clear();
    EXPECT_EQ(box.Count(), 0u);
    EXPECT_EQ(box.CurrentRow(), -1);
    EXPECT_TRUE(box.AddSalesItems({owned, open}, 0b01, 0));
    ASSERT_EQ(box.Count(), 2u);
    EXPECT_EQ(box.Name(1), "Globe");
    EXPECT_TRUE(box.Info(0).WasBought);
    EXPECT_EQ(box.Info(1).ItemNumber, 1);
    EXPECT_EQ(box.Info(1).UnitPrice, 49.95f);
}

TEST(ControlPriceBoxTab, TrapsOnlyTheTabItWasToldTo) {
    test::TestDialog dialog;
    TKDGPriceBox box;
    ASSERT_TRUE(box.Create(dialog.Handle(), kBoxId, RECT{10, 90, 200, 150}));
    box.AddItem("Atlas", Row(0, 10));
    int trapped = 0;
    box.OnTrapTab = [&] { ++trapped; };
    struct Case { TTrapTab trap; bool shift; bool trapped; } cases[] = {
        {ttTab, false, true}, {ttTab, true, false}, {ttShiftTab, true, true}, {ttShiftTab, false, false}, {ttNone, false, false},
    };
    for (const Case& c : cases) {
        box.SetTrapTab(c.trap);
        trapped = 0;
        // A Tab that is not trapped moved the focus away in the round before.
        SetFocus(box.Handle());
        Pump(dialog.Handle());
        test::PressKey(box.Handle(), VK_TAB, L'\t', false, c.shift, dialog.Handle());
        EXPECT_EQ(trapped, c.trapped ? 1 : 0) << c.trap << " " << c.shift;
        // Trapping has two sides: the callback runs and the focus stays. Otherwise the dialog
        // moves the focus on.
        EXPECT_EQ(GetFocus() == box.Handle(), c.trapped) << c.trap << " " << c.shift;
    }
}

TEST(ControlPriceBoxPicture, SavesBothBoxes) {
    test::TestWindow window(560, 330);
    TKDGPriceBox box;
    TKDGMultiPriceBox multi;
    ASSERT_TRUE(box.Create(window.Handle(), 1, RECT{10, 10, 330, 120}));
    ASSERT_TRUE(multi.Create(window.Handle(), 2, RECT{10, 130, 530, 240}));
    box.SetTiers(kTiers);
    box.SetShowWasBought(true);
    TPriceInfo discount = Row(0, 49.95f), upgrade = Row(1, 1234.5f), bought = Row(2, 19.0f);
    discount.IsDiscount = true;
    upgrade.IsUpgrade = true;
    bought.WasBought = true;
    box.AddItem("Marshwren Atlas", discount);
    box.AddItem("Marshwren Atlas Pro with every map of the world", upgrade);
    box.AddItem("Coastline Pack", bought);
    box.SetTicked(0, true);
    box.SetTicked(2, true);
    multi.AddItem("Marshwren Atlas", {49.95f, 44.95f, 39.95f, 34.95f});
    multi.AddItem("Coastline Pack", {1999.0f, 1899.0f, 1799.0f, 9.99f});
    EXPECT_EQ(ShownText(multi.Handle(), 1), "Coastline Pack\t$1,999.00\t$1,899.00\t$1,799.00\t$9.99");
    EXPECT_EQ(ShownText(box.Handle(), 0), "Marshwren Atlas *DISCOUNT*\t$49.95");
    EXPECT_EQ(ShownText(box.Handle(), 1), "Marshwren Atlas Pro with every map of the world *UPGRADE*\t$1,234.50");
    // SetShowWasBought adds the last column, which the two rows not bought do not have.
    EXPECT_EQ(ShownText(box.Handle(), 2), "Coastline Pack\t$19.00\t*");
    window.Show();
    Pump();
    EXPECT_TRUE(test::SaveWindowPicture(window.Handle(), test::ArtifactFolder() + "\\price-box.png"));
    // No tier covers 0, so the second picture shows the prices as errors.
    box.SetQuantity(0);
    Pump();
    EXPECT_TRUE(test::SaveWindowPicture(window.Handle(), test::ArtifactFolder() + "\\price-box-error.png"));
}

}  // namespace
}  // namespace kdw
