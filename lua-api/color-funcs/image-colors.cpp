// Image colour extraction and its cache. The cache lock is taken once the
// file's time is known and held to the end, so extractions from different
// Lua contexts run one after the other and never decode the same file twice
// for one key.

#include "lua-api/color-funcs/image-colors.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <list>
#include <mutex>
#include <optional>
#include <unordered_map>

#include "cell/image-codec.h"
#include "logging/log.h"
#include "lua-api/color-funcs/image-scale.h"
#include "lua-api/log-targets.h"
#include "lua-support/lua-convert.h"

namespace lua_api::color_funcs {

namespace {

using color::SrgbaTuple;

constexpr std::size_t kCacheEntries = 16;
// The decoders' limit of decoded pixel bytes for one image.
constexpr std::size_t kDecodeLimitBytes = std::size_t{512} << 20;

// Part of the cache key: thresholds of 50 and 50.5 are different entries, even if they would
// select the same colours.
bool same_params(const ExtractColorParams& x, const ExtractColorParams& y) {
  // Floats by value, so a NaN field never matches.
  return x.threshold == y.threshold && x.min_brightness == y.min_brightness &&
         x.max_brightness == y.max_brightness && x.num_colors == y.num_colors &&
         x.fuzziness == y.fuzziness && x.max_width == y.max_width && x.max_height == y.max_height &&
         x.min_contrast == y.min_contrast;
}

// `file_name` and `params` form the key. `modified` is not part of it; it tells whether `colors`
// still belongs to the file as it is now.
struct CacheEntry {
  std::string file_name;
  ExtractColorParams params;
  std::vector<SrgbaTuple> colors;
  timespec modified{};
};

// Most recently used first.
class ImageColorCache {
 public:
  // find and store do not lock. The caller must hold this from before find until it has finished
  // with the returned pointer and any store, since both calls reorder the list.
  std::mutex mutex;

  // Moves a found entry to the front.
  CacheEntry* find(const std::string& file_name, const ExtractColorParams& params) {
    for (auto it = entries_.begin(); it != entries_.end(); ++it) {
      if (it->file_name == file_name && same_params(it->params, params)) {
        // splice relinks the node without copying the entry and is harmless when it is already
        // first.
        entries_.splice(entries_.begin(), entries_, it);
        return &entries_.front();
      }
    }
    return nullptr;
  }

  void store(CacheEntry entry) {
    // A file that changed on disk has the same key with a new time. Overwriting its entry keeps
    // the old result from taking up a second place.
    if (CacheEntry* found = find(entry.file_name, entry.params)) {
      *found = std::move(entry);
      return;
    }
    // The back is the entry unused for longest, so a seventeenth key pushes that one out.
    if (entries_.size() == kCacheEntries) entries_.pop_back();
    entries_.push_front(std::move(entry));
  }

