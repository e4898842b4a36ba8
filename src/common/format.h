// Message templates in the system's own notation: %s text, %d whole number, %f number with two
// decimals (or the given precision), with optional width and precision as in "%2.2d".
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <variant>

namespace kdw {

using FormatArg = std::variant<long long, double, std::string>;

// Fills the placeholders of a template from left to right. A placeholder whose argument is
// missing or of the wrong kind raises EKDWError: a template mistake must not show garbage.
std::string Format(std::string_view tmpl, std::initializer_list<FormatArg> args);

}  // namespace kdw
