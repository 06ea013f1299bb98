#include "window/egl/driver-preload.h"

#include <EGL/egl.h>
#include <dlfcn.h>
#include <elf.h>
#include <fcntl.h>
#include <link.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "logging/log.h"
#include "startup-env/environment.h"
#include "window/egl/context-ahead.h"
#include "window/egl/egl-wrapper.h"
#include "window/egl/rasterizer-threads.h"
#include "window/log-targets.h"

namespace window::egl {
namespace {

constexpr const char* kVendorLibrary = "libEGL_mesa.so.0";

// How far the display handed to the thread has come.
enum class DisplayAhead { None, Handed, Initializing, Done, Cancelled };

// The thread is detached: a start that never opens a window (a command handed
// to a running GUI) must not end with a thread nobody joins.
struct DriverPreloadRun {
  std::mutex mutex;
  std::condition_variable finished_changed;
  bool started = false;
  bool finished = false;
  bool reported = false;
  // Written by the thread before `finished`, read after it.
  std::vector<std::string> failures;
  std::size_t opened = 0;
  double milliseconds = 0;

  DisplayAhead ahead = DisplayAhead::None;
  EGLNativeDisplayType native_display{};
  std::string library;
  // Written by the thread before `ahead` is Done, read after it.
  std::optional<EglWrapper> egl;
  EGLDisplay display = EGL_NO_DISPLAY;
  bool initialized = false;
  // The driver was told to render in software when it was initialised.
  bool software = false;
  // load_egl took the display: its connection terminates it.
  bool claimed = false;

