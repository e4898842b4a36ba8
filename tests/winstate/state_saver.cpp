// A stand-in for one copy of a host program: waits for the start signal, loads the state once,
// then counts one up in its own user bucket and saves, again and again, with the same store and
// state, as a host program does. Writes how many saves went through, how many were refused
// because another program had changed the same part meanwhile, and how many failed otherwise
// (with the last such message).
// Usage: kdw_state_saver <state file> <bucket> <rounds> <start event name> <result file>
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "state/file_state_store.h"
#include "state/state_messages.h"
#include "state_test_support.h"
#include "win/files/win_file_layer.h"

int main(int argc, char** argv) {
    if (argc != 6) {
        std::fprintf(stderr, "usage: kdw_state_saver <state file> <bucket> <rounds> <start event> <result file>\n");
        return 2;
    }
    const std::string path = argv[1];
    const int bucket = std::atoi(argv[2]);
    const int rounds = std::atoi(argv[3]);
    HANDLE start = OpenEventA(SYNCHRONIZE, FALSE, argv[4]);
    if (!start || WaitForSingleObject(start, 60000) != WAIT_OBJECT_0) {
        std::fprintf(stderr, "no start signal\n");
        return 2;
    }

    int saved = 0, refused = 0, failed = 0;
    std::string lastFailure;
    kdw::test::TestUserProtector user;
    kdw::WinFileLayer files;
    auto store = kdw::test::MakeStore(files, user, {path});
    kdw::WizardState state;
    std::string notice;
    if (!store->Load(state, notice)) {
        std::fprintf(stderr, "the state did not load\n");
        return 2;
    }
    const std::string refusalTemplate = kdw::kStateChangedElsewhereTemplate;
    const std::string refusal = refusalTemplate.substr(0, refusalTemplate.find("%s"));
    for (int i = 0; i < rounds; ++i) {
        try {
            ++state.UserBuckets[bucket];
            store->Save(state);
            ++saved;
        } catch (const kdw::EKDWError& e) {
            if (std::string(e.what()).find(refusal) != std::string::npos) {
                ++refused;
            } else {
                ++failed;
                lastFailure = e.what();
            }
        }
    }

    std::FILE* out = std::fopen(argv[5], "w");
    if (!out) return 2;
    std::fprintf(out, "%d %d %d\n%s\n", saved, refused, failed, lastFailure.c_str());
    return std::fclose(out) == 0 ? 0 : 2;
}
