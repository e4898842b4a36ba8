// The order desk's sessions and log-in throttle. A session is known by a random id from the
// system's random source, compared in constant time, and carries its own token against forms
// sent from other sites.
#pragma once

#include <chrono>
#include <cstddef>
#include <deque>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "os_random.h"

namespace orderd {

struct DeskSession {
    std::string user;
    std::string csrf;  // the token every form of the session carries
};

class DeskSessions {
public:
    using Clock = std::chrono::steady_clock;

    // A session unused this long ends.
    static constexpr std::chrono::hours kIdleLimit{8};
    // More sessions than this: the one unused longest ends.
    static constexpr size_t kMostSessions = 256;

    // Opens a session for `user`; its id.
    std::string Open(const std::string& user, Clock::time_point now);
    // The session of `id`, still open; it counts as used now.
    std::optional<DeskSession> Find(const std::string& id, Clock::time_point now);
    void Close(const std::string& id);

    // 32 random bytes in hexadecimal.
    std::string NewToken();

private:
    struct Entry {
        std::string id;
        DeskSession session;
        Clock::time_point used;
    };
    std::vector<Entry>::iterator Lookup(const std::string& id);

    std::vector<Entry> entries_;
    OsRandom random_;
};

// Whether two tokens are the same, in a time that does not depend on where they differ.
bool SameToken(const std::string& a, const std::string& b);

// Wrong passwords per user and per client address: past a few within a minute, further tries
// wait until the oldest of them is a minute old.
class LoginThrottle {
public:
    using Clock = std::chrono::steady_clock;
    static constexpr std::chrono::seconds kWindow{60};
    static constexpr size_t kPerUser = 5;
    static constexpr size_t kPerPeer = 20;

    // How long a try of `user` from `peer` must wait; none when it may go ahead.
    std::optional<std::chrono::seconds> Wait(const std::string& user, const std::string& peer, Clock::time_point now);
    void Failed(const std::string& user, const std::string& peer, Clock::time_point now);

private:
    using Tries = std::map<std::string, std::deque<Clock::time_point>>;
    static void Forget(Tries& tries, Clock::time_point now);
    static std::optional<std::chrono::seconds> WaitOf(Tries& tries, const std::string& key, size_t most,
                                                      Clock::time_point now);

    Tries byUser_, byPeer_;
};

}  // namespace orderd
