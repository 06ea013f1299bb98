// The built-in capabilities and the two renderings over them.

#include "lua-api/vantile-funcs/escape-rendering.h"

#include <optional>

#include "config/frontend/version-info.h"
#include "errors/panic.h"
#include "lua-api/vantile-funcs/embedded-description.h"
#include "utf8/validate.h"
#include "vantile/render/render-target.h"

namespace lua_api::vantile_funcs {

namespace {

terminfo::TerminfoDatabase builtin_description() {
  const auto files = embedded_descriptions();
  if (files.size() != 1) errors::panic("the built-in terminal description is not embedded");
  const auto bytes = files.front().data;
  auto database = terminfo::TerminfoDatabase::parse(
      std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
  if (!database) errors::panic("called `Result::unwrap()` on an `Err` value");
  return std::move(*database);
}

}  // namespace

// Every hint the environment could give is replaced, so neither TERM,
// COLORTERM nor NO_COLOR changes what is written.
vantile::Capabilities builtin_capabilities(const vantile::EnvironmentReader& environment) {
  auto hints = vantile::CapabilityHints::from_environment(environment)
                   .term("xterm-256color")
                   .terminfo(builtin_description())
                   .color_level(vantile::ColorLevel::TrueColor)
                   .colorterm(std::nullopt)
                   .colorterm_bce(std::nullopt)
                   .term_program("Corvane")
                   .term_program_version(std::string(config::version_info()));
  auto capabilities = vantile::Capabilities::from_hints(std::move(hints), environment);
  if (!capabilities) errors::panic("cannot fail to make internal Capabilities");
  return std::move(*capabilities);
}

namespace {

errors::Result<std::string> render(std::span<const surface::Change> changes) {
  vantile::TerminfoRenderer renderer = new_terminfo_renderer();
  vantile::BufferRenderTarget target;
  if (auto rendered = renderer.render_to(changes, target); !rendered) {
    return std::unexpected(rendered.error().to_error());
  }
  std::string text = target.take();
  if (auto bad = utf8::check(text)) return errors::fail(bad->to_string());
  return text;
}

}  // namespace

const vantile::Capabilities& internal_capabilities() {
  static const vantile::Capabilities capabilities =
      builtin_capabilities(vantile::process_environment());
  return capabilities;
}

vantile::TerminfoRenderer new_terminfo_renderer() {
  return vantile::TerminfoRenderer(internal_capabilities());
}

errors::Result<std::string> format_as_escapes(std::span<const FormatItem> items) {
  std::vector<surface::Change> changes;
  changes.reserve(items.size() + 1);
  for (const FormatItem& item : items) changes.push_back(item.to_change());
  changes.push_back(surface::Change::AllAttributes{cell::CellAttributes()});
  return render(changes);
}

errors::Result<std::string> lines_to_escapes(std::vector<surface::Line> lines,
                                             std::string_view line_end) {
  std::vector<surface::Change> changes;
  cell::CellAttributes running;
  for (const surface::Line& line : lines) {
    std::vector<surface::Change> drawn = line.changes(running);
    changes.insert(changes.end(), std::make_move_iterator(drawn.begin()),
                   std::make_move_iterator(drawn.end()));
    changes.push_back(surface::Change::text(line_end));
    // A cell of a compressed line lives only while the walk stands on it.
    std::optional<cell::CellAttributes> last;
    for (const surface::CellRef& cell : line.visible_cells()) last = cell.attrs();
    if (last) running = std::move(*last);
  }
  changes.push_back(surface::Change::AllAttributes{cell::CellAttributes()});
  return render(changes);
}

}  // namespace lua_api::vantile_funcs
