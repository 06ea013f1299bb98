/*
 * Builds debug text in one output string while a stack of open levels drives brackets, separators
 * and indentation. Opening a structure pushes a level, `item` writes what goes before each
 * element, and `close` pops the level and ends it, so these calls must be balanced. The duration
 * formatter at the end is independent of the writer.
 */
#include "dynamic-value/debug-text.h"

namespace dynamic_value {

void DebugWriter::block(std::string_view s) {
  if (!pretty_) {
    out_ += s;
    return;
  }
  std::size_t start = 0;
  while (true) {
    const std::size_t end = s.find('\n', start);
    out_ += s.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
    if (end == std::string_view::npos) return;
    // Indents by the levels open now, so a nested printer's own relative indentation is kept on
    // top of this one.
    newline(levels_.size());
    start = end + 1;
  }
}

void DebugWriter::open(Shape shape) { levels_.push_back(Level{shape}); }

void DebugWriter::open_record(std::string_view name) {
  out_ += name;
  open(Shape::Record);
}

void DebugWriter::open_tuple(std::string_view name) {
  out_ += name;
  open(Shape::Tuple);
}

void DebugWriter::open_list() {
  out_ += '[';
  open(Shape::List);
}

void DebugWriter::open_map() {
  out_ += '{';
  open(Shape::Map);
}

// Needs an open level, since it reads `levels_.back()`.
void DebugWriter::item() {
  Level& level = levels_.back();
  if (level.items == 0) {
    // Records and tuples open their bracket only once they have content, so
    // that an empty one prints as its bare name.
    if (level.shape == Shape::Record) out_ += pretty_ ? " {" : " { ";
    if (level.shape == Shape::Tuple) out_ += '(';
  } else {
    out_ += pretty_ ? "," : ", ";
  }
  if (pretty_) newline(levels_.size());
  ++level.items;
}

void DebugWriter::close() {
  // Copied because the pop destroys the original. Popping before `newline` puts the closing
  // bracket at the enclosing depth.
  const Level level = levels_.back();
  levels_.pop_back();
  if (level.items > 0 && pretty_) {
    out_ += ',';
    newline(levels_.size());
  }
  switch (level.shape) {
    case Shape::Record:
      if (level.items > 0) out_ += pretty_ ? "}" : " }";
      break;
    case Shape::Tuple:
      if (level.items > 0) out_ += ')';
      break;
    // Lists and maps wrote their opening bracket on opening, so they close even when empty.
    case Shape::List:
      out_ += ']';
      break;
    case Shape::Map:
      out_ += '}';
      break;
  }
}

void DebugWriter::newline(std::size_t depth) {
  out_ += '\n';
  out_.append(4 * depth, ' ');
}

}  // namespace dynamic_value

namespace dynamic_value {

std::string duration_debug_text(std::chrono::nanoseconds duration) {
  struct Unit {
    std::int64_t nanos;
    std::string_view suffix;
  };
  static constexpr Unit kUnits[] = {{1'000'000'000, "s"}, {1'000'000, "ms"}, {1'000, "µs"}};
  const std::int64_t count = duration.count();
  std::string sign = count < 0 ? "-" : "";
  // Negating in unsigned arithmetic keeps the most negative count from overflowing.
  const std::uint64_t magnitude =
      count < 0 ? 0 - static_cast<std::uint64_t>(count) : static_cast<std::uint64_t>(count);
  for (const Unit& unit : kUnits) {
    const auto per = static_cast<std::uint64_t>(unit.nanos);
    if (magnitude < per) continue;
    std::string text = sign + std::to_string(magnitude / per);
    if (std::uint64_t rest = magnitude % per; rest != 0) {
      std::string digits = std::to_string(rest);
      // Restores leading zeros: 1'050'000ns leaves 50000, padded to "050000", trimmed to "05",
      // giving "1.05ms". A nonzero rest guarantees the trimming stops.
      digits.insert(0, std::to_string(per).size() - 1 - digits.size(), '0');
      while (digits.back() == '0') digits.pop_back();
      text += '.' + digits;
    }
    return text + std::string(unit.suffix);
  }
  return sign + std::to_string(magnitude) + "ns";
}

}  // namespace dynamic_value
