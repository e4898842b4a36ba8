// Helpers of the printing tests: output files in the build tree's artifacts folder, the
// example agreement, and this process's abort dialog.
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
std::string WindowText(HWND window);
std::string ControlText(HWND dialog, int id);

}  // namespace kdw::test
