#pragma once

// fontconfig's configuration and font caches loaded on a thread of their own
// at start-up, while the GUI does other work; the first call that needs them
// waits for that load instead of doing it again.
//
//   font::locate::start_fontconfig_warmup();  // early, once
//   ...
//   font::locate::wait_for_fontconfig_warmup();  // what the wrappers call first

namespace font::locate {

// Starts the load; a second call does nothing.
void start_fontconfig_warmup();

// Waits for a started load to end; at once when none was started.
void wait_for_fontconfig_warmup();

}  // namespace font::locate
