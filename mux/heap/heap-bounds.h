#pragma once

// A program's heap kept near what it holds live. Every pane runs threads
// of its own, and each thread that allocates may get a malloc arena of its
// own; the arenas outlive the panes and keep their free pages resident, so
// that each batch of busy panes opened and closed left the server and the
// GUI larger. The arenas are bounded, and a while after panes close the free
// pages of every arena are handed back, as they are a while after a pane's
// scrollback is erased.

#include "mux/registry/mux.h"

namespace mux {

// Before any thread starts.
void bound_heap_arenas();

// Subscribes to `mux`: each removal of panes asks for one trim a second
// later (requests meanwhile share it), off the main thread.
void trim_heap_when_panes_close(Mux& mux);

// One trim a second from now, shared with the requests meanwhile.
void trim_heap_soon();

// The free pages of every arena handed back now. Nothing under a sanitizer,
// whose allocator stands in for the C library's: its arenas are not in use,
// and walking them there crashed.
void trim_heap_now();

}  // namespace mux
