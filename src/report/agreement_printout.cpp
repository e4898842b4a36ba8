// Paragraph building and printing of the licence agreement.
#include "report/agreement_printout.h"

#include "common/text.h"
#include "report/kdg_report.h"
#include "report/print_abort.h"
#include "report/report_messages.h"

namespace kdw {

namespace {

// Turns the agreement's lines into paragraphs and prints them. Each line is cleaned first, and
// only then tested for being empty, so a line of nothing but blanks also ends a paragraph.
// PrintAgreement builds the paragraphs after the document has begun and prints them in order.
std::string CleanLine(std::string_view line) {
    std::string out;
    bool firstTab = true;
    for (char c : Trim(line)) {
        if (c != '\t')
            out += c;
        else if (firstTab)
            out += ' ';
        // Stays false once a tab has been met, so "a\tb\tc" becomes "a bc".
        firstTab = firstTab && c != '\t';
    }
    return Trim(out);
}

}  // namespace

std::vector<std::string> AgreementParagraphs(const std::vector<std::string>& lines) {
    std::vector<std::string> paragraphs;
    std::string buffer;
    for (const std::string& raw : lines) {
        const std::string line = CleanLine(raw);
        if (line.empty()) {
            paragraphs.push_back(std::move(buffer));
            // A moved-from string has no guaranteed content, so it is emptied before the next
            // paragraph uses it.
            buffer.clear();
            continue;
        }
        // Sentences are set apart by two blanks, as in the agreement texts themselves.
        if (!buffer.empty()) buffer += (buffer.back() == '.' || buffer.back() == '!') ? "  " : " ";
        buffer += line;
    }
    // Runs even when nothing is buffered, so no lines at all give one empty paragraph. The lines
    // "One.", "two", "", "x" give "One.  two" and "x".
    paragraphs.push_back(std::move(buffer));
    return paragraphs;
}

bool PrintAgreement(TComponent* owner, ReportCanvas& canvas, ReportUserInterface& windows,
                    const std::vector<std::string>& lines) {
    try {
        TKDGReport report(owner, canvas, windows);
        report.SetTitle(kAgreementTitle);
        report.BeginDoc();
        report.SetFont(kAgreementFontName, kAgreementFontSize, 0);
        const std::vector<std::string> paragraphs = AgreementParagraphs(lines);
        for (size_t i = 0; i < paragraphs.size(); ++i) {
            report.PrintWrapped(paragraphs[i], true);
            // Separates paragraphs only: three of them give two calls.
            if (i + 1 < paragraphs.size()) report.NewLine();
        }
        report.EndDoc();
        return true;
    } catch (const ESilentAbort&) {
        return false;
    }
}

}  // namespace kdw
