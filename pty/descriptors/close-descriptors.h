#pragma once

// Closing every descriptor above standard error: at program start, so that
// nothing the launcher leaked stays open, and in a spawned child before it
// executes its program. The child runs in the memory of a multi-threaded
// process, where only async-signal-safe calls may be made (no allocation, no
// directory streams), so this uses close_range(2) and, on kernels without
// it, a listing of /dev/fd read with getdents64 into a stack buffer.

namespace pty {

// Closes every descriptor of 3 or more. Errors are ignored. Async-signal-safe.
void close_fds_above_stderr() noexcept;

// The same, keeping `keep` open (ignored when below 3). Async-signal-safe.
void close_fds_above_stderr_except(int keep) noexcept;

namespace detail {
// The /dev/fd fallback on its own, so that it can be exercised on kernels that
// have close_range. Async-signal-safe.
void close_fds_above_stderr_by_listing(int keep) noexcept;
}  // namespace detail

}  // namespace pty
