#pragma once

// The heap's free pages handed back once start-up has settled: reading the
// configuration, the fonts and the first frames leaves free memory in the
// middle of the heap and at the top of each thread's arena, which the
// allocator keeps resident until asked (about 0.7 MiB of an idle window).
// Once, on the GUI thread, a second after the start-up task ends.

#include "executor/task/task.h"

namespace gui::app {

executor::Task<void> trim_heap_after_startup();

}  // namespace gui::app
