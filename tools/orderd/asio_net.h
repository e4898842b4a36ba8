// orderd's network library: Boost.Asio, its TLS over OpenSSL, under the short name the server's
// code uses. The order port and the order desk's HTTP (Boost.Beast) share one io_context.
#pragma once

// Boost 1.74's coroutine support, which C++20 switches on, uses std::exchange without its header.
#include <utility>

#include <boost/asio.hpp>
#include <boost/asio/ssl.hpp>

namespace asio = boost::asio;
