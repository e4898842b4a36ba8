// RECEIPT.TXT beside the host program: each new receipt on top of the earlier ones, written so
// that a failure at any step leaves the earlier receipts as they were.
#pragma once

#include <string>
#include <vector>

#include "files/file_layer.h"

namespace kdw {

// Puts `receipt` at the top of the receipt file `path` (see ReceiptFileLines) and returns the
// file's new lines. Raises EKDWError when the earlier receipts cannot be read (the file is then
// not touched) or the new file cannot be written in their place.
std::vector<std::string> WriteReceiptFile(FileLayer& files, const std::string& path,
                                          const std::vector<std::string>& receipt);

// Writes `lines` as the whole text file `path`, in one step; raises EKDWError when it cannot.
void WriteReceiptText(FileLayer& files, const std::string& path, const std::vector<std::string>& lines);

}  // namespace kdw
