// Construction of a face.

#include "font/raster/face.h"

#include <utility>

namespace font::raster {

Face::Face(FontDataHandle handle, FaceHandle face, std::shared_ptr<const LibraryState> library)
    : handle_(std::move(handle)), library_(std::move(library)), face_(std::move(face)) {}

}  // namespace font::raster
