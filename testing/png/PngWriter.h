// Encodes an 8-bit RGB picture as PNG, for window captures made by tests.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace ovtest {

// `rgb` holds height rows of width * 3 bytes, top row first. Returns the PNG file's bytes, or an empty vector
// when the sizes do not match the buffer or compression fails.
std::vector<uint8_t> EncodePngRgb(std::span<const uint8_t> rgb, uint32_t width, uint32_t height);

}  // namespace ovtest
