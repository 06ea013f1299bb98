// EGL device enumeration, and a surfaceless context on each device to read
// its renderer's name.

#include "window/egl/egl-devices.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <charconv>
#include <fstream>
#include <sstream>

#include <fmt/format.h>
#include <fmt/ranges.h>

#include "window/egl/egl-wrapper.h"

namespace window::egl {
namespace {

using W = EglWrapper;

// The GL entry point and names this needs, without a GL header.
using GetStringFn = const unsigned char* (*)(unsigned int name);
constexpr unsigned int kGlRenderer = 0x1F01;
constexpr unsigned int kGlVersion = 0x1F02;

constexpr std::size_t kMaxDevices = 64;

bool has_extension(const char* list, std::string_view name) {
  if (list == nullptr) return false;
  std::string_view rest(list);
  while (!rest.empty()) {
    const auto end = rest.find(' ');
    if (rest.substr(0, end) == name) return true;
    if (end == std::string_view::npos) break;
    rest.remove_prefix(end + 1);
  }
  return false;
}

std::optional<std::string> text_or_none(const char* text) {
  if (text == nullptr || *text == '\0') return std::nullopt;
  return std::string(text);
}

std::optional<std::uint32_t> read_sysfs_id(const std::string& path) {
  std::ifstream in(path);
  if (!in) return std::nullopt;
  std::stringstream text;
  text << in.rdbuf();
  return parse_sysfs_id(text.str());
}

void read_pci_ids(EglDevice& device) {
  struct stat st {};
  if (!device.drm_file || ::stat(device.drm_file->c_str(), &st) != 0 || !S_ISCHR(st.st_mode)) return;
  const std::string dir =
      fmt::format("/sys/dev/char/{}:{}/device/", major(st.st_rdev), minor(st.st_rdev));
  device.pci_vendor = read_sysfs_id(dir + "vendor");
  device.pci_device = read_sysfs_id(dir + "device");
}

// Keeps the calling thread's current context and API across the queries,
// which make a context of their own current: the caller may be drawing.
class CurrentContextKept {
 public:
  explicit CurrentContextKept(const EglWrapper& egl)
      : egl_(egl),
        api_(egl.get<PFNEGLQUERYAPIPROC>(W::QueryAPI)()),
        display_(egl.get<PFNEGLGETCURRENTDISPLAYPROC>(W::GetCurrentDisplay)()),
        draw_(egl.get<PFNEGLGETCURRENTSURFACEPROC>(W::GetCurrentSurface)(EGL_DRAW)),
        read_(egl.get<PFNEGLGETCURRENTSURFACEPROC>(W::GetCurrentSurface)(EGL_READ)),
        context_(egl.get<PFNEGLGETCURRENTCONTEXTPROC>(W::GetCurrentContext)()) {}
  ~CurrentContextKept() {
    egl_.get<PFNEGLBINDAPIPROC>(W::BindAPI)(api_);
    if (display_ != EGL_NO_DISPLAY) {
      egl_make_current(egl_, display_, draw_, read_, context_);
    }
  }
  CurrentContextKept(const CurrentContextKept&) = delete;
  CurrentContextKept& operator=(const CurrentContextKept&) = delete;

