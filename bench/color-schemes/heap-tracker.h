#pragma once

// Heap bytes in use through operator new in this program, and the most in
// use since the last reset.

#include <cstddef>

std::size_t heap_bytes_in_use();
std::size_t heap_peak_bytes();
// Makes the peak the bytes in use now.
void reset_heap_peak();
