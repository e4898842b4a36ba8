// The printed order form against the recording canvas: wording by payment kind and country, the
// two columns, the item table and totals, where the closing starts, and printing from the wizard.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/kdw_wizard.h"
#include "report/order_form_printout.h"
#include "report_fakes.h"
#include "sample_config.h"
#include "state/state_store.h"

namespace kdw {
namespace {

using test::DrawnText;
using test::FakeCanvas;
using test::FakeWindows;

constexpr int32_t kLine = 13;  // text 12 pixels high: lines of 12 + 1
// Stops on the test canvas: left margin 50 plus the position in inches at 100 pixels per inch.
constexpr int32_t kValueX = 140, kItemX = 300, kQtyRight = 600, kPriceRight = 675, kAmountRight = 750;
constexpr int32_t kCharWidth = 11;  // 11-point text

const char* const kVendorLine = "1 Mill Road, Troy, NY 12180, United States";

// Baseline order for the tests: customer and home country are both 1, the pay flag is 2 (a check),
// and one item is ordered. Tests copy it and change the few fields they are about, so a new value
// here shifts expectations throughout the file.
OrderFormInputs DomesticCheck() {
    OrderFormInputs in;
    in.ProductName = "Quillex Ledger";
    in.VendorNumber = 31;
    in.VendorName = "Harrow Lane Software";
    in.HomeCountryId = 1;
    in.ProductCode = 7702;
    in.ProductNumber = 4711;
    in.PublishedVersion = 3.5f;
    in.PublishedRelease = 2;
    in.VendorEMailAddress = "orders@harrow.example";
    in.VendorPhoneNumber = "518-555-0199";
    in.VendorExtension = "12";
    in.VendorFaxNumber = "518-555-0198";
    in.VendorAddressLine = kVendorLine;
    in.Customer.FirstName = "Alice";
    in.Customer.LastName = "Walker";
    in.Customer.CountryId = 1;
    in.Customer.Address1 = "12 Main Street";
    in.Customer.City = "Albany";
    in.Customer.Province = "NY";
    in.Customer.PostalCode = "12207";
    in.Customer.EMailAddress = "alice@example.com";
    in.Customer.PhoneNumber = "518-555-0100";
    in.Payment.PayTypeFlags = 2;
    in.Payment.Quantity = 3;
    // The amounts have to agree with each other by hand: 3 times 19.95 is 59.85, and with 4.94 and
    // 8.00 added the form prints a total of 72.79.
    in.Payment.ExtPrice = 59.85f;
    in.Payment.SalesTax = 4.94f;
    in.Payment.Handling = 8.0f;
    in.Lines[0] = {"Widget", 19.95f};
    in.NetStamp = {17, 23};
    in.Countries.LoadFromBlock("1,United States\r\n7,Canada");
    return in;
}

// Prints a form in its constructor and then answers questions about what reached the canvas. The
// lookups compare with a whole drawn piece, and a piece ends where a line wraps or the font
// changes, so expected strings have to match those breaks. References and pointers handed out
// point into the canvas and last as long as this object.
struct Printed {
    FakeCanvas canvas;
    FakeWindows windows;

