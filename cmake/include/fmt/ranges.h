// <fmt/ranges.h> as installed, after the <fmt/format.h> of this folder (see
// there): the installed header includes its format.h beside itself, which
// would leave the engine to be compiled in every file again.
#pragma once

#include <fmt/format.h>

#include_next <fmt/ranges.h>
