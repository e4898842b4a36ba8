// Layout of the printed order form on the report printer.
#include "report/order_form_printout.h"

#include "common/format.h"
#include "config/config_fields.h"
#include "core/kdw_wizard.h"
#include "pricing/money_format.h"
#include "report/kdg_report.h"
#include "report/order_form_texts.h"
#include "report/print_abort.h"

namespace kdw {

namespace text = order_form_text;

namespace {

// Tab stops in the order they are added (PrintTab counts from 1).
enum Stop { stValue = 1, stItem = 2, stQty = 3, stPrice = 4, stAmount = 5 };

// Gives the number fields, which differ in width, the one integer type that is passed to Format
// here.
long long Whole(int64_t v) { return static_cast<long long>(v); }

// Works through the report's current position: each helper prints where the one before it stopped.
// It needs an open document, because the tab stops are derived from the margins that BeginDoc
// sets, and BeginDoc clears stops added earlier. The inputs are held by reference and must outlive
// it.
class OrderFormLayout {
public:
    OrderFormLayout(TKDGReport& report, const OrderFormInputs& in) : r_(report), in_(in) {}

    // The order matters beyond the look of the page: Details adds the tab stops that Closing uses
    // for the date.
    void Print() {
        Introduction();
        Details();
        Closing();
    }

private:
    bool Domestic() const { return in_.Customer.CountryId == in_.HomeCountryId; }
    // True when at least one of the given flags is set, not only when all are: cash, check and
    // money order together ask whether any of them was chosen.
    bool Has(uint8_t flags) const { return (in_.Payment.PayTypeFlags & flags) != 0; }

    void Style(int size, TFontStyles style) { r_.SetFont(text::kFontName, size, style); }
    // Wrapped without a final line break, then n line breaks.
    void Paragraph(const std::string& s, int n) {
        // Each helper sets its own style first, so bold from a heading does not leak into the text
        // after it.
        Style(text::kTextSize, 0);
        // The position stays at the end of the text. With n = 0 the next piece continues the
        // sentence, with 1 it starts on a new line, and with 2 one blank line lies between.
        r_.PrintWrapped(s, false);
        for (int i = 0; i < n; ++i) r_.NewLine();
    }
    // Bold, and the paragraph that follows runs on after it.
    void Heading(const std::string& s) {
        Style(text::kTextSize, fsBold);
        r_.PrintWrapped(s, false);
    }
    // The customer's texts have no fixed length, so the left column wraps them at its own edge,
    // one blank before the item column, and they never run into the items beside them.
    void Left(const std::string& s, int n) {
        Style(text::kTextSize, 0);
        // Details must have set the edge before the first call.
        r_.PrintWrappedWithin(s, leftColumnEdge_, false);
        for (int i = 0; i < n; ++i) r_.NewLine();
    }
    // The label, then the value at the value stop; a long value wraps back to the value stop.
    void Labelled(const char* label, const std::string& value) {
        Left(label, 0);
        // The indent puts the value at its stop even if the label reaches further, so labels have
        // to be shorter than that distance.
        r_.SetIndent(text::kValueStop);
        r_.PrintWrappedWithin(value, leftColumnEdge_, false);
        // The indent belongs to the report, so if it stayed set, every later wrapped text would
        // start at the value stop.
        r_.SetIndent(0);
        r_.NewLine();
    }
    // Cells go from left to right, because PrintTab keeps a right-aligned cell clear of the text
    // printed before it. Rows neither wrap nor test for the end of the page.
    void Row(std::initializer_list<std::pair<Stop, std::string>> cells) {
        for (const auto& [stop, s] : cells) r_.PrintTab(stop, s);
        r_.NewLine();
    }
    std::string VendorLine() const { return in_.VendorName + text::kJoin + in_.VendorAddressLine; }

    void Introduction() {
        Style(text::kTitleSize, fsBold);
        r_.PrintCentered(in_.ProductName + text::kTitleSuffix);
        r_.NewLine();
        r_.NewLine();
        Paragraph(Format(text::kSubjectToAgreement, {in_.ProductName}), 2);
        Heading(text::kCompletingHeading);
        // Payment that travels by mail needs the address only; the other kinds are offered the fax
        // number first and the address as the alternative.
        if (Has(ptfCash | ptfCheck | ptfMoneyOrder)) {
            Paragraph(Format(text::kSendWithPayment, {Domestic() ? text::kDomesticSuffix : text::kInternationalSuffix}), 0);
            // The address is bold within a running sentence, so the full stop is printed
            // separately to return to the plain style.
            Heading(VendorLine());
            Paragraph(text::kFullStop, 2);
            if (!Domestic()) {
                Heading(text::kInternationalHeading);
                Paragraph(text::kInternationalPolicy1, 0);
                Paragraph(text::kInternationalPolicy2, 2);
            }
        } else {
            const char* phrase = Has(ptfPurchaseOrder) ? text::kPhraseWithPurchaseOrder : text::kPhrasePlain;
            Paragraph(Format(text::kFaxIt, {phrase}), 0);
            Heading(in_.VendorFaxNumber);
            Paragraph(Format(text::kOrSend, {phrase}), 0);
            Heading(VendorLine());
            Paragraph(text::kFullStop, 2);
        }
        // Tested apart from the branch above, so the terms appear whenever the flag is set,
        // whichever way of sending was printed.
        if (Has(ptfPurchaseOrder)) {
            Heading(text::kPurchaseOrderHeading);
            Paragraph(text::kPurchaseOrderTerms, 0);
            Paragraph(text::kPurchaseOrderAdvice, 2);
        }
    }

