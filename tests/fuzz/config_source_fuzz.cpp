// Fuzzes the vendor tool's reader of TOML set-up sources. Every mistake is an ESourceError with
// its place; a source that reads is written back as a source that reads to the same content,
// and builds the same configuration file.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "common/kdw_error.h"
#include "config_source_reader.h"
#include "config_source_writer.h"
#include "fuzz_support.h"
#include "source_error.h"

namespace {

using namespace kdw;
using namespace kdw::kdwcfg;

// The file the content builds, or an empty one when the content breaks the format's limits.
std::vector<uint8_t> Build(const ConfigFile& config) {
    try {
        return EncodeConfigFile(config, BuildConfigKey());
    } catch (const EKDWError&) {
        return {};
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text = fuzz::AsText({data, size});
    // A whole product only adds checks on what was read: any refusal is a located message.
    try {
        ReadConfigSource(text, "vendor.toml");
    } catch (const ESourceError& e) {
        KDW_FUZZ_CHECK(std::string(e.what()).starts_with("vendor.toml:"));
    }
    ConfigFile config;
    try {
        config = ReadConfigSource(text, "vendor.toml", SourceScope::Part);
    } catch (const ESourceError& e) {
        KDW_FUZZ_CHECK(std::string(e.what()).starts_with("vendor.toml:"));
        return 0;
    }
    const std::string written = WriteConfigSource(config);
    ConfigFile again;
    try {
        again = ReadConfigSource(written, "written.toml", SourceScope::Part);
    } catch (const ESourceError& e) {
        std::fprintf(stderr, "the written source does not read: %s\n", e.what());
        KDW_FUZZ_CHECK(false);
    }
    KDW_FUZZ_CHECK(WriteConfigSource(again) == written);
    KDW_FUZZ_CHECK(Build(again) == Build(config));
    return 0;
}
