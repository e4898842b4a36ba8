// Parsing orderd's command line and putting the flags over the script.
#include "orderd_options.h"

#include <charconv>
#include <climits>
#include <map>
#include <fstream>
#include <sstream>

#include "asio_net.h"
#include "update_signature_source.h"

namespace orderd {

// Turns the command line into Options and, for the server, into the ServerScript it answers by.
// ParseOptions looks at the first argument: a database command goes to ParseCommand, which has a
// flag set of its own, and anything else is read as flags of serve. Flags that change the default
// behaviour are only collected there, as "name=value" text; ScriptFrom later loads the script,
// applies them over its fallback and checks the result. A bad value such as --waits x therefore
// passes ParseOptions and is refused in ScriptFrom. Both stages report what is wrong by throwing
// ScriptError.
const char* const kUsage =
    "usage: orderd [serve] [options]   answer orders on a port\n"
    "       orderd list [--pending] [--json] [--db FILE|URI]\n"
    "                                   print the stored orders (--pending: those waiting)\n"
    "       orderd show ORDER [--db FILE|URI]\n"
    "                                   print one order (ORDER: its number, as in the list)\n"
    "       orderd approve ORDER [--merchant-text TEXT] [--by NAME] [--db FILE|URI]\n"
    "       orderd decline ORDER --message TEXT [--keep] [--by NAME] [--db FILE|URI]\n"
    "                                   --keep: the customer's program keeps the order to send again\n"
    "       orderd error ORDER --problem TEXT [--detail TEXT] [--by NAME] [--db FILE|URI]\n"
    "                                   decide a waiting order; the customer's next status request\n"
    "                                   gets the decision. These work while the server runs.\n"
    "       orderd backup NEWFILE [--db FILE]\n"
    "                                   copy the SQLite database into the new file NEWFILE while the\n"
    "                                   server runs (a PostgreSQL database: pg_dump)\n"
    "       orderd passwd [--user NAME] [--db FILE|URI]\n"
    "                                   set the order desk's password of NAME (default vendor): one\n"
    "                                   line read from standard input, or asked twice at a terminal\n"
    "list, show and backup only read the database; none of the commands but passwd makes a missing one.\n"
    "\n"
    "options of serve:\n"
    "  --listen ADDRESS        address to listen on (default 127.0.0.1; 0.0.0.0 for all)\n"
    "  --port N                TCP port (default 4444; 0 picks a free one)\n"
    "  --db FILE|URI           the orders' database: a SQLite file (default orders.db), or a\n"
    "                          PostgreSQL connection URI postgresql://USER@HOST/DATABASE, which\n"
    "                          several orderd instances share (the commands take it too)\n"
    "  --tls-cert FILE         the server's certificate (PEM, its chain after it): the port speaks\n"
    "                          TLS 1.2 or later only. A plain port for older clients is a\n"
    "                          second orderd on the same --db with another --port\n"
    "  --tls-key FILE          the certificate's private key (PEM, no passphrase); with --tls-cert\n"
    "  --script FILE           TOML script: password, merchant, behaviour per product\n"
    "  --password-file FILE    file whose first line is the transaction password (not empty)\n"
    "  --merchant TEXT         merchant number sent with receipts\n"
    "  --catalogue FILE        a product's set-up source (the TOML kdwcfg builds from): orders of\n"
    "                          that product whose items or extended price disagree with it get\n"
    "                          an error report; give it once per product\n"
    "  --decide-with PROGRAM   the payment program: run for each order with the order as JSON on its\n"
    "                          standard input, it answers approve, decline or hold as JSON\n"
    "  --decide-seconds N      how long the payment program may take (default 30); an order it\n"
    "                          does not decide in time stays waiting for a person\n"
    "  --desk-port N           serve the order desk, the vendor's web pages of the orders, on\n"
    "                          port N (0 picks a free one); over HTTPS with --tls-cert. Log in\n"
    "                          with the password set by orderd passwd\n"
    "  --desk-listen ADDRESS   address of the order desk (default 127.0.0.1)\n"
    "limits (a connection over a limit or past a deadline is closed and logged):\n"
    "  --max-connections N     open connections in all (default 256)\n"
    "  --max-per-address N     open connections from one client address (default 16)\n"
    "  --header-deadline SECONDS  from a token's first byte (the first token's: from the\n"
    "                          connect) to its complete header (default 10)\n"
    "  --body-deadline SECONDS from a token's header to its last byte (default 30)\n"
    "  --idle-limit SECONDS    between tokens, once the replies are written (default 120)\n"
    "default behaviour (over the script's [default]):\n"
    "  --reply KIND            hold (the default: wait for a person or the payment program);\n"
    "                          for tests and trials approve, wait, message or error\n"
    "  --waits N               waiting notices before approving (wait)\n"
    "  --message TEXT          text of the message (message)\n"
    "  --keep 0|1              whether the client keeps the order (message)\n"
    "  --problem TEXT          first line of the error report (error)\n"
    "  --detail TEXT           second line of the error report (error)\n"
    "  --cut-after K           close the connection after K bytes of a reply\n"
    "  --cut-times N           cut only the first N replies (default: every one)\n"
    "  --damage-auth           send replies with a damaged authentication block\n"
    "  --version-reply KIND    answer to version requests: current, newer, refuse or error\n"
    "  --update-status N       status of a newer version (1..255; default 1)\n"
    "  --download-url URL      where a newer version lies: [user[:password]@]host/path\n"
    "  --post-download-message TEXT  shown after the newer version was downloaded\n"
    "  --update-file FILE      the newer version as this machine has it; its signature is read\n"
    "                          from FILE.sig (kdwcfg sign) and sent with the reply\n"
    "  --update-public-key PEM the vendor's public key: a signature that does not match the\n"
    "                          file when a reply is made is not sent (an error report instead)\n"
    "  --without-updates       start even though an update cannot be offered (orderd checks\n"
    "                          every signed update before it listens and otherwise refuses to\n"
    "                          start): no version reply offers a newer version, the customer\n"
    "                          is told that no update is offered\n"
    "\n"
    "It prints \"orderd listening on ADDRESS:PORT\" once it listens, and stops on SIGTERM or SIGINT.\n"
    "Every line it logs starts with its time, UTC (2026-12-17T22:51:03Z).\n";

namespace {

// Reads the whole of `text` as a decimal number within low..high, both ends included. The range
// check happens in long long, so callers can cast the result to a narrower type without changing
// it: for --port, 65536 parses but is over the high of 65535 and is refused before the cast to
// uint16_t.
long long Number(const std::string& flag, const std::string& text, long long low, long long high) {
    long long v = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    // from_chars skips no blanks and takes no plus sign, so " 5" and "+5" fail, as does empty
    // text. It stops at the first character that is no digit, so "12x" gives 12 with `end` short
    // of the text's end; the second test refuses that. A number too large for long long comes back
    // as an error in `ec`.
    if (ec != std::errc() || end != text.data() + text.size() || v < low || v > high)
        throw ScriptError(flag + " wants a whole number from " + std::to_string(low) + " to " + std::to_string(high) +
                          ", not '" + text + "'");
    return v;
}

// Gives back an empty string for an empty file as well as for an empty first line; ScriptFrom
// refuses both through Blank. Other blanks around the password are kept, since they may belong to
// it.
std::string FirstLine(const std::string& path) {
    std::ifstream in(path);
    if (!in) throw ScriptError("cannot read the password file " + path);
    std::string line;
    std::getline(in, line);
    // getline drops the line feed only. A file with CRLF line ends would otherwise give
    // "secret\r", a password that matches nothing.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return line;
}

// A password of nothing but blanks is a file or a script entry left unfilled, not a password.
bool Blank(const std::string& text) { return text.find_first_not_of(" \t") == std::string::npos; }

// The first arguments that select a database command. "serve" is not among them: ParseOptions
// handles it itself, so NamesACommand answers false for it.
const std::map<std::string, Options::Command>& CommandNames() {
    using Command = Options::Command;
    // Built on the first call and kept for the life of the process, so the reference handed out
    // stays valid.
    static const std::map<std::string, Command> kCommands{
        {"list", Command::List},       {"show", Command::Show},   {"approve", Command::Approve},
        {"decline", Command::Decline}, {"error", Command::Error}, {"backup", Command::Backup},
        {"passwd", Command::Passwd},
    };
    return kCommands;
}

// An address to listen on, as given: IPv4 or IPv6 digits, not a host name.
std::string Address(const std::string& flag, const std::string& text) {
    // The overload with an error code does not throw, so a bad address can be reported as a
    // ScriptError that names the flag. The parsed address is dropped: the call only tests the
    // text, which is stored as given.
    boost::system::error_code ec;
    asio::ip::make_address(text, ec);
    if (ec)
        throw ScriptError(flag + " wants an address of this machine in digits (127.0.0.1, 0.0.0.0 for all, ::1), not '" +
                          text + "'");
    return text;
}

// The order a command names: its number, as the list shows it ("12" or "#12").
int64_t OrderNumber(const std::string& text) {
    // At most one leading '#' is taken off: "#12" gives "12", while "#" alone gives empty text and
    // "##12" gives "#12", both of which Number refuses.
    const std::string digits = !text.empty() && text[0] == '#' ? text.substr(1) : text;
    return Number("ORDER", digits, 1, INT32_MAX);
}

// The flags of the commands on a database.
void ParseCommand(Options& o, const std::vector<std::string>& args, size_t i) {
    using Command = Options::Command;
    // `i` comes in one past the command's name, so it must be at least 1.
    const std::string name = args[i - 1];
    // Moves the loop's own `i` onto the value, so the loop's ++i then steps past it. The next
    // argument is taken whatever it looks like: a text that starts with a dash is accepted as a
    // value.
    auto value = [&](const std::string& flag) -> std::string {
        if (i + 1 >= args.size()) throw ScriptError(flag + " needs a value");
        return args[++i];
    };
    // Worked out before the loop, because --help overwrites o.command while the arguments are
    // being read.
    const bool decides = o.command == Command::Approve || o.command == Command::Decline || o.command == Command::Error;
    const bool namesOrder = decides || o.command == Command::Show;
    // Whether an argument was given is kept apart from its text, so that --message "" counts as
    // given and is not reported as missing.
    bool orderGiven = false, messageGiven = false, problemGiven = false;
    // A flag is matched together with the command it belongs to, so one that belongs elsewhere
    // falls through to the final throw: `show 12 --json` is refused, not ignored.
    for (; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--help" || a == "-h") o.command = Command::Help;
        else if (a == "--db") o.database = value(a);
        else if (o.command == Command::List && a == "--pending") o.pendingOnly = true;
        else if (o.command == Command::List && a == "--json") o.json = true;
        else if (decides && a == "--by") o.decidedBy = value(a);
        else if (o.command == Command::Approve && a == "--merchant-text") o.merchantText = value(a);
        else if (o.command == Command::Decline && a == "--message") o.message = value(a), messageGiven = true;
        else if (o.command == Command::Decline && a == "--keep") o.keep = true;
        else if (o.command == Command::Error && a == "--problem") o.problem = value(a), problemGiven = true;
        else if (o.command == Command::Error && a == "--detail") o.detail = value(a);
        else if (o.command == Command::Passwd && a == "--user") o.deskUser = value(a);
        else if (namesOrder && !orderGiven && !a.starts_with("-")) {
            // Reached for the first bare argument only. In `approve 12 13` the 13 finds orderGiven
            // set and is refused, so the command never decides a different order than the first
            // one named. "-5" starts with a dash and is refused as an unknown argument, before it
            // is read as a number.
            o.order = OrderNumber(a);
            orderGiven = true;
        } else if (o.command == Command::Backup && o.backupFile.empty() && !a.starts_with("-") && !a.empty())
            o.backupFile = a;
        else throw ScriptError(name + " does not take " + a + " (orderd --help lists what it takes)");
    }
    // Comes before the checks for required arguments, so that `orderd approve --help` works
    // without an order number.
    if (o.command == Command::Help) return;
    if (namesOrder && !orderGiven) throw ScriptError(name + " needs the number of the order");
    // An empty file name is never stored by the loop, so an empty backupFile here means that no
    // usable name was given.
    if (o.command == Command::Backup && o.backupFile.empty())
        throw ScriptError("backup needs the name of the new file to write: orderd backup NEWFILE [--db FILE]");
    if (o.command == Command::Decline && !messageGiven)
        throw ScriptError("decline needs --message TEXT: the text the customer reads");
    if (o.command == Command::Error && !problemGiven) throw ScriptError("error needs --problem TEXT");
}

}  // namespace

// Looks at the first argument only. In `orderd --db x list` the first is a flag, so the line is
// read as serve's and "list" is refused there as unknown.
bool NamesACommand(const std::vector<std::string>& args) {
    return !args.empty() && CommandNames().contains(args[0]);
}

// With no arguments at all the result is serve with the defaults of Options. Nothing is opened or
// read here: script, password and certificate files are only noted by name.
Options ParseOptions(const std::vector<std::string>& args) {
    using Command = Options::Command;
    Options o;
    size_t i = 0;
    if (i < args.size() && args[i] == "serve") ++i;
    else if (NamesACommand(args)) {
        // `i` is still 0 here, so ParseCommand starts at 1, just after the command's name.
        o.command = CommandNames().at(args[i]);
        ParseCommand(o, args, i + 1);
        return o;
    }
    auto value = [&](const std::string& flag) -> std::string {
        if (i + 1 >= args.size()) throw ScriptError(flag + " needs a value");
        return args[++i];
    };
    // A flag with a single value may be repeated and the last one wins; --catalogue and the
    // behaviour flags add to their lists instead. Behaviour flags lose their two dashes on the
    // way: `--waits 3` is stored as "waits=3". --damage-auth takes no value and is stored with
    // "=1" to have the same form.
    for (; i < args.size(); ++i) {
        // Bound to the element, not to `i`. In Number(a, value(a), ...) the arguments may be
        // evaluated in either order, and value() moves `i`; `a` still names the flag in both
        // cases.
        const std::string& a = args[i];
        // Parsing goes on after --help, so a later argument that is unknown or lacks its value is
        // still refused.
        if (a == "--help" || a == "-h") o.command = Command::Help;
        else if (a == "--db") o.database = value(a);
        else if (a == "--listen") o.listen = Address(a, value(a));
        else if (a == "--port") o.port = static_cast<uint16_t>(Number(a, value(a), 0, 65535));
        else if (a == "--desk-port") o.deskPort = static_cast<uint16_t>(Number(a, value(a), 0, 65535));
        else if (a == "--desk-listen") o.deskListen = Address(a, value(a));
        else if (a == "--script") o.scriptFile = value(a);
        else if (a == "--tls-cert") o.tlsCertificate = value(a);
        else if (a == "--tls-key") o.tlsKey = value(a);
        else if (a == "--password-file") o.passwordFile = value(a);
        else if (a == "--merchant") o.merchant = value(a);
        else if (a == "--decide-with") o.decideWith = value(a);
        else if (a == "--catalogue") o.catalogues.push_back(value(a));
        else if (a == "--decide-seconds") o.decideSeconds = static_cast<int>(Number(a, value(a), 1, 3600));
        else if (a == "--max-connections") o.limits.maxConnections = static_cast<size_t>(Number(a, value(a), 1, 100000));
        else if (a == "--max-per-address") o.limits.maxPerAddress = static_cast<size_t>(Number(a, value(a), 1, 100000));
        else if (a == "--header-deadline") o.limits.headerDeadline = std::chrono::seconds(Number(a, value(a), 1, 86400));
        else if (a == "--body-deadline") o.limits.bodyDeadline = std::chrono::seconds(Number(a, value(a), 1, 86400));
        else if (a == "--idle-limit") o.limits.idleLimit = std::chrono::seconds(Number(a, value(a), 1, 86400));
        else if (a == "--damage-auth") o.behaviourFlags.push_back("damage-auth=1");
        else if (a == "--without-updates") o.withoutUpdates = true;
        else if (a == "--reply" || a == "--waits" || a == "--message" || a == "--keep" || a == "--problem" ||
                 a == "--detail" || a == "--cut-after" || a == "--cut-times" || a == "--version-reply" || a == "--update-status" ||
                 a == "--download-url" || a == "--post-download-message" || a == "--update-file" ||
                 a == "--update-public-key")
            o.behaviourFlags.push_back(a.substr(2) + "=" + value(a));
        else throw ScriptError("unknown argument " + a + " (orderd --help lists them)");
    }
    // True when exactly one of the two is given; both or neither passes.
    if (o.tlsCertificate.has_value() != o.tlsKey.has_value())
        throw ScriptError("--tls-cert and --tls-key go together: give the server's certificate and its key");
    return o;
}

// Settles the precedence: the script file first, then --password-file and --merchant, then the
// behaviour flags. The result has a password that was set and is not blank, or ScriptError is
// thrown.
ServerScript ScriptFrom(const Options& options) {
    ServerScript script = options.scriptFile ? LoadScript(*options.scriptFile) : ServerScript{};
    // A password file replaces the script's password before that one is looked at, so a script
    // with a blank password is accepted as long as the file has a good one.
    if (options.passwordFile) {
        script.password = FirstLine(*options.passwordFile);
        script.passwordSet = true;
        if (Blank(script.password))
            throw ScriptError("the password file " + *options.passwordFile +
                              " has no password on its first line: write the products' transaction password "
                              "(TransactionPassword of the configuration) there");
    } else if (script.passwordSet && Blank(script.password))
        throw ScriptError(*options.scriptFile +
                          ": password is empty: set it to the products' transaction password (TransactionPassword "
                          "of the configuration), or give --password-file");
    // Tests whether the flag was given, not its text: --merchant "" clears the script's merchant
    // number.
    if (options.merchant) script.merchant = *options.merchant;
    // A reference, so the assignments below change the script that is returned. Fields that no
    // flag names keep what the script gave them.
    ProductScript& d = script.fallback;
    // Goes in command-line order, so `--waits 2 --waits 5` ends with 5. The chain of names has no
    // final else: a behaviour flag added to ParseOptions must be added here too, or it is accepted
    // and has no effect.
    for (const std::string& flag : options.behaviourFlags) {
        // Splits at the first '=', which is the one ParseOptions put in; the value may hold more.
        // "download-url=host/f?a=b" gives the name --download-url and the value host/f?a=b.
        const size_t eq = flag.find('=');
        // The dashes are put back so that error messages show the flag as it was typed.
        const std::string name = "--" + flag.substr(0, eq), v = flag.substr(eq + 1);
        if (name == "--reply") d.reply = ParseReplyKind(v, name);
        else if (name == "--waits") d.waits = static_cast<int>(Number(name, v, 0, 1000000));
        else if (name == "--message") d.message = v;
        else if (name == "--keep") d.keep = Number(name, v, 0, 1) == 1;
        else if (name == "--problem") d.problem = v;
        else if (name == "--detail") d.detail = v;
        else if (name == "--cut-after") d.cutAfter = static_cast<size_t>(Number(name, v, 0, 1000000));
        else if (name == "--cut-times") d.cutTimes = static_cast<int>(Number(name, v, 0, 1000000));
        else if (name == "--damage-auth") d.damageAuth = true;
        else if (name == "--version-reply") d.versionReply = ParseVersionKind(v, name);
        else if (name == "--update-status") d.updateStatus = static_cast<int>(Number(name, v, 1, 255));
        else if (name == "--download-url") d.downloadUrl = v;
        else if (name == "--post-download-message") d.postDownloadMessage = v;
        else if (name == "--update-file") d.updateFile = v;
        else if (name == "--update-public-key") d.updateKey = LoadUpdatePublicKey(v, name);
    }
    // Has to wait for the last flag: the fields can come partly from the script and partly from
    // flags in any order, so they can be judged together only now.
    CheckVersionFields(d, "the flags");
    // Reached with passwordSet false when neither source gave a password; a blank one was refused
    // above with a message of its own.
    if (!script.passwordSet)
        throw ScriptError("the transaction password is missing: set password in the script or give --password-file");
    return script;
}

}  // namespace orderd
