/*
 * Turns the configured background layers into images, each made from an image file, a gradient or
 * a plain color. load_background_layers goes through the layers in order, and load_layer picks the
 * loader by the type of the source. File and gradient images are kept in two process-wide caches,
 * each behind its own mutex, while color images are built anew on every load. A reload is a mark
 * and sweep over these caches: it marks all entries stale, loading clears the mark on those it
 * uses, and the prune afterwards drops the rest.
 */
#include "gui/background/background-layers.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <mutex>
#include <unordered_map>

#include <fmt/format.h>

#include "dynamic-value/debug-text.h"
#include "gui/background/gradient-image.h"
#include "gui/background/layer-dimension.h"
#include "logging/log.h"

namespace gui::background {
namespace {

constexpr std::string_view kLogTarget = "tondrel_tty_gui::termwindow::background";

struct FileEntry {
  std::filesystem::file_time_type modified;
  cell::SharedImageData image;
  float speed = 1.0f;
  // Set on every entry when a reload begins and cleared when a load uses the entry; what still has
  // it at the prune is dropped.
  bool stale = false;
};

struct GradientEntry {
  config::Gradient definition;
  // The size in pixels after a radial gradient was cut to a square, so lookups must compare
  // against the cut size too.
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  cell::SharedImageData image;
  bool stale = false;
};

struct FileCache {
  std::mutex mutex;
  std::unordered_map<std::string, FileEntry> entries;
};

struct GradientCache {
  std::mutex mutex;
  std::vector<GradientEntry> entries;
};

// Never destroyed: windows may still hold their images at exit.
FileCache& file_cache() {
  static FileCache* cache = new FileCache;
  return *cache;
}
GradientCache& gradient_cache() {
  static GradientCache* cache = new GradientCache;
  return *cache;
}

// `what` is "background gradients" or "background color".
errors::Result<std::pair<std::uint32_t, std::uint32_t>> layer_size(const config::BackgroundLayer& layer,
                                                                   std::string_view what,
                                                                   const WindowPixels& window,
                                                                   const CellPixels& cell) {
  using Kind = config::BackgroundSize::Kind;
  const auto refused = [&](const config::BackgroundSize& size, std::string_view axis) {
    return errors::failf("{} is not implemented for {}. Use e.g. `{} = '100%'` instead",
                         size.kind() == Kind::Contain ? "Contain" : "Cover", what, axis);
  };
  // Width is checked first, so a layer with neither side given as a dimension reports only its
  // width.
  if (layer.width.kind() != Kind::Dimension) return refused(layer.width, "width");
  if (layer.height.kind() != Kind::Dimension) return refused(layer.height, "height");
  const std::uint32_t w =
      dimension_pixels(layer.width.dimension(), {window.dpi, window.width, cell.width});
  const std::uint32_t h =
      dimension_pixels(layer.height.dimension(), {window.dpi, window.height, cell.height});
  return std::pair{w, h};
}

// A layer is one texture: no side beyond what GPUs commonly take, which also
// keeps width x height x 4 far from overflowing.
constexpr std::uint32_t kMaxLayerSide = 16384;

// The limit itself is allowed: 16384 passes, 16385 is refused.
errors::Result<void> check_layer_pixels(std::uint32_t w, std::uint32_t h, std::string_view what) {
  if (w <= kMaxLayerSide && h <= kMaxLayerSide) return {};
  return errors::failf("{} of {}x{} pixels are larger than the largest layer of {}x{} pixels", what, w, h,
                       kMaxLayerSide, kMaxLayerSide);
}

errors::Result<cell::SharedImageData> load_file(const config::ImageFileSource& source) {
  const std::string path = source.path.string();
  std::error_code error;
  // The time is taken before the file is read: if the file changes in between, the entry holds the
  // older time and the next load reads it again.
  const auto modified = std::filesystem::last_write_time(source.path, error);
  if (error) {
    return std::unexpected(errors::Error(error.message()).add_context(fmt::format("getting metadata for {}", path)));
  }
  FileCache& cache = file_cache();
  std::lock_guard lock(cache.mutex);
  // A hit needs the same time and the same speed, since the speed is worked into the cached image.
  // The path alone is the key, so two layers showing one file at different speeds replace each
  // other's entry.
  if (auto it = cache.entries.find(path);
      it != cache.entries.end() && it->second.modified == modified && it->second.speed == source.speed) {
    it->second.stale = false;
    return it->second.image;
  }
  std::ifstream file(source.path, std::ios::binary);
  std::vector<std::uint8_t> bytes;
  if (file) bytes.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
  // A file that could not be opened has its fail bit set without end-of-file and is refused here;
  // an empty file passes with no bytes.
  if (!file && !file.eof()) {
    return std::unexpected(errors::Error(std::strerror(errno))
                               .add_context(fmt::format("Failed to load window_background_image {}", path)));
  }
  logging::trace(kLogTarget, "loaded {}", path);
  cell::ImageDataType data = cell::ImageDataType::encoded_file(std::move(bytes));
  data.apply_speed(source.speed);
  auto image = std::make_shared<cell::ImageData>(std::move(data));
  cache.entries.insert_or_assign(path, FileEntry{modified, image, source.speed, false});
  return image;
}

errors::Result<cell::SharedImageData> load_gradient(const config::BackgroundLayer& layer,
                                                    const config::Gradient& gradient,
                                                    const WindowPixels& window, const CellPixels& cell) {
  auto size = layer_size(layer, "background gradients", window, cell);
  if (!size) return std::unexpected(std::move(size.error()));
  auto [w, h] = *size;
  // A radial gradient is drawn on a square of the shorter side: 800x600 becomes 600x600. This
  // comes before the size check, so 20000x600 is accepted when radial and refused otherwise.
  if (gradient.orientation.kind() == config::GradientOrientation::Kind::Radial) w = h = std::min(w, h);
  if (auto fits = check_layer_pixels(w, h, "background gradients"); !fits) {
    return std::unexpected(std::move(fits.error()));
  }
  GradientCache& cache = gradient_cache();
  std::lock_guard lock(cache.mutex);
  // A linear search for the same definition at exactly the same size. A window of another size
  // therefore adds an entry, and the old one stays until a reload marks it and prunes it.
  for (GradientEntry& entry : cache.entries) {
    if (entry.definition == gradient && entry.width == w && entry.height == h) {
      entry.stale = false;
      return entry.image;
    }
  }
  auto built = config::build_gradient(gradient);
  if (!built) {
    return std::unexpected(std::move(built.error())
                               .add_context(fmt::format("building gradient {}", dynamic_value::debug_text(gradient))));
  }
  auto image = std::make_shared<cell::ImageData>(
      cell::ImageDataType::new_single_frame(w, h, render_gradient(gradient, *built, w, h)));
  cache.entries.push_back(GradientEntry{gradient, w, h, image, false});
  return image;
}

errors::Result<cell::SharedImageData> load_color(const config::BackgroundLayer& layer,
                                                 const config::RgbaColor& color, const WindowPixels& window,
                                                 const CellPixels& cell) {
  auto size = layer_size(layer, "background color", window, cell);
  if (!size) return std::unexpected(std::move(size.error()));
  // One color needs no particular shape, so the image is a square of the shorter side.
  const std::uint32_t s = std::min(size->first, size->second);
  if (auto fits = check_layer_pixels(s, s, "background color"); !fits) {
    return std::unexpected(std::move(fits.error()));
  }
  const auto channel = [](float c) {
    // Clamped before the cast, because converting an out-of-range float to an integer is
    // undefined. The fraction is cut off, not rounded: 0.5 gives 127.5 and so 127.
    return static_cast<std::uint8_t>(std::clamp(c * 255.0f, 0.0f, 255.0f));
  };
  const color::SrgbaTuple& rgba = color.color;
  const std::uint8_t px[4] = {channel(rgba.r), channel(rgba.g), channel(rgba.b), channel(rgba.a)};
  std::vector<std::uint8_t> pixels(static_cast<std::size_t>(s) * s * 4);
  for (std::size_t i = 0; i < pixels.size(); ++i) pixels[i] = px[i % 4];
  return std::make_shared<cell::ImageData>(cell::ImageDataType::new_single_frame(s, s, std::move(pixels)));
}

errors::Result<cell::SharedImageData> load_layer(const config::BackgroundLayer& layer,
                                                 const WindowPixels& window, const CellPixels& cell) {
  const auto& source = layer.source.get();
  if (const auto* file = std::get_if<config::ImageFileSourceWrap>(&source)) return load_file(file->inner);
  if (const auto* gradient = std::get_if<config::Gradient>(&source)) {
    return load_gradient(layer, *gradient, window, cell);
  }
  // std::get throws if the source holds anything but a color here, so a new source type needs its
  // own branch above.
  return load_color(layer, std::get<config::RgbaColor>(source), window, cell);
}

void mark_all_stale() {
  {
    // The block releases this lock before the next is taken; the two cache mutexes are never held
    // together, so they need no locking order.
    std::lock_guard lock(file_cache().mutex);
    for (auto& [path, entry] : file_cache().entries) entry.stale = true;
  }
  std::lock_guard lock(gradient_cache().mutex);
  for (GradientEntry& entry : gradient_cache().entries) entry.stale = true;
}

}  // namespace

std::vector<LoadedBackgroundLayer> load_background_layers(const config::Config& config,
                                                          const WindowPixels& window,
                                                          const CellPixels& cell) {
  std::vector<LoadedBackgroundLayer> layers;
  for (const config::BackgroundLayer& layer : config.background) {
    const auto start = std::chrono::steady_clock::now();
    auto image = load_layer(layer, window, cell);
    if (!image) {
      logging::error(kLogTarget, "Failed to load background: {}", image.error().to_string());
      // A layer that fails is left out and the others still load, so the result can be shorter
      // than the configured list and its indexes need not match.
      continue;
    }
    layers.push_back({layer, std::move(*image)});
    logging::trace(kLogTarget, "loaded layer in {}s",
                   std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
  return layers;
}

std::vector<LoadedBackgroundLayer> reload_background_layers(
    const config::Config& config, const std::vector<LoadedBackgroundLayer>& previous,
    const WindowPixels& window, const CellPixels& cell) {
  // Holds the previous images by content hash; where two layers had equal content, the first one's
  // image is kept.
  std::map<cell::ImageHash, cell::SharedImageData> before;
  for (const LoadedBackgroundLayer& layer : previous) before.emplace(layer.source->hash(), layer.source);
  // Must come before the load, which clears the mark on what it uses, and the prune must come
  // after it; pruning earlier would empty both caches.
  mark_all_stale();
  std::vector<LoadedBackgroundLayer> layers = load_background_layers(config, window, cell);
  for (LoadedBackgroundLayer& layer : layers) {
    // An image with unchanged content is swapped for the previous object, so the layer keeps its
    // identity across the reload. This also covers colors, which are never cached, and files whose
    // time changed but whose content did not.
    if (auto it = before.find(layer.source->hash()); it != before.end()) layer.source = it->second;
  }
  prune_background_image_cache();
  return layers;
}

// Drops only entries marked stale, so without a reload's marking before it nothing goes. Layers
// that still hold a dropped image keep it alive through their shared pointer.
void prune_background_image_cache() {
  {
    std::lock_guard lock(file_cache().mutex);
    std::erase_if(file_cache().entries, [](const auto& item) {
      if (!item.second.stale) return false;
      logging::trace(kLogTarget, "Unloading {} from cache", item.first);
      return true;
    });
  }
  std::lock_guard lock(gradient_cache().mutex);
  std::erase_if(gradient_cache().entries, [](const GradientEntry& entry) { return entry.stale; });
}

// Counts stale entries as well, until a prune removes them.
std::size_t file_cache_size() {
  std::lock_guard lock(file_cache().mutex);
  return file_cache().entries.size();
}

std::size_t gradient_cache_size() {
  std::lock_guard lock(gradient_cache().mutex);
  return gradient_cache().entries.size();
}

}  // namespace gui::background
