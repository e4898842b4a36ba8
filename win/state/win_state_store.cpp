// Puts the Windows pieces of the state store together.
#include "win/state/win_state_store.h"

#include "win/state/dpapi_card_protector.h"
#include "state/file_state_store.h"
#include "win/state/state_folders.h"
#include "state/state_location.h"
#include "win/files/win_file_layer.h"

namespace kdw {

std::unique_ptr<StateStore> MakeWinFileStateStore() {
    // The folders are looked up when the state is first loaded (inside KDW_APP_Initialize),
    // never while the library unloads.
    return std::make_unique<FileStateStore>(
        std::make_unique<WinFileLayer>(), std::make_unique<DpapiCardProtector>(),
        [](const std::string& productName) {
            return StateFileCandidates(RoamingAppDataFolder(), productName, HostProgramPath());
        });
}

}  // namespace kdw
