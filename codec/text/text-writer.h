#pragma once

// Builds the diagnostic text form of wire values: records as
// `Name { field: value, ... }`, tuples as `Name(a, b)`, lists as `[a, b]`,
// maps as `{k: v}`, and leaf values in their debug spelling. The pretty
// layout puts every field, element or entry on a line of its own, indented
// four spaces per level, each followed by a comma.
//
//   TextWriter out;
//   auto fields = out.record("KillPane");
//   fields.item([&] { out.raw("pane_id: 3"); });
//   fields.finish();            // "KillPane { pane_id: 3 }"

#include <cstdint>
#include <string>
#include <string_view>

namespace codec {

class TextWriter {
 public:
  explicit TextWriter(bool pretty = false) : pretty_(pretty) {}

  bool pretty() const { return pretty_; }
  void raw(std::string_view text) { out_ += text; }
  const std::string& text() const { return out_; }
  std::string take() { return std::move(out_); }

  // The items of one compound value; `finish` closes it.
  class Items {
   public:
    template <class WriteItem>
    Items& item(WriteItem&& write) {
      begin_item();
      write();
      end_item();
      return *this;
    }
    void finish();

   private:
    friend class TextWriter;
    enum class Shape : std::uint8_t { Record, Tuple, List, Map };
    Items(TextWriter& out, Shape shape) : out_(out), shape_(shape) {}
    void begin_item();
    void end_item();

    TextWriter& out_;
    Shape shape_;
    bool any_ = false;
  };

  // `name` is written at once; a record without items stays the bare name.
  Items record(std::string_view name);
  Items tuple(std::string_view name);
  Items list();
  Items map();

  // Leaf values.
  void write_string(std::string_view text);  // quoted, escaped
  void write_char(char32_t c);               // in single quotes
  void write_float(float value);
  void write_bool(bool value) { raw(value ? "true" : "false"); }
  void write_unsigned(std::uint64_t value);
  void write_signed(std::int64_t value);

 private:
  void indent();

  std::string out_;
  bool pretty_;
  int depth_ = 0;
};

}  // namespace codec
