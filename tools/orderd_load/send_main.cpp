// orderd_send: one card order placed with orderd as the wizard sends it, or one status request
// for it as a resumed wizard asks; prints what the server answered as one JSON line. Tests and
// demos put orders in with it where the wizard itself is not the point.
#include <charconv>
#include <fstream>
#include <iostream>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "load_orders.h"
#include "protocol/net_token.h"
#include "protocol/order_messages.h"
#include "token_connection.h"

namespace {

using namespace kdw;

// Sends one token to orderd on a fresh connection and prints the one reply as JSON. Parse checks
// the whole command line before anything is sent; main then builds either an order, from a
// ready-made load order with the customer's texts put over it, or a status request from the given
// references, and Describe turns whatever comes back into the output line. There is no polling:
// waiting for an approval means calling the program again with status and the references printed
// before. Bad arguments end with 2, a broken exchange with 1, and any decoded reply with 0.
const char* const kUsage =
    "usage: orderd_send order --port N --password-file FILE [--product N] [--first TEXT] [--last TEXT]\n"
    "                   [--email TEXT] [--company TEXT] [--address TEXT]\n"
    "       orderd_send status --port N --password-file FILE --product N --reference R1 R2 TEXT\n"
    "  order: places one card order with orderd on 127.0.0.1:N (product default 5102) and prints\n"
    "  the first reply; status: asks once for the status of the order with those references, as a\n"
    "  wizard does after reconnecting, and prints the reply. FILE's first line is the transaction\n"
    "  password. A reply is one JSON line: {\"reply\": \"waiting\" | \"approved\" | \"accepted\" |\n"
    "  \"message\" | \"error\" | \"wait\", \"reference\": [R1, R2, TEXT], \"text\", \"keep\",\n"
    "  \"problem\", \"detail\"}.\n";

// Port 0 and an empty password mean "not given"; Parse refuses both at its end, so options it
// returns always have the two set.
struct SendOptions {
    std::string command;
    uint16_t port = 0;
    std::string password;
    int32_t product = orderd_load::kWaitProduct;
    std::vector<std::pair<std::string, std::string>> customer;  // flag, text, in command-line order
    TReceiptData reference;
};

// Works in long long so that one function covers ports and the full int32_t range; the callers
// cast down, which loses nothing because the bounds they pass fit the target type. The whole text
// must be used up: "80x" is refused although 80 was read.
long long Number(const std::string& flag, const std::string& text, long long low, long long high) {
    long long v = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (ec != std::errc() || end != text.data() + text.size() || v < low || v > high)
        throw std::invalid_argument(flag + " wants a whole number from " + std::to_string(low) + " to " +
                                    std::to_string(high) + ", not '" + text + "'");
    return v;
}

std::string FirstLine(const std::string& path) {
    std::ifstream in(path);
    if (!in) throw std::invalid_argument("cannot read the password file " + path);
    std::string line;
    std::getline(in, line);
    // A file with Windows line ends would otherwise leave a carriage return at the end of the
    // password.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return line;
}

SendOptions Parse(const std::vector<std::string>& args) {
    SendOptions o;
    if (args.empty() || (args[0] != "order" && args[0] != "status"))
        throw std::invalid_argument("name a command: order or status");
    o.command = args[0];
    bool referenced = false;
    for (size_t i = 1; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Each call moves i on by one, so a flag may take several values by calling it again; a
        // still refers to the flag itself for the message.
        const auto value = [&]() -> std::string {
            if (i + 1 >= args.size()) throw std::invalid_argument(a + " needs a value");
            return args[++i];
        };
        if (a == "--port") o.port = static_cast<uint16_t>(Number(a, value(), 1, 65535));
        else if (a == "--password-file") o.password = FirstLine(value());
        else if (a == "--product") o.product = static_cast<int32_t>(Number(a, value(), 1, INT32_MAX));
        else if (o.command == "order" && (a == "--first" || a == "--last" || a == "--email" || a == "--company" ||
                                          a == "--address"))
            o.customer.emplace_back(a, value());
        else if (o.command == "status" && a == "--reference") {
            // Takes three values in a row, and the order of these statements is the order on the
            // command line. In "status --reference 12 -5 ABC", i goes from 1 to 4 and the
            // references become 12, -5 and ABC; a negative number is not mistaken for a flag.
            o.reference.Reference1 = static_cast<int32_t>(Number(a, value(), INT32_MIN, INT32_MAX));
            o.reference.Reference2 = static_cast<int32_t>(Number(a, value(), INT32_MIN, INT32_MAX));
            o.reference.ReferenceText = value();
            referenced = true;
        } else {
            throw std::invalid_argument("unknown argument " + a);
        }
    }
    // Checked after the loop because the flags may come in any order.
    if (o.port == 0) throw std::invalid_argument("--port is missing");
    if (o.password.empty()) throw std::invalid_argument("--password-file is missing or its first line is empty");
    if (o.command == "status" && !referenced) throw std::invalid_argument("status needs --reference R1 R2 TEXT");
    return o;
}

std::vector<uint8_t> Token(const SendOptions& o, uint8_t type, const std::vector<uint8_t>& payload) {
    return BuildNetToken(MakeNetTokenHeader(type, orderd_load::kProductCode), o.password, payload);
}

TOrderMessage Order(const SendOptions& o) {
    // The index is fixed at 1, so calls without customer flags start from the same load order;
    // only the product and the texts given differ.
    TOrderMessage m = orderd_load::LoadOrder(1, orderd_load::OrderKind::Wait);
    m.ProductNumber = o.product;
    // Applied in command-line order, so when a flag is repeated the last text wins.
    for (const auto& [flag, text] : o.customer) {
        if (flag == "--first") m.Customer.FirstName = text;
        else if (flag == "--last") m.Customer.LastName = text;
        else if (flag == "--email") m.Customer.EMailAddress = text;
        else if (flag == "--company") m.Customer.Company = text;
        else if (flag == "--address") m.Customer.Address1 = text;
    }
    // The ready-made customer's initial would not belong to a name given on the command line, so
    // it is cleared as soon as any customer flag is used, even if that was only the address.
    if (!o.customer.empty()) m.Customer.Initial = 0;
    return m;
}

nlohmann::json Describe(const TNetToken& reply) {
    nlohmann::json out;
    switch (reply.Header.Type) {
        case ntReceipt: {
            const TReceiptData r = TReceiptData::Decode(reply.Payload);
            // Three stages of a receipt: complete is "approved", incomplete with either number set
            // is "waiting", and incomplete with both numbers zero is "accepted". The order of the
            // tests matters, as a complete receipt is reported as approved whatever its numbers
            // are.
            out["reply"] = r.IsComplete() ? "approved" : r.Reference1 || r.Reference2 ? "waiting" : "accepted";
            out["reference"] = {r.Reference1, r.Reference2, r.ReferenceText};
            out["netstamp"] = {r.NetStamp[0], r.NetStamp[1]};
            break;
        }
        case ntMessage: {
            const TServerMessage m = TServerMessage::Decode(reply.Payload);
            out["reply"] = "message";
            out["text"] = m.Text;
            out["keep"] = m.KeepsOrder();
            break;
        }
        case ntErrorReport: {
            const TErrorReport e = TErrorReport::Decode(reply.Payload);
            out["reply"] = "error";
            out["problem"] = e.Problem;
            out["detail"] = e.Detail;
            break;
        }
        case ntWait: out["reply"] = "wait"; break;
        // An unknown type is still printed as a reply and does not raise, so the caller sees what
        // came.
        default: out["reply"] = "token of type " + std::to_string(reply.Header.Type);
    }
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    SendOptions o;
    try {
        const std::vector<std::string> args(argv + 1, argv + argc);
        if (!args.empty() && (args[0] == "--help" || args[0] == "-h")) {
            std::cout << kUsage;
            return 0;
        }
        o = Parse(args);
    } catch (const std::exception& e) {
        // Errors go to stderr, which leaves stdout with nothing but the JSON line for a script to
        // read.
        std::cerr << "orderd_send: " << e.what() << "\n" << kUsage;
        return 2;
    }
    try {
        orderd_load::TokenConnection c(o.port, o.password);
        if (o.command == "order") {
            c.Send(Token(o, ntOrder, Order(o).Encode()));
        } else {
            TStatusRequest request;
            // Marks the request as the first on a new connection, the same value the load client
            // sends when it resumes after a cut poll.
            request.FirstRequest = 1;
            request.Reference1 = o.reference.Reference1;
            request.Reference2 = o.reference.Reference2;
            request.ReferenceText = o.reference.ReferenceText;
            request.RequestTime = 46000.5;
            request.ProductNumber = o.product;
            c.Send(Token(o, ntStatusRequest, request.Encode()));
        }
        // ASCII only: a customer's text of any bytes still gives a line every reader takes.
        std::cout << Describe(c.Receive()).dump(-1, ' ', true, nlohmann::json::error_handler_t::replace) << std::endl;
        // The status says only that a reply arrived; an error report or a message from the server
        // also ends with 0, so a caller has to read the "reply" field.
        return 0;
    } catch (const std::exception& e) {
        std::cerr << "orderd_send: " << e.what() << std::endl;
        return 1;
    }
}
