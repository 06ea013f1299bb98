#pragma once

// The threads of the process's SSH sessions, and their end before the
// process's own. exit() takes OpenSSL and the SSH libraries down (their
// exit handlers and destructors) and then the program's statics; a session
// thread still at work then, freeing its channels say, uses them after
// their end and the process crashes. So a program that ran sessions ends
// them before it returns from main, and leaves without that teardown when
// one does not end:
//
//   ssh::start_session_thread([inner] { ... });        // Session::connect does
//   ...
//   if (!ssh::end_session_threads(std::chrono::seconds(5))) std::_Exit(status);
//
// No session starts after that: one that would, from a thread the program
// did not stop, would be at work in exit() again.
//
// A session's loop watches `session_stop_fd`; a thread blocked elsewhere (a
// resolver, connect(2), a server that stopped answering while it
// connects) ends when that wait does.

#include <chrono>
#include <cstddef>
#include <functional>

namespace ssh {

// Starts `body` on a thread of its own; false, with nothing started, once
// the program has ended its sessions. A thread that cannot be created is a
// fatal error ("failed to spawn thread").
bool start_session_thread(std::function<void()> body);

// The session threads whose body has not returned yet; those that have are
// joined on the way, so that at 0 none is left.
std::size_t live_session_threads();

// Asks every session to end at once (its channels and its connection
// dropped), waits up to `limit` for the threads and joins them. False when
// one still runs then. Sessions started later run as before after
// `stop_session_threads`, and do not start at all after
// `end_session_threads`: the program is ending.
bool stop_session_threads(std::chrono::milliseconds limit);
bool end_session_threads(std::chrono::milliseconds limit);

// Whether the program is ending its sessions, and a descriptor readable
// while it is.
bool session_threads_stopping();
int session_stop_fd();

}  // namespace ssh
