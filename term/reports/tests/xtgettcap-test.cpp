// The built-in terminfo entry and the XTGETTCAP answers drawn from it.

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "term/reports/builtin-terminfo.h"
#include "term/reports/reports.h"
#include "term/reports/tests/answers-test-support.h"
#include "terminfo/expand.h"
#include "terminfo/names.h"

namespace term {
namespace {

// Gives the tests the parsed built-in entry by reference. A missing entry ends the process,
// because a reference cannot express "none" and GoogleTest's fatal assertions work only in
// functions returning void; the failure is recorded first so that the log shows the cause.
const terminfo::TerminfoDatabase& entry() {
  const terminfo::TerminfoDatabase* db = builtin_terminfo();
  if (db == nullptr) {
    ADD_FAILURE() << "the built-in entry does not parse";
    std::abort();
  }
  return *db;
}

TEST(BuiltinTerminfo, NamesNumbersAndBooleans) {
  const auto& db = entry();
  EXPECT_EQ(db.name_field(), "corvane|Quen's terminal emulator");
  EXPECT_EQ(db.number_by_short_name("cols"), 80);
  EXPECT_EQ(db.number_by_short_name("it"), 8);
  EXPECT_EQ(db.number_by_short_name("lines"), 24);
  EXPECT_EQ(db.number_by_short_name("colors"), 256);
  EXPECT_EQ(db.number_by_short_name("pairs"), 32767);

  // Gathers the flags that are present and compares the whole list, so an unexpected extra flag
  // fails as surely as a missing one.
  std::vector<std::string> set;
  const auto names = terminfo::standard_capability_names(terminfo::CapabilityType::Boolean);
  for (std::size_t i = 0; i < names.size(); ++i) {
    // The index is shared: position i in the name list and standard_boolean(i) must refer to the
    // same capability.
    if (db.standard_boolean(i) == terminfo::CapabilityState::Present)
      set.push_back(names[i].short_name);
  }
  // The names come in the order of the standard capability list, so they are sorted to match the
  // alphabetical list below.
  std::sort(set.begin(), set.end());
  EXPECT_EQ(set, (std::vector<std::string>{"am", "bce", "ccc", "hs", "km", "mc5i", "mir", "msgr",
                                           "npc", "xenl"}));
}

TEST(BuiltinTerminfo, HasTheStandardStringCapabilities) {
  const auto& db = entry();
  const auto names = terminfo::standard_capability_names(terminfo::CapabilityType::String);
  std::size_t present = 0;
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (db.standard_string(i).state == terminfo::CapabilityState::Present) ++present;
  }
  // The total catches a capability that was gained or lost but is not among the spot checks below.
  // It has to be updated whenever the entry's set of standard strings changes.
  EXPECT_EQ(present, 176u);
  EXPECT_EQ(db.string_by_short_name("cup"), "\x1b[%i%p1%d;%p2%dH");
  EXPECT_EQ(db.string_by_short_name("smcup"), "\x1b[?1049h");
  EXPECT_EQ(db.string_by_short_name("kf1"), "\x1bOP");
  EXPECT_EQ(db.string_by_short_name("kf63"), "\x1b[1;4R");
}

TEST(BuiltinTerminfo, ExtendedCapabilities) {
  const auto& db = entry();
  std::vector<std::string> flags;
  for (const auto& flag : db.extended_booleans()) {
    if (flag.value == terminfo::CapabilityState::Present) flags.push_back(flag.name);
  }
  // This list is not sorted first, so the order in which the entry holds its extended flags is
  // checked too.
  EXPECT_EQ(flags, (std::vector<std::string>{"Su", "Tc"}));
  EXPECT_TRUE(db.extended_numbers().empty());

  // These are the raw strings with their % operators still in place; expansion is tested
  // separately. The rows are in byte order, upper case before lower, because the collected pairs
  // are sorted that way before the comparison.
  const std::vector<std::pair<std::string, std::string>> expected = {
      {"Cr", "\x1b]112\x07"},
      {"Cs", "\x1b]12;%p1%s\x07"},
      {"Ms", "\x1b]52;%p1%s;%p2%s\x07"},
      {"Se", "\x1b[0 q"},
      {"Setulc", "\x1b[58:2::%p1%{65536}%/%d:%p1%{256}%/%{255}%&%d:%p1%{255}%&%dm"},
      {"Smol", "\x1b[53m"},
      {"Smulx", "\x1b[4:%p1%dm"},
      {"Ss", "\x1b[%p1%d q"},
      {"Sync", "\x1b[?2026%?%p1%{1}%=%tl%eh%;"},
      {"XM", "\x1b[?1006;1000%?%p1%{1}%=%th%el%;"},
      {"rmxx", "\x1b[29m"},
      {"smxx", "\x1b[9m"},
      {"xm", "\x1b[<%i%p3%d;%p1%d;%p2%d;%?%p4%tM%em%;"},
  };
  std::vector<std::pair<std::string, std::string>> strings;
  for (const auto& s : db.extended_strings()) {
    if (s.value.state == terminfo::CapabilityState::Present)
      strings.emplace_back(s.name, s.value.value);
  }
  std::sort(strings.begin(), strings.end());
  EXPECT_EQ(strings, expected);
}

TEST(BuiltinTerminfo, ExtendedStringsExpandAsDescribed) {
  const auto& db = entry();
  // Looks up a string and expands it with the given parameters. A failed lookup or expansion is
  // reported, and an empty string takes its place, so the remaining checks still run.
  auto expand = [&](std::string_view name, std::initializer_list<std::int32_t> params) {
    auto text = db.string_by_short_name(name);
    EXPECT_TRUE(text.has_value()) << name;
    auto out = terminfo::expand_terminfo(text.value_or(""), params);
    EXPECT_TRUE(out.has_value()) << name;
    return out.value_or("");
  };
  // The string tests whether the parameter equals 1: 1 selects the final l, which ends a
  // synchronized update, and another value such as 2 selects h, which begins one.
  EXPECT_EQ(expand("Sync", {1}), "\x1b[?2026l");
  EXPECT_EQ(expand("Sync", {2}), "\x1b[?2026h");
  EXPECT_EQ(expand("XM", {1}), "\x1b[?1006;1000h");
  EXPECT_EQ(expand("XM", {0}), "\x1b[?1006;1000l");
  // The colour is split by arithmetic: 0x123456 / 65536 is 18, 0x123456 / 256 masked with 255 is
  // 52, and the low byte 0x56 is 86.
  EXPECT_EQ(expand("Setulc", {0x123456}), "\x1b[58:2::18:52:86m");
  EXPECT_EQ(expand("Ss", {5}), "\x1b[5 q");
  // %i adds one to the first two parameters, so 9 and 4 come out as 10 and 5. The third, the
  // button, is printed first and unchanged, and a non-zero fourth picks M (press) over m
  // (release).
  EXPECT_EQ(expand("xm", {9, 4, 0, 1}), "\x1b[<0;10;5;M");
}

// Every capability of an entry, one per line, for comparing two entries.
std::string describe(const terminfo::TerminfoDatabase& db) {
  using terminfo::CapabilityState;
  using terminfo::CapabilityType;
  std::string out = db.name_field() + "\n";
  // The state is written as a number beside the value, so two entries that agree on a value but
  // not on its state still compare as different.
  auto state = [](terminfo::CapabilityState s) { return std::to_string(static_cast<int>(s)); };
  const auto booleans = terminfo::standard_capability_names(terminfo::CapabilityType::Boolean);
  for (std::size_t i = 0; i < booleans.size(); ++i) {
    out += std::string(booleans[i].short_name) + " " + state(db.standard_boolean(i)) + "\n";
  }
  const auto numbers = terminfo::standard_capability_names(terminfo::CapabilityType::Number);
  for (std::size_t i = 0; i < numbers.size(); ++i) {
    const auto n = db.standard_number(i);
    out += std::string(numbers[i].short_name) + " " + state(n.state) + " " +
           std::to_string(n.value) + "\n";
  }
  const auto strings = terminfo::standard_capability_names(terminfo::CapabilityType::String);
  for (std::size_t i = 0; i < strings.size(); ++i) {
    const auto& s = db.standard_string(i);
    out += std::string(strings[i].short_name) + " " + state(s.state) + " " + s.value + "\n";
  }
  // Extended capabilities are listed in the order the database holds them, so a changed order also
  // shows up as a difference.
  for (const auto& e : db.extended_booleans()) out += e.name + " " + state(e.value) + "\n";
  for (const auto& e : db.extended_numbers()) {
    out += e.name + " " + state(e.value.state) + " " + std::to_string(e.value.value) + "\n";
  }
  for (const auto& e : db.extended_strings()) {
    out += e.name + " " + state(e.value.state) + " " + e.value.value + "\n";
  }
  return out;
}

// The committed table must be what the generator makes of the source.
TEST(BuiltinTerminfo, TableMatchesTheSource) {
  if (std::system("command -v tic >/dev/null 2>&1") != 0) GTEST_SKIP() << "tic is not installed";
  const std::filesystem::path source = std::filesystem::path(TONDREL_TEST_DATA_DIR) / ".." / ".." /
                                       "reports" / "data" / "corvane.terminfo";
  ASSERT_TRUE(std::filesystem::exists(source));
  // The process id keeps test processes running at the same time from sharing, and deleting, one
  // output directory.
  const std::filesystem::path out = std::filesystem::temp_directory_path() /
                                    ("corvane-terminfo-test-" + std::to_string(::getpid()));
  std::filesystem::create_directories(out);
  // Without -x, tic drops the extended capabilities, such as Setulc and Sync, and the comparison
  // would fail. Its messages are discarded, so the exit status checked next is the sole sign of an
  // error.
  const std::string command =
      "tic -x -o '" + out.string() + "' '" + source.string() + "' 2>/dev/null";
  ASSERT_EQ(std::system(command.c_str()), 0);
  // tic files a compiled entry in a directory named after the first letter of its name, hence
  // c/corvane.
  std::ifstream in(out / "c" / "corvane", std::ios::binary);
  // The parentheses around the first argument stop the line from being parsed as a function
  // declaration.
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The bytes are in memory by now, so the directory can go before the assertions below, which may
  // leave the test early.
  std::filesystem::remove_all(out);
  auto compiled = terminfo::TerminfoDatabase::parse(bytes);
  ASSERT_TRUE(compiled.has_value());
  // Comparing descriptions rather than raw bytes makes a failure show which capability differs.
  EXPECT_EQ(describe(*compiled), describe(entry())) << "run scripts/gen-corvane-terminfo";
}

// One XTGETTCAP exchange, with no setup since these rows need no earlier state. Names and values
// travel in hex, and a reply starts with 1+r for a known name or 0+r for an unknown one: 436f (Co)
// yields 436F=323536, which is 256.
struct TcapCase {
  std::string_view name;
  std::string_view request;
  // A request with several names gets one complete control string per name. In "436f;" the
  // separator adds an empty name, which is answered as unknown.
  std::string_view answer;
};

constexpr TcapCase kTcapCases[] = {
    {"TN", "\x1bP+q544e\x1b\\", "\x1bP1+r544E=436F7276616E65\x1b\\"},
    {"name", "\x1bP+q6e616d65\x1b\\", "\x1bP1+r6E616D65=436F7276616E65\x1b\\"},
    {"Co", "\x1bP+q436f\x1b\\", "\x1bP1+r436F=323536\x1b\\"},
    {"colors", "\x1bP+q636f6c6f7273\x1b\\", "\x1bP1+r636F6C6F7273=323536\x1b\\"},
    {"RGB", "\x1bP+q524742\x1b\\", "\x1bP1+r524742=382F382F38\x1b\\"},
    {"boolean", "\x1bP+q616d\x1b\\", "\x1bP1+r616D=31\x1b\\"},
    {"extended boolean", "\x1bP+q5375\x1b\\", "\x1bP1+r5375=31\x1b\\"},
    {"number", "\x1bP+q636f6c73\x1b\\", "\x1bP1+r636F6C73=3830\x1b\\"},
    {"string", "\x1bP+q656c\x1b\\", "\x1bP1+r656C=1B5B4B\x1b\\"},
    {"extended string", "\x1bP+q5365\x1b\\", "\x1bP1+r5365=1B5B302071\x1b\\"},
    {"boolean not set", "\x1bP+q6277\x1b\\", "\x1bP0+r6277\x1b\\"},
    {"upper-case hex", "\x1bP+q544E\x1b\\", "\x1bP1+r544E=436F7276616E65\x1b\\"},
    {"plain-text name", "\x1bP+qTN\x1b\\", "\x1bP1+r544E=436F7276616E65\x1b\\"},
    {"odd-length name", "\x1bP+q4\x1b\\", "\x1bP0+r34\x1b\\"},
    {"unknown", "\x1bP+q78797a\x1b\\", "\x1bP0+r78797A\x1b\\"},
    {"no data is one empty name", "\x1bP+q\x1b\\", "\x1bP0+r\x1b\\"},
    {"trailing separator", "\x1bP+q436f;\x1b\\", "\x1bP1+r436F=323536\x1b\\\x1bP0+r\x1b\\"},
    {"known then unknown", "\x1bP+q436f;78797a\x1b\\",
     "\x1bP1+r436F=323536\x1b\\\x1bP0+r78797A\x1b\\"},
};

void PrintTo(const TcapCase& c, std::ostream* out) { *out << c.name; }

class XtGetTcap : public ::testing::TestWithParam<TcapCase> {};

TEST_P(XtGetTcap, Answers) {
  auto r = testing::make_reports_terminal();
  EXPECT_EQ(testing::answer_to(r.t, GetParam().request), GetParam().answer) << GetParam().name;
}

// Replaces characters that GoogleTest does not allow in test names, so "plain-text name" becomes
// plain_text_name. The rows must remain distinct after that.
std::string tcap_case_name(const ::testing::TestParamInfo<TcapCase>& info) {
  std::string name;
  for (const char ch : info.param.name) {
    name += (std::isalnum(static_cast<unsigned char>(ch)) != 0) ? ch : '_';
  }
  return name;
}

INSTANTIATE_TEST_SUITE_P(Names, XtGetTcap, ::testing::ValuesIn(kTcapCases), tcap_case_name);

// Writes two digits per byte, high half first, in upper case to match the replies: "TN" becomes
// 544E.
std::string hex(std::string_view bytes) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string out;
  for (const char c : bytes) {
    // Without the cast, a byte above 0x7f could be negative where char is signed and would index
    // outside the digit table.
    out += kDigits[static_cast<unsigned char>(c) >> 4];
    out += kDigits[static_cast<unsigned char>(c) & 0x0f];
  }
  return out;
}

