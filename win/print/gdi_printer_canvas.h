// The report canvas on a real printer: a GDI printer device context, its fonts and its print
// job. Construction fails with a clear message when there is no printer to print on.
#pragma once

#include <windows.h>

#include <string>

#include "win/print/print_target.h"
#include "report/report_canvas.h"

namespace kdw {

class GdiPrinterCanvas : public ReportCanvas {
public:
    // Opens the target's printer. Raises EKDWError: no printer installed, the named printer not
    // installed, or the printer's device cannot be opened.
    explicit GdiPrinterCanvas(const PrintTarget& target = {});
    // Abandons a job that is still open.
    ~GdiPrinterCanvas() override;
    GdiPrinterCanvas(const GdiPrinterCanvas&) = delete;
    GdiPrinterCanvas& operator=(const GdiPrinterCanvas&) = delete;

    PageGeometry Geometry() override;
    std::string DeviceName() override { return device_; }
    std::string PortName() override { return port_; }
    void SetFont(const ReportFont& font) override;
    int32_t TextWidth(std::string_view text) override;
    int32_t TextHeight(std::string_view text) override;
    void DrawText(int32_t x, int32_t y, std::string_view text) override;
    void StartDocument(const std::string& title) override;
    void NewPage() override;
    void EndDocument() override;
    void AbortDocument() override;
    bool Printing() const override { return printing_; }

    HDC Handle() const { return dc_; }

private:
    SIZE Extent(std::string_view text);
    void RequireJob() const;
    [[noreturn]] void JobFailed();

    std::string device_;
    std::string port_;
    std::string outputFile_;
    HDC dc_ = nullptr;
    HFONT font_ = nullptr;
    HGDIOBJ originalFont_ = nullptr;
    bool printing_ = false;
};

}  // namespace kdw
