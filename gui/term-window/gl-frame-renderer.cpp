// The OpenGL drawing of a frame's quads: one program, one vertex buffer
// refilled per frame, six vertices a quad, drawn sub-layer by sub-layer with
// premultiplied blending.

#include <GL/glcorearb.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "gui/term-window/frame-renderer.h"
#include "window/egl/gl-texture.h"

namespace gui::term_window {

namespace {

// Positions arrive in pixels with the origin at the top left, while clip space has y pointing up,
// hence the negated y. In an 800x600 window the pixel (200, 150) becomes (-0.5, -0.5) and, once
// flipped, (-0.5, 0.5). The kind comes as a float, so adding 0.5 before the cast rounds it to the
// nearest integer; it is flat because integers cannot be interpolated.
constexpr const char* kVertexShader = R"(#version 330 core
layout(location = 0) in vec2 position;
layout(location = 1) in vec2 tex;
layout(location = 2) in vec4 color;
layout(location = 3) in float kind;
uniform vec2 window_size;
out vec2 v_tex;
out vec4 v_color;
flat out int v_kind;
void main() {
  vec2 ndc = position / window_size * 2.0 - 1.0;
  gl_Position = vec4(ndc.x, -ndc.y, 0.0, 1.0);
  v_tex = tex;
  v_color = color;
  v_kind = int(kind + 0.5);
}
)";

// Each branch has to yield premultiplied colour, since the blend function in draw() counts on it.
// For kind 1 the atlas gives only its alpha: colour (1, 0.5, 0) with alpha 0.5 over a texel of
// alpha 0.5 gives a coverage of 0.25 and the output (0.25, 0.125, 0, 0.25). Other kinds copy the
// texel and ignore the vertex colour, so such texels must be stored premultiplied.
constexpr const char* kFragmentShader = R"(#version 330 core
in vec2 v_tex;
in vec4 v_color;
flat in int v_kind;
uniform sampler2D atlas;
out vec4 out_color;
void main() {
  if (v_kind == 0) {
    out_color = vec4(v_color.rgb * v_color.a, v_color.a);
  } else if (v_kind == 1) {
    float coverage = texture(atlas, v_tex).a * v_color.a;
    out_color = vec4(v_color.rgb * coverage, coverage);
  } else {
    out_color = texture(atlas, v_tex);
  }
}
)";

// Uploaded byte for byte to the vertex buffer. init() takes its offsets with offsetof, but x and
// y, u and v, and r to a must each stay adjacent, because each group is read as one attribute.
struct Vertex {
  float x, y, u, v, r, g, b, a, kind;
};

// Entry points resolved at run time. A new member also needs its load() line in
// make_gl_frame_renderer(), or it stays null and the first call through it crashes.
struct Gl {
  PFNGLCREATESHADERPROC CreateShader;
  PFNGLSHADERSOURCEPROC ShaderSource;
  PFNGLCOMPILESHADERPROC CompileShader;
  PFNGLGETSHADERIVPROC GetShaderiv;
  PFNGLGETSHADERINFOLOGPROC GetShaderInfoLog;
  PFNGLDELETESHADERPROC DeleteShader;
  PFNGLCREATEPROGRAMPROC CreateProgram;
  PFNGLATTACHSHADERPROC AttachShader;
  PFNGLLINKPROGRAMPROC LinkProgram;
  PFNGLGETPROGRAMIVPROC GetProgramiv;
  PFNGLGETPROGRAMINFOLOGPROC GetProgramInfoLog;
  PFNGLUSEPROGRAMPROC UseProgram;
  PFNGLGETUNIFORMLOCATIONPROC GetUniformLocation;
  PFNGLUNIFORM2FPROC Uniform2f;
  PFNGLUNIFORM1IPROC Uniform1i;
  PFNGLGENVERTEXARRAYSPROC GenVertexArrays;
  PFNGLBINDVERTEXARRAYPROC BindVertexArray;
  PFNGLGENBUFFERSPROC GenBuffers;
  PFNGLBINDBUFFERPROC BindBuffer;
  PFNGLBUFFERDATAPROC BufferData;
  PFNGLVERTEXATTRIBPOINTERPROC VertexAttribPointer;
  PFNGLENABLEVERTEXATTRIBARRAYPROC EnableVertexAttribArray;
  PFNGLDRAWARRAYSPROC DrawArrays;
  PFNGLVIEWPORTPROC Viewport;
  PFNGLCLEARCOLORPROC ClearColor;
  PFNGLCLEARPROC Clear;
  PFNGLENABLEPROC Enable;
  PFNGLBLENDFUNCPROC BlendFunc;
  PFNGLACTIVETEXTUREPROC ActiveTexture;
  PFNGLBINDTEXTUREPROC BindTexture;
  PFNGLTEXPARAMETERIPROC TexParameteri;
  PFNGLGETSTRINGPROC GetString;
  PFNGLGETERRORPROC GetError;
};

