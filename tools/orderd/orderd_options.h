// orderd's command line: serve (the default) with its flags; the commands on a database (list,
// show, approve, decline, error, backup, passwd); help.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "order_script.h"
#include "server_limits.h"

namespace orderd {

struct Options {
    enum class Command { Serve, List, Show, Approve, Decline, Error, Backup, Passwd, Help } command = Command::Serve;
    std::string listen = "127.0.0.1";
    uint16_t port = 4444;
    // Both or neither: with them the port speaks TLS only (a plain port is another orderd).
    std::optional<std::string> tlsCertificate;
    std::optional<std::string> tlsKey;
    std::string database = "orders.db";
    std::optional<std::string> scriptFile;
    std::optional<std::string> passwordFile;
    std::optional<std::string> merchant;
    ServerLimits limits;
    // The order desk: served on this port when given, on deskListen.
    std::optional<uint16_t> deskPort;
    std::string deskListen = "127.0.0.1";
    // Changes to the default behaviour, applied over the script's [default].
    std::vector<std::string> behaviourFlags;  // "name=value" in command-line order
    // The vendor's payment program and how long it may take for one order.
    std::optional<std::string> decideWith;
    // The vendor's price lists: set-up sources (TOML) of its products.
    std::vector<std::string> catalogues;
    int decideSeconds = 30;
    // Start although an update cannot be offered: version checks are told none is offered.
    bool withoutUpdates = false;

    // list
    bool pendingOnly = false;
    bool json = false;
    // show, approve, decline, error
    int64_t order = 0;
    std::string decidedBy;  // default: the user running the command
    std::string message;    // decline
    bool keep = false;      // decline
    std::string problem, detail;  // error
    std::string merchantText;     // approve
    std::string backupFile;       // backup: the new file
    std::string deskUser = "vendor";  // passwd: whose desk password
};

// True when the command line runs a command on a database (list, show, ...), not the server.
bool NamesACommand(const std::vector<std::string>& args);

// Raises ScriptError with a message that names the flag.
Options ParseOptions(const std::vector<std::string>& args);

// The script from --script (or built-in defaults), then the flags over it.
ServerScript ScriptFrom(const Options& options);

extern const char* const kUsage;

}  // namespace orderd
