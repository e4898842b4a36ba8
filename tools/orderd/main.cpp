// orderd: a reference order server speaking net tokens, for vendors and for the tests.
#include <chrono>
#include <csignal>
#include <ctime>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "order_commands.h"
#include "order_desk.h"
#include "order_server.h"
#include "order_store.h"
#include "orderd_options.h"
#include "payment_decisions.h"
#include "update_signature_source.h"

namespace {

std::string UtcNow() {
    const std::time_t t = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm tm{};
    gmtime_r(&t, &tm);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &tm);
    return text;
}

int Serve(const orderd::Options& options) {
    const orderd::ServerScript script = orderd::ScriptFrom(options);
    const std::unique_ptr<orderd::OrderStore> opened = orderd::OpenOrderStore(options.database);
    orderd::OrderStore& store = *opened;
    orderd::Catalogue catalogue;
    for (const std::string& source : options.catalogues) catalogue.Add(source);
    orderd::OrderDesk desk(script, store, UtcNow);
    if (!catalogue.Empty()) desk.CheckPricesWith(catalogue);
    if (options.withoutUpdates) {
        desk.OfferNoUpdates();
        std::cout << "orderd: updates switched off (--without-updates): no version reply offers a newer version"
                  << std::endl;
    } else {
        orderd::CheckUpdatesAtStart(script);  // an update that cannot be offered stops the start
    }
    asio::io_context io;
    std::optional<orderd::PaymentDecisions> payments;
    if (options.decideWith) {
        payments.emplace(io, store, *options.decideWith, std::chrono::seconds(options.decideSeconds), UtcNow, std::cout);
        desk.SendNewOrdersTo([&](const orderd::StoredOrder& order, const kdw::TOrderMessage& message) {
            payments->Decide(order, message);
        });
    }
    const asio::ip::tcp::endpoint endpoint(asio::ip::make_address(options.listen), options.port);
    orderd::OrderServer server(io, endpoint, desk, script.password, options.limits, std::cout);
    asio::signal_set stop(io, SIGINT, SIGTERM);
    stop.async_wait([&](const asio::error_code& ec, int) {
        if (ec) return;
        std::cout << "orderd stopping" << std::endl;
        server.Close();
        io.stop();
    });
    std::cout << "orderd listening on " << options.listen << ":" << server.Port() << std::endl;
    io.run();
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    // A payment program that ends before reading its order must not end the server with it.
    std::signal(SIGPIPE, SIG_IGN);
    try {
        const orderd::Options options = orderd::ParseOptions(std::vector<std::string>(argv + 1, argv + argc));
        switch (options.command) {
            case orderd::Options::Command::Help: std::cout << orderd::kUsage; return 0;
            case orderd::Options::Command::Serve: return Serve(options);
            default: return orderd::RunDatabaseCommand(options, UtcNow, std::cout, std::cerr);
        }
    } catch (const std::exception& e) {
        std::cerr << "orderd: " << e.what() << std::endl;
        return 1;
    }
    return 1;
}
