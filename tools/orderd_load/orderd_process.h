// orderd as a child process of the load client: started on a free port of 127.0.0.1 with its
// output in a log file, watched for its resident memory, stopped with SIGTERM.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace orderd_load {

class OrderdProcess {
public:
    // Raises std::runtime_error, with the end of the log, when orderd does not start listening.
    OrderdProcess(const std::string& program, const std::vector<std::string>& args, const std::string& logFile);
    ~OrderdProcess();
    OrderdProcess(const OrderdProcess&) = delete;
    OrderdProcess& operator=(const OrderdProcess&) = delete;

    uint16_t Port() const { return port_; }
    pid_t Pid() const { return pid_; }
    // VmRSS in kB; none once the process is gone.
    std::optional<long> ResidentKb() const;
    // Empty while it runs; otherwise how it ended.
    std::string Ended();
    // SIGTERM and wait; how it ended ("exit 0" when it stopped as it should).
    std::string Stop();

private:
    std::string Describe(int status) const;

    pid_t pid_ = 0;
    uint16_t port_ = 0;
    std::string ended_;
};

std::string ReadFile(const std::string& path);

// Connections orderd's log shows opened and not yet ended: "PEER: connected" lines less the
// lines that end a connection (every line of a peer but the connect, the replies and the refusal
// of a connection over orderd's limits).
int OpenConnections(const std::string& log);

}  // namespace orderd_load