 private:
  std::list<CacheEntry> entries_;
};

ImageColorCache& cache() {
  // Built on the first call and shared by the whole process, whichever Lua context asks.
  static ImageColorCache instance;
  return instance;
}

std::optional<cell::image_codec::Format> format_for_extension(const std::string& file_name) {
  using cell::image_codec::Format;
  const auto dot = file_name.rfind('.');
  // A slash after the last dot means the dot belongs to a directory: `/a.b/photo` has no
  // extension. `photo.JPG` matches through the lowercasing below, while `photo.` gives an empty
  // text that is not in the table.
  if (dot == std::string::npos || file_name.find('/', dot) != std::string::npos) return std::nullopt;
  std::string ext = file_name.substr(dot + 1);
  std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
  static const std::unordered_map<std::string, Format> formats = {
      {"png", Format::Png},   {"apng", Format::Png},  {"jpg", Format::Jpeg}, {"jpeg", Format::Jpeg},
      {"gif", Format::Gif},   {"webp", Format::WebP}, {"tif", Format::Tiff}, {"tiff", Format::Tiff},
      {"exr", Format::OpenExr}, {"bmp", Format::Bmp}, {"ico", Format::Ico},  {"tga", Format::Tga},
      {"pbm", Format::Pnm},   {"pgm", Format::Pnm},   {"ppm", Format::Pnm},  {"pnm", Format::Pnm},
      {"pam", Format::Pnm},   {"hdr", Format::Hdr},   {"qoi", Format::Qoi},
  };
  const auto found = formats.find(ext);
  if (found == formats.end()) return std::nullopt;
  return found->second;
}

errors::Result<RgbaImage> load_image(const std::string& file_name) {
  // The file is read before its extension is looked at, so a missing file is reported as such even
  // when its name has an unknown ending.
  std::ifstream in(file_name, std::ios::binary);
  if (!in) return errors::failf("{} while loading {}", std::strerror(errno), file_name);
  std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) return errors::failf("{} while loading {}", std::strerror(errno), file_name);
  // The extension says which decoders may read the file; the content then
  // picks the decoder by its signature.
  if (!format_for_extension(file_name)) {
    return errors::failf("The image format could not be determined from the file name while decoding image from {}",
                         file_name);
  }
  cell::image_codec::Limits limits;
  // 536870912 bytes, as much as 134217728 pixels of four bytes.
  limits.max_bytes = kDecodeLimitBytes;
  auto still = cell::image_codec::decode_still(bytes, limits);
  if (!still) return errors::failf("{} while decoding image from {}", still.error().message, file_name);
  return RgbaImage{still->width, still->height, std::move(still->rgba)};
}

constexpr float kWhiteX = 0.9504492f;
constexpr float kWhiteZ = 1.0889167f;
constexpr float kEpsilon = 0.008856452f;
constexpr float kKappa = 903.2963f;

// Expects red in the top byte and alpha in the lowest. Alpha is dropped and the colour treated as
// opaque, so two pixels that differ in alpha alone become the same Lab colour.
LabColor lab_of(std::uint32_t rgba) {
  const SrgbaTuple c{static_cast<float>(rgba >> 24) / 255.0f,
                     static_cast<float>((rgba >> 16) & 0xff) / 255.0f,
                     static_cast<float>((rgba >> 8) & 0xff) / 255.0f, 1.0f};
  const color::Laba lab = c.to_laba();
  return {static_cast<float>(lab[0]), static_cast<float>(lab[1]), static_cast<float>(lab[2])};
}

// Lab back to sRGB through XYZ and linear RGB. Lightness 100 with a and b at 0 makes all three f
// values 1, and the matrix then brings each channel to about 1, which is white. The result is
// opaque.
SrgbaTuple srgb_of(const LabColor& lab) {
  const float fy = (lab.l + 16.0f) / 116.0f;
  const float fx = fy + lab.a / 500.0f;
  const float fz = fy - lab.b / 200.0f;
  auto inverse = [](float f) {
    const float cube = f * f * f;
    // The two branches meet at f = 24/116, about 0.2069, where both give about 0.008856. Below
    // that the straight line applies: lightness 0 has f = 16/116 and comes out as 0.
    return cube > kEpsilon ? cube : (116.0f * f - 16.0f) / kKappa;
  };
  const float x = inverse(fx) * kWhiteX;
  const float y = inverse(fy);
  const float z = inverse(fz) * kWhiteZ;
  const float r = 3.2404542f * x - 1.5371385f * y - 0.4985314f * z;
  const float g = -0.9692660f * x + 1.8760108f * y + 0.0415560f * z;
  const float b = 0.0556434f * x - 0.2040259f * y + 1.0572252f * z;
  auto encode = [](float c) {
    const float v = c > 0.0031306685f ? 1.055f * std::pow(c, 1.0f / 2.4f) - 0.055f : 12.92f * c;
    // A Lab colour can lie outside what sRGB can show, and rounding can overshoot slightly, so
    // channels are held to 0 to 1.
    return std::clamp(v, 0.0f, 1.0f);
  };
  return {encode(r), encode(g), encode(b), 1.0f};
}

float delta_e(const LabColor& x, const LabColor& y) {
  return color::ciede2000({x.l, x.a, x.b, 1}, {y.l, y.a, y.b, 1});
}

// The distinct colours of every `step`-th pixel, most frequent first; ties
// by the RGBA bytes as one big-endian number, highest first.
std::vector<std::uint32_t> colors_by_count(const RgbaImage& image, std::uint64_t step) {
  std::unordered_map<std::uint32_t, std::uint32_t> counts;
  const std::uint64_t pixels = static_cast<std::uint64_t>(image.width) * image.height;
  // `step` must not be 0, or the loop would not advance; extract_colors_from_image checks this
  // first. With 20 pixels and a step of 5, pixels 0, 5, 10 and 15 are counted.
  for (std::uint64_t i = 0; i < pixels; i += step) {
    const std::uint8_t* p = image.rgba.data() + i * 4;
    const std::uint32_t value = (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) |
                                (std::uint32_t{p[2]} << 8) | p[3];
    ++counts[value];
  }
  std::vector<std::pair<std::uint32_t, std::uint32_t>> sorted(counts.begin(), counts.end());
  std::sort(sorted.begin(), sorted.end(), [](const auto& x, const auto& y) {
    // The map's iteration order is unspecified, so the tie rule is what makes the result
    // repeatable. The order matters because select_colors prefers earlier candidates.
    if (x.second != y.second) return x.second > y.second;
    return x.first > y.first;
  });
  std::vector<std::uint32_t> out;
  out.reserve(sorted.size());
  for (const auto& [value, count] : sorted) out.push_back(value);
  return out;
}

// Shrinks the image, ranks its colours and selects from them, lowering the threshold while too few
// are found. `working_threshold` returns the last threshold used and `chosen_count` the number of
// colours, which the caller compares with the request.
std::vector<SrgbaTuple> analyse(const std::string& file_name, const RgbaImage& decoded,
                                const ExtractColorParams& params, float& working_threshold,
                                std::size_t& chosen_count) {
  const FittedSize size = fit_within(decoded.width, decoded.height, params.max_width, params.max_height);
  const RgbaImage image = resize_triangle(decoded, size.width, size.height);
  logging::trace(kImageColorsLogTarget, "analyzing image {}", file_name);
  std::vector<LabColor> candidates;
  for (const std::uint32_t value : colors_by_count(image, params.fuzziness)) candidates.push_back(lab_of(value));
  logging::trace(kImageColorsLogTarget, "collected {} colors", candidates.size());

  std::vector<LabColor> chosen;
  working_threshold = params.threshold;
  select_colors(candidates, chosen, params.num_colors, working_threshold, params.min_brightness,
                params.max_brightness, params.min_contrast);
  logging::trace(kImageColorsLogTarget, "found {} distinct colors within threshold", chosen.size());
  if (params.num_colors != 0) {
    // Goes down by 1 per pass and stops at 2 or less: from 4 it tries 3 and then 2, from 2.5 only
    // 1.5. A threshold that starts at 2 or below gets no further pass.
    while (chosen.size() < params.num_colors && working_threshold > 2) {
      working_threshold -= 1;
      logging::trace(kImageColorsLogTarget,
                     "extract_colors_from_image: reducing threshold to {} to satisfy request for {} colors",
                     working_threshold, params.num_colors);
      // `chosen` is kept between passes, so a lower threshold only adds colours after those
      // already found. A colour chosen earlier is not added twice, as its distance to itself is 0
      // and the threshold is still above 1.
      select_colors(candidates, chosen, params.num_colors, working_threshold, params.min_brightness,
                    params.max_brightness, params.min_contrast);
    }
  }
  logging::trace(kImageColorsLogTarget, "converting colors to correct type");
  std::vector<SrgbaTuple> colors;
  colors.reserve(chosen.size());
  for (const LabColor& lab : chosen) colors.push_back(srgb_of(lab));
  logging::trace(kImageColorsLogTarget, "colors are now correctly typed");
  chosen_count = chosen.size();
  return colors;
}

}  // namespace

