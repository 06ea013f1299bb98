#pragma once

// The bootstrap's panic hook: each panic is logged through the process
// logger, at error level with the target "env_bootstrap", as
// "panic at {file}:{line}:{column} - {message}\n{backtrace}", and then handed
// to the hook that was installed before. A formatted panic message is
// logged as "!?" (the previous hook still gets the whole message); nothing
// is logged when the logger's maximum level is off. Calls of std::terminate
// (an exception that nothing caught) become panics too.

#include "errors/panic.h"

namespace startup_env {

// Takes the installed hook and installs panic_hook around it.
void install_panic_hook();

// What the installed hook does, with the previous hook given.
void panic_hook(const errors::PanicInfo& info, const errors::PanicHook& previous);

}  // namespace startup_env
