#pragma once

// What a program that prints random bytes sends (`head -c 100M
// /dev/urandom`), and text of the same length to set beside it: the same
// bytes every run, from one fixed seed.
//
//   const std::string random = bench::random_bytes(100 << 20);
//   const std::string text = bench::base64_lines(random, random.size());

#include <cstddef>
#include <string>

namespace bench {

std::string random_bytes(std::size_t size);

// The base64 of `bytes` in lines of 76 characters, as base64(1) prints it,
// cut to `size`.
std::string base64_lines(const std::string& bytes, std::size_t size);

// `bytes` without ESC, 0x80 to 0x9f and 0xc2, the bytes that start a control
// sequence (0xc2 the two-byte form of a C1 control).
std::string without_sequence_starts(const std::string& bytes);

}  // namespace bench
