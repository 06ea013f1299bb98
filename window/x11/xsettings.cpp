/*
 * Fetches the settings manager's property and decodes it into a map. read_xsettings holds a server
 * grab around its two requests and passes the bytes to parse_xsettings, which walks them once with
 * a Reader. The Reader's position moves forward only, so fields must be read in wire order, and
 * the first failed check ends the parse with an error and no partial map.
 */
#include "window/x11/xsettings.h"

#include <fmt/format.h>

#include "utf8/validate.h"
#include "window/x11/xcb-request.h"

namespace window::x11 {
namespace {

// Rounds up to a multiple of 4, the alignment of strings on the wire: 5 gives 8, 8 stays 8, 0
// stays 0.
std::size_t padded(std::size_t n) { return (n + 3) & ~std::size_t{3}; }

// A cursor over the buffer; every read checks what remains first.
class Reader {
 public:
  explicit Reader(std::span<const std::uint8_t> data) : data_(data) {}

  std::size_t remaining() const { return data_.size() - pos_; }
  void set_big_endian(bool big) { big_endian_ = big; }

  // check is the condition's text for the error message; it is not evaluated, so it must be kept
  // in step with n.
  errors::Result<void> need(std::size_t n, std::string_view check) const {
    if (remaining() >= n) return {};
    return errors::failf("Condition failed: `{}` ({} vs {})", check, remaining(), n);
  }
  errors::Result<std::uint8_t> u8() {
    if (auto r = need(1, "buf.remaining() >= 1"); !r) return std::unexpected(r.error());
    return data_[pos_++];
  }
  errors::Result<void> skip(std::size_t n) {
    if (auto r = need(n, "buf.remaining() >= n"); !r) return r;
    pos_ += n;
    return {};
  }
  errors::Result<std::uint16_t> u16() {
    if (auto r = need(2, "buf.remaining() >= 2"); !r) return std::unexpected(r.error());
    const std::uint16_t a = data_[pos_], b = data_[pos_ + 1];
    pos_ += 2;
    // Bytes 12 34 (hex) give 0x1234 in big-endian order and 0x3412 in little-endian order.
    return static_cast<std::uint16_t>(big_endian_ ? (a << 8) | b : (b << 8) | a);
  }
  errors::Result<std::uint32_t> u32() {
    if (auto r = need(4, "buf.remaining() >= 4"); !r) return std::unexpected(r.error());
    std::uint32_t v = 0;
    for (int i = 0; i < 4; ++i) {
      // Takes the most significant byte first in either order. Little-endian bytes 00 80 01 00 are
      // read from the last to the first and give 0x00018000, which is 98304.
      const std::uint32_t byte = data_[pos_ + (big_endian_ ? i : 3 - i)];
      v = (v << 8) | byte;
    }
    pos_ += 4;
    return v;
  }
  // `n` bytes, then the padding up to `padded_n`; the caller has checked.
  std::string take(std::size_t n, std::size_t padded_n) {
    std::string out(reinterpret_cast<const char*>(data_.data() + pos_), n);
    pos_ += padded_n;
    return out;
  }

