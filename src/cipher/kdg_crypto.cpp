// TKDGCrypto's property interface: the text setters and the Action that runs the Method.
#include <vector>

#include "cipher/crypto_messages.h"
#include "cipher/kdg_crypto.h"

namespace kdw {

namespace {

// Text properties hold at most 255 characters; longer input is cut.
constexpr size_t kMaxTextLength = 255;

void StoreText(std::string& target, std::string_view value) {
    if (value.size() > kMaxTextLength) value = value.substr(0, kMaxTextLength);
    if (target != value) target.assign(value);
}

// While a method runs: Action reads caEncrypt and the hourglass shows; both are restored on
// every exit, including an exception.
class RunGuard {
public:
    RunGuard(TKDGCryptoAction& action, bool hourglass, const std::function<void(bool)>& onHourglass)
        : action_(action), hourglass_(hourglass), onHourglass_(onHourglass) {
        if (hourglass_ && onHourglass_) onHourglass_(true);
        action_ = caEncrypt;
    }
    ~RunGuard() {
        action_ = caNone;
        if (hourglass_ && onHourglass_) {
            try {
                onHourglass_(false);
            } catch (...) {
                // Restoring the cursor must not throw out of a destructor.
            }
        }
    }
    RunGuard(const RunGuard&) = delete;
    RunGuard& operator=(const RunGuard&) = delete;

private:
    TKDGCryptoAction& action_;
    bool hourglass_;
    std::function<void(bool)> onHourglass_;  // a copy: the handler may be replaced meanwhile
};

}  // namespace

void TKDGCrypto::SetPassword(std::string_view value) { StoreText(password_, value); }
void TKDGCrypto::SetPlainText(std::string_view value) { StoreText(plainText_, value); }
void TKDGCrypto::SetCipherText(std::string_view value) { StoreText(cipherText_, value); }

void TKDGCrypto::SetAction(TKDGCryptoAction value) {
    if (value == action_ || value != caEncrypt) return;
    if (plainText_.empty()) throw ECryptoError(cipher_detail::kPlainTextRequired);
    if (method_ != cmMD5 && password_.size() < 4) throw ECryptoError(cipher_detail::kPasswordRequired);

    RunGuard guard(action_, hourglass_, OnHourglass);
    cipherText_.clear();
    switch (method_) {
        case cmMD5:
            SetCipherText(DigestText(plainText_));
            break;
        case cmRC4:
        case cmXOR: {
            // Zero-terminated copy; the result is the text up to its first zero byte.
            std::vector<uint8_t> buffer(plainText_.begin(), plainText_.end());
            buffer.push_back(0);
            const size_t count = plainText_.size();
            if (method_ == cmRC4)
                RC4Buffer(buffer.data(), count, password_);
            else
                XORBuffer(buffer.data(), count, xorSeed_, password_);
            size_t length = 0;
            while (length < count && buffer[length] != 0) ++length;
            SetCipherText(std::string_view(reinterpret_cast<const char*>(buffer.data()), length));
            break;
        }
    }
}

}  // namespace kdw
