// Every compiled entry of the system's terminfo directories, read by our
// reader and by infocmp: both must give the same capabilities.

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "logging/debug-quote.h"
#include "terminfo/names.h"
#include "test-support/child-process.h"
#include "vantile/terminfo/terminfo-lookup.h"

namespace vantile {
namespace {

using CapabilityTexts = std::map<std::string, std::string>;  // "b:am" -> "", "n:cols" -> "80", ...

// One entry to compare: `directory` and `name` tell infocmp where to look, and `path` is what our
// own reader opens.
struct EntryFile {
  std::string directory;  // the terminfo directory
  std::string name;
  std::string path;
};

// A path that cannot be opened as a directory gives an empty list. compiled_entries relies on
// this: it calls the function for a terminfo directory that may not exist and for plain files
// lying among the subdirectories.
std::vector<std::string> list_directory(const std::string& path) {
  std::vector<std::string> names;
  DIR* dir = ::opendir(path.c_str());
  if (dir == nullptr) return names;
  while (dirent* entry = ::readdir(dir)) {
    std::string name = entry->d_name;
    if (name != "." && name != "..") names.push_back(name);
  }
  ::closedir(dir);
  return names;
}

// Regular files only: aliases are symbolic links to the same entries.
std::vector<EntryFile> compiled_entries(const std::string& directory) {
  std::vector<EntryFile> entries;
  for (const std::string& sub : list_directory(directory)) {
    std::string sub_path = directory + "/" + sub;
    for (const std::string& name : list_directory(sub_path)) {
      std::string path = sub_path + "/" + name;
      struct stat info {};
      // lstat describes the link itself; stat would follow it and let the aliases through.
      if (::lstat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode)) {
        entries.push_back({directory, name, path});
      }
    }
  }
  return entries;
}

// The bytes of a string value as infocmp writes it.
std::string decode_infocmp_string(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '%' && i + 1 < text.size() && (text[i + 1] == '^' || text[i + 1] == '%')) {
      // Operators stay as they are: %^ is exclusive or, not a control character.
      out += text.substr(i, 2);
      // Consuming both characters also keeps the second % of "%%" from pairing with what follows:
      // "%%^G" becomes "%%" and the byte 7.
      ++i;
    } else if (c == '^' && i + 1 < text.size()) {
      char next = text[++i];
      // The low five bits give the control character: "^[" is 0x5b, which becomes 0x1b. "^?" needs
      // its own case, since the mask would turn it into 0x1f.
      out += next == '?' ? '\x7f' : static_cast<char>(next & 0x1f);
    } else if (c == '\\' && i + 1 < text.size()) {
      char next = text[++i];
      if (next >= '0' && next <= '7') {
        int value = next - '0';
        int digits = 1;
        // At most three octal digits belong to the escape. "\0331" is 3 * 8 + 3 = 27 followed by a
        // literal "1".
        while (digits < 3 && i + 1 < text.size() && text[i + 1] >= '0' && text[i + 1] <= '7') {
          value = value * 8 + (text[++i] - '0');
          ++digits;
        }
        // A NUL cannot be stored; the compiler writes 0200 in its place.
        out += value == 0 ? '\x80' : static_cast<char>(value);
        // Skips the switch below, which would otherwise add a second character for the same
        // escape.
        continue;
      }
      switch (next) {
        case 'E': case 'e': out += '\x1b'; break;
        case 'n': case 'l': out += '\n'; break;
        case 'r': out += '\r'; break;
        case 't': out += '\t'; break;
        case 'b': out += '\b'; break;
        case 'f': out += '\f'; break;
        case 's': out += ' '; break;
        case 'a': out += '\a'; break;
        default: out += next; break;  // \\ \, \: \^
      }
    } else {
      out += c;
    }
  }
  return out;
}

// Base 0 reads the prefix, so "0x100" and "256" give the same number. Writing the result back with
// std::to_string lets both sides be compared as decimal text.
long parse_number(const std::string& text) { return std::stol(text, nullptr, 0); }

