// Escaping and filling the order desk's HTML.
#include "desk_html.h"

#include "cp1252.h"

namespace orderd {

// Escapes text for HTML and fills templates with it. Text and Html store into the same slot map,
// differing in whether the value is escaped on the way in, and Render joins the template's literal
// parts with the stored values. Escaping is a single pass over the input, so the ampersands it
// writes are not escaped again.
std::string HtmlEscaped(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            case '\'': out += "&#39;"; break;
            default: out += c;
        }
    }
    return out;
}

std::string CustomerText(std::string_view text) { return kdw::kdwcfg::Cp1252ToUtf8(text); }

// Filling a slot again, through either method, replaces its earlier value.
HtmlTemplate& HtmlTemplate::Text(const std::string& name, std::string_view text) {
    slots_[name] = HtmlEscaped(text);
    return *this;
}

HtmlTemplate& HtmlTemplate::Html(const std::string& name, std::string html) {
    slots_[name] = std::move(html);
    return *this;
}

std::string HtmlTemplate::Render() const {
    std::string out;
    size_t at = 0;
    while (true) {
        const size_t open = text_.find("{{", at);
        const size_t close = open == std::string_view::npos ? open : text_.find("}}", open + 2);
        // A "{{" that is never closed is copied out as it stands, with the rest of the template.
        if (close == std::string_view::npos) {
            out += text_.substr(at);
            return out;
        }
        out += text_.substr(at, open - at);
        // The name must match to the character, spaces included. Values go straight to the output
        // and are not scanned, so a "{{" in a customer's text is not taken for a slot.
        if (const auto slot = slots_.find(std::string(text_.substr(open + 2, close - open - 2))); slot != slots_.end())
            out += slot->second;
        at = close + 2;
    }
}

}  // namespace orderd
