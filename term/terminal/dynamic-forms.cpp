/*
 * Converts semantic zones and terminal sizes to and from dynamic values, field by field. Reading
 * fills a local record through chained calls and leaves the verdict to finish; writing emits the
 * same keys, so a written value can be read back.
 */
#include "term/terminal/dynamic-forms.h"

#include <string_view>

#include "cell/attribute-enums.h"
#include "dynamic-value/enumeration.h"
#include "dynamic-value/record.h"

namespace dynamic_value {

std::expected<term::SemanticZone, Error> FromDynamic<term::SemanticZone>::from_dynamic(
    const Value& value, const ConversionOptions& options) {
  // These names must match the keys read below and those written by to_dynamic; a new field has to
  // be added in all three places.
  static constexpr std::string_view kFields[] = {"start_y", "start_x", "end_y", "end_x",
                                                 "semantic_type"};
  RecordReader reader(value, "SemanticZone", kFields, options);
  term::SemanticZone zone;
  // No result is checked between these calls. A failure comes out through finish, so the zone must
  // not be used before that.
  reader.required("start_y", zone.start_y)
      .required("start_x", zone.start_x)
      .required("end_y", zone.end_y)
      .required("end_x", zone.end_x)
      .required("semantic_type", zone.semantic_type);
  return reader.finish(zone);
}

Value ToDynamic<term::SemanticZone>::to_dynamic(const term::SemanticZone& zone) {
  return RecordWriter()
      .field("start_y", zone.start_y)
      .field("start_x", zone.start_x)
      .field("end_y", zone.end_y)
      .field("end_x", zone.end_x)
      .field("semantic_type", zone.semantic_type)
      .finish();
}

std::expected<term::TerminalSize, Error> FromDynamic<term::TerminalSize>::from_dynamic(
    const Value& value, const ConversionOptions& options) {
  static constexpr std::string_view kFields[] = {"rows", "cols", "pixel_width", "pixel_height",
                                                 "dpi"};
  RecordReader reader(value, "TerminalSize", kFields, options);
  term::TerminalSize size;
  // All five go through required, so {rows = 24, cols = 80} alone is not enough.
  reader.required("rows", size.rows)
      .required("cols", size.cols)
      .required("pixel_width", size.pixel_width)
      .required("pixel_height", size.pixel_height)
      .required("dpi", size.dpi);
  return reader.finish(size);
}

Value ToDynamic<term::TerminalSize>::to_dynamic(const term::TerminalSize& size) {
  return RecordWriter()
      .field("rows", size.rows)
      .field("cols", size.cols)
      .field("pixel_width", size.pixel_width)
      .field("pixel_height", size.pixel_height)
      .field("dpi", size.dpi)
      .finish();
}

}  // namespace dynamic_value
