#pragma once

// Counts heap allocations made through operator new in this program.

#include <cstddef>

std::size_t allocation_count();
