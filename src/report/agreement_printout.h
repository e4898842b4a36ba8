// The printed licence agreement: the agreement's lines joined into paragraphs and printed
// wrapped, in Arial 10 points, as the document "Software License Agreement".
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "common/component.h"
#include "report/report_canvas.h"
#include "report/report_user_interface.h"

namespace kdw {

// Each line is trimmed, its first tab becomes a blank and further tabs go, and it is trimmed
// again. Non-empty lines join the current paragraph: after two blanks when the paragraph so
// far ends a sentence ("." or "!"), after one blank otherwise. An empty line ends the
// paragraph, so consecutive empty lines give empty paragraphs. There is always a last
// paragraph (possibly empty). Paragraphs have no length limit.
std::vector<std::string> AgreementParagraphs(const std::vector<std::string>& lines);

// Prints the paragraphs, each followed by an empty line. Returns false when the user aborted
// the printout (which ends quietly); other failures pass on.
bool PrintAgreement(TComponent* owner, ReportCanvas& canvas, ReportUserInterface& windows,
                    const std::vector<std::string>& lines);

}  // namespace kdw
