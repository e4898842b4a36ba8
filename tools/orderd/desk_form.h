// The order desk's request parts: the path and query of a target, form fields (application/
// x-www-form-urlencoded) and cookies.
#pragma once

#include <map>
#include <string>
#include <string_view>

namespace orderd {

using FormFields = std::map<std::string, std::string>;

// "a=1&b=x+y%21" as its fields, percent escapes and '+' decoded; the first of a repeated name counts.
FormFields ParseFields(std::string_view text);

// The path of a target and its query's fields.
struct Target {
    std::string path;
    FormFields query;
};
Target ParseTarget(std::string_view target);

// The value of cookie `name` in a Cookie header; empty when absent.
std::string CookieValue(std::string_view header, std::string_view name);

// A text as a query's value: every byte but letters, digits and -._~ percent-escaped.
std::string UrlEncoded(std::string_view text);

}  // namespace orderd
