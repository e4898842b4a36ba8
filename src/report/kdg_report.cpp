// The report printer's layout: margins from the page geometry, lines, wrapping, tab stops,
// pages, and the abort dialog around the print job.
#include "report/kdg_report.h"

#include <algorithm>
#include <cmath>

#include "common/format.h"
#include "common/text.h"
#include "report/paragraph_wrap.h"
#include "report/print_abort.h"
#include "report/report_messages.h"

namespace kdw {

namespace {
constexpr size_t kTabCapacity = 16;
}  // namespace

// Works for negative distances too, since lround treats both signs alike. For example, 0.75 inch
// at 600 pixels per inch is 450, and 0.9 inch at 203 is 182.7, which gives 183.
int32_t InchesToPixels(double inches, int32_t pixelsPerInch) {
    return static_cast<int32_t>(std::lround(inches * pixelsPerInch));
}

std::string PrintingPageCaption(int32_t page) { return Format(kPrintingPageTemplate, {static_cast<long long>(page)}); }

std::string DocumentCaption(std::string_view title) { return title.empty() ? kUntitledDocument : std::string(title); }

std::string PrinterCaption(std::string_view device, std::string_view port) {
    return std::string(device) + kPrinterPortJoin + UpperCase(port);
}

TKDGReport::TKDGReport(TComponent* owner, ReportCanvas& canvas, ReportUserInterface& windows)
    : TComponent(owner), canvas_(canvas), windows_(windows) {
    SetAborted(false);
    // The reserve only saves reallocations; AddTab accepts more stops than this.
    tabs_.reserve(kTabCapacity);
}

TKDGReport::~TKDGReport() {
    // EndDoc clears printing_, so a report that ended normally has nothing to undo here.
    if (!printing_) return;
    try {
        windows_.CloseProgress();
        // BeginDoc sets printing_ before it starts the canvas document, so the flag can be true
        // with no job open; hence the separate question to the canvas.
        if (canvas_.Printing()) canvas_.AbortDocument();
    } catch (...) {
        // Already on the way out of a failure; the first failure is the one that matters.
    }
}

int32_t TKDGReport::LineHeight() {
    return AbortAware([&] {
        const int32_t h = canvas_.TextHeight("M");
        // Only the extra tenth is rounded, not the sum: a height of 92 gives 92 + 9 = 101, and 95
        // gives 95 + 10 = 105.
        return h + static_cast<int32_t>(std::lround(h * 10 / 100.0));
    });
}

void TKDGReport::BeginDoc() {
    AbortAware([&] {
        // Set before the canvas or the windows are called, so that a failure at any later step
        // still makes the destructor clean up.
        printing_ = true;
        const PageGeometry g = canvas_.Geometry();
        // Stops are stored in pixels of the previous document's geometry and would be wrong on a
        // printer of another resolution.
        tabs_.clear();
        pixelsPerInchX_ = g.pixelsPerInchX;
        const int32_t marginX = InchesToPixels(margin_, g.pixelsPerInchX);
        const int32_t marginY = InchesToPixels(margin_, g.pixelsPerInchY);
        // The canvas counts from the printable origin, while the margins count from the page edge,
        // so the offset is taken off all four edges. With a width of 5100, a margin of 450 and an
        // offset of 150, left is 300 and right is 4500, which leaves 4200 between them. A later
        // SetMargin takes effect at the next BeginDoc.
        left_ = marginX - g.offsetX;
        right_ = g.width - marginX - g.offsetX;
        top_ = marginY - g.offsetY;
        bottom_ = g.height - marginY - g.offsetY;
        Home();

        pageNumber_ = 1;
        const std::string printer = PrinterCaption(canvas_.DeviceName(), canvas_.PortName());
        canvas_.StartDocument(title_);
        windows_.ShowProgress(PrintingPageCaption(1), DocumentCaption(title_), printer);
        // SetFont only stores the font while no document is open, so the stored one is handed to
        // the canvas here.
        canvas_.SetFont(font_);
    });
}

void TKDGReport::EndDoc() {
    AbortAware([&] {
        // Without an open document the call does nothing, and the page count of the last document
        // stays.
        if (!printing_) return;
        pageCount_ = pageNumber_;
        printing_ = false;
        windows_.CloseProgress();
        canvas_.EndDocument();
    });
}

void TKDGReport::NewPage() {
    AbortAware([&] {
        // Margins, tab stops and the font are left alone, so a wrapped paragraph can carry on over
        // the page break.
        Home();
        ++pageNumber_;
        windows_.ShowPage(PrintingPageCaption(pageNumber_));
        canvas_.NewPage();
    });
}

void TKDGReport::Home() {
    currentX_ = left_;
    currentY_ = top_;
}

void TKDGReport::NewLine() {
    // The step follows the font set at this moment, not the tallest text on the line. The page end
    // is not tested here; callers that print line by line ask PageFull themselves.
    const int32_t step = LineHeight();
    currentX_ = left_;
    currentY_ += step;
}

void TKDGReport::Print(std::string_view text) {
    AbortAware([&] {
        canvas_.DrawText(currentX_, currentY_, text);
        currentX_ += canvas_.TextWidth(text);
    });
}

int32_t TKDGReport::TextWidth(std::string_view text) { return canvas_.TextWidth(text); }

void TKDGReport::PrintLn(std::string_view text) {
    Print(text);
    NewLine();
}

void TKDGReport::PrintCentered(std::string_view text) {
    AbortAware([&] {
        // With edges 300 and 4500, a text 1000 wide starts at 300 + 3200 / 2 = 1900. A text wider
        // than the space between the margins overhangs both of them equally.
        currentX_ = left_ + (right_ - left_ - canvas_.TextWidth(text)) / 2;
        Print(text);
    });
}

void TKDGReport::PrintWrapped(std::string_view text, bool lineBreakAfterLast) {
    PrintWrappedWithin(text, right_, lineBreakAfterLast);
}

void TKDGReport::PrintWrappedWithin(std::string_view text, int32_t rightEdge, bool lineBreakAfterLast) {
    AbortAware([&] {
        WrapMeasure measure;
        // The inner max keeps the upper bound from falling below the lower one, which std::clamp
        // requires. An edge left of the margin gives a width of 0.
        measure.lineWidth = std::clamp(rightEdge, left_, std::max(left_, right_)) - left_;
        measure.offsetEveryLine = indent_ != 0;
        const int32_t indentPixels = InchesToPixels(indent_, pixelsPerInchX_);
        // Without an indent the first line gets only what is left of the current line: at 600 past
        // the margin in a width of 1400 it has 800, and later lines have all 1400. This lets a
        // paragraph run on after a heading.
        measure.firstOffset = measure.offsetEveryLine ? indentPixels : currentX_ - left_;
        measure.textWidth = [this](std::string_view t) { return canvas_.TextWidth(t); };
        const std::vector<std::string> lines = WrapParagraph(text, measure);

        for (size_t i = 0; i < lines.size(); ++i) {
            // The indent replaces the current position, wherever earlier text on the line ended.
            if (indent_ > 0) currentX_ = std::clamp(left_ + indentPixels, left_, std::max(left_, right_));
            if (i + 1 < lines.size() || lineBreakAfterLast)
                PrintLn(lines[i]);
            else
                Print(lines[i]);
            // Tested after each line, so the next one starts on a page with room for it. An empty
            // text still yields one empty line and passes through here.
            if (PageFull()) NewPage();
        }
    });
}

int TKDGReport::AddTab(TTabAlignment alignment, float positionInches) {
    // Fixed in pixels at this point. The result counts from 0 but PrintTab from 1, so the first
    // stop returns 0 and is printed at with PrintTab(1).
    tabs_.push_back({left_ + InchesToPixels(positionInches, pixelsPerInchX_), alignment});
    return static_cast<int>(tabs_.size()) - 1;
}

void TKDGReport::PrintTab(int tab, std::string_view text) {
    AbortAware([&] {
        if (tab < 1 || static_cast<size_t>(tab) > tabs_.size()) {
            windows_.Warn(kTabMissingMessage);
            return;
        }
        const TTabStop& stop = tabs_[static_cast<size_t>(tab) - 1];
        const int32_t printedTo = currentX_;
        switch (stop.alignment) {
            case taLeft: currentX_ = stop.position; break;
            case taRight: currentX_ = stop.position - canvas_.TextWidth(text); break;
            case taCenter: currentX_ = stop.position - canvas_.TextWidth(text) / 2; break;
        }
        // Text aligned against its stop never runs into the text printed before it on the line
        // (a wide amount beside its price): it then starts one blank after that text. Nor does
        // it start left of the margin.
        if (stop.alignment != taLeft) {
            // If earlier text ended at 3200 and a text 500 wide is to end at 3600, it would start
            // at 3100, so it moves to 3200 plus a blank and ends past its stop.
            if (printedTo > left_ && currentX_ < printedTo) currentX_ = printedTo + canvas_.TextWidth(" ");
            currentX_ = std::max(currentX_, left_);
        }
        Print(text);
    });
}

void TKDGReport::SetFont(const std::string& name, int size, TFontStyles style) { SetFont(ReportFont{name, size, style}); }

void TKDGReport::SetFont(const ReportFont& font) {
    AbortAware([&] {
        font_ = font;
        if (printing_) canvas_.SetFont(font_);
    });
}

void TKDGReport::GetPosition(int32_t& x, int32_t& y) const {
    x = currentX_;
    y = currentY_;
}

void TKDGReport::SetPosition(int32_t x, int32_t y) {
    currentX_ = x;
    currentY_ = y;
}

bool TKDGReport::PageFull() {
    // Full means that one more capital letter would cross the bottom margin. With a bottom of 6000
    // and a height of 100, 5900 still has room and 5901 does not.
    return AbortAware([&] { return bottom_ < currentY_ + canvas_.TextHeight("M"); });
}

}  // namespace kdw
