// TKDGReport: prints plain text on a printer canvas. It keeps a current position, prints at it,
// moves down by lines, wraps paragraphs between the margins, aligns text on tab stops and
// starts new pages, while the abort dialog shows the document, the printer and the page.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "common/component.h"
#include "report/report_canvas.h"
#include "report/report_user_interface.h"

namespace kdw {

enum TTabAlignment : uint8_t { taLeft = 0, taRight = 1, taCenter = 2 };

struct TTabStop {
    int32_t position = 0;  // printer pixels from the printable origin
    TTabAlignment alignment = taLeft;
};

class TKDGReport : public TComponent {
public:
    // Clears the library-wide Aborted flag. The canvas and the windows must outlive the report.
    TKDGReport(TComponent* owner, ReportCanvas& canvas, ReportUserInterface& windows);
    // A report that still prints (a failure ended its work) abandons the job and closes its
    // abort dialog: no half-printed job and no orphaned dialog stay behind.
    ~TKDGReport() override;

    const std::string& Title() const { return title_; }
    void SetTitle(std::string value) { title_ = std::move(value); }
    float Margin() const { return margin_; }  // inches, on all four sides
    void SetMargin(float inches) { margin_ = inches; }
    float Indent() const { return indent_; }  // inches; above 0: every wrapped line starts there
    void SetIndent(float inches) { indent_ = inches; }
    const ReportFont& Font() const { return font_; }
    int32_t PageNumber() const { return pageNumber_; }
    int32_t PageCount() const { return pageCount_; }
    bool Printing() const { return printing_; }
    const std::vector<TTabStop>& Tabs() const { return tabs_; }
    int32_t CurrentX() const { return currentX_; }
    int32_t CurrentY() const { return currentY_; }

    // The margins of the open (or last) document, in printer pixels from the printable origin.
    int32_t LeftEdge() const { return left_; }
    int32_t RightEdge() const { return right_; }
    int32_t TopEdge() const { return top_; }
    int32_t BottomEdge() const { return bottom_; }
    // 110 % of the height of "M" in the current font.
    int32_t LineHeight();

    void BeginDoc();
    void EndDoc();
    void NewPage();
    void Home();
    void NewLine();
    void Print(std::string_view text);
    void PrintLn(std::string_view text);
    void PrintCentered(std::string_view text);
    void PrintWrapped(std::string_view text, bool lineBreakAfterLast);
    // The same, with the lines kept left of rightEdge (a column's edge) instead of the right margin.
    void PrintWrappedWithin(std::string_view text, int32_t rightEdge, bool lineBreakAfterLast);
    // The width of a text in the current font, in printer pixels.
    int32_t TextWidth(std::string_view text);
    // Appends a stop at the left margin + position; returns its index from 0. Stops depend on
    // the printer's resolution: add them after BeginDoc, which clears them.
    int AddTab(TTabAlignment alignment, float positionInches);
    // Prints at stop number tab (from 1); a stop that does not exist gets a warning and
    // nothing is printed.
    void PrintTab(int tab, std::string_view text);
    void SetFont(const std::string& name, int size, TFontStyles style);
    void SetFont(const ReportFont& font);
    void GetPosition(int32_t& x, int32_t& y) const;
    void SetPosition(int32_t x, int32_t y);
    bool PageFull();

private:
    ReportCanvas& canvas_;
    ReportUserInterface& windows_;

    std::string title_;
    float margin_ = 0.75f;
    float indent_ = 0;
    ReportFont font_;
    int32_t pageNumber_ = 1;
    int32_t pageCount_ = 1;
    bool printing_ = false;
    std::vector<TTabStop> tabs_;
    int32_t currentX_ = 0;
    int32_t currentY_ = 0;

    int32_t pixelsPerInchX_ = 0;
    int32_t left_ = 0, right_ = 0, top_ = 0, bottom_ = 0;
};

// The dialog texts: "PRINTING - Page 3"; the document, "Untitled" when the title is empty; the
// printer as device name, " to " and the port in upper case.
std::string PrintingPageCaption(int32_t page);
std::string DocumentCaption(std::string_view title);
std::string PrinterCaption(std::string_view device, std::string_view port);

// Printer pixels from inches, rounded to the nearest pixel (halves away from zero).
int32_t InchesToPixels(double inches, int32_t pixelsPerInch);

}  // namespace kdw