errors::Result<ExtractColorParams> extract_params_from_lua(lua_State* L, int index) {
  return lua_support::from_lua_via_dynamic<ExtractColorParams>(L, index, kExtractColorParamsLabel);
}

void select_colors(const std::vector<LabColor>& candidates, std::vector<LabColor>& chosen,
                   std::uint64_t num_colors, float threshold, float min_brightness,
                   float max_brightness, float min_contrast) {
  for (const LabColor& candidate : candidates) {
    // A `num_colors` of 0 means no limit. The test also comes first on a repeated pass, so the
    // list never grows beyond the request.
    if (num_colors != 0 && chosen.size() >= num_colors) return;
    if (candidate.l < min_brightness || candidate.l > max_brightness) continue;
    // Nothing is too close to an empty list, so the first candidate within the brightness bounds,
    // both inclusive, is taken. Later ones must be at least `threshold` away from each colour
    // already chosen.
    const bool too_close = std::any_of(chosen.begin(), chosen.end(), [&](const LabColor& c) {
      return delta_e(c, candidate) < threshold;
    });
    if (too_close) continue;
    // 0 turns the contrast test off. Otherwise the ratio is taken from the Lab lightnesses: 95
    // against 20 gives 100 / 25 = 4, which passes a minimum of 4 and fails one of 4.5.
    if (min_contrast != 0) {
      const bool too_flat = std::any_of(chosen.begin(), chosen.end(), [&](const LabColor& c) {
        const float hi = std::max(c.l, candidate.l), lo = std::min(c.l, candidate.l);
        // Written so that a NaN minimum rejects, as a comparison that holds.
        return !((hi + 5.0f) / (lo + 5.0f) >= min_contrast);
      });
      if (too_flat) continue;
    }
    chosen.push_back(candidate);
  }
}