    void Details() {
        // The stops must be added in the order of the Stop values, since PrintTab finds them by
        // number; a swapped pair would exchange two columns.
        r_.AddTab(taLeft, text::kValueStop);
        r_.AddTab(taLeft, text::kItemStop);
        r_.AddTab(taRight, text::kQtyStop);
        r_.AddTab(taRight, text::kPriceStop);
        r_.AddTab(taRight, text::kAmountStop);
        int32_t topX = 0, topY = 0;
        // Taken before the heading, so the right column starts level with "Order Details:" and not
        // below it.
        r_.GetPosition(topX, topY);
        // The blank measured next has the width of the current font, so the text style must be set
        // first.
        Style(text::kTextSize, 0);
        // With the left margin at 300, the item stop at 1800 and a blank of 50, the left column
        // ends at 1750.
        leftColumnEdge_ = r_.Tabs()[stItem - 1].position - r_.TextWidth(" ");
        Heading(text::kDetailsHeading);
        r_.NewLine();

        const int32_t leftEnd = LeftColumn();

        r_.SetPosition(topX, topY);
        const int32_t rightEnd = RightColumn();
        // The extra line counts only when the right column is at least as long. With ends at 3000
        // right and 2950 left, the closing starts one line below 3000; with 2600 and 3100 it
        // starts at 3100.
        r_.NewLine();
        // The closing goes below whichever column is longer.
        if (rightEnd < leftEnd) r_.SetPosition(r_.LeftEdge(), leftEnd);
    }

    // Returns where the column ends.
    int32_t LeftColumn() {
        const TCustomerInfo& c = in_.Customer;
        std::string name = c.FirstName + " ";
        // A zero character means no initial: "First M. Last" with one, "First Last" without.
        if (c.Initial != 0) name += std::string(1, c.Initial) + text::kInitialEnd;
        Left(name + c.LastName, 1);
        if (!c.Company.empty()) Left(c.Company, 1);
        Left(c.Address1, 1);
        if (!c.Address2.empty()) Left(c.Address2, 1);
        // City, province and postal code are printed for domestic customers only; for others the
        // third address line takes their place, if there is one.
        if (Domestic())
            Left(c.City + text::kJoin + c.Province + text::kProvinceGap + c.PostalCode, 1);
        else if (!c.Address3.empty())
            Left(c.Address3, 1);
        // A country id without a name drops the line together with the blank line after it.
        if (auto country = in_.Countries.NameOf(c.CountryId)) Left(*country, 2);
        Left(c.EMailAddress, 1);
        // No line break yet, so that the extension can follow on the same line; the NewLine below
        // ends the line in both cases.
        Left(c.PhoneNumber, 0);
        if (!c.Extension.empty()) Left(text::kExtension + c.Extension, 0);
        r_.NewLine();
        if (!c.FaxNumber.empty()) Left(c.FaxNumber + text::kFaxSuffix, 1);
        r_.NewLine();
        Labelled(text::kVersionLabel, Format(text::kVersionTemplate, {Whole(in_.VendorNumber), Whole(in_.ProductCode),
                                                                     Whole(in_.ProductNumber)}));
        Labelled(text::kNetStampLabel, Format(text::kNetStampTemplate, {Whole(in_.NetStamp[0]), Whole(in_.NetStamp[1])}));
        r_.NewLine();
        r_.NewLine();
        // The card data go on paper only for an order that sends its card details by fax.
        if (Has(ptfCardByFax)) {
            Labelled(text::kCardNameLabel, in_.Payment.Card.CardHolder);
            Labelled(text::kCardNumberLabel, in_.Payment.Card.CardNumber);
            Labelled(text::kCardExpiresLabel, in_.Payment.Card.CardExpires);
            r_.NewLine();
        }
        return r_.CurrentY();
    }