// What the terminal answers to a request for the one name.
std::string answer_for(testing::ReportsTerminal& r, std::string_view name) {
  // Encoding the name also protects codes such as "k;": its semicolon is sent as 3B and is not
  // taken for the separator between names.
  const std::string request = "\x1bP+q" + hex(name) + "\x1b\\";
  return testing::answer_to(r.t, request);
}

// The keys vim asks for by their termcap codes, and a few others.
TEST(XtGetTcapTermcap, TermcapCodesAnswerAsTheirTerminfoNames) {
  struct Case {
    std::string_view code, name;
  };
  constexpr Case kCases[] = {
      {"ku", "kcuu1"}, {"kd", "kcud1"}, {"kr", "kcuf1"}, {"kl", "kcub1"}, {"kb", "kbs"},
      {"kD", "kdch1"}, {"kh", "khome"}, {"@7", "kend"},  {"kP", "kpp"},   {"kN", "knp"},
      {"kI", "kich1"}, {"k1", "kf1"},   {"k;", "kf10"},  {"F1", "kf11"},  {"co", "cols"},
      {"am", "am"},    {"cm", "cup"},   {"ce", "el"},
  };
  auto r = testing::make_reports_terminal();
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.code);
    const std::string by_name = answer_for(r, c.name);
    // Stops here if the terminfo name itself is unknown; otherwise there would be no value to
    // compare, and the substr below would throw when no "=" is found.
    ASSERT_TRUE(by_name.starts_with("\x1bP1+r" + hex(c.name) + "=")) << by_name;
    // Keeps everything from the "=" on, including the terminator. Hex digits never contain "=", so
    // the first one found is the separator.
    const std::string value = by_name.substr(by_name.find('='));
    // The answer names the capability as it was asked for.
    EXPECT_EQ(answer_for(r, c.code), "\x1bP1+r" + hex(c.code) + value);
  }
}

