// The state save, the receipt write and the kept confirmation over the POSIX test layer, with
// every one of their file operations failing in turn: nothing is lost or torn.
#include "file_fault_scenarios.h"

namespace kdw::test {

INSTANTIATE_TYPED_TEST_SUITE_P(Posix, FileFaults, ::testing::Types<FsFileLayer>);

}  // namespace kdw::test