// The capabilities of infocmp's one-per-line output; the name line goes to
// the key "names".
// infocmp lists the pairs of the line-drawing map in order of their keys.
std::string sorted_acs_pairs(const std::string& acsc) {
  // An odd length cannot be split into pairs, so the value is left as it is and compared directly.
  if (acsc.size() % 2 != 0) return acsc;
  std::vector<std::string> pairs;
  for (std::size_t i = 0; i < acsc.size(); i += 2) pairs.push_back(acsc.substr(i, 2));
  std::stable_sort(pairs.begin(), pairs.end(), [](const std::string& a, const std::string& b) {
    // Plain char may be signed, and keys from 0x80 up would then sort before the ASCII ones. The
    // stable sort keeps pairs with the same key in their original order.
    return static_cast<unsigned char>(a[0]) < static_cast<unsigned char>(b[0]);
  });
  std::string sorted;
  for (const auto& pair : pairs) sorted += pair;
  return sorted;
}

// Gives each capability a key with a type letter, so "cols#80" becomes "n:cols" with the value
// "80". capabilities_of has to build exactly the same keys, or equal entries would be reported as
// different.
CapabilityTexts parse_infocmp(const std::string& output) {
  CapabilityTexts caps;
  std::size_t start = 0;
  bool have_names = false;
  while (start < output.size()) {
    std::size_t end = output.find('\n', start);
    if (end == std::string::npos) end = output.size();
    std::string line = output.substr(start, end - start);
    start = end + 1;
    // Comment lines come before the name line, so they have to be skipped before the first
    // remaining line is taken for the names.
    if (line.empty() || line[0] == '#') continue;
    if (!have_names) {
      caps["names"] = line.substr(0, line.size() - 1);
      have_names = true;
      continue;
    }
    std::string item = line.substr(1, line.size() - 2);  // leading tab, trailing comma
    // The first mark decides the type. Later ones belong to the value, as a string may itself
    // contain "#", "=" or "@".
    std::size_t mark = item.find_first_of("#=@");
    if (mark == std::string::npos) {
      caps["b:" + item] = "";
    } else if (item[mark] == '@') {
      // A cancelled capability is written as a name and "@" without its type, so all three types
      // share the prefix "c:" here and in capabilities_of.
      caps["c:" + item.substr(0, mark)] = "";
    } else if (item[mark] == '#') {
      caps["n:" + item.substr(0, mark)] = std::to_string(parse_number(item.substr(mark + 1)));
    } else {
      caps["s:" + item.substr(0, mark)] = decode_infocmp_string(item.substr(mark + 1));
    }
  }
  return caps;
}

// Brings a parsed database into the form parse_infocmp produces. Capabilities that are absent get
// no key, just as infocmp does not print them. Only the acsc value is changed on the way, since
// its pairs must be sorted to match.
CapabilityTexts capabilities_of(const terminfo::TerminfoDatabase& db) {
  CapabilityTexts caps;
  caps["names"] = db.name_field();
  auto add_state = [&](terminfo::CapabilityState state, const std::string& name) {
    if (state == terminfo::CapabilityState::Present) caps["b:" + name] = "";
    if (state == terminfo::CapabilityState::Cancelled) caps["c:" + name] = "";
  };
  auto add_number = [&](const terminfo::NumberCapability& number, const std::string& name) {
    if (number.state == terminfo::CapabilityState::Present)
      caps["n:" + name] = std::to_string(number.value);
    if (number.state == terminfo::CapabilityState::Cancelled) caps["c:" + name] = "";
  };
  auto add_string = [&](const terminfo::StringCapability& string, const std::string& name) {
    if (string.state == terminfo::CapabilityState::Present) {
      caps["s:" + name] = name == "acsc" ? sorted_acs_pairs(string.value) : string.value;
    }
    if (string.state == terminfo::CapabilityState::Cancelled) caps["c:" + name] = "";
  };
  // The name tables and the standard accessors share one index, so position i in the table names
  // value i of the database. Extended capabilities carry their names with them.
  auto booleans = terminfo::standard_capability_names(terminfo::CapabilityType::Boolean);
  for (std::size_t i = 0; i < booleans.size(); ++i) add_state(db.standard_boolean(i), booleans[i].short_name);
  auto numbers = terminfo::standard_capability_names(terminfo::CapabilityType::Number);
  for (std::size_t i = 0; i < numbers.size(); ++i) add_number(db.standard_number(i), numbers[i].short_name);
  auto strings = terminfo::standard_capability_names(terminfo::CapabilityType::String);
  for (std::size_t i = 0; i < strings.size(); ++i) add_string(db.standard_string(i), strings[i].short_name);
  for (const auto& entry : db.extended_booleans()) add_state(entry.value, entry.name);
  for (const auto& entry : db.extended_numbers()) add_number(entry.value, entry.name);
  for (const auto& entry : db.extended_strings()) add_string(entry.value, entry.name);
  return caps;
}

