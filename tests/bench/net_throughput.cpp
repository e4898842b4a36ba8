// Throughput of the transport: moves 100 MB (or each number of MB given) from a TKDGNetClient to
// a TKDGNetServer over 127.0.0.1, then the same bytes through a plain blocking-socket copy in
// the same run. The server component runs in a child process of this program (as the order
// server runs apart from the DLL), and the copy's receiver in a thread of its own, so that each
// path has its sender and its receiver on separate cores. Both ends digest the stream with MD5
// per 1 MB chunk, so loss or reordering shows as a mismatch. Prints MB/s and the CPU time per MB
// of both ends (wineserver's share is not in it), and one "csv:" line per size for scripts;
// exits 1 on a mismatch.
#include <windows.h>
#include <winsock.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "cipher/kdg_crypto.h"
#include "win/net/net_client.h"
#include "win/net/net_server.h"

namespace {

using namespace kdw;

constexpr size_t kChunk = 1000000;  // 1 MB
constexpr int kIoBlock = 65536;
constexpr int kRuns = 3;  // per size and path; the median counts

// Chunk n of the stream: a xorshift sequence seeded with n.
void FillChunk(std::vector<uint8_t>& chunk, uint32_t n) {
    uint32_t x = n * 2654435761u + 0x9E3779B9u;
    for (uint8_t& b : chunk) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        b = static_cast<uint8_t>(x >> 11);
    }
}

// MD5 of each whole chunk as it completes; the chunk boundaries are fixed by the byte count,
// not by how the bytes were cut into sends and receives.
class ChunkDigests {
public:
    void Add(const uint8_t* data, size_t count) {
        while (count > 0) {
            const size_t take = std::min(count, kChunk - buffer_.size());
            buffer_.insert(buffer_.end(), data, data + take);
            data += take;
            count -= take;
            if (buffer_.size() == kChunk) {
                digests_ += TKDGCrypto::DigestBuffer(buffer_.data(), buffer_.size());
                buffer_.clear();
            }
        }
    }
    std::string Final() const { return TKDGCrypto::DigestText(digests_); }

private:
    std::vector<uint8_t> buffer_;
    std::string digests_;
};

struct Outcome {
    double seconds = 0;
    double cpuSeconds = 0;
    std::string sent, received;
    size_t bytes = 0;
};

// User and kernel time of all threads of this process so far.
double ProcessCpuSeconds() {
    FILETIME created, exited, kernel, user;
    GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user);
    auto seconds = [](const FILETIME& t) {
        return (static_cast<uint64_t>(t.dwHighDateTime) << 32 | t.dwLowDateTime) / 1e7;
    };
    return seconds(kernel) + seconds(user);
}