    // A page wide enough that no paragraph wraps, unless letter paper is asked for.
    explicit Printed(const OrderFormInputs& in, bool letter = false) {
        canvas.height = 12;
        if (!letter) canvas.geometry = {6000, 3000, 25, 25, 100, 100};
        // A non-fatal check, since gtest's fatal assertions return from the function and cannot be
        // used in a constructor. If printing fails, the test goes on and the lookups report what
        // is absent.
        EXPECT_TRUE(PrintOrderForm(nullptr, canvas, windows, in));
    }
    // Everything drawn, in order: wrapped lines keep their trailing blanks, so paragraphs read whole.
    std::string All() const {
        std::string s;
        // Nothing is put between the pieces, which is why expected strings run straight from one
        // paragraph into the next, as in "Agreement.Completing Your Order".
        for (const DrawnText& d : canvas.drawn) s += d.text;
        return s;
    }
    // Returns the first piece whose text is exactly this, or null, so it also serves to show that
    // something was not printed.
    const DrawnText* Find(const std::string& text) const {
        for (const DrawnText& d : canvas.drawn)
            if (d.text == text) return &d;
        return nullptr;
    }
    // Throws instead of returning null, so a missing text fails the test with its name in the
    // message and the caller can read position and font without checking.
    const DrawnText& Get(const std::string& text) const {
        const DrawnText* d = Find(text);
        if (!d) throw std::runtime_error("not printed: " + text);
        return *d;
    }
    // For paragraphs whose first line ends wherever the page width breaks it. Searching backwards
    // from position 0 can match only at the very start of the text.
    const DrawnText& StartingWith(const std::string& prefix) const {
        for (const DrawnText& d : canvas.drawn)
            if (d.text.rfind(prefix, 0) == 0) return d;
        throw std::runtime_error("not printed: " + prefix);
    }
    int Count(const std::string& text) const {
        int n = 0;
        for (const DrawnText& d : canvas.drawn) n += d.text == text;
        return n;
    }
};

// Start of a text that ends at the stop, for 11-point text: "Amount" has 6 letters of 11 pixels,
// so at stop 750 it starts at 684.
int32_t RightAligned(int32_t stop, const std::string& text) {
    return stop - static_cast<int32_t>(text.size()) * kCharWidth;
}

TEST(OrderForm, DomesticCheckLayout) {
    Printed p(DomesticCheck());
    EXPECT_EQ(p.canvas.events.front(), "start:Order Form");
    EXPECT_EQ(p.canvas.events.back(), "end");
    EXPECT_EQ(p.windows.closed, 1);

    const DrawnText& title = p.Get("Quillex Ledger Order Form");
    EXPECT_EQ(title.font, (ReportFont{"Arial", 18, fsBold}));
    // Centred between the margins: 25 letters of 18 pixels make 450, half of the remaining 5400 is
    // 2700, and the left margin of 50 gives 2750.
    EXPECT_EQ(title.x, 50 + (5850 - 25 * 18) / 2);

    const std::string all = p.All();
    // "Order Details:" is followed directly by the customer's name although the product name
    // stands on the heading's row: the left column is drawn before the right one.
    EXPECT_NE(all.find("All orders are subject to the Quillex Ledger License Agreement.Completing Your Order: "
                       "Please verify that the below-listed information is correct, then sign and date this form "
                       "and send it with full payment, in US dollars drawn on a US bank, to Harrow Lane Software, " +
                       std::string(kVendorLine) + ".Order Details:Alice Walker"),
              std::string::npos)
        << all;
    EXPECT_EQ(all.find("International"), std::string::npos);
    EXPECT_EQ(all.find("Purchase"), std::string::npos);
    EXPECT_EQ(p.Get("Completing Your Order: ").font.style, fsBold);
    EXPECT_EQ(p.Get("Harrow Lane Software, " + std::string(kVendorLine)).font.style, fsBold);

    // Left column.
    for (const char* line : {"Alice Walker", "12 Main Street", "Albany, NY  12207", "United States",
                             "alice@example.com", "518-555-0100", "Version:", "NetStamp:"})
        EXPECT_EQ(p.Get(line).x, 50) << line;
    EXPECT_EQ(p.Get("Albany, NY  12207").y + kLine, p.Get("United States").y);
    EXPECT_EQ(p.Get("United States").y + 2 * kLine, p.Get("alice@example.com").y);  // a gap after the country
    // Values wrap back to their stop at the column's edge; this canvas's letters are wide.
    EXPECT_EQ(p.Get("31 / 7702 / ").x, kValueX);
    EXPECT_EQ(p.Get("31 / 7702 / ").y, p.Get("Version:").y);
    // The column ends at 289, one letter before the items, which leaves 149 pixels or 13 letters
    // for a value. "31 / 7702 / 4711" has 16, so the last number moves to the next row.
    EXPECT_EQ(p.Get("4711").x, kValueX);
    EXPECT_EQ(p.Get("4711").y, p.Get("Version:").y + kLine);
    EXPECT_EQ(p.Get("17 / 23").y, p.Get("NetStamp:").y);
    EXPECT_EQ(p.Find("Card Name:"), nullptr);

    // Right column, from the top of the columns.
    const DrawnText& heading = p.Get("Order Details:");
    EXPECT_EQ(heading.font.style, fsBold);
    const DrawnText& product = p.Get("Quillex Ledger v3.50.02");
    EXPECT_EQ(product.x, kItemX);
    EXPECT_EQ(product.y, heading.y);
    const DrawnText& header = p.Get("Module/Features");
    EXPECT_EQ(header.font, (ReportFont{"Arial", 11, fsUnderline}));
    EXPECT_EQ(header.y, heading.y + kLine);
    EXPECT_EQ(p.Get("Amount").x, RightAligned(kAmountRight, "Amount"));

    // Quantity 3 at 19.95.
    const DrawnText& item = p.Get("Widget");
    EXPECT_EQ(item.font, (ReportFont{"Arial", 11, 0}));
    EXPECT_EQ(item.x, kItemX);
    EXPECT_EQ(p.Get("3").x, RightAligned(kQtyRight, "3"));
    EXPECT_EQ(p.Get("$19.95").x, RightAligned(kPriceRight, "$19.95"));
    EXPECT_EQ(p.Get("$59.85").x, RightAligned(kAmountRight, "$59.85"));
    for (const char* cell : {"3", "$19.95", "$59.85"}) EXPECT_EQ(p.Get(cell).y, item.y) << cell;

    // Totals: a gap after the items, labels at the price stop.
    EXPECT_EQ(p.Get("Sales Tax").y, item.y + 2 * kLine);
    EXPECT_EQ(p.Get("Sales Tax").x, RightAligned(kPriceRight, "Sales Tax"));
    EXPECT_EQ(p.Get("$4.94").y, p.Get("Sales Tax").y);
    EXPECT_EQ(p.Get("$8.00").y, p.Get("Handling").y);
    EXPECT_EQ(p.Get("$72.79").y, p.Get("Total $US").y);

    // Closing.
    EXPECT_NE(all.find("must be directed to Harrow Lane Software, " + std::string(kVendorLine) +
                       ", 518-555-0199 x12, 518-555-0198 (fax), orders@harrow.example.Thank you for your order!"),
              std::string::npos);
    // Both rules consist of underscores, and the short one is a prefix of the long one. The exact
    // lookup keeps them apart.
    const DrawnText& rule = p.Get("______________________________");
    EXPECT_EQ(rule.x, 50);
    EXPECT_EQ(rule.y, p.Get("Thank you for your order!").y + 4 * kLine);
    EXPECT_EQ(p.Get("____________").x, kItemX);
    EXPECT_EQ(p.Get("____________").y, rule.y);
    EXPECT_EQ(p.Get("Signature").y, rule.y + kLine);
    EXPECT_EQ(p.Get("Date").x, kItemX);
    EXPECT_EQ(p.Get("Date").y, rule.y + kLine);
}

// Country 7 differs from home country 1, which adds the policy reference to the instructions and a
// policy section before the order details.
TEST(OrderForm, InternationalMoneyOrder) {
    OrderFormInputs in = DomesticCheck();
    in.Payment.PayTypeFlags = 16;
    in.Customer.CountryId = 7;
    // With all three parts empty the city row has to be left out entirely, so the address lines
    // are followed directly by the country.
    in.Customer.City.clear();
    in.Customer.Province.clear();
    in.Customer.PostalCode.clear();
    in.Customer.Address2 = "Suite 4";
    in.Customer.Address3 = "Montreal QC H2X 1Y4";
    Printed p(in);
    const std::string all = p.All();
    EXPECT_NE(all.find("in US dollars drawn on a US bank (see: International Payment Policy), to Harrow Lane "
                       "Software, " + std::string(kVendorLine) + "."
                       "International Payment Policy: Payment must be in US dollars drawn on a US bank or a postal "
                       "or international money order or a certified (or cashier's) check drawn on a US bank.  "
                       "Personal and/or company checks from non-US banks cannot be processed and will be returned.  "
                       "If a check is drawn on a non-US bank, it will only be accepted if it is drawn on the US "
                       "branch of a non-US bank.Order Details:Alice Walker"),
              std::string::npos)
        << all;
    EXPECT_EQ(p.Get("International Payment Policy: ").font.style, fsBold);
    EXPECT_EQ(p.Get("Suite 4").y + kLine, p.Get("Montreal QC H2X 1Y4").y);
    EXPECT_EQ(p.Get("Montreal QC H2X 1Y4").y + kLine, p.Get("Canada").y);
    // This is what the row's pattern would give with empty parts: the comma, the blank after it
    // and the two blanks before the postal code.
    EXPECT_EQ(p.Find(",   "), nullptr);  // no city line
}

// Flag 32 changes the instructions to offer fax or mail and adds a purchase order section. The
// customer is at home here, so the international wording stays out.
TEST(OrderForm, PurchaseOrderWordingAndSection) {
    OrderFormInputs in = DomesticCheck();
    in.Payment.PayTypeFlags = 32;
    Printed p(in);
    const std::string all = p.All();
    EXPECT_NE(all.find("Completing Your Order: Please verify that the below-listed information is correct, then "
                       "sign and date this form and fax it with your Purchase Order to 518-555-0198 or send it with "
                       "your Purchase Order to Harrow Lane Software, " + std::string(kVendorLine) + "."
                       "Purchase Orders: Purchase orders (net 30 days) are only accepted from government, accredited "
                       "educational institutions, and major corporations, provided that they are submitted on "
                       "purchase order forms with a purchase order number.  Due to the extra work involved in "
                       "processing purchasing orders you are encouraged to pay by credit card, check, money order "
                       "or cash when possible, particularly for small orders.Order Details:Alice Walker"),
              std::string::npos)
        << all;
    EXPECT_EQ(p.Get("518-555-0198").font.style, fsBold);
    EXPECT_EQ(all.find("International"), std::string::npos);
}

TEST(OrderForm, CardByFaxPrintsTheCardLines) {
    OrderFormInputs in = DomesticCheck();
    in.Payment.PayTypeFlags = 8;
    in.Payment.Card = {"A. Q. Walker", "4111111111111111", "1227"};
    Printed p(in);
    EXPECT_NE(p.All().find("this form and fax it to 518-555-0198 or send it to Harrow Lane Software, "),
              std::string::npos);
    // The number is wider than the value column of this canvas: its rest goes below, at the stop.
    const std::pair<const char*, const char*> lines[] = {
        {"Card Name:", "A. Q. Walker"}, {"Number:", "4111111111111"}, {"Expires:", "1227"}};
    // 13 letters of 11 pixels fill 143 of the 149 available, so the 16-digit number is split after
    // the 13th digit.
    for (const auto& [label, value] : lines) {
        EXPECT_EQ(p.Get(label).x, 50);
        EXPECT_EQ(p.Get(value).x, kValueX);
        EXPECT_EQ(p.Get(value).y, p.Get(label).y);
    }
    EXPECT_EQ(p.Get("111").x, kValueX);
    EXPECT_EQ(p.Get("111").y, p.Get("Number:").y + kLine);
    EXPECT_EQ(p.Get("NetStamp:").y + 3 * kLine, p.Get("Card Name:").y);
}

// Long names, companies, addresses and e-mail addresses wrap inside the left column, one blank
// before the item column, and nothing of them is lost.
TEST(OrderForm, LeftColumnStaysLeftOfTheItems) {
    OrderFormInputs in = DomesticCheck();
    in.Customer.FirstName = "Maximilianus";
    in.Customer.Initial = 'Q';
    in.Customer.LastName = "Bartholomew-Smythe";
    in.Customer.Company = "Northern Lights Accounting Group";
    in.Customer.Address1 = "1200 Commonwealth Avenue West";
    // 50 characters without a blank, while a row of this column holds 21: such a text has to be
    // broken inside a word.
    in.Customer.EMailAddress = "maximilianus.bartholomew-smythe@accounting.example";
    in.Customer.PhoneNumber = "518-555-0100";
    in.Customer.Extension = "12345";
    in.Customer.FaxNumber = "518-555-0101";
    in.Payment.PayTypeFlags = ptfCardByFax;
    in.Payment.Card = {"Maximilianus Q Bartholomew-Smythe", "4111111111111111", "1227"};
    // Eleven and ten characters plus the separator make 24, so the pair cannot share one 13-letter
    // row.
    in.NetStamp = {-2147483647, 2147483647};
    Printed p(in);

    const int32_t columnEdge = kItemX - kCharWidth;
    const DrawnText& top = p.Get("Order Details:");
    const DrawnText& closing = p.StartingWith("Any questions about the status");
    std::string left;
    for (const DrawnText& d : p.canvas.drawn) {
        if (d.y <= top.y || d.y >= closing.y || d.x >= kItemX) continue;
        // Trailing blanks may hang past the edge, as at any margin.
        std::string text = d.text;
        while (!text.empty() && text.back() == ' ') text.pop_back();
        EXPECT_LE(d.x + static_cast<int32_t>(text.size()) * kCharWidth, columnEdge) << d.text;
        // Adds the untrimmed text, because the blank at a wrap is needed for the search below to
        // find a value that was split over rows.
        left += d.text;
    }
    for (const std::string whole :
         {"Maximilianus Q. Bartholomew-Smythe", "Northern Lights Accounting Group", "1200 Commonwealth Avenue West",
          "maximilianus.bartholomew-smythe@accounting.example", "518-555-0100 ext: 12345", "518-555-0101 (fax)",
          "-2147483647 / 2147483647", "Maximilianus Q Bartholomew-Smythe", "4111111111111111"})
        EXPECT_NE(left.find(whole), std::string::npos) << whole << " in " << left;
    // The items beside them are untouched.
    EXPECT_EQ(p.Get("Widget").x, kItemX);
}

TEST(OrderForm, NameWithAndWithoutInitial) {
    OrderFormInputs in = DomesticCheck();
    in.Customer.Initial = 'Q';
    in.Customer.Company = "Walker & Sons";
    in.Customer.Extension = "42";
    in.Customer.FaxNumber = "518-555-0101";
    Printed with(in);
    EXPECT_NE(with.Find("Alice Q. Walker"), nullptr);
    EXPECT_EQ(with.Get("Walker & Sons").y, with.Get("Alice Q. Walker").y + kLine);
    // The extension is a separate piece on the phone row. Together they have 20 letters, 220 of
    // the 239 pixels between 50 and 289; the five-digit extension in the previous test makes 23
    // and wraps.
    EXPECT_EQ(with.Get(" ext: 42").y, with.Get("518-555-0100").y);
    EXPECT_EQ(with.Get("518-555-0101 (fax)").y, with.Get("518-555-0100").y + kLine);
    // One empty row follows the last contact line, whichever that is: the fax here, the phone in
    // the form without a fax.
    EXPECT_EQ(with.Get("Version:").y, with.Get("518-555-0101 (fax)").y + 2 * kLine);

    Printed without(DomesticCheck());
    EXPECT_NE(without.Find("Alice Walker"), nullptr);
    EXPECT_EQ(without.Get("Version:").y, without.Get("518-555-0100").y + 2 * kLine);
}

TEST(OrderForm, ItemTableRows) {
    OrderFormInputs eight = DomesticCheck();
    // Replaces the one item of the baseline too. The order's price fields are left alone, so the
    // totals no longer fit the items and are not checked here.
    for (int i = 0; i < 8; ++i) eight.Lines[i] = {"Module " + std::to_string(i), 1.0f + i};
    Printed p(eight);
    for (int i = 0; i < 8; ++i) {
        const DrawnText& row = p.Get("Module " + std::to_string(i));
        EXPECT_EQ(row.y, p.Get("Module/Features").y + (i + 1) * kLine);
    }
    EXPECT_EQ(p.Count("3"), 8);

    OrderFormInputs empty = DomesticCheck();
    empty.Lines[0] = {};
    // Stands behind an empty entry. The table stops at the first entry without an item and does
    // not look further.
    empty.Lines[1] = {"Never printed", 5.0f};
    Printed none(empty);
    EXPECT_EQ(none.Count("3"), 0);
    EXPECT_EQ(none.Find("Never printed"), nullptr);
    EXPECT_EQ(none.Get("Sales Tax").y, none.Get("Module/Features").y + 2 * kLine);
}

// The closing text runs the full width, so it has to start below both columns. Each half of the
// test makes a different column the longer one.
TEST(OrderForm, ClosingStartsBelowTheLongerColumn) {
    // Eight items: the table ends below the left column.
    OrderFormInputs longTable = DomesticCheck();
    for (int i = 0; i < 8; ++i) longTable.Lines[i] = {"Module " + std::to_string(i), 1.0f};
    Printed a(longTable);
    const int32_t closingA = a.StartingWith("Any questions about the status").y;
    EXPECT_EQ(closingA, a.Get("Total $US").y + 2 * kLine);
    EXPECT_GT(closingA, a.Get("NetStamp:").y + 3 * kLine);

    // One item and the card lines: the left column is longer.
    OrderFormInputs longLeft = DomesticCheck();
    longLeft.Payment.PayTypeFlags = 8;
    longLeft.Payment.Card = {"Alice Walker", "4111111111111111", "1227"};
    Printed b(longLeft);
    const int32_t closingB = b.StartingWith("Any questions about the status").y;
    EXPECT_EQ(closingB, b.Get("Expires:").y + 2 * kLine);
    // The counterpart: placed by the table alone, the closing would start higher than the card
    // lines allow.
    EXPECT_GT(closingB, b.Get("Total $US").y + 2 * kLine);
    EXPECT_EQ(b.StartingWith("Any questions about the status").x, 50);
}

// The one test on the canvas's default page, where paragraphs do wrap. The margins at 50 and 750
// leave 700 pixels, or 63 letters of 11-point text.
TEST(OrderForm, WrapsBetweenTheMarginsOnLetterPaper) {
    OrderFormInputs in = DomesticCheck();
    in.Payment.PayTypeFlags = 32;
    in.Customer.CountryId = 7;
    Printed p(in, true);
    EXPECT_EQ(p.canvas.events.back(), "end");
    EXPECT_NE(p.All().find("Purchase Orders: Purchase orders (net 30 days) are only accepted from government, "
                           "accredited educational institutions, and major corporations, provided that they are "
                           "submitted on purchase order forms with a purchase order number.  Due to the extra work"),
              std::string::npos);
    for (const DrawnText& d : p.canvas.drawn) {
        // Uses the size of the piece's own font, since the 18-point title has wider letters than
        // the 11-point text.
        const int32_t width = static_cast<int32_t>(d.text.size()) * d.font.size;
        EXPECT_GE(d.x, 50) << d.text;
        EXPECT_LE(d.x + width, 750) << d.text;
        EXPECT_EQ(d.page, 1) << d.text;
    }
}

// A wizard ready to print: configuration loaded, customer stored, order pending. The wizard is
// declared last, so it is destroyed before the host and the store it was given.
struct WizardWithOrder {
    test::MemoryHost host;
    MemoryStateStore store;
    std::unique_ptr<TKDWizard> wizard;

