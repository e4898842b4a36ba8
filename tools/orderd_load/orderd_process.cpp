// Starting, watching and stopping orderd.
#include "orderd_process.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <thread>

namespace orderd_load {

namespace {

// The port of "orderd listening on ADDRESS:PORT" once that line is complete.
std::optional<uint16_t> ListeningPort(const std::string& log) {
    const std::string says = "orderd listening on ";
    const size_t at = log.find(says);
    if (at == std::string::npos) return std::nullopt;
    const size_t end = log.find('\n', at);
    const size_t colon = log.rfind(':', end);
    if (end == std::string::npos || colon == std::string::npos || colon < at) return std::nullopt;
    return static_cast<uint16_t>(std::stoi(log.substr(colon + 1, end - colon - 1)));
}

std::string Tail(const std::string& text) { return text.size() > 2000 ? text.substr(text.size() - 2000) : text; }

}  // namespace

// A file that cannot be opened gives an empty string, which lets the constructor poll for the log
// before the child has created it.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

int OpenConnections(const std::string& log) {
    int open = 0;
    size_t at = 0;
    while (at < log.size()) {
        size_t end = log.find('\n', at);
        if (end == std::string::npos) break;  // a line still being written
        const std::string line = log.substr(at, end - at);
        at = end + 1;
        const size_t colon = line.find(": ");
        if (colon == std::string::npos || line.rfind("orderd ", 0) == 0) continue;
        const std::string what = line.substr(colon + 2);
        // A connect adds one, the listed replies and refusals change nothing, and any other line
        // of a peer takes one off. A new kind of log line that does not end a connection therefore
        // has to be added to this list, or the count comes out too low.
        if (what == "connected") ++open;
        else if (what.rfind("not admitted", 0) != 0 && what.rfind("order #", 0) != 0 && what.rfind("status request", 0) != 0 &&
                 what.rfind("version request", 0) != 0)
            --open;
    }
    return open;
}

OrderdProcess::OrderdProcess(const std::string& program, const std::vector<std::string>& args,
                             const std::string& logFile) {
    std::vector<std::string> argv{program};
    argv.insert(argv.end(), args.begin(), args.end());
    std::vector<char*> pointers;
    // The pointers are taken once argv has its final size, since growing it could move the
    // strings. execv needs the list to end with a null pointer.
    for (std::string& a : argv) pointers.push_back(a.data());
    pointers.push_back(nullptr);
    // All strings are built before the fork, so the child only makes system calls. If execv fails
    // the child leaves with 127, which the parent then reports as "exit 127".
    pid_ = ::fork();
    if (pid_ < 0) throw std::runtime_error("cannot start orderd: fork failed");
    if (pid_ == 0) {
        const int out = ::open(logFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (out >= 0) {
            ::dup2(out, 1);
            ::dup2(out, 2);
        }
        ::execv(program.c_str(), pointers.data());
        ::_exit(127);
    }
    // Waits up to about 30 seconds, 3000 rounds of 10 ms, and stops early when the child has
    // ended.
    for (int i = 0; i < 3000 && port_ == 0; ++i) {
        if (const auto port = ListeningPort(ReadFile(logFile))) port_ = *port;
        else if (!Ended().empty()) break;
        else std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (port_ == 0) {
        // The destructor does not run when a constructor raises, so the child has to be stopped
        // and reaped here.
        const std::string how = Stop();
        throw std::runtime_error("orderd did not start (" + program + ", " + how + "):\n" + Tail(ReadFile(logFile)));
    }
}

OrderdProcess::~OrderdProcess() { Stop(); }

std::optional<long> OrderdProcess::ResidentKb() const {
    if (pid_ <= 0) return std::nullopt;
    std::ifstream in("/proc/" + std::to_string(pid_) + "/status");
    std::string line;
    // The line reads like "VmRSS:    5120 kB"; stol skips the blanks and stops before the unit,
    // giving 5120.
    while (std::getline(in, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
    return std::nullopt;
}

std::string OrderdProcess::Ended() {
    int status = 0;
    if (pid_ > 0 && ::waitpid(pid_, &status, WNOHANG) == pid_) {
        // Once waitpid has reaped the child, the system may give its number to another process.
        // Clearing pid_ keeps Stop and ResidentKb from touching that one, while ended_ keeps the
        // answer for later calls.
        pid_ = 0;
        ended_ = Describe(status);
    }
    return ended_;
}

// Can be called again, and after Ended: with pid_ at 0 it just returns the stored text. The wait
// has no time limit, so it lasts as long as orderd takes to stop.
std::string OrderdProcess::Stop() {
    if (pid_ > 0) {
        int status = 0;
        ::kill(pid_, SIGTERM);
        ::waitpid(pid_, &status, 0);
        pid_ = 0;
        ended_ = Describe(status);
    }
    return ended_;
}

std::string OrderdProcess::Describe(int status) const {
    if (WIFEXITED(status)) return "exit " + std::to_string(WEXITSTATUS(status));
    if (WIFSIGNALED(status)) return "killed by signal " + std::to_string(WTERMSIG(status));
    return "ended with status " + std::to_string(status);
}

}  // namespace orderd_load
