/*
 * Builds the parts of a PDF/A that describe the document: local dates with their UTC offset in
 * both the PDF and the XMP spelling, Windows-1252 text as UTF-8 or UTF-16BE, the XMP packet, and
 * an sRGB ICC profile from lcms2. XmpPacket relies on the conversions and on XmpDate, so each text
 * field goes from Windows-1252 to UTF-8 and is then XML-escaped before it is placed.
 */
#include "writers/pdf/pdfa_metadata.h"

#include <lcms2.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <stdexcept>

namespace quorvane {

namespace {

struct TLocalTime {
  std::tm fields{};
  long offsetMinutes = 0;  // east of UTC
};

TLocalTime Local(std::time_t when) {
  TLocalTime local;
  // localtime_r fills a tm the caller owns, so concurrent calls share no static buffer; tm_gmtoff
  // counts seconds east of UTC, so 3600 becomes 60 minutes.
  localtime_r(&when, &local.fields);
  local.offsetMinutes = local.fields.tm_gmtoff / 60;
  return local;
}

// Three bytes cover every code point below 0x10000, which holds every value UnicodeOfWindows1252
// returns because its table is char16_t; 0xE9 becomes C3 A9, and 0x800 becomes E0 A0 80.
void AppendUtf8(std::string& out, char32_t code) {
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    out += static_cast<char>(0xC0 | (code >> 6));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (code >> 12));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  }
}

// Works byte by byte: every byte of a multi-byte UTF-8 sequence is 0x80 or above, so only the four
// ASCII characters are replaced and other characters pass through whole.
std::string XmlEscaped(const std::string& utf8) {
  std::string out;
  for (const char c : utf8) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      default: out += c;
    }
  }
  return out;
}

// The local time with its offset from UTC, in `format`: year, month, day,
// hour, minute, second, the offset's sign, its hours and its minutes.
std::string LocalTimeText(std::time_t when, const char* format) {
  const TLocalTime local = Local(when);
  const std::tm& t = local.fields;
  // The sign comes from the signed offset and the digits from its absolute value, so an offset of
  // -330 minutes prints as '-', 05 and 30.
  const long offset = std::labs(local.offsetMinutes);
  char text[96];
  std::snprintf(text, sizeof text, format, t.tm_year + 1900, t.tm_mon + 1, t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec,
                local.offsetMinutes < 0 ? '-' : '+', offset / 60, offset % 60);
  return text;
}

}  // namespace

std::string PdfDateWithZone(std::time_t when) {
  return LocalTimeText(when, "D:%04d%02d%02d%02d%02d%02d%c%02ld'%02ld'");
}

std::string XmpDate(std::time_t when) { return LocalTimeText(when, "%04d-%02d-%02dT%02d:%02d:%02d%c%02ld:%02ld"); }

char32_t UnicodeOfWindows1252(unsigned char byte) {
  // 0x80..0x9F differ from Latin-1; the five unassigned bytes stay as they are.
  static constexpr char16_t kHigh[32] = {
      0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
      0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
      0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
  };
  // Only 0x80..0x9F are looked up; every other byte is already its own code point, as in Latin-1.
  return byte >= 0x80 && byte < 0xA0 ? kHigh[byte - 0x80] : byte;
}

std::string Utf8FromWindows1252(const std::string& text) {
  std::string out;
  for (const char c : text) AppendUtf8(out, UnicodeOfWindows1252(static_cast<unsigned char>(c)));
  return out;
}

std::string Utf16TextFromWindows1252(const std::string& text) {
  std::string out = "\xFE\xFF";
  for (const char c : text) {
    const char32_t code = UnicodeOfWindows1252(static_cast<unsigned char>(c));
    // Every code point fits 16 bits, so each one becomes two bytes, high byte first, and no
    // surrogate pairs are ever needed.
    out += static_cast<char>(code >> 8);
    out += static_cast<char>(code & 0xFF);
  }
  return out;
}

std::string XmpPacket(const TXmpFields& fields) {
  std::string xmp =
      "<?xpacket begin=\"\xEF\xBB\xBF\" id=\"W5M0MpCehiHzreSzNTczkc9d\"?>\n"
      "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\">\n"
      "<rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\">\n"
      "<rdf:Description rdf:about=\"\"\n"
      "  xmlns:pdfaid=\"http://www.aiim.org/pdfa/ns/id/\"\n"
      "  xmlns:dc=\"http://purl.org/dc/elements/1.1/\"\n"
      "  xmlns:xmp=\"http://ns.adobe.com/xap/1.0/\"\n"
      "  xmlns:pdf=\"http://ns.adobe.com/pdf/1.3/\">\n"
      "<pdfaid:part>2</pdfaid:part>\n"
      "<pdfaid:conformance>B</pdfaid:conformance>\n";
  // Each optional field is left out when empty; the creation date is always written, so a zero
  // created gives the epoch in local time.
  if (!fields.title.empty())
    xmp += "<dc:title><rdf:Alt><rdf:li xml:lang=\"x-default\">" + XmlEscaped(Utf8FromWindows1252(fields.title)) +
           "</rdf:li></rdf:Alt></dc:title>\n";
  if (!fields.creator.empty())
    xmp += "<xmp:CreatorTool>" + XmlEscaped(Utf8FromWindows1252(fields.creator)) + "</xmp:CreatorTool>\n";
  if (!fields.producer.empty())
    xmp += "<pdf:Producer>" + XmlEscaped(Utf8FromWindows1252(fields.producer)) + "</pdf:Producer>\n";
  xmp += "<xmp:CreateDate>" + XmpDate(fields.created) + "</xmp:CreateDate>\n";
  xmp += "</rdf:Description>\n</rdf:RDF>\n</x:xmpmeta>\n<?xpacket end=\"w\"?>";
  return xmp;
}

std::vector<std::uint8_t> SrgbIccProfile() {
  // The deleter closes the profile on every return, including the throws below.
  const std::unique_ptr<void, decltype(&cmsCloseProfile)> profile(cmsCreate_sRGBProfile(), &cmsCloseProfile);
  if (!profile) throw std::runtime_error("the sRGB profile could not be made");
  // Version 2 profiles are read by every PDF reader and validator.
  cmsSetProfileVersion(profile.get(), 2.1);
  cmsUInt32Number size = 0;
  // A null buffer only asks for the size; the second call fills the sized vector, and the resize
  // keeps just the bytes it reports.
  if (!cmsSaveProfileToMem(profile.get(), nullptr, &size))
    throw std::runtime_error("the sRGB profile could not be saved");
  std::vector<std::uint8_t> bytes(size);
  if (!cmsSaveProfileToMem(profile.get(), bytes.data(), &size))
    throw std::runtime_error("the sRGB profile could not be saved");
  bytes.resize(size);
  return bytes;
}

}  // namespace quorvane
