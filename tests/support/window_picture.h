// Pictures of test windows as PNG files in the build's artifacts folder, for people to look at.
#pragma once

#include <windows.h>

#include <string>

namespace kdw::test {

// Saves the shown window as drawn, frame and children included, into `path` (PNG).
bool SaveWindowPicture(HWND hwnd, const std::string& path);

// The folder for test artifacts beside the build's bin folder (created when missing).
std::string ArtifactFolder();

}  // namespace kdw::test