// Goes through both maps, because a key found only in `actual` would never turn up in a walk over
// `expected`.
std::string describe_difference(const CapabilityTexts& expected, const CapabilityTexts& actual) {
  std::string text;
  for (const auto& [key, value] : expected) {
    auto it = actual.find(key);
    if (it == actual.end()) {
      text += fmt::format("  missing {}\n", key);
    } else if (it->second != value) {
      text += fmt::format("  {}: infocmp {} reader {}\n", key, logging::quoted_for_debug(value),
                          logging::quoted_for_debug(it->second));
    }
  }
  for (const auto& [key, value] : actual) {
    if (!expected.contains(key)) text += fmt::format("  extra {}\n", key);
  }
  return text;
}

TEST(TerminfoAgainstInfocmp, EveryCompiledEntryReadsTheSame) {
  if (!::test_support::program_available("infocmp")) {
    GTEST_SKIP() << "infocmp is not installed (package ncurses-bin); nothing to compare with";
  }
  std::vector<EntryFile> entries;
  for (std::string directory : {"/usr/share/terminfo", "/lib/terminfo"}) {
    auto found = compiled_entries(directory);
    entries.insert(entries.end(), found.begin(), found.end());
  }
  if (entries.empty()) GTEST_SKIP() << "no compiled terminfo entries on this system";

  std::vector<std::vector<std::string>> commands;
  for (const EntryFile& entry : entries) {
    // -x adds the extended capabilities, -1 prints one capability per line as parse_infocmp
    // expects, and -A ties the lookup to the directory the file came from, so that an entry of the
    // same name elsewhere is not compared instead.
    commands.push_back({"infocmp", "-x", "-1", "-A", entry.directory, entry.name});
  }
  auto outputs = ::test_support::run_children(commands);

  std::size_t compared = 0;
  std::size_t failures = 0;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const EntryFile& entry = entries[i];
    auto database = read_terminfo_file(entry.path);
    // Ends the whole test at the first entry our reader rejects, while a failing infocmp below
    // costs only its own entry.
    ASSERT_TRUE(database) << entry.path << ": " << database.error().message;
    // Outputs are matched to entries by position, so exactly one command must be queued per entry,
    // in the same order.
    const auto& output = outputs[i];
    if (!output || output->exit_status != 0) {
      ADD_FAILURE() << "infocmp failed for " << entry.path;
      continue;
    }
    CapabilityTexts expected = parse_infocmp(output->out);
    CapabilityTexts actual = capabilities_of(*database);
    ++compared;
    // The counter goes up only for entries that differ, and it keeps counting past ten, where the
    // detailed reports stop. The total below is therefore complete even when the output is cut
    // short.
    if (expected != actual && ++failures <= 10) {
      ADD_FAILURE() << entry.path << " differs:\n" << describe_difference(expected, actual);
    }
  }
  EXPECT_EQ(failures, 0u) << "of " << compared << " entries";
  // Entries whose infocmp run failed were never counted, so this keeps a partial comparison from
  // passing as a full one.
  EXPECT_EQ(compared, entries.size());
}

}  // namespace
}  // namespace vantile