    WizardWithOrder() {
        const ConfigFile c = test::OrderContactConfig();
        // The file has to be in the memory host before LoadConfig runs, and encoded with the key
        // from BuildConfigKey, because the wizard reads the encoded form.
        host.files[host.directory + "KDWIZARD.CFG"] = EncodeConfigFile(c, BuildConfigKey());
        wizard = std::make_unique<TKDWizard>(nullptr, host, store);
        wizard->LoadConfig();
        const OrderFormInputs order = DomesticCheck();
        wizard->StoreCustomerInfo(order.Customer);
        wizard->StorePendingOrder({order.Payment, order.Lines});
    }
};

TEST(OrderFormFromWizard, InputsComeFromTheConfigurationAndThePendingOrder) {
    WizardWithOrder w;
    const OrderFormInputs in = OrderFormInputsFrom(*w.wizard);
    const OrderFormInputs expected = DomesticCheck();
    EXPECT_EQ(in.ProductName, "Quillex Ledger");
    EXPECT_EQ(in.VendorName, "Harrow Lane Software");
    EXPECT_EQ(in.VendorNumber, 31);
    EXPECT_EQ(in.ProductCode, 7702);
    EXPECT_EQ(in.ProductNumber, 4711);
    EXPECT_EQ(in.PublishedVersion, 3.5f);
    EXPECT_EQ(in.PublishedRelease, 2);
    EXPECT_EQ(in.HomeCountryId, 1);
    EXPECT_EQ(in.VendorEMailAddress, "orders@harrow.example");
    EXPECT_EQ(in.VendorFaxNumber, "518-555-0198");
    EXPECT_EQ(in.VendorAddressLine, kVendorLine);
    EXPECT_EQ(in.Customer, expected.Customer);
    EXPECT_EQ(in.Payment, expected.Payment);
    EXPECT_EQ(in.Lines, expected.Lines);
    EXPECT_EQ(in.Countries.NameOf(7), "Canada");
}

TEST(OrderFormFromWizard, APrintedFormFinishesTheOrderAFailedOneKeepsIt) {
    WizardWithOrder w;
    FakeCanvas canvas;
    FakeWindows windows;
    // Makes the fake canvas fail while drawing, so the exception leaves the print call before the
    // order can be finished.
    canvas.failDrawing = "paper jam";
    EXPECT_THROW(PrintPendingOrderForm(*w.wizard, canvas, windows), EKDWError);
    // Fatal, because the next line dereferences the pending order.
    ASSERT_TRUE(w.wizard->PendingOrder());
    EXPECT_EQ(w.wizard->PendingOrder()->Payment.PayTypeFlags, ptfCheck);

    // Same canvas and same wizard: the order kept after the failure can be printed again without
    // being entered anew, and success then clears it.
    canvas.failDrawing.clear();
    EXPECT_TRUE(PrintPendingOrderForm(*w.wizard, canvas, windows));
    EXPECT_FALSE(w.wizard->PendingOrder());
}

}  // namespace
}  // namespace kdw
