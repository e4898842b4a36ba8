// Composing the receipt line by line while collecting the values its Anti-Tamper Code covers.
#include "documents/receipt.h"

#include "cipher/kdg_crypto.h"
#include "common/format.h"
#include "common/text.h"
#include "documents/receipt_texts.h"
#include "pricing/money_format.h"

namespace kdw {

namespace text = receipt_text;

namespace {

std::string Money(double amount) { return PadLeft(FormatMoney(amount), text::kMoneyWidth); }

// One call to Line both prints a value and adds it to the digest, while Plain only prints. The
// order of calls in Compose therefore fixes the layout and the Anti-Tamper Code together: moving a
// Line call changes the code of every receipt.
class ReceiptComposer {
public:
    ReceiptComposer(const ReceiptInputs& in, ReceiptForm form) : in_(in), file_(form == ReceiptForm::File) {}

    Receipt Compose() {
        Line(text::kDateTime, in_.DateTime);
        Empty();
        Line(text::kTransaction, text::kCreditCardSale);
        // CardDetails and ProofOfPurchase add to the digest as well as to the text, so the file
        // form and the mail form of one sale cover different values.
        if (file_ && in_.CardDetailsAllowed) CardDetails();
        Empty();
        Line(text::kSoldTo, Format(text::kSoldToTemplate, {CustomerName(), Whole(in_.NetStamp[0]), Whole(in_.NetStamp[1])}));
        Empty();
        Vendor();
        Empty();
        Items();
        Empty();
        Empty();
        if (file_) ProofOfPurchase();
        Line(text::kMerchant, in_.MerchantNumber);
        Line(text::kPrintedBy, in_.WizardCaption);
        Line(text::kProcessedBy, in_.ServerAddress);
        Empty();
        Plain(text::kQuestions1);
        Plain(text::kQuestions2);
        Plain(Format(text::kQuestions3, {in_.ServicePhone}));
        Plain(Format(text::kQuestions4, {in_.ServiceEMail, in_.ServiceFax}));
        Empty();
        // Taken only after the last Line and Digest call, because a value added later would be
        // printed but not covered. What follows goes through Plain and cannot change the code.
        const std::string code = TKDGCrypto::DigestBuffer(reinterpret_cast<const uint8_t*>(digestList_.data()),
                                                          digestList_.size());
        Plain(Format(text::kAntiTamper, {code}));
        Plain(text::kAntiTamperNote1);
        Plain(text::kAntiTamperNote2);
        // The lines are moved out and digestList_ is never cleared, so a composer serves for one
        // Compose call.
        return {std::move(lines_), code};
    }

private:
    // Brings the stamp halves and the quantity to one integer type for the %d places of the
    // templates.
    static long long Whole(int64_t v) { return static_cast<long long>(v); }

    void Plain(std::string line) { lines_.push_back(std::move(line)); }
    void Empty() { lines_.emplace_back(); }
    // Values are joined in call order with nothing between them; an empty value leaves the digest
    // unchanged.
    void Digest(const std::string& value) { digestList_ += value; }
    // A label line; its value counts for the Anti-Tamper Code.
    void Line(const char* label, const std::string& value) {
        // Trimmed once for both uses, so the digest covers the value exactly as printed, without
        // outer blanks or the label.
        const std::string trimmed = Trim(value);
        Plain(PadRight(label, text::kLabelWidth) + trimmed);
        Digest(trimmed);
    }
    // Puts the amount under the Amount column: the 40 characters of the label equal the name,
    // quantity and price columns together (27 + 3 + 10).
    void Total(const char* label, double amount) { Plain(PadLeft(label, text::kTotalLabelWidth) + Money(amount)); }

    // The printed number is masked, so the digest covers what the receipt shows.
    void CardDetails() {
        const TPaymentInfo& p = in_.Payment;
        Line(text::kNameOnCard, p.Card.CardHolder);
        // Needs the unmasked number: in a 16-digit number the mask replaces the first digit too,
        // and the type would come out as the default.
        Line(text::kCardType, CardTypeName(p.Card.CardNumber));
        Line(text::kCardNumber, MaskCardNumber(p.Card.CardNumber));
        Line(text::kCardExpires, p.Card.CardExpires);
    }

    std::string CustomerName() const {
        const TCustomerInfo& c = in_.Customer;
        // An Initial of zero means there is none; it must not reach the template, which would
        // print it followed by a period.
        if (c.Initial != 0) return Format(text::kNameWithInitial, {c.FirstName, std::string(1, c.Initial), c.LastName});
        return Format(text::kNameWithoutInitial, {c.FirstName, c.LastName});
    }

