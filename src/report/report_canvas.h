// What a report needs from a printer: page geometry, text metrics and output in the current
// font, and the print job itself. The Windows front end draws on a GDI printer device; tests
// use a canvas with fixed-width metrics.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace kdw {

// Font styles, combined as a set of bits.
enum TFontStyle : uint8_t { fsBold = 0x01, fsItalic = 0x02, fsUnderline = 0x04, fsStrikeOut = 0x08 };
using TFontStyles = uint8_t;

// A font description. An empty name and size 0 stand for the system's default font and its
// size; the canvas resolves them.
struct ReportFont {
    std::string name;
    int size = 0;  // points
    TFontStyles style = 0;

    bool operator==(const ReportFont&) const = default;
};

// All values in printer pixels, as the printer driver reports them.
struct PageGeometry {
    int32_t width = 0;           // physical page width
    int32_t height = 0;          // physical page height
    int32_t offsetX = 0;         // printable area's distance from the left paper edge
    int32_t offsetY = 0;         // printable area's distance from the top paper edge
    int32_t pixelsPerInchX = 0;
    int32_t pixelsPerInchY = 0;
};

class ReportCanvas {
public:
    virtual ~ReportCanvas() = default;

    virtual PageGeometry Geometry() = 0;
    virtual std::string DeviceName() = 0;
    virtual std::string PortName() = 0;

    // Selects the font for the metrics and the output that follow.
    virtual void SetFont(const ReportFont& font) = 0;
    virtual int32_t TextWidth(std::string_view text) = 0;
    virtual int32_t TextHeight(std::string_view text) = 0;
    // Draws the text with its top-left corner at (x, y) of the printable area, leaving the
    // background as it is; the canvas's brush is the same afterwards.
    virtual void DrawText(int32_t x, int32_t y, std::string_view text) = 0;

    // Starts the print job under the title with its first page; pen black, solid, width 1,
    // copy mode; brush white, solid.
    virtual void StartDocument(const std::string& title) = 0;
    // Ends the page and starts the next.
    virtual void NewPage() = 0;
    // Ends the last page and the job.
    virtual void EndDocument() = 0;
    // Abandons the job; drawing and paging fail afterwards until a new document starts.
    virtual void AbortDocument() = 0;
    // A job is open (started, not yet ended or abandoned).
    virtual bool Printing() const = 0;
};

}  // namespace kdw
