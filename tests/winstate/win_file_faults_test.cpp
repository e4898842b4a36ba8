// The state save, the receipt write and the kept confirmation over the DLL's own Windows file
// layer, with every one of its operations failing in turn: nothing is lost or torn.
#include "file_fault_scenarios.h"
#include "win/files/win_file_layer.h"

namespace kdw::test {

INSTANTIATE_TYPED_TEST_SUITE_P(Windows, FileFaults, ::testing::Types<WinFileLayer>);

}  // namespace kdw::test