 private:
  std::span<const std::uint8_t> data_;
  std::size_t pos_ = 0;
  bool big_endian_ = false;
};

// Declares var, or returns the error from the enclosing function. It expands to several statements
// and a second name, var_result, so it needs a braced scope and cannot be the lone body of an if.
#define TRY_ASSIGN(var, expr)                                      \
  auto var##_result = (expr);                                      \
  if (!var##_result) return std::unexpected(var##_result.error()); \
  auto var = *var##_result

// Rejects invalid UTF-8 instead of replacing it, so one bad name or string fails the whole parse.
errors::Result<std::string> valid_text(std::string bytes) {
  if (auto bad = utf8::check(bytes)) return errors::fail(bad->to_string());
  return bytes;
}

}  // namespace

// The header is 12 bytes: byte order, 3 unused bytes, serial and count. Each setting follows as
// type, an unused byte, name length, padded name, change serial and value. Bytes after the last
// counted setting are ignored.
errors::Result<XSettingsMap> parse_xsettings(std::span<const std::uint8_t> data) {
  if (data.empty()) return errors::fail("Condition failed: `data.len() > 0` (0 vs 0)");
  Reader buf(data);
  TRY_ASSIGN(order, buf.u8());
  // Must come before the first multi-byte read, which is the serial.
  buf.set_big_endian(order != 0);
  if (auto r = buf.skip(3); !r) return std::unexpected(r.error());
  TRY_ASSIGN(serial, buf.u32());
  (void)serial;
  TRY_ASSIGN(count, buf.u32());

  XSettingsMap settings;
  // count comes from the buffer and nothing is reserved from it; if it is too large, a read fails
  // once the bytes run out.
  for (std::uint32_t i = 0; i < count; ++i) {
    TRY_ASSIGN(type, buf.u8());
    if (auto r = buf.skip(1); !r) return std::unexpected(r.error());
    TRY_ASSIGN(name_len, buf.u16());
    // For an integer named "Xft/DPI" the length is 7 and the padded length 8, so the record takes
    // 1 + 1 + 2 + 8 + 4 + 4 = 20 bytes.
    const std::size_t name_pad = padded(name_len);
    if (buf.remaining() < name_pad) {
      return errors::failf("name_len is {} (pad: {}) but buffer has {} remaining", name_len,
                           name_pad, buf.remaining());
    }
    TRY_ASSIGN(name, valid_text(buf.take(name_len, name_pad)));
    TRY_ASSIGN(last_change, buf.u32());
    (void)last_change;

    XSetting value;
    switch (type) {
      // The braces are required: the macro declares variables, and a later case label may not jump
      // past their initialization.
      case 0: {
        TRY_ASSIGN(v, buf.u32());
        // The wire value is read unsigned and reinterpreted, so 0xFFFFFFFF becomes -1.
        value = static_cast<std::int32_t>(v);
        break;
      }
      case 1: {
        TRY_ASSIGN(s_len, buf.u32());
        const std::size_t s_pad = padded(s_len);
        if (buf.remaining() < s_pad) {
          return errors::failf("s_len is {} (pad: {}) but buffer has {} remaining", s_len, s_pad,
                               buf.remaining());
        }
        TRY_ASSIGN(text, valid_text(buf.take(s_len, s_pad)));
        value = std::move(text);
        break;
      }
      case 2: {
        std::array<std::uint16_t, 4> color{};
        // Four components of 2 bytes make 8, already a multiple of 4, so no padding is skipped.
        for (std::uint16_t& c : color) {
          TRY_ASSIGN(component, buf.u16());
          c = component;
        }
        value = color;
        break;
      }
      // The size of an unknown type's value is not known, so the parse cannot step over it to the
      // next setting.
      default:
        return errors::failf("invalid setting type {}, expected, 0, 1 or 2", type);
    }
    settings.insert_or_assign(std::move(name), std::move(value));
  }
  return settings;
}

// The grab keeps other clients from changing the owner or the property between the two requests.
errors::Result<XSettingsMap> read_xsettings(xcb_connection_t* connection, xcb_atom_t selection,
                                            xcb_atom_t property) {
  auto grabbed = send_request_no_reply(connection, xcb_grab_server_checked(connection),
                                       [] { return request_text("GrabServer", {}); });
  if (!grabbed) return std::unexpected(std::move(grabbed.error()).add_context("grab_server"));

  // A lambda, so that its early returns leave only the read and still reach the ungrab below.
  auto read = [&]() -> errors::Result<XSettingsMap> {
    auto owner = send_and_wait_request(
        connection, xcb_get_selection_owner(connection, selection), xcb_get_selection_owner_reply,
        [&] {
          return request_text("GetSelectionOwner", {{"selection", selection}});
        });
    if (!owner) return std::unexpected(std::move(owner.error()));
    // With no settings manager the owner is 0, and the property request is still sent with that
    // window.
    const xcb_window_t window = (*owner)->owner;
    auto reply = send_and_wait_request(
        connection, xcb_get_property(connection, 0, window, property, property, 0, 0xFFFFFFFF),
        xcb_get_property_reply, [&] {
          return request_text("GetProperty", {{"delete", "false"},
                                              {"window", window},
                                              {"property", property},
                                              {"type", property},
                                              {"long_offset", 0},
                                              {"long_length", 0xFFFFFFFFu}});
        });
    if (!reply) return std::unexpected(std::move(reply.error()).add_context("get_property"));
    // Another format than 8 is no settings data.
    const bool bytes = (*reply)->format == 8;
    const auto* value = static_cast<const std::uint8_t*>(xcb_get_property_value(reply->get()));
    // Length 0 makes parse_xsettings fail on empty data, so a missing property is an error here,
    // unlike in read_resources.
    const std::size_t length =
        bytes ? static_cast<std::size_t>(xcb_get_property_value_length(reply->get())) : 0;
    return parse_xsettings({value, length});
  }();

  auto ungrabbed = send_request_no_reply(connection, xcb_ungrab_server_checked(connection),
                                         [] { return request_text("UngrabServer", {}); });
  // A failed ungrab takes precedence over the result of the read, even over settings that were
  // read well.
  if (!ungrabbed) return std::unexpected(std::move(ungrabbed.error()).add_context("ungrab_server"));
  return read;
}

// Entries come out in the map's order, sorted by name, and an empty map gives "{}". The {:?}
// format quotes and escapes text, so control characters in a setting cannot break the log line.
std::string xsettings_debug_text(const XSettingsMap& settings) {
  std::string text = "{";
  bool first = true;
  for (const auto& [name, value] : settings) {
    if (!first) text += ", ";
    first = false;
    text += fmt::format("{:?}: ", name);
    if (const auto* i = std::get_if<std::int32_t>(&value)) {
      text += fmt::format("Integer({})", *i);
    } else if (const auto* s = std::get_if<std::string>(&value)) {
      text += fmt::format("String({:?})", *s);
    } else {
      const auto& c = std::get<std::array<std::uint16_t, 4>>(value);
      text += fmt::format("Color({}, {}, {}, {})", c[0], c[1], c[2], c[3]);
    }
  }
  return text + "}";
}

}  // namespace window::x11

#undef TRY_ASSIGN
