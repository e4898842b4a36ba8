// Orders decided by the payment program: each new order's program run happens on a worker
// thread, so that no customer waits for another's payment, and its answer is stored on the
// server's own thread. An order the program does not decide stays waiting for a person.
#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <ostream>
#include <string>

#include "asio_net.h"
#include "order_store.h"
#include "payment_program.h"
#include "protocol/order_messages.h"

namespace orderd {

class PaymentDecisions {
public:
    PaymentDecisions(asio::io_context& io, OrderStore& store, std::string program, std::chrono::seconds limit,
                     std::function<std::string()> now, std::ostream& log);
    // Waits for the program runs under way; their answers are no longer stored.
    ~PaymentDecisions();

    // Called on the server's thread as an order has been stored.
    void Decide(const StoredOrder& order, const kdw::TOrderMessage& message);

private:
    // The program's answer, or why there is none.
    struct Run {
        std::optional<PaymentAnswer> answer;
        std::string failure;
    };
    void Store(int64_t id, const Run& run);

    asio::io_context& io_;
    OrderStore& store_;
    std::string program_;
    std::chrono::seconds limit_;
    std::function<std::string()> now_;
    std::ostream& log_;
    asio::thread_pool runs_{4};
};

}  // namespace orderd
