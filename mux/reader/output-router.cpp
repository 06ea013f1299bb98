// The two roads of a pane's parsed output, and the edges of a synchronized
// update that switch between them.

#include "mux/reader/output-router.h"

#include <utility>

#include "escape-parser/csi/csi.h"
#include "mux/pane/output-batch.h"
#include "mux/reader/pane-output.h"
#include "mux/registry/mux.h"

namespace mux {

std::optional<bool> synchronized_update_edge(const escape_parser::csi::CSI& csi) {
  if (const auto* mode = csi.mode()) {
    using Mode = escape_parser::csi::Mode;
    auto is_sync = [](const escape_parser::csi::DecPrivateMode& m) {
      return m == escape_parser::csi::DecPrivateModeCode::SynchronizedOutput;
    };
    if (const auto* set = mode->get<Mode::SetDecPrivateMode>(); set && is_sync(set->value)) {
      return true;
    }
    if (const auto* reset = mode->get<Mode::ResetDecPrivateMode>(); reset && is_sync(reset->value)) {
      return false;
    }
    return std::nullopt;
  }
  if (const auto* device = csi.device();
      device && device->get<escape_parser::csi::Device::SoftReset>()) {
    return false;
  }
  return std::nullopt;
}

std::optional<bool> synchronized_update_edge(const escape_parser::Action& action) {
  const auto* csi = action.as_csi();
  return csi != nullptr ? synchronized_update_edge(*csi) : std::nullopt;
}

OutputRouter::OutputRouter(std::weak_ptr<Pane> pane, DeadFlag dead)
    : pane_(std::move(pane)), dead_(std::move(dead)) {}

OutputRouter::~OutputRouter() = default;

void OutputRouter::add(std::string_view bytes) {
  if (!hold) {
    pending_.append(bytes);
    return;
  }
  parse_in_slices(bytes);
  close();
  limit_held(bytes.size());
}

void OutputRouter::deliver() {
  deadline.reset();
  if (pending_.empty()) return;
  parse_in_slices(pending_);
  close();
  limit_held(pending_.size());
  pending_.clear();
}

// The terminal's lock is let go between two slices when another thread
// waits for it; the parser's state carries over into the next batch. The
// slices are announced once, with the batch that ends the bytes: a note per
// slice would send every client of a flooding pane more work the more they
// wait for its terminal.
void OutputRouter::parse_in_slices(std::string_view bytes) {
  while (!bytes.empty()) {
    const std::string_view slice = bytes.substr(0, kOutputSliceBytes);
    bytes.remove_prefix(slice.size());
    parser_.parse(slice, *this);
    if (!bytes.empty() && batch_ && batch_->contended()) end_batch();
  }
}

void OutputRouter::release_held() {
  deadline.reset();
  if (!held_.empty()) apply_held();
}

// Counts bytes parsed while an update holds; one that grew too large is
// applied as it stands.
void OutputRouter::limit_held(std::size_t bytes) {
  if (!hold) return;
  held_bytes += bytes;
  if (held_bytes >= kHeldUpdateByteLimit && !held_.empty()) {
    apply_held();
    held_since = Clock::now();
    held_bytes = 0;
  }
}

bool OutputRouter::input_waiting() {
  if (!input_waiting_) {
    auto pane = pane_.lock();
    input_waiting_ = pane && pane->take_input_written();
  }
  return input_waiting_;
}

bool OutputRouter::answers_input() {
  const bool answers = input_waiting();
  input_waiting_ = false;
  return answers;
}

escape_parser::ActionStream* OutputRouter::open() {
  auto pane = pane_.lock();
  if (!pane) {
    dead_->store(true);
    return nullptr;
  }
  batch_ = pane->begin_output();
  open_pane_ = std::move(pane);
  direct_ = &batch_->stream();
  return direct_;
}

void OutputRouter::end_batch() {
  if (!batch_) return;
  direct_ = nullptr;
  batch_.reset();
  unannounced_ = open_pane_->pane_id();
  open_pane_.reset();
}

void OutputRouter::close() {
  end_batch();
  if (!unannounced_) return;
  ++delivered_;
  Mux::notify_from_any_thread(MuxNotification::PaneOutput{*std::exchange(unannounced_, std::nullopt)});
}

void OutputRouter::apply_held() {
  auto pane = pane_.lock();
  if (!pane) {
    dead_->store(true);
    (void)held_.take();
    return;
  }
  pane->perform_actions(held_.take());
  ++delivered_;
  Mux::notify_from_any_thread(MuxNotification::PaneOutput{pane->pane_id()});
}

void OutputRouter::edge(bool begins) {
  if (plain_depth_ > 0) {
    // The open batch is still decoding the list that held the edge.
    edge_after_plain_ = begins;
    return;
  }
  if (hold) {
    apply_held();
  } else {
    close();
  }
  hold = begins;
  held_since = Clock::now();
  held_bytes = 0;
}

void OutputRouter::text(std::string_view utf8) {
  if (hold) {
    held_.push_text(utf8);
  } else if (auto* stream = direct()) {
    stream->text(utf8);
  }
}

void OutputRouter::action(escape_parser::Action&& action) {
  const std::optional<bool> begins = synchronized_update_edge(action);
  if (hold) {
    held_.push(std::move(action));
  } else if (auto* stream = direct()) {
    stream->action(std::move(action));
  }
  if (begins) edge(*begins);
}

void OutputRouter::csi(escape_parser::csi::CSI&& value) {
  if (hold) {
    // As an action, which is where the held list takes it.
    ActionStream::csi(std::move(value));
    return;
  }
  const std::optional<bool> begins = synchronized_update_edge(value);
  if (auto* stream = direct()) stream->csi(std::move(value));
  if (begins) edge(*begins);
}

void OutputRouter::sgr(const escape_parser::csi::Sgr& value) {
  if (hold) {
    ActionStream::sgr(value);
  } else if (auto* stream = direct()) {
    stream->sgr(value);
  }
}

void OutputRouter::cursor(const escape_parser::csi::Cursor& value) {
  if (hold) {
    ActionStream::cursor(value);
  } else if (auto* stream = direct()) {
    stream->cursor(value);
  }
}

void OutputRouter::edit(const escape_parser::csi::Edit& value) {
  if (hold) {
    ActionStream::edit(value);
  } else if (auto* stream = direct()) {
    stream->edit(value);
  }
}

void OutputRouter::plain_csi(std::span<const escape_parser::CsiParam> params,
                             std::uint8_t final_byte, escape_parser::PlainCsiDecoder& general) {
  if (hold) {
    ActionStream::plain_csi(params, final_byte, general);
    return;
  }
  auto* stream = direct();
  if (stream == nullptr) return;
  // What the batch leaves to `general` comes back here, one call deeper.
  ++plain_depth_;
  stream->plain_csi(params, final_byte, general);
  --plain_depth_;
  if (plain_depth_ == 0 && edge_after_plain_) edge(*std::exchange(edge_after_plain_, std::nullopt));
}

void OutputRouter::control(escape_parser::ControlCode code) {
  if (hold) {
    ActionStream::control(code);
  } else if (auto* stream = direct()) {
    stream->control(code);
  }
}

}  // namespace mux
