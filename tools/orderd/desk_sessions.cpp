// Keeping the order desk's sessions and counting wrong passwords.
#include "desk_sessions.h"

#include <openssl/crypto.h>

#include <algorithm>

namespace orderd {

// Two empty tokens do not match, so a request lacking both the cookie and the form field is
// refused. The lengths must agree before CRYPTO_memcmp, which reads that many bytes from both.
bool SameToken(const std::string& a, const std::string& b) {
    return a.size() == b.size() && !a.empty() && CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

std::string DeskSessions::NewToken() {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string token;
    // Four numbers of 16 digits each make 64 characters, the lowest four bits first. The log-in
    // page checks for that length and these digits, so a change here must be made there too.
    for (int i = 0; i < 4; ++i) {
        uint64_t v = random_();
        for (int j = 0; j < 16; ++j, v >>= 4) token += kDigits[v & 0x0F];
    }
    return token;
}

std::string DeskSessions::Open(const std::string& user, Clock::time_point now) {
    // Expired sessions go first, so one still in use is ended only when 256 unexpired ones remain.
    std::erase_if(entries_, [&](const Entry& e) { return now - e.used > kIdleLimit; });
    if (entries_.size() >= kMostSessions)
        entries_.erase(std::min_element(entries_.begin(), entries_.end(),
                                        [](const Entry& a, const Entry& b) { return a.used < b.used; }));
    // The id and the form token are drawn separately: the token is written into pages, and must
    // not reveal the id.
    Entry e{NewToken(), {user, NewToken()}, now};
    entries_.push_back(e);
    return e.id;
}

std::vector<DeskSessions::Entry>::iterator DeskSessions::Lookup(const std::string& id) {
    // Every entry is compared, found or not, so the time taken tells nothing of the ids kept.
    auto found = entries_.end();
    for (auto e = entries_.begin(); e != entries_.end(); ++e)
        if (SameToken(e->id, id)) found = e;
    return found;
}

// Returns a copy, which stays usable after the entry is erased, as at log-out.
std::optional<DeskSession> DeskSessions::Find(const std::string& id, Clock::time_point now) {
    const auto e = Lookup(id);
    if (e == entries_.end()) return std::nullopt;
    if (now - e->used > kIdleLimit) {
        entries_.erase(e);
        return std::nullopt;
    }
    e->used = now;
    return e->session;
}

void DeskSessions::Close(const std::string& id) {
    if (const auto e = Lookup(id); e != entries_.end()) entries_.erase(e);
}

// Failed appends with a clock that never runs back, so the oldest try is at the front and the loop
// can stop at the first recent one. Names left without tries are dropped, or the map would keep
// every name ever tried.
void LoginThrottle::Forget(Tries& tries, Clock::time_point now) {
    for (auto t = tries.begin(); t != tries.end();) {
        while (!t->second.empty() && now - t->second.front() >= kWindow) t->second.pop_front();
        t = t->second.empty() ? tries.erase(t) : std::next(t);
    }
}

// Expects Forget to have run with the same `now`, so the front is less than a minute old. With
// five wrong tries for a user, the oldest 42.5 seconds ago, 17.5 seconds are left and the answer
// is 18.
std::optional<std::chrono::seconds> LoginThrottle::WaitOf(Tries& tries, const std::string& key, size_t most,
                                                          Clock::time_point now) {
    const auto t = tries.find(key);
    if (t == tries.end() || t->second.size() < most) return std::nullopt;
    // Until the oldest wrong try that counts is a minute old, rounded up to whole seconds.
    const auto left = kWindow - (now - t->second.front());
    return std::max(std::chrono::seconds(1), std::chrono::ceil<std::chrono::seconds>(left));
}

std::optional<std::chrono::seconds> LoginThrottle::Wait(const std::string& user, const std::string& peer,
                                                        Clock::time_point now) {
    Forget(byUser_, now);
    Forget(byPeer_, now);
    const auto u = WaitOf(byUser_, user, kPerUser, now), p = WaitOf(byPeer_, peer, kPerPeer, now);
    // Both limits must allow the try, so the longer wait counts.
    if (u && p) return std::max(*u, *p);
    return u ? u : p;
}

// Counts against the user and the address alike. Wait itself counts nothing, so the caller reports
// each wrong password here.
void LoginThrottle::Failed(const std::string& user, const std::string& peer, Clock::time_point now) {
    byUser_[user].push_back(now);
    byPeer_[peer].push_back(now);
}

}  // namespace orderd
