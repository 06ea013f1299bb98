/*
 * Supplies renderer tests with controlled surroundings. An EntrySpec is encoded as a binary
 * terminfo entry and parsed back into a database, which a test puts into hints and turns into
 * capabilities for a renderer. RecordingTarget then stands at the far end, collecting the bytes
 * and counting calls, and can be set to fail. Entries installed on the system can take the place
 * of made-up ones.
 */
#pragma once

// Renderers over made-up terminfo entries or the system's own, and a target
// that records what they write.

#include <expected>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "terminfo/names.h"
#include "test-support/terminfo-entry-builder.h"
#include "vantile/render/render-target.h"
#include "vantile/render/terminfo-renderer.h"
#include "vantile/terminfo/capabilities.h"
#include "vantile/terminfo/terminfo-lookup.h"

namespace vantile::test_support {

using ::test_support::EntryBuilder;
using ::test_support::StringSlot;

struct EntrySpec {
  std::map<std::string, std::string> strings;  // by long name
  std::map<std::string, int> numbers;          // by long name
  std::map<std::string, std::string> extended_strings;
};

// Standard capabilities are stored by index, so long names are translated first. A name that is
// not a standard one is skipped without an error, and the database then simply lacks it.
inline terminfo::TerminfoDatabase make_database(const EntrySpec& spec) {
  EntryBuilder builder;
  builder.wide_numbers = true;
  for (const auto& [name, value] : spec.numbers) {
    const auto index = terminfo::standard_capability_index(terminfo::CapabilityType::Number, name);
    if (!index) continue;
    // The table grows only as far as the highest index used, and the gaps are filled with -1,
    // which marks a number as absent.
    if (builder.numbers.size() <= *index) builder.numbers.resize(*index + 1, -1);
    builder.numbers[*index] = value;
  }
  for (const auto& [name, value] : spec.strings) {
    const auto index = terminfo::standard_capability_index(terminfo::CapabilityType::String, name);
    if (!index) continue;
    if (builder.strings.size() <= *index) builder.strings.resize(*index + 1, StringSlot::absent());
    builder.strings[*index] = StringSlot::of(value);
  }
  for (const auto& [name, value] : spec.extended_strings) {
    builder.extended_strings.emplace_back(name, StringSlot::of(value));
  }
  // Goes through the real parser, so tests see an entry as a renderer would. value() throws if the
  // built bytes do not parse.
  return terminfo::TerminfoDatabase::parse(builder.build()).value();
}

// Capabilities fixed by the hints, never by the environment.
inline Capabilities make_capabilities(CapabilityHints hints) {
  // A terminal name that no entry matches keeps the lookup from finding one, so terminfo() is null
  // unless the hints carry a database.
  if (!hints.term()) hints = std::move(hints).term("vantile-test-no-such-terminal");
  if (!hints.colorterm_bce()) hints = std::move(hints).colorterm_bce(std::string("0"));
  return Capabilities::from_hints(std::move(hints)).value();
}

// Any failed lookup becomes nullopt, which lets a test skip on machines without the entry.
inline std::optional<terminfo::TerminfoDatabase> system_entry(const std::string& name) {
  auto db = lookup_terminfo(name);
  if (!db) return std::nullopt;
  return std::move(*db);
}

// Records the writes; can be told to fail the n-th write, and to report a
// size or a failure.
class RecordingTarget final : public RenderTarget {
 public:
  std::expected<void, IoError> write_bytes(std::string_view bytes) override {
    // The count covers successful writes only, so the index is zero-based: 0 fails the first
    // write. A failure does not advance it, so later writes fail too until the field is changed.
    if (fail_write_at && writes == *fail_write_at) {
      return std::unexpected(IoError::with_message("disk on fire"));
    }
    ++writes;
    out += bytes;
    return {};
  }
  std::expected<void, IoError> flush() override {
    ++flushes;
    if (fail_flush) return std::unexpected(IoError::with_message("flush refused"));
    return {};
  }
  ToolkitResult<CellSize> size_in_cells() override {
    ++size_queries;
    if (!size) return std::unexpected(ToolkitError("no size today"));
    return *size;
  }

  std::string out;
  int writes = 0;
  int flushes = 0;
  int size_queries = 0;
  std::optional<int> fail_write_at;
  bool fail_flush = false;
  // Clearing this makes the size query fail instead of giving a size.
  std::optional<CellSize> size = CellSize{80, 24};
};

}  // namespace vantile::test_support
