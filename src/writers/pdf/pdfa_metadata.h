#pragma once

#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

namespace quorvane {

// Pieces of a PDF/A that describe the document: dates with their time zone,
// texts in Unicode, the XMP packet and the sRGB output profile.

// "D:20240131154502+01'00'" in local time.
std::string PdfDateWithZone(std::time_t when);
// The same moment as XMP writes it: "2024-01-31T15:45:02+01:00".
std::string XmpDate(std::time_t when);

// A Windows-1252 byte as a Unicode code point.
char32_t UnicodeOfWindows1252(unsigned char byte);
// Windows-1252 text as UTF-8, and as a PDF text string in UTF-16BE with its byte order mark.
std::string Utf8FromWindows1252(const std::string& text);
std::string Utf16TextFromWindows1252(const std::string& text);

struct TXmpFields {
  std::string title;    // Windows-1252, each empty one left out
  std::string creator;  // the creator tool
  std::string producer;
  std::time_t created = 0;
};
// The metadata packet of a PDF/A-2b (pdfaid part 2, conformance B), UTF-8.
std::string XmpPacket(const TXmpFields& fields);

// An sRGB display profile made by lcms2, as ICC bytes.
std::vector<std::uint8_t> SrgbIccProfile();

}  // namespace quorvane
