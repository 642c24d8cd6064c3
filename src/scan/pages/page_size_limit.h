#pragma once

#include <cstdint>

namespace quorvane {

// The largest page a scanner delivers: A3 (297 × 420 mm) at 600 dpi. A file
// claiming more is no scan and is refused before its memory is taken; text
// recognition scales larger pages down to it.
constexpr std::int64_t kLargestPageWidth = 7016;
constexpr std::int64_t kLargestPageHeight = 9921;
constexpr std::int64_t kLargestPagePixels = kLargestPageWidth * kLargestPageHeight;

// Whether a page of this claimed size may be decoded.
constexpr bool FitsLargestPage(std::int64_t width, std::int64_t height) {
  return width > 0 && height > 0 && width <= kLargestPagePixels && height <= kLargestPagePixels &&
         width * height <= kLargestPagePixels;
}

}  // namespace quorvane
