// Running the clients against one orderd and putting the figures together.
#include "load_run.h"

#include <stdlib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <thread>

#include "orderd_process.h"

namespace orderd_load {

namespace {

using Clock = std::chrono::steady_clock;

std::string MakeRunDirectory() {
    std::string pattern = (std::filesystem::temp_directory_path() / "orderd-load-XXXXXX").string();
    // mkdtemp writes the chosen name over the X's in place, so `pattern` is the new directory's
    // path afterwards.
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("cannot make a directory for the run in " + pattern);
    return pattern;
}

// Nearest rank: the smallest value with at least `share` of the values at or below it.
double Percentile(const std::vector<double>& sorted, double share) {
    if (sorted.empty()) return 0;
    // Of ten values, a share of 0.50 gives rank 5, the fifth value, and 0.99 gives rank 10, the
    // largest. The clamp keeps a share of 0 at the first value.
    const size_t rank = static_cast<size_t>(std::ceil(share * static_cast<double>(sorted.size())));
    return sorted[std::clamp<size_t>(rank, 1, sorted.size()) - 1];
}

// The run in its own directory; the caller removes the directory when this raises.
LoadReport RunIn(const std::string& directory, const LoadOptions& options) {
    LoadReport report;
    report.options = options;
    report.directory = directory;
    const std::filesystem::path dir = report.directory;
    // The temporary stream closes at the end of this statement, so the script is written out
    // before an orderd reads it.
    std::ofstream(dir / "script.toml") << LoadScript();
    const std::string database = options.database.empty() ? (dir / "orders.db").string() : options.database;
    if (const int stored = CountOrders(database); stored > 0)
        throw std::runtime_error("the database holds " + std::to_string(stored) +
                                 " orders already; the run's check needs one without orders");

    std::vector<PlacedOrder>& placed = report.placed;
    // Sized once, before the clients start: each then writes only the elements of its own order
    // numbers, which needs no lock. A latency left at -1 marks an order that did not complete.
    placed.resize(static_cast<size_t>(options.orders));
    std::vector<double> latencyMs(placed.size(), -1);
    {
        // All clients come from one address, and each may still be counted for the connection it
        // has just closed: room for twice as many, so that none is refused.
        const std::string room = std::to_string(std::max(16, 2 * options.connections));
        std::vector<std::unique_ptr<OrderdProcess>> instances;
        std::vector<std::string> logs;
        std::vector<uint16_t> ports;
        for (int n = 0; n < options.instances; ++n) {
            logs.push_back((dir / (n == 0 ? std::string("orderd.log") : "orderd-" + std::to_string(n + 1) + ".log")).string());
            instances.push_back(std::make_unique<OrderdProcess>(
                options.orderd, std::vector<std::string>{"--port", "0", "--db", database, "--script",
                                                         (dir / "script.toml").string(),
                                                         "--max-connections", room, "--max-per-address", room},
                logs.back()));
            // Port 0 lets the system pick a free port for each instance, so the real one must be
            // asked for. All the instances share one database.
            ports.push_back(instances.back()->Port());
        }
        std::mutex memoryLock;
        // Client threads call this too, so the lock guards the push into report.memory. The
        // processes are measured before it is taken, so samples can arrive out of order.
        const auto sample = [&](int done) {
            long kb = 0;
            for (const auto& orderd : instances) kb += orderd->ResidentKb().value_or(0);
            std::lock_guard<std::mutex> hold(memoryLock);
            report.memory.push_back({done, kb});
        };
        sample(0);
        // Ten orders give marks at 2, 5 and 7. With fewer than four, a mark of 0 is never met, as
        // `finished` starts at 1.
        const int quarter[] = {options.orders / 4, options.orders / 2, options.orders * 3 / 4};

        std::atomic<int> next{0}, done{0};
        const Clock::time_point start = Clock::now();
        std::vector<std::thread> clients;
        for (int c = 0; c < options.connections; ++c) {
            clients.emplace_back([&] {
                // Still zeros until this client completes an order, so a returning order before
                // that goes out as a new installation.
                std::array<int32_t, 2> installation{};  // the NetStamp this client was given last
                // fetch_add hands each number to one client only; each client leaves when it draws
                // a number past the last.
                for (int i; (i = next.fetch_add(1)) < options.orders;) {
                    PlacedOrder& p = placed[static_cast<size_t>(i)];
                    p.kind = KindOf(i, options.cutPercent);
                    // Every fourth order comes from an installation that ordered before.
                    const bool returning = p.kind == OrderKind::Approve && i % 4 == 0;
                    const Clock::time_point began = Clock::now();
                    // Orders go round the instances, and PlaceOrder is also given the port of the
                    // next one. With three, order 5 gets instance 2 and then 0; with one instance
                    // both ports are the same.
                    const size_t at = static_cast<size_t>(i % options.instances);
                    p.result = PlaceOrder(ports[at], ports[(at + 1) % ports.size()], i, p.kind,
                                          returning ? installation : std::array<int32_t, 2>{});
                    if (p.result.completed) {
                        latencyMs[static_cast<size_t>(i)] =
                            std::chrono::duration<double, std::milli>(Clock::now() - began).count();
                        installation = p.result.receipt.NetStamp;
                    }
                    // Each client gets a different count here, so just one of them takes the
                    // sample at a quarter mark.
                    const int finished = done.fetch_add(1) + 1;
                    if (std::find(std::begin(quarter), std::end(quarter), finished) != std::end(quarter))
                        sample(finished);
                }
            });
        }
        // After the joins no client writes any more, so the results can be read without a lock.
        for (std::thread& t : clients) t.join();
        report.seconds = std::chrono::duration<double>(Clock::now() - start).count();
        // Every client has closed its connection; orderd must have ended each one by now or soon.
        const auto leftOpen = [&] {
            int open = 0;
            for (const std::string& log : logs) open += OpenConnections(ReadFile(log));
            return open;
        };
        // The logs are read again up to a hundred times, 100 ms apart, so about ten seconds are
        // allowed. The last count stays in the report, and the wait is outside the measured
        // seconds.
        for (int i = 0; i < 100 && (report.connectionsLeftOpen = leftOpen()) != 0; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        sample(options.orders);
        std::sort(report.memory.begin(), report.memory.end(),
                  [](const MemorySample& a, const MemorySample& b) { return a.ordersDone < b.ordersDone; });
        for (const auto& orderd : instances) {
            // Asked before Stop, so that an instance that ended by itself is told apart from one
            // stopped here.
            const std::string early = orderd->Ended();
            const std::string end = early.empty() ? orderd->Stop() : "ended during the run: " + early;
            // Keeps the first end that is not "exit 0": a clean instance stopped later does not
            // hide it, and the remaining ones are still stopped.
            if (report.orderdEnd.empty() || report.orderdEnd == "exit 0") report.orderdEnd = end;
        }
    }

    // Done after the block above, when the instances have been stopped and no longer write to the
    // database.
    report.audit = AuditOrders(database, placed);
    for (const PlacedOrder& p : placed) ++report.kindCounts[static_cast<int>(p.kind)];
    std::vector<double> sorted;
    for (double ms : latencyMs)
        if (ms >= 0) sorted.push_back(ms);
    std::sort(sorted.begin(), sorted.end());
    // Only completed orders count here and in the percentiles, so the rate can be well below
    // orders divided by seconds.
    report.completedPerSecond = report.seconds > 0 ? static_cast<double>(sorted.size()) / report.seconds : 0;
    report.p50Ms = Percentile(sorted, 0.50);
    report.p99Ms = Percentile(sorted, 0.99);
    report.p999Ms = Percentile(sorted, 0.999);
    report.maxMs = sorted.empty() ? 0 : sorted.back();
    // Clean is asked last, once the audit and the instances' ends are in the report. A run that is
    // not clean keeps its directory with the logs.
    if (!options.keep && report.Clean()) {
        std::error_code ignored;
        std::filesystem::remove_all(dir, ignored);
        report.directory.clear();
    }
    return report;
}

}  // namespace

LoadReport RunLoad(const LoadOptions& options) {
    // Zero instances would also make the remainder that spreads the orders divide by zero.
    if (options.connections < 1 || options.orders < 1 || options.instances < 1)
        throw std::runtime_error("no connections, no orders or no orderd instances");
    const std::string directory = MakeRunDirectory();
    try {
        return RunIn(directory, options);
    } catch (...) {
        if (!options.keep) {
            // The error_code form does not throw for a failed removal, so the run's own exception
            // is the one raised again below.
            std::error_code ignored;
            std::filesystem::remove_all(directory, ignored);
        }
        throw;
    }
}

}  // namespace orderd_load
