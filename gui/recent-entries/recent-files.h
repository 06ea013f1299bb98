#pragma once

// The recently used palette commands ("recent-commands.json") and
// characters ("recent-emoji.json") in the data directory. A modal loads its
// list when it opens, best first; every use loads the list again, counts
// the use and replaces the file whole, making the directory (private) when
// it is missing. Records are never removed.
//
// The files are compact JSON arrays, keys in field order:
//   [{"brief":"Split pane","frecency":{"half_life":259200,
//     "last_accessed":1797724800,"frecency":1.0,"num_accesses":1}}]
// Reading also takes white space, keys in any order, unknown keys and a
// record written as an array of its fields.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "errors/error.h"
#include "gui/recent-entries/frecency.h"

namespace gui::recent_entries {

struct RecentCommand {
  std::string brief;
  Frecency frecency;
  friend bool operator==(const RecentCommand&, const RecentCommand&) = default;
};

struct RecentEmoji {
  std::string glyph;  // the inserted text
  std::string name;   // the name it was chosen by
  Frecency frecency;
  friend bool operator==(const RecentEmoji&, const RecentEmoji&) = default;
};

inline constexpr std::string_view kRecentCommandsFile = "recent-commands.json";
inline constexpr std::string_view kRecentEmojiFile = "recent-emoji.json";

// Where the files are: the data directory, or the one a test sets.
std::filesystem::path recents_dir();
void set_recents_dir_for_tests(std::filesystem::path dir);

// The parsed lists, sorted by score at `now`, highest first.
errors::Result<std::vector<RecentCommand>> parse_recent_commands(std::string_view json, Clock::time_point now);
errors::Result<std::vector<RecentEmoji>> parse_recent_emoji(std::string_view json, Clock::time_point now);
// The compact file text of a list, in list order.
errors::Result<std::string> write_recent_commands(const std::vector<RecentCommand>& list);
errors::Result<std::string> write_recent_emoji(const std::vector<RecentEmoji>& list);

errors::Result<std::vector<RecentCommand>> load_recent_commands(Clock::time_point now = Clock::now());
errors::Result<void> save_recent_command(std::string_view brief, Clock::time_point now = Clock::now());
errors::Result<std::vector<RecentEmoji>> load_recent_emoji(Clock::time_point now = Clock::now());
errors::Result<void> save_recent_emoji(std::string_view glyph, std::string_view name,
                                       Clock::time_point now = Clock::now());

// Stable, by score at `now` read once; scores that are not numbers last.
template <class Recent>
void sort_by_score(std::vector<Recent>& list, Clock::time_point now);

}  // namespace gui::recent_entries
