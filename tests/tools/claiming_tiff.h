#pragma once

#include <QByteArray>

#include <cstdint>

namespace quorvane::testing {

// A little-endian TIFF file of one PackBits strip of four bytes whose header
// claims a page of width × height, in RGB or through a colour table: a file of
// some hundred bytes that asks for gigabytes.
QByteArray ClaimingTiff(std::uint32_t width, std::uint32_t height, bool palette);

}  // namespace quorvane::testing
