// The key structure readers the Windows set-up tool puts beside CNG, held against OpenSSL: keys
// written by one are read by the other, and both agree on which points lie on the curve.
#include <gtest/gtest.h>

#include <fstream>

#include "pem_armour.h"
#include "scratch_dir.h"
#include "update_key_der.h"
#include "update_signing.h"

namespace kdw::signing {
namespace {

UpdateDigest digestOf(const std::string& text) {
    kdw::kdwcfg::testing::ScratchDir dir;
    const std::string path = dir.File("update.bin");
    std::ofstream(path, std::ios::binary) << text;
    return DigestOfFile(path);
}

TEST(UpdateKeyDer, ReadsTheKeysOpenSslWrites) {
    const UpdateKeyPair pair = MakeUpdateKeyPair();
    const UpdatePublicKey expected = ReadUpdatePublicKey(pair.PublicKeyPem);
    EXPECT_EQ(ReadPublicKeyPem(pair.PublicKeyPem), expected);
    EXPECT_EQ(ReadPublicKeyPem(pair.PrivateKeyPem), expected);
    P256PrivateKey key;
    ReadPrivateKeyPem(pair.PrivateKeyPem, key);
    EXPECT_EQ(key.PublicKey, expected);
    // Written back, the scalar still signs for the same public key.
    const UpdateDigest digest = digestOf("update body");
    EXPECT_TRUE(UpdateSignatureMatches(expected, digest, SignUpdateDigest(PrivateKeyPem(key), digest)));
}

TEST(UpdateKeyDer, OpenSslReadsTheKeysItWrites) {
    const UpdateKeyPair pair = MakeUpdateKeyPair();
    P256PrivateKey key;
    ReadPrivateKeyPem(pair.PrivateKeyPem, key);
    const std::string privatePem = PrivateKeyPem(key);
    const std::string publicPem = PublicKeyPem(key.PublicKey);
    EXPECT_EQ(privatePem.rfind("-----BEGIN PRIVATE KEY-----\n", 0), 0u);
    EXPECT_EQ(publicPem.rfind("-----BEGIN PUBLIC KEY-----\n", 0), 0u);
    EXPECT_EQ(ReadUpdatePublicKey(privatePem), key.PublicKey);
    EXPECT_EQ(ReadUpdatePublicKey(publicPem), key.PublicKey);
}

// A point from OpenSSL, then changed in ways that move it off the curve or out of the field.
TEST(UpdateKeyDer, AgreesWithOpenSslOnPointsOfTheCurve) {
    const UpdatePublicKey good = ReadUpdatePublicKey(MakeUpdateKeyPair().PublicKeyPem);
    UpdatePublicKey yChanged = good;
    yChanged[63] ^= 1;
    UpdatePublicKey xChanged = good;
    xChanged[5] ^= 0x40;
    UpdatePublicKey fieldPrime{};  // x = p, not a field element
    const uint8_t prime[32] = {0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x00, 0x01, 0, 0, 0, 0, 0, 0, 0, 0,
                               0,    0,    0,    0,    0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    std::copy(std::begin(prime), std::end(prime), fieldPrime.begin());
    UpdatePublicKey allOnes{};
    allOnes.fill(0xFF);
    // The generator of P-256.
    UpdatePublicKey generator{};
    const uint8_t g[64] = {0x6B, 0x17, 0xD1, 0xF2, 0xE1, 0x2C, 0x42, 0x47, 0xF8, 0xBC, 0xE6, 0xE5, 0x63, 0xA4, 0x40, 0xF2,
                           0x77, 0x03, 0x7D, 0x81, 0x2D, 0xEB, 0x33, 0xA0, 0xF4, 0xA1, 0x39, 0x45, 0xD8, 0x98, 0xC2, 0x96,
                           0x4F, 0xE3, 0x42, 0xE2, 0xFE, 0x1A, 0x7F, 0x9B, 0x8E, 0xE7, 0xEB, 0x4A, 0x7C, 0x0F, 0x9E, 0x16,
                           0x2B, 0xCE, 0x33, 0x57, 0x6B, 0x31, 0x5E, 0xCE, 0xCB, 0xB6, 0x40, 0x68, 0x37, 0xBF, 0x51, 0xF5};
    std::copy(std::begin(g), std::end(g), generator.begin());
    const struct {
        const char* name;
        UpdatePublicKey key;
        bool onCurve;
    } cases[] = {
        {"fresh key", good, true},        {"generator", generator, true},     {"y changed", yChanged, false},
        {"x changed", xChanged, false},   {"zero", UpdatePublicKey{}, false}, {"x is p", fieldPrime, false},
        {"all ones", allOnes, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(IsPointOnP256(c.key), c.onCurve) << c.name;
        EXPECT_EQ(IsUpdatePublicKeyUsable(c.key), c.onCurve) << c.name << " (OpenSSL)";
    }
}

TEST(UpdateKeyDer, RefusesWhatIsNoUsableKeyWithAReason) {
    const UpdateKeyPair pair = MakeUpdateKeyPair();
    P256PrivateKey key;
    ReadPrivateKeyPem(pair.PrivateKeyPem, key);
    // The same point off the curve, in a well-formed public key text.
    UpdatePublicKey offCurve = key.PublicKey;
    offCurve[63] ^= 1;
    // A PKCS #8 key whose ECPrivateKey lacks the [1] public point: version, algorithm, then an
    // OCTET STRING holding SEQUENCE { INTEGER 1, OCTET STRING d }.
    std::vector<uint8_t> bare = {0x30, 0x41, 0x02, 0x01, 0x00, 0x30, 0x13, 0x06, 0x07, 0x2A, 0x86, 0x48, 0xCE,
                                 0x3D, 0x02, 0x01, 0x06, 0x08, 0x2A, 0x86, 0x48, 0xCE, 0x3D, 0x03, 0x01, 0x07,
                                 0x04, 0x27, 0x30, 0x25, 0x02, 0x01, 0x01, 0x04, 0x20};
    bare.insert(bare.end(), key.Scalar.begin(), key.Scalar.end());
    // An RSA public key header (rsaEncryption) around the same point bits.
    std::vector<uint8_t> rsa = {0x30, 0x53, 0x30, 0x0D, 0x06, 0x09, 0x2A, 0x86, 0x48, 0x86, 0xF7,
                                0x0D, 0x01, 0x01, 0x01, 0x05, 0x00, 0x03, 0x42, 0x00, 0x04};
    rsa.insert(rsa.end(), key.PublicKey.begin(), key.PublicKey.end());
    std::string damaged = pair.PublicKeyPem;
    damaged[40] = '*';
    const struct {
        const char* name;
        std::string pem;
        const char* message;
    } cases[] = {
        {"point off the curve", PublicKeyPem(offCurve), "the key's public point is not on the P-256 curve"},
        {"no public point", ArmourPem("PRIVATE KEY", bare), "the private key does not carry its public key"},
        {"RSA key", ArmourPem("PUBLIC KEY", rsa), "the key is not an ECDSA P-256 key"},
        {"encrypted key", ArmourPem("ENCRYPTED PRIVATE KEY", bare), "not a PEM public or private key"},
        {"damaged base64", damaged, "not a PEM public or private key"},
        {"no PEM at all", "UpdatePublicKey = \"12AB\"", "not a PEM public or private key"},
    };
    for (const auto& c : cases) {
        try {
            ReadPublicKeyPem(c.pem);
            ADD_FAILURE() << c.name << ": accepted";
        } catch (const ESigningError& e) {
            EXPECT_STREQ(e.what(), c.message) << c.name;
        }
    }
    P256PrivateKey unused;
    EXPECT_THROW(ReadPrivateKeyPem(pair.PublicKeyPem, unused), ESigningError);
}

TEST(PemArmour, RoundTripsEveryLengthAcrossLineBreaks) {
    for (size_t length : {1u, 2u, 3u, 47u, 48u, 49u, 100u}) {
        std::vector<uint8_t> bytes(length);
        for (size_t i = 0; i < length; ++i) bytes[i] = static_cast<uint8_t>(i * 37 + 11);
        const std::string pem = ArmourPem("TEST", bytes);
        const std::optional<PemBlock> back = UnarmourPem("leading text\r\n" + pem + "trailing");
        ASSERT_TRUE(back) << length;
        EXPECT_EQ(back->Label, "TEST");
        EXPECT_EQ(back->Der, bytes) << length;
    }
    EXPECT_FALSE(UnarmourPem("-----BEGIN TEST-----\nAAAA\n"));  // no end line
    EXPECT_FALSE(UnarmourPem("-----BEGIN TEST-----\nAA=A\n-----END TEST-----\n"));  // padding inside
}

}  // namespace
}  // namespace kdw::signing