// init() has to succeed before atlas() or draw() is used. A frame is then begin(), the quads in
// any number, and draw(), which leaves the layers filled until the next begin().
class GlFrameRenderer final : public FrameRenderer {
 public:
  GlFrameRenderer(std::shared_ptr<window::egl::GlContext> context, Gl gl)
      : context_(std::move(context)), gl_(gl) {}

  // The vertex array must be bound before the attributes are described, as it is what records
  // them, and the buffer must be bound too, because each attribute remembers the buffer bound at
  // that moment. link_program() runs first and makes the context current for the calls here.
  errors::Result<void> init(std::size_t atlas_side) {
    auto program = link_program();
    if (!program) return std::unexpected(program.error());
    program_ = *program;
    gl_.GenVertexArrays(1, &vao_);
    gl_.BindVertexArray(vao_);
    gl_.GenBuffers(1, &vbo_);
    gl_.BindBuffer(GL_ARRAY_BUFFER, vbo_);
    const auto stride = static_cast<GLsizei>(sizeof(Vertex));
    auto attrib = [&](GLuint index, GLint size, std::size_t offset) {
      gl_.VertexAttribPointer(index, size, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<const void*>(offset));
      gl_.EnableVertexAttribArray(index);
    };
    // The indices and component counts mirror the layout(location) inputs of the vertex shader;
    // change both together.
    attrib(0, 2, offsetof(Vertex, x));
    attrib(1, 2, offsetof(Vertex, u));
    attrib(2, 4, offsetof(Vertex, r));
    attrib(3, 1, offsetof(Vertex, kind));
    return reset_atlas(atlas_side);
  }

  void begin(std::uint32_t width, std::uint32_t height) override {
    width_ = width;
    height_ = height;
    // Clearing keeps each vector's capacity, so a frame no larger than earlier ones allocates
    // nothing.
    for (auto& layer : layers_) layer.clear();
  }

  void filled_rectangle(int sub_layer, QuadRect rect, Rgba color) override {
    // The texture rectangle is zero because the solid branch of the shader never samples the
    // atlas.
    push(sub_layer, rect, {0, 0, 0, 0}, color, QuadKind::Solid);
  }

  void sprite(int sub_layer, QuadRect rect, const window::bitmaps::Sprite& sprite, Rgba color,
              QuadKind kind) override {
    push(sub_layer, rect, sprite.texture_coords(), color, kind);
  }

  window::bitmaps::Atlas& atlas() override { return *atlas_; }

  // Replaces texture and atlas together. Sprites obtained from the previous atlas carry
  // coordinates that mean nothing in the new texture, so callers must drop them and any quads
  // built from them.
  errors::Result<void> reset_atlas(std::size_t side) override {
    context_->backend().make_current();
    auto texture = window::egl::GlTexture2d::create(context_, static_cast<std::uint32_t>(side),
                                                    static_cast<std::uint32_t>(side));
    if (!texture) return std::unexpected(texture.error());
    // Read before the move on the next line, which leaves the source pointer null.
    texture_id_ = (*texture)->id();
    std::shared_ptr<window::bitmaps::Texture2d> shared(std::move(*texture));
    auto atlas = window::bitmaps::Atlas::create(shared);
    if (!atlas) return std::unexpected(atlas.error());
    atlas_.emplace(std::move(*atlas));
    return {};
  }

