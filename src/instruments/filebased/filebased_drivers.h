#pragma once
// One call at start-up makes the file-based instruments known: their driver classes in
// the driver registry, the readers of their A records in the IGC reader, and the drive
// scan and the GPSDump program in the instrument list's hooks.

namespace vs {

void registerFileBasedDrivers();

}  // namespace vs
