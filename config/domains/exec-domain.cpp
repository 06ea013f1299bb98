/*
 * Converts a label between its one-key object form and a tagged pair of members. `is_func_`
 * decides which member counts; the factories set the tag and member together, and writing,
 * printing and comparing look only at the member it selects.
 */
#include "config/domains/exec-domain.h"

#include "dynamic-value/enumeration.h"

namespace config {

namespace {

constexpr std::string_view kTypeName = "ValueOrFunc";
// The order matters: index 0 is Value in from_dynamic, and to_dynamic and debug pick names by
// position. `kHasData` runs parallel to it.
constexpr std::string_view kNames[] = {"Value", "Func"};
constexpr bool kHasData[] = {true, true};

}  // namespace

ValueOrFunc ValueOrFunc::value(dynamic_value::Value value) {
  ValueOrFunc out;
  out.value_ = std::move(value);
  return out;
}

ValueOrFunc ValueOrFunc::func(std::string event_name) {
  ValueOrFunc out;
  out.is_func_ = true;
  out.func_ = std::move(event_name);
  return out;
}

std::expected<ValueOrFunc, dynamic_value::Error> ValueOrFunc::from_dynamic(
    const dynamic_value::Value& value, const dynamic_value::ConversionOptions& options) {
  auto variant = dynamic_value::read_enum_variant(value, kTypeName, kNames, kHasData);
  if (!variant) return std::unexpected(std::move(variant.error()));
  // Both variants are marked as carrying data, so the payload is dereferenced unchecked. It is
  // cloned because the input is only borrowed.
  if (variant->index == 0) return ValueOrFunc::value(variant->payload->clone());
  auto name = variant->payload_as<std::string>(options);
  if (!name) return std::unexpected(std::move(name.error()));
  return ValueOrFunc::func(std::move(*name));
}

dynamic_value::Value ValueOrFunc::to_dynamic() const {
  if (is_func_)
    return dynamic_value::enum_variant_to_dynamic(kNames[1], dynamic_value::Value(func_));
  return dynamic_value::enum_variant_to_dynamic(kNames[0], value_.clone());
}

void ValueOrFunc::debug(dynamic_value::DebugWriter& writer) const {
  if (is_func_) {
    writer.tuple(kNames[1], func_);
  } else {
    writer.tuple(kNames[0], value_);
  }
}

bool operator==(const ValueOrFunc& a, const ValueOrFunc& b) {
  if (a.is_func_ != b.is_func_) return false;
  return a.is_func_ ? a.func_ == b.func_ : dynamic_value::same_content(a.value_, b.value_);
}

}  // namespace config
