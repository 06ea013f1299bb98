// OpenEXR images through the decoder module (exr-module/exr-module.h),
// opened on the first such image. The module is looked for where the
// programs are installed beside it (<bin>/../lib/tondrel-tty/), then where
// the build tree made it, for the test programs that run from there.

#include <unistd.h>

#include <filesystem>
#include <string>

#include "cell/exr-module/exr-module.h"
#include "cell/image-codec.h"
#include "lazy-library/lazy-library.h"

namespace cell::image_codec {
namespace {

constexpr std::size_t kErrorSize = 256;

// Resolves the running program: /opt/t/bin/prog leads to /opt/t/lib/tondrel-tty/. The error_code
// overload does not throw on an unreadable link, so that case, like a module file that cannot be
// read, ends in the build path.
std::string module_path() {
  std::error_code failed;
  const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", failed);
  if (!failed) {
    auto beside = exe.parent_path().parent_path() / "lib" / "tondrel-tty" / TONDREL_EXR_MODULE_NAME;
    if (::access(beside.c_str(), R_OK) == 0) return beside.string();
  }
  return TONDREL_EXR_MODULE_BUILD_PATH;
}

#define EXR_MODULE_FUNCTIONS(X) X(tondrel_exr_dimensions) X(tondrel_exr_decode)
LAZY_LIBRARY_TABLE(ExrModule, EXR_MODULE_FUNCTIONS);

// path is declared first because the table is initialised from it. Both are set up once, on the
// first call, and later calls reuse them.
errors::Result<const ExrModule*> exr_module() {
  static const std::string path = module_path();
  static lazy_library::LazyTable<ExrModule> module{path, "OpenEXR images"};
  return module.get();
}

}  // namespace

DecodeResult<Dimensions> exr_dimensions(std::span<const std::uint8_t> data) {
  auto module = exr_module();
  if (!module) return decode_error(module.error().to_string());
  Dimensions dims;
  // Zeroed, so the text is an empty string if the module fails without writing a message.
  char error[kErrorSize] = {};
  if ((*module)->tondrel_exr_dimensions(data.data(), data.size(), &dims.width, &dims.height,
                                        error, sizeof error) != 0) {
    return decode_error(error);
  }
  return dims;
}

// Reads the claimed size first and checks it against the limits, so that a header naming a huge
// picture is refused before its pixels are allocated.
DecodeResult<Still> decode_exr(std::span<const std::uint8_t> data, const Limits& limits) {
  auto claimed = exr_dimensions(data);
  if (!claimed) return std::unexpected(claimed.error());
  if (auto ok = check_canvas(claimed->width, claimed->height, 1, limits); !ok) {
    return std::unexpected(ok.error());
  }
  auto module = exr_module();
  if (!module) return decode_error(module.error().to_string());
  // The width is widened before multiplying: 65536 * 65536 in 32 bits would give 0 and an
  // undersized buffer.
  Still still{claimed->width, claimed->height,
              std::vector<std::uint8_t>(std::size_t{claimed->width} * claimed->height * 4)};
  char error[kErrorSize] = {};
  if ((*module)->tondrel_exr_decode(data.data(), data.size(), still.width, still.height,
                                    still.rgba.data(), error, sizeof error) != 0) {
    return decode_error(error);
  }
  return still;
}

}  // namespace cell::image_codec