// Every capability of the built-in entry is found by its termcap code, but
// where that code is another capability's terminfo name: "ed" is clr_eos
// (termcap's "cd"), not the exit from delete mode that termcap calls "ed".
TEST(XtGetTcapTermcap, EveryCapabilityOfTheEntryByItsTermcapCode) {
  // Counts the codes actually compared. The loop skips a lot, and without the final check it would
  // also pass if it skipped everything.
  std::size_t asked = 0;
  for (const auto type : {terminfo::CapabilityType::Boolean, terminfo::CapabilityType::Number,
                          terminfo::CapabilityType::String}) {
    const auto names = terminfo::standard_capability_names(type);
    for (const auto& name : names) {
      const std::string_view code = name.termcap_code;
      const std::optional<std::string> value = builtin_terminfo_value(name.short_name);
      // Nothing can be compared when the entry has no value, and a code equal to the terminfo
      // name, like "am", would merely compare a lookup with itself.
      if (!value || code == name.short_name) continue;
      // The three types are searched because a code may be the terminfo name of a capability of
      // another type, and the terminfo meaning then wins.
      const bool code_is_a_terminfo_name =
          terminfo::standard_capability_index(terminfo::CapabilityType::Boolean, code, true) ||
          terminfo::standard_capability_index(terminfo::CapabilityType::Number, code, true) ||
          terminfo::standard_capability_index(terminfo::CapabilityType::String, code, true);
      if (code_is_a_terminfo_name) continue;
      SCOPED_TRACE(name.short_name);
      EXPECT_EQ(builtin_terminfo_value(code), value) << code;
      ++asked;
    }
  }
  EXPECT_GT(asked, 150u);
  EXPECT_EQ(builtin_terminfo_value("ed"), "\x1b[J");
}

TEST(XtGetTcapDirect, EmptyNameListWritesNothingAndFlushes) {
  auto r = testing::make_reports_terminal();
  // The lock is held just for this read and released when the lambda returns. The count is taken
  // beforehand because the terminal may already have flushed while it was being set up.
  const int flushes_before = [&] {
    std::lock_guard lock(r.t.answers->mutex);
    return r.t.answers->flushes;
  }();
  // Calls the handler directly, since a request without data that goes through the parser arrives
  // as one empty name and gets an 0+r reply. An entirely empty list must still flush the writer.
  perform_xt_get_tcap(r.t->term_program, *r.t->writer, {});
  EXPECT_TRUE(r.t.answers->wait_for_flushes(flushes_before + 1));
  EXPECT_EQ(testing::answer_to(r.t, ""), "");
}

}  // namespace
}  // namespace term
