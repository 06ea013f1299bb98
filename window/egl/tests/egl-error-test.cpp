#include "window/egl/egl-error.h"

#include <gtest/gtest.h>

#include "startup-env/environment.h"
#include "window/egl/gl-connection.h"

namespace window::egl {
namespace {

TEST(EglError, Names) {
  struct Case {
    EGLint code;
    const char* name;
  };
  const Case cases[] = {
      {0x3000, "Failed but with error code: SUCCESS"},
      {0x3001, "NOT_INITIALIZED"},
      {0x3004, "BAD_ATTRIBUTE"},
      {0x3005, "EGL Error code: 12293"},  // BAD_CONFIG has no name of its own
      {0x3009, "BAD_MATCH"},
      {0x300E, "CONTEXT_LOST"},
      {0x300F, "EGL Error code: 12303"},
  };
  for (const Case& c : cases) EXPECT_EQ(egl_error_name(c.code), c.name) << c.code;
}

TEST(EglError, BitSetTexts) {
  EXPECT_EQ(egl_api_names(0x08 | 0x40), "OPENGL OPENGL_ES3 ");
  EXPECT_EQ(egl_api_names(0x02 | 0x04 | 0x01), "OPENGL_ES2 OPENVG_BIT ");
  EXPECT_EQ(egl_api_names(0), "");
  EXPECT_EQ(surface_type_text(0x04 | 0x01), "PBUFFER WINDOW ");
  EXPECT_EQ(surface_type_text(0x02), "PIXMAP ");
}

// Libraries that do not exist: each attempt records one text per library.
TEST(EglLoad, EveryFailureIsListed) {
  struct Case {
    bool software;
    int texts;
  };
  for (const Case& c : {Case{false, 4}, Case{true, 2}}) {
    startup_env::env_unset("LIBGL_ALWAYS_SOFTWARE");
    EglOptions options;
    options.software = c.software;
    options.libraries = {"libNoSuchEGL.so.1", "libNoSuchEGL.so"};
    auto state = GlConnection::load_egl(EGL_DEFAULT_DISPLAY, 0, options);
    ASSERT_FALSE(state.has_value());
    const std::string text = state.error().to_string();
    // Each text is "{library}: " and the loader's own message, which names the library again.
    const std::string prefix =
        "with_egl_lib failed: libNoSuchEGL.so.1: libNoSuchEGL.so.1: cannot open shared object file";
    EXPECT_EQ(text.substr(0, prefix.size()), prefix) << text;
    int found = 0;
    for (std::size_t pos = 0;
         (pos = text.find("cannot open shared object", pos)) != std::string::npos; ++pos) {
      ++found;
    }
    EXPECT_EQ(found, c.texts) << text;
    EXPECT_NE(text.find(", libNoSuchEGL.so: libNoSuchEGL.so: cannot open"), std::string::npos)
        << text;
    // The last attempt is a software one, and the variable stays set.
    EXPECT_EQ(startup_env::env_get("LIBGL_ALWAYS_SOFTWARE"), "true");
  }
}

}  // namespace
}  // namespace window::egl
