// KDW_RW_ShowPricing on a real display: the pricing dialog, its description, and the quantity
// table it opens, with prices the host changed beforehand.
#include <windows.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "win/forms/pricing_form.h"
#include "win/forms/quan_select_form.h"
#include "core/library_version.h"
#include "config_beside.h"
#include "kdw32_loader.h"
#include "own_windows.h"
#include "sample_config.h"
#include "state_reading.h"
#include "win/ui/kdg_price_box.h"
#include "window_picture.h"

// Drives the pricing dialog and the quantity table it opens from a helper thread, while the test
// thread sits in the library call that shows them. The fixture writes a config of sales items and
// initialises the library from it. The helper then waits for the pricing dialog, opens the table,
// reads and closes it, and presses OK on the pricing dialog so that the call can return. What it
// read travels in locals captured by reference, so the checks come after the join. EXPORT takes a
// function's type and its exported name from one identifier and needs a lib in scope.
#define EXPORT(name) lib.Get(&name, #name)

namespace kdw {
namespace {

std::string WindowText(HWND window) {
    // The buffer starts as zeros, so a missing control, for which the call fails, reads as an
    // empty string. Text beyond 1023 characters is cut.
    char text[1024] = {0};
    GetWindowTextA(window, text, sizeof text);
    return text;
}

// Waits up to about thirty seconds for this process's dialog that shows the control's text.
HWND WaitForDialog(int childId, const std::string& childText) {
    // The pricing dialog and the quantity table share one caption, so the text of a control has to
    // tell them apart. In a dialog without that control the text reads as empty and does not
    // match.
    return test::WaitForOwnDialog(WizardCaption(), [&](HWND dialog) {
        return WindowText(GetDlgItem(dialog, childId)) == childText;
    });
}
HWND WaitForPricing() { return WaitForDialog(TPricingForm::kQuantityPricingButtonId, "&Quantity Pricing"); }
HWND WaitForQuantities() { return WaitForDialog(TQuanSelectForm::kGroupId, "QUANTITY PRICING"); }

std::vector<std::string> Rows(HWND box) {
    std::vector<std::string> rows;
    // Registering the same name again gives the same message number, so the price box and the test
    // agree on it without a shared constant.
    const UINT message = RegisterWindowMessageA(kPriceRowTextMessageName);
    const LRESULT count = SendMessageA(box, LB_GETCOUNT, 0, 0);
    for (LRESULT r = 0; r < count; ++r) {
        // Cleared for each row, so a row the box does not answer for comes out empty instead of
        // repeating the row before it.
        char text[kRowTextMax] = {0};
        SendMessageA(box, message, static_cast<WPARAM>(r), reinterpret_cast<LPARAM>(text));
        rows.push_back(text);
    }
    return rows;
}

RECT ChildRect(HWND dialog, HWND child) {
    RECT r{};
    GetWindowRect(child, &r);
    // A null source window means screen coordinates, and the RECT is passed as two points so that
    // both corners are converted together.
    MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&r), 2);
    return r;
}

SIZE ClientSize(HWND window) {
    RECT r{};
    GetClientRect(window, &r);
    return {r.right - r.left, r.bottom - r.top};
}

// What the quantity table showed.
struct QuantityTable {
    bool found = false;
    SIZE client{};
    std::string description;
    std::vector<std::string> headers, rows;
    bool scrollBar = false;
    // How far each header's right edge lies from the right edge of its price column.
    std::vector<int> headerOffsets;
};

QuantityTable ReadQuantityTable(const char* picture) {
    QuantityTable t;
    HWND dialog = WaitForQuantities();
    // A table that never opens leaves found false and the other members at their defaults, which
    // is why the tests assert found before they look at the rest.
    if (!dialog) return t;
    t.found = true;
    t.client = ClientSize(dialog);
    t.description = WindowText(GetDlgItem(dialog, TQuanSelectForm::kLabelDescriptionId));
    HWND box = GetDlgItem(dialog, TQuanSelectForm::kMultiPriceBoxId);
    t.rows = Rows(box);
    t.scrollBar = (GetWindowLongPtrA(box, GWL_STYLE) & WS_VSCROLL) != 0;
    // The columns are as wide as the headers; the last one ends at the list's client edge.
    RECT listClient{};
    GetClientRect(box, &listClient);
    MapWindowPoints(box, dialog, reinterpret_cast<POINT*>(&listClient), 2);
    for (int k = 0; k < 4; ++k) {
        HWND header = GetDlgItem(dialog, TQuanSelectForm::kPrice1Id + k);
        t.headers.push_back(WindowText(header));
        const RECT h = ChildRect(dialog, header);
        const int w = h.right - h.left;
        // Counts columns back from the right edge. With a client edge at 500 and headers 70 wide,
        // the first column (k = 0) should end at 500 - 3 * 70 = 290 and the last at 500, and a
        // header ending at 292 for k = 0 gives an offset of 2.
        t.headerOffsets.push_back(h.right - (listClient.right - (3 - k) * w));
    }
    if (picture) test::SaveWindowPicture(dialog, test::ArtifactFolder() + "\\" + picture);
    // Closing comes last, because the controls read above go away with the dialog.
    PostMessageA(GetDlgItem(dialog, TQuanSelectForm::kOKButtonId), BM_CLICK, 0, 0);
    return t;
}

