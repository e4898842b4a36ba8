// Visual styles for the library's windows inside any host: activates the manifest embedded in
// the module (resource 2) while windows are created, whether or not the host has one.
#pragma once

#include <windows.h>

namespace kdw {

class VisualStylesScope {
public:
    VisualStylesScope();
    ~VisualStylesScope();
    VisualStylesScope(const VisualStylesScope&) = delete;
    VisualStylesScope& operator=(const VisualStylesScope&) = delete;

private:
    ULONG_PTR cookie_ = 0;
    bool active_ = false;
};

}  // namespace kdw
