// The order desk's passwords: kept as a salted scrypt hash, never as given, and checked against
// it in constant time.
#pragma once

#include <string>

namespace orderd {

// A new hash of `password` with a salt of its own: "scrypt$LOG2N$R$P$SALT$HASH" (hexadecimal).
std::string HashDeskPassword(const std::string& password);

// Whether `password` is the one `stored` (from HashDeskPassword) was made of; false for a stored
// text in another form.
bool DeskPasswordMatches(const std::string& password, const std::string& stored);

}  // namespace orderd