// Each price is a different whole amount below Price1, so a displayed figure shows which field it
// came from. For 49.95 the tiers are 49.95, 48.95, 47.95 and 46.95, the upgrade price is 45.95 and
// the discount price 44.95.
TSalesItem Item(int32_t id, const char* name, const char* description, float price1) {
    TSalesItem item;
    item.ItemId = id;
    item.ItemName = name;
    item.ItemDescription = description;
    item.Price1 = price1;
    item.Price2 = price1 - 1;
    item.Price3 = price1 - 2;
    item.Price4 = price1 - 3;
    item.ReBuyPrice = price1 - 4;
    item.DiscountPrice = price1 - 5;
    return item;
}

class PricingForm : public ::testing::Test {
protected:
    void Initialise(const std::string& name, const std::vector<TSalesItem>& items) {
        ConfigFile c = test::SampleConfig();
        c.SetText(ConfigField::ProductName, product_);
        c.salesItems = items;
        test::WriteConfig(c, name);
        ASSERT_EQ(lib.Initialize(name.c_str(), "open-sesame"), 1) << lib.LastError();
    }
    // Declared first because stateFolder_ is built from it. Members are destroyed in reverse
    // order, so moving any of these three changes when the state folder is removed.
    const std::string product_ = test::OwnProductName("Pricing Form");
    test::StateFolderRemoval stateFolder_{product_};  // after the library below has let go
    test::Kdw32Library lib;
};

