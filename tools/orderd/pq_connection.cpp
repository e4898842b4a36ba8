// libpq behind the wrapper: connecting, preparing, binding and reading text results.
#include "pq_connection.h"

#include <libpq-fe.h>

#include <algorithm>
#include <charconv>
#include <cstdio>

namespace pq {

namespace {

// libpq's messages end with a line break and may go on over indented lines; ours are one line.
std::string OneLine(const char* message) {
    // Each run of spaces, tabs and line breaks becomes one space and leading ones are dropped, so
    // at most one is left to remove at the end.
    std::string text;
    for (const char* c = message ? message : "unknown error"; *c; ++c) {
        const bool space = *c == '\n' || *c == '\t' || *c == ' ';
        if (!space) text += *c;
        else if (!text.empty() && text.back() != ' ') text += ' ';
    }
    if (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
}

// The server's notices ("relation ... already exists, skipping") are not for orderd's log.
void IgnoreNotice(void*, const char*) {}

}  // namespace

// PQclear accepts null, which is what a moved-from Result holds.
Result::~Result() { PQclear(result_); }

int Result::Rows() const { return PQntuples(result_); }

int Result::Columns() const { return PQnfields(result_); }

std::string Result::ColumnName(int column) const { return PQfname(result_, column); }

bool Result::IsNull(int row, int column) const { return PQgetisnull(result_, row, column) == 1; }

std::string Result::Text(int row, int column) const {
    // A NULL also comes out as empty text here; IsNull tells the two apart.
    return std::string(PQgetvalue(result_, row, column), static_cast<size_t>(PQgetlength(result_, row, column)));
}

int64_t Result::Affected() const {
    const std::string text = PQcmdTuples(result_);
    int64_t n = 0;
    // For commands that count no rows libpq gives an empty text, which leaves n at 0.
    std::from_chars(text.data(), text.data() + text.size(), n);
    return n;
}

std::vector<std::map<std::string, std::string>> RowsAsText(const Result& result) {
    std::vector<std::map<std::string, std::string>> rows;
    for (int r = 0; r < result.Rows(); ++r) {
        std::map<std::string, std::string>& row = rows.emplace_back();
        // Columns of the same name share one entry, and the last one wins.
        for (int c = 0; c < result.Columns(); ++c) row[result.ColumnName(c)] = result.Text(r, c);
    }
    return rows;
}

std::string Result::Status() const { return PQcmdStatus(result_); }

Connection::Connection(const std::string& uri) {
    // Later keywords override what the URI says: the texts' encoding is ours to choose.
    const char* keywords[] = {"dbname", "client_encoding", "fallback_application_name", nullptr};
    const char* values[] = {uri.c_str(), "LATIN1", "orderd", nullptr};
    // The final 1 makes libpq expand the dbname value as a connection URI. The fallback name
    // applies only when the URI gives no application name.
    conn_ = PQconnectdbParams(keywords, values, 1);
    if (!conn_) throw Error("out of memory", "");
    if (PQstatus(conn_) != CONNECTION_OK) {
        // Copied before PQfinish frees the message. The destructor does not run when a constructor
        // throws, so the connection has to be released here.
        const std::string reason = OneLine(PQerrorMessage(conn_));
        PQfinish(conn_);
        conn_ = nullptr;
        throw Error(reason, "");
    }
    PQsetNoticeProcessor(conn_, IgnoreNotice, nullptr);
}

Connection::~Connection() { PQfinish(conn_); }

void Connection::ReconnectIfLost() {
    // PQstatus asks the server nothing; it tells what libpq has noticed so far, so a lost
    // connection usually shows only after a statement has failed on it.
    if (PQstatus(conn_) == CONNECTION_OK) return;
    prepared_.clear();  // a new session knows none of them
    PQreset(conn_);
    if (PQstatus(conn_) != CONNECTION_OK) throw Error(OneLine(PQerrorMessage(conn_)), "");
}

Result Connection::Check(pg_result* result) {
    // Takes over the result: it is either handed to a Result or cleared before the throw. A null
    // result counts as a fatal error, and its message then comes from the connection.
    const ExecStatusType status = PQresultStatus(result);
    if (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK) return Result(result);
    const char* state = result ? PQresultErrorField(result, PG_DIAG_SQLSTATE) : nullptr;
    const std::string reason = OneLine(result ? PQresultErrorMessage(result) : PQerrorMessage(conn_));
    // The state points into the result, so it is copied before PQclear.
    const std::string code = state ? state : "";
    PQclear(result);
    throw Error(reason, code);
}

Result Connection::Run(const std::string& sql, const std::vector<Value>& values) {
    auto found = prepared_.find(sql);
    if (found == prepared_.end()) {
        const std::string name = "orderd_" + std::to_string(prepared_.size() + 1);
        // The statement is remembered only once the server has accepted it. After a failure the
        // map is unchanged, and the next new statement takes the same number.
        Check(PQprepare(conn_, name.c_str(), Numbered(sql).c_str(), static_cast<int>(values.size()), nullptr));
        found = prepared_.emplace(sql, name).first;
    }
    std::vector<const char*> pointers;
    // These point into `values`, which outlives the call. A null pointer sends NULL, while an
    // empty string stays an empty text.
    for (const Value& v : values) pointers.push_back(v ? v->c_str() : nullptr);
    return Check(PQexecPrepared(conn_, found->second.c_str(), static_cast<int>(pointers.size()), pointers.data(),
                                nullptr, nullptr, 0));
}

// Without transaction commands of its own, the whole text runs as one transaction, so a failing
// statement undoes those before it.
void Connection::Execute(const std::string& sql) { Check(PQexec(conn_, sql.c_str())); }

std::string Numbered(const std::string& sql) {
    std::string numbered;
    int n = 0;
    for (const char c : sql) {
        // Every mark gets a new number: "a = ? AND b = ?" becomes "a = $1 AND b = $2". A value
        // needed twice has to be passed twice.
        if (c == '?') numbered += "$" + std::to_string(++n);
        else numbered += c;
    }
    return numbered;
}

std::string WithoutPassword(const std::string& uri) {
    const size_t scheme = uri.find("://");
    if (scheme == std::string::npos) return uri;
    std::string shown = uri;
    // user:password@host: the password goes, the user stays.
    const size_t hostStart = scheme + 3;
    const size_t hostEnd = std::min(shown.find_first_of("/?", hostStart), shown.size());
    // The last "@" before the path or query ends the user part, so a password holding an "@" is
    // removed whole.
    const size_t at = shown.rfind('@', hostEnd);
    if (at != std::string::npos && at >= hostStart) {
        const size_t colon = shown.find(':', hostStart);
        // In "ann:pw@host" the colon is at 3 and the "@" at 6, so 3 characters go and "ann@host"
        // stays. In "ann@host:5432" the colon follows the "@" and belongs to the port.
        if (colon != std::string::npos && colon < at) shown.erase(colon, at - colon);
    }
    // ...?password=...&...: the parameter goes.
    const size_t query = shown.find('?');
    if (query == std::string::npos) return shown;
    std::string kept;
    // The last parameter ends at the text's size, which puts `from` one past it and ends the loop.
    for (size_t from = query + 1; from <= shown.size();) {
        const size_t end = std::min(shown.find('&', from), shown.size());
        const std::string parameter = shown.substr(from, end - from);
        if (!parameter.empty() && !parameter.starts_with("password="))
            kept += (kept.empty() ? "" : "&") + parameter;
        from = end + 1;
    }
    // With no parameter left, the "?" goes too.
    return shown.substr(0, query) + (kept.empty() ? "" : "?" + kept);
}

std::string Text(int64_t value) { return std::to_string(value); }

std::string Text(double value) {
    // The longest finite value takes 24 characters, such as a negative one with a three-digit
    // negative exponent, so nothing is cut off.
    char text[32];
    std::snprintf(text, sizeof text, "%.17g", value);
    return text;
}

}  // namespace pq
