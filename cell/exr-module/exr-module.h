#pragma once

// The entry points of the OpenEXR decoder module, libtondrel-tty-exr.so.
// OpenEXR is four C++ shared libraries with thousands of symbols to bind: a
// program that linked them would load and relocate them on every start, so
// the decoder lives in a module of its own that the first OpenEXR image
// opens (cell/image-exr.cpp). The interface is plain C: the module carries
// its own C++ run time, and no C++ object crosses it.
//
// Both return 0 on success; otherwise they write a NUL-terminated reason
// (cut to `error_size` bytes) to `error` and return -1. Neither throws.

#include <cstddef>
#include <cstdint>

extern "C" {

// The size of the first part's data window, read from its header alone.
int tondrel_exr_dimensions(const std::uint8_t* data, std::size_t size, std::uint32_t* width,
                           std::uint32_t* height, char* error, std::size_t error_size);

// Decodes the first part into `rgba`, width * height * 4 bytes, whose size
// was read with tondrel_exr_dimensions; a file that opens at another size
// is refused.
int tondrel_exr_decode(const std::uint8_t* data, std::size_t size, std::uint32_t width,
                       std::uint32_t height, std::uint8_t* rgba, char* error,
                       std::size_t error_size);
}

using TondrelExrDimensions = decltype(tondrel_exr_dimensions);
using TondrelExrDecode = decltype(tondrel_exr_decode);
