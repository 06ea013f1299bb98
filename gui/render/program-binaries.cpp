/*
 * Saves linked GL programs to a file and links them from it again on a later start. The driver's
 * strings and the caller's texts are hashed into a key that names the file, so a changed driver or
 * text simply finds no file. Loading gives up on the whole set at the first mismatch, which leaves
 * the caller to compile. Apart from the two functions that set and return the directory, the
 * public functions query GL, so a context must be current.
 */
#include "gui/render/program-binaries.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <mutex>
#include <system_error>

#include <fmt/format.h>

#include "startup-env/replaced-files.h"

namespace gui::render::gl {
namespace {

// The file: the magic, then the version and each program as a 32-bit
// length (native order) followed by its bytes, a program's binary format
// before its bytes.
constexpr std::string_view kMagic = "TTYPROG1";
// Far above two glyph programs; a larger file is not read.
constexpr std::uintmax_t kMaxFileBytes = 4u << 20;

// Both accessors lock the mutex and pass the path by value, so no caller holds a reference into
// the guarded state.
struct Kept {
  std::mutex mutex;
  std::optional<std::filesystem::path> dir;
};

Kept& kept() {
  static Kept instance;
  return instance;
}

std::filesystem::path file_for(const std::filesystem::path& dir, std::string_view key) {
  return dir / fmt::format("glyph-programs-{}.bin", key);
}

// Copies the value in native byte order, as Reader::u32 expects; a file is therefore only readable
// where the byte order is the same.
void append_u32(std::string& out, std::uint32_t value) {
  char bytes[sizeof value];
  std::memcpy(bytes, &value, sizeof value);
  out.append(bytes, sizeof value);
}

// Reads through a file's bytes; every read fails once one has run past the end.
class Reader {
 public:
  explicit Reader(std::string_view bytes) : rest_(bytes) {}
  std::optional<std::uint32_t> u32() {
    if (rest_.size() < sizeof(std::uint32_t)) return std::nullopt;
    std::uint32_t value = 0;
    std::memcpy(&value, rest_.data(), sizeof value);
    rest_.remove_prefix(sizeof value);
    return value;
  }
  // The view points into the text given to the constructor, which must outlive it. The length is
  // checked against what remains, so a length of 10 with 6 bytes left gives none rather than a
  // short piece.
  std::optional<std::string_view> bytes() {
    const auto length = u32();
    if (!length || rest_.size() < *length) return std::nullopt;
    const std::string_view out = rest_.substr(0, *length);
    rest_.remove_prefix(*length);
    return out;
  }
  bool done() const { return rest_.empty(); }

