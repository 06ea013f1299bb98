#pragma once

// What a connection window is asked to do, carried from the requesters'
// threads to its UI thread: show changes, read a line (shown or hidden),
// count down with a bar, wait for a key, or close. Questions carry a Responder, through
// which the UI answers once; a request dropped unanswered (the window ended
// with it still queued) answers with an error, so that no requester waits
// for ever.

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "errors/error.h"
#include "executor/promise/promise.h"
#include "surface/change/change.h"

namespace mux {

inline constexpr std::string_view kUnansweredRequest =
    "the connection window closed before answering";

template <class T>
class Responder {
 public:
  explicit Responder(executor::Promise<T> promise) : promise_(std::move(promise)) {}
  Responder(Responder&& other) noexcept : promise_(std::exchange(other.promise_, std::nullopt)) {}
  Responder& operator=(Responder&& other) noexcept {
    if (this != &other) {
      unanswered();
      promise_ = std::exchange(other.promise_, std::nullopt);
    }
    return *this;
  }
  Responder(const Responder&) = delete;
  Responder& operator=(const Responder&) = delete;
  ~Responder() { unanswered(); }

  // The first answer counts; later ones are dropped.
  void respond(errors::Result<T> result) {
    if (!promise_) return;
    promise_->result(std::move(result));
    promise_.reset();
  }

 private:
  void unanswered() { respond(errors::fail(std::string(kUnansweredRequest))); }

  std::optional<executor::Promise<T>> promise_;
};

struct UIRequest {
  struct Output {
    std::vector<surface::Change> changes;
  };
  // A line read with the line editor; echo false hides what is typed.
  struct Input {
    std::string prompt;
    bool echo = true;
    Responder<std::string> respond;
  };
  struct Sleep {
    std::string reason;
    std::chrono::nanoseconds duration{0};
    Responder<void> respond;
  };
  // The prompt shown, then any key pressed.
  struct AnyKey {
    std::string prompt;
    Responder<void> respond;
  };
  struct Close {};

  std::variant<Output, Input, Sleep, AnyKey, Close> value;
};

}  // namespace mux
