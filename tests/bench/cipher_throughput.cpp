// Throughput of MD5, RC4 and the seeded XOR stream against OpenSSL on the same buffers, from
// 1 KB to 64 MB. RC4 is compared with OpenSSL's legacy provider when it loads; the XOR stream,
// which has no outside counterpart, with our own RC4 over the same bytes.
#include <benchmark/benchmark.h>
#include <openssl/evp.h>
#include <openssl/provider.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "cipher/kdg_crypto.h"

namespace {

using kdw::TKDGCrypto;

// Our RC4, OpenSSL's and the XOR stream share this key, since outputs and timings compare only
// under equal keys. It has 20 characters.
constexpr char kKey[] = "Bench-Key-0123456789";
constexpr int32_t kSeed = 0x1F2E3D4C;

// The same pseudo-random bytes for every benchmark of a size.
std::vector<uint8_t> Buffer(size_t size) {
    std::vector<uint8_t> bytes(size);
    // The xorshift state must not start at zero, because zero maps to itself and the buffer would
    // be all zeros. The fixed start gives both MD5 benchmarks identical input.
    uint32_t x = 0x9E3779B9u;
    for (uint8_t& b : bytes) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        b = static_cast<uint8_t>(x >> 7);
    }
    return bytes;
}

// Upper-case digits, high half first, so 0x0A becomes "0A"; the text is compared directly with
// what DigestBuffer returns.
std::string Hex(const unsigned char* digest, unsigned length) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string text;
    for (unsigned i = 0; i < length; ++i) {
        text += kHex[digest[i] >> 4];
        text += kHex[digest[i] & 0x0F];
    }
    return text;
}

void Md5Ours(benchmark::State& state) {
    const std::vector<uint8_t> bytes = Buffer(static_cast<size_t>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(TKDGCrypto::DigestBuffer(bytes.data(), bytes.size()));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
}

void Md5OpenSSL(benchmark::State& state) {
    const std::vector<uint8_t> bytes = Buffer(static_cast<size_t>(state.range(0)));
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned length = 0;
    // Fetched once outside the loop, so that the algorithm lookup is not timed.
    EVP_MD* md5 = EVP_MD_fetch(nullptr, "MD5", nullptr);
    EVP_MD_CTX* context = EVP_MD_CTX_new();
    for (auto _ : state) {
        // Finalising ends the digest, so each pass has to initialise the context again.
        EVP_DigestInit_ex(context, md5, nullptr);
        EVP_DigestUpdate(context, bytes.data(), bytes.size());
        EVP_DigestFinal_ex(context, digest, &length);
        benchmark::DoNotOptimize(digest);
    }
    // Checks the digest left by the last pass, outside the timed loop.
    if (Hex(digest, length) != TKDGCrypto::DigestBuffer(bytes.data(), bytes.size()))
        state.SkipWithError("the digests differ");
    EVP_MD_CTX_free(context);
    EVP_MD_free(md5);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
}

void Rc4Ours(benchmark::State& state) {
    std::vector<uint8_t> bytes = Buffer(static_cast<size_t>(state.range(0)));
    for (auto _ : state) {
        // Works in place, so each pass takes the previous one's output as input; RC4 does the same
        // work whatever the bytes are.
        TKDGCrypto::RC4Buffer(bytes.data(), bytes.size(), kKey);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
}

// RC4 lives in OpenSSL's legacy provider, which may be missing or refused.
EVP_CIPHER* OpenSSLRc4() {
    // Runs once and keeps the result, null included, so every size shares one load attempt.
    // Loading a provider explicitly turns off OpenSSL's automatic default one, hence "default" is
    // loaded first; without it, later MD5 fetches could fail.
    static EVP_CIPHER* cipher = [] {
        OSSL_PROVIDER_load(nullptr, "default");
        if (!OSSL_PROVIDER_load(nullptr, "legacy")) return static_cast<EVP_CIPHER*>(nullptr);
        return EVP_CIPHER_fetch(nullptr, "RC4", nullptr);
    }();
    return cipher;
}

void Rc4OpenSSL(benchmark::State& state) {
    EVP_CIPHER* rc4 = OpenSSLRc4();
    if (!rc4) {
        state.SkipWithError("OpenSSL's legacy provider (RC4) did not load");
        for (auto _ : state) {
        }
        return;
    }
    std::vector<uint8_t> bytes = Buffer(static_cast<size_t>(state.range(0)));
    // Kept because run() overwrites bytes, and our RC4 needs the same plain input.
    const std::vector<uint8_t> original = bytes;
    const unsigned char* key = reinterpret_cast<const unsigned char*>(kKey);
    EVP_CIPHER_CTX* context = EVP_CIPHER_CTX_new();
    int out = 0;
    auto run = [&] {
        // A fresh key schedule per call, as ours does.
        EVP_EncryptInit_ex2(context, rc4, nullptr, nullptr, nullptr);
        // The length must be set between choosing the cipher and giving the key: RC4 defaults to
        // 16 bytes, so the 20-character key would otherwise be cut.
        EVP_CIPHER_CTX_set_key_length(context, static_cast<int>(std::strlen(kKey)));
        EVP_EncryptInit_ex2(context, nullptr, key, nullptr, nullptr);
        EVP_EncryptUpdate(context, bytes.data(), &out, bytes.data(), static_cast<int>(bytes.size()));
    };
    // One untimed pass on each side compares the outputs from equal input. After a mismatch the
    // timed loop makes no pass.
    run();
    std::vector<uint8_t> ours = original;
    TKDGCrypto::RC4Buffer(ours.data(), ours.size(), kKey);
    if (ours != bytes) state.SkipWithError("the RC4 outputs differ");
    for (auto _ : state) {
        run();
        benchmark::ClobberMemory();
    }
    EVP_CIPHER_CTX_free(context);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
}

void XorOurs(benchmark::State& state) {
    std::vector<uint8_t> bytes = Buffer(static_cast<size_t>(state.range(0)));
    for (auto _ : state) {
        TKDGCrypto::XORBuffer(bytes.data(), bytes.size(), kSeed, kKey);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
}

// 1 KB, 16 KB, 256 KB, 4 MB, 64 MB.
void Sizes(benchmark::internal::Benchmark* b) {
    // Shifting by 4 multiplies by 16: 1024, 16384, 262144, 4194304, 67108864. The last equals the
    // limit and is still included.
    for (int64_t size = 1 << 10; size <= 64 << 20; size <<= 4) b->Arg(size);
}

}  // namespace

BENCHMARK(Md5Ours)->Apply(Sizes);
BENCHMARK(Md5OpenSSL)->Apply(Sizes);
BENCHMARK(Rc4Ours)->Apply(Sizes);
BENCHMARK(Rc4OpenSSL)->Apply(Sizes);
BENCHMARK(XorOurs)->Apply(Sizes);

BENCHMARK_MAIN();
