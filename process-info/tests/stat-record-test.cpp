// Parsing stat records: names with spaces and parentheses stay whole, the
// process group is read, and records with missing or unparsable fields give
// nothing.

#include "process-info/stat-record.h"

#include <unistd.h>

#include <gtest/gtest.h>

namespace process_info {
namespace {

// The fields after the name up to the start time (field 20 after the name);
// the process group (field 3) is 3 unless given.
std::string tail(std::string_view state, std::string_view ppid, std::string_view start_time,
                 std::string_view group = "3") {
  std::string text = " " + std::string(state) + " " + std::string(ppid) + " " + std::string(group);
  for (int field = 4; field < 20; ++field) text += " " + std::to_string(field);
  return text + " " + std::string(start_time) + " 4096 77\n";
}

TEST(StatRecordTest, ParsesNameStateParentAndStartTime) {
  struct Case {
    std::string text;
    std::optional<StatRecord> record;
  };
  const Case cases[] = {
      {"42 (bash)" + tail("S", "1", "123456"), StatRecord{42, "bash", "S", 1, 123456, 3}},
      {"42 (a) b)" + tail("R", "7", "9"), StatRecord{42, "a) b", "R", 7, 9, 3}},
      {"42 ((sd-pam))" + tail("S", "0", "18446744073709551615"),
       StatRecord{42, "(sd-pam)", "S", 0, 18446744073709551615u, 3}},
      {"42 ()" + tail("I", "2", "5"), StatRecord{42, "", "I", 2, 5, 3}},
      {"42 (x)" + tail("Z", "-1", "5"), StatRecord{42, "x", "Z", -1, 5, 3}},
      {"42 (x)" + tail("S", "1", "5", "42"), StatRecord{42, "x", "S", 1, 5, 42}},
      {"42 bash" + tail("S", "1", "5"), std::nullopt},              // no "("
      {"42 (bash" + tail("S", "1", "5"), std::nullopt},             // no ")"
      {"42 (bash) S 1 3 4", std::nullopt},                          // too few fields
      {"42 (bash)" + tail("S", "one", "5"), std::nullopt},          // parent not a number
      {"42 (bash)" + tail("S", "1", "-5"), std::nullopt},           // start time not unsigned
      {"42 (bash)" + tail("S", "1", "5", "g"), std::nullopt},       // group not a number
      {"42 (bash)" + tail("S", "99999999999", "5"), std::nullopt},  // beyond 32 bits
      {"", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(parse_stat_record(42, c.text), c.record);
  }
}

TEST(StatRecordTest, ReadsTheRunningProcess) {
  const auto record = read_stat_record(::getpid());
  ASSERT_TRUE(record.has_value());
  EXPECT_EQ(record->pid, ::getpid());
  EXPECT_EQ(record->ppid, ::getppid());
  EXPECT_EQ(record->status, "R");
  EXPECT_EQ(record->process_group, ::getpgrp());
  EXPECT_GT(record->start_time, 0u);
  EXPECT_EQ(read_stat_record(0x3fffffff), std::nullopt);
}

}  // namespace
}  // namespace process_info
