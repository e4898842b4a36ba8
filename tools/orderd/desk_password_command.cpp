// Reading a new desk password from a script or a person, and storing its hash.
#include "desk_password_command.h"

#include <termios.h>
#include <unistd.h>

#include <iostream>
#include <memory>
#include <optional>

#include "desk_password.h"
#include "order_store.h"

namespace orderd {

namespace {

// A user name as log lines and the history show it: printable ASCII, no spaces.
bool ValidUser(const std::string& user) {
    if (user.empty() || user.size() > 64) return false;
    // Bytes of a UTF-8 sequence are refused whether char is signed or not: they are either
    // negative, so below the space, or above '~'.
    for (const char c : user)
        if (c <= ' ' || c > '~') return false;
    return true;
}

// Nothing at the end of the input, but an empty string for an empty line. A '\r' left by a Windows
// line ending is cut off, or it would become part of the password.
std::optional<std::string> Line(std::istream& in) {
    std::string line;
    if (!std::getline(in, line)) return std::nullopt;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return line;
}

// One line typed at the terminal without echo.
std::optional<std::string> Hidden(const std::string& prompt, std::istream& in, std::ostream& err) {
    err << prompt << std::flush;
    termios old{};
    // Fails when standard input is no terminal; the line is then read without touching any
    // settings.
    const bool terminal = ::tcgetattr(STDIN_FILENO, &old) == 0;
    if (terminal) {
        termios quiet = old;
        // Only the copy loses ECHO; `old` stays as it was, to be put back after the line is read.
        quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
        ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet);
    }
    std::optional<std::string> line = Line(in);
    if (terminal) ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &old);
    // The Enter key was not echoed either, so the cursor is moved to the next line here.
    err << "\n";
    return line;
}

}  // namespace

int SetDeskPasswordCommand(const Options& o, const std::function<std::string()>& now, std::istream& in,
                           std::ostream& out, std::ostream& err) {
    if (!ValidUser(o.deskUser)) {
        err << "orderd: --user wants a name of letters, digits and punctuation without spaces (at most 64), not '"
            << o.deskUser << "'; nothing was changed\n";
        return 1;
    }
    std::optional<std::string> password;
    // Both tests are needed: `in` may be another stream while the program has a terminal, and
    // std::cin may be a pipe or a file. In those cases one line is read, without prompts.
    if (&in == &std::cin && ::isatty(STDIN_FILENO)) {
        password = Hidden("order desk password for " + o.deskUser + ": ", in, err);
        const std::optional<std::string> again = Hidden("the same password again: ", in, err);
        if (password && again && *password != *again) {
            err << "orderd: the two passwords differ; nothing was changed\n";
            return 1;
        }
    } else {
        password = Line(in);
    }
    // End of input and an empty line are treated alike, so an empty password can't be set.
    if (!password || password->empty()) {
        err << "orderd: no password was given: write it as one line on standard input, or run orderd passwd at a "
               "terminal; nothing was changed\n";
        return 1;
    }
    // The store is opened only after the name and the password have passed, which keeps the
    // "nothing was changed" of the messages above true.
    const std::unique_ptr<OrderStore> store = OpenOrderStore(o.database, StoreAccess::Create);
    store->SetDeskPassword(o.deskUser, HashDeskPassword(*password), now());
    out << "order desk password of " << o.deskUser << " set in " << DatabaseName(o.database) << "\n";
    return 0;
}

}  // namespace orderd
