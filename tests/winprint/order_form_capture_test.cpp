// The order form of a pending order printed through the real Windows printing path, for a check,
// an international money order and a purchase order: each job is captured as PostScript
// (artifacts/order-form-<kind>.ps) beside the words its page must show, for render_pages.sh to
// turn into PNG pages and check. A printed form finishes the order; a failed printout keeps it.
#include <windows.h>

#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "core/kdw_wizard.h"
#include "win/forms/order_steps.h"
#include "print_test_support.h"
#include "report/order_form_texts.h"
#include "report/print_abort.h"
#include "sample_config.h"
#include "state/state_store.h"
#include "wizard/order_page.h"

namespace kdw {
namespace {

namespace text = order_form_text;

constexpr const char* kVendorContact =
    "Harrow Lane Software, 1 Mill Road, Troy, NY 12180, United States, 518-555-0199 x12, 518-555-0198 (fax), "
    "orders@harrow.example.";

// One pending order and the page it must print: the introduction as it reads, then the two
// columns of the order details row by row (a row of the left column and the row beside it in
// the right column read as one line of the page), then the closing.
struct OrderCase {
    const char* name = "";  // artifacts/order-form-<name>.ps and .txt
    TCustomerInfo customer;
    TPaymentInfo payment;
    OrderLines lines;
    std::vector<std::string> introduction;
    std::vector<std::string> left;
    std::vector<std::string> right;
};

TCustomerInfo Customer(std::initializer_list<std::string> f, char initial, int16_t country) {
    const std::vector<std::string> v(f);
    TCustomerInfo c;
    c.FirstName = v[0], c.Initial = initial, c.LastName = v[1], c.Company = v[2], c.CountryId = country;
    c.Address1 = v[3], c.Address2 = v[4], c.Address3 = v[5], c.City = v[6], c.Province = v[7], c.PostalCode = v[8];
    c.EMailAddress = v[9], c.PhoneNumber = v[10], c.Extension = v[11], c.FaxNumber = v[12];
    return c;
}

TPaymentInfo Payment(uint8_t flags, uint8_t quantity, float ext, float tax, float handling) {
    TPaymentInfo p;
    p.ItemIds[0] = 100;
    p.PayTypeFlags = flags;
    p.Quantity = quantity;
    p.ExtPrice = ext;
    p.SalesTax = tax;
    p.Handling = handling;
    return p;
}

std::string Concat(std::initializer_list<std::string> parts) {
    std::string s;
    for (const std::string& p : parts) s += p;
    return s;
}

const std::string kSubject = "All orders are subject to the Quillex Ledger License Agreement.";
const std::string kVersionRow = "Version: 31 / 7702 / 4711";
const std::string kNetStampRow = "NetStamp: 17 / 23";
const std::string kProductRow = "Quillex Ledger v3.50.02";
const std::string kHeaderRow = "Module/Features Qty Price Amount";

OrderCase CheckOrder() {
    OrderCase c;
    c.name = "check";
    c.customer = Customer({"Alice", "Walker", "Walker Bookkeeping", "12 Main Street", "Suite 4", "", "Albany", "NY",
                           "12207", "alice@example.com", "518-555-0100", "7", "518-555-0101"},
                          'M', 1);
    c.payment = Payment(ptfCheck, 3, 163.20f, 13.06f, 5.00f);
    c.lines[0] = {"Quillex Ledger", 19.95f};
    c.lines[1] = {"Reports module", 24.50f};
    c.lines[2] = {"Charts module", 9.95f};
    c.introduction = {kSubject, Concat({text::kCompletingHeading,
                                        "Please verify that the below-listed information is correct, then sign and "
                                        "date this form and send it with full payment, in US dollars drawn on a US "
                                        "bank, to Harrow Lane Software, 1 Mill Road, Troy, NY 12180, United States."})};
    c.left = {text::kDetailsHeading, "Alice M. Walker", "Walker Bookkeeping", "12 Main Street", "Suite 4",
              "Albany, NY  12207", "United States", "", "alice@example.com", "518-555-0100 ext: 7",
              "518-555-0101 (fax)", "", kVersionRow, kNetStampRow};
    c.right = {kProductRow,
               kHeaderRow,
               "Quillex Ledger 3 $19.95 $59.85",
               "Reports module 3 $24.50 $73.50",
               "Charts module 3 $9.95 $29.85",
               "",
               "Sales Tax $13.06",
               "Handling $5.00",
               "Total $US $181.26"};
    return c;
}

OrderCase MoneyOrder() {
    OrderCase c;
    c.name = "money-order";
    c.customer = Customer({"Jean", "Tremblay", "", "88 Rue Sainte-Catherine", "", "Montreal QC H2X 1K4", "", "", "",
                           "jean.tremblay@example.ca", "514-555-0142", "", ""},
                          0, 7);
    c.payment = Payment(ptfMoneyOrder, 1, 49.95f, 0.0f, 12.00f);
    c.lines[0] = {"Quillex Ledger", 49.95f};
    c.introduction = {kSubject,
                      Concat({text::kCompletingHeading,
                              "Please verify that the below-listed information is correct, then sign and date this "
                              "form and send it with full payment, in US dollars drawn on a US bank (see: "
                              "International Payment Policy), to Harrow Lane Software, 1 Mill Road, Troy, NY 12180, "
                              "United States."}),
                      Concat({text::kInternationalHeading, text::kInternationalPolicy1, text::kInternationalPolicy2})};
    c.left = {text::kDetailsHeading, "Jean Tremblay", "88 Rue Sainte-Catherine", "Montreal QC H2X 1K4", "Canada", "",
              "jean.tremblay@example.ca", "514-555-0142", "", kVersionRow, kNetStampRow};
    c.right = {kProductRow, kHeaderRow, "Quillex Ledger 1 $49.95 $49.95", "", "Sales Tax $0.00", "Handling $12.00",
               "Total $US $61.95"};
    return c;
}

// All eight lines, so that the item table runs longer than the customer's details, and amounts
// of $1,000 and more: wider than their column (right-aligned stops 0.75 inch apart), they start
// one blank after the unit price or the total's label instead of running into it.
OrderCase PurchaseOrder() {
    OrderCase c;
    c.name = "purchase-order";
    c.customer = Customer({"Dana", "Okafor", "Troy Unified Schools", "40 School Street", "", "", "Troy", "NY", "12180",
                           "purchasing@troy.example", "518-555-0177", "", ""},
                          'J', 1);
    c.payment = Payment(ptfPurchaseOrder, 2, 2166.50f, 0.0f, 10.00f);
    c.lines = {{{"Quillex Ledger", 49.95f},
                {"Reports module", 24.50f},
                {"Charts module", 9.95f},
                {"Payroll module", 34.95f},
                {"Inventory module", 29.95f},
                {"Multi-currency module", 19.95f},
                {"Printed manual", 15.00f},
                {"Site licence pack", 899.00f}}};
    c.introduction = {kSubject,
                      Concat({text::kCompletingHeading,
                              "Please verify that the below-listed information is correct, then sign and date this "
                              "form and fax it with your Purchase Order to 518-555-0198 or send it with your "
                              "Purchase Order to Harrow Lane Software, 1 Mill Road, Troy, NY 12180, United States."}),
                      Concat({text::kPurchaseOrderHeading, text::kPurchaseOrderTerms, text::kPurchaseOrderAdvice})};
    c.left = {text::kDetailsHeading, "Dana J. Okafor", "Troy Unified Schools", "40 School Street", "Troy, NY  12180",
              "United States", "", "purchasing@troy.example", "518-555-0177", "", kVersionRow, kNetStampRow};
    c.right = {kProductRow,
               kHeaderRow,
               "Quillex Ledger 2 $49.95 $99.90",
               "Reports module 2 $24.50 $49.00",
               "Charts module 2 $9.95 $19.90",
               "Payroll module 2 $34.95 $69.90",
               "Inventory module 2 $29.95 $59.90",
               "Multi-currency module 2 $19.95 $39.90",
               "Printed manual 2 $15.00 $30.00",
               "Site licence pack 2 $899.00 $1,798.00",
               "",
               "Sales Tax $0.00",
               "Handling $10.00",
               "Total $US $2,176.50"};
    return c;
}

// The words of the page in reading order, one printed line a line.
void WriteExpectedWords(const OrderCase& c, const std::string& windowsPath) {
    std::ofstream out(windowsPath, std::ios::binary);
    out << "Quillex Ledger Order Form\n";
    for (const std::string& line : c.introduction) out << line << "\n";
    for (size_t row = 0; row < std::max(c.left.size(), c.right.size()); ++row)
        out << (row < c.left.size() ? c.left[row] : "") << " " << (row < c.right.size() ? c.right[row] : "") << "\n";
    out << text::kQuestionsTo << kVendorContact << "\n"
        << text::kThanks << "\n"
        << text::kSignatureRule << " " << text::kDateRule << "\n"
        << text::kSignature << " " << text::kDate << "\n";
}

// A wizard with the vendor's order contact data loaded and the customer's record stored, as the
// library holds it once the ordering wizard has finished.
struct WizardWithOrder {
    test::MemoryHost host;
    MemoryStateStore store;
    std::unique_ptr<TKDWizard> wizard;

