/*
 * Looks up the GL texture functions by name through the context, makes one RGBA texture with them
 * and uploads rectangles into it. The looked-up pointers stay with the texture, so writing and
 * destruction call GL directly. Nothing here makes the context current: creation, writes and
 * destruction act on whichever context is current on the calling thread.
 */
#include "window/egl/gl-texture.h"

#include "errors/panic.h"

namespace window::egl {
namespace {

constexpr unsigned kTexture2d = 0x0DE1;
constexpr unsigned kRgba = 0x1908;
constexpr unsigned kRgba8 = 0x8058;
constexpr unsigned kUnsignedByte = 0x1401;
constexpr unsigned kUnpackAlignment = 0x0CF5;
constexpr unsigned kMinFilter = 0x2801;
constexpr unsigned kMagFilter = 0x2800;
constexpr int kLinear = 0x2601;

}  // namespace

// The header only declares this type; it has to be complete before the destructor below, where the
// unique_ptr deletes it.
struct GlTexture2d::Functions {
  void (*gen_textures)(int, unsigned*);
  void (*delete_textures)(int, const unsigned*);
  void (*bind_texture)(unsigned, unsigned);
  void (*tex_image_2d)(unsigned, int, int, int, int, int, unsigned, unsigned, const void*);
  void (*tex_sub_image_2d)(unsigned, int, int, int, int, int, unsigned, unsigned, const void*);
  void (*tex_parameter_i)(unsigned, unsigned, int);
  void (*pixel_store_i)(unsigned, int);
};

errors::Result<std::unique_ptr<GlTexture2d>> GlTexture2d::create(
    std::shared_ptr<const GlContext> context, std::uint32_t width, std::uint32_t height) {
  auto gl = std::make_unique<Functions>();
  // Gathered over the whole set of lookups and checked before the first GL call, so a null pointer
  // is not called.
  bool missing = false;
  auto load = [&](auto& slot, const char* name) {
    void* p = context->get_proc_address(name);
    if (p == nullptr) missing = true;
    slot = reinterpret_cast<std::remove_reference_t<decltype(slot)>>(p);
  };
  load(gl->gen_textures, "glGenTextures");
  load(gl->delete_textures, "glDeleteTextures");
  load(gl->bind_texture, "glBindTexture");
  load(gl->tex_image_2d, "glTexImage2D");
  load(gl->tex_sub_image_2d, "glTexSubImage2D");
  load(gl->tex_parameter_i, "glTexParameteri");
  load(gl->pixel_store_i, "glPixelStorei");
  if (missing) return errors::fail("the OpenGL context lacks the texture functions");
  std::unique_ptr<GlTexture2d> texture(new GlTexture2d());
  // The load lambda refers to the parameter itself, so the move has to come after the last lookup.
  texture->context_ = std::move(context);
  texture->width_ = width;
  texture->height_ = height;
  gl->gen_textures(1, &texture->id_);
  gl->bind_texture(kTexture2d, texture->id_);
  // GL's default minifying filter reads mipmap levels; with level 0 alone the texture would be
  // incomplete and could not be sampled.
  gl->tex_parameter_i(kTexture2d, kMinFilter, kLinear);
  gl->tex_parameter_i(kTexture2d, kMagFilter, kLinear);
  // The null data pointer reserves storage without filling it: the texels are undefined until
  // written.
  gl->tex_image_2d(kTexture2d, 0, static_cast<int>(kRgba8), static_cast<int>(width),
                   static_cast<int>(height), 0, kRgba, kUnsignedByte, nullptr);
  texture->gl_ = std::move(gl);
  return texture;
}

GlTexture2d::~GlTexture2d() {
  // Zero is not the name of a texture object, so an object without one has nothing to delete.
  if (gl_ && id_ != 0) gl_->delete_textures(1, &id_);
}

void GlTexture2d::write(bitmaps::PixelRect rect, const bitmaps::BitmapImage& image) {
  const auto [image_width, image_height] = image.image_dimensions();
  if (rect.width != static_cast<std::int64_t>(image_width) ||
      rect.height != static_cast<std::int64_t>(image_height)) {
    errors::panic("texture write: the rectangle and the image differ in size");
  }
  gl_->bind_texture(kTexture2d, id_);
  // Rows of whole pixels: no padding to undo.
  gl_->pixel_store_i(kUnpackAlignment, 4);
  gl_->tex_sub_image_2d(kTexture2d, 0, static_cast<int>(rect.x), static_cast<int>(rect.y),
                        static_cast<int>(rect.width), static_cast<int>(rect.height), kRgba,
                        kUnsignedByte, image.pixel_data());
}

void GlTexture2d::read(bitmaps::PixelRect, bitmaps::BitmapImage&) {
  errors::panic("not implemented");
}

}  // namespace window::egl
