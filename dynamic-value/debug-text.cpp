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
