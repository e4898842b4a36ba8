// Running update signature checks off the I/O thread, one at a time, each once for all the
// requests that wait for it.
#include "signature_checks.h"

namespace orderd {

void SignatureChecks::Run(const UpdateSignatureCache::Check& check, std::function<void()> done) {
    const Key key{check.file, check.key};
    std::vector<std::function<void()>>& waiting = waiting_[key];
    waiting.push_back(std::move(done));
    if (waiting.size() > 1) return;
    asio::post(worker_, [this, check, key] {
        CheckedSignature result;
        try {
            result = check.Run();
        } catch (const std::exception& e) {
            result.problem = e.what();  // not offered, as any other failed check
        }
        asio::post(io_, [this, check, key, result = std::move(result)]() mutable {
            desk_.KeepSignatureCheck(check, std::move(result));
            std::vector<std::function<void()>> ready = std::move(waiting_[key]);
            waiting_.erase(key);
            for (const std::function<void()>& answer : ready) answer();
        });
    });
}

}  // namespace orderd