  // Makes no context current itself, so the renderer's context must already be current on the
  // calling thread. Program, texture, blending and buffers are set anew each time, so the frame
  // does not lean on state left by other GL code.
  errors::Result<void> draw(window::egl::GlFrame&) override {
    gl_.Viewport(0, 0, static_cast<GLsizei>(width_), static_cast<GLsizei>(height_));
    gl_.ClearColor(0, 0, 0, 0);
    gl_.Clear(GL_COLOR_BUFFER_BIT);
    gl_.Enable(GL_BLEND);
    // The source factor is one because the shader has already multiplied colour by alpha;
    // GL_SRC_ALPHA would apply alpha twice and darken glyph edges.
    gl_.BlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    gl_.UseProgram(program_);
    gl_.Uniform2f(gl_.GetUniformLocation(program_, "window_size"), static_cast<float>(width_),
                  static_cast<float>(height_));
    gl_.ActiveTexture(GL_TEXTURE0);
    gl_.BindTexture(GL_TEXTURE_2D, texture_id_);
    // Filters belong to the texture object, so setting them here also covers a texture that
    // reset_atlas() has just made. Nearest sampling keeps neighbouring sprites in the atlas from
    // bleeding into each other.
    gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    // The sampler takes the number of the texture unit, and 0 matches GL_TEXTURE0 above.
    gl_.Uniform1i(gl_.GetUniformLocation(program_, "atlas"), 0);
    gl_.BindVertexArray(vao_);
    gl_.BindBuffer(GL_ARRAY_BUFFER, vbo_);
    // No depth test is set up: a later sub-layer covers an earlier one merely by being drawn after
    // it. Each upload gives the buffer new storage, so the draw already issued for the previous
    // layer keeps its own data.
    for (const auto& layer : layers_) {
      if (layer.empty()) continue;
      gl_.BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(layer.size() * sizeof(Vertex)),
                     layer.data(), GL_STREAM_DRAW);
      gl_.DrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(layer.size()));
    }
    // GL holds an error until it is asked for, so this may also report one raised by an earlier
    // call outside this draw.
    if (const GLenum error = gl_.GetError(); error != GL_NO_ERROR) {
      return errors::failf("OpenGL error 0x{:x} while drawing", error);
    }
    return {};
  }

  std::size_t quad_count() const override {
    std::size_t n = 0;
    for (const auto& layer : layers_) n += layer.size() / 6;
    return n;
  }

  std::string renderer_info() const override {
    auto text = [&](GLenum name) {
      // glGetString returns null on error, and a std::string must not be built from null.
      const auto* s = reinterpret_cast<const char*>(gl_.GetString(name));
      return s ? std::string(s) : std::string("?");
    };
    return fmt::format("OpenGL: {} {}", text(GL_RENDERER), text(GL_VERSION));
  }

 private:
  // Sub-layers outside 0 to 2 are clamped: -1 lands in 0 and 7 in 2. A rectangle at (10, 20) sized
  // 30 by 40 gets corners from (10, 20) to (40, 60), split along the diagonal from top right to
  // bottom left into two triangles of the same winding.
  void push(int sub_layer, QuadRect r, window::bitmaps::TextureRect t, Rgba c, QuadKind kind) {
    auto& layer = layers_[static_cast<std::size_t>(std::clamp(sub_layer, 0, 2))];
    // The enumerator's number reaches the shader as is, so the values of QuadKind and the shader's
    // comparisons must agree.
    const float k = static_cast<float>(kind);
    const Vertex tl{r.x, r.y, t.x, t.y, c.r, c.g, c.b, c.a, k};
    const Vertex tr{r.x + r.width, r.y, t.x + t.width, t.y, c.r, c.g, c.b, c.a, k};
    const Vertex bl{r.x, r.y + r.height, t.x, t.y + t.height, c.r, c.g, c.b, c.a, k};
    const Vertex br{r.x + r.width, r.y + r.height, t.x + t.width, t.y + t.height,
                    c.r, c.g, c.b, c.a, k};
    layer.insert(layer.end(), {tl, tr, bl, tr, br, bl});
  }

  // On success the caller owns the shader object and must delete it; on failure it is deleted
  // here, after its log has been read.
  errors::Result<GLuint> compile(GLenum type, const char* source) {
    const GLuint shader = gl_.CreateShader(type);
    gl_.ShaderSource(shader, 1, &source, nullptr);
    gl_.CompileShader(shader);
    GLint ok = 0;
    gl_.GetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
      // Longer logs are cut to 2047 characters; GL adds the terminating null within the size
      // given.
      std::array<char, 2048> log{};
      gl_.GetShaderInfoLog(shader, static_cast<GLsizei>(log.size()), nullptr, log.data());
      gl_.DeleteShader(shader);
      return errors::failf("compiling the quad shader: {}", log.data());
    }
    return shader;
  }

  errors::Result<GLuint> link_program() {
    context_->backend().make_current();
    auto vs = compile(GL_VERTEX_SHADER, kVertexShader);
    if (!vs) return vs;
    auto fs = compile(GL_FRAGMENT_SHADER, kFragmentShader);
    if (!fs) return fs;
    const GLuint program = gl_.CreateProgram();
    gl_.AttachShader(program, *vs);
    gl_.AttachShader(program, *fs);
    gl_.LinkProgram(program);
    // Deleting an attached shader only marks it: GL frees it once the program no longer holds it.
    gl_.DeleteShader(*vs);
    gl_.DeleteShader(*fs);
    GLint ok = 0;
    gl_.GetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok) {
      std::array<char, 2048> log{};
      gl_.GetProgramInfoLog(program, static_cast<GLsizei>(log.size()), nullptr, log.data());
      return errors::failf("linking the quad shader: {}", log.data());
    }
    return program;
  }

  // Declared first, hence destroyed last: the context outlives the atlas and its texture.
  std::shared_ptr<window::egl::GlContext> context_;
  Gl gl_;
  GLuint program_ = 0, vao_ = 0, vbo_ = 0, texture_id_ = 0;
  std::optional<window::bitmaps::Atlas> atlas_;
  std::array<std::vector<Vertex>, 3> layers_;
  std::uint32_t width_ = 0, height_ = 0;
};

}  // namespace

