#include "process-info/stat-record.h"

#include <charconv>
#include <vector>

#include "process-info/proc-files.h"

namespace process_info {
namespace {

template <class Int>
std::optional<Int> parse_number(std::string_view text) {
  Int value{};
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

bool is_space(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

}  // namespace

std::optional<StatRecord> parse_stat_record(std::int32_t pid, std::string_view text) {
  const auto open = text.find('(');
  if (open == std::string_view::npos) return std::nullopt;
  const std::string_view rest = text.substr(open + 1);
  const auto close = rest.rfind(')');
  if (close == std::string_view::npos) return std::nullopt;

  // Fields after the name, counted from 1: 1 the state, 2 the parent, 3 the
  // process group, 20 the start time.
  std::string_view fields[20];
  std::size_t count = 0;
  std::string_view tail = rest.substr(close + 1);
  while (count < 20) {
    std::size_t start = 0;
    while (start < tail.size() && is_space(tail[start])) ++start;
    if (start == tail.size()) break;
    std::size_t end = start;
    while (end < tail.size() && !is_space(tail[end])) ++end;
    fields[count++] = tail.substr(start, end - start);
    tail.remove_prefix(end);
  }
  if (count < 20) return std::nullopt;
  const auto ppid = parse_number<std::int32_t>(fields[1]);
  const auto group = parse_number<std::int32_t>(fields[2]);
  const auto start_time = parse_number<std::uint64_t>(fields[19]);
  if (!ppid || !group || !start_time) return std::nullopt;
  return StatRecord{
      pid, std::string(rest.substr(0, close)), std::string(fields[0]), *ppid, *start_time, *group};
}

std::optional<StatRecord> read_stat_record(std::int32_t pid) {
  const auto text = read_proc_file(pid, "stat");
  if (!text) return std::nullopt;
  return parse_stat_record(pid, *text);
}

}  // namespace process_info
