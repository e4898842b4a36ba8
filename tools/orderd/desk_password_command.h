// `orderd passwd`: sets the password a user logs in to the order desk with.
#pragma once

#include <functional>
#include <istream>
#include <ostream>
#include <string>

#include "orderd_options.h"

namespace orderd {

// Reads the password from `in`: asked twice without echo when it is the terminal, else its first
// line. Returns the exit code.
int SetDeskPasswordCommand(const Options& options, const std::function<std::string()>& now, std::istream& in,
                           std::ostream& out, std::ostream& err);

}  // namespace orderd
