// Giving the survey's texts room: answers in as many columns as their widths allow, questions
// on as many lines as they need, the rows as tall as their tallest question. The texts come
// from the vendor and may be long; the widths are measured by the front end.
#pragma once

#include <vector>

namespace kdw {

// Answers filled column by column: answer i stands in column i / rows, row i % rows. Every
// column is as wide as its widest answer; an answer wider than the whole room is given the
// room (and wraps).
struct AnswerColumns {
    int rows = 0;
    std::vector<int> lefts;   // each column's left edge, from the room's left
    std::vector<int> widths;  // each column's width
};

// The fewest rows (so the most columns, up to `maxColumns`) whose columns fit `room` with
// `gap` between them.
AnswerColumns FitAnswerColumns(const std::vector<int>& widths, int room, int gap, int maxColumns);

// The top of each row, from `top` down, for cells filled column by column into `rows` rows:
// each row is as tall as its tallest cell, with `gap` after it. One entry more than rows: the
// bottom of the last row (its gap included).
std::vector<int> RowTops(const std::vector<int>& cellHeights, int rows, int top, int gap);

}  // namespace kdw
