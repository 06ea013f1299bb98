#pragma once

// The XKB extension's xcb header, which names a struct member `explicit`;
// it is spelled differently while the header is read so that C++ accepts it.

#define explicit explicit_
#include <xcb/xkb.h>  // IWYU pragma: export
#undef explicit
