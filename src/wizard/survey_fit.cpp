// Columns and rows for the survey's answers and questions.
#include "wizard/survey_fit.h"

#include <algorithm>

namespace kdw {

namespace {

// Places answers and questions by arithmetic on sizes the caller has measured. FitAnswerColumns
// tries row counts upwards, lets ColumnsFor lay out each try and takes the first whose right edge
// stays within the room; RowTops stacks rows for cells in the same column-by-column order.
AnswerColumns ColumnsFor(const std::vector<int>& widths, int rows, int room, int gap) {
    AnswerColumns layout;
    layout.rows = rows;
    int left = 0;
    for (size_t first = 0; first < widths.size(); first += static_cast<size_t>(rows)) {
        const auto end = widths.begin() + static_cast<std::ptrdiff_t>(std::min(widths.size(), first + rows));
        const int width = std::min(room, *std::max_element(widths.begin() + static_cast<std::ptrdiff_t>(first), end));
        layout.lefts.push_back(left);
        layout.widths.push_back(width);
        left += width + gap;
    }
    return layout;
}

int Right(const AnswerColumns& layout) {
    return layout.lefts.empty() ? 0 : layout.lefts.back() + layout.widths.back();
}

}  // namespace

AnswerColumns FitAnswerColumns(const std::vector<int>& widths, int room, int gap, int maxColumns) {
    const int count = static_cast<int>(widths.size());
    if (count == 0) return {};
    // At least one column keeps the division below defined.
    maxColumns = std::max(1, maxColumns);
    // The division rounds up: 7 answers in at most 3 columns try 3 rows first, then up to 6.
    for (int rows = (count + maxColumns - 1) / maxColumns; rows < count; ++rows) {
        AnswerColumns layout = ColumnsFor(widths, rows, room, gap);
        if (Right(layout) <= room) return layout;
    }
    // A single column always remains, its width capped at the room.
    return ColumnsFor(widths, count, room, gap);
}

std::vector<int> RowTops(const std::vector<int>& cellHeights, int rows, int top, int gap) {
    std::vector<int> tops{top};
    if (rows <= 0) return tops;
    for (int row = 0; row < rows; ++row) {
        int tallest = 0;
        // With 3 rows, row 1 looks at cells 1, 4, 7 and so on.
        for (size_t i = static_cast<size_t>(row); i < cellHeights.size(); i += static_cast<size_t>(rows))
            tallest = std::max(tallest, cellHeights[i]);
        tops.push_back(tops.back() + tallest + gap);
    }
    return tops;
}

}  // namespace kdw
