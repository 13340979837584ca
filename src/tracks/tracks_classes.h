#pragma once
// The persistent classes of the tracks library in the class registry.

namespace vs {

// Registers every persistent class of the tracks library; readers of tracks files call
// it first. Calling it again does no harm.
void registerTracksClasses();

}  // namespace vs
