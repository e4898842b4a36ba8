// A load run: orderd started afresh on a free port with an empty database (or several orderd
// instances sharing one PostgreSQL database), many clients placing orders at once, orderd's
// memory watched along the way, then its database checked.
#pragma once

#include <string>
#include <vector>

#include "order_audit.h"

namespace orderd_load {

struct LoadOptions {
    std::string orderd;    // the orderd program
    int connections = 50;  // clients at once, each placing orders one after another
    int orders = 5000;     // orders in all
    int cutPercent = 5;    // orders cut mid-token, per hundred
    bool keep = false;     // keep the run's directory (database, script, log)
    // A PostgreSQL database holding no orders (a connection URI); empty: a new SQLite file in the
    // run's directory.
    std::string database;
    // orderd instances on the database; order i goes to instance i % instances, and a client
    // resuming after a cut poll goes to the next instance.
    int instances = 1;
};

struct MemorySample {
    int ordersDone = 0;
    long residentKb = 0;
};

struct LoadReport {
    LoadOptions options;
    std::string directory;  // where the database and orderd's log are (kept when asked or not clean)
    double seconds = 0;
    double completedPerSecond = 0;
    double p50Ms = 0, p99Ms = 0, p999Ms = 0, maxMs = 0;  // completed orders, connect to complete receipt
    std::vector<MemorySample> memory;                    // start, 1/4, 1/2, 3/4, end; of all instances
    int kindCounts[5] = {};                              // by OrderKind
    int connectionsLeftOpen = 0;                         // by orderd's logs, once every client is done
    std::string orderdEnd;  // how the instances ended: "exit 0" when all stopped as they should
    std::vector<PlacedOrder> placed;  // by order number
    AuditReport audit;

    bool Clean() const { return audit.Clean() && connectionsLeftOpen == 0 && orderdEnd == "exit 0"; }
};

// Raises std::runtime_error when orderd cannot be started, or its database read or holds orders
// before the run.
LoadReport RunLoad(const LoadOptions& options);

}  // namespace orderd_load
