// The DLL's state store: FileStateStore over Windows files, card fields sealed for the current
// user, kept in <roaming application data>\<product>\<host program>.kds, or beside the host
// program when that folder cannot be used.
#pragma once

#include <memory>

#include "state/state_store.h"

namespace kdw {

std::unique_ptr<StateStore> MakeWinFileStateStore();

}  // namespace kdw
