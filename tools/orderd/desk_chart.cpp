// Counting orders and revenue per day and drawing them.
#include "desk_chart.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <map>

#include "desk_html.h"
#include "pricing/money_format.h"

namespace orderd {

namespace {

using std::chrono::sys_days;

// Tallies stored orders by calendar day and draws the tallies as an SVG. Days come in and go out
// as text but are stepped through as sys_days, so month ends and leap years follow the calendar.
// ChartDays lays out the whole range with zeros and then adds the orders; ChartSvg draws from that
// vector alone, scaling to the largest figures in it. The day texts must already be well formed,
// because parsing reads fixed positions up to the tenth character without checking the length.
sys_days DayOf(const std::string& day) {
    int y = 0;
    unsigned m = 0, d = 0;
    std::from_chars(day.data(), day.data() + 4, y);
    std::from_chars(day.data() + 5, day.data() + 7, m);
    std::from_chars(day.data() + 8, day.data() + 10, d);
    return sys_days(std::chrono::year(y) / std::chrono::month(m) / std::chrono::day(d));
}

// The zero padding matters: this text is the key that ChartDays compares with the first ten
// characters of an order's received time.
std::string DayText(sys_days day) {
    const std::chrono::year_month_day ymd(day);
    char text[16];
    std::snprintf(text, sizeof text, "%04d-%02u-%02u", static_cast<int>(ymd.year()), static_cast<unsigned>(ymd.month()),
                  static_cast<unsigned>(ymd.day()));
    return text;
}

std::string Number(double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", v);
    return text;
}

}  // namespace

// Both ends count, hence the 1: from 2026-03-01 to 2026-03-03 the difference is 2 and the result
// 3. A reversed range gives zero or less and is held at 0.
int DaysInRange(const std::string& from, const std::string& to) {
    return std::max(0, static_cast<int>((DayOf(to) - DayOf(from)).count()) + 1);
}

std::string DaysBefore(const std::string& day, int count) { return DayText(DayOf(day) - std::chrono::days(count)); }

std::vector<ChartDay> ChartDays(const std::vector<StoredOrder>& orders, const std::string& from, const std::string& to) {
    std::vector<ChartDay> days;
    std::map<std::string, size_t> index;
    for (sys_days d = DayOf(from); d <= DayOf(to); d += std::chrono::days(1)) {
        index[DayText(d)] = days.size();
        days.push_back({DayText(d), 0, 0});
    }
    for (const StoredOrder& o : orders) {
        const auto at = index.find(o.received.substr(0, 10));
        // An order received outside the range has no entry in the index and is left out.
        if (at == index.end()) continue;
        ChartDay& day = days[at->second];
        ++day.orders;
        // The order count above takes in any status, while revenue waits for approval. The running
        // sum goes through ToCents at each addition, so fractions of a cent do not build up.
        if (o.status == "approved") day.revenue = ToCents(day.revenue + OrderTotal(o));
    }
    return days;
}

std::string ChartSvg(const std::vector<ChartDay>& days) {
    constexpr double kWidth = 760, kHeight = 260, kLeft = 50, kRight = 70, kTop = 20, kBottom = 40;
    const double plotW = kWidth - kLeft - kRight, plotH = kHeight - kTop - kBottom;
    // Both maxima start at 1 so that the divisions below never divide by zero, even when no day
    // has an order or revenue.
    int mostOrders = 1;
    double mostRevenue = 1;
    for (const ChartDay& d : days) {
        mostOrders = std::max(mostOrders, d.orders);
        mostRevenue = std::max(mostRevenue, d.revenue);
    }
    const double step = days.empty() ? plotW : plotW / static_cast<double>(days.size());
    std::string svg = "<svg id=\"chart\" xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 " + Number(kWidth) + " " +
                      Number(kHeight) + "\" role=\"img\" aria-label=\"Orders and revenue per day\">";
    svg += "<line class=\"axis\" x1=\"" + Number(kLeft) + "\" y1=\"" + Number(kTop + plotH) + "\" x2=\"" +
           Number(kLeft + plotW) + "\" y2=\"" + Number(kTop + plotH) + "\"/>";
    svg += "<text class=\"scale orders\" x=\"" + Number(kLeft - 6) + "\" y=\"" + Number(kTop + 4) +
           "\" text-anchor=\"end\">" + std::to_string(mostOrders) + "</text>";
    svg += "<text class=\"scale revenue\" x=\"" + Number(kLeft + plotW + 6) + "\" y=\"" + Number(kTop + 4) + "\">" +
           HtmlEscaped(kdw::FormatMoney(mostRevenue)) + "</text>";
    std::string line;
    // About ten labels for long ranges: 366 days label each 36th day, 11 in all. Under 20 days
    // each day gets one; the minimum of 1 keeps the modulo below valid.
    const size_t labelEvery = std::max<size_t>(1, days.size() / 10);
    for (size_t i = 0; i < days.size(); ++i) {
        const ChartDay& d = days[i];
        const double x = kLeft + step * static_cast<double>(i);
        // plotH is a double and comes first, so the integers are not divided as integers. With 2
        // orders against a maximum of 8, the bar is 200 * 2 / 8 = 50 high.
        const double h = plotH * d.orders / mostOrders;
        svg += "<rect class=\"orders\" x=\"" + Number(x + step * 0.15) + "\" y=\"" + Number(kTop + plotH - h) +
               "\" width=\"" + Number(step * 0.7) + "\" height=\"" + Number(h) + "\"><title>" + d.day + ": " +
               std::to_string(d.orders) + " orders, " + HtmlEscaped(kdw::FormatMoney(d.revenue)) + "</title></rect>";
        // SVG's y grows downwards, so heights are taken off the baseline. The point sits in the
        // middle of the day's slot, above the centre of its bar.
        line += (line.empty() ? "" : " ") + Number(x + step / 2) + "," + Number(kTop + plotH - plotH * d.revenue / mostRevenue);
        if (i % labelEvery == 0)
            svg += "<text class=\"day\" x=\"" + Number(x + step / 2) + "\" y=\"" + Number(kTop + plotH + 16) +
                   "\" text-anchor=\"middle\">" + d.day.substr(5) + "</text>";
    }
    if (!line.empty()) svg += "<polyline class=\"revenue\" points=\"" + line + "\"/>";
    svg += "</svg>";
    return svg;
}

}  // namespace orderd
