// One online order as the DLL sends it, timed from the connect to the receipt: the order
// transaction's window over the connection owner (plain or TLS with a pinned key, handshake
// included) against an order server on 127.0.0.1. Prints one "run: SECONDS" line per order;
// exits 1 when an order does not end with its receipt.
//   kdw_order_bench PORT TRANSACTION-PASSWORD RUNS [PIN]
// PIN is the server key's pin in 64 hexadecimal digits; with it the orders go over TLS.
#include <windows.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "exchange/order_exchange.h"
#include "exchange_fixture.h"
#include "pin_digits.h"
#include "win/forms/order_transaction_form.h"

namespace {

kdw::ConfigFile BenchConfig(long port, const char* password, const char* pin) {
    kdw::ConfigFile c = kdw::test::ExchangeConfig();
    c.Block(kdw::TextBlock::ServerList) = "127.0.0.1\r\n";
    c.SetText(kdw::ConfigField::FallbackServer, "");
    c.SetNumber(kdw::ConfigField::OrderServerPort, port);
    c.SetNumber(kdw::ConfigField::ServerTimeOut, 20);
    c.SetText(kdw::ConfigField::TransactionPassword, password);
    if (pin) {
        c.SetNumber(kdw::ConfigField::OrderTls, 1);
        c.SetPins(kdw::ConfigField::ServerKeyPins, kdw::KeyPins{kdw::test::PinFromDigits(pin)});
    }
    return c;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4 && argc != 5) {
        std::fprintf(stderr, "usage: kdw_order_bench PORT TRANSACTION-PASSWORD RUNS [PIN]\n");
        return 2;
    }
    const long port = std::atol(argv[1]);
    const int runs = std::atoi(argv[3]);
    const kdw::ConfigFile config = BenchConfig(port, argv[2], argc == 5 ? argv[4] : nullptr);
    for (int run = 0; run < runs; ++run) {
        // A customer of its own each time: every run uploads a new order.
        kdw::test::Shop shop(config);
        shop.PlaceOrder();
        // Its own order key too, which the server keeps orders apart by, as the wizard makes one.
        kdw::TPendingOrder order = *shop.W().PendingOrder();
        const uint64_t unique =
            static_cast<uint64_t>(std::chrono::system_clock::now().time_since_epoch().count()) + static_cast<uint64_t>(run);
        for (size_t i = 0; i < 8; ++i) order.Key[i] = static_cast<uint8_t>(unique >> (8 * i));
        order.Key[15] = 0xBE;
        shop.W().StorePendingOrder(order);
        kdw::OrderExchange exchange(shop.W());
        kdw::TOrderTransactionForm form(exchange);
        const auto start = std::chrono::steady_clock::now();
        form.ShowModal(nullptr);
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        if (exchange.Outcome().End != kdw::OrderEnd::Receipt) {
            std::fprintf(stderr, "order %d ended without its receipt: %s\n", run + 1, exchange.Outcome().Notice.c_str());
            return 1;
        }
        std::printf("run: %.4f\n", took.count());
        std::fflush(stdout);
    }
    return 0;
}
