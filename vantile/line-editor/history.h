#pragma once

// The line editor's history: the interface a host hands out and the
// in-memory history every user of the editor employs. Index 0 is the oldest
// entry.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>

namespace vantile {

enum class SearchDirection : std::uint8_t { Backward, Forward };

struct HistoryMatch {
  std::string line;
  std::size_t idx = 0;
  std::size_t cursor = 0;  // byte offset of the match in `line`

  friend bool operator==(const HistoryMatch&, const HistoryMatch&) = default;
};

class History {
 public:
  virtual ~History() = default;

  // The entry at `idx`, or nothing past the end. The view lives until the
  // history changes.
  virtual std::optional<std::string_view> get(std::size_t idx) const = 0;
  // The index of the newest entry, or nothing when empty.
  virtual std::optional<std::size_t> last() const = 0;
  virtual void add(std::string_view line) = 0;
  // The first entry from `idx` towards older (Backward, down to 0) or newer
  // (Forward) entries that contains `pattern`, with the offset of the first
  // occurrence. Nothing when `idx` is past the end or nothing matches.
  virtual std::optional<HistoryMatch> search(std::size_t idx, SearchDirection direction,
                                             std::string_view pattern) const = 0;
};

// Entries in arrival order; adding the newest entry again does nothing.
class BasicHistory final : public History {
 public:
  std::optional<std::string_view> get(std::size_t idx) const override;
  std::optional<std::size_t> last() const override;
  void add(std::string_view line) override;
  std::optional<HistoryMatch> search(std::size_t idx, SearchDirection direction,
                                     std::string_view pattern) const override;

  std::size_t size() const { return entries_.size(); }

 private:
  std::deque<std::string> entries_;
};

}  // namespace vantile
