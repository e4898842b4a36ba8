// The system's random source, looked up once in the system folder.
#include "win/crypto/system_random.h"

#include <windows.h>

#include <string>

#include "common/kdw_error.h"
#include "win/module/system_library.h"

namespace kdw {

namespace {

constexpr ULONG kUseSystemPreferredRng = 0x00000002;  // BCRYPT_USE_SYSTEM_PREFERRED_RNG
constexpr char kNoRandomSource[] =
    "This system offers no source of random numbers for the order key (bcrypt.dll and advapi32.dll "
    "lack it). Please contact the vendor.";

using GenRandom = LONG(WINAPI*)(void* algorithm, unsigned char* buffer, ULONG size, ULONG flags);
using RtlGenRandom = BOOLEAN(WINAPI*)(void* buffer, ULONG size);

struct RandomSource {
    // Kept loaded for the life of the process: a source found once stays.
    GenRandom genRandom = BoundFunction<GenRandom>(LoadSystemLibrary("bcrypt.dll"), "BCryptGenRandom");
    RtlGenRandom rtlGenRandom = genRandom ? nullptr : BoundFunction<RtlGenRandom>(LoadSystemLibrary("advapi32.dll"), "SystemFunction036");
};

}  // namespace

void FillSystemRandom(std::span<uint8_t> bytes) {
    static const RandomSource source;
    if (bytes.empty()) return;
    const auto size = static_cast<ULONG>(bytes.size());
    if (source.genRandom && source.genRandom(nullptr, bytes.data(), size, kUseSystemPreferredRng) >= 0) return;
    if (source.rtlGenRandom && source.rtlGenRandom(bytes.data(), size)) return;
    throw EKDWError(kNoRandomSource);
}

}  // namespace kdw