  // Read by the thread once it starts.
  ContextWarmUp warm_up;
  // The GUI thread waits for the display (and the context made on it).
  std::atomic<bool> waited_for{false};
  // Made after the display when a warm-up is set; written before `ahead`
  // is Done. Taken by the first window's state.
  std::optional<MadeContextAhead> context;
};

// Never destroyed: a thread still opening libraries when the process ends
// must not find its record gone.
DriverPreloadRun& driver_preload_run() {
  static DriverPreloadRun& run = *new DriverPreloadRun;
  return run;
}

std::string library_directory_of(void* handle) {
  link_map* map = nullptr;
  if (handle == nullptr || ::dlinfo(handle, RTLD_DI_LINKMAP, &map) != 0 || map == nullptr ||
      map->l_name == nullptr) {
    return {};
  }
  return std::filesystem::path(map->l_name).parent_path().string();
}

bool mesa_env_true(const std::optional<std::string>& value) {
  if (!value) return false;
  std::string text = *value;
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text == "1" || text == "true" || text == "y" || text == "yes";
}

bool has_render_node() {
  std::error_code error;
  for (std::filesystem::directory_iterator it("/dev/dri", error), end; !error && it != end;
       it.increment(error)) {
    if (it->path().filename().string().starts_with("renderD")) return true;
  }
  return false;
}

struct DriverPreloadFile {
  const char* name;
  int flags;
};

// The EGL dispatch library, Mesa's EGL vendor library and desktop GL (which
// the GL function loader opens), with the flags of the loaders that open them
// later: opened with other flags, the second open would bind or promote them
// again.
constexpr DriverPreloadFile kPreloadFiles[] = {
    {"libEGL.so.1", RTLD_LAZY},
    {kVendorLibrary, RTLD_LAZY},
    {"libGL.so.1", RTLD_LAZY | RTLD_LOCAL},
};
// Mesa's driver loader opens the driver from the directory beside the vendor
// library.
constexpr const char* kSoftwareDriver = "/dri/swrast_dri.so";
constexpr int kDriverFlags = RTLD_NOW | RTLD_GLOBAL;

// Exactly `size` bytes of the file at `offset`.
bool read_elf_bytes_at(int fd, void* into, std::size_t size, std::uint64_t offset) {
  return ::pread(fd, into, size, static_cast<off_t>(offset)) == static_cast<ssize_t>(size);
}

// The DT_NEEDED names of the ELF file at `path`; empty when it cannot be read.
// Only the headers, the dynamic section and its string table are read.
std::vector<std::string> needed_libraries(const std::string& path) {
  std::vector<std::string> names;
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return names;
  struct Closer {
    int fd;
    ~Closer() { ::close(fd); }
  } closer{fd};
  Elf64_Ehdr header;
  if (!read_elf_bytes_at(fd, &header, sizeof header, 0) || std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0 ||
      header.e_ident[EI_CLASS] != ELFCLASS64 || header.e_phentsize != sizeof(Elf64_Phdr)) {
    return names;
  }
  std::vector<Elf64_Phdr> segments(header.e_phnum);
  if (!read_elf_bytes_at(fd, segments.data(), segments.size() * sizeof(Elf64_Phdr), header.e_phoff)) return names;
  // A virtual address of a loaded segment as an offset in the file.
  const auto file_offset = [&segments](Elf64_Addr address) -> std::optional<std::uint64_t> {
    for (const Elf64_Phdr& segment : segments) {
      if (segment.p_type == PT_LOAD && address >= segment.p_vaddr &&
          address < segment.p_vaddr + segment.p_filesz) {
        return segment.p_offset + (address - segment.p_vaddr);
      }
    }
    return std::nullopt;
  };
  constexpr std::size_t kMostEntries = 4096;
  for (const Elf64_Phdr& segment : segments) {
    if (segment.p_type != PT_DYNAMIC) continue;
    std::vector<Elf64_Dyn> entries(std::min<std::size_t>(segment.p_filesz / sizeof(Elf64_Dyn), kMostEntries));
    if (!read_elf_bytes_at(fd, entries.data(), entries.size() * sizeof(Elf64_Dyn), segment.p_offset)) return names;
    std::vector<Elf64_Xword> needed;
    std::optional<std::uint64_t> strings;
    Elf64_Xword strings_size = 0;
    for (const Elf64_Dyn& entry : entries) {
      if (entry.d_tag == DT_NULL) break;
      if (entry.d_tag == DT_NEEDED) needed.push_back(entry.d_un.d_val);
      if (entry.d_tag == DT_STRTAB) strings = file_offset(entry.d_un.d_ptr);
      if (entry.d_tag == DT_STRSZ) strings_size = entry.d_un.d_val;
    }
    constexpr Elf64_Xword kLargestTable = 1 << 24;
    if (!strings || strings_size == 0 || strings_size > kLargestTable) return names;
    std::string table(strings_size, '\0');
    if (!read_elf_bytes_at(fd, table.data(), table.size(), *strings)) return names;
    for (const Elf64_Xword at : needed) {
      if (at < table.size()) names.emplace_back(table.c_str() + at);
    }
  }
  return names;
}

struct DriverPreloader {
  std::string directory;
  std::set<std::string> visited;
  std::vector<std::string> failures;
  std::size_t opened = 0;

  // Kept open for good: the loaders that open the file later share the handle.
  void* open(const std::string& name, int flags) {
    // Library constructors read the environment; no variable may be written
    // meanwhile (glibc's setenv can move the array getenv walks).
    startup_env::EnvReadGuard environment;
    void* handle = ::dlopen(name.c_str(), flags);
    if (handle == nullptr) {
      const char* error = ::dlerror();
      failures.push_back(name + ": " + (error ? error : "unknown error"));
    } else {
      ++opened;
    }
    return handle;
  }

