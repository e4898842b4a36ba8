// orderd's commands on a database: list, show, backup, the order desk's passwords (passwd), and
// the decisions of a person (approve, decline, error). They work while a server uses the same
// database; only passwd makes a missing one.
#pragma once

#include <functional>
#include <ostream>
#include <string>

#include "orderd_options.h"

namespace orderd {

// Runs the command of `options`; returns the exit code. `now` gives the time of a decision.
int RunDatabaseCommand(const Options& options, const std::function<std::string()>& now, std::ostream& out,
                       std::ostream& err);

}  // namespace orderd
