// Update signature checks on a worker thread, their results handed back to the desk on the I/O
// thread, so that digesting a large update never stalls the other connections.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "asio_net.h"
#include "order_desk.h"

namespace orderd {

class SignatureChecks {
public:
    SignatureChecks(asio::io_context& io, OrderDesk& desk) : io_(io), desk_(desk) {}

    // Runs `check` unless a check of the same file runs already; either way `done` is called on
    // the I/O thread once the desk has that check's result.
    void Run(const UpdateSignatureCache::Check& check, std::function<void()> done);

private:
    using Key = std::pair<std::string, kdw::UpdatePublicKey>;

    asio::io_context& io_;
    OrderDesk& desk_;
    std::map<Key, std::vector<std::function<void()>>> waiting_;
    // Last, so that a check still running ends before the rest goes.
    asio::thread_pool worker_{1};
};

}  // namespace orderd
