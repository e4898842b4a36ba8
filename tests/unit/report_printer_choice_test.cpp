// The current printer: the one asked for, the system's default, or the first installed; and the
// clear message when there is no printer at all.
#include <gtest/gtest.h>

#include "common/kdw_error.h"
#include "report/printer_choice.h"

namespace kdw {
namespace {

// "Laser" comes first and "PDF" second, so falling back to the first entry and matching by name
// give different results.
const std::vector<PrinterIdentity> kInstalled{{"Laser", "LPT1:"}, {"PDF", "CUPS:PDF"}, {"Fax", "FAX:"}};

struct ChoiceCase {
    const char* name;
    const char* requested;
    // std::nullopt means there is no default at all, while "Gone" is a default missing from the
    // list; both end at the first entry.
    std::optional<std::string> defaultPrinter;
    const char* device;
    const char* port;
};

void PrintTo(const ChoiceCase& c, std::ostream* os) { *os << c.name; }

class PrinterChoice : public testing::TestWithParam<ChoiceCase> {};

TEST_P(PrinterChoice, FindsThePrinterAndItsPort) {
    const ChoiceCase& c = GetParam();
    // Asking for "pdf" must give "PDF", because the result carries the installed spelling along
    // with its port.
    const PrinterIdentity p = ChoosePrinter(c.requested, c.defaultPrinter, kInstalled);
    EXPECT_EQ(p.device, c.device);
    EXPECT_EQ(p.port, c.port);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PrinterChoice,
    testing::Values(ChoiceCase{"DefaultPrinter", "", "PDF", "PDF", "CUPS:PDF"},
                    ChoiceCase{"DefaultNameInAnyCase", "", "pdf", "PDF", "CUPS:PDF"},
                    ChoiceCase{"NoDefaultTakesTheFirst", "", std::nullopt, "Laser", "LPT1:"},
                    ChoiceCase{"VanishedDefaultTakesTheFirst", "", "Gone", "Laser", "LPT1:"},
                    ChoiceCase{"RequestedWinsOverTheDefault", "Fax", "PDF", "Fax", "FAX:"},
                    ChoiceCase{"RequestedInAnyCase", "fax", std::nullopt, "Fax", "FAX:"}),
    [](const testing::TestParamInfo<ChoiceCase>& info) { return std::string(info.param.name); });

void ExpectMessage(const std::string& requested, const std::optional<std::string>& defaultPrinter,
                   const std::vector<PrinterIdentity>& installed, const std::string& message) {
    try {
        ChoosePrinter(requested, defaultPrinter, installed);
        // Reached only when ChoosePrinter returns; without it a missing exception would let the
        // test pass.
        ADD_FAILURE() << "expected: " << message;
    } catch (const EKDWError& e) {
        EXPECT_EQ(e.what(), message);
    }
}

TEST(PrinterChoiceFailure, NoPrinterInstalledIsReportedClearly) {
    const std::string message = "No printer is installed. Please install a printer and try again.";
    ExpectMessage("", std::nullopt, {}, message);
    ExpectMessage("", "PDF", {}, message);
    // The empty list is reported ahead of the requested name, so "PDF" gets this message and not
    // the "is not installed" one.
    ExpectMessage("PDF", std::nullopt, {}, message);
}

TEST(PrinterChoiceFailure, AMissingRequestedPrinterIsNamed) {
    // The default "PDF" is installed, yet it does not stand in for "Plotter": a failed request
    // throws, while a vanished default falls back to "Laser".
    ExpectMessage("Plotter", "PDF", kInstalled, "The printer \"Plotter\" is not installed.");
}

}  // namespace
}  // namespace kdw
