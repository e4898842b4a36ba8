// The seeded XOR stream must give the same bytes as the step-by-step generator it replaced, for
// any seed, password and length: net tokens and stored files depend on every byte.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "cipher/kdg_crypto.h"

namespace kdw {
namespace {

// The previous implementation, kept verbatim as the reference: it advances the generator one
// step at a time.
class StepwiseGenerator {
public:
    explicit StepwiseGenerator(int32_t seed) : state_(static_cast<uint32_t>(seed)) {}

    void Advance(uint32_t times) {
        for (uint32_t n = 0; n < times; ++n) state_ = state_ * 134775813u + 1u;
    }

    uint8_t Draw() {
        Advance(1);
        return static_cast<uint8_t>(state_ >> 24);
    }

private:
    uint32_t state_;
};

void StepwiseXOR(uint8_t* data, size_t count, int32_t seed, std::string_view password) {
    const size_t length = password.size();
    StepwiseGenerator generator(seed);
    for (size_t i = 0; i < length; ++i)
        generator.Advance(static_cast<uint32_t>(i + 1) * static_cast<uint8_t>(password[i]));
    uint8_t k = generator.Draw();
    size_t next = length - 1;
    for (size_t n = 0; n < count; ++n) {
        data[n] ^= k;
        generator.Advance(static_cast<uint8_t>(password[next]));
        next = next == 0 ? length - 1 : next - 1;
        k = generator.Draw();
    }
}

TEST(XorStreamEquivalence, RandomSeedsPasswordsAndLengths) {
    std::mt19937 random(20240611);
    std::uniform_int_distribution<int> byte(0, 255);
    for (int round = 0; round < 400; ++round) {
        const int32_t seed = static_cast<int32_t>(random());
        // Mostly short passwords as the product uses them, sometimes up to the 255-character limit.
        const size_t passwordLength = 1 + random() % (round % 10 == 0 ? 255 : 24);
        std::string password(passwordLength, '\0');
        for (char& c : password) c = static_cast<char>(byte(random));
        const size_t length = random() % (round % 20 == 0 ? 5000 : 300);
        std::vector<uint8_t> data(length);
        for (uint8_t& b : data) b = static_cast<uint8_t>(byte(random));

        std::vector<uint8_t> expected = data;
        StepwiseXOR(expected.data(), expected.size(), seed, password);
        TKDGCrypto::XORBuffer(data.data(), data.size(), seed, password);
        ASSERT_EQ(data, expected) << "round " << round << ", seed " << seed << ", password length "
                                  << passwordLength << ", data length " << length;
    }
}

TEST(XorStreamEquivalence, ExtremeCharactersAndSeeds) {
    // Code 0 (a draw only), code 255 (the longest step), and seeds at the ends of the range.
    const std::string passwords[] = {std::string(1, '\0'), std::string(1, '\xFF'), std::string(255, '\xFF'),
                                     std::string("\0\xFF\x01", 3), "Secret"};
    const int32_t seeds[] = {0, -1, INT32_MIN, INT32_MAX, 1};
    for (const std::string& password : passwords) {
        for (int32_t seed : seeds) {
            std::vector<uint8_t> data(700, 0);
            std::vector<uint8_t> expected = data;
            StepwiseXOR(expected.data(), expected.size(), seed, password);
            TKDGCrypto::XORBuffer(data.data(), data.size(), seed, password);
            ASSERT_EQ(data, expected) << "seed " << seed << ", password length " << password.size();
        }
    }
}

}  // namespace
}  // namespace kdw
