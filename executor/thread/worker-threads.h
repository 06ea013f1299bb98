#pragma once

// Owner of the threads that `spawn_into_new_thread` starts. Threads are never
// detached: whoever receives a thread's result joins it, threads whose result
// nobody awaited any more are joined when the next thread starts, and the
// rest when the process exits.

#include <cstdint>
#include <functional>

namespace executor::detail {

// Starts a thread that runs `body`; a thread that cannot be created is a
// fatal error ("failed to spawn thread").
std::uint64_t start_worker(std::function<void()> body);

// Joins the thread; does nothing when it was joined already.
void join_worker(std::uint64_t id);

}  // namespace executor::detail
