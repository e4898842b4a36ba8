// Unit tests of the cipher component: MD5 digests, RC4, the seeded XOR stream and
// the property interface of TKDGCrypto.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "cipher/kdg_crypto.h"

namespace kdw {
namespace {

// Converts each char to its unsigned byte, so '\xE9' becomes 0xE9 even where char is signed. A
// std::string argument keeps its embedded zero bytes, while a plain C string ends at the first
// one.
std::vector<uint8_t> Bytes(std::string_view text) { return {text.begin(), text.end()}; }

// Writes two digits per byte, high half first, so 0x1F gives "1F" and a leading zero is kept: 0x04
// gives "04". The upper-case digits must match the spelling of the expected values in the tables.
std::string Hex(const std::vector<uint8_t>& bytes) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string text;
    for (uint8_t b : bytes) {
        text += kHex[b >> 4];
        text += kHex[b & 0x0F];
    }
    return text;
}

// Runs the callable and returns the text of the ECryptoError it throws. If nothing is thrown, the
// placeholder comes back and fails the comparison with the expected message. Another exception
// type is not caught here and fails the test by itself.
template <typename Fn>
std::string ErrorMessage(Fn&& fn) {
    try {
        fn();
    } catch (const ECryptoError& e) {
        return e.what();
    }
    return "<no ECryptoError>";
}

// --- MD5 ------------------------------------------------------------------------------------

struct DigestCase {
    const char* input;
    const char* digest;
};

// RFC 1321, A.5 test suite, written with upper-case hexadecimal digits.
const DigestCase kRfc1321Suite[] = {
    {"", "D41D8CD98F00B204E9800998ECF8427E"},
    {"a", "0CC175B9C0F1B6A831C399E269772661"},
    {"abc", "900150983CD24FB0D6963F7D28E17F72"},
    {"message digest", "F96B697D7CB7938D525A2F31AAF161D0"},
    {"abcdefghijklmnopqrstuvwxyz", "C3FCD3D76192E4007DFB496CCA67E13B"},
    {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
     "D174AB98D277D9F5A5611C2C9F419D9F"},
    {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
     "57EDF4A22BE3C955AC49DA2E2107B67A"},
};

// Each input goes through both entry points, the text one and the buffer one, which must agree
// with the same published digest.
TEST(KDGCryptoMD5, Rfc1321TestSuiteUpperCase) {
    for (const DigestCase& c : kRfc1321Suite) {
        EXPECT_EQ(TKDGCrypto::DigestText(c.input), c.digest) << "input: \"" << c.input << "\"";
        // For the empty input this vector has no elements, so data() may or may not be null. Only
        // the length of 0 counts.
        const std::vector<uint8_t> bytes = Bytes(c.input);
        EXPECT_EQ(TKDGCrypto::DigestBuffer(bytes.data(), bytes.size()), c.digest);
    }
}

TEST(KDGCryptoMD5, EmptyBufferWithoutData) {
    // A null pointer is accepted together with length 0 and gives the digest of the empty message,
    // the same value as the first row of the suite.
    EXPECT_EQ(TKDGCrypto::DigestBuffer(nullptr, 0), "D41D8CD98F00B204E9800998ECF8427E");
}

// MD5 appends one marker byte and an 8-byte length and fills up to a multiple of 64. With 55
// characters that is 55 + 1 + 8 = 64, the longest message that still fits one block.
TEST(KDGCryptoMD5, PaddingBoundaries) {
    // Lengths around the 56- and 64-byte padding boundaries (values from a reference MD5).
    EXPECT_EQ(TKDGCrypto::DigestText(std::string(55, 'a')), "EF1772B6DFF9A122358552954AD0DF65");
    // One character more gives 56 + 1 + 8 = 65 bytes, so the length no longer fits and a second
    // block is needed.
    EXPECT_EQ(TKDGCrypto::DigestText(std::string(56, 'a')), "3B0C8AC703F828B04C6C197006D17218");
    // The message fills its block exactly, so the padding forms a whole block of its own.
    EXPECT_EQ(TKDGCrypto::DigestText(std::string(64, 'a')), "014842D480B571495A4A0363793F7367");
}

TEST(KDGCryptoMD5, MillionAsInManyPieces) {
    // 1000000 is 61 * 16384 + 576, so the digest state has to carry over 61 full pieces and a
    // shorter last one.
    const std::string text(1000000, 'a');  // far more than one 16384-byte piece
    EXPECT_EQ(TKDGCrypto::DigestText(text), "7707D6AE4E027C70EEA2A935C2296F21");
}

TEST(KDGCryptoMD5, AllByteValuesAcrossAPieceBoundary) {
    // The last 100 bytes lie beyond the first 16384-byte piece.
    std::vector<uint8_t> data(16384 + 100);
    // Because 7 is odd, 256 consecutive positions produce 256 different values. The sequence
    // starts 3, 10, 17, reaches 255 at position 36 and continues with 6.
    for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<uint8_t>(i * 7 + 3);
    const std::string digest = TKDGCrypto::DigestBuffer(data.data(), data.size());
    EXPECT_EQ(digest.size(), 32u);
    // The data contains zero bytes, the first at position 219 (219 * 7 + 3 = 1536 = 6 * 256). The
    // two digests agree only if the text is hashed over its full length and not just up to that
    // zero.
    EXPECT_EQ(digest, TKDGCrypto::DigestText(std::string(data.begin(), data.end())));
    // Leaving out the last byte, which belongs to the second piece, must change the digest. This
    // shows that the short tail is really hashed.
    EXPECT_NE(digest, TKDGCrypto::DigestBuffer(data.data(), data.size() - 1));
}

// --- RC4 ------------------------------------------------------------------------------------

struct RC4Case {
    const char* key;
    const char* plain;
    const char* cipherHex;
};

const RC4Case kRC4Vectors[] = {
    {"Key", "Plaintext", "BBF316E8D940AF0AD3"},
    {"Wiki", "pedia", "1021BF0420"},
    {"Secret", "Attack at dawn", "459448701A190F4FA514250A38D4"},
};

TEST(KDGCryptoRC4, KnownAnswers) {
    for (const RC4Case& c : kRC4Vectors) {
        std::vector<uint8_t> data = Bytes(c.plain);
        // The buffer is enciphered in place, so data holds the cipher text from here on.
        TKDGCrypto::RC4Buffer(data.data(), data.size(), c.key);
        EXPECT_EQ(Hex(data), c.cipherHex) << "key: " << c.key;
    }
}

// Two calls with equal input must give equal output. If the cipher state lived on between calls,
// the second one would go on with key bytes 10 to 18 of the stream and produce something else.
TEST(KDGCryptoRC4, FreshKeyScheduleEveryCall) {
    std::vector<uint8_t> a = Bytes("Plaintext");
    TKDGCrypto::RC4Buffer(a.data(), a.size(), "Key");
    std::vector<uint8_t> b = Bytes("Plaintext");
    TKDGCrypto::RC4Buffer(b.data(), b.size(), "Key");
    EXPECT_EQ(a, b);
}

TEST(KDGCryptoRC4, IsItsOwnInverse) {
    // 1000 bytes take RC4's 8-bit counter around its 256-entry state more than three times, so its
    // wrap-around is covered too.
    std::vector<uint8_t> data(1000);
    for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<uint8_t>(i * 31);
    const std::vector<uint8_t> original = data;
    // 255 characters is also the longest password the property interface keeps, and 0xA5 is a key
    // byte above 127.
    const std::string key(255, '\xA5');
    TKDGCrypto::RC4Buffer(data.data(), data.size(), key);
    // Without this check, a call that changed nothing would also pass the comparison at the end.
    EXPECT_NE(data, original);
    TKDGCrypto::RC4Buffer(data.data(), data.size(), key);
    EXPECT_EQ(data, original);
}

TEST(KDGCryptoRC4, EmptyKeyIsRejected) {
    // The byte starts at a known value so that the last check can show that the key was refused
    // before the data was touched.
    uint8_t byte = 1;
    EXPECT_EQ(ErrorMessage([&] { TKDGCrypto::RC4Buffer(&byte, 1, ""); }), "A valid Password is required");
    EXPECT_EQ(byte, 1);
}

// --- XOR stream -----------------------------------------------------------------------------

// A straightforward second implementation of the stream, independent of the one under test.
std::vector<uint8_t> ReferenceXOR(std::vector<uint8_t> data, int32_t seed, const std::string& password) {
    // A negative seed is taken modulo 2^32, so -1 starts the state at 0xFFFFFFFF.
    uint32_t state = static_cast<uint32_t>(seed);
    auto advance = [&state](unsigned times) {
        // Unsigned arithmetic makes the product wrap modulo 2^32, which the generator relies on.
        // Starting from 0, the states are 1, then 134775814.
        for (unsigned n = 0; n < times; ++n) state = state * 134775813u + 1u;
    };
    // A key byte costs one advance and is the top byte of the new state: 0x12345678 gives 0x12.
    auto draw = [&]() {
        advance(1);
        return static_cast<uint8_t>(state >> 24);
    };
    // The password must not be empty, because the length is the divisor in the index calculation
    // below.
    const size_t length = password.size();
    // The warm-up weights each character by its position counted from 1. For "ab" it is 1 * 97 + 2
    // * 98 = 293 advances, so the order of the characters matters. The cast keeps codes above 127
    // positive.
    for (size_t i = 0; i < length; ++i) advance(static_cast<unsigned>(i + 1) * static_cast<uint8_t>(password[i]));
    uint8_t k = draw();
    for (size_t n = 0; n < data.size(); ++n) {
        data[n] ^= k;
        // The password is walked from its last character to its first and then starts over. With
        // "Secret", byte 0 uses 't', byte 5 uses 'S' and byte 6 uses 't' again.
        const char c = password[length - 1 - n % length];
        // The character used for this byte sets the distance to the next key byte: its code in
        // advances plus one for the draw. For 't' that is 116 + 1 = 117.
        advance(static_cast<uint8_t>(c));
        k = draw();
    }
    return data;
}

TEST(KDGCryptoXOR, OneCharacterPasswordMatchesReference) {
    // One character: the warm-up is code('A') = 65 advances and every byte advances 65 times.
    uint32_t state = 12345;
    // The generator is written out once more here, so this test does not lean on ReferenceXOR.
    auto step = [&state] { state = state * 134775813u + 1u; };
    for (int n = 0; n < 65; ++n) step();
    std::vector<uint8_t> expected;
    for (int byte = 0; byte < 5; ++byte) {
        // The draw takes a step of its own, so consecutive key bytes are 66 steps apart, not 65.
        step();
        expected.push_back(static_cast<uint8_t>(state >> 24));  // zero bytes: the output is k
        for (int n = 0; n < 65; ++n) step();
    }
    std::vector<uint8_t> data(5, 0);
    TKDGCrypto::XORBuffer(data.data(), data.size(), 12345, "A");
    EXPECT_EQ(data, expected);
    // The fixed value would also catch an error that the loop above and the tested code have in
    // common.
    EXPECT_EQ(Hex(data), "12F9105890");  // from an independent script
}

TEST(KDGCryptoXOR, MultiCharacterPasswordVectors) {
    std::vector<uint8_t> data = Bytes("Hello, World");
    // ReferenceXOR takes its data by value, so data is still the plain text when XORBuffer changes
    // it in place on the next line.
    const std::vector<uint8_t> expected = ReferenceXOR(data, -1, "Secret");
    TKDGCrypto::XORBuffer(data.data(), data.size(), -1, "Secret");
    EXPECT_EQ(data, expected);
    EXPECT_EQ(Hex(data), "1255FAEC83437EF46290C750");

    // Characters above 127 count as their unsigned code.
    std::vector<uint8_t> zeros(8, 0);
    // The warm-up is 1 * 233 + 2 * 255 + 3 * 1 = 746 advances. Read as a signed char, 0xE9 would
    // count as -23 and lead to another stream.
    const std::string password("\xE9\xFF\x01", 3);
    TKDGCrypto::XORBuffer(zeros.data(), zeros.size(), 0, password);
    EXPECT_EQ(zeros, ReferenceXOR(std::vector<uint8_t>(8, 0), 0, password));
    EXPECT_EQ(Hex(zeros), "DBD6A2866592AC49");
}

// 3000 bytes run through the nine-character password 333 times and stop three characters into the
// next round, which tests the wrap-around of the index. INT32_MIN starts the state at 0x80000000.
TEST(KDGCryptoXOR, LongInputMatchesReference) {
    std::vector<uint8_t> data(3000);
    for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<uint8_t>(i);
    const std::vector<uint8_t> expected = ReferenceXOR(data, INT32_MIN, "pass word");
    TKDGCrypto::XORBuffer(data.data(), data.size(), INT32_MIN, "pass word");
    EXPECT_EQ(data, expected);
}

TEST(KDGCryptoXOR, IsItsOwnInverse) {
    std::vector<uint8_t> data = Bytes("The quick brown fox jumps over the lazy dog");
    const std::vector<uint8_t> original = data;
    // The key stream depends on the seed, the password and the position, not on the data, so a
    // second pass with the same arguments cancels the first.
    TKDGCrypto::XORBuffer(data.data(), data.size(), 987654321, "Geheim");
    EXPECT_NE(data, original);
    TKDGCrypto::XORBuffer(data.data(), data.size(), 987654321, "Geheim");
    EXPECT_EQ(data, original);
}

TEST(KDGCryptoXOR, SeedAndPasswordMatter) {
    // Zero bytes turn into the key stream itself, so the comparisons below compare the streams
    // directly.
    std::vector<uint8_t> a(16, 0), b(16, 0), c(16, 0);
    TKDGCrypto::XORBuffer(a.data(), a.size(), 1, "Geheim");
    TKDGCrypto::XORBuffer(b.data(), b.size(), 2, "Geheim");
    // The added 'x' lengthens the warm-up by 7 * 120 = 840 advances and also becomes the first
    // character used between key bytes.
    TKDGCrypto::XORBuffer(c.data(), c.size(), 1, "Geheimx");
    EXPECT_NE(a, b);
    EXPECT_NE(a, c);
}

TEST(KDGCryptoXOR, EmptyPasswordIsRejected) {
    uint8_t byte = 1;
    // The rule is the same as for RC4: the error comes before the buffer is changed.
    EXPECT_EQ(ErrorMessage([&] { TKDGCrypto::XORBuffer(&byte, 1, 5, ""); }), "A valid Password is required");
    EXPECT_EQ(byte, 1);
}

// --- Property interface ---------------------------------------------------------------------

TEST(KDGCryptoComponent, InitialValues) {
    TKDGCrypto crypto;
    EXPECT_EQ(crypto.Action(), caNone);
    EXPECT_EQ(crypto.Method(), cmMD5);
    EXPECT_EQ(crypto.Password(), "");
    EXPECT_EQ(crypto.PlainText(), "");
    EXPECT_EQ(crypto.CipherText(), "");
    EXPECT_EQ(crypto.XORSeed(), 0);
    EXPECT_FALSE(crypto.Hourglass());
    // The numeric values are part of what is tested, so reordering the enumerators fails here even
    // if the rest still compiles.
    EXPECT_EQ(static_cast<int>(cmMD5), 0);
    EXPECT_EQ(static_cast<int>(cmRC4), 1);
    EXPECT_EQ(static_cast<int>(cmXOR), 2);
}

TEST(KDGCryptoComponent, TextsAreCutAt255Characters) {
    TKDGCrypto crypto;
    crypto.SetPlainText(std::string(300, 'p'));
    // 256 is the smallest length that loses a character.
    crypto.SetPassword(std::string(256, 'k'));
    crypto.SetCipherText(std::string(1000, 'c'));
    EXPECT_EQ(crypto.PlainText(), std::string(255, 'p'));
    EXPECT_EQ(crypto.Password(), std::string(255, 'k'));
    EXPECT_EQ(crypto.CipherText(), std::string(255, 'c'));
}

TEST(KDGCryptoComponent, CaNoneDoesNothing) {
    TKDGCrypto crypto;
    crypto.SetPlainText("abc");
    crypto.SetCipherText("unchanged");
    crypto.SetAction(caNone);
    EXPECT_EQ(crypto.CipherText(), "unchanged");
    EXPECT_EQ(crypto.Action(), caNone);
}

TEST(KDGCryptoComponent, MD5WithEmptyPassword) {
    // The method is left at its initial value cmMD5, which runs without a password, unlike RC4 and
    // XOR.
    TKDGCrypto crypto;
    crypto.SetPlainText("abc");
    crypto.SetAction(caEncrypt);
    EXPECT_EQ(crypto.CipherText(), "900150983CD24FB0D6963F7D28E17F72");
    EXPECT_EQ(crypto.Action(), caNone);
}

// Setting caEncrypt runs the operation at once and leaves Action at caNone, so setting the same
// value again has to start another run.
TEST(KDGCryptoComponent, EncryptTwiceRunsTwice) {
    TKDGCrypto crypto;
    int calls = 0;
    crypto.SetHourglass(true);
    // Only the busy call is counted, so calls rises by one per run.
    crypto.OnHourglass = [&calls](bool busy) { calls += busy ? 1 : 0; };
    crypto.SetPlainText("message digest");
    crypto.SetAction(caEncrypt);
    EXPECT_EQ(crypto.Action(), caNone);
    EXPECT_EQ(crypto.CipherText(), "F96B697D7CB7938D525A2F31AAF161D0");
    // Replacing the result shows that the second run writes the digest again and does not merely
    // leave the old one in place.
    crypto.SetCipherText("overwritten");
    crypto.SetAction(caEncrypt);
    EXPECT_EQ(crypto.Action(), caNone);
    EXPECT_EQ(crypto.CipherText(), "F96B697D7CB7938D525A2F31AAF161D0");
    EXPECT_EQ(calls, 2);
}

TEST(KDGCryptoComponent, RC4AndXORMatchTheBufferOperations) {
    TKDGCrypto crypto;
    crypto.SetPlainText("Attack at dawn");
    crypto.SetPassword("Secret");
    crypto.SetMethod(cmRC4);
    crypto.SetAction(caEncrypt);
    EXPECT_EQ(Hex(Bytes(crypto.CipherText())), "459448701A190F4FA514250A38D4");

    // The password "Secret" stays set while the method changes, so the result must equal the
    // vector of the buffer test.
    crypto.SetMethod(cmXOR);
    crypto.SetXORSeed(-1);
    crypto.SetPlainText("Hello, World");
    crypto.SetAction(caEncrypt);
    EXPECT_EQ(Hex(Bytes(crypto.CipherText())), "1255FAEC83437EF46290C750");

    // Enciphering the cipher text again gives the plain text back.
    const std::string cipher = crypto.CipherText();
    // Method, seed and password are unchanged, so the same key stream is applied again. None of
    // the 12 cipher bytes is zero, so the whole text comes back.
    crypto.SetPlainText(cipher);
    crypto.SetAction(caEncrypt);
    EXPECT_EQ(crypto.CipherText(), "Hello, World");
}

TEST(KDGCryptoComponent, CipherTextEndsAtTheFirstZeroByte) {
    // Choose the second plain byte equal to the second key byte: it enciphers to zero.
    std::vector<uint8_t> key(3, 0);
    // Enciphering three zero bytes yields the first three key bytes.
    TKDGCrypto::XORBuffer(key.data(), key.size(), 42, "abcd");
    // If the first key byte were 'x', the first cipher byte would already be zero and the text
    // would end before it.
    ASSERT_NE(key[0], 'x');
    const std::string plain{'x', static_cast<char>(key[1]), 'y'};

    TKDGCrypto crypto;
    crypto.SetMethod(cmXOR);
    crypto.SetXORSeed(42);
    crypto.SetPassword("abcd");
    crypto.SetPlainText(plain);
    crypto.SetAction(caEncrypt);
    // Only the first byte is left: the second became zero, and the 'y' after it is cut off with
    // it. The size is asserted because the next line reads element 0.
    ASSERT_EQ(crypto.CipherText().size(), 1u);
    EXPECT_EQ(static_cast<uint8_t>(crypto.CipherText()[0]), static_cast<uint8_t>('x' ^ key[0]));
}

TEST(KDGCryptoComponent, PlainTextIsRequired) {
    TKDGCrypto crypto;
    // It must stay empty: the check for the plain text comes before the hourglass is shown, so
    // there is nothing to restore.
    std::vector<bool> calls;
    crypto.SetHourglass(true);
    crypto.OnHourglass = [&calls](bool busy) { calls.push_back(busy); };
    crypto.SetCipherText("before");
    EXPECT_EQ(ErrorMessage([&] { crypto.SetAction(caEncrypt); }), "PlainText is required");
    EXPECT_EQ(crypto.CipherText(), "before");
    EXPECT_EQ(crypto.Action(), caNone);
    EXPECT_TRUE(calls.empty());
}

// The component wants at least four characters for these methods, whereas the buffer operations
// refuse only an empty password and accept "Key". A refused call leaves the cipher text as it was.
TEST(KDGCryptoComponent, ValidPasswordIsRequiredForRC4AndXOR) {
    for (TKDGCryptoMethod method : {cmRC4, cmXOR}) {
        for (const char* password : {"", "a", "ab", "abc"}) {
            TKDGCrypto crypto;
            crypto.SetMethod(method);
            crypto.SetPlainText("text");
            crypto.SetPassword(password);
            crypto.SetCipherText("before");
            EXPECT_EQ(ErrorMessage([&] { crypto.SetAction(caEncrypt); }), "A valid Password is required")
                << "method " << method << ", password \"" << password << "\"";
            EXPECT_EQ(crypto.CipherText(), "before");
            EXPECT_EQ(crypto.Action(), caNone);
        }
        TKDGCrypto crypto;
        crypto.SetMethod(method);
        crypto.SetPlainText("text");
        // Four characters is the shortest password that passes.
        crypto.SetPassword("abcd");
        EXPECT_NO_THROW(crypto.SetAction(caEncrypt));
        EXPECT_FALSE(crypto.CipherText().empty());
    }
}

TEST(KDGCryptoComponent, HourglassShownThenRestored) {
    TKDGCrypto crypto;
    std::vector<bool> calls;
    crypto.SetHourglass(true);
    crypto.OnHourglass = [&](bool busy) { calls.push_back(busy); };
    crypto.SetPlainText("abc");
    crypto.SetAction(caEncrypt);
    // The handler is called exactly twice, with true before false.
    EXPECT_EQ(calls, (std::vector<bool>{true, false}));
    EXPECT_EQ(crypto.Action(), caNone);
}

TEST(KDGCryptoComponent, NoHourglassWhenNotSet) {
    TKDGCrypto crypto;
    int calls = 0;
    // A handler alone is not enough; the Hourglass property has to be set as well.
    crypto.OnHourglass = [&calls](bool) { ++calls; };
    crypto.SetPlainText("abc");
    crypto.SetAction(caEncrypt);
    EXPECT_EQ(calls, 0);

    // This is the opposite case: the property is set but there is no handler, and the run must
    // still succeed.
    TKDGCrypto withoutHandler;
    withoutHandler.SetHourglass(true);
    withoutHandler.SetPlainText("abc");
    EXPECT_NO_THROW(withoutHandler.SetAction(caEncrypt));
}

TEST(KDGCryptoComponent, HourglassRestoredAfterAnError) {
    // The handler empties the password after the checks, so the method itself fails.
    TKDGCrypto crypto;
    std::vector<bool> calls;
    crypto.SetHourglass(true);
    crypto.OnHourglass = [&](bool busy) {
        calls.push_back(busy);
        // The busy call comes after the component's own password check, so "long enough" has
        // already passed when it is emptied here.
        if (busy) crypto.SetPassword("");
    };
    crypto.SetMethod(cmRC4);
    crypto.SetPassword("long enough");
    crypto.SetPlainText("abc");
    crypto.SetCipherText("before");
    EXPECT_EQ(ErrorMessage([&] { crypto.SetAction(caEncrypt); }), "A valid Password is required");
    // The message is the one an early refusal gives, but these two calls prove that the run had
    // begun, and that the hourglass is taken back on the error path too.
    EXPECT_EQ(calls, (std::vector<bool>{true, false}));
    EXPECT_EQ(crypto.Action(), caNone);
    // Once the run has begun, a failure leaves the cipher text empty. A refusal by the earlier
    // checks keeps "before".
    EXPECT_EQ(crypto.CipherText(), "");
}

}  // namespace
}  // namespace kdw
