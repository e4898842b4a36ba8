// `orderd backup`: a copy of the SQLite database in a new file, taken while the server runs and
// writes.
#pragma once

#include <cstdint>
#include <string>

namespace orderd {

// Copies the database `db` into the new file `target`, which is refused when it exists: written
// under a temporary name beside it, checked, and given its name once complete. Returns how many
// orders the copy holds. Raises StoreError with what went wrong; a failed copy leaves no file.
int64_t BackUpDatabase(const std::string& db, const std::string& target);

}  // namespace orderd
