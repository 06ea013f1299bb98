/*
 * Answers appearance queries from one stored value and calls the reader only when that value is
 * missing or too old, with one mutex guarding the value, its state, its time and the subscription
 * flag.
 */
#include "window/portal/appearance-cache.h"

namespace window::portal {

AppearanceCache::AppearanceCache(Reader reader, Clock clock)
    : reader_(std::move(reader)), clock_(std::move(clock)), last_update_(clock_()) {}

errors::Result<std::optional<Appearance>> AppearanceCache::get_appearance() {
  std::lock_guard lock(mutex_);
  if (state_ == State::Unavailable) return std::nullopt;
  // Without a subscription, a value 999 ms old is returned as it is, and one exactly a second old
  // is read again.
  if (state_ == State::Known &&
      (subscribed_ || clock_() - last_update_ < std::chrono::seconds(1))) {
    return appearance_;
  }
  // The mutex stays held during the read, so store() and other queries wait for it, and the reader
  // must not call this cache's locking methods.
  auto read = reader_();
  if (!read) {
    state_ = State::Unavailable;
    last_update_ = clock_();
    return std::unexpected(std::move(read.error()).add_context("get_appearance.read_setting"));
  }
  if (!*read) return std::unexpected(std::move(read->error()).add_context("value_to_appearance"));
  state_ = State::Known;
  appearance_ = **read;
  last_update_ = clock_();
  return appearance_;
}

void AppearanceCache::set_subscribed(bool subscribed) {
  std::lock_guard lock(mutex_);
  subscribed_ = subscribed;
}

bool AppearanceCache::store_if_changed(Appearance appearance) {
  std::lock_guard lock(mutex_);
  // The state is compared first because appearance_ starts as Light: a first Light still counts as
  // a change.
  if (state_ == State::Known && appearance_ == appearance) return false;
  state_ = State::Known;
  appearance_ = appearance;
  last_update_ = clock_();
  return true;
}

void AppearanceCache::store(Appearance appearance) {
  std::lock_guard lock(mutex_);
  state_ = State::Known;
  appearance_ = appearance;
  last_update_ = clock_();
}

AppearanceCache& process_appearance_cache() {
  static AppearanceCache cache([]() -> errors::Result<errors::Result<Appearance>> {
    auto portal = SettingsPortal::connect_session();
    if (!portal) return std::unexpected(std::move(portal.error()));
    return portal->read_color_scheme();
  });
  return cache;
}

}  // namespace window::portal
