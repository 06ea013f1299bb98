/*
 * Gives palettes, progress states and alerts their wire and text forms, and clipboard records a
 * text form of their own. Encoding writes a count or a variant index and then the payload;
 * decoding reads the same fields in the same order, so both sides of a type must change together.
 * An alert that carries progress hands it to the progress codec through encode_value, take and
 * text_value. Failures come back as PayloadResult, and a decoder never returns a partly filled
 * value. Clipboard contents and user variable values reach the text only as byte counts.
 */
#include "codec/payloads/alert-payloads.h"

#include <fmt/format.h>

namespace codec {
namespace {

constexpr std::size_t kPaletteSize = 256;

// The named colours after the indexed ones, in wire order.
template <class Palette, class Visit>
void for_each_named(Palette& p, Visit&& visit) {
  // Encoding, decoding and printing all walk this list, so moving a line changes the wire format
  // as well as the printed order.
  visit("foreground", p.foreground);
  visit("background", p.background);
  visit("cursor_fg", p.cursor_fg);
  visit("cursor_bg", p.cursor_bg);
  visit("cursor_border", p.cursor_border);
  visit("selection_fg", p.selection_fg);
  visit("selection_bg", p.selection_bg);
  visit("scrollbar_thumb", p.scrollbar_thumb);
  visit("split", p.split);
}

// Stands in for content kept out of the text: a count of 12 prints as <12 bytes>.
void write_byte_count(TextWriter& out, std::size_t count) {
  out.raw(fmt::format("<{} bytes>", count));
}

}  // namespace

PayloadResult<void> Wire<term::ColorPalette>::encode(PayloadWriter& out,
                                                     const term::ColorPalette& palette) {
  // The count is this constant, not palette.colors.size(), so the array must hold exactly 256
  // entries or the reader would lose its place. As LEB128 it takes two bytes, 0x80 0x02.
  out.write_count(kPaletteSize);
  for (const color::SrgbaTuple& c : palette.colors) CODEC_TRY(encode_value(out, c));
  PayloadResult<void> result;
  for_each_named(palette, [&](std::string_view, const color::SrgbaTuple& c) {
    // The visitor cannot stop the walk, so after a failure the remaining calls do nothing and the
    // first error is kept.
    if (result) result = encode_value(out, c);
  });
  return result;
}

// The colours are read as a list of the count sent, then the count is checked.
PayloadResult<term::ColorPalette> Wire<term::ColorPalette>::decode(PayloadReader& in) {
  // The list decoder charges each element to the reader's memory budget, so an oversized count
  // fails there instead of growing without limit.
  auto colors = decode_value<std::vector<color::SrgbaTuple>>(in);
  if (!colors) return payload_fail(std::move(colors.error()));
  // Must come before the copy, which checks no bounds: a longer list would run past
  // palette.colors, and a shorter one would leave entries unset.
  if (colors->size() != kPaletteSize) {
    return payload_fail(PayloadCodecError::message("Palette256 size mismatch"));
  }
  term::ColorPalette palette;
  std::copy(colors->begin(), colors->end(), palette.colors.begin());
  PayloadResult<void> result;
  for_each_named(palette, [&](std::string_view, color::SrgbaTuple& c) {
    if (result) result = take(in, c);
  });
  if (!result) return payload_fail(std::move(result.error()));
  return palette;
}

void Wire<term::ColorPalette>::text(TextWriter& out, const term::ColorPalette& palette) {
  auto items = out.record("ColorPalette");
  items.item([&] { out.raw("colors: [suppressed]"); });
  for_each_named(palette, [&](std::string_view name, const color::SrgbaTuple& c) {
    text_field(out, items, name, c);
  });
  items.finish();
}

PayloadResult<void> Wire<term::Progress>::encode(PayloadWriter& out, const term::Progress& progress) {
  using Kind = term::Progress::Kind;
  // The enumerator's numeric value is the wire index, so renumbering Kind changes the encoding. A
  // Percentage of 50 is its index followed by the raw byte 0x32; kinds without a value are the
  // index alone.
  out.write_variant(static_cast<std::uint32_t>(progress.kind));
  if (progress.kind == Kind::Percentage || progress.kind == Kind::Error) {
    out.write_byte(progress.value);
  }
  return {};
}

PayloadResult<term::Progress> Wire<term::Progress>::decode(PayloadReader& in) {
  using Kind = term::Progress::Kind;
  // The bound of 4 has to match the number of kinds, since the index is cast straight to Kind
  // below.
  auto index = in.read_variant(4);
  if (!index) return payload_fail(std::move(index.error()));
  // The value stays 0 for kinds that send none; reading a byte for them would swallow the start of
  // whatever follows.
  term::Progress progress{static_cast<Kind>(*index), 0};
  if (progress.kind == Kind::Percentage || progress.kind == Kind::Error) {
    CODEC_TRY(take(in, progress.value));
  }
  return progress;
}

void Wire<term::Progress>::text(TextWriter& out, const term::Progress& progress) {
  using Kind = term::Progress::Kind;
  switch (progress.kind) {
    case Kind::None:
      out.raw("None");
      return;
    case Kind::Indeterminate:
      out.raw("Indeterminate");
      return;
    case Kind::Percentage:
    case Kind::Error: {
      auto items = out.tuple(progress.kind == Kind::Percentage ? "Percentage" : "Error");
      items.item([&] { out.write_unsigned(progress.value); });
      items.finish();
      return;
    }
  }
}

PayloadResult<void> Wire<term::Alert>::encode(PayloadWriter& out, const term::Alert& alert) {
  using A = term::Alert;
  // The position of the alternative in the variant is its wire index, so reordering A::Variant
  // breaks the case numbers in decode.
  out.write_variant(static_cast<std::uint32_t>(alert.value.index()));
  return std::visit(
      [&](const auto& v) -> PayloadResult<void> {
        using V = std::decay_t<decltype(v)>;
        // Alternatives without a branch here, such as Bell, send only their index. A new
        // alternative with fields needs its own branch, because without one it would compile and
        // silently drop them.
        if constexpr (std::is_same_v<V, A::ToastNotification>) {
          CODEC_TRY(encode_value(out, v.title));
          out.write_string(v.body);
          out.write_bool(v.focus);
        } else if constexpr (std::is_same_v<V, A::IconTitleChanged> ||
                             std::is_same_v<V, A::TabTitleChanged>) {
          CODEC_TRY(encode_value(out, v.title));
        } else if constexpr (std::is_same_v<V, A::WindowTitleChanged>) {
          out.write_string(v.title);
        } else if constexpr (std::is_same_v<V, A::SetUserVar>) {
          out.write_string(v.name);
          out.write_string(v.value);
        } else if constexpr (std::is_same_v<V, A::Progress>) {
          CODEC_TRY(encode_value(out, v.progress));
        }
        return {};
      },
      alert.value);
}

PayloadResult<term::Alert> Wire<term::Alert>::decode(PayloadReader& in) {
  using A = term::Alert;
  auto index = in.read_variant(std::variant_size_v<A::Variant>);
  if (!index) return payload_fail(std::move(index.error()));
  // Each case number is the position that encode took from alert.value.index(), and fields are
  // taken in the order encode wrote them.
  switch (*index) {
    case 0:
      return A(A::Bell{});
    case 1: {
      A::ToastNotification toast;
      CODEC_TRY(take(in, toast.title));
      CODEC_TRY(take(in, toast.body));
      CODEC_TRY(take(in, toast.focus));
      return A(std::move(toast));
    }
    case 2:
      return A(A::CurrentWorkingDirectoryChanged{});
    case 3: {
      A::IconTitleChanged v;
      CODEC_TRY(take(in, v.title));
      return A(std::move(v));
    }
    case 4: {
      A::WindowTitleChanged v;
      CODEC_TRY(take(in, v.title));
      return A(std::move(v));
    }
    case 5: {
      A::TabTitleChanged v;
      CODEC_TRY(take(in, v.title));
      return A(std::move(v));
    }
    case 6:
      return A(A::PaletteChanged{});
    case 7: {
      A::SetUserVar v;
      CODEC_TRY(take(in, v.name));
      CODEC_TRY(take(in, v.value));
      return A(std::move(v));
    }
    case 8:
      return A(A::OutputSinceFocusLost{});
    // Index 9 lands here, as would any later one, so an alternative appended to the variant needs
    // a case of its own or its body would be read as progress.
    default: {
      A::Progress v;
      CODEC_TRY(take(in, v.progress));
      return A(std::move(v));
    }
  }
}

void Wire<term::Alert>::text(TextWriter& out, const term::Alert& alert) {
  using A = term::Alert;
  std::visit(
      [&](const auto& v) {
        using V = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<V, A::Bell>) {
          out.raw("Bell");
        } else if constexpr (std::is_same_v<V, A::ToastNotification>) {
          auto items = out.record("ToastNotification");
          text_field(out, items, "title", v.title);
          text_field(out, items, "body", v.body);
          text_field(out, items, "focus", v.focus);
          items.finish();
        } else if constexpr (std::is_same_v<V, A::CurrentWorkingDirectoryChanged>) {
          out.raw("CurrentWorkingDirectoryChanged");
        } else if constexpr (std::is_same_v<V, A::IconTitleChanged>) {
          auto items = out.tuple("IconTitleChanged");
          items.item([&] { text_value(out, v.title); });
          items.finish();
        } else if constexpr (std::is_same_v<V, A::WindowTitleChanged>) {
          auto items = out.tuple("WindowTitleChanged");
          items.item([&] { text_value(out, v.title); });
          items.finish();
        } else if constexpr (std::is_same_v<V, A::TabTitleChanged>) {
          auto items = out.tuple("TabTitleChanged");
          items.item([&] { text_value(out, v.title); });
          items.finish();
        } else if constexpr (std::is_same_v<V, A::PaletteChanged>) {
          out.raw("PaletteChanged");
        } else if constexpr (std::is_same_v<V, A::SetUserVar>) {
          // A user variable's value may be a secret: its length only.
          auto items = out.record("SetUserVar");
          text_field(out, items, "name", v.name);
          items.item([&] {
            out.raw("value: ");
            write_byte_count(out, v.value.size());
          });
          items.finish();
        } else if constexpr (std::is_same_v<V, A::OutputSinceFocusLost>) {
          out.raw("OutputSinceFocusLost");
        } else {
          // Reached by whatever alternative is not named above; one without a progress member
          // fails to compile here.
          auto items = out.tuple("Progress");
          items.item([&] { text_value(out, v.progress); });
          items.finish();
        }
      },
      alert.value);
}

// The generic record codec calls this in place of its field-by-field printing; encoding and
// decoding still go through RecordInfo's fields.
void RecordInfo<SetClipboard>::text(TextWriter& out, const SetClipboard& value) {
  auto items = out.record(name);
  text_field(out, items, "pane_id", value.pane_id);
  items.item([&] {
    out.raw("clipboard: ");
    if (!value.clipboard) {
      out.raw("None");
      // Leaves only this item's lambda, so the selection is still printed after an absent
      // clipboard.
      return;
    }
    auto some = out.tuple("Some");
    // A five-byte clipboard shows as <5 bytes> inside Some, which keeps an empty clipboard (<0
    // bytes>) distinct from None.
    some.item([&] { write_byte_count(out, value.clipboard->size()); });
    some.finish();
  });
  text_field(out, items, "selection", value.selection);
  items.finish();
}

}  // namespace codec