 private:
  const EglWrapper& egl_;
  EGLenum api_;
  EGLDisplay display_;
  EGLSurface draw_;
  EGLSurface read_;
  EGLContext context_;
};

// What a display and a configless, surfaceless context on the device say.
void query_display(const EglWrapper& egl, EGLDeviceEXT handle, EglDevice& device) {
  const CurrentContextKept kept(egl);
  EGLDisplay display = EGL_NO_DISPLAY;
  if (egl.has(W::GetPlatformDisplay)) {
    display = egl.get<PFNEGLGETPLATFORMDISPLAYPROC>(W::GetPlatformDisplay)(
        EGL_PLATFORM_DEVICE_EXT, handle, nullptr);
  } else if (egl.has(W::GetPlatformDisplayEXT)) {
    display = egl.get<PFNEGLGETPLATFORMDISPLAYEXTPROC>(W::GetPlatformDisplayEXT)(
        EGL_PLATFORM_DEVICE_EXT, handle, nullptr);
  }
  if (display == EGL_NO_DISPLAY) return;
  EGLint major_version = 0, minor_version = 0;
  if (!egl.get<PFNEGLINITIALIZEPROC>(W::Initialize)(display, &major_version, &minor_version)) return;
  const auto query = egl.get<PFNEGLQUERYSTRINGPROC>(W::QueryString);
  if (const char* vendor = query(display, EGL_VENDOR)) device.egl_vendor = vendor;
  const char* extensions = query(display, EGL_EXTENSIONS);
  if (has_extension(extensions, "EGL_MESA_query_driver")) {
    if (auto name = reinterpret_cast<PFNEGLGETDISPLAYDRIVERNAMEPROC>(
            egl_get_proc_address(egl, "eglGetDisplayDriverName"))) {
      device.driver_name = text_or_none(name(display));
    }
  }
  auto get_string = reinterpret_cast<GetStringFn>(egl_get_proc_address(egl, "glGetString"));
  if (get_string != nullptr && has_extension(extensions, "EGL_KHR_no_config_context") &&
      has_extension(extensions, "EGL_KHR_surfaceless_context")) {
    for (const EGLenum api : {EGLenum{EGL_OPENGL_API}, EGLenum{EGL_OPENGL_ES_API}}) {
      if (!egl.get<PFNEGLBINDAPIPROC>(W::BindAPI)(api)) continue;
      const EGLint es_attributes[] = {EGL_CONTEXT_MAJOR_VERSION, 2, EGL_NONE};
      EGLContext context = egl.get<PFNEGLCREATECONTEXTPROC>(W::CreateContext)(
          display, EGL_NO_CONFIG_KHR, EGL_NO_CONTEXT,
          api == EGL_OPENGL_ES_API ? es_attributes : nullptr);
      if (context == EGL_NO_CONTEXT) continue;
      if (egl_make_current(egl, display, EGL_NO_SURFACE, EGL_NO_SURFACE, context)) {
        if (auto* renderer = get_string(kGlRenderer)) device.gl_renderer = reinterpret_cast<const char*>(renderer);
        if (auto* version = get_string(kGlVersion)) device.gl_version = reinterpret_cast<const char*>(version);
        egl_make_current(egl, display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
      }
      egl.get<PFNEGLDESTROYCONTEXTPROC>(W::DestroyContext)(display, context);
      if (!device.gl_renderer.empty()) break;
    }
  }
  egl.get<PFNEGLTERMINATEPROC>(W::Terminate)(display);
}

std::vector<EglDevice> list_devices(const EglWrapper& egl) {
  const char* client = egl.get<PFNEGLQUERYSTRINGPROC>(W::QueryString)(EGL_NO_DISPLAY, EGL_EXTENSIONS);
  const bool enumeration = has_extension(client, "EGL_EXT_device_enumeration") ||
                           has_extension(client, "EGL_EXT_device_base");
  if (!enumeration) return {};
  auto query_devices =
      reinterpret_cast<PFNEGLQUERYDEVICESEXTPROC>(egl_get_proc_address(egl, "eglQueryDevicesEXT"));
  auto device_string = reinterpret_cast<PFNEGLQUERYDEVICESTRINGEXTPROC>(
      egl_get_proc_address(egl, "eglQueryDeviceStringEXT"));
  if (query_devices == nullptr || device_string == nullptr) return {};
  EGLDeviceEXT handles[kMaxDevices];
  EGLint count = 0;
  if (!query_devices(static_cast<EGLint>(kMaxDevices), handles, &count) || count <= 0) return {};
  const bool platform_device = has_extension(client, "EGL_EXT_platform_device");
  std::vector<EglDevice> devices;
  for (EGLint i = 0; i < count; ++i) {
    EglDevice device;
    const char* extensions = device_string(handles[i], EGL_EXTENSIONS);
    device.software = has_extension(extensions, "EGL_MESA_device_software");
    if (has_extension(extensions, "EGL_EXT_device_drm")) {
      device.drm_file = text_or_none(device_string(handles[i], EGL_DRM_DEVICE_FILE_EXT));
    }
    if (!device.drm_file && has_extension(extensions, "EGL_EXT_device_drm_render_node")) {
      device.drm_file = text_or_none(device_string(handles[i], EGL_DRM_RENDER_NODE_FILE_EXT));
    }
    read_pci_ids(device);
    if (platform_device) query_display(egl, handles[i], device);
    devices.push_back(std::move(device));
  }
  return devices;
}

}  // namespace

std::optional<std::uint32_t> parse_sysfs_id(std::string_view text) {
  while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.remove_suffix(1);
  if (!text.starts_with("0x") || text.size() == 2) return std::nullopt;
  text.remove_prefix(2);
  std::uint32_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, 16);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

errors::Result<std::vector<EglDevice>> enumerate_egl_devices(const std::vector<std::string>& libraries) {
  std::vector<std::string> failures;
  for (const std::string& library : libraries) {
    auto egl = EglWrapper::open(library);
    if (!egl) {
      failures.push_back(egl.error().to_string());
      continue;
    }
    return list_devices(*egl);
  }
  if (failures.empty()) return errors::fail("no EGL library to try");
  return errors::failf("{}", fmt::join(failures, "; "));
}

}  // namespace window::egl