double Seconds(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

// The stream from the sending side: the current chunk and how much of it went out.
struct Source {
    explicit Source(size_t chunks) : chunks(chunks), chunk(kChunk) { FillChunk(chunk, 0); }
    bool Done() const { return index >= chunks; }
    const uint8_t* Data() const { return chunk.data() + offset; }
    int Left() const { return static_cast<int>(kChunk - offset); }
    void Advance(size_t n) {
        offset += n;
        if (offset == kChunk) {
            digests.Add(chunk.data(), kChunk);
            offset = 0;
            if (++index < chunks) FillChunk(chunk, static_cast<uint32_t>(index));
        }
    }
    size_t chunks;
    size_t index = 0;
    size_t offset = 0;
    std::vector<uint8_t> chunk;
    ChunkDigests digests;
};

// One line on this process's standard output, at once: the parent waits for it.
void Tell(const std::string& line) {
    std::fputs(line.c_str(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

// The child's side (--serve MB): a TKDGNetServer on a free port of 127.0.0.1. Tells the port,
// receives MB megabytes, then tells their digest, its CPU seconds from the first byte on and
// the byte count.
int ServeComponents(size_t chunks) {
    const size_t total = chunks * kChunk;
    TKDGNetServer server;
    server.SetAddress("127.0.0.1");
    server.SetPort("0");
    server.Open();
    ChunkDigests received;
    std::vector<uint8_t> buffer(kIoBlock);
    size_t bytes = 0;
    double cpuStart = -1;
    server.OnAccept = [&](TSockCtrl&, TSocketBase*) { cpuStart = ProcessCpuSeconds(); };
    server.OnRead = [&](TSockCtrl&, TSocketBase* socket) {
        for (int n; (n = socket->Receive(buffer.data(), kIoBlock)) > 0;) {
            received.Add(buffer.data(), static_cast<size_t>(n));
            bytes += static_cast<size_t>(n);
        }
    };
    Tell("port " + std::to_string(server.Socket()->LocalPort()));
    MSG msg;
    while (bytes < total && GetMessageA(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    Tell("done " + received.Final() + " " + std::to_string(ProcessCpuSeconds() - cpuStart) + " " +
         std::to_string(bytes));
    return 0;
}

// This program again, as the server of `chunks` MB, its standard output on a pipe.
struct Child {
    PROCESS_INFORMATION process{};
    HANDLE output = nullptr;

    bool Start(size_t chunks) {
        SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
        HANDLE write = nullptr;
        if (!CreatePipe(&output, &write, &inherit, 0)) return false;
        SetHandleInformation(output, HANDLE_FLAG_INHERIT, 0);
        char self[MAX_PATH];
        GetModuleFileNameA(nullptr, self, MAX_PATH);
        char command[MAX_PATH + 64];
        std::snprintf(command, sizeof command, "\"%s\" --serve %zu", self, chunks);
        STARTUPINFOA startup{};
        startup.cb = sizeof startup;
        startup.dwFlags = STARTF_USESTDHANDLES;
        startup.hStdOutput = write;
        startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
        const bool started = CreateProcessA(nullptr, command, nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                                            &startup, &process) != 0;
        CloseHandle(write);
        return started;
    }
    // The next line the child tells; empty once its output ends.
    std::string ReadLine() {
        std::string line;
        char c;
        DWORD got;
        while (ReadFile(output, &c, 1, &got, nullptr) && got == 1 && c != '\n') line += c;
        return line;
    }
    ~Child() {
        if (process.hProcess) {
            if (WaitForSingleObject(process.hProcess, 10000) != WAIT_OBJECT_0) TerminateProcess(process.hProcess, 1);
            CloseHandle(process.hProcess);
            CloseHandle(process.hThread);
        }
        if (output) CloseHandle(output);
    }
};

Outcome ThroughComponents(size_t chunks) {
    Outcome out;
    Child child;
    int port = 0;
    if (!child.Start(chunks) || std::sscanf(child.ReadLine().c_str(), "port %d", &port) != 1) {
        std::fprintf(stderr, "kdw_net_bench: the server process did not start\n");
        return out;
    }
    TKDGNetClient client;
    client.SetAddress("127.0.0.1");
    client.SetPort(std::to_string(port));

    Source source(chunks);
    client.OnWrite = [&](TSockCtrl&, TSocketBase* socket) {
        while (!source.Done()) {
            const int n = socket->Send(source.Data(), source.Left());
            if (n == 0) return;  // the next write event continues
            source.Advance(static_cast<size_t>(n));
        }
    };
    const double cpuStart = ProcessCpuSeconds();
    const auto start = std::chrono::steady_clock::now();
    client.Open();
    // Until all is sent, or the server process ends early.
    while (!source.Done()) {
        if (MsgWaitForMultipleObjects(1, &child.process.hProcess, FALSE, INFINITE, QS_ALLINPUT) == WAIT_OBJECT_0)
            break;
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
    }
    const double clientCpu = ProcessCpuSeconds() - cpuStart;
    char digest[64] = {};
    double serverCpu = 0;
    if (std::sscanf(child.ReadLine().c_str(), "done %63s %lf %zu", digest, &serverCpu, &out.bytes) != 3)
        std::fprintf(stderr, "kdw_net_bench: the server process ended without its digest\n");
    out.seconds = Seconds(start);
    out.cpuSeconds = clientCpu + serverCpu;
    out.sent = source.digests.Final();
    out.received = digest;
    return out;
}

Outcome ThroughPlainSockets(size_t chunks) {
    const size_t total = chunks * kChunk;
    Outcome out;
    SOCKET listener = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = ::inet_addr("127.0.0.1");
    ::bind(listener, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    ::listen(listener, 1);
    int length = sizeof addr;
    ::getsockname(listener, reinterpret_cast<sockaddr*>(&addr), &length);

    ChunkDigests received;
    const double cpuStart = ProcessCpuSeconds();
    std::thread receiver([&] {
        SOCKET s = ::accept(listener, nullptr, nullptr);
        std::vector<uint8_t> buffer(kIoBlock);
        for (int n; out.bytes < total && (n = ::recv(s, reinterpret_cast<char*>(buffer.data()), kIoBlock, 0)) > 0;) {
            received.Add(buffer.data(), static_cast<size_t>(n));
            out.bytes += static_cast<size_t>(n);
        }
        ::closesocket(s);
    });
    const auto start = std::chrono::steady_clock::now();
    SOCKET s = ::socket(AF_INET, SOCK_STREAM, 0);
    ::connect(s, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    Source source(chunks);
    while (!source.Done()) {
        const int n = ::send(s, reinterpret_cast<const char*>(source.Data()), source.Left(), 0);
        if (n <= 0) break;
        source.Advance(static_cast<size_t>(n));
    }
    receiver.join();
    out.seconds = Seconds(start);
    out.cpuSeconds = ProcessCpuSeconds() - cpuStart;
    ::closesocket(s);
    ::closesocket(listener);
    out.sent = source.digests.Final();
    out.received = received.Final();
    return out;
}

double CpuMsPerMB(const Outcome& o) { return o.bytes ? o.cpuSeconds * 1e3 / (o.bytes / 1e6) : 0; }
double MBPerSecond(const Outcome& o) { return o.bytes / 1e6 / o.seconds; }

bool Report(const char* what, const Outcome& o, size_t total) {
    const bool ok = o.bytes == total && o.sent == o.received;
    std::printf("%-24s %8.1f MB/s  %6.2f ms CPU/MB  (%zu bytes in %.2f s, digest %s)\n", what, MBPerSecond(o),
                CpuMsPerMB(o), o.bytes, o.seconds, ok ? "matches" : "MISMATCH");
    return ok;
}

// The run of median throughput: the machine may be shared, so one run proves little.
const Outcome& Median(std::vector<Outcome>& runs) {
    std::sort(runs.begin(), runs.end(), [](const Outcome& a, const Outcome& b) { return MBPerSecond(a) < MBPerSecond(b); });
    return runs[runs.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::string(argv[1]) == "--serve") return ServeComponents(std::strtoul(argv[2], nullptr, 10));
    std::vector<size_t> sizes;
    for (int i = 1; i < argc; ++i) sizes.push_back(std::strtoul(argv[i], nullptr, 10));
    if (sizes.empty()) sizes.push_back(100);
    for (size_t megabytes : sizes) {
        if (megabytes == 0) {
            std::fprintf(stderr, "usage: kdw_net_bench [megabytes ...]\n");
            return 2;
        }
    }
    WSADATA data;
    ::WSAStartup(MAKEWORD(1, 1), &data);
    bool ok = true;
    for (size_t megabytes : sizes) {
        std::printf("Moving %zu MB (median of %d runs) over 127.0.0.1, client to server\n", megabytes, kRuns);
        // Alternating, so that a busy moment of the machine hits both alike.
        std::vector<Outcome> componentRuns, plainRuns;
        for (int run = 0; run < kRuns; ++run) {
            componentRuns.push_back(ThroughComponents(megabytes));
            plainRuns.push_back(ThroughPlainSockets(megabytes));
        }
        const Outcome& components = Median(componentRuns);
        const Outcome& plain = Median(plainRuns);
        ok = Report("TKDGNetClient/Server", components, megabytes * kChunk) && ok;
        ok = Report("plain blocking sockets", plain, megabytes * kChunk) && ok;
        // size, ours MB/s, reference MB/s, ours and reference CPU ms per MB
        std::printf("csv:%zu,%.1f,%.1f,%.2f,%.2f\n", megabytes, MBPerSecond(components), MBPerSecond(plain),
                    CpuMsPerMB(components), CpuMsPerMB(plain));
        std::fflush(stdout);
    }
    return ok ? 0 : 1;
}
