/*
 * Reads, writes and prints the parts of a background layer, and builds a layer from the older
 * window options. Each type follows one pattern: from_dynamic picks a variant and converts its
 * payload, to_dynamic produces a form that from_dynamic accepts, and debug prints the variant name
 * with its data. The name tables tie these together by position, so their order must match the
 * Kind enumerators or the alternatives of BackgroundSource::Variant.
 */
#include "config/background/background.h"

#include <fmt/format.h>

#include "dynamic-value/convert.h"
#include "utf8/validate.h"

namespace config {

namespace {

constexpr std::string_view kAttachmentType = "BackgroundAttachment";
// Indexed by BackgroundAttachment::Kind in both directions: reading casts the index to a Kind,
// writing uses the Kind as the index. Reordering one without the other would swap meanings
// silently.
constexpr std::string_view kAttachmentNames[] = {"Fixed", "Scroll", "Parallax"};
constexpr bool kAttachmentHasData[] = {false, false, true};

constexpr std::string_view kSourceType = "BackgroundSource";
// Same order as the alternatives of BackgroundSource::Variant, because source_.index() selects the
// name when writing.
constexpr std::string_view kSourceNames[] = {"Gradient", "File", "Color"};
constexpr bool kSourceHasData[] = {true, true, true};

}  // namespace

// ---- BackgroundAttachment -------------------------------------------------------

BackgroundAttachment BackgroundAttachment::scroll() {
  // factor_ keeps its default 0 here. The defaulted comparison looks at it for every kind, so a
  // leftover factor would make two Scroll values unequal.
  BackgroundAttachment out;
  out.kind_ = Kind::Scroll;
  return out;
}

BackgroundAttachment BackgroundAttachment::parallax(float factor) {
  BackgroundAttachment out;
  out.kind_ = Kind::Parallax;
  out.factor_ = factor;
  return out;
}

std::expected<BackgroundAttachment, dynamic_value::Error> BackgroundAttachment::from_dynamic(
    const dynamic_value::Value& value, const dynamic_value::ConversionOptions& options) {
  auto variant = dynamic_value::read_enum_variant(value, kAttachmentType, kAttachmentNames,
                                                  kAttachmentHasData);
  if (!variant) return std::unexpected(std::move(variant.error()));
  switch (static_cast<Kind>(variant->index)) {
    case Kind::Fixed:
      return BackgroundAttachment();
    case Kind::Scroll:
      return scroll();
    case Kind::Parallax: {
      // Only Parallax has data: {Parallax = 0.5} yields index 2 and the payload 0.5, which becomes
      // the factor.
      auto factor = variant->payload_as<float>(options);
      if (!factor) return std::unexpected(std::move(factor.error()));
      return parallax(*factor);
    }
  }
  return BackgroundAttachment();
}

dynamic_value::Value BackgroundAttachment::to_dynamic() const {
  const std::string_view name = kAttachmentNames[static_cast<std::size_t>(kind_)];
  if (kind_ == Kind::Parallax) {
    return dynamic_value::enum_variant_to_dynamic(name, dynamic_value::to_dynamic(factor_));
  }
  return dynamic_value::enum_variant_to_dynamic(name);
}

void BackgroundAttachment::debug(dynamic_value::DebugWriter& writer) const {
  const std::string_view name = kAttachmentNames[static_cast<std::size_t>(kind_)];
  if (kind_ == Kind::Parallax) {
    writer.tuple(name, factor_);
  } else {
    writer.text(name);
  }
}

// ---- BackgroundSize ---------------------------------------------------------------

BackgroundSize BackgroundSize::contain() {
  // dimension_ stays at its default, so that two Contain values compare equal.
  BackgroundSize out;
  out.kind_ = Kind::Contain;
  return out;
}

BackgroundSize BackgroundSize::of(config::Dimension dimension) {
  BackgroundSize out;
  out.kind_ = Kind::Dimension;
  out.dimension_ = dimension;
  return out;
}

std::expected<BackgroundSize, dynamic_value::Error> BackgroundSize::from_dynamic(
    const dynamic_value::Value& value, const dynamic_value::ConversionOptions& options) {
  // The two keywords are matched exactly, case included. Any other text, such as "50%" or "cover",
  // goes on to Dimension, which accepts or refuses it.
  if (const std::string* text = value.as_string()) {
    if (*text == "Cover") return BackgroundSize();
    if (*text == "Contain") return contain();
  }
  auto dimension = config::Dimension::from_dynamic(value, options);
  if (!dimension) {
    // Replaces the error from Dimension, which cannot know that 'Contain' and 'Cover' are allowed
    // here as well.
    return std::unexpected(dynamic_value::Error::messagef(
        "expected either 'Contain', 'Cover', a number, or a string of the form '123px' where "
        "'px' is a unit and can be one of 'px', '%', 'pt' or 'cell', but got {}",
        value.variant_name()));
  }
  return of(*dimension);
}

dynamic_value::Value BackgroundSize::to_dynamic() const {
  switch (kind_) {
    case Kind::Cover:
      return dynamic_value::Value("Cover");
    case Kind::Contain:
      return dynamic_value::Value("Contain");
    case Kind::Dimension:
      // Written without a variant name around it, since from_dynamic expects a bare dimension;
      // only the debug text shows "Dimension(...)".
      return dimension_.to_dynamic();
  }
  return {};
}

void BackgroundSize::debug(dynamic_value::DebugWriter& writer) const {
  switch (kind_) {
    case Kind::Cover:
      writer.text("Cover");
      break;
    case Kind::Contain:
      writer.text("Contain");
      break;
    case Kind::Dimension:
      writer.tuple("Dimension", dimension_);
      break;
  }
}

// ---- ImageFileSourceWrap ------------------------------------------------------------

std::expected<ImageFileSourceWrap, dynamic_value::Error> ImageFileSourceWrap::from_dynamic(
    const dynamic_value::Value& value, const dynamic_value::ConversionOptions& options) {
  // The outer braces build the wrapper and the inner ones its ImageFileSource, so "a.png" gives
  // the path "a.png" at speed 1.0. Values that are not text must be the full record, where `path`
  // is required.
  if (const std::string* path = value.as_string()) return ImageFileSourceWrap{{*path, 1.0f}};
  auto inner = dynamic_value::from_dynamic<ImageFileSource>(value, options);
  if (!inner) return std::unexpected(std::move(inner.error()));
  return ImageFileSourceWrap{std::move(*inner)};
}

dynamic_value::Value ImageFileSourceWrap::to_dynamic() const {
  // The short form is not restored: a source read from a bare path is written as a record with
  // path and speed.
  return dynamic_value::to_dynamic(inner);
}

void ImageFileSourceWrap::debug(dynamic_value::DebugWriter& writer) const {
  writer.open_record("ImageFileSourceWrap");
  writer.field("inner", inner);
  writer.close();
}

// ---- BackgroundSource -----------------------------------------------------------------

std::expected<BackgroundSource, dynamic_value::Error> BackgroundSource::from_dynamic(
    const dynamic_value::Value& value, const dynamic_value::ConversionOptions& options) {
  auto variant = dynamic_value::read_enum_variant(value, kSourceType, kSourceNames, kSourceHasData);
  if (!variant) return std::unexpected(std::move(variant.error()));
  // Generic because each payload has its own expected type; it passes the error on or lifts the
  // value into the variant.
  auto wrap = [](auto converted) -> std::expected<BackgroundSource, dynamic_value::Error> {
    if (!converted) return std::unexpected(std::move(converted.error()));
    return BackgroundSource(Variant(std::move(*converted)));
  };
  // The index follows kSourceNames: 0 is Gradient, 1 is File, and the default branch takes 2,
  // Color. A new source needs its own case, or it would be read as a colour.
  switch (variant->index) {
    case 0:
      return wrap(variant->payload_as<Gradient>(options));
    case 1:
      return wrap(variant->payload_as<ImageFileSourceWrap>(options));
    default:
      return wrap(variant->payload_as<RgbaColor>(options));
  }
}

dynamic_value::Value BackgroundSource::to_dynamic() const {
  const std::string_view name = kSourceNames[source_.index()];
  // The visitor calls the to_dynamic that fits the held alternative, while the name comes from the
  // index, so the two always describe the same source.
  return std::visit(
      [&](const auto& source) {
        return dynamic_value::enum_variant_to_dynamic(name, dynamic_value::to_dynamic(source));
      },
      source_);
}

void BackgroundSource::debug(dynamic_value::DebugWriter& writer) const {
  const std::string_view name = kSourceNames[source_.index()];
  std::visit([&](const auto& source) { writer.tuple(name, source); }, source_);
}

// ---- the older options ---------------------------------------------------------------------

std::optional<BackgroundLayer> layer_from_window_background(
    const std::optional<Gradient>& gradient, const std::optional<std::filesystem::path>& image,
    const std::optional<HsbTransform>& image_hsb, float opacity) {
  BackgroundLayer layer;
  // The gradient wins when both are set, and the image is then ignored, although `image_hsb` still
  // applies to the layer.
  if (gradient) {
    layer.source = BackgroundSource(*gradient);
  } else if (image) {
    // The path's native text passes through utf8::replace_invalid first, so the stored path can
    // differ from `image`.
    layer.source =
        BackgroundSource(ImageFileSourceWrap{{utf8::replace_invalid(image->native()), 1.0f}});
  } else {
    return std::nullopt;
  }
  // Both sizes must be set, as a new layer defaults to Cover. Origin, attachment, repeats and
  // alignment keep their defaults.
  layer.width = BackgroundSize::of(Dimension::percent(1.0f));
  layer.height = BackgroundSize::of(Dimension::percent(1.0f));
  layer.opacity = opacity;
  // Without a transform the multipliers are 1, 1, 1, which leave the colours as they are.
  layer.hsb = image_hsb.value_or(HsbTransform{});
  return layer;
}

}  // namespace config
