// Drawing, measuring and paging on a GDI printer device.
#include "win/print/gdi_printer_canvas.h"

#include "common/format.h"
#include "common/kdw_error.h"
#include "win/print/printer_lookup.h"
#include "report/report_messages.h"

namespace kdw {

namespace {

// The system's default font as a report font: the face of the default GUI font and its size
// in points on the screen it was made for.
LOGFONTA SystemDefaultFont() {
    LOGFONTA lf{};
    GetObjectA(GetStockObject(DEFAULT_GUI_FONT), sizeof lf, &lf);
    return lf;
}

// Turns a font height in screen pixels into points, ignoring the sign that tells character height
// from cell height. A height of -11 at 96 dpi gives 11 * 72 / 96 = 8.25, rounded to 8.
int ScreenPointSize(LONG height) {
    HDC screen = GetDC(nullptr);
    const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
    return MulDiv(height < 0 ? -height : height, 72, dpi > 0 ? dpi : 96);
}

}  // namespace

GdiPrinterCanvas::GdiPrinterCanvas(const PrintTarget& target) : outputFile_(target.outputFile) {
    const PrinterIdentity printer = FindPrinter(target.printer);
    device_ = printer.device;
    port_ = printer.port;
    dc_ = CreateDCA("WINSPOOL", device_.c_str(), nullptr, nullptr);
    // The destructor does not run when a constructor throws; at this point there is no device
    // context or font to release.
    if (!dc_) throw EKDWError(Format(kPrinterUnavailableTemplate, {device_}));
    // Kept so that the destructor can select it again: a font must not be deleted while it is
    // selected into a device context.
    originalFont_ = GetCurrentObject(dc_, OBJ_FONT);
}

GdiPrinterCanvas::~GdiPrinterCanvas() {
    // The open job goes first, while the device context is still valid; then the font is
    // deselected, deleted, and the context released.
    if (printing_) AbortDoc(dc_);
    SelectObject(dc_, originalFont_);
    if (font_) DeleteObject(font_);
    DeleteDC(dc_);
}

PageGeometry GdiPrinterCanvas::Geometry() {
    PageGeometry g;
    // The physical size covers the whole sheet in device pixels, with the margins the printer
    // cannot reach. The offsets say how far the printable area, where drawing coordinates start,
    // lies inside it.
    g.width = GetDeviceCaps(dc_, PHYSICALWIDTH);
    g.height = GetDeviceCaps(dc_, PHYSICALHEIGHT);
    g.offsetX = GetDeviceCaps(dc_, PHYSICALOFFSETX);
    g.offsetY = GetDeviceCaps(dc_, PHYSICALOFFSETY);
    g.pixelsPerInchX = GetDeviceCaps(dc_, LOGPIXELSX);
    g.pixelsPerInchY = GetDeviceCaps(dc_, LOGPIXELSY);
    return g;
}

void GdiPrinterCanvas::SetFont(const ReportFont& font) {
    const LOGFONTA system = SystemDefaultFont();
    const int points = font.size > 0 ? font.size : ScreenPointSize(system.lfHeight);
    const std::string face = font.name.empty() ? system.lfFaceName : font.name;
    // A negative height asks for the character height without internal leading, which is what a
    // point size means. 10 points at 600 dpi give -83.
    HFONT made = CreateFontA(-MulDiv(points, GetDeviceCaps(dc_, LOGPIXELSY), 72), 0, 0, 0,
                             (font.style & fsBold) ? FW_BOLD : FW_NORMAL, (font.style & fsItalic) ? TRUE : FALSE,
                             (font.style & fsUnderline) ? TRUE : FALSE, (font.style & fsStrikeOut) ? TRUE : FALSE,
                             DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                             DEFAULT_PITCH | FF_DONTCARE, face.c_str());
    if (!made) throw EKDWError(Format(kPrintJobFailedTemplate, {device_}));
    // The new font is selected before the old one is deleted, so the deleted one is no longer in
    // use. If creation failed above, the previous font stays in place.
    SelectObject(dc_, made);
    if (font_) DeleteObject(font_);
    font_ = made;
}

SIZE GdiPrinterCanvas::Extent(std::string_view text) {
    SIZE size{0, 0};
    if (!GetTextExtentPoint32A(dc_, text.data(), static_cast<int>(text.size()), &size)) {
        // An empty text has no extent but a height: that of the font.
        TEXTMETRICA tm{};
        GetTextMetricsA(dc_, &tm);
        size.cy = tm.tmHeight;
    }
    return size;
}

int32_t GdiPrinterCanvas::TextWidth(std::string_view text) { return Extent(text).cx; }

int32_t GdiPrinterCanvas::TextHeight(std::string_view text) { return Extent(text).cy; }

void GdiPrinterCanvas::DrawText(int32_t x, int32_t y, std::string_view text) {
    RequireJob();
    // Text goes on the page without painting its background; the device is left as it was.
    const int oldMode = SetBkMode(dc_, TRANSPARENT);
    const UINT oldAlign = SetTextAlign(dc_, TA_LEFT | TA_TOP | TA_NOUPDATECP);
    const BOOL drawn = TextOutA(dc_, x, y, text.data(), static_cast<int>(text.size()));
    // The settings are restored before the result is checked, because JobFailed throws.
    SetTextAlign(dc_, oldAlign);
    SetBkMode(dc_, oldMode);
    if (!drawn && !text.empty()) JobFailed();
}

void GdiPrinterCanvas::StartDocument(const std::string& title) {
    SelectObject(dc_, GetStockObject(BLACK_PEN));
    SelectObject(dc_, GetStockObject(WHITE_BRUSH));
    SetROP2(dc_, R2_COPYPEN);

    DOCINFOA info{};
    info.cbSize = sizeof info;
    info.lpszDocName = title.c_str();
    info.lpszOutput = outputFile_.empty() ? nullptr : outputFile_.c_str();
    // Thrown directly and not through JobFailed: no job is open yet, so there is nothing to abort.
    if (StartDocA(dc_, &info) <= 0) throw EKDWError(Format(kPrintJobFailedTemplate, {device_}));
    // Set before the first page starts, so that JobFailed finds an open job to abandon if
    // StartPage fails.
    printing_ = true;
    if (StartPage(dc_) <= 0) JobFailed();
}

void GdiPrinterCanvas::NewPage() {
    RequireJob();
    // When ending the page fails, no further page is started.
    if (EndPage(dc_) <= 0 || StartPage(dc_) <= 0) JobFailed();
}

void GdiPrinterCanvas::EndDocument() {
    RequireJob();
    // Cleared before the calls that can fail, so the destructor does not abort the job a second
    // time after a throw.
    printing_ = false;
    const bool pageEnded = EndPage(dc_) > 0;
    // EndDoc is tried only after the page has ended; otherwise the job is abandoned with AbortDoc.
    if (!pageEnded || EndDoc(dc_) <= 0) {
        if (!pageEnded) AbortDoc(dc_);
        throw EKDWError(Format(kPrintJobFailedTemplate, {device_}));
    }
}

void GdiPrinterCanvas::AbortDocument() {
    // Makes repeated calls harmless, for example from the Abort button and later from an error
    // path. After an abort, RequireJob makes further drawing or paging raise an error.
    if (!printing_) return;
    printing_ = false;
    AbortDoc(dc_);
}

void GdiPrinterCanvas::RequireJob() const {
    if (!printing_) throw EKDWError(kNotPrintingMessage);
}

void GdiPrinterCanvas::JobFailed() {
    AbortDocument();
    throw EKDWError(Format(kPrintJobFailedTemplate, {device_}));
}

}  // namespace kdw