    void Vendor() {
        Line(text::kProduct, in_.ProductName);
        Line(text::kCompany, in_.VendorName);
        Line(text::kAddress, in_.VendorAddress1);
        // The first address line prints even when empty, these two only when filled, so a short
        // address leaves no bare labels.
        if (!in_.VendorAddress2.empty()) Line(text::kAddress, in_.VendorAddress2);
        if (!in_.VendorAddress3.empty()) Line(text::kAddress, in_.VendorAddress3);
        // The city decides for the whole line: without it the province and postal code are left
        // out too.
        if (!in_.VendorCity.empty())
            Line(text::kAddress, in_.VendorCity + text::kCityJoin + in_.VendorProvince + text::kPostalJoin +
                                     in_.VendorPostalCode);
        // An id the list does not know still prints the label, with an empty value.
        Line(text::kCountry, in_.Countries.NameOf(in_.VendorCountryId).value_or(""));
        std::string phone = in_.VendorPhoneNumber;
        if (!in_.VendorExtension.empty()) phone += text::kExtension + in_.VendorExtension;
        Line(text::kPhone, phone);
        Line(text::kFacsimile, in_.VendorFaxNumber);
        Line(text::kEMail, in_.VendorEMailAddress);
        if (!in_.VendorWebSite.empty()) Line(text::kWebSite, in_.VendorWebSite);
    }

    void Items() {
        const TPaymentInfo& p = in_.Payment;
        Plain(text::kItemHeading);
        Plain(text::kItemRule);
        for (const TOrderLine& line : in_.Lines) {
            // The first entry without a name ends the list; entries after it are neither printed
            // nor digested.
            if (line.ItemName.empty()) break;
            // The quantity belongs to the payment, not to the line, so every item shows the same
            // one. Two items at 10.00 and 5.00 with quantity 3 give amounts of 30.00 and 15.00.
            Plain(PadRight(line.ItemName, text::kItemNameWidth) + PadLeft(std::to_string(p.Quantity), text::kQuantityWidth) +
                  Money(line.UnitPrice) + Money(static_cast<double>(p.Quantity) * line.UnitPrice));
            // Covers the name, unit price and quantity from the order itself rather than the
            // padded columns, so a change of column widths leaves the code alone.
            Digest(Format(text::kItemDigest, {line.ItemName, static_cast<double>(line.UnitPrice), Whole(p.Quantity)}));
        }
        Empty();
        Total(text::kSalesTax, p.SalesTax);
        Total(text::kHandling, p.Handling);
        Total(text::kTotal, p.TotalDue());
        // ExtPrice is covered although no line prints it; the printed total is not added itself.
        Digest(Format(text::kAmountsDigest, {static_cast<double>(p.ExtPrice), static_cast<double>(p.SalesTax),
                                             static_cast<double>(p.Handling)}));
    }

    void ProofOfPurchase() {
        for (const char* line : text::kProofBox) Plain(line);
        Plain(Format(text::kProofLine, {in_.ProofOfPurchase}));
        for (const char* line : text::kProofBoxEnd) Plain(line);
        Empty();
        Empty();
        for (const char* line : text::kGuarantee) Plain(line);
        Plain(Format(text::kRefundPage, {in_.RefundPage}));
        Empty();
        // The box is printed through Plain, so the bare code is added here, once and without its
        // frame.
        Digest(in_.ProofOfPurchase);
    }

    // Held by reference: the inputs must outlive the composer, which BuildReceipt ensures by using
    // it within one expression.
    const ReceiptInputs& in_;
    const bool file_;
    std::vector<std::string> lines_;
    std::string digestList_;
};

}  // namespace

Receipt BuildReceipt(const ReceiptInputs& inputs, ReceiptForm form) { return ReceiptComposer(inputs, form).Compose(); }

std::string CardTypeName(std::string_view cardNumber) {
    // front() on an empty view is undefined, so an empty number is switched on as '\0' and takes
    // the default.
    switch (cardNumber.empty() ? '\0' : cardNumber.front()) {
        case '3': return text::kAmericanExpress;
        case '4': return text::kVisa;
        case '5': return text::kMasterCard;
        default: return text::kFakeCard;
    }
}

std::string MaskCardNumber(std::string_view cardNumber) {
    std::string masked(cardNumber);
    // The check keeps end minus four from falling before begin. A 16-character number gets 12 mask
    // characters; one of four or fewer comes back unchanged. Blanks or dashes count as characters.
    if (masked.size() > text::kCardDigitsShown)
        std::fill(masked.begin(), masked.end() - static_cast<std::ptrdiff_t>(text::kCardDigitsShown), text::kCardMask);
    return masked;
}

}  // namespace kdw
