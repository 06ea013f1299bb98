#pragma once

// What is painted behind the terminal text (`background`): layers of a
// gradient, an image file or a colour, each placed, repeated, sized and
// tinted; the layer derived from the older single-layer options; the colour
// transform `HsbTransform` (also `foreground_text_hsb`, `inactive_pane_hsb`);
// and the Windows backdrop effect (`win32_system_backdrop`).

#include <cstdint>
#include <expected>
#include <filesystem>
#include <optional>
#include <variant>

#include "config/appearance/rgba-color.h"
#include "config/background/gradient.h"
#include "config/types/dimension.h"
#include "dynamic-value/debug-text.h"
#include "dynamic-value/enumeration.h"
#include "dynamic-value/record-schema.h"

namespace config {

enum class BackgroundOrigin : std::uint8_t { BorderBox, PaddingBox };
enum class BackgroundRepeat : std::uint8_t { Repeat, Mirror, NoRepeat };
enum class BackgroundHorizontalAlignment : std::uint8_t { Left, Center, Right };
enum class BackgroundVerticalAlignment : std::uint8_t { Top, Middle, Bottom };
enum class SystemBackdrop : std::uint8_t { Auto, Disable, Acrylic, Mica, Tabbed };

}  // namespace config

template <>
struct dynamic_value::EnumNames<config::BackgroundOrigin> {
  static constexpr std::string_view type_name = "BackgroundOrigin";
  static constexpr std::string_view names[] = {"BorderBox", "PaddingBox"};
};
template <>
struct dynamic_value::EnumNames<config::BackgroundRepeat> {
  static constexpr std::string_view type_name = "BackgroundRepeat";
  static constexpr std::string_view names[] = {"Repeat", "Mirror", "NoRepeat"};
};
template <>
struct dynamic_value::EnumNames<config::BackgroundHorizontalAlignment> {
  static constexpr std::string_view type_name = "BackgroundHorizontalAlignment";
  static constexpr std::string_view names[] = {"Left", "Center", "Right"};
};
template <>
struct dynamic_value::EnumNames<config::BackgroundVerticalAlignment> {
  static constexpr std::string_view type_name = "BackgroundVerticalAlignment";
  static constexpr std::string_view names[] = {"Top", "Middle", "Bottom"};
};
template <>
struct dynamic_value::EnumNames<config::SystemBackdrop> {
  static constexpr std::string_view type_name = "SystemBackdrop";
  static constexpr std::string_view names[] = {"Auto", "Disable", "Acrylic", "Mica", "Tabbed"};
};

namespace config {

// Multipliers of hue, saturation and brightness (value); 1, 1, 1 changes
// nothing.
struct HsbTransform {
  float hue = 1.0f;
  float saturation = 1.0f;
  float brightness = 1.0f;

  static constexpr auto schema() {
    using dynamic_value::field;
    using H = HsbTransform;
    return dynamic_value::record("HsbTransform", field("hue", &H::hue),
                                 field("saturation", &H::saturation),
                                 field("brightness", &H::brightness));
  }
  friend bool operator==(const HsbTransform&, const HsbTransform&) = default;
};

// How a layer moves with scrolling: "Fixed", "Scroll" or {Parallax = factor}.
class BackgroundAttachment {
 public:
  enum class Kind : std::uint8_t { Fixed, Scroll, Parallax };

  BackgroundAttachment() = default;  // Fixed
  static BackgroundAttachment scroll();
  static BackgroundAttachment parallax(float factor);

  Kind kind() const { return kind_; }
  float parallax_factor() const { return factor_; }

  static std::expected<BackgroundAttachment, dynamic_value::Error> from_dynamic(
      const dynamic_value::Value& value, const dynamic_value::ConversionOptions& options);
  dynamic_value::Value to_dynamic() const;
  // Fixed, Scroll, Parallax(0.5)
  void debug(dynamic_value::DebugWriter& writer) const;

  friend bool operator==(const BackgroundAttachment&, const BackgroundAttachment&) = default;

 private:
  Kind kind_ = Kind::Fixed;
  float factor_ = 0;
};

// A layer's width or height: "Cover", "Contain" or a Dimension.
class BackgroundSize {
 public:
  enum class Kind : std::uint8_t { Dimension, Contain, Cover };

  BackgroundSize() = default;  // Cover
  static BackgroundSize contain();
  static BackgroundSize of(config::Dimension dimension);

  Kind kind() const { return kind_; }
  const config::Dimension& dimension() const { return dimension_; }

