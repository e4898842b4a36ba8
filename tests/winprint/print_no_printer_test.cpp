// Printing where Windows has no printer at all: the product says so plainly. These tests run
// through no_printer.sh, in a Wine prefix that sees no print server.
#include <gtest/gtest.h>

#include <cstdlib>

#include "common/kdw_error.h"
#include "win/print/gdi_printer_canvas.h"
#include "win/print/print_agreement.h"
#include "win/print/printer_lookup.h"
#include "print_test_support.h"

namespace kdw {
namespace {

constexpr const char* kNoPrinter = "No printer is installed. Please install a printer and try again.";

class PrintNoPrinter : public testing::Test {
protected:
    void SetUp() override {
        if (!std::getenv("KDW_EXPECT_NO_PRINTER")) GTEST_SKIP() << "runs through no_printer.sh only";
        ASSERT_TRUE(InstalledPrinters().empty()) << "this Wine prefix still sees a printer";
        ASSERT_FALSE(DefaultPrinterName().has_value());
    }
};

TEST_F(PrintNoPrinter, TheCanvasReportsThatNoPrinterIsInstalled) {
    for (const char* requested : {"", "PDF"}) {
        try {
            GdiPrinterCanvas canvas(PrintTarget{requested, ""});
            ADD_FAILURE() << "a canvas without a printer";
        } catch (const EKDWError& e) {
            EXPECT_STREQ(e.what(), kNoPrinter) << "printer \"" << requested << "\"";
        }
    }
}

TEST_F(PrintNoPrinter, TheAgreementPrintoutFailsWithTheMessageAndLeavesNoDialog) {
    try {
        PrintAgreement(nullptr, {"An agreement."});
        ADD_FAILURE() << "printed without a printer";
    } catch (const EKDWError& e) {
        EXPECT_STREQ(e.what(), kNoPrinter);
    }
    EXPECT_EQ(test::FindOwnAbortDialog(), nullptr);
}

}  // namespace
}  // namespace kdw
