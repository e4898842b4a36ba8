// A thin C++ wrapper of libpq: one connection, statements with bound parameters ("?" marks,
// numbered for the server, so no other "?" may stand in their SQL), results in text form.
// Values never become part of the SQL text.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <vector>

struct pg_conn;
struct pg_result;

namespace pq {

class Error : public std::runtime_error {
public:
    Error(const std::string& what, std::string sqlState) : std::runtime_error(what), sqlState_(std::move(sqlState)) {}
    // The SQLSTATE code of a failed statement ("23505": unique violation); empty for a failed connection.
    const std::string& SqlState() const { return sqlState_; }

private:
    std::string sqlState_;
};

// The rows of a statement, every value as its text.
class Result {
public:
    explicit Result(pg_result* result) : result_(result) {}
    ~Result();
    Result(Result&& other) noexcept : result_(other.result_) { other.result_ = nullptr; }
    Result& operator=(Result&&) = delete;
    Result(const Result&) = delete;

    int Rows() const;
    int Columns() const;
    std::string ColumnName(int column) const;
    bool IsNull(int row, int column) const;
    std::string Text(int row, int column) const;
    // Rows an INSERT, UPDATE or DELETE touched.
    int64_t Affected() const;
    // The command's tag ("COMMIT", "ROLLBACK", "INSERT 0 1", ...).
    std::string Status() const;

private:
    pg_result* result_;
};

// Every row as column name to text; NULL as the empty text.
std::vector<std::map<std::string, std::string>> RowsAsText(const Result& result);

// A parameter: its text, or NULL.
using Value = std::optional<std::string>;

class Connection {
public:
    // `uri`: a connection URI (postgresql://...). Texts travel as Latin-1, which maps every byte
    // to a character and back: they are stored byte for byte as given, whatever code page the
    // customer's program used.
    explicit Connection(const std::string& uri);
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // One statement with its parameters, prepared once per connection and kept.
    Result Run(const std::string& sql, const std::vector<Value>& values = {});
    // Statements without parameters, several separated by semicolons.
    void Execute(const std::string& sql);
    // After the server ended the connection (a restart, an administrator): connects again, so
    // that the next statement works. A transaction that was open is gone.
    void ReconnectIfLost();

private:
    Result Check(pg_result* result);

    pg_conn* conn_ = nullptr;
    std::unordered_map<std::string, std::string> prepared_;  // SQL text to statement name
};

// "?" marks as the server's $1, $2, ... in the order they appear.
std::string Numbered(const std::string& sql);

// A connection URI as messages show it: without its password.
std::string WithoutPassword(const std::string& uri);

// A parameter's text: whole numbers in decimal, real numbers with all the digits that bring the
// same double back.
std::string Text(int64_t value);
std::string Text(double value);

}  // namespace pq
