// Reading orderd's TOML script.
#include "order_script.h"

#include <charconv>
#include <fstream>
#include <iterator>
#include <set>
#include <toml++/toml.h>

#include "protocol/version_messages.h"
#include "toml_text_scan.h"
#include "update_signature_source.h"

namespace orderd {

namespace {

// Gives "path:line" for the start of the node, the prefix that the messages about a single value
// share.
std::string Where(const std::string& path, const toml::node& node) {
    const auto& at = node.source().begin;
    return path + ":" + std::to_string(at.line);
}

// Turns a misspelt key into an error instead of a setting silently left at its default. It looks
// at one level only, so each nested table needs its own call with its own set of names.
void CheckKeys(const toml::table& table, const std::set<std::string>& allowed, const std::string& path) {
    for (const auto& [key, value] : table)
        if (!allowed.contains(std::string(key.str())))
            throw ScriptError(Where(path, value) + ": unknown key '" + std::string(key.str()) + "'");
}

// Keeps two cases apart: an absent key gives nullopt, and the caller keeps what it has, while a
// key whose value does not convert to T raises ScriptError with its line.
template <typename T>
std::optional<T> Get(const toml::table& table, const char* key, const std::string& path) {
    const toml::node* node = table.get(key);
    if (!node) return std::nullopt;
    if (auto v = node->value<T>()) return *v;
    throw ScriptError(Where(path, *node) + ": " + key + " has the wrong kind of value");
}

long long NonNegative(const toml::table& table, const char* key, const std::string& path, long long fallback) {
    const auto v = Get<int64_t>(table, key, path);
    if (!v) return fallback;
    // The upper bound also makes the callers' casts to int and size_t lossless. The fallback
    // returned above is not held to this range.
    if (*v < 0 || *v > 1000000) throw ScriptError(Where(path, *table.get(key)) + ": " + key + " must lie in 0..1000000");
    return *v;
}

// Starts from a copy of base and overwrites only what the table names. With waits = 2 in the
// default table, a product that gives just reply = "wait" still has waits 2. A new key must be
// added both to the allowed set and to the reads below.
ProductScript ReadProduct(const toml::table& t, const ProductScript& base, const std::string& path) {
    CheckKeys(t,
              {"reply", "waits", "message", "keep", "problem", "detail", "cut_after", "cut_times", "damage_auth", "version_reply",
               "update_status", "download_url", "post_download_message", "contacts", "update_file",
               "update_public_key"},
              path);
    ProductScript p = base;
    if (auto r = Get<std::string>(t, "reply", path)) p.reply = ParseReplyKind(*r, Where(path, *t.get("reply")));
    p.waits = static_cast<int>(NonNegative(t, "waits", path, p.waits));
    if (auto m = Get<std::string>(t, "message", path)) p.message = *m;
    if (auto k = Get<bool>(t, "keep", path)) p.keep = *k;
    if (auto e = Get<std::string>(t, "problem", path)) p.problem = *e;
    if (auto d = Get<std::string>(t, "detail", path)) p.detail = *d;
    // Set only when the key is there, because cutAfter tells "no cut" (nullopt) from a cut after 0
    // bytes. The fallback 0 is thus not used.
    if (t.contains("cut_after")) p.cutAfter = static_cast<size_t>(NonNegative(t, "cut_after", path, 0));
    p.cutTimes = static_cast<int>(NonNegative(t, "cut_times", path, p.cutTimes));
    if (auto a = Get<bool>(t, "damage_auth", path)) p.damageAuth = *a;
    if (auto v = Get<std::string>(t, "version_reply", path))
        p.versionReply = ParseVersionKind(*v, Where(path, *t.get("version_reply")));
    p.updateStatus = static_cast<int>(NonNegative(t, "update_status", path, p.updateStatus));
    if (auto u = Get<std::string>(t, "download_url", path)) p.downloadUrl = *u;
    if (auto m = Get<std::string>(t, "post_download_message", path)) p.postDownloadMessage = *m;
    if (const toml::node* c = t.get("contacts")) {
        const toml::array* list = c->as_array();
        // A contacts list replaces the inherited one as a whole: a list of 7 or 9 texts is refused
        // rather than merged. A text to be left blank is written as "".
        if (!list || list->size() != p.contacts.size())
            throw ScriptError(Where(path, *c) + ": contacts must be a list of 8 texts");
        for (size_t i = 0; i < p.contacts.size(); ++i) {
            auto text = (*list)[i].value<std::string>();
            if (!text) throw ScriptError(Where(path, *c) + ": contacts must be a list of 8 texts");
            p.contacts[i] = *text;
        }
    }
    if (auto f = Get<std::string>(t, "update_file", path)) p.updateFile = *f;
    if (auto k = Get<std::string>(t, "update_public_key", path))
        p.updateKey = LoadUpdatePublicKey(*k, Where(path, *t.get("update_public_key")));
    // Checked after merging, so a product may say version_reply = "newer" and take its
    // download_url from the default table. The default table goes through the same check on its
    // own, and must already be consistent without any product.
    CheckVersionFields(p, Where(path, t));
    return p;
}

}  // namespace

// Looks up with find, since operator[] would add an entry and cannot be used on a const map. The
// reference points into this ServerScript and must not outlive it.
const ProductScript& ServerScript::For(int32_t productNumber) const {
    auto it = products.find(productNumber);
    return it == products.end() ? fallback : it->second;
}

// Matches the exact lower-case names; "Hold" is an error. ReplyKindName is the way back, so a new
// kind needs a line in both.
ReplyKind ParseReplyKind(const std::string& name, const std::string& where) {
    if (name == "hold") return ReplyKind::Hold;
    if (name == "approve") return ReplyKind::Approve;
    if (name == "wait") return ReplyKind::Wait;
    if (name == "message") return ReplyKind::Message;
    if (name == "error") return ReplyKind::Error;
    throw ScriptError(where + ": reply must be hold, approve, wait, message or error, not '" + name + "'");
}

const char* ReplyKindName(ReplyKind kind) {
    switch (kind) {
        case ReplyKind::Hold: return "hold";
        case ReplyKind::Approve: return "approve";
        case ReplyKind::Wait: return "wait";
        case ReplyKind::Message: return "message";
        case ReplyKind::Error: return "error";
    }
    return "?";
}

VersionKind ParseVersionKind(const std::string& name, const std::string& where) {
    if (name == "current") return VersionKind::Current;
    if (name == "newer") return VersionKind::Newer;
    if (name == "refuse") return VersionKind::Refuse;
    if (name == "error") return VersionKind::Error;
    throw ScriptError(where + ": version_reply must be current, newer, refuse or error, not '" + name + "'");
}

void CheckVersionFields(const ProductScript& p, const std::string& where) {
    // The upper limit is what one unsigned byte holds, and 0 is kept out because it would tell the
    // client that its version is current. The test applies whatever versionReply is.
    if (p.updateStatus < 1 || p.updateStatus > 255)
        throw ScriptError(where + ": update_status must lie in 1..255 (0 means the current version)");
    if (p.downloadUrl.size() > kdw::kDownloadUrlMax)
        throw ScriptError(where + ": download_url is longer than 64 characters");
    // Looks just for a slash: "host/path" passes, "host" or an empty text does not. For other
    // kinds of version reply the URL may stay empty.
    if (p.versionReply == VersionKind::Newer && p.downloadUrl.find('/') == std::string::npos)
        throw ScriptError(where + ": a newer version needs a download_url of the form host/path");
    if (p.postDownloadMessage.size() > kdw::kPostDownloadMessageMax)
        throw ScriptError(where + ": post_download_message is longer than 255 characters");
    // Equal sides mean that exactly one of the two is given: a key without a file compares true
    // with true, a file without a key false with false. Both or neither gives unequal sides and
    // passes.
    if (p.updateFile.empty() == p.updateKey.has_value())
        throw ScriptError(where + ": update_file and update_public_key are given together or not at all");
    for (size_t i = 0; i < p.contacts.size(); ++i)
        if (p.contacts[i].size() > kdw::kContactTextWidths[i])
            throw ScriptError(where + ": contact text " + std::to_string(i + 1) + " is longer than " +
                              std::to_string(kdw::kContactTextWidths[i]) + " characters");
}

ServerScript LoadScript(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw ScriptError("cannot read the script " + path);
    // Reads the file's bytes unchanged, thanks to binary mode, so the scan and the parser in
    // ParseScript see the same text.
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    return ParseScript(text, path);
}

ServerScript ParseScript(std::string_view text, const std::string& path) {
    // The parser library reaches undefined behaviour on some characters beyond ASCII where TOML
    // allows none, instead of reporting them: they are refused before it sees them.
    if (const std::optional<kdw::kdwcfg::TomlTextPosition> at = kdw::kdwcfg::FindNonAsciiOutsideText(text))
        throw ScriptError(path + ":" + std::to_string(at->Line) + ":" + std::to_string(at->Column) +
                          ": only quoted strings and comments may hold characters beyond ASCII");
    toml::table root;
    try {
        root = toml::parse(text, path);
    } catch (const toml::parse_error& e) {
        // Rethrown as ScriptError, so that callers have one exception type for bad syntax and bad
        // values alike.
        throw ScriptError(path + ":" + std::to_string(e.source().begin.line) + ": " + std::string(e.description()));
    }
    CheckKeys(root, {"password", "merchant", "default", "products"}, path);
    ServerScript script;
    if (auto p = Get<std::string>(root, "password", path)) {
        script.password = *p;
        // Lets a later check tell password = "" from no password key, which both leave the text
        // empty.
        script.passwordSet = true;
    }
    if (auto m = Get<std::string>(root, "merchant", path)) script.merchant = *m;
    // Must come before products: each product is built on script.fallback as it stands then. The
    // order of the tables in the file does not matter, since the whole text is already parsed.
    if (const toml::node* d = root.get("default")) {
        if (!d->is_table()) throw ScriptError(Where(path, *d) + ": default must be a table");
        script.fallback = ReadProduct(*d->as_table(), script.fallback, path);
    }
    if (const toml::node* ps = root.get("products")) {
        if (!ps->is_table()) throw ScriptError(Where(path, *ps) + ": products must be a table");
        for (const auto& [key, value] : *ps->as_table()) {
            const std::string name(key.str());
            int32_t number = 0;
            // from_chars stops at the first character that does not fit and reports no error for
            // it, hence the test that it reached the end: "12a" stops at the a and is refused. An
            // empty name or a number too large for int32_t sets ec.
            const auto [end, ec] = std::from_chars(name.data(), name.data() + name.size(), number);
            if (ec != std::errc() || end != name.data() + name.size() || !value.is_table())
                throw ScriptError(Where(path, value) + ": products." + name +
                                  " must be a table named by a product number");
            script.products[number] = ReadProduct(*value.as_table(), script.fallback, path);
        }
    }
    return script;
}

}  // namespace orderd
