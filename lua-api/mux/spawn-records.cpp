// Reading the spawn and split records, sizing a split, writing a pane entry.

#include "lua-api/mux/spawn-records.h"

#include <cmath>
#include <limits>

#include "dynamic-value/record.h"

namespace lua_api {
namespace {

// The records here flatten the command fragment into a larger table, so
// keys of the other record always stand beside the fragment's.
dynamic_value::ConversionOptions ignoring_unknown_keys(
    const dynamic_value::ConversionOptions& options) {
  dynamic_value::ConversionOptions out = options;
  out.unknown_field_policy = dynamic_value::FieldPolicy::Ignore;
  return out;
}

// The fragment read from the whole table, as the field `cmd_builder`.
template <class Record>
auto flattened_fragment(const dynamic_value::Value& value,
                        const dynamic_value::ConversionOptions& options, Record& out) {
  return [&value, options, &out](const dynamic_value::Value&,
                                 const dynamic_value::ConversionOptions&)
             -> std::expected<void, dynamic_value::Error> {
    auto fragment = CommandBuilderFrag::from_dynamic(value, options);
    if (!fragment) return std::unexpected(std::move(fragment.error()));
    out.command = std::move(*fragment);
    return {};
  };
}

}  // namespace

std::expected<SpawnWindow, dynamic_value::Error> SpawnWindow::from_dynamic(
    const dynamic_value::Value& value, const dynamic_value::ConversionOptions& options) {
  static constexpr std::string_view kFields[] = {"domain", "width", "height", "workspace",
                                                 "position"};
  const dynamic_value::ConversionOptions lenient = ignoring_unknown_keys(options);
  dynamic_value::RecordReader reader(value, "SpawnWindow", kFields, lenient);
  SpawnWindow out;
  reader.with_default("domain", out.domain)
      .with_default("width", out.width)
      .with_default("height", out.height)
      .with_default("workspace", out.workspace)
      .with_default("position", out.position)
      .custom("cmd_builder", dynamic_value::RecordReader::Presence::Required,
              flattened_fragment(value, lenient, out));
  return reader.finish(std::move(out));
}

std::expected<SpawnTab, dynamic_value::Error> SpawnTab::from_dynamic(
    const dynamic_value::Value& value, const dynamic_value::ConversionOptions& options) {
  static constexpr std::string_view kFields[] = {"domain"};
  const dynamic_value::ConversionOptions lenient = ignoring_unknown_keys(options);
  dynamic_value::RecordReader reader(value, "SpawnTab", kFields, lenient);
  SpawnTab out;
  reader.with_default("domain", out.domain)
      .custom("cmd_builder", dynamic_value::RecordReader::Presence::Required,
              flattened_fragment(value, lenient, out));
  return reader.finish(std::move(out));
}

std::expected<CommandBuilderFrag, dynamic_value::Error> CommandBuilderFrag::from_dynamic(
    const dynamic_value::Value& value, const dynamic_value::ConversionOptions& options) {
  static constexpr std::string_view kFields[] = {"args", "cwd", "set_environment_variables"};
  dynamic_value::RecordReader reader(value, "CommandBuilderFrag", kFields, options);
  CommandBuilderFrag out;
  reader.with_default("args", out.args)
      .with_default("cwd", out.cwd)
      .with_default("set_environment_variables", out.set_environment_variables);
  return reader.finish(std::move(out));
}

std::pair<std::optional<pty::CommandBuilder>, std::optional<std::string>>
CommandBuilderFrag::to_command_builder() && {
  if (!args) return {std::nullopt, std::move(cwd)};
  auto builder = pty::CommandBuilder::from_argv(std::move(*args));
  for (const auto& [name, value] : set_environment_variables) builder.env(name, value);
  if (cwd) builder.cwd(*cwd);
  return {std::move(builder), std::nullopt};
}

SplitPane SplitPane::without_argument() {
  SplitPane out;
  out.domain = config::SpawnTabDomain{config::SpawnTabDomain::Kind::CurrentPaneDomain, {}, 0};
  out.size = 0.0f;
  return out;
}

std::expected<SplitPane, dynamic_value::Error> SplitPane::from_dynamic(
    const dynamic_value::Value& value, const dynamic_value::ConversionOptions& options) {
  static constexpr std::string_view kFields[] = {"domain", "direction", "top_level", "size"};
  const dynamic_value::ConversionOptions lenient = ignoring_unknown_keys(options);
  dynamic_value::RecordReader reader(value, "SplitPane", kFields, lenient);
  SplitPane out;
  reader.with_default("domain", out.domain)
      .with_default("direction", out.direction)
      .with_default("top_level", out.top_level)
      .with_default("size", out.size)
      .custom("cmd_builder", dynamic_value::RecordReader::Presence::Required,
              [&](const dynamic_value::Value&, const dynamic_value::ConversionOptions&)
                  -> std::expected<void, dynamic_value::Error> {
                auto fragment = CommandBuilderFrag::from_dynamic(value, lenient);
                if (!fragment) return std::unexpected(std::move(fragment.error()));
                out.command = std::move(*fragment);
                return {};
              });
  return reader.finish(std::move(out));
}

mux::SplitRequest SplitPane::split_request() const {
  mux::SplitRequest request;
  const bool sideways =
      direction == HandySplitDirection::Left || direction == HandySplitDirection::Right;
  request.direction = sideways ? mux::SplitDirection::Horizontal : mux::SplitDirection::Vertical;
  request.target_is_second =
      direction == HandySplitDirection::Right || direction == HandySplitDirection::Bottom;
  request.top_level = top_level;
  request.size = split_size_of(size);
  return request;
}

mux::SplitSize split_size_of(float size) {
  if (size == 0.0f) return mux::SplitSize::percent(50);
  if (size < 1.0f) {
    float percent = std::floor(size * 100.0f);
    if (!(percent > 0.0f)) return mux::SplitSize::percent(0);
    return mux::SplitSize::percent(static_cast<std::uint8_t>(std::min(percent, 255.0f)));
  }
  if (std::isnan(size)) return mux::SplitSize::cells(0);
  constexpr auto kMost = std::numeric_limits<std::size_t>::max();
  // 2^64 as a float; every float below it fits the count.
  if (size >= 18446744073709551616.0f) return mux::SplitSize::cells(kMost);
  return mux::SplitSize::cells(static_cast<std::size_t>(size));
}

dynamic_value::Value PaneWithInfo::to_dynamic() const {
  return dynamic_value::RecordWriter()
      .field("index", index)
      .field("is_active", is_active)
      .field("is_zoomed", is_zoomed)
      .field("left", left)
      .field("top", top)
      .field("width", width)
      .field("pixel_width", pixel_width)
      .field("height", height)
      .field("pixel_height", pixel_height)
      .finish();
}

dynamic_value::Value TabWithInfo::to_dynamic() const {
  return dynamic_value::RecordWriter().field("index", index).field("is_active", is_active).finish();
}

}  // namespace lua_api
