// The glyph programs kept as the driver's binaries, on a real OpenGL context
// (Mesa's software renderer, surfaceless EGL): compiled and kept the first
// time, linked from the file the next, compiled over a file the driver
// refuses, and replaced by the set of another driver.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "gui/render/gl-program.h"
#include "gui/render/program-binaries.h"
#include "test-support/gl/offscreen-gl.h"
#include "test-support/temp-dir.h"

namespace gui::render::gl {
namespace {

using test_support::GlThread;
using test_support::OffscreenGl;

// Gives each test a fresh folder for the kept binaries and a context of its own. An OpenGL context
// is current on one thread at a time, so whatever touches it goes through thread_.run(), and
// results come out through captured variables.
class ProgramBinariesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Has to be set before the context is created, because Mesa reads it while choosing its
    // driver.
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
    std::string missing;
    bool supported = false;
    thread_.run([&] {
      auto gl = OffscreenGl::create(OffscreenGl::Api::OpenGl, 4, 4);
      if (!gl) {
        missing = gl.error().to_string();
        return;
      }
      gl_ = std::move(*gl);
      supported = program_binaries_supported();
    });
    // GTEST_SKIP returns from the function it stands in, so inside the lambda it would not have
    // left SetUp(); the reason is carried out here instead.
    if (!missing.empty()) GTEST_SKIP() << "no surfaceless OpenGL: " << missing;
    if (!supported) GTEST_SKIP() << "the driver hands out no program binaries";
    keep_program_binaries_in(dir_.path());
  }
  void TearDown() override {
    // The folder was set through a free function and not on an object of the test, so it is
    // cleared before dir_ goes away.
    keep_program_binaries_in(std::nullopt);
    // The context is released on the thread that made it. TearDown() also runs after a skip, when
    // gl_ may be null and the reset does nothing.
    thread_.run([&] { gl_.reset(); });
  }

  // The kept files, by name.
  std::vector<std::filesystem::path> files() const {
    std::vector<std::filesystem::path> out;
    // The order of a directory listing is unspecified, so front() is meaningful just while a
    // single file is kept.
    for (const auto& entry : std::filesystem::directory_iterator(dir_.path())) {
      out.push_back(entry.path());
    }
    return out;
  }
  // Whether both glyph programs came out linked, and from the file or not.
  struct Made {
    bool linked = false;
    std::string version;
  };
  Made make() {
    Made made;
    thread_.run([&] {
      auto glyph = compile_glyph_program();
      // A failed assertion leaves only the lambda; make() then returns with linked still false,
      // which its callers check.
      ASSERT_TRUE(glyph.has_value()) << glyph.error().to_string();
      GLint full = GL_FALSE, plain = GL_FALSE;
      glGetProgramiv(glyph->program.id(), GL_LINK_STATUS, &full);
      glGetProgramiv(glyph->plain.id(), GL_LINK_STATUS, &plain);
      // The link status alone does not show that the programs are usable, so a uniform of each is
      // looked up too; a missing one gives -1.
      made.linked = full == GL_TRUE && plain == GL_TRUE &&
                    glGetUniformLocation(glyph->program.id(), "atlas_nearest_sampler") >= 0 &&
                    glGetUniformLocation(glyph->plain.id(), "atlas_nearest_sampler") >= 0;
      made.version = glyph->version;
      // Holds for a refused file as well: the errors of the failed attempt must not be left behind
      // for later calls.
      EXPECT_EQ(take_errors(), "");
    });
    return made;
  }
  std::string key() {
    std::string out;
    thread_.run([&] { out = program_binaries_key({"a", "b"}); });
    return out;
  }

  GlThread thread_;
  std::unique_ptr<OffscreenGl> gl_;
  test_support::TempDir dir_;
};