    explicit WizardWithOrder(const OrderCase& order) {
        ConfigFile c = test::OrderContactConfig();
        c.SetText(ConfigField::VendorExtension, "12");
        host.files[host.directory + "KDWIZARD.CFG"] = EncodeConfigFile(c, BuildConfigKey());
        WizardState earlier;
        earlier.NetStamp = {17, 23};  // assigned by the vendor's server at an earlier contact
        store.Save(earlier);
        wizard = std::make_unique<TKDWizard>(nullptr, host, store);
        wizard->LoadConfig();
        wizard->StoreCustomerInfo(order.customer);
        StoreOrder(*wizard, order.payment, order.lines);
        // Marked in progress, so that finishing the order has a flag to clear.
        wizard->SetStateFlags(sfApprovalPending, 0);
    }
};

class OrderFormCapture : public testing::TestWithParam<OrderCase> {};

// Each case runs as its own test (it prints); render_pages.sh then checks the page it leaves.
TEST_P(OrderFormCapture, PrintsThePendingOrderAndFinishesIt) {
    const OrderCase& order = GetParam();
    WizardWithOrder w(order);
    ASSERT_TRUE(w.wizard->PendingOrder());
    ASSERT_EQ(w.wizard->PendingOrder()->Payment.PayTypeFlags, order.payment.PayTypeFlags);
    const std::string base = std::string("order-form-") + order.name;
    const std::string output = test::ArtifactPath(base + ".ps");
    DeleteFileA(output.c_str());
    WriteExpectedWords(order, test::ArtifactPath(base + ".txt"));

    ASSERT_TRUE(PrintOrderFormStep(nullptr, *w.wizard, PrintTarget{"", output}));
    EXPECT_FALSE(Aborted());

    WizardState saved;
    std::string notice;
    w.store.Load(saved, notice);
    for (const WizardState* s : {&w.wizard->State(), static_cast<const WizardState*>(&saved)}) {
        EXPECT_FALSE(s->PendingOrder) << "the pending order";
        EXPECT_EQ(s->StateFlags & sfApprovalPending, 0u);
        EXPECT_EQ(s->Customer, order.customer) << "the customer stays";
    }

    ASSERT_TRUE(test::FileExists(output)) << output;
    const std::string job = test::ReadFile(output);
    EXPECT_EQ(job.rfind("%!PS-Adobe", 0), 0u) << "a PostScript job";
    EXPECT_NE(job.find("Order Form"), std::string::npos) << "the job's title";
    EXPECT_NE(job.find("%%EOF"), std::string::npos) << "the job is complete";
}

INSTANTIATE_TEST_SUITE_P(, OrderFormCapture, testing::Values(CheckOrder(), MoneyOrder(), PurchaseOrder()),
                         [](const testing::TestParamInfo<OrderCase>& info) {
                             std::string name;
                             bool upper = true;
                             for (const char ch : std::string(info.param.name)) {
                                 if (ch == '-') {
                                     upper = true;
                                     continue;
                                 }
                                 name += upper ? static_cast<char>(toupper(ch)) : ch;
                                 upper = false;
                             }
                             return name;
                         });

TEST(OrderForm, AFailedPrintoutIsReportedAndKeepsTheOrder) {
    const OrderCase order = CheckOrder();
    WizardWithOrder w(order);
    const WizardState before = w.wizard->State();
    const std::string output = test::ArtifactPath("order-form-failed.ps");
    DeleteFileA(output.c_str());

    std::string warning;
    std::thread helper([&] { warning = test::AnswerMessageBox(); });
    const bool printed = PrintOrderFormStep(nullptr, *w.wizard, PrintTarget{"No Such Printer", output});
    helper.join();

    EXPECT_FALSE(printed);
    EXPECT_EQ(warning, "The printer \"No Such Printer\" is not installed.");
    const WizardState& after = w.wizard->State();
    EXPECT_EQ(after.PendingOrder, before.PendingOrder);
    EXPECT_EQ(after.StateFlags, before.StateFlags);
    EXPECT_NE(after.StateFlags & sfApprovalPending, 0u);
    ASSERT_TRUE(after.PendingOrder);
    EXPECT_EQ(after.PendingOrder->Payment.PayTypeFlags, ptfCheck);
    EXPECT_FALSE(test::FileExists(output)) << "no job was started";
}

}  // namespace
}  // namespace kdw