    int32_t RightColumn() {
        const TPaymentInfo& p = in_.Payment;
        Style(text::kTextSize, 0);
        Row({{stItem, Format(text::kProductTemplate, {in_.ProductName, static_cast<double>(in_.PublishedVersion),
                                                      Whole(in_.PublishedRelease)})}});
        Style(text::kTextSize, fsUnderline);
        Row({{stItem, text::kItemHeader}, {stQty, text::kQtyHeader}, {stPrice, text::kPriceHeader},
             {stAmount, text::kAmountHeader}});
        Style(text::kTextSize, 0);
        // The first line without an item name ends the list, so the filled lines must stand at the
        // front.
        for (const TOrderLine& line : in_.Lines) {
            if (line.ItemName.empty()) break;
            // One quantity holds for the whole order and is repeated on each line: 3 at 25.00
            // gives an amount of 75.00.
            Row({{stItem, line.ItemName},
                 {stQty, std::to_string(p.Quantity)},
                 {stPrice, FormatMoney(line.UnitPrice)},
                 {stAmount, FormatMoney(static_cast<double>(p.Quantity) * line.UnitPrice)}});
        }
        r_.NewLine();
        Row({{stPrice, text::kSalesTax}, {stAmount, FormatMoney(p.SalesTax)}});
        Row({{stPrice, text::kHandling}, {stAmount, FormatMoney(p.Handling)}});
        // Comes from the payment record and is not summed from the rows above.
        Row({{stPrice, text::kTotal}, {stAmount, FormatMoney(p.TotalDue())}});
        return r_.CurrentY();
    }

    void Closing() {
        std::string phone = in_.VendorPhoneNumber;
        if (!in_.VendorExtension.empty()) phone += text::kPhoneExtension + in_.VendorExtension;
        Paragraph(text::kQuestionsTo, 0);
        Paragraph(Format(text::kVendorContactTemplate,
                         {in_.VendorName, in_.VendorAddressLine, phone, in_.VendorFaxNumber, in_.VendorEMailAddress}),
                  2);
        // Four breaks leave three blank lines as room for the signature.
        Paragraph(text::kThanks, 4);
        Paragraph(text::kSignatureRule, 0);
        r_.PrintTab(stItem, text::kDateRule);
        r_.NewLine();
        Paragraph(text::kSignature, 0);
        r_.PrintTab(stItem, text::kDate);
        r_.NewLine();
    }

    TKDGReport& r_;
    const OrderFormInputs& in_;
    // In pixels from the printable origin, like the report's edges. It stays 0 until Details sets
    // it.
    int32_t leftColumnEdge_ = 0;
};

}  // namespace

OrderFormInputs OrderFormInputsFrom(const TKDWizard& wizard) {
    const ConfigFile& config = wizard.Config();
    using F = ConfigField;
    OrderFormInputs in;
    in.ProductName = config.Text(F::ProductName);
    in.VendorNumber = static_cast<int32_t>(config.Number(F::VendorNumber));
    in.VendorName = config.Text(F::VendorName);
    in.HomeCountryId = static_cast<int16_t>(config.Number(F::HomeCountryId));
    in.ProductCode = static_cast<int32_t>(config.Number(F::ProductCode));
    in.ProductNumber = wizard.ProductNumber();
    in.PublishedVersion = wizard.PublishedVersion();
    in.PublishedRelease = wizard.PublishedRelease();
    in.VendorEMailAddress = config.Text(F::VendorEMailAddress);
    in.VendorPhoneNumber = config.Text(F::VendorPhoneNumber);
    in.VendorExtension = config.Text(F::VendorExtension);
    in.VendorFaxNumber = config.Text(F::VendorFaxNumber);
    in.VendorAddressLine = wizard.VendorAddressLine();
    in.Customer = wizard.CustomerInfo();
    // With no pending order, the payment and the lines keep their default values.
    if (const std::optional<TPendingOrder>& order = wizard.PendingOrder()) {
        in.Payment = order->Payment;
        in.Lines = order->Lines;
    }
    in.NetStamp = wizard.State().NetStamp;
    in.Countries = wizard.Countries();
    return in;
}

bool PrintOrderForm(TComponent* owner, ReportCanvas& canvas, ReportUserInterface& windows,
                    const OrderFormInputs& inputs) {
    try {
        // Lives inside the try block, so on an abort or another failure its destructor closes the
        // dialog and drops the job before the handler runs or the exception passes on.
        TKDGReport report(owner, canvas, windows);
        // Must come before BeginDoc, which hands the title to the print job and the dialog.
        report.SetTitle(text::kTitle);
        report.BeginDoc();
        OrderFormLayout(report, inputs).Print();
        report.EndDoc();
        return true;
    } catch (const ESilentAbort&) {
        return false;
    }
}

bool PrintPendingOrderForm(TKDWizard& wizard, ReportCanvas& canvas, ReportUserInterface& windows) {
    // Finishing empties the pending records, so it waits for a complete printout. After an abort
    // or a failure the order stays pending and can be printed again.
    if (!PrintOrderForm(wizard.Owner(), canvas, windows, OrderFormInputsFrom(wizard))) return false;
    wizard.FinishOrder();
    return true;
}

}  // namespace kdw