 private:
  std::string_view rest_;
};

// glGetString returns null on an error, and a string_view must not be built from null.
std::string_view gl_string(GLenum name) {
  const auto* text = reinterpret_cast<const char*>(glGetString(name));
  return text != nullptr ? std::string_view(text) : std::string_view();
}

}  // namespace

void keep_program_binaries_in(std::optional<std::filesystem::path> dir) {
  std::lock_guard lock(kept().mutex);
  kept().dir = std::move(dir);
}

std::optional<std::filesystem::path> program_binaries_dir() {
  std::lock_guard lock(kept().mutex);
  return kept().dir;
}

bool program_binaries_supported() {
  // epoxy reports a version as ten times the major number plus the minor, so 41 is desktop GL 4.1
  // and 30 is OpenGL ES 3.0, where these entry points became core.
  const bool has_entry_points = epoxy_is_desktop_gl()
                                    ? epoxy_gl_version() >= 41 ||
                                          epoxy_has_gl_extension("GL_ARB_get_program_binary")
                                    : epoxy_gl_version() >= 30;
  if (!has_entry_points) return false;
  GLint formats = 0;
  glGetIntegerv(GL_NUM_PROGRAM_BINARY_FORMATS, &formats);
  // A driver may have the entry points and still offer zero formats, which counts as unsupported.
  return formats > 0;
}

std::string program_binaries_key(std::initializer_list<std::string_view> texts) {
  // FNV-1a over each text and its length, so that texts cannot run into each other.
  std::uint64_t hash = 0xcbf29ce484222325ull;
  const auto feed = [&](std::string_view text) {
    for (const char c : text) hash = (hash ^ static_cast<unsigned char>(c)) * 0x100000001b3ull;
    // Feeds the length byte by byte, lowest first. The texts "ab", "c" feed ab, 2, c, 1 while "a",
    // "bc" feed a, 1, bc, 2, so the two lists differ although their joined text is the same.
    for (std::size_t size = text.size(), i = 0; i < sizeof size; ++i, size >>= 8) {
      hash = (hash ^ (size & 0xff)) * 0x100000001b3ull;
    }
  };
  for (const GLenum name : {GL_VENDOR, GL_RENDERER, GL_VERSION, GL_SHADING_LANGUAGE_VERSION}) {
    feed(gl_string(name));
  }
  for (const std::string_view text : texts) feed(text);
  return fmt::format("{:016x}", hash);
}

std::optional<KeptPrograms> load_program_binaries(const std::filesystem::path& dir,
                                                  std::string_view key, std::size_t count) {
  const std::filesystem::path file = file_for(dir, key);
  std::error_code error;
  const std::uintmax_t size = std::filesystem::file_size(file, error);
  // A missing file, normal on a first start, shows up as an error here, and the size limit is
  // tested before anything is read into memory.
  if (error || size > kMaxFileBytes || !program_binaries_supported()) return std::nullopt;
  std::ifstream in(file, std::ios::binary);
  const std::string content{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  if (!content.starts_with(kMagic)) return std::nullopt;
  Reader reader(std::string_view(content).substr(kMagic.size()));
  const auto version = reader.bytes();
  const auto stored = reader.u32();
  if (!version || !stored || *stored != count) return std::nullopt;
  // The version is copied because the view points into content, which ends with this function.
  KeptPrograms out{std::string(*version), {}};
  for (std::size_t i = 0; i < count; ++i) {
    const auto format = reader.u32();
    const auto binary = reader.bytes();
    if (!format || !binary) return std::nullopt;
    Program program(glCreateProgram());
    glProgramBinary(program.id(), static_cast<GLenum>(*format), binary->data(),
                    static_cast<GLsizei>(binary->size()));
    GLint linked = GL_FALSE;
    glGetProgramiv(program.id(), GL_LINK_STATUS, &linked);
    // A driver refuses a binary through the link status. The errors are taken so that a later
    // check does not put them down to another call.
    if (linked != GL_TRUE) {
      (void)take_errors();
      return std::nullopt;
    }
    out.programs.push_back(std::move(program));
  }
  // Bytes left over after the last program mean the layout is not the expected one, so the set is
  // dropped even though each program linked.
  if (!reader.done()) return std::nullopt;
  return out;
}

errors::Result<void> save_program_binaries(const std::filesystem::path& dir, std::string_view key,
                                           std::string_view version,
                                           std::initializer_list<const Program*> programs) {
  if (!program_binaries_supported()) {
    return errors::fail("the driver hands out no program binaries");
  }
  // The order written here must match the order load_program_binaries reads: magic, version,
  // count, then format and bytes for each program.
  std::string content(kMagic);
  append_u32(content, static_cast<std::uint32_t>(version.size()));
  content += version;
  append_u32(content, static_cast<std::uint32_t>(programs.size()));
  for (const Program* program : programs) {
    GLint length = 0;
    glGetProgramiv(program->id(), GL_PROGRAM_BINARY_LENGTH, &length);
    // Without the clamp, a negative length would become a huge size in the cast.
    std::string binary(static_cast<std::size_t>(std::max(length, 0)), '\0');
    GLsizei written = 0;
    GLenum format = 0;
    if (length > 0) glGetProgramBinary(program->id(), length, &written, &format, binary.data());
    // Returning here leaves the disk untouched, so sets saved earlier survive.
    if (const std::string errors = take_errors(); !errors.empty() || written <= 0) {
      return errors::failf("reading a program's binary: {}", errors.empty() ? "empty" : errors);
    }
    // The driver may write fewer bytes than it announced; the stored length has to be the written
    // one, or loading would hand the zero padding to glProgramBinary.
    binary.resize(static_cast<std::size_t>(written));
    append_u32(content, format);
    append_u32(content, static_cast<std::uint32_t>(binary.size()));
    content += binary;
  }
  std::error_code error;
  std::filesystem::create_directories(dir, error);
  if (error) return errors::failf("making {}: {}", dir.string(), error.message());
  // Replaced whole, so that a start at the same time never reads half a file.
  const std::filesystem::path file = file_for(dir, key);
  if (auto saved = startup_env::replace_files({{file, std::move(content), 0600}}); !saved) {
    return std::unexpected(std::move(saved.error()));
  }
  // The sets of an earlier driver or earlier shaders are not asked for again.
  for (const auto& entry : std::filesystem::directory_iterator(dir, error)) {
    // Runs only once the new set is in place, so a failed save keeps the old ones. Prefix and
    // suffix are both tested to spare unrelated files in the directory.
    const std::string name = entry.path().filename().string();
    if (entry.path() != file && name.starts_with("glyph-programs-") && name.ends_with(".bin")) {
      std::error_code ignored;
      std::filesystem::remove(entry.path(), ignored);
    }
  }
  return {};
}

}  // namespace gui::render::gl
