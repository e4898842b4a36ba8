// How many connections orderd holds, in all and per client address, against its limits.
#pragma once

#include <cstddef>
#include <map>
#include <memory>
#include <string>

namespace orderd {

class ConnectionCounts {
public:
    ConnectionCounts(size_t maxConnections, size_t maxPerAddress)
        : maxConnections_(maxConnections), maxPerAddress_(maxPerAddress) {}

    // Empty when one more connection from `address` is within the limits, and it is counted;
    // otherwise why it is not, for the log.
    std::string Admit(const std::string& address) {
        if (total_ >= maxConnections_)
            return "not admitted: already " + std::to_string(total_) + " connections (--max-connections)";
        size_t& fromAddress = perAddress_[address];
        if (fromAddress >= maxPerAddress_)
            return "not admitted: already " + std::to_string(fromAddress) +
                   " connections from this address (--max-per-address)";
        ++fromAddress;
        ++total_;
        return {};
    }

    void Release(const std::string& address) {
        const auto at = perAddress_.find(address);
        if (at == perAddress_.end()) return;
        if (--at->second == 0) perAddress_.erase(at);
        --total_;
    }

private:
    size_t maxConnections_, maxPerAddress_;
    size_t total_ = 0;
    std::map<std::string, size_t> perAddress_;
};

// One admitted connection's place in the counts, given back when it is closed or destroyed.
class Admission {
public:
    Admission(std::shared_ptr<ConnectionCounts> counts, std::string address)
        : counts_(std::move(counts)), address_(std::move(address)) {}
    Admission(const Admission&) = delete;
    Admission& operator=(const Admission&) = delete;
    ~Admission() { counts_->Release(address_); }

private:
    std::shared_ptr<ConnectionCounts> counts_;
    std::string address_;
};

}  // namespace orderd
