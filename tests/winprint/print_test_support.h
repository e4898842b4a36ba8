// Helpers of the printing tests: output files in the build tree's artifacts folder, the
// example agreement, and this process's abort dialog and message boxes.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace kdw::test {

// "Z:\...\artifacts\<name>": the artifacts folder of the build tree as Wine's Windows path.
std::string ArtifactPath(const std::string& name);
bool FileExists(const std::string& windowsPath);
std::string ReadFile(const std::string& windowsPath);

// The agreement text of examples/vendor.toml in the 8-bit code page, line by line.
std::vector<std::string> ExampleAgreementLines();

// This process's visible abort dialog (tests run in parallel processes), or nullptr. Safe to
// call from a second thread while the first one prints.
HWND FindOwnAbortDialog();
// This process's visible message box with the wizard caption (not the abort dialog), or nullptr.
HWND FindOwnMessageBox();
// Waits up to about thirty seconds for that box, presses OK and returns its text; "(no box)"
// when none came. Call it from a second thread while the first one shows the box.
std::string AnswerMessageBox();
std::string WindowText(HWND window);
std::string ControlText(HWND dialog, int id);

}  // namespace kdw::test
