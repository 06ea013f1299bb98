// Subscribing to the registry and delivering its notifications, here or on
// the main thread; the clipboard and download sinks of panes.

#include <array>
#include <atomic>
#include <mutex>

#include "executor/schedule/spawn.h"
#include "mux/registry/mux-sinks.h"
#include "mux/registry/mux.h"

namespace mux {
namespace {

std::atomic<std::uint64_t> next_subscriber{0};

executor::Task<void> deliver_task(MuxNotification notification) {
  if (auto mux = Mux::try_get()) mux->notify(notification);
  co_return;
}

}  // namespace

void Mux::subscribe(Subscriber subscriber) {
  const std::uint64_t number = next_subscriber.fetch_add(1);
  std::unique_lock lock(subscribers_mutex_);
  subscribers_.emplace(number, std::move(subscriber));
}

void Mux::notify(const MuxNotification& notification) {
  // The write lock serialises deliveries: each reaches the whole set before
  // the next starts.
  std::unique_lock lock(subscribers_mutex_);
  for (auto it = subscribers_.begin(); it != subscribers_.end();) {
    if (it->second(notification)) {
      ++it;
    } else {
      it = subscribers_.erase(it);
    }
  }
}

void Mux::notify_from_any_thread(MuxNotification notification) {
  if (auto mux = try_get(); mux && mux->is_main_thread()) {
    mux->notify(notification);
    return;
  }
  executor::spawn(deliver_task(std::move(notification))).detach();
}

struct MuxClipboard::Pending {
  std::mutex mutex;
  // Per selection, the last text set and not yet announced (a text of none
  // clears the selection).
  std::array<std::optional<std::optional<std::string>>, 2> texts;
  bool announcing = false;
};

namespace {

constexpr std::array kSelections = {term::ClipboardSelection::Clipboard,
                                    term::ClipboardSelection::PrimarySelection};

executor::Task<void> announce_clipboard(PaneId pane_id,
                                        std::shared_ptr<MuxClipboard::Pending> pending) {
  decltype(pending->texts) texts;
  {
    std::lock_guard lock(pending->mutex);
    texts.swap(pending->texts);
    pending->announcing = false;
  }
  auto mux = Mux::try_get();
  if (!mux) co_return;
  for (std::size_t i = 0; i < kSelections.size(); ++i) {
    if (texts[i])
      mux->notify(MuxNotification::AssignClipboard{pane_id, kSelections[i], std::move(*texts[i])});
  }
}

}  // namespace

MuxClipboard::MuxClipboard(PaneId pane_id)
    : pane_id_(pane_id), pending_(std::make_shared<Pending>()) {}

errors::Result<void> MuxClipboard::set_contents(term::ClipboardSelection selection,
                                                std::optional<std::string> text) {
  auto mux = Mux::try_get();
  if (!mux) return errors::fail("MuxClipboard::set_contents: no Mux?");
  // The terminal asks from the thread that applies pane output; on the main
  // thread a text goes out at once unless older ones wait to.
  bool start = false;
  {
    std::unique_lock lock(pending_->mutex);
    if (mux->is_main_thread() && !pending_->announcing) {
      lock.unlock();
      mux->notify(MuxNotification::AssignClipboard{pane_id_, selection, std::move(text)});
      return {};
    }
    pending_->texts[selection == term::ClipboardSelection::Clipboard ? 0 : 1] = std::move(text);
    start = !std::exchange(pending_->announcing, true);
  }
  if (start) executor::spawn(announce_clipboard(pane_id_, pending_)).detach();
  return {};
}

void MuxDownloader::save_to_downloads(std::optional<std::string> name,
                                      std::vector<std::uint8_t> data) {
  if (!Mux::try_get()) return;
  auto shared = std::make_shared<const std::vector<std::uint8_t>>(std::move(data));
  Mux::notify_from_any_thread(
      MuxNotification::SaveToDownloads{pane_id_, std::move(name), std::move(shared)});
}

}  // namespace mux
