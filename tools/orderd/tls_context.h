// orderd's TLS: the server context made from the vendor's certificate and key files, TLS 1.2 or
// later only.
#pragma once

#include <memory>
#include <string>

#include "asio_net.h"

namespace orderd {

// Raises std::runtime_error naming the file and what to do when a file cannot be read, holds no
// certificate or key, or the key is not the certificate's.
std::shared_ptr<asio::ssl::context> MakeTlsContext(const std::string& certificateFile, const std::string& keyFile);

}  // namespace orderd