errors::Result<std::vector<SrgbaTuple>> extract_colors_from_image(const std::string& file_name,
                                                                  const ExtractColorParams& params) {
  if (params.fuzziness == 0) return errors::fail("fuzziness must be at least 1");
  struct stat info {};
  if (::stat(file_name.c_str(), &info) != 0) {
    return errors::failf("error getting modified time for {}: {}", file_name, std::strerror(errno));
  }
  // Taken before the file is read. If the file is rewritten during the decode, the result is
  // stored with the older time, and the next call sees the difference and loads it again.
  const timespec modified = info.st_mtim;

  ImageColorCache& colors_cache = cache();
  std::lock_guard lock(colors_cache.mutex);
  if (const CacheEntry* hit = colors_cache.find(file_name, params)) {
    // Both parts must match exactly. A time that moved backwards, as when an older copy is
    // restored, also counts as a change.
    if (hit->modified.tv_sec == modified.tv_sec && hit->modified.tv_nsec == modified.tv_nsec) {
      return hit->colors;
    }
  }
  logging::trace(kImageColorsLogTarget, "loading image {}", file_name);
  auto decoded = load_image(file_name);
  if (!decoded) return std::unexpected(std::move(decoded.error()));
  float working_threshold = params.threshold;
  std::size_t chosen = 0;
  std::vector<SrgbaTuple> colors = analyse(file_name, *decoded, params, working_threshold, chosen);
  // True only if analyse lowered the threshold. The warning may come before the failure below, and
  // a cache hit does not repeat it.
  if (working_threshold < params.threshold) {
    logging::warn(kImageColorsLogTarget,
                  "extract_colors_from_image: adjusted threshold {} in order to satisfy num_colors={}",
                  working_threshold, params.num_colors);
  }
  // Never true when no number was requested, so an image without a usable colour then gives an
  // empty list. A failure returns before the store, so the next call decodes the image again.
  if (chosen < params.num_colors) {
    return errors::failf("extract_colors_from_image: only found {} out of requested {} colors.", chosen,
                         params.num_colors);
  }
  colors_cache.store(CacheEntry{file_name, params, colors, modified});
  return colors;
}

}  // namespace lua_api::color_funcs