  static std::expected<BackgroundSize, dynamic_value::Error> from_dynamic(
      const dynamic_value::Value& value, const dynamic_value::ConversionOptions& options);
  dynamic_value::Value to_dynamic() const;
  // Cover, Contain, Dimension(Percent(0.5))
  void debug(dynamic_value::DebugWriter& writer) const;

  friend bool operator==(const BackgroundSize&, const BackgroundSize&) = default;

 private:
  Kind kind_ = Kind::Cover;
  config::Dimension dimension_;
};

struct ImageFileSource {
  std::filesystem::path path;
  // Speed factor of an animation.
  float speed = 1.0f;

  static constexpr auto schema() {
    using dynamic_value::field;
    return dynamic_value::record("ImageFileSource",
                                 field("path", &ImageFileSource::path).required(),
                                 field("speed", &ImageFileSource::speed));
  }
  friend bool operator==(const ImageFileSource&, const ImageFileSource&) = default;
};

// An image source that is also read from a bare path text (speed 1.0).
struct ImageFileSourceWrap {
  ImageFileSource inner;

  static std::expected<ImageFileSourceWrap, dynamic_value::Error> from_dynamic(
      const dynamic_value::Value& value, const dynamic_value::ConversionOptions& options);
  // The ImageFileSource object.
  dynamic_value::Value to_dynamic() const;
  void debug(dynamic_value::DebugWriter& writer) const;

  friend bool operator==(const ImageFileSourceWrap&, const ImageFileSourceWrap&) = default;
};

// {Gradient = {...}}, {File = path or {...}} or {Color = colour}.
class BackgroundSource {
 public:
  using Variant = std::variant<Gradient, ImageFileSourceWrap, RgbaColor>;

  BackgroundSource() = default;  // an empty gradient
  explicit BackgroundSource(Variant source) : source_(std::move(source)) {}

  const Variant& get() const { return source_; }

  static std::expected<BackgroundSource, dynamic_value::Error> from_dynamic(
      const dynamic_value::Value& value, const dynamic_value::ConversionOptions& options);
  dynamic_value::Value to_dynamic() const;
  // Gradient(...), File(...), Color(...)
  void debug(dynamic_value::DebugWriter& writer) const;

  friend bool operator==(const BackgroundSource&, const BackgroundSource&) = default;

 private:
  Variant source_;
};

struct BackgroundLayer {
  BackgroundSource source;
  BackgroundOrigin origin = BackgroundOrigin::BorderBox;
  BackgroundAttachment attachment;
  BackgroundRepeat repeat_x = BackgroundRepeat::Repeat;
  std::optional<Dimension> repeat_x_size;
  BackgroundRepeat repeat_y = BackgroundRepeat::Repeat;
  std::optional<Dimension> repeat_y_size;
  BackgroundVerticalAlignment vertical_align = BackgroundVerticalAlignment::Top;
  std::optional<Dimension> vertical_offset;
  BackgroundHorizontalAlignment horizontal_align = BackgroundHorizontalAlignment::Left;
  std::optional<Dimension> horizontal_offset;
  // Stored as given, out of range too; the painter clamps.
  float opacity = 1.0f;
  HsbTransform hsb;
  BackgroundSize width;
  BackgroundSize height;

  static constexpr auto schema() {
    using dynamic_value::field;
    using L = BackgroundLayer;
    return dynamic_value::record(
        "BackgroundLayer", field("source", &L::source).required(), field("origin", &L::origin),
        field("attachment", &L::attachment), field("repeat_x", &L::repeat_x),
        field("repeat_x_size", &L::repeat_x_size), field("repeat_y", &L::repeat_y),
        field("repeat_y_size", &L::repeat_y_size), field("vertical_align", &L::vertical_align),
        field("vertical_offset", &L::vertical_offset),
        field("horizontal_align", &L::horizontal_align),
        field("horizontal_offset", &L::horizontal_offset), field("opacity", &L::opacity),
        field("hsb", &L::hsb), field("width", &L::width), field("height", &L::height));
  }
  friend bool operator==(const BackgroundLayer&, const BackgroundLayer&) = default;
};

// The layer of the older options: the gradient when there is one, else the
// image; none without either. It spans the whole window ("100%" each way)
// at `opacity`, tinted by `image_hsb` when given.
std::optional<BackgroundLayer> layer_from_window_background(
    const std::optional<Gradient>& gradient, const std::optional<std::filesystem::path>& image,
    const std::optional<HsbTransform>& image_hsb, float opacity);

}  // namespace config
