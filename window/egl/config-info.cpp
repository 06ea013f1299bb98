/*
 * Reads the attributes of EGL configs, prints them for diagnosis, and narrows a list of them to
 * the usable ones in order of preference. The query asks EGL for one attribute at a time and
 * leaves a field unset when its read fails. Both the printing and the choice then treat unset as
 * different from zero.
 */
#include <algorithm>

#include <fmt/format.h>

#include "window/egl/egl-error.h"
#include "window/egl/gl-connection.h"

namespace window::egl {
namespace {

using GetConfigAttribFn = EGLBoolean (*)(EGLDisplay, EGLConfig, EGLint, EGLint*);

// The value counts only when EGL reports success; a failed read gives nullopt, so it cannot be
// mistaken for a real 0.
std::optional<EGLint> egl_config_attrib(const EglWrapper& egl, EGLDisplay display, EGLConfig config,
                                        EGLint name) {
  EGLint value = 0;
  if (!egl.get<GetConfigAttribFn>(EglWrapper::GetConfigAttrib)(display, config, name, &value)) {
    return std::nullopt;
  }
  return value;
}

template <typename T>
std::string hex_or_none(const std::optional<T>& v) {
  // A size of 24 prints as "Some(0x18)" and 0 as "Some(0x0)"; only an unset value prints as
  // "None".
  return v ? fmt::format("Some({:#x})", *v) : "None";
}
std::string text_or_none(const std::optional<std::string>& v) {
  return v ? fmt::format("Some(\"{}\")", *v) : "None";
}

}  // namespace

ConfigInfo ConfigInfo::query(const GlConnection& connection, EGLConfig config) {
  return query(connection.egl(), connection.display(), config);
}

ConfigInfo ConfigInfo::query(const EglWrapper& egl, EGLDisplay display, EGLConfig config) {
  const auto attrib = [&](EGLConfig c, EGLint name) {
    return egl_config_attrib(egl, display, c, name);
  };
  ConfigInfo info;
  info.config = config;
  info.alpha_size = attrib(config, EGL_ALPHA_SIZE);
  info.red_size = attrib(config, EGL_RED_SIZE);
  info.green_size = attrib(config, EGL_GREEN_SIZE);
  info.blue_size = attrib(config, EGL_BLUE_SIZE);
  info.depth_size = attrib(config, EGL_DEPTH_SIZE);
  if (auto v = attrib(config, EGL_CONFORMANT)) info.conformant = egl_api_names(*v);
  if (auto v = attrib(config, EGL_RENDERABLE_TYPE)) info.renderable_type = egl_api_names(*v);
  info.native_visual_id = attrib(config, EGL_NATIVE_VISUAL_ID);
  if (auto v = attrib(config, EGL_SURFACE_TYPE)) info.surface_type = surface_type_text(*v);
  return info;
}

std::string ConfigInfo::debug_text() const {
  return fmt::format(
      "ConfigInfo {{ config: {}, alpha_size: {}, red_size: {}, green_size: {}, blue_size: {}, "
      "depth_size: {}, conformant: {}, renderable_type: {}, native_visual_id: {}, surface_type: "
      "{} }}",
      fmt::ptr(config), hex_or_none(alpha_size), hex_or_none(red_size), hex_or_none(green_size),
      hex_or_none(blue_size), hex_or_none(depth_size), text_or_none(conformant),
      text_or_none(renderable_type), hex_or_none(native_visual_id), text_or_none(surface_type));
}

std::vector<ConfigInfo> choose_configs(std::vector<ConfigInfo> matching) {
  std::vector<ConfigInfo> kept;
  for (ConfigInfo& info : matching) {
    // An unset size never equals 8, so a config whose colour sizes could not be read is dropped,
    // as is one with 10-bit channels.
    if (info.red_size == 8 && info.green_size == 8 && info.blue_size == 8) {
      kept.push_back(std::move(info));
    }
  }
  // Known alpha sizes come first, largest leading, and unset ones last. Alphas of 0, none, 8
  // become 8, 0, none. The stable sort keeps the incoming order among equals.
  std::stable_sort(kept.begin(), kept.end(), [](const ConfigInfo& a, const ConfigInfo& b) {
    if (a.alpha_size.has_value() != b.alpha_size.has_value()) return a.alpha_size.has_value();
    return a.alpha_size.value_or(0) > b.alpha_size.value_or(0);
  });
  return kept;
}

}  // namespace window::egl
