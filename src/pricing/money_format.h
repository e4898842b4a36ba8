// Amounts in US dollars as the wizard shows them: "$#,##0.00".
#pragma once

#include <string>
#include <string_view>

namespace kdw {

// Dollar sign, thousands separators and two decimals, e.g. "$1,234.50"; a negative amount has
// its '-' before the '$'. The amount is taken at 15 significant digits and rounded half away
// from zero, so a value written as 2.675 shows as "$2.68" although its binary form lies below.
std::string FormatMoney(double amount);

// Fills the one "%m" of a message template with FormatMoney(amount). A template without "%m"
// raises EKDWError, as a template mistake in Format() does.
std::string FillMoney(std::string_view tmpl, double amount);

}  // namespace kdw
