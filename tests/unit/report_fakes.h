// A printer canvas with fixed-width metrics and a recorder for the report's windows, for the
// report printer's tests.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "common/kdw_error.h"
#include "report/report_canvas.h"
#include "report/report_messages.h"
#include "report/report_user_interface.h"

namespace kdw::test {

// Letter paper at 100 pixels per inch, printable from 25 pixels in: with the default margin
// of 0.75 inch the margins are left 50, right 750, top 50, bottom 1000 (70 characters of 10
// pixels between them).
inline PageGeometry LetterAt100Dpi() { return {850, 1100, 25, 25, 100, 100}; }

struct DrawnText {
    int32_t x = 0, y = 0;
    std::string text;
    int page = 0;
    ReportFont font;
};

// Every character is as wide as the font's size in points (10 for the default font), and a
// text is four times that high unless a height is set. Like a real printer device, drawing
// and paging fail while no job is open.
class FakeCanvas : public ReportCanvas {
public:
    PageGeometry geometry = LetterAt100Dpi();
    std::string device = "Laser";
    std::string port = "lpt1:";
    std::optional<int32_t> height;     // the height of any text, when set
    std::string failDrawing;  // when set, DrawText raises EKDWError with this message

    std::vector<DrawnText> drawn;
    std::vector<std::string> events;  // "start:<title>", "page", "end", "abort", "font:<name>/<size>/<style>"
    ReportFont font;
    int page = 0;
    bool printing = false;

    int32_t CharWidth() const { return font.size > 0 ? font.size : 10; }

    PageGeometry Geometry() override { return geometry; }
    std::string DeviceName() override { return device; }
    std::string PortName() override { return port; }
    void SetFont(const ReportFont& f) override {
        font = f;
        events.push_back("font:" + f.name + "/" + std::to_string(f.size) + "/" + std::to_string(f.style));
    }
    int32_t TextWidth(std::string_view text) override { return static_cast<int32_t>(text.size()) * CharWidth(); }
    int32_t TextHeight(std::string_view) override { return height ? *height : 4 * CharWidth(); }
    void DrawText(int32_t x, int32_t y, std::string_view text) override {
        RequireJob();
        if (!failDrawing.empty()) throw EKDWError(failDrawing);
        drawn.push_back({x, y, std::string(text), page, font});
    }
    void StartDocument(const std::string& title) override {
        events.push_back("start:" + title);
        printing = true;
        page = 1;
    }
    void NewPage() override {
        RequireJob();
        events.push_back("page");
        ++page;
    }
    void EndDocument() override {
        RequireJob();
        events.push_back("end");
        printing = false;
    }
    void AbortDocument() override {
        events.push_back("abort");
        printing = false;
    }
    bool Printing() const override { return printing; }

    // The texts drawn, in order, and those of one line (same y on the same page) joined.
    std::vector<std::string> Texts() const {
        std::vector<std::string> out;
        for (const DrawnText& d : drawn) out.push_back(d.text);
        return out;
    }

private:
    void RequireJob() const {
        if (!printing) throw EKDWError(kNotPrintingMessage);
    }
};

class FakeWindows : public ReportUserInterface {
public:
    struct Shown {
        std::string frame, document, printer;
    };
    std::vector<Shown> shown;
    std::vector<std::string> pageCaptions;
    std::vector<std::string> warnings;
    int closed = 0;
    bool open = false;
    // Runs when a page caption is shown: the moment the user's Abort click is handled.
    std::function<void()> onPage;

    void ShowProgress(const std::string& frame, const std::string& document, const std::string& printer) override {
        shown.push_back({frame, document, printer});
        open = true;
    }
    void ShowPage(const std::string& frame) override {
        pageCaptions.push_back(frame);
        if (onPage) onPage();
    }
    void CloseProgress() override {
        ++closed;
        open = false;
    }
    void Warn(const std::string& message) override { warnings.push_back(message); }
};

}  // namespace kdw::test
