#pragma once

// The bridge between an SSH session, which reports events and takes answers
// over asynchronous channels, and the conversation with the user, which
// runs as plain code on a worker thread and asks through the connection
// window. Each wait runs one asynchronous step of the session to completion
// on the calling thread (the thread sleeps until the step itself wakes it)
// and returns the step's result; no wait retries or times out.
//
//   while (true) {
//     auto event = wait_for_session_event(events);           // the session ended: an error
//     ... show it; auto line = ui.password(prompt); ...
//     if (auto sent = wait_to_answer(request.reply, answers); !sent) return sent;
//   }
//
// The waits block, and the answers they hand over come from key events that
// the main thread delivers: never call them on the main thread.

#include <functional>
#include <utility>

#include "errors/error.h"
#include "executor/channel/channel.h"
#include "executor/schedule/block-on.h"
#include "executor/task/task.h"
#include "pty/descriptors/file-descriptor.h"

namespace mux {

// Runs `step` to completion on the calling thread.
template <class T>
T wait_on_ssh_step(executor::Task<T> step) {
  return executor::block_on(std::move(step));
}

namespace detail {

template <class T>
executor::Task<errors::Result<T>> receive_step(executor::Receiver<T>& from) {
  co_return co_await from.next();
}

template <class T>
executor::Task<errors::Result<void>> send_step(const executor::Sender<T>& to, T value) {
  co_return to.send(std::move(value));
}

// One byte into the session thread's wake pipe; a pipe that is full already
// holds a wake-up.
errors::Result<void> wake_session_thread(const pty::FileDescriptor& wake_pipe);

}  // namespace detail

// The session's next event; an error once its event channel closed.
template <class Event>
errors::Result<Event> wait_for_session_event(executor::Receiver<Event>& events) {
  return wait_on_ssh_step(detail::receive_step(events));
}

// Hands an answer (the answers to an authentication request, a host-key
// decision) back on the request's reply channel; an error when the session
// no longer listens.
template <class Answer>
errors::Result<void> wait_to_answer(const executor::Sender<Answer>& reply, Answer answer) {
  return wait_on_ssh_step(detail::send_step(reply, std::move(answer)));
}

// Sends the request that `make_request` builds around a new reply channel
// to the session thread, wakes that thread and waits for the reply.
template <class Reply, class Request>
errors::Result<Reply> wait_for_session_reply(
    const executor::Sender<Request>& requests, const pty::FileDescriptor& wake_pipe,
    const std::function<Request(executor::Sender<Reply>)>& make_request) {
  auto [reply, replies] = executor::channel<Reply>();
  if (auto sent = wait_on_ssh_step(detail::send_step(requests, make_request(std::move(reply))));
      !sent) {
    return std::unexpected(std::move(sent.error()));
  }
  if (auto woken = detail::wake_session_thread(wake_pipe); !woken) {
    return std::unexpected(std::move(woken.error()));
  }
  return wait_on_ssh_step(detail::receive_step(replies));
}

// One value from a channel that another thread fills; an error when that
// thread went away without sending.
template <class T>
errors::Result<T> wait_for_thread_value(executor::Receiver<T>& values) {
  return wait_on_ssh_step(detail::receive_step(values));
}

}  // namespace mux
