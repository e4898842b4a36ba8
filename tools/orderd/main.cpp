// orderd: a reference order server speaking net tokens, for vendors and for the tests.
#include <chrono>
#include <csignal>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "desk_server.h"
#include "desk_site.h"
#include "order_commands.h"
#include "order_desk.h"
#include "order_server.h"
#include "order_store.h"
#include "orderd_options.h"
#include "payment_decisions.h"
#include "timed_log.h"
#include "tls_context.h"
#include "update_signature_source.h"

namespace {

int Serve(const orderd::Options& options, std::ostream& log) {
    const orderd::ServerScript script = orderd::ScriptFrom(options);
    // An update that cannot be offered stops the start before a database is made for it.
    if (!options.withoutUpdates) orderd::CheckUpdatesAtStart(script);
    const std::unique_ptr<orderd::OrderStore> opened = orderd::OpenOrderStore(options.database);
    orderd::OrderStore& store = *opened;
    orderd::Catalogue catalogue;
    for (const std::string& source : options.catalogues) catalogue.Add(source);
    orderd::OrderDesk desk(script, store, orderd::UtcNow);
    if (!catalogue.Empty()) desk.CheckPricesWith(catalogue);
    if (options.withoutUpdates) {
        desk.OfferNoUpdates();
        log << "orderd: updates switched off (--without-updates): no version reply offers a newer version" << std::endl;
    }
    asio::io_context io;
    std::optional<orderd::PaymentDecisions> payments;
    if (options.decideWith) {
        payments.emplace(io, store, *options.decideWith, std::chrono::seconds(options.decideSeconds), orderd::UtcNow,
                         log);
        desk.SendNewOrdersTo([&](const orderd::StoredOrder& order, const kdw::TOrderMessage& message) {
            payments->Decide(order, message);
        });
    }
    std::shared_ptr<asio::ssl::context> tls;
    if (options.tlsCertificate) tls = orderd::MakeTlsContext(*options.tlsCertificate, *options.tlsKey);
    const asio::ip::tcp::endpoint endpoint(asio::ip::make_address(options.listen), options.port);
    orderd::OrderServer server(io, endpoint, desk, script.password, options.limits, log, tls);
    // The order desk, on a port of its own beside the order port, over TLS when that speaks it.
    std::optional<orderd::DeskSite> site;
    std::optional<orderd::DeskServer> deskServer;
    if (options.deskPort) {
        site.emplace(store, orderd::UtcNow, tls != nullptr, log);
        const asio::ip::tcp::endpoint deskEndpoint(asio::ip::make_address(options.deskListen), *options.deskPort);
        deskServer.emplace(io, deskEndpoint, *site, options.limits, log, tls);
    }
    asio::signal_set stop(io, SIGINT, SIGTERM);
    stop.async_wait([&](const boost::system::error_code& ec, int) {
        if (ec) return;
        log << "orderd stopping" << std::endl;
        server.Close();
        if (deskServer) deskServer->Close();
        io.stop();
    });
    if (deskServer) log << "order desk at " << deskServer->Address() << std::endl;
    if (tls) log << "orderd speaks TLS 1.2 or later on its port, certificate " << *options.tlsCertificate << std::endl;
    log << "orderd listening on " << options.listen << ":" << server.Port() << std::endl;
    io.run();
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    // A payment program that ends before reading its order must not end the server with it.
    std::signal(SIGPIPE, SIG_IGN);
    const std::vector<std::string> args(argv + 1, argv + argc);
    // The server's lines carry their time, its failure however early included; a command's do not.
    orderd::TimedLog log(std::cout, orderd::UtcNow), serverErrors(std::cerr, orderd::UtcNow);
    std::ostream& errors = orderd::NamesACommand(args) ? std::cerr : serverErrors;
    try {
        const orderd::Options options = orderd::ParseOptions(args);
        switch (options.command) {
            case orderd::Options::Command::Help: std::cout << orderd::kUsage; return 0;
            case orderd::Options::Command::Serve: return Serve(options, log);
            default: return orderd::RunDatabaseCommand(options, orderd::UtcNow, std::cout, std::cerr);
        }
    } catch (const std::exception& e) {
        errors << "orderd: " << e.what() << std::endl;
        return 1;
    }
    return 1;
}