TEST_F(PricingForm, ShowsCurrentPricesDescriptionsAndTheQuantityTable) {
    ASSERT_TRUE(lib.Loaded());
    TSalesItem discounted = Item(100, "Marshwren Atlas", "Every marsh of the coast, mapped.", 49.95f);
    discounted.ItemFlags = 0x08;  // UseDiscount
    TSalesItem overridden = Item(200, "Coastline Pack", "Coasts in detail.", 19.95f);
    TSalesItem upgrade = Item(300, "Tide Tables", "Tides for a year.", 9.95f);
    upgrade.UpgradeRule = 2;  // every module of an empty set was bought before
    Initialise("PRICING", {discounted, overridden, upgrade});
    // The first argument is the item's position counted from zero, not its ItemId, so 1 means
    // Coastline Pack. Its configured 19.95 must no longer appear anywhere once this call succeeds.
    ASSERT_EQ(EXPORT(KDW_SI_SetPrices)(1, 3, 17.5f, 15.0f, 12.5f, 10.0f, 5.0f, 5.0f), 1) << lib.LastError();
    auto show = EXPORT(KDW_RW_ShowPricing);
    ASSERT_NE(show, nullptr);

    bool found = false, back = false;
    SIZE client{};
    std::string group, ok, quantityButton, firstDescription, secondDescription;
    std::vector<std::string> rows;
    QuantityTable table;
    // The helper has to be running before show() is called, since that call returns only after the
    // dialog has been closed.
    std::thread helper([&] {
        HWND dialog = WaitForPricing();
        if (!dialog) return;
        found = true;
        client = ClientSize(dialog);
        group = WindowText(GetDlgItem(dialog, TPricingForm::kGroupId));
        ok = WindowText(GetDlgItem(dialog, TPricingForm::kOKButtonId));
        quantityButton = WindowText(GetDlgItem(dialog, TPricingForm::kQuantityPricingButtonId));
        HWND box = GetDlgItem(dialog, TPricingForm::kPriceBoxId);
        rows = Rows(box);
        firstDescription = WindowText(GetDlgItem(dialog, TPricingForm::kModuleDescId));
        // A click on the second name makes it the current row and shows its description.
        RECT item{};
        SendMessageA(box, LB_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&item));
        const LPARAM at = MAKELPARAM(60, (item.top + item.bottom) / 2);
        // Both mouse messages are sent, not posted, so the box has handled the click by the time
        // the description is read again.
        SendMessageA(box, WM_LBUTTONDOWN, MK_LBUTTON, at);
        SendMessageA(box, WM_LBUTTONUP, 0, at);
        secondDescription = WindowText(GetDlgItem(dialog, TPricingForm::kModuleDescId));
        test::SaveWindowPicture(dialog, test::ArtifactFolder() + "\\pricing-form.png");

        // Posted so that this thread does not wait for the click's handler and is free to work the
        // table which that click opens.
        PostMessageA(GetDlgItem(dialog, TPricingForm::kQuantityPricingButtonId), BM_CLICK, 0, 0);
        table = ReadQuantityTable("quantity-pricing-form.png");
        HWND again = WaitForPricing();
        if (!again) return;
        back = true;
        PostMessageA(GetDlgItem(again, TPricingForm::kOKButtonId), BM_CLICK, 0, 0);
    });
    EXPECT_EQ(show(), 1) << lib.LastError();
    helper.join();
    ASSERT_TRUE(found) << "no pricing dialog titled with the wizard caption appeared";

    EXPECT_EQ(client.cx, 312);
    EXPECT_EQ(client.cy, 240);
    EXPECT_EQ(group, "PRICING");
    EXPECT_EQ(ok, "&OK");
    EXPECT_EQ(quantityButton, "&Quantity Pricing");
    // The discounted item shows 49.95 - 5 = 44.95, the repriced one shows the host's 17.50, and
    // the upgrade shows its ReBuyPrice, 9.95 - 4 = 5.95.
    EXPECT_EQ(rows, (std::vector<std::string>{"Marshwren Atlas *DISCOUNT*\t$44.95", "Coastline Pack\t$17.50",
                                              "Tide Tables *UPGRADE*\t$5.95"}));
    EXPECT_EQ(firstDescription, "Every marsh of the coast, mapped.");
    EXPECT_EQ(secondDescription, "Coasts in detail.");

    ASSERT_TRUE(table.found) << "the quantity table did not open";
    EXPECT_EQ(table.client.cx, 518);
    EXPECT_EQ(table.client.cy, 278);
    EXPECT_EQ(table.description, "Description");
    EXPECT_EQ(table.headers, (std::vector<std::string>{"One", "2 to 9", "10 to 49", "50 to 99"}));
    // Tier 1 shows Price1 whatever discount or upgrade is in force; the host's prices show.
    EXPECT_EQ(table.rows, (std::vector<std::string>{"Marshwren Atlas\t$49.95\t$48.95\t$47.95\t$46.95",
                                                    "Coastline Pack\t$17.50\t$15.00\t$12.50\t$10.00",
                                                    "Tide Tables\t$9.95\t$8.95\t$7.95\t$6.95"}));
    EXPECT_FALSE(table.scrollBar);
    for (int offset : table.headerOffsets) EXPECT_LE(std::abs(offset), 4) << "a header is off its column";
    EXPECT_TRUE(back) << "the pricing dialog must come back after the quantity table";
    EXPECT_EQ(lib.LastError(), "");
}

TEST_F(PricingForm, TenItemsScrollAndTheHeadersStayOverTheirColumns) {
    ASSERT_TRUE(lib.Loaded());
    std::vector<TSalesItem> items;
    // Prices run from 20 to 29, so even the lowest derived price, 20 - 5, stays positive.
    for (int n = 0; n < 10; ++n) items.push_back(Item(n, ("Map " + std::to_string(n)).c_str(), "A map.", 20.0f + n));
    Initialise("PRICE10", items);
    auto show = EXPORT(KDW_RW_ShowPricing);
    ASSERT_NE(show, nullptr);

    QuantityTable table;
    std::thread helper([&] {
        HWND dialog = WaitForPricing();
        if (!dialog) return;
        PostMessageA(GetDlgItem(dialog, TPricingForm::kQuantityPricingButtonId), BM_CLICK, 0, 0);
        table = ReadQuantityTable(nullptr);
        if (HWND again = WaitForPricing()) PostMessageA(GetDlgItem(again, TPricingForm::kOKButtonId), BM_CLICK, 0, 0);
    });
    EXPECT_EQ(show(), 1) << lib.LastError();
    helper.join();
    ASSERT_TRUE(table.found);
    EXPECT_EQ(table.rows.size(), 10u);
    // The scroll bar takes width from the list's client area and moves the columns left. The
    // offsets below are measured from that narrower edge, so headers placed for a list without a
    // scroll bar would miss their columns.
    EXPECT_TRUE(table.scrollBar);
    for (int offset : table.headerOffsets) EXPECT_LE(std::abs(offset), 4) << "a header is off its column";
}

}  // namespace
}  // namespace kdw