// Resolves every entry point before judging, so one error names all that are missing. Each name
// brings its own leading space, which is why the message has none before the placeholder: two gaps
// read "lacks glClear glEnable".
errors::Result<std::unique_ptr<FrameRenderer>> make_gl_frame_renderer(
    std::shared_ptr<window::egl::GlContext> context, std::size_t atlas_side) {
  Gl gl{};
  std::string missing;
  auto load = [&](auto& slot, const char* name) {
    void* p = context->get_proc_address(name);
    if (p == nullptr) missing += fmt::format(" {}", name);
    slot = reinterpret_cast<std::remove_reference_t<decltype(slot)>>(p);
  };
  context->backend().make_current();
  load(gl.CreateShader, "glCreateShader");
  load(gl.ShaderSource, "glShaderSource");
  load(gl.CompileShader, "glCompileShader");
  load(gl.GetShaderiv, "glGetShaderiv");
  load(gl.GetShaderInfoLog, "glGetShaderInfoLog");
  load(gl.DeleteShader, "glDeleteShader");
  load(gl.CreateProgram, "glCreateProgram");
  load(gl.AttachShader, "glAttachShader");
  load(gl.LinkProgram, "glLinkProgram");
  load(gl.GetProgramiv, "glGetProgramiv");
  load(gl.GetProgramInfoLog, "glGetProgramInfoLog");
  load(gl.UseProgram, "glUseProgram");
  load(gl.GetUniformLocation, "glGetUniformLocation");
  load(gl.Uniform2f, "glUniform2f");
  load(gl.Uniform1i, "glUniform1i");
  load(gl.GenVertexArrays, "glGenVertexArrays");
  load(gl.BindVertexArray, "glBindVertexArray");
  load(gl.GenBuffers, "glGenBuffers");
  load(gl.BindBuffer, "glBindBuffer");
  load(gl.BufferData, "glBufferData");
  load(gl.VertexAttribPointer, "glVertexAttribPointer");
  load(gl.EnableVertexAttribArray, "glEnableVertexAttribArray");
  load(gl.DrawArrays, "glDrawArrays");
  load(gl.Viewport, "glViewport");
  load(gl.ClearColor, "glClearColor");
  load(gl.Clear, "glClear");
  load(gl.Enable, "glEnable");
  load(gl.BlendFunc, "glBlendFunc");
  load(gl.ActiveTexture, "glActiveTexture");
  load(gl.BindTexture, "glBindTexture");
  load(gl.TexParameteri, "glTexParameteri");
  load(gl.GetString, "glGetString");
  load(gl.GetError, "glGetError");
  if (!missing.empty()) return errors::failf("the OpenGL context lacks{}", missing);
  // The context is moved away here, and load() captured it by reference, so no load() may come
  // after this.
  auto renderer = std::make_unique<GlFrameRenderer>(std::move(context), gl);
  if (auto ok = renderer->init(atlas_side); !ok) return std::unexpected(ok.error());
  return std::unique_ptr<FrameRenderer>(std::move(renderer));
}

}  // namespace gui::term_window
