// PostgreSQL for the tests: the server tests/tools/with_postgres.sh starts (its URI in
// KDW_TEST_POSTGRES_URI), a fresh database for each test, and a table read with the test's own SQL.
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "pq_connection.h"

namespace kdw::postgres_testing {

// Why a case that needs the server did not run.
inline constexpr const char* kNoServer =
    "KDW_TEST_POSTGRES_URI is not set: the PostgreSQL cases run through tests/tools/with_postgres.sh "
    "(ctest runs them as orderd_postgres, orderd_load_postgres and orderd_desk_postgres)";

// The server's URI, when a test server runs.
inline std::optional<std::string> ServerUri() {
    const char* uri = std::getenv("KDW_TEST_POSTGRES_URI");
    if (!uri || !*uri) return std::nullopt;
    return std::string(uri);
}

// A new, empty database on the server of `serverUri`; its URI.
inline std::string FreshDatabase(const std::string& serverUri) {
    static int made = 0;
    const std::string name = "kdw_test_" + std::to_string(::getpid()) + "_" + std::to_string(++made);
    pq::Connection(serverUri).Execute("CREATE DATABASE " + name);
    return serverUri.substr(0, serverUri.rfind('/') + 1) + name;
}

// The rows `sql` selects, column name to text.
inline std::vector<std::map<std::string, std::string>> Select(const std::string& uri,
                                                              const std::string& sql = "SELECT * FROM orders ORDER BY id") {
    return pq::RowsAsText(pq::Connection(uri).Run(sql));
}

}  // namespace kdw::postgres_testing
