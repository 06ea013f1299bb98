// Requests from any thread onto the client thread, and the remote calls
// over them with their metrics.

#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <cstdlib>

#include "metrics/recorder.h"
#include "mux-client/client/client-errors.h"
#include "mux-client/client/client.h"
#include "startup-env/environment.h"
#include "utf8/validate.h"

namespace mux_client {

namespace {

// "unexpected response Ok(Kind(Kind { ... }))".
errors::Error unexpected_response(const codec::Pdu& reply) {
  return errors::Error(fmt::format("unexpected response Ok({})", reply));
}

void record_rpc(std::string_view method, std::chrono::steady_clock::time_point start) {
  // A `double` duration without a ratio counts seconds, so a call of 250 ms is recorded as 0.25.
  const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
  const std::vector<metrics::Label> labels{{"method", std::string(method)}};
  metrics::histogram(metrics::MetricKey("rpc", labels)).record(elapsed.count());
  metrics::counter(metrics::MetricKey("rpc.count", labels)).increment(1);
}

// The server's reason for refusing a request, as its user reads it: the
// "Error: " the server puts before every reason adds nothing.
errors::Error refusal(const codec::ErrorResponse& response) {
  std::string_view reason = response.reason;
  // Removes the seven characters of one prefix: "Error: no such pane" becomes "no such pane". A
  // reason without it passes unchanged.
  if (reason.starts_with("Error: ")) reason.remove_prefix(7);
  return errors::Error(std::string(reason));
}

// Narrows a general result to the reply the caller asked for. A failure to send or receive passes
// through unchanged, a refusal becomes an error with the server's reason, and any other kind of
// reply is reported as unexpected.
template <class Reply>
errors::Result<Reply> expect_reply(errors::Result<codec::Pdu> result) {
  if (!result) return std::unexpected(std::move(result.error()));
  // `result` is this function's own non-const parameter, so the cast only allows the reply to be
  // moved out instead of copied.
  if (auto* reply = result->get_if<Reply>()) return std::move(*const_cast<Reply*>(reply));
  if (auto* refused = result->get_if<codec::ErrorResponse>()) return std::unexpected(refusal(*refused));
  return std::unexpected(unexpected_response(*result));
}

}  // namespace

// The remote calls below pass through here. The deadline travels with the request and is enforced
// by the loop that serves it; nothing here watches the clock.
executor::Task<errors::Result<codec::Pdu>> Client::send_pdu(
    codec::Pdu pdu, std::optional<std::chrono::steady_clock::time_point> deadline) const {
  // A handle that runs the loop on its caller has no queue, so this test must come first. The call
  // is not awaited: it runs to its end on this thread.
  if (shared_->on_caller) co_return shared_->on_caller->call(std::move(pdu), deadline);
  // This coroutine keeps the slot alive while it waits, and the client loop's table refers to it
  // weakly. Dropping the task thus frees the slot, and the loop discards the reply when it comes.
  auto slot = std::make_shared<ReplySlot>();
  auto future = slot->promise.get_future();
  // Fails once the supervisor has closed the receiving side, so a late call gets an error instead
  // of waiting for ever.
  if (!shared_->queue->push(SendPdu{std::move(pdu), slot, deadline})) {
    co_return std::unexpected(send_pdu_send_error());
  }
  co_return co_await future;
}

// The list in `rpc-methods.inc` is expanded through this macro and the next, for calls with and
// without a request argument. The time is recorded before the reply is examined, so failed and
// refused calls count too, and it includes the wait in the queue.
#define MUX_CLIENT_RPC(method, Request, Reply)                                                 \
  executor::Task<errors::Result<codec::Reply>> Client::method(codec::Request request) const { \
    const auto start = std::chrono::steady_clock::now();                                       \
    codec::Pdu pdu(std::move(request));                                                       \
    auto result = co_await send_pdu(std::move(pdu));                           \
    record_rpc(#method, start);                                                                \
    co_return expect_reply<codec::Reply>(std::move(result));                                   \
  }
#define MUX_CLIENT_RPC0(method, Request, Reply)                             \
  executor::Task<errors::Result<codec::Reply>> Client::method() const {    \
    const auto start = std::chrono::steady_clock::now();                    \
    codec::Pdu pdu(codec::Request{});                                    \
    auto result = co_await send_pdu(std::move(pdu));          \
    record_rpc(#method, start);                                             \
    co_return expect_reply<codec::Reply>(std::move(result));                \
  }
#include "mux-client/client/rpc-methods.inc"
#undef MUX_CLIENT_RPC
#undef MUX_CLIENT_RPC0

executor::Task<errors::Result<codec::GetCodecVersionResponse>>
Client::get_codec_version_with_timeout(std::chrono::nanoseconds limit) const {
  const auto start = std::chrono::steady_clock::now();
  codec::Pdu pdu(codec::GetCodecVersion{});
  // The limit runs from the start of the call, so time spent in the queue uses it up as well.
  auto result = co_await send_pdu(std::move(pdu), start + limit);
  record_rpc("get_codec_version", start);
  co_return expect_reply<codec::GetCodecVersionResponse>(std::move(result));
}

// Accepts decimal digits with at most one leading plus: "+12" gives 12, "-1" and "12a" are invalid
// digits, and a lone "+" is reported as an empty string.
errors::Result<mux::PaneId> parse_pane_id(std::string_view text) {
  std::string_view digits = text;
  if (!digits.empty() && digits.front() == '+') digits.remove_prefix(1);
  mux::PaneId value = 0;
  const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  if (digits.empty()) return errors::fail("cannot parse integer from empty string");
  // Checked before the range, so a text that is both too long and malformed is reported as
  // malformed.
  if (digits.find_first_not_of("0123456789") != std::string_view::npos) {
    return errors::fail("invalid digit found in string");
  }
  if (ec == std::errc::result_out_of_range) return errors::fail("number too large to fit in target type");
  if (ec != std::errc() || end != digits.data() + digits.size()) {
    return errors::fail("invalid digit found in string");
  }
  return value;
}

// An explicit pane wins, then the environment, and only then is the server asked.
executor::Task<errors::Result<mux::PaneId>> Client::resolve_pane_id(
    std::optional<mux::PaneId> pane) const {
  if (pane) co_return *pane;
  // A value that is not valid UTF-8 counts as unset and falls through to the server. Valid text
  // that is no number is an error instead, so a mistyped value does not silently select another
  // pane.
  if (auto env = startup_env::env_get("TONDREL_TTY_PANE"); env && utf8::is_valid(*env)) {
    co_return parse_pane_id(*env);
  }
  auto clients = co_await list_clients();
  if (!clients) co_return std::unexpected(std::move(clients.error()));
  std::vector<mux::ClientInfo> focused;
  for (auto& info : clients->clients) {
    if (info.focused_pane_id) focused.push_back(info);
  }
  // Puts the latest input first; clients with equal times keep the order the server listed them
  // in.
  std::stable_sort(focused.begin(), focused.end(),
                   [](const auto& a, const auto& b) { return a.last_input > b.last_input; });
  if (focused.empty()) {
    co_return errors::fail(
        "--pane-id was not specified, TONDREL_TTY_PANE is not set in the environment, and no "
        "client has a focused pane");
  }
  co_return *focused.front().focused_pane_id;
}

}  // namespace mux_client
