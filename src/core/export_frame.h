// The frame every framed export runs in: readiness check, last error cleared, index checks,
// one wizard operation, and every failure turned into -1 plus a stored message.
#pragma once

#include <cstdint>
#include <exception>
#include <memory>
#include <string>
#include <string_view>

#include "common/kdw_error.h"
#include "core/kdw_wizard.h"

namespace kdw {

inline constexpr const char* kNotInitializedMessage =
    "The KDW_APP_Initialize function must called before you can call any other function.";
inline constexpr const char* kInvalidNumMessage = "An invalid \"Num\" value was used";
inline constexpr const char* kMissingOutputMessage = "An output argument is missing (NULL)";
inline constexpr size_t kLastErrorMax = 255;

// Library-wide state: one copy per loaded library. The active wizard owns its state store.
struct LibraryState {
    std::unique_ptr<HostEnvironment> Environment;
    std::unique_ptr<TKDWizard> ActiveWizard;
    bool Initialized = false;
    std::string LastErrorText;
};

LibraryState& Library();

// The title of the library's windows and message boxes: the active wizard's caption (the
// vendor's WindowTitle when its configuration sets one), the library's own before that.
std::string WindowTitle();

// Stores a message as the last error, cut to 255 characters.
void SetLastErrorText(std::string_view message);

// Refuses (result -1, readiness message stored) until KDW_APP_Initialize has succeeded;
// otherwise sets the result to 0 and lets the call proceed.
bool CheckReady(int16_t& result);

// Accepts 0 <= num <= bound; otherwise fails with the "Num" message.
void CheckNum(int num, int bound);

// Masks a boolean or code result to its low 7 bits, as every such export returns it.
inline int16_t MaskedResult(int value) { return static_cast<int16_t>(value & 0x7F); }

// Runs a body inside the failure-catching part of the frame (steps 3-8): clears the last error,
// calls the body, and turns any escaping failure into -1 and a stored message. The body returns
// the export's result. Nothing escapes to the host.
template <class Body>
int16_t Protected(Body&& body) noexcept {
    try {
        Library().LastErrorText.clear();
        return body();
    } catch (const std::exception& e) {
        SetLastErrorText(e.what());
    } catch (...) {
        SetLastErrorText(kUnexpectedFailureMessage);
    }
    return -1;
}

// A framed export: CheckReady, then Protected.
template <class Body>
int16_t Framed(Body&& body) noexcept {
    int16_t result = 0;
    if (!CheckReady(result)) return result;
    return Protected(std::forward<Body>(body));
}

// Fails before anything is written when a host passes NULL for an out-argument: out-arguments
// are written only on success, and writing through NULL would bring the host down.
template <class... Ptr>
void RequireOutputs(Ptr*... ptrs) {
    if (((ptrs == nullptr) || ...)) throw EKDWError(kMissingOutputMessage);
}

// The active wizard; only called from framed bodies, where it exists.
TKDWizard& Wizard();

// KDW_APP_Initialize: creates the wizard with a state store of its own, loads the named
// configuration from the host program's directory and checks the initialization password. On
// success the new wizard replaces any earlier one (which writes its state into its own store
// first); on failure an earlier wizard and its store stay exactly as they were.
int16_t AppInitialize(const char* configFileName, const char* initPassword,
                      std::unique_ptr<HostEnvironment> (*makeEnvironment)(),
                      std::unique_ptr<StateStore> (*makeStore)());

// The unload hook: destroys the wizard (which writes its state) exactly once.
void ReleaseWizard() noexcept;

// The configuration file name that KDW_APP_Initialize looks for: "KDWIZARD.CFG" when empty,
// ".CFG" added when there is no extension, any directory part dropped.
std::string NormalizeConfigFileName(std::string_view name);

}  // namespace kdw
