// orderd_load: many clients placing orders with orderd at once; prints throughput, latency and
// orderd's memory, and checks that every completed order is stored once and whole.
#include <unistd.h>

#include <charconv>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "load_run.h"

namespace {

// Turns the command line into load options, runs the load once and reports it as text for people
// plus one csv line for scripts. main parses first, so a bad argument ends with status 2 before
// the run begins; after that a single report comes back, Print only reads it, and its Clean
// verdict picks between status 0 and 1. Parse starts from the defaults of LoadOptions and
// overwrites what the flags name. The usage text repeats those defaults by hand, so a changed
// default has to be changed in both places.
const char* const kUsage =
    "usage: orderd_load [--orderd PROGRAM] [--connections N] [--orders M] [--cut-percent P] [--keep]\n"
    "                   [--db postgresql://...] [--instances K]\n"
    "  starts PROGRAM (default: orderd beside this program) on a free port of 127.0.0.1 with an\n"
    "  empty database, lets N clients at once (default 50) place M orders in all (default 5000),\n"
    "  P of every hundred (default 5) cut mid-token, then checks the database. Prints the figures\n"
    "  --db: a PostgreSQL database without orders instead of a new SQLite file; --instances: K\n"
    "  orderd on the database (default 1), the orders spread over them, a client whose poll was\n"
    "  cut resuming at the next one.\n"
    "  and a line \"csv:connections,orders,seconds,orders/s,p50 ms,p99 ms,p99.9 ms,max ms,\n"
    "  VmRSS kB at start,1/4,1/2,3/4,end\". Exits 1 when an order was lost, duplicated or\n"
    "  half-stored, an exchange broke, orderd kept a connection the client had closed, or\n"
    "  orderd did not stop cleanly.\n";

// from_chars takes no leading space or plus sign and stops at the first character that is no
// digit, so the check on end is what rejects "50x": it parses 50 but leaves the x over. Both
// bounds are allowed values. The flag is passed in only to name it in the message.
int Number(const std::string& flag, const std::string& text, int low, int high) {
    int v = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (ec != std::errc() || end != text.data() + text.size() || v < low || v > high)
        throw std::invalid_argument(flag + " wants a whole number from " + std::to_string(low) + " to " +
                                    std::to_string(high) + ", not '" + text + "'");
    return v;
}

// Follows the /proc/self/exe link to the running binary, so the default does not depend on the
// current directory: a binary at /opt/bin/orderd_load gives /opt/bin/orderd. When the link cannot
// be read, the bare name is returned instead of raising.
std::string OrderdBesideThis() {
    std::error_code ec;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::string("orderd") : (self.parent_path() / "orderd").string();
}

orderd_load::LoadOptions Parse(const std::vector<std::string>& args) {
    orderd_load::LoadOptions o;
    o.orderd = OrderdBesideThis();
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Moves i on to the flag's value, so the loop's own ++i then lands on the next flag. The
        // reference a was bound before the move and still names the flag in messages. A value is
        // taken whatever it looks like, even when it starts with dashes.
        const auto value = [&]() -> std::string {
            if (i + 1 >= args.size()) throw std::invalid_argument(a + " needs a value");
            return args[++i];
        };
        if (a == "--orderd") o.orderd = value();
        else if (a == "--connections") o.connections = Number(a, value(), 1, 1000);
        else if (a == "--orders") o.orders = Number(a, value(), 1, 10000000);
        else if (a == "--cut-percent") o.cutPercent = Number(a, value(), 0, 80);
        else if (a == "--keep") o.keep = true;
        else if (a == "--instances") o.instances = Number(a, value(), 1, 16);
        else if (a == "--db") {
            o.database = value();
            // Takes the same two prefixes by which the audit tells a PostgreSQL database from a
            // SQLite path; the two tests have to stay in step, or a URI let through here would be
            // opened as a file there.
            if (!o.database.starts_with("postgresql://") && !o.database.starts_with("postgres://"))
                throw std::invalid_argument("--db wants a PostgreSQL connection URI (postgresql://...)");
        }
        else throw std::invalid_argument("unknown argument " + a);
    }
    return o;
}

void Print(const orderd_load::LoadReport& r) {
    const orderd_load::AuditReport& a = r.audit;
    if (r.options.instances > 1) std::printf("%d orderd instances on one database\n", r.options.instances);
    std::printf("orderd load: %d connections, %d orders (%d approved at once, %d waiting for approval, %d cut while"
                " polling, %d cut mid-token, %d abandoned after sending)\n",
                r.options.connections, r.options.orders, r.kindCounts[0], r.kindCounts[1], r.kindCounts[2],
                r.kindCounts[3], r.kindCounts[4]);
    // Abandoned orders are printed as stored out of placed, because either outcome is allowed for
    // them; the placed figure is kindCounts[4], the same one the line above prints.
    std::printf("stored: %d rows; %d completed orders, %d lost, %d duplicated, %d half-stored, %d cut orders stored,"
                " %d of %d abandoned stored, %d exchanges broken\n",
                a.rows, a.completed, a.lost, a.duplicated, a.halfStored, a.cutStored, a.abandonedStored,
                r.kindCounts[4], a.failed);
    std::printf("throughput: %.1f completed orders/s over %.2f s\n", r.completedPerSecond, r.seconds);
    std::printf("latency (connect to complete receipt): p50 %.2f ms, p99 %.2f ms, p99.9 %.2f ms, max %.2f ms\n",
                r.p50Ms, r.p99Ms, r.p999Ms, r.maxMs);
    std::printf("orderd VmRSS:");
    for (const orderd_load::MemorySample& m : r.memory) std::printf(" %ld kB after %d orders;", m.residentKb, m.ordersDone);
    std::printf("\norderd: %d connections left open after the clients closed theirs; %s\n", r.connectionsLeftOpen,
                r.orderdEnd.c_str());
    for (const std::string& line : a.problems) std::printf("problem: %s\n", line.c_str());
    if (!r.directory.empty()) std::printf("kept: %s\n", r.directory.c_str());
    // Eight fixed columns, then one per memory sample. With the five samples of a full run that
    // makes 13 columns, in the order the usage text gives, so a new figure has to be added in both
    // places.
    std::printf("csv:%d,%d,%.3f,%.3f,%.3f,%.3f,%.3f,%.3f", r.options.connections, r.options.orders, r.seconds,
                r.completedPerSecond, r.p50Ms, r.p99Ms, r.p999Ms, r.maxMs);
    for (const orderd_load::MemorySample& m : r.memory) std::printf(",%ld", m.residentKb);
    std::printf("\n");
}

}  // namespace

int main(int argc, char** argv) {
    orderd_load::LoadOptions options;
    try {
        const std::vector<std::string> args(argv + 1, argv + argc);
        if (!args.empty() && (args[0] == "--help" || args[0] == "-h")) {
            std::cout << kUsage;
            return 0;
        }
        options = Parse(args);
    } catch (const std::exception& e) {
        std::cerr << "orderd_load: " << e.what() << "\n" << kUsage;
        return 2;
    }
    try {
        const orderd_load::LoadReport report = orderd_load::RunLoad(options);
        Print(report);
        // A run that finished but found problems and a run that raised both end with 1; only the
        // output tells them apart.
        return report.Clean() ? 0 : 1;
    } catch (const std::exception& e) {
        std::cerr << "orderd_load: " << e.what() << std::endl;
        return 1;
    }
}
