#pragma once
// The start-up bench's probe: with the environment variable VS_STARTUP_PROBE set, the process
// ends as soon as its main window is shown and the event loop falls idle, after printing
// "startup_idle peak_rss_kb=<k> boxes=<n>" on standard output. Message boxes met on the way
// (a first start's) are answered with their default button and counted. Without the
// variable nothing happens.

namespace vs {

void armStartupProbe();

}  // namespace vs
