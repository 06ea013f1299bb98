/*
 * Values arrive as doubles, are floored and clamped to unsigned integers, and end up in histograms
 * guarded by each metric's own mutex. Scaled values wait in a row until a read or a full row folds
 * them in, while rates add up in an open bucket whose sum enters the histogram once a later call
 * finds it overdue.
 */
#include "gui/stats/stats-state.h"

#include <cmath>

#include "gui/render/saturating-cast.h"

namespace gui::stats {
namespace {

std::uint64_t to_count(double value) { return render::saturating_cast<std::uint64_t>(std::floor(value)); }

constexpr auto kBucketLength = std::chrono::seconds(1);

}  // namespace

bool is_rate_name(std::string_view name) { return name.ends_with(".rate"); }
bool is_size_name(std::string_view name) { return name.ends_with(".size"); }

ScaledHistogram::ScaledHistogram(std::string_view name) : scale_(is_size_name(name) ? 1.0 : 1e9) {}

void ScaledHistogram::record(double value) {
  const std::uint64_t scaled = to_count(value * scale_);
  std::lock_guard lock(mutex_);
  // Reserves on the first record, and clear() keeps the capacity, so the row allocates once.
  if (pending_.capacity() == 0) pending_.reserve(kPendingLimit);
  pending_.push_back(scaled);
  if (pending_.size() >= kPendingLimit) fold();
}

void ScaledHistogram::fold() const {
  for (const std::uint64_t value : pending_) histogram_.record(value);
  pending_.clear();
}

ScaledHistogram::Quantiles ScaledHistogram::quantiles() const {
  std::lock_guard lock(mutex_);
  fold();
  return {histogram_.value_at_quantile(0.5), histogram_.value_at_quantile(0.75),
          histogram_.value_at_quantile(0.95)};
}

// The mutex is held. A gap of five idle seconds yields one histogram value, not five, because the
// next bucket starts at now.
void Throughput::close_bucket_if_due(Clock::time_point now) {
  if (bucket_start_ && now - *bucket_start_ > kBucketLength) {
    histogram_.record(count_);
    count_ = 0;
    bucket_start_ = now;
  }
}

void Throughput::record(double value) {
  const std::uint64_t n = to_count(value);
  // Read before the lock, so it may precede a bucket another thread just opened; the negative
  // difference closes nothing.
  const Clock::time_point now = now_();
  std::lock_guard lock(mutex_);
  if (!bucket_start_) {
    bucket_start_ = now;
  } else {
    close_bucket_if_due(now);
  }
  count_ += n;
}

Throughput::Reading Throughput::read() {
  const Clock::time_point now = now_();
  std::lock_guard lock(mutex_);
  close_bucket_if_due(now);
  return {count_, histogram_.value_at_quantile(0.5), histogram_.value_at_quantile(0.75),
          histogram_.value_at_quantile(0.95)};
}

std::shared_ptr<StatsInner> shared_stats_inner() {
  static const std::shared_ptr<StatsInner> inner = std::make_shared<StatsInner>();
  return inner;
}

}  // namespace gui::stats
