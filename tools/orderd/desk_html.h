// HTML for the order desk: the one escaping function every text goes through, customer texts
// made UTF-8, and templates whose slots are escaped unless filled with HTML made here.
#pragma once

#include <map>
#include <string>
#include <string_view>

namespace orderd {

// `text` as HTML text or attribute value: & < > " ' as character references.
std::string HtmlEscaped(std::string_view text);

// A text as the customer's program sent it (Windows-1252, stored byte for byte) as UTF-8, the
// pages' encoding.
std::string CustomerText(std::string_view text);

// A page template with slots written {{name}}; a slot that is not filled stays empty.
class HtmlTemplate {
public:
    explicit HtmlTemplate(std::string_view text) : text_(text) {}
    // Fills slot `name` with `text`, escaped.
    HtmlTemplate& Text(const std::string& name, std::string_view text);
    // Fills slot `name` with HTML this program made (escaped where it holds texts).
    HtmlTemplate& Html(const std::string& name, std::string html);
    std::string Render() const;

private:
    std::string_view text_;
    std::map<std::string, std::string> slots_;
};

}  // namespace orderd
