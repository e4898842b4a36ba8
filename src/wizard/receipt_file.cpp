// Writing the receipt file.
#include "wizard/receipt_file.h"

#include <optional>

#include "common/format.h"
#include "common/kdw_error.h"
#include "files/whole_file_writes.h"
#include "wizard/order_transaction.h"
#include "wizard/transaction_texts.h"

namespace kdw {

namespace tt = transaction_text;

// Reads the earlier receipts, merges the new one with them in memory and only then replaces the
// file, so a failed read ends the call before anything is written. An EKDWError from either step
// is replaced by one whose text is built with the path.
std::vector<std::string> WriteReceiptFile(FileLayer& files, const std::string& path,
                                          const std::vector<std::string>& receipt) {
    std::optional<std::vector<std::string>> earlier;
    try {
        earlier = ReadTextLines(files, path);
    } catch (const EKDWError&) {
        throw EKDWError(Format(tt::kUnreadableReceipt, {path}));
    }
    // When the read gave no value, the new receipt is merged with an empty list.
    const std::vector<std::string> lines = ReceiptFileLines(receipt, earlier.value_or(std::vector<std::string>{}));
    WriteReceiptText(files, path, lines);
    return lines;
}

void WriteReceiptText(FileLayer& files, const std::string& path, const std::vector<std::string>& lines) {
    try {
        ReplaceWhole(files, path, CrLfText(lines));
    } catch (const EKDWError&) {
        throw EKDWError(Format(tt::kUnwritableReceipt, {path}));
    }
}

}  // namespace kdw