TEST_F(ProgramBinariesTest, TheFirstMakingKeepsTheProgramsAndTheNextLinksThem) {
  const Made compiled = make();
  EXPECT_TRUE(compiled.linked);
  ASSERT_EQ(files().size(), 1u);
  const std::filesystem::path file = files().front();
  EXPECT_TRUE(file.filename().string().starts_with("glyph-programs-")) << file;
  // Remembered before the second making, which would move the time if it compiled and saved again.
  const auto written = std::filesystem::last_write_time(file);
  bool loaded = false;
  thread_.run([&] {
    // The 15 characters of "glyph-programs-" are cut off to leave the key, and 2 stands for the
    // full and the plain program. The loaded result is a temporary, so it is destroyed on the GL
    // thread.
    loaded = load_program_binaries(dir_.path(), file.stem().string().substr(15), 2).has_value();
  });
  EXPECT_TRUE(loaded);
  const Made linked = make();
  EXPECT_TRUE(linked.linked);
  EXPECT_EQ(linked.version, compiled.version);
  // Linked from the file, which was not written again.
  EXPECT_EQ(std::filesystem::last_write_time(file), written);
}

TEST_F(ProgramBinariesTest, AFileTheDriverRefusesIsCompiledOver) {
  ASSERT_TRUE(make().linked);
  const std::filesystem::path file = files().front();
  const auto cases = std::vector<std::pair<std::string, std::function<void(std::string&)>>>{
      {"cut short", [](std::string& bytes) { bytes.resize(bytes.size() / 2); }},
      {"bytes of a program changed",
       [](std::string& bytes) {
         // Overwrites the last 64 bytes and keeps the length, so the size gives nothing away.
         for (std::size_t i = bytes.size() - 64; i < bytes.size(); ++i) bytes[i] = '\x5a';
       }},
      {"not ours", [](std::string& bytes) { bytes = "something else entirely"; }},
      {"empty", [](std::string& bytes) { bytes.clear(); }},
  };
  // Each round spoils the file that the round before had kept again whole, so the cases do not
  // build on one another.
  for (const auto& [name, spoil] : cases) {
    std::string bytes;
    {
      std::ifstream in(file, std::ios::binary);
      bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    spoil(bytes);
    // The temporary stream is closed at the end of this statement, so the bytes are on file before
    // make() reads them.
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
    EXPECT_TRUE(make().linked) << name;
    // Kept again whole: the next making links from it.
    bool loaded = false;
    thread_.run([&] {
      loaded = load_program_binaries(dir_.path(), file.stem().string().substr(15), 2).has_value();
    });
    EXPECT_TRUE(loaded) << name;
  }
  // The key did not change, so the repaired sets went to the same name and no second file
  // appeared.
  EXPECT_EQ(files().size(), 1u);
}

TEST_F(ProgramBinariesTest, KeysDependOnTheTextsAndTheNewestSetIsTheOneKept) {
  const std::string first = key();
  EXPECT_EQ(key(), first);
  std::string other;
  std::string joined;
  thread_.run([&] {
    other = program_binaries_key({"a", "c"});
    joined = program_binaries_key({"ab", ""});
  });
  EXPECT_NE(other, first);
  EXPECT_NE(joined, first);
  EXPECT_EQ(first.size(), 16u);
  // Starts out true, so that false can come only from the load, which finds nothing kept under
  // this key yet.
  bool loaded = true;
  thread_.run([&] { loaded = load_program_binaries(dir_.path(), first, 2).has_value(); });
  EXPECT_FALSE(loaded);
  // A set kept under another key (another driver, other shaders) replaces
  // the older one, which would not be asked for again.
  ASSERT_TRUE(make().linked);
  const std::filesystem::path glyphs = files().front();
  bool saved = false;
  thread_.run([&] {
    auto program = compile_program("#version 330 core\nvoid main() { gl_Position = vec4(0.0); }",
                                   "#version 330 core\nout vec4 c;\nvoid main() { c = vec4(1.0); }",
                                   true);
    ASSERT_TRUE(program.has_value()) << program.error().to_string();
    // Saved under a key that differs from that of the glyph programs, with a single program, hence
    // the count of 1 when it is loaded below.
    saved = save_program_binaries(dir_.path(), other, "330 core", {&*program}).has_value();
  });
  EXPECT_TRUE(saved);
  ASSERT_EQ(files().size(), 1u);
  EXPECT_NE(files().front(), glyphs);
  thread_.run([&] { loaded = load_program_binaries(dir_.path(), other, 1).has_value(); });
  EXPECT_TRUE(loaded);
}

}  // namespace
}  // namespace gui::render::gl
