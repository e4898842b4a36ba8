// Durable and all-or-nothing file writes over the file layer.
#include "files/whole_file_writes.h"

#include "common/kdw_error.h"
#include "common/text.h"

namespace kdw {

// Writes advance by what each call took until all bytes are out. A replacement fills a side file
// this way and moves it over the target only after flush and close succeeded. When a step raises,
// the unwinding destroys the writer, which closes the file. The two text helpers turn bytes into
// lines and lines into bytes.
void WriteDurably(FileLayer& files, const std::string& path, const std::vector<uint8_t>& bytes) {
    const std::unique_ptr<FileLayer::Writer> file = files.Create(path);
    size_t total = 0;
    while (total < bytes.size()) {
        const size_t taken = file->Write(bytes.data() + total, bytes.size() - total);
        // Without this, a writer that takes nothing would keep the loop running forever.
        if (taken == 0) throw EKDWError("The file " + path + " cannot be written (nothing was taken)");
        total += taken;
    }
    file->Flush();
    file->Close();
}

void ReplaceWhole(FileLayer& files, const std::string& path, const std::vector<uint8_t>& bytes) {
    const std::string part = path + ".new";
    try {
        WriteDurably(files, part, bytes);
        files.Replace(part, path);
    } catch (const EKDWError&) {
        try {
            files.Remove(part);
        } catch (const EKDWError&) {
            // A part file left behind is written over by the next attempt; the first failure is what counts.
        }
        // The inner handler is done by now, so this passes on the first failure, not the
        // removal's.
        throw;
    }
}

std::optional<std::vector<std::string>> ReadTextLines(FileLayer& files, const std::string& path) {
    const std::optional<std::vector<uint8_t>> bytes = files.Read(path);
    if (!bytes) return std::nullopt;
    return SplitLines(std::string(bytes->begin(), bytes->end()));
}

// An empty list gives no bytes; the lines "a" and "" give five.
std::vector<uint8_t> CrLfText(const std::vector<std::string>& lines) {
    std::vector<uint8_t> text;
    for (const std::string& line : lines) {
        text.insert(text.end(), line.begin(), line.end());
        text.push_back('\r');
        text.push_back('\n');
    }
    return text;
}

}  // namespace kdw
