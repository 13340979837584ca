#pragma once
// The dialogs that lower layers open through a hook: the synchronisation's difference list,
// the IGC import's defaults dialog and the settings' country picker.
//
//   vs::installDialogs();   // at start-up

namespace vs {

void installDialogs();

}  // namespace vs
