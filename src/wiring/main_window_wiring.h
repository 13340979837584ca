#pragma once
// What the core reports to the main window by itself: the memory summary for its status
// line.
//
//   vs::installMemoryInfo(*window);   // once the main window is made

namespace vs {

class SdiLogbuch;

void installMemoryInfo(SdiLogbuch& window);

}  // namespace vs
