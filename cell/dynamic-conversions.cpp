// Cell colours, hyperlinks and attribute edits in the dynamic value tree.

#include "cell/cell-attributes.h"
#include "cell/color-attribute.h"
#include "cell/hyperlink.h"
#include "dynamic-value/convert.h"
#include "dynamic-value/enumeration.h"
#include "dynamic-value/record.h"

namespace cell {
namespace {

using dynamic_value::ConversionOptions;
using dynamic_value::Error;
using dynamic_value::Object;
using dynamic_value::Value;

// Handed to the errors as the list of accepted names. from_dynamic compares names one by one, so
// nothing here looks a variant up by its position.
constexpr std::string_view kColorAttributeNames[] = {
    "TrueColorWithPaletteFallback", "TrueColorWithDefaultFallback", "PaletteIndex", "Default"};

// The order matters: AttributeChange::from_dynamic casts the index that read_enum_variant returns
// for this list straight to Kind. A name added or moved here needs the same change in that enum,
// or a key would select another attribute.
constexpr std::string_view kAttributeChangeNames[] = {
    "Intensity", "Underline", "Italic",     "Blink",      "Reverse",
    "StrikeThrough", "Invisible", "Foreground", "Background", "Hyperlink"};

// The name under which a key of an enum object is reported: its text, or its
// kind when it is not text.
std::string key_name(const Value& key) {
  if (const std::string* s = key.as_string()) return *s;
  return std::string(key.variant_name());
}

// Reads the pair {colour, n} strictly from left to right, and the first failure is the one
// reported. An array holding just an unreadable colour therefore gives the colour's error, not
// "missing idx 1". Elements after the second are ignored.
std::expected<ColorAttribute, Error> palette_fallback(const Value& payload,
                                                      const ConversionOptions& options) {
  const dynamic_value::Array* array = payload.as_array();
  if (array == nullptr) return std::unexpected(Error::no_conversion(payload.variant_name(), "Array"));
  if (array->inner.empty()) {
    return std::unexpected(Error::message("missing idx 0 of enum struct TrueColorWithPaletteFallback"));
  }
  auto color = color::SrgbaTuple::from_dynamic(array->inner[0], options);
  if (!color) return std::unexpected(std::move(color.error()));
  if (array->inner.size() < 2) {
    return std::unexpected(Error::message("missing idx 1 of enum struct TrueColorWithPaletteFallback"));
  }
  auto index = dynamic_value::from_dynamic<std::uint8_t>(array->inner[1], options);
  if (!index) return std::unexpected(std::move(index.error()));
  return ColorAttribute::true_color_with_palette_fallback(*color, *index);
}

}  // namespace

std::expected<ColorAttribute, Error> ColorAttribute::from_dynamic(const Value& value,
                                                                  const ConversionOptions& options) {
  // A bare string can only name the variant without data. "PaletteIndex" as a string is refused as
  // an invalid variant, since there would be no index to go with it.
  if (const std::string* name = value.as_string()) {
    if (*name == "Default") return default_color();
    return std::unexpected(Error::invalid_variant_for_type(*name, "ColorAttribute", kColorAttributeNames));
  }
  const Object* object = value.as_object();
  if (object == nullptr) {
    return std::unexpected(Error::no_conversion(value.variant_name(), "ColorAttribute"));
  }
  // This check must come before the first entry is read below: an empty object has no entry to
  // dereference, and with two keys the choice of variant would be ambiguous.
  if (object->size() != 1) {
    return std::unexpected(Error::incorrect_number_of_enum_keys("ColorAttribute", object->size()));
  }
  const auto& [key, payload] = *object->begin();
  const std::string name = key_name(key);
  // For a key that is not text, name holds the name of the key's kind and serves only the error at
  // the end. The test keeps such a name from being matched against the variants.
  if (key.as_string() != nullptr) {
    if (name == "PaletteIndex") {
      auto index = dynamic_value::from_dynamic<std::uint8_t>(payload, options);
      if (!index) return std::unexpected(std::move(index.error()));
      return palette(*index);
    }
    if (name == "TrueColorWithDefaultFallback") {
      auto color = color::SrgbaTuple::from_dynamic(payload, options);
      if (!color) return std::unexpected(std::move(color.error()));
      return true_color_with_default_fallback(*color);
    }
    if (name == "TrueColorWithPaletteFallback") return palette_fallback(payload, options);
  }
  // An object keyed "Default" ends up here too, as that variant is accepted only as a string.
  return std::unexpected(Error::invalid_variant_for_type(name, "ColorAttribute", kColorAttributeNames));
}

Value ColorAttribute::to_dynamic() const {
  switch (kind) {
    case Kind::TrueColorWithPaletteFallback: {
      dynamic_value::Array pair;
      // Colour first, then index: palette_fallback reads the elements by these positions.
      pair.inner.push_back(color.to_dynamic());
      pair.inner.push_back(Value(index));
      return dynamic_value::enum_variant_to_dynamic("TrueColorWithPaletteFallback",
                                                    Value(std::move(pair)));
    }
    case Kind::TrueColorWithDefaultFallback:
      return dynamic_value::enum_variant_to_dynamic("TrueColorWithDefaultFallback",
                                                    color.to_dynamic());
    case Kind::PaletteIndex:
      return dynamic_value::enum_variant_to_dynamic("PaletteIndex", Value(index));
    case Kind::Default: return dynamic_value::enum_variant_to_dynamic("Default");
  }
  return Value();
}

std::expected<Hyperlink, Error> Hyperlink::from_dynamic(const Value& value,
                                                        const ConversionOptions& options) {
  static constexpr std::string_view kFields[] = {"params", "uri", "implicit"};
  dynamic_value::RecordReader reader(value, "Hyperlink", kFields, options);
  Hyperlink out;
  // The handler for params writes into out by reference, so out must stay in place until finish
  // moves it away, after all three fields have been read.
  reader
      .custom("params", dynamic_value::RecordReader::Presence::Required,
              [&out](const Value& v, const ConversionOptions& opts) -> std::expected<void, Error> {
                const Object* object = v.as_object();
                if (object == nullptr) {
                  return std::unexpected(Error::no_conversion(v.variant_name(), "HashMap"));
                }
                for (const auto& [key, item] : *object) {
                  auto k = dynamic_value::from_dynamic<std::string>(key, opts);
                  if (!k) return std::unexpected(std::move(k.error()));
                  auto val = dynamic_value::from_dynamic<std::string>(item, opts);
                  if (!val) return std::unexpected(std::move(val.error()));
                  // If two keys convert to the same string, the later entry replaces the earlier
                  // one.
                  out.params.insert_or_assign(std::move(*k), std::move(*val));
                }
                return {};
              })
      .required("uri", out.uri)
      .required("implicit", out.implicit);
  return reader.finish(std::move(out));
}

Value Hyperlink::to_dynamic() const {
  // The field names must stay the same as in kFields, or from_dynamic could not read back what is
  // written here.
  return dynamic_value::RecordWriter()
      .field("params", params)
      .field("uri", uri)
      .field("implicit", implicit)
      .finish();
}

std::expected<SharedHyperlink, Error> shared_hyperlink_from_dynamic(
    const Value& value, const ConversionOptions& options) {
  // Null means "no link" and gives an empty pointer rather than an error. Any other value that
  // converts gets a new Hyperlink on each call, so equal links read separately are equal in
  // content but do not share an object.
  if (value.is_null()) return SharedHyperlink();
  auto link = Hyperlink::from_dynamic(value, options);
  if (!link) return std::unexpected(std::move(link.error()));
  return std::make_shared<const Hyperlink>(std::move(*link));
}

std::expected<AttributeChange, Error> AttributeChange::from_dynamic(
    const Value& value, const ConversionOptions& options) {
  // Every change carries a value, so a bare string is refused even when it is a listed name such
  // as "Intensity". This also keeps strings away from the payload reads below.
  if (const std::string* name = value.as_string()) {
    return std::unexpected(Error::invalid_variant_for_type(*name, "AttributeChange", kAttributeChangeNames));
  }
  auto variant = dynamic_value::read_enum_variant(value, "AttributeChange", kAttributeChangeNames);
  if (!variant) return std::unexpected(std::move(variant.error()));
  const auto kind = static_cast<Kind>(variant->index);
  // Converts the payload to T and passes the result to make, or returns the conversion error
  // unchanged. T appears in no parameter and so cannot be deduced, which is why the calls below
  // spell out operator() with the type.
  auto with = [&]<class T>(auto make) -> std::expected<AttributeChange, Error> {
    auto payload = variant->payload_as<T>(options);
    if (!payload) return std::unexpected(std::move(payload.error()));
    return make(std::move(*payload));
  };
  switch (kind) {
    case Kind::Intensity:
      return with.template operator()<cell::Intensity>([](auto v) { return of_intensity(v); });
    case Kind::Underline:
      return with.template operator()<cell::Underline>([](auto v) { return of_underline(v); });
    case Kind::Blink:
      return with.template operator()<cell::Blink>([](auto v) { return of_blink(v); });
    case Kind::Italic:
    case Kind::Reverse:
    case Kind::StrikeThrough:
    case Kind::Invisible:
      // The four on/off attributes share one factory, and the captured kind tells it which one to
      // set: {Italic = true} becomes of_flag(Kind::Italic, true).
      return with.template operator()<bool>([kind](bool v) { return of_flag(kind, v); });
    case Kind::Foreground:
      return with.template operator()<ColorAttribute>([](auto v) { return of_foreground(v); });
    case Kind::Background:
      return with.template operator()<ColorAttribute>([](auto v) { return of_background(v); });
    case Kind::Hyperlink: {
      // Goes through the shared helper instead of with, so that a null payload is accepted:
      // {Hyperlink = null} becomes a change that holds an empty link.
      auto link = shared_hyperlink_from_dynamic(*variant->payload, options);
      if (!link) return std::unexpected(std::move(link.error()));
      return of_hyperlink(std::move(*link));
    }
  }
  // Reached only when the index matches none of the cases above; the switch has no default label.
  return std::unexpected(Error::invalid_variant_for_type(std::string(variant->name), "AttributeChange",
                                                         kAttributeChangeNames));
}

}  // namespace cell
