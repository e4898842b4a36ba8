// The error report: its field texts from the server's report and the wizard, and its printout.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "core/kdw_wizard.h"
#include "report/error_report.h"
#include "report/print_abort.h"
#include "report_fakes.h"
#include "sample_config.h"
#include "state/state_store.h"

namespace kdw {
namespace {

using test::FakeCanvas;
using test::FakeWindows;

// Follows an error report from its sources to paper. MakeErrorReportFields takes vendor and
// product from the configuration, server and contacts from the wizard's state, and the error and
// handler texts from the caller; the first tests compare the resulting strings. The printing tests
// hand such fields to PrintErrorReport with a recording canvas and windows, then check text,
// position, font and page of what was drawn. The last test covers a failing job, whose outcome
// depends on the abort flag that SetAborted sets outside any report object.
WizardState StateWithSupportContacts() {
    WizardState s;
    s.ContactTexts[static_cast<size_t>(ContactText::SupportEMail)] = "support@harrow.example";
    s.ContactTexts[static_cast<size_t>(ContactText::SupportFax)] = "555-0199";
    s.ContactTexts[static_cast<size_t>(ContactText::SupportPhone)] = "555-0198";
    s.ContactTexts[static_cast<size_t>(ContactText::ServicePhone)] = "555-0000";  // not support's
    s.LastServer = "orders2.example";
    return s;
}

// Both numbers are fixed so that the cases vary the names alone: expected texts end in (77) for
// the vendor and (-5) for the product. The negative code also shows that the sign is kept.
ConfigFile ConfigWith(const char* vendor, const char* product) {
    ConfigFile c = test::SampleConfig();
    c.SetText(ConfigField::VendorName, vendor);
    c.SetNumber(ConfigField::VendorNumber, 77);
    c.SetText(ConfigField::ProductName, product);
    c.SetNumber(ConfigField::ProductCode, -5);
    return c;
}

// vendorName and productName go into the configuration; vendor and product are the texts expected
// in the report.
struct FieldCase {
    const char* name;
    const char* vendorName;
    const char* productName;
    const char* vendor;
    const char* product;
};

void PrintTo(const FieldCase& c, std::ostream* os) { *os << c.name; }

class ErrorReportFieldTexts : public testing::TestWithParam<FieldCase> {};

TEST_P(ErrorReportFieldTexts, NamesCarryTheirNumbersOnlyWhenNamed) {
    const FieldCase& c = GetParam();
    const ErrorReportFields f =
        MakeErrorReportFields(ConfigWith(c.vendorName, c.productName), StateWithSupportContacts(),
                              "Card declined", "TOrderHandler.Charge");
    EXPECT_EQ(f.Vendor, c.vendor);
    EXPECT_EQ(f.Product, c.product);
    EXPECT_EQ(f.Error, "Card declined");
    EXPECT_EQ(f.Handler, "TOrderHandler.Charge");
    EXPECT_EQ(f.Server, "orders2.example");
}

// An empty name leaves the whole field empty, without a lone "(77)". The last case has format
// specifiers in the names: they must come out as plain text, so a name may never serve as a format
// string itself.
INSTANTIATE_TEST_SUITE_P(
    Cases, ErrorReportFieldTexts,
    testing::Values(FieldCase{"Both", "Harrow Lane Software", "Quillex Ledger", "Harrow Lane Software (77)",
                              "Quillex Ledger (-5)"},
                    FieldCase{"NoVendorNameLeavesVendorEmpty", "", "Quillex Ledger", "", "Quillex Ledger (-5)"},
                    FieldCase{"NoProductNameLeavesProductEmpty", "Harrow Lane Software", "",
                              "Harrow Lane Software (77)", ""},
                    FieldCase{"NamesWithPercentSignsStayAsTheyAre", "100% Soft", "%d%s", "100% Soft (77)",
                              "%d%s (-5)"}),
    [](const testing::TestParamInfo<FieldCase>& info) { return std::string(info.param.name); });

// The comparison is exact, so any change of wording, spelling or spacing fails here. The service
// telephone 555-0000 is set in the state as well, and picking it instead of the support number
// would show in this text.
TEST(ErrorReportFields, SupportTextNamesSupportPhoneEMailAndFaxWordForWord) {
    const ErrorReportFields f = MakeErrorReportFields(ConfigWith("V", "P"), StateWithSupportContacts(), "", "");
    EXPECT_EQ(f.TechSupport,
              "To resolve this problem, please call Ferngate Technical Support at 555-0198, or send the above "
              "infomation (and a short narrative describing what you were doing when the error occured) via "
              "e-mail to support@harrow.example or fax to 555-0199.");
}

// The error keeps its first 255 characters of 300 and the handler its first 48 of 60. Both inputs
// exceed their limits, so each cut is exercised.
TEST(ErrorReportFields, ServerTextsAreCutToTheReportsWidths) {
    const std::string text(300, 'e'), handler(60, 'h');
    const ErrorReportFields f = MakeErrorReportFields(ConfigWith("V", "P"), WizardState{}, text, handler);
    EXPECT_EQ(f.Error, std::string(255, 'e'));
    EXPECT_EQ(f.Handler, std::string(48, 'h'));
}

TEST(ErrorReportFields, FromALoadedWizardSupportDefaultsToTheVendorsContactData) {
    test::MemoryHost host;
    MemoryStateStore store;
    // The encoded file has to be in the host before LoadConfig runs, since the wizard takes its
    // configuration from there. This test uses the overload that reads everything from the wizard
    // instead of a separate configuration and state.
    host.files[host.directory + "KDWIZARD.CFG"] = EncodeConfigFile(test::SampleConfig(), BuildConfigKey());
    TKDWizard wizard(nullptr, host, store);
    wizard.LoadConfig();
    wizard.SetLastServer("orders1.example");
    const ErrorReportFields f = MakeErrorReportFields(wizard, "Bad token", "TNetHandler");
    // A number of zero is still printed after its name; an empty name is what suppresses it.
    EXPECT_EQ(f.Vendor, "Harrow Lane Software (0)");
    EXPECT_EQ(f.Product, "Quillex Ledger (0)");
    EXPECT_EQ(f.Server, "orders1.example");
    // Telephone, e-mail and fax in that order: VendorPhone, VendorEMail, VendorFax.
    EXPECT_NE(f.TechSupport.find("Support at 555-0100, or send"), std::string::npos) << f.TechSupport;
    EXPECT_NE(f.TechSupport.find("e-mail to help@harrow.example or fax to 555-0101."), std::string::npos)
        << f.TechSupport;
}

// On the test canvas (100 pixels per inch, margins at 50 and 750) characters are as wide as
// the font's size: Arial 11 text is 11 pixels a character, lines are 48 pixels apart, and the
// value column (0.9 inch) starts at 140.
constexpr int32_t kLeft = 50, kValueX = 140, kLine = 48;

// Each value is short enough for one line of its column, so the layout test can give every text a
// fixed row.
ErrorReportFields SampleFields() {
    ErrorReportFields f;
    f.Error = "Card declined";
    f.Vendor = "Harrow (77)";
    f.Product = "Ledger (5)";
    f.Handler = "TOrderHandler";
    f.Server = "orders2.example";
    f.TechSupport = "Call 555-0198.";
    return f;
}

TEST(ErrorReportPrintout, PrintsHeadingErrorLabelledValuesAndSupportInOrder) {
    FakeCanvas canvas;
    FakeWindows windows;
    ASSERT_TRUE(PrintErrorReport(nullptr, canvas, windows, SampleFields(), "Tester v1.00"));

    EXPECT_EQ(canvas.events.front(), "start:Error PrintOut");
    EXPECT_EQ(canvas.events.back(), "end");
    ASSERT_EQ(windows.shown.size(), 1u);
    EXPECT_EQ(windows.shown[0].document, "Error PrintOut");
    EXPECT_EQ(windows.closed, 1);
    EXPECT_TRUE(windows.warnings.empty()) << windows.warnings.front();

    struct Expected {
        int32_t x, y;
        std::string text;
        ReportFont font;
    };
    const ReportFont heading{"Arial", 18, fsBold}, body{"Arial", 11, 0};
    // The title has 27 characters of 18 pixels, 486 in all, so it starts at 50 + (700 - 486) / 2 =
    // 157. Its line height is 110 % of 72 pixels, 79 after rounding, which puts the error at 50 +
    // 158 = 208.
    const std::string title = "Tester v1.00 Error Printout";
    // The heading is centred; two of its lines (18 points: 79 pixels) lie above the error.
    const int32_t top = 50 + 2 * 79;
    // Rows are counted in body lines from the error. The skipped rows 1, 5 and 7 are the empty
    // lines that set off the error, the server and the support text; vendor, product and handler
    // follow one another directly. The handler, for example, lies at 208 + 4 * 48 = 400.
    const std::vector<Expected> expected{
        {kLeft + (700 - 18 * static_cast<int32_t>(title.size())) / 2, 50, title, heading},
        {kLeft, top, "Error:", body},
        {kValueX, top, "Card declined", body},
        {kLeft, top + 2 * kLine, "Vendor:", body},
        {kValueX, top + 2 * kLine, "Harrow (77)", body},
        {kLeft, top + 3 * kLine, "Product", body},
        {kValueX, top + 3 * kLine, "Ledger (5)", body},
        {kLeft, top + 4 * kLine, "Handler:", body},
        {kValueX, top + 4 * kLine, "TOrderHandler", body},
        {kLeft, top + 6 * kLine, "Server:", body},
        {kValueX, top + 6 * kLine, "orders2.example", body},
        {kLeft, top + 8 * kLine, "Call 555-0198.", body},
    };
    // The count must match before the loop, which indexes both lists by the same number.
    ASSERT_EQ(canvas.drawn.size(), expected.size()) << testing::PrintToString(canvas.Texts());
    for (size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(expected[i].text);
        EXPECT_EQ(canvas.drawn[i].text, expected[i].text);
        EXPECT_EQ(canvas.drawn[i].x, expected[i].x);
        EXPECT_EQ(canvas.drawn[i].y, expected[i].y);
        EXPECT_EQ(canvas.drawn[i].font, expected[i].font);
        EXPECT_EQ(canvas.drawn[i].page, 1);
    }
}

TEST(ErrorReportPrintout, EmptyFieldsLeaveTheirLabelsAlone) {
    ErrorReportFields f = SampleFields();
    f.Vendor.clear();
    f.Product.clear();
    FakeCanvas canvas;
    FakeWindows windows;
    ASSERT_TRUE(PrintErrorReport(nullptr, canvas, windows, f, "T"));
    const std::vector<std::string> texts = canvas.Texts();
    // An empty value is still drawn as an empty text, so the indices stay those of the full
    // report: 0 is the heading, 1 and 2 the error, 3 and 4 the vendor, 5 and 6 the product.
    EXPECT_EQ(texts[3], "Vendor:");
    EXPECT_EQ(texts[4], "");
    EXPECT_EQ(texts[5], "Product");
    EXPECT_EQ(texts[6], "");
    EXPECT_NE(std::find(texts.begin(), texts.end(), "Handler:"), texts.end());
}

TEST(ErrorReportPrintout, ALongErrorWrapsWithEveryLineInTheValueColumn) {
    ErrorReportFields f = SampleFields();
    f.Error.clear();
    // Ten words of 9 characters, ten of 10 and the final "end" make 193 characters, more than
    // three full lines of 55.
    for (int i = 0; i < 20; ++i) f.Error += "failure" + std::to_string(i) + " ";
    f.Error += "end";
    FakeCanvas canvas;
    FakeWindows windows;
    ASSERT_TRUE(PrintErrorReport(nullptr, canvas, windows, f, "T"));

    // The drawn texts from the error label up to the vendor label.
    size_t label = 0;
    while (label < canvas.drawn.size() && canvas.drawn[label].text != "Error:") ++label;
    ASSERT_LT(label, canvas.drawn.size());
    size_t vendor = label + 1;
    while (vendor < canvas.drawn.size() && canvas.drawn[vendor].text != "Vendor:") ++vendor;
    ASSERT_LT(vendor, canvas.drawn.size());
    ASSERT_GE(vendor - label - 1, 3u) << "the text needs several lines";

    const int32_t labelY = canvas.drawn[label].y;
    std::string joined;
    for (size_t i = label + 1; i < vendor; ++i) {
        const test::DrawnText& line = canvas.drawn[i];
        EXPECT_EQ(line.x, kValueX) << line.text;
        EXPECT_EQ(line.y, labelY + static_cast<int32_t>(i - label - 1) * kLine) << line.text;
        // 610 pixels of the line's width lie right of the value column: 55 characters.
        EXPECT_LE(line.text.size(), 55u + 1) << line.text;  // a trailing blank may hang over
        joined += line.text;
    }
    // Joining without a separator must give back the error text, so wrapping keeps the blanks at
    // the line ends and loses or repeats nothing.
    EXPECT_EQ(joined, f.Error);
    EXPECT_EQ(canvas.drawn[vendor].x, kLeft);
    // What follows is placed from the last line of the error, not from its label, so a long error
    // pushes the vendor down and one empty line remains between them.
    EXPECT_EQ(canvas.drawn[vendor].y, canvas.drawn[vendor - 1].y + 2 * kLine);
}

TEST(ErrorReportPrintout, ALongSupportTextWrapsFromTheLeftMargin) {
    ErrorReportFields f = MakeErrorReportFields(ConfigWith("V", "P"), StateWithSupportContacts(), "x", "y");
    FakeCanvas canvas;
    FakeWindows windows;
    ASSERT_TRUE(PrintErrorReport(nullptr, canvas, windows, f, "T"));
    size_t server = 0;
    while (server < canvas.drawn.size() && canvas.drawn[server].text != "Server:") ++server;
    // After the server's label comes its value and then the support text, hence the offset of two;
    // at least one support line must exist for the loop to check anything.
    ASSERT_LT(server + 2, canvas.drawn.size());
    std::string joined;
    for (size_t i = server + 2; i < canvas.drawn.size(); ++i) {
        EXPECT_EQ(canvas.drawn[i].x, kLeft) << canvas.drawn[i].text;
        joined += canvas.drawn[i].text;
    }
    EXPECT_GE(canvas.drawn.size() - server - 2, 3u);
    EXPECT_EQ(joined, f.TechSupport);
}

TEST(ErrorReportPrintout, AnAbortEndsQuietly) {
    FakeCanvas canvas;
    FakeWindows windows;
    canvas.failDrawing = "The printer went away";
    // The flag outlives a single print, so it is cleared here in case an earlier test left it set.
    SetAborted(false);
    // The failure of a job the user did not abort passes on.
    EXPECT_THROW(PrintErrorReport(nullptr, canvas, windows, SampleFields(), "T"), EKDWError);
    EXPECT_EQ(canvas.events.back(), "abort");

    FakeCanvas aborted;
    aborted.failDrawing = "The printer went away";
    // The user's Abort arrives as the dialog opens; the drawing fails afterwards.
    struct AbortOnShow : FakeWindows {
        // The base call comes first so that the dialog is recorded as usual before the abort.
        void ShowProgress(const std::string& a, const std::string& b, const std::string& c) override {
            FakeWindows::ShowProgress(a, b, c);
            SetAborted(true);
        }
    } windowsThatAbort;
    // The drawing failure is the same as above, but with the flag set it becomes a false result
    // instead of an exception.
    EXPECT_FALSE(PrintErrorReport(nullptr, aborted, windowsThatAbort, SampleFields(), "T"));
    // Cleared again so that the abort does not leak into later tests in the same process.
    SetAborted(false);
}

}  // namespace
}  // namespace kdw
