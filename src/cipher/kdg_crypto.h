// TKDGCrypto: MD5 digests, RC4 and the seeded XOR stream, as buffer operations and as a
// property-driven component (set Method, Password, PlainText, then Action := caEncrypt).
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "common/component.h"
#include "common/kdw_error.h"

namespace kdw {

class ECryptoError : public EKDWError {
public:
    explicit ECryptoError(const std::string& message) : EKDWError(message) {}
};

enum TKDGCryptoAction { caNone, caEncrypt };
enum TKDGCryptoMethod { cmMD5 = 0, cmRC4 = 1, cmXOR = 2 };

class TKDGCrypto : public TComponent {
public:
    explicit TKDGCrypto(TComponent* owner = nullptr) : TComponent(owner) {}

    // MD5 (RFC 1321) of the bytes as 32 upper-case hexadecimal digits.
    static std::string DigestBuffer(const uint8_t* data, size_t count);
    static std::string DigestText(std::string_view text);
    // RC4 in place under the key's characters (1 to 255 of them; an empty key raises
    // ECryptoError "A valid Password is required"). Its own inverse.
    static void RC4Buffer(uint8_t* data, size_t count, std::string_view key);
    // The seeded XOR stream in place (password of at least one character). Its own inverse.
    static void XORBuffer(uint8_t* data, size_t count, int32_t seed, std::string_view password);

    TKDGCryptoAction Action() const { return action_; }
    // caEncrypt runs Method on PlainText into CipherText; the property reads caNone afterwards.
    void SetAction(TKDGCryptoAction value);

    TKDGCryptoMethod Method() const { return method_; }
    void SetMethod(TKDGCryptoMethod value) { method_ = value; }
    const std::string& Password() const { return password_; }
    void SetPassword(std::string_view value);
    const std::string& PlainText() const { return plainText_; }
    void SetPlainText(std::string_view value);
    const std::string& CipherText() const { return cipherText_; }
    void SetCipherText(std::string_view value);
    int32_t XORSeed() const { return xorSeed_; }
    void SetXORSeed(int32_t value) { xorSeed_ = value; }
    bool Hourglass() const { return hourglass_; }
    void SetHourglass(bool value) { hourglass_ = value; }

    // Called with true before and false after a method runs when Hourglass is set; the
    // Windows front end shows and restores the hourglass cursor here.
    std::function<void(bool busy)> OnHourglass;

private:
    TKDGCryptoAction action_ = caNone;
    TKDGCryptoMethod method_ = cmMD5;
    std::string password_;
    std::string plainText_;
    std::string cipherText_;
    int32_t xorSeed_ = 0;
    bool hourglass_ = false;
};

}  // namespace kdw
