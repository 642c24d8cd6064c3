#pragma once

#include <cstdint>

namespace quorvane {

// Advance width of a Windows-1252 (WinAnsi) byte in the standard Helvetica
// font, in thousandths of the font size; 0 for control bytes.
int HelveticaWidth(std::uint8_t code);

}  // namespace quorvane
