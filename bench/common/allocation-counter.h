#pragma once

// Counts heap allocations made through operator new in the benchmark program
// that compiles it in (bench/common/ holds what several programs share).

#include <cstddef>

std::size_t allocation_count();