  // Opens the libraries `path` needs that sit in `directory`, theirs first,
  // then `path` itself. While a file is mapped and relocated the C library
  // holds the lock that every new thread takes, so one file at a time keeps
  // the other threads' waits short; libLLVM alone is the longest.
  void open_tree(const std::string& path, int flags) {
    if (!visited.insert(path).second) return;
    for (const std::string& name : needed_libraries(path)) {
      const std::string beside = directory + "/" + name;
      std::error_code error;
      if (std::filesystem::exists(beside, error)) open_tree(beside, flags);
    }
    open(path, flags);
  }
};

// At exit an initialisation still running ends before the driver's statics go.
void end_display_ahead_at_exit() {
  DriverPreloadRun& run = driver_preload_run();
  std::unique_lock lock(run.mutex);
  if (run.ahead == DisplayAhead::Handed) run.ahead = DisplayAhead::Cancelled;
  run.waited_for.store(true, std::memory_order_relaxed);
  run.finished_changed.wait(lock, [&run] { return run.ahead != DisplayAhead::Initializing; });
}

void initialize_display_on_thread(DriverPreloadRun& run, EGLNativeDisplayType native,
                                  const std::string& library, const ContextWarmUp& warm_up) {
  // Registered after the driver's libraries ran their constructors, so run
  // before their destructors.
  std::atexit(end_display_ahead_at_exit);
  const bool software = mesa_env_true(startup_env::env_get("LIBGL_ALWAYS_SOFTWARE"));
  std::optional<EglWrapper> egl;
  EGLDisplay display = EGL_NO_DISPLAY;
  bool initialized = false;
  {
    // Set before the read lock is taken, and taken out once it is let go.
    const RasterizerThreadLimit threads;
    startup_env::EnvReadGuard environment;
    auto opened = EglWrapper::open(library);
    if (opened) {
      display = opened->get<EGLDisplay (*)(EGLNativeDisplayType)>(EglWrapper::GetDisplay)(native);
      EGLint major = 0, minor = 0;
      initialized = display != EGL_NO_DISPLAY &&
                    opened->get<EGLBoolean (*)(EGLDisplay, EGLint*, EGLint*)>(EglWrapper::Initialize)(
                        display, &major, &minor);
      egl.emplace(std::move(*opened));
    }
  }
  std::optional<MadeContextAhead> context;
  if (initialized && warm_up) {
    // The driver and its compiler read the environment too.
    startup_env::EnvReadGuard environment;
    auto made = make_context_ahead(
        *egl, display, warm_up, [&run] { return run.waited_for.load(std::memory_order_relaxed); });
    if (made) {
      context.emplace(std::move(*made));
    } else {
      logging::debug(kEglLogTarget, "no context made ahead: {}", made.error().to_string());
    }
  }
  std::lock_guard lock(run.mutex);
  run.context = std::move(context);
  if (egl) run.egl.emplace(std::move(*egl));
  run.display = display;
  run.initialized = initialized;
  run.software = software;
  run.ahead = DisplayAhead::Done;
  run.finished_changed.notify_all();
}

// Terminates a display initialised ahead that load_egl did not take.
void terminate_unclaimed(DriverPreloadRun& run) {
  // Terminating destroys the context with the display; what the warm-up
  // made goes with it.
  run.context.reset();
  if (run.initialized && !run.claimed && run.egl) {
    run.egl->get<EGLBoolean (*)(EGLDisplay)>(EglWrapper::Terminate)(run.display);
  }
  run.initialized = false;
  run.claimed = true;
}

void run_driver_preload(DriverPreload what) {
  const auto start = std::chrono::steady_clock::now();
  DriverPreloader preloader;
  void* vendor = nullptr;
  for (const DriverPreloadFile& file : kPreloadFiles) {
    void* handle = preloader.open(file.name, file.flags);
    if (std::string_view(file.name) == kVendorLibrary) vendor = handle;
  }
  preloader.directory = library_directory_of(vendor);
  if (what.software_driver && !preloader.directory.empty()) {
    preloader.open_tree(preloader.directory + kSoftwareDriver, kDriverFlags);
  }
  DriverPreloadRun& run = driver_preload_run();
  std::unique_lock lock(run.mutex);
  run.failures = std::move(preloader.failures);
  run.opened = preloader.opened;
  run.milliseconds =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  run.finished = true;
  run.finished_changed.notify_all();
  // Then the display, once the window system's connection hands it over.
  run.finished_changed.wait(
      lock, [&run] { return run.ahead == DisplayAhead::Handed || run.ahead == DisplayAhead::Cancelled; });
  if (run.ahead == DisplayAhead::Cancelled) return;
  run.ahead = DisplayAhead::Initializing;
  const EGLNativeDisplayType native = run.native_display;
  const std::string library = run.library;
  const ContextWarmUp warm_up = run.warm_up;
  lock.unlock();
  initialize_display_on_thread(run, native, library, warm_up);
}

}  // namespace

void initialize_display_ahead(void* display, bool software) {
  if (software && !mesa_env_true(startup_env::env_get("LIBGL_ALWAYS_SOFTWARE"))) return;
  DriverPreloadRun& run = driver_preload_run();
  std::lock_guard lock(run.mutex);
  if (!run.started || run.ahead != DisplayAhead::None) return;
  run.native_display = static_cast<EGLNativeDisplayType>(display);
  run.library = kPreloadFiles[0].name;
  run.ahead = DisplayAhead::Handed;
  run.finished_changed.notify_all();
}

void wait_for_display_ahead(void* display, bool software) {
  DriverPreloadRun& run = driver_preload_run();
  std::unique_lock lock(run.mutex);
  if (run.ahead == DisplayAhead::None || run.ahead == DisplayAhead::Cancelled || run.native_display != display) {
    return;
  }
  run.waited_for.store(true, std::memory_order_relaxed);
  run.finished_changed.wait(
      lock, [&run] { return run.ahead == DisplayAhead::Done || run.ahead == DisplayAhead::Cancelled; });
  if (run.ahead == DisplayAhead::Cancelled || run.claimed) return;
  logging::debug(kEglLogTarget, "EGL display initialised ahead: {}", run.initialized);
  // load_egl's first attempt asks for software rendering that the driver
  // was not told of: it starts afresh.
  if (software && !run.software) terminate_unclaimed(run);
  run.claimed = true;
}

void release_display_ahead(void* display) {
  DriverPreloadRun& run = driver_preload_run();
  std::unique_lock lock(run.mutex);
  if (run.ahead == DisplayAhead::None || run.native_display != display) return;
  if (run.ahead == DisplayAhead::Handed) run.ahead = DisplayAhead::Cancelled;
  run.waited_for.store(true, std::memory_order_relaxed);
  run.finished_changed.wait(lock, [&run] { return run.ahead != DisplayAhead::Initializing; });
  if (run.ahead == DisplayAhead::Done) terminate_unclaimed(run);
}

std::optional<ContextAhead> take_context_ahead(EGLDisplay display, bool is_opengl) {
  DriverPreloadRun& run = driver_preload_run();
  std::optional<MadeContextAhead> made;
  {
    std::lock_guard lock(run.mutex);
    if (run.ahead != DisplayAhead::Done || !run.claimed || run.display != display || !run.context) {
      return std::nullopt;
    }
    made = std::move(run.context);
    run.context.reset();
  }
  if (made->is_opengl == is_opengl) return std::move(made->context);
  run.egl->get<EGLBoolean (*)(EGLDisplay, EGLContext)>(EglWrapper::DestroyContext)(
      display, made->context.context);
  return std::nullopt;
}

void set_context_warm_up(ContextWarmUp warm_up) {
  DriverPreloadRun& run = driver_preload_run();
  std::lock_guard lock(run.mutex);
  if (run.ahead == DisplayAhead::None) run.warm_up = std::move(warm_up);
}

bool software_driver_expected(bool software_front_end) {
  if (software_front_end) return true;
  if (mesa_env_true(startup_env::env_get("LIBGL_ALWAYS_SOFTWARE"))) return true;
  return !has_render_node();
}

void start_driver_preload(const DriverPreload& what) {
  DriverPreloadRun& run = driver_preload_run();
  std::lock_guard lock(run.mutex);
  if (run.started) return;
  run.started = true;
  DriverPreload chosen = what;
  // Mesa then looks for its driver elsewhere.
  if (startup_env::env_get("LIBGL_DRIVERS_PATH")) chosen.software_driver = false;
  std::thread(run_driver_preload, chosen).detach();
}

void wait_for_driver_preload() {
  DriverPreloadRun& run = driver_preload_run();
  std::unique_lock lock(run.mutex);
  if (!run.started || run.reported) return;
  run.finished_changed.wait(lock, [&run] { return run.finished; });
  run.reported = true;
  logging::debug(kEglLogTarget, "GL driver: {} libraries opened ahead in {:.1f} ms", run.opened,
                 run.milliseconds);
  for (const std::string& failure : run.failures) {
    logging::debug(kEglLogTarget, "opening ahead failed: {}", failure);
  }
}

}  // namespace window::egl
