// Library-wide state, the readiness and index checks, initialisation and release.
#include "core/export_frame.h"

#include "common/text.h"
#include "config/config_messages.h"
#include "core/library_version.h"

namespace kdw {

namespace {
constexpr const char* kInvalidPasswordMessage = "A valid initialization Password is required";
}

LibraryState& Library() {
    static LibraryState state;
    return state;
}

std::string WindowTitle() {
    const LibraryState& lib = Library();
    return lib.ActiveWizard ? lib.ActiveWizard->Caption() : WizardCaption();
}

void SetLastErrorText(std::string_view message) {
    Library().LastErrorText = std::string(message.substr(0, kLastErrorMax));
}

bool CheckReady(int16_t& result) {
    if (!Library().Initialized) {
        result = -1;
        SetLastErrorText(kNotInitializedMessage);
        return false;
    }
    result = 0;
    return true;
}

void CheckNum(int num, int bound) {
    if (num < 0 || num > bound) throw EKDWError(kInvalidNumMessage);
}

TKDWizard& Wizard() {
    LibraryState& lib = Library();
    if (!lib.ActiveWizard) throw EKDWError(kNotInitializedMessage);
    return *lib.ActiveWizard;
}

std::string NormalizeConfigFileName(std::string_view name) {
    std::string file = ExtractFileName(name);
    if (file.empty()) return "KDWIZARD.CFG";
    if (file.find('.') == std::string::npos) file += ".CFG";
    return file;
}

int16_t AppInitialize(const char* configFileName, const char* initPassword,
                      std::unique_ptr<HostEnvironment> (*makeEnvironment)(),
                      std::unique_ptr<StateStore> (*makeStore)()) {
    // The host's texts are copied at once; an absent text counts as empty.
    const std::string name = configFileName ? configFileName : "";
    const std::string password = initPassword ? initPassword : "";
    return Protected([&]() -> int16_t {
        LibraryState& lib = Library();
        if (!lib.Environment) lib.Environment = makeEnvironment();

        // The new wizard is loaded on its own, with its own store bound to its own product; it
        // replaces the active one only once it is complete, so a failed second call never
        // leaves the host with a half-loaded wizard nor moves the old one's state elsewhere.
        auto wizard = std::make_unique<TKDWizard>(nullptr, *lib.Environment, makeStore());
        wizard->SetConfigFileName(NormalizeConfigFileName(name));
        // The password is checked before the state is loaded: a refused call writes no state.
        wizard->LoadConfig("", [&](const ConfigFile& config) {
            if (password != config.Text(ConfigField::InitPassword)) throw EKDWError(kInvalidPasswordMessage);
        });

        const bool replacing = lib.ActiveWizard != nullptr;
        lib.ActiveWizard.reset();  // writes the old wizard's state into the old wizard's store
        lib.ActiveWizard = std::move(wizard);
        if (replacing && lib.ActiveWizard->StateLoaded()) lib.ActiveWizard->SaveState();  // the newer state wins
        lib.Initialized = true;
        // Success, but the host hears that the newest saved state was damaged and an older
        // copy is in use.
        if (!lib.ActiveWizard->StateNotice().empty()) SetLastErrorText(lib.ActiveWizard->StateNotice());
        return 1;
    });
}

void ReleaseWizard() noexcept {
    LibraryState& lib = Library();
    lib.ActiveWizard.reset();
    lib.Initialized = false;
}

}  // namespace kdw
