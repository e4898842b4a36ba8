// The commands of the vendor set-up tool: build, dump and verify, behind one entry point.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

namespace kdw::kdwcfg {

// The enciphered configuration file for a TOML source. Raises ESourceError naming the source
// file for every mistake, including content too large for the format.
std::vector<uint8_t> BuildConfigBytes(std::string_view source, const std::string& sourceName);

// Runs one command line (without the program name). Returns the exit status: 0 success,
// 1 bad input or a bad file (message on `err`), 2 a wrong command line (usage on `err`).
int RunKdwcfg(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace kdw::kdwcfg
