// Listing, showing and deciding orders from the command line.
#include "order_commands.h"

#include <pwd.h>
#include <unistd.h>

#include <iostream>
#include <memory>

#include "desk_password_command.h"
#include "order_backup.h"
#include "order_decision.h"
#include "order_listing.h"
#include "order_store.h"

namespace orderd {

namespace {

// Who decides when --by is not given: the user running the command.
std::string CurrentUser() {
    // A user id without a passwd entry, or with an empty name there, falls through to the number,
    // as in "uid 1001". The result is never empty, and it must not be: OrderDesk::ReplyFor takes
    // an order without decidedBy for an old one and sends the script's texts instead of the
    // decision's.
    if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_name && *pw->pw_name) return pw->pw_name;
    return "uid " + std::to_string(::getuid());
}

// Called for Approve, Decline and Error alone, so the default case stands for Error; another
// deciding command needs its own case here.
Decision DecisionOf(const Options& o) {
    switch (o.command) {
        case Options::Command::Approve: return Approval(o.merchantText);
        case Options::Command::Decline: return Decline(o.message, o.keep);
        default: return ErrorDecision(o.problem, o.detail);
    }
}

// Gives "declined by script at" and the time, or the bare status, such as "waiting", when nobody
// is recorded as deciding.
std::string Described(const StoredOrder& order) {
    std::string text = order.status;
    if (!order.decidedBy.empty()) text += " by " + order.decidedBy + " at " + order.decidedAt;
    return text;
}

}  // namespace

int RunDatabaseCommand(const Options& o, const std::function<std::string()>& now, std::ostream& out,
                       std::ostream& err) {
    using Command = Options::Command;
    Decision decision;
    if (o.command == Command::Approve || o.command == Command::Decline || o.command == Command::Error) {
        // Checked before the database is touched: a text that does not fit changes nothing.
        decision = DecisionOf(o);
        if (const std::string problem = DecisionProblem(decision); !problem.empty()) {
            err << "orderd: " << problem << "; nothing was changed\n";
            return 1;
        }
        decision.decidedBy = o.decidedBy.empty() ? CurrentUser() : o.decidedBy;
        decision.decidedAt = now();
    }
    // Passwd has to return before the store is opened below, because it may make a missing
    // database and the other commands may not.
    if (o.command == Command::Passwd) return SetDeskPasswordCommand(o, now, std::cin, out, err);
    if (o.command == Command::Backup) {
        const int64_t orders = BackUpDatabase(o.database, o.backupFile);
        out << "backed up " << DatabaseName(o.database) << " to " << o.backupFile << ": " << orders
            << (orders == 1 ? " order" : " orders") << "\n";
        return 0;
    }
    // Listing and showing need no write access; the three decisions do.
    const bool onlyReads = o.command == Command::List || o.command == Command::Show;
    const std::unique_ptr<OrderStore> opened =
        OpenOrderStore(o.database, onlyReads ? StoreAccess::ReadOnly : StoreAccess::Existing);
    OrderStore& store = *opened;
    switch (o.command) {
        case Command::List:
            if (o.json) PrintOrdersJson(store.All(o.pendingOnly), out);
            else PrintOrders(store.All(o.pendingOnly), out);
            return 0;
        case Command::Show:
            // An unknown id leaves the switch for the shared message at the end, and so exit code
            // 1.
            if (const std::optional<StoredOrder> order = store.FindById(o.order)) {
                PrintOrder(*order, out);
                return 0;
            }
            break;
        case Command::Approve:
        case Command::Decline:
        case Command::Error: {
            // result.order is read back after the attempt. When someone else decided first, the
            // line printed therefore names that person and time, not the decision made above,
            // which is dropped.
            const DecideResult result = DecideOrder(store, o.order, decision);
            if (result.outcome == DecideResult::Outcome::Decided) {
                out << "order #" << o.order << " " << Described(result.order)
                    << "; the customer's next status request gets the decision\n";
                return 0;
            }
            if (result.outcome == DecideResult::Outcome::AlreadyDecided) {
                err << "orderd: order #" << o.order << " was " << Described(result.order)
                    << " already; nothing was changed\n";
                return 1;
            }
            break;
        }
        default: return 1;
    }
    // Reached by show and by the three decisions when no order has this id.
    err << "orderd: there is no order #" << o.order << " in " << DatabaseName(o.database) << " (orderd list shows them)\n";
    return 1;
}

}  // namespace orderd
