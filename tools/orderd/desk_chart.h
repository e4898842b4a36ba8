// The order desk's chart: orders and revenue per day over a range of days, as figures and as an
// SVG drawing.
#pragma once

#include <string>
#include <vector>

#include "order_store.h"

namespace orderd {

struct ChartDay {
    std::string day;  // YYYY-MM-DD
    int orders = 0;   // received that day
    double revenue = 0;  // the totals of those of them approved
};

// The longest range a chart shows.
inline constexpr int kChartDaysMax = 366;

// Every day from `from` to `to` (days as IsDay takes them, from not after to), with its figures.
std::vector<ChartDay> ChartDays(const std::vector<StoredOrder>& orders, const std::string& from, const std::string& to);

// The days from `from` to `to`, both counted; 0 when `to` comes before `from`.
int DaysInRange(const std::string& from, const std::string& to);

// The day `count` days before `day`.
std::string DaysBefore(const std::string& day, int count);

// Bars of the orders and a line of the revenue, each against its own scale, with the days below.
std::string ChartSvg(const std::vector<ChartDay>& days);

}  // namespace orderd
