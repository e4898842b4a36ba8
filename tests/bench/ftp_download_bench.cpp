// Download throughput as a host sees it: KDW_CV_FtpDownload (no closing message) fetching served
// files of whole megabytes from an FTP server on 127.0.0.1 into this program's folder. Each
// arrived file is compared byte for byte with the served one. Prints one "run:" line per
// download (MB, wall seconds, the process's CPU seconds: wineserver's share is not in it) for
// scripts; exits 1 when a download fails or its bytes differ. The Kdw32.dll beside the program is
// the one measured, so the same program serves every build of the DLL.
//   kdw_ftp_bench CONFIG PASSWORD ADDRESS SERVED_FOLDER RUNS MB...
// ADDRESS is "127.0.0.1:port/path" of the folder, served as file-<MB>mb.bin in SERVED_FOLDER.
#include <windows.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

using Initialize = short(WINAPI*)(const char*, const char*);
using FtpDownload = short(WINAPI*)(const char*, const char*, const char*, short, unsigned char);
using GetLastErrorText = short(WINAPI*)(char**);

// User and kernel time of all threads of this process so far.
double ProcessCpuSeconds() {
    FILETIME created, exited, kernel, user;
    GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user);
    auto seconds = [](const FILETIME& t) {
        return (static_cast<uint64_t>(t.dwHighDateTime) << 32 | t.dwLowDateTime) / 1e7;
    };
    return seconds(kernel) + seconds(user);
}

std::string ProgramFolder() {
    char path[MAX_PATH] = {0};
    GetModuleFileNameA(nullptr, path, MAX_PATH);
    std::string folder(path);
    return folder.substr(0, folder.find_last_of("\\/") + 1);
}

// The first difference between two files, or an empty text when they are equal.
std::string FileDifference(const std::string& a, const std::string& b) {
    FILE* fa = std::fopen(a.c_str(), "rb");
    FILE* fb = std::fopen(b.c_str(), "rb");
    std::string difference;
    if (!fa || !fb) {
        difference = "cannot open " + (fa ? b : a);
    } else {
        std::vector<char> ba(1 << 20), bb(1 << 20);
        for (size_t offset = 0; difference.empty(); offset += ba.size()) {
            const size_t na = std::fread(ba.data(), 1, ba.size(), fa);
            const size_t nb = std::fread(bb.data(), 1, bb.size(), fb);
            if (na != nb) difference = "sizes differ near byte " + std::to_string(offset);
            else if (std::memcmp(ba.data(), bb.data(), na) != 0) difference = "bytes differ in the MB at " + std::to_string(offset);
            else if (na == 0) break;
        }
    }
    if (fa) std::fclose(fa);
    if (fb) std::fclose(fb);
    return difference;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 7 || std::atoi(argv[5]) < 1) {
        std::fprintf(stderr, "usage: kdw_ftp_bench CONFIG PASSWORD ADDRESS SERVED_FOLDER RUNS MB...\n");
        return 2;
    }
    const std::string address = argv[3], served = argv[4];
    const int runs = std::atoi(argv[5]);
    HMODULE library = LoadLibraryA((ProgramFolder() + "Kdw32.dll").c_str());
    if (!library) {
        std::fprintf(stderr, "Kdw32.dll did not load\n");
        return 1;
    }
    auto initialize = reinterpret_cast<Initialize>(reinterpret_cast<void*>(GetProcAddress(library, "KDW_APP_Initialize")));
    auto download = reinterpret_cast<FtpDownload>(reinterpret_cast<void*>(GetProcAddress(library, "KDW_CV_FtpDownload")));
    auto lastError = reinterpret_cast<GetLastErrorText>(reinterpret_cast<void*>(GetProcAddress(library, "KDW_APP_GetLastError")));
    // The library's own words for the last failure, for the report.
    auto failure = [&](int result) {
        char text[256] = {0};
        char* buffer = text;
        if (lastError) lastError(&buffer);
        return "download failed (result " + std::to_string(result) + "): " + text;
    };
    if (!initialize || !download || initialize(argv[1], argv[2]) != 1) {
        std::fprintf(stderr, "KDW_APP_Initialize failed\n");
        return 1;
    }
    bool ok = true;
    for (int i = 6; i < argc; ++i) {
        const int megabytes = std::atoi(argv[i]);
        const std::string name = "file-" + std::to_string(megabytes) + "mb.bin";
        const std::string local = ProgramFolder() + name;
        for (int run = 0; run < runs; ++run) {
            // An existing file would bring the question whether to replace it.
            DeleteFileA(local.c_str());
            DeleteFileA((local + ".part").c_str());
            const double cpuStart = ProcessCpuSeconds();
            const auto start = std::chrono::steady_clock::now();
            const int result = download((address + "/" + name).c_str(), "anonymous", "bench@example.com", 21, 0);
            const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            const double cpuSeconds = ProcessCpuSeconds() - cpuStart;
            const std::string difference = result == 1 ? FileDifference(served + "\\" + name, local) : failure(result);
            if (!difference.empty()) {
                std::fprintf(stderr, "%s: %s\n", name.c_str(), difference.c_str());
                ok = false;
                continue;
            }
            std::printf("run: %d %.4f %.4f\n", megabytes, seconds, cpuSeconds);
            std::fflush(stdout);
        }
        DeleteFileA(local.c_str());
    }
    return ok ? 0 : 1;
}
