/*
 * Answers which position a standard capability has, by long name, short name or termcap code. The
 * tables come from the generated include; two kinds of sorted index are laid over them on first
 * use and then only read. A position found is an index into the span that
 * standard_capability_names returns for the same type.
 */
#include "terminfo/names.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace terminfo {
namespace {

#include "terminfo/generated/terminfo-names.inc"

// Name -> position, sorted for bisection; built once.
class NameIndex {
 public:
  // The keys are views of the table's own strings, not copies, so the table must live as long as
  // the index.
  NameIndex(std::span<const CapabilityName> names, bool by_short_name) {
    entries_.reserve(names.size());
    for (std::size_t i = 0; i < names.size(); ++i) {
      entries_.emplace_back(by_short_name ? names[i].short_name : names[i].long_name, i);
    }
    // Pairs sort by name and then by position, so of equal names find() meets the lowest position
    // first.
    std::sort(entries_.begin(), entries_.end());
  }

  std::optional<std::size_t> find(std::string_view name) const {
    auto it = std::lower_bound(entries_.begin(), entries_.end(), name,
                               [](const auto& entry, std::string_view key) { return entry.first < key; });
    if (it == entries_.end() || it->first != name) return std::nullopt;
    return it->second;
  }

 private:
  std::vector<std::pair<std::string_view, std::size_t>> entries_;
};

const NameIndex& index_for(CapabilityType type, bool by_short_name) {
  // The rows must follow the order of the CapabilityType enumerators, because the type's value is
  // the row number. A static local is initialised once even when several threads arrive together.
  static const NameIndex indexes[3][2] = {
      {NameIndex(kBooleanNames, false), NameIndex(kBooleanNames, true)},
      {NameIndex(kNumberNames, false), NameIndex(kNumberNames, true)},
      {NameIndex(kStringNames, false), NameIndex(kStringNames, true)},
  };
  return indexes[static_cast<int>(type)][by_short_name ? 1 : 0];
}

bool is_obsolete(const CapabilityName& name) {
  return std::string_view(name.short_name).starts_with("OT");
}

// Termcap code -> capability, sorted for bisection; built once.
class TermcapIndex {
 public:
  TermcapIndex() {
    for (const CapabilityType type :
         {CapabilityType::Boolean, CapabilityType::Number, CapabilityType::String}) {
      const std::span<const CapabilityName> names = standard_capability_names(type);
      for (std::size_t i = 0; i < names.size(); ++i) {
        entries_.push_back({names[i].termcap_code, {type, i}, is_obsolete(names[i])});
      }
    }
    // Stable: among equal codes the compiled order stays.
    std::stable_sort(entries_.begin(), entries_.end(), [](const Entry& a, const Entry& b) {
      // Puts an obsolete name behind a current one with the same code, as find() takes the first
      // match. Booleans are added first, so without this the boolean OTMT would win "MT" over the
      // string smgtb.
      return a.code != b.code ? a.code < b.code : !a.obsolete && b.obsolete;
    });
  }

  std::optional<StandardCapability> find(std::string_view code) const {
    auto it =
        std::lower_bound(entries_.begin(), entries_.end(), code,
                         [](const Entry& entry, std::string_view key) { return entry.code < key; });
    if (it == entries_.end() || it->code != code) return std::nullopt;
    return it->capability;
  }

 private:
  struct Entry {
    std::string_view code;
    StandardCapability capability;
    bool obsolete;
  };
  std::vector<Entry> entries_;
};

}  // namespace

std::span<const CapabilityName> standard_capability_names(CapabilityType type) {
  switch (type) {
    case CapabilityType::Boolean: return kBooleanNames;
    case CapabilityType::Number: return kNumberNames;
    case CapabilityType::String: return kStringNames;
  }
  // Reached only with a value that is no enumerator.
  return {};
}

std::optional<std::size_t> standard_capability_index(CapabilityType type, std::string_view name,
                                                     bool by_short_name) {
  return index_for(type, by_short_name).find(name);
}

std::optional<StandardCapability> standard_capability_by_termcap_code(std::string_view code) {
  static const TermcapIndex index;
  return index.find(code);
}

}  // namespace terminfo
