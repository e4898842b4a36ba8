// The current printer through the spooler, the clear message for a printer that is not there,
// and the canvas's measures on a real printer device.
#include <gtest/gtest.h>

#include "common/kdw_error.h"
#include "win/print/gdi_printer_canvas.h"
#include "win/print/printer_lookup.h"
#include "print_test_support.h"

namespace kdw {
namespace {

// Opens canvases on a real printer device and checks them idle, during a job and after that job
// was abandoned. The PrintPrinters tests compare the device a canvas opens with what the spooler
// lookup reports. The measuring tests name no printer and so must hold for whichever one they get:
// they check ranges and ratios worked out from the device's own resolution, not fixed pixel
// counts.
TEST(PrintPrinters, TheCurrentPrinterIsTheSystemDefault) {
    ASSERT_FALSE(InstalledPrinters().empty())
        << "no printer: start a print server with a printer before Wine (see scripts/test.sh)";
    const std::optional<std::string> name = DefaultPrinterName();
    // Ends the test when there is no default printer, since *name below would otherwise read an
    // empty optional.
    ASSERT_TRUE(name.has_value());
    GdiPrinterCanvas canvas;
    EXPECT_EQ(canvas.DeviceName(), *name);
    EXPECT_FALSE(canvas.PortName().empty());
}

TEST(PrintPrinters, APrinterThatIsNotInstalledIsNamedInTheMessage) {
    try {
        GdiPrinterCanvas canvas(PrintTarget{"No Such Printer", ""});
        FAIL() << "opened a printer that does not exist";
    } catch (const EKDWError& e) {
        EXPECT_STREQ(e.what(), "The printer \"No Such Printer\" is not installed.");
    }
}

TEST(PrintCanvas, PageGeometryComesFromTheDriver) {
    GdiPrinterCanvas canvas;
    const PageGeometry g = canvas.Geometry();
    EXPECT_GE(g.pixelsPerInchX, 72);
    EXPECT_GE(g.pixelsPerInchY, 72);
    // Some paper between 3 and 20 inches each way, its printable area inside it.
    EXPECT_GT(g.width, 3 * g.pixelsPerInchX);
    EXPECT_LT(g.width, 20 * g.pixelsPerInchX);
    EXPECT_GT(g.height, 3 * g.pixelsPerInchY);
    EXPECT_LT(g.height, 20 * g.pixelsPerInchY);
    EXPECT_GE(g.offsetX, 0);
    // A page 2550 pixels wide, 8.5 inches at 300 per inch, must have a left offset below 637.
    EXPECT_LT(g.offsetX, g.width / 4);
    EXPECT_GE(g.offsetY, 0);
    EXPECT_LT(g.offsetY, g.height / 4);
}

TEST(PrintCanvas, FontsAreSizedInPointsAtThePrintersResolution) {
    GdiPrinterCanvas canvas;
    const int32_t dpi = canvas.Geometry().pixelsPerInchY;
    canvas.SetFont({"Arial", 10, 0});
    const int32_t ten = canvas.TextHeight("M");
    // At 600 pixels per inch the bounds are 6000 / 72 = 83 and 9000 / 72 = 125, so the line height
    // may exceed the point size by up to half.
    EXPECT_GE(ten, dpi * 10 / 72) << "a 10-point line is at least 10/72 inch high";
    EXPECT_LE(ten, dpi * 10 * 3 / 2 / 72);
    canvas.SetFont({"Arial", 20, fsBold});
    EXPECT_GT(canvas.TextHeight("M"), ten * 3 / 2);
    EXPECT_GT(canvas.TextWidth("MMMM"), canvas.TextWidth("M") * 3);
    EXPECT_EQ(canvas.TextWidth(""), 0);
    canvas.SetFont({});  // the system's default font
    EXPECT_GT(canvas.TextHeight("M"), 0);
}

TEST(PrintCanvas, NothingIsDrawnOutsideAJob) {
    GdiPrinterCanvas canvas;
    EXPECT_FALSE(canvas.Printing());
    try {
        canvas.DrawText(0, 0, "x");
        FAIL();
    } catch (const EKDWError& e) {
        EXPECT_STREQ(e.what(), "No document is being printed.");
    }
    EXPECT_THROW(canvas.NewPage(), EKDWError);
    EXPECT_THROW(canvas.EndDocument(), EKDWError);
}

TEST(PrintCanvas, AnAbandonedJobStopsDrawing) {
    GdiPrinterCanvas canvas(PrintTarget{"", test::ArtifactPath("abandoned.ps")});
    canvas.StartDocument("Abandoned");
    EXPECT_TRUE(canvas.Printing());
    // Drawing succeeds while the job is open, so the exception after AbortDocument comes from the
    // ended job and not from drawing as such.
    canvas.DrawText(100, 100, "before");
    canvas.AbortDocument();
    EXPECT_FALSE(canvas.Printing());
    EXPECT_THROW(canvas.DrawText(100, 200, "after"), EKDWError);
}

}  // namespace
}  // namespace kdw
