// The receipt: the whole file form of one card sale line by line with its Anti-Tamper Code
// recomputed from the values, and a table of orders for card type, masking, names and the
// difference between the file form and the mail form.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "cipher/kdg_crypto.h"
#include "documents/receipt.h"
#include "sample_order.h"

namespace kdw {
namespace {

// The 32 characters and two blanks on either side fill the 36 columns inside the receipt's box, so
// a proof of another length would not match the expected frame.
constexpr const char* kProof = "0123456789ABCDEF0123456789ABCDEF";

// The baseline that the tests below copy and then alter. Its values are repeated as literal text
// in the expected lines and digest lists, so a change here must be carried into all of them.
ReceiptInputs CardSale() {
    ReceiptInputs in;
    in.DateTime = "12/13/2026 3:04:05 AM";
    in.Customer = test::SampleCustomer();
    // Zero means no initial, which makes the buyer "Alice Walker". The name on the card comes from
    // the payment and keeps its own B.
    in.Customer.Initial = 0;
    in.Payment = test::SampleCardPayment();
    in.Lines[0] = {"Quillex Ledger", 10.0f};
    in.Lines[1] = {"Printed Manual", 5.5f};
    in.NetStamp = {1001, 987654};
    in.ProofOfPurchase = kProof;
    in.WizardCaption = "Quillex Order Wizard v2.36";
    // The blanks around the number are deliberate: both the printed line and the digest are
    // expected to hold the trimmed "M-4400".
    in.MerchantNumber = "  M-4400  ";
    in.ServerAddress = "127.0.0.1";
    in.ProductName = "Quillex Ledger";
    in.VendorName = "Harrow Lane Software";
    in.VendorAddress1 = "1 Mill Road";
    in.VendorCity = "Troy";
    in.VendorProvince = "NY";
    in.VendorPostalCode = "12180";
    in.VendorCountryId = 1;
    // The vendor's country has id 1 but stands second in the block, so a lookup by position
    // instead of by id would not reliably give United States.
    in.Countries.LoadFromBlock("7,Canada\r\n1,United States");
    in.VendorPhoneNumber = "518-555-0199";
    in.VendorExtension = "12";
    in.VendorFaxNumber = "518-555-0198";
    in.VendorEMailAddress = "orders@harrow.example";
    in.RefundPage = "https://service.example/refund";
    in.ServicePhone = "800-555-0100";
    in.ServiceEMail = "pay@service.example";
    in.ServiceFax = "800-555-0101";
    // Governs the four card lines of the file form. The proof-of-purchase box is printed in that
    // form even when this is false.
    in.CardDetailsAllowed = true;
    return in;
}

// Uses the project's own digest routine, so these tests check which values are covered and in what
// order, not the digest algorithm itself.
std::string Md5(const std::string& text) { return TKDGCrypto::DigestText(text); }

// Compares whole lines, padding included. An absence check therefore rules out just that exact
// line; a line that differs by one blank would still pass it.
bool Contains(const std::vector<std::string>& lines, const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

TEST(Receipt, FileFormOfACardSaleLineByLine) {
    const Receipt r = BuildReceipt(CardSale(), ReceiptForm::File);
    // The values the code covers, in receipt order, recomputed here from the inputs.
    const std::string digestList = std::string("12/13/2026 3:04:05 AM") + "Credit-Card Sale" + "ALICE B WALKER" + "Visa" +
                                   "************1111" + "0929" + "Alice Walker (1001/987654)" + "Quillex Ledger" +
                                   "Harrow Lane Software" + "1 Mill Road" + "Troy, NY 12180" + "United States" +
                                   "518-555-0199 x12" + "518-555-0198" + "orders@harrow.example" +
                                   "Quillex Ledger10.002" + "Printed Manual5.502" + "31.002.485.00" + kProof +
                                   "M-4400" + "Quillex Order Wizard v2.36" + "127.0.0.1";
    const std::string code = Md5(digestList);
    // Captions are padded to 18 columns, and the item table is 50 wide. The whole list is compared
    // in order, so blank lines, trailing blanks and spelling all count. The amounts follow from
    // quantity 2: 20.00 + 11.00 + 2.48 + 5.00 = 38.48.
    const std::vector<std::string> expected = {
        "Date/Time:        12/13/2026 3:04:05 AM",
        "",
        "Transaction:      Credit-Card Sale",
        "Name on Card:     ALICE B WALKER",
        "Card Type:        Visa",
        "Card Number:      ************1111",
        "Card Expires:     0929",
        "",
        "Sold To:          Alice Walker (1001/987654)",
        "",
        "Product:          Quillex Ledger",
        "Company           Harrow Lane Software",
        "Address:          1 Mill Road",
        "Address:          Troy, NY 12180",
        "Country:          United States",
        "Phone:            518-555-0199 x12",
        "Facimile:         518-555-0198",
        "E-Mail:           orders@harrow.example",
        "",
        "Item                       Qty     Price    Amount",
        "----                       ---     -----    ------",
        "Quillex Ledger               2    $10.00    $20.00",
        "Printed Manual               2     $5.50    $11.00",
        "",
        "                                SalesTax     $2.48",
        "                                Handling     $5.00",
        "                               Total $US    $38.48",
        "",
        "",
        "      +------------------------------------+",
        "      |                                    |",
        "      |         Proof-Of-Purchase:         |",
        "      |                                    |",
        "      |  0123456789ABCDEF0123456789ABCDEF  |",
        "      |                                    |",
        "      +------------------------------------+",
        "",
        "",
        "30 DAY MONEY BACK GUARANTEE.  NO REFUNDS WILL BE",
        "GIVEN WITHOUT A VALID PROOF-OF-PURCHASE CODE.  To",
        "process an automated refund, go to the Ferngate",
        "Refund Page at https://service.example/refund.",
        "",
        "Merchant #:       M-4400",
        "Printed By:       Quillex Order Wizard v2.36",
        "Processed By:     127.0.0.1",
        "",
        "For any questions regarding this credit-card ",
        "charge, please call Ferngate Customer Service at",
        "800-555-0100, or send your questions via e-mail to",
        "pay@service.example or fax to 800-555-0101.",
        "",
        "Anti-Tamper Code: " + code,
        "The Anti-Tamper code assures that this receipt is",
        "valid and that it has not been altered in any way!",
    };
    EXPECT_EQ(r.Lines, expected);
    // The code is handed back separately as well as printed, and the two must agree.
    EXPECT_EQ(r.AntiTamperCode, code);
}

TEST(Receipt, TableOfOrders) {
    struct Case {
        const char* what;
        // A plain function pointer, so the lambdas in the table cannot capture anything; each
        // change works on the inputs passed to it.
        void (*change)(ReceiptInputs&);
        ReceiptForm form;
        std::vector<std::string> present;
        std::vector<std::string> absent;
    };
    // The leading digit of the card number selects the type name. The mask keeps the length and
    // the last four digits: 16 digits give 12 stars, 15 digits give 11.
    const std::vector<Case> cases = {
        {"card starting with 6", [](ReceiptInputs& in) { in.Payment.Card.CardNumber = "6011000990139424"; }, ReceiptForm::File,
         {"Card Type:        Fake Credit-Card", "Card Number:      ************9424"}, {}},
        {"card starting with 3", [](ReceiptInputs& in) { in.Payment.Card.CardNumber = "378282246310005"; }, ReceiptForm::File,
         {"Card Type:        American Express", "Card Number:      ***********0005"}, {}},
        {"with an initial", [](ReceiptInputs& in) { in.Customer.Initial = 'B'; }, ReceiptForm::File,
         {"Sold To:          Alice B. Walker (1001/987654)"}, {}},
        {"card details not allowed", [](ReceiptInputs& in) { in.CardDetailsAllowed = false; }, ReceiptForm::File,
         {"      |         Proof-Of-Purchase:         |"}, {"Card Type:        Visa", "Name on Card:     ALICE B WALKER"}},
        {"mail form", [](ReceiptInputs&) {}, ReceiptForm::Mail, {"Sold To:          Alice Walker (1001/987654)"},
         {"Card Type:        Visa", "Card Expires:     0929", "      |         Proof-Of-Purchase:         |",
          "30 DAY MONEY BACK GUARANTEE.  NO REFUNDS WILL BE"}},
        {"vendor with more address lines and a web site",
         [](ReceiptInputs& in) {
             // The second address line gets an "Address:" line of its own next to the first one.
             in.VendorAddress2 = "Suite 4";
             in.VendorWebSite = "https://harrow.example";
             // Without an extension the " x12" suffix has to go too, leaving the bare phone
             // number.
             in.VendorExtension.clear();
             // Province and postal code stay set; the check only requires that the line with the
             // city in it is gone.
             in.VendorCity.clear();
         },
         ReceiptForm::File,
         {"Address:          Suite 4", "Web-Site:         https://harrow.example", "Phone:            518-555-0199"},
         {"Address:          Troy, NY 12180"}},
    };
    for (const Case& c : cases) {
        // A fresh copy for each case, so that no change leaks into the next one.
        ReceiptInputs in = CardSale();
        c.change(in);
        const Receipt r = BuildReceipt(in, c.form);
        for (const std::string& line : c.present) EXPECT_TRUE(Contains(r.Lines, line)) << c.what << ": " << line;
        for (const std::string& line : c.absent) EXPECT_FALSE(Contains(r.Lines, line)) << c.what << ": " << line;
        // The full card number is printed nowhere.
        for (const std::string& line : r.Lines)
            EXPECT_EQ(line.find(in.Payment.Card.CardNumber), std::string::npos) << c.what << ": " << line;
    }
}

// The mail list is the file list without the name on the card, card type, masked number, expiry
// and proof of purchase; the order of the rest is the same. A value added to one form's digest has
// to be considered for the other.
TEST(Receipt, MailFormCodeCoversNeitherCardNorProofOfPurchase) {
    const ReceiptInputs in = CardSale();
    const Receipt file = BuildReceipt(in, ReceiptForm::File);
    const Receipt mail = BuildReceipt(in, ReceiptForm::Mail);
    const std::string mailList = std::string("12/13/2026 3:04:05 AM") + "Credit-Card Sale" + "Alice Walker (1001/987654)" +
                                 "Quillex Ledger" + "Harrow Lane Software" + "1 Mill Road" + "Troy, NY 12180" +
                                 "United States" + "518-555-0199 x12" + "518-555-0198" + "orders@harrow.example" +
                                 "Quillex Ledger10.002" + "Printed Manual5.502" + "31.002.485.00" + "M-4400" +
                                 "Quillex Order Wizard v2.36" + "127.0.0.1";
    EXPECT_EQ(mail.AntiTamperCode, Md5(mailList));
    EXPECT_NE(mail.AntiTamperCode, file.AntiTamperCode);
    // The forms differ by 18 lines: 4 for the card, 7 for the box, 2 blank lines around it, and 5
    // for the guarantee, which is four lines of text and a blank one.
    EXPECT_EQ(mail.Lines.size() + 4 + 7 + 2 + 5, file.Lines.size());  // card lines, box, gaps, guarantee
    // A changed value changes the code.
    ReceiptInputs other = in;
    // One cent is enough, because the tax enters the digest as its printed text: "2.49" instead of
    // "2.48".
    other.Payment.SalesTax = 2.49f;
    EXPECT_NE(BuildReceipt(other, ReceiptForm::Mail).AntiTamperCode, mail.AntiTamperCode);
}

TEST(Receipt, AmountsWiderThanTheirColumnAreCutFromTheRight) {
    ReceiptInputs in = CardSale();
    // Drops the second item of the baseline, so that only the oversized one is left.
    in.Lines = {};
    in.Lines[0] = {"A very long item name that runs past the column", 1234567.0f};
    in.Payment.Quantity = 100;
    const Receipt r = BuildReceipt(in, ReceiptForm::Mail);
    // The columns are 27, 3, 10 and 10 characters wide with no gap added between them. The price
    // $1,234,567.00 keeps its first ten characters, "$1,234,567", and the amount $123,456,700.00
    // becomes "$123,456,7". Cutting instead of widening keeps the line at 50 columns.
    EXPECT_TRUE(Contains(r.Lines, "A very long item name that 100$1,234,567$123,456,7"));
}

}  // namespace
}  // namespace kdw
