// Activation of the embedded visual-styles manifest around window creation.
#include "win/ui/visual_styles.h"

#include "win/module/code_module.h"

namespace kdw {

namespace {

HANDLE StylesContext() {
    // Created once per loaded module; a module without the manifest resource gets none.
    static HANDLE context = [] {
        ACTCTXA act{};
        act.cbSize = sizeof act;
        act.dwFlags = ACTCTX_FLAG_HMODULE_VALID | ACTCTX_FLAG_RESOURCE_NAME_VALID;
        act.hModule = CodeModule();
        act.lpResourceName = MAKEINTRESOURCEA(2);
        if (!FindResourceA(act.hModule, act.lpResourceName, MAKEINTRESOURCEA(24))) return INVALID_HANDLE_VALUE;
        return CreateActCtxA(&act);
    }();
    return context;
}

}  // namespace

VisualStylesScope::VisualStylesScope() {
    HANDLE context = StylesContext();
    if (context != INVALID_HANDLE_VALUE) active_ = ActivateActCtx(context, &cookie_) != FALSE;
}

VisualStylesScope::~VisualStylesScope() {
    if (active_) DeactivateActCtx(0, cookie_);
}

}  // namespace kdw
