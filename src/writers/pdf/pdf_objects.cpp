/*
 * Prints each PDF value as text. Every Write first records Position from the CountingSink, then
 * writes the object's syntax, and arrays and dictionaries recurse into their items. Dictionaries
 * keep keys in insertion order in a vector, and Add replaces a key regardless of case. A stream's
 * data sits either in databuf or, after FlushToCache or CodeIntoCache, in a region of the
 * document's temporary file. Write refreshes Length from whichever holds the data and copies the
 * bytes from there.
 */
#include "writers/pdf/pdf_objects.h"

#include <algorithm>
#include <cctype>
#include <stdexcept>

#include "writers/pdf/pdf_text.h"

namespace quorvane {

namespace {

// Compares by ASCII case, and different lengths never match: "length" matches "Length" but not
// "Lengths".
bool SameKey(std::string_view a, std::string_view b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
  });
}

// pop_back destroys the last item first, so items go in the reverse of their insertion order.
template <typename Items>
void FreeInReverse(Items& items) {
  while (!items.empty()) items.pop_back();
}

}  // namespace

void TPDFRefObject::Write(CountingSink& out) {
  Position = out.Position();
  out.Write(std::to_string(ObjectNumber) + ' ' + std::to_string(GenerationNumber) + " R");
}

void TPDFIntegerObject::Write(CountingSink& out) {
  Position = out.Position();
  out.Write(std::to_string(Value));
}

void TPDFRealObject::Write(CountingSink& out) {
  Position = out.Position();
  out.Write(FormatPDFReal(Value));
}

void TPDFBooleanObject::Write(CountingSink& out) {
  Position = out.Position();
  out.Write(Value ? "true" : "false");
}

void TPDFStringObject::Write(CountingSink& out) {
  Position = out.Position();
  out.Write(FormatPDFString(Value));
}

void TPDFNameObject::Write(CountingSink& out) {
  Position = out.Position();
  out.Write(FormatPDFName(Value));
}

TPDFArrayObject::~TPDFArrayObject() { FreeInReverse(Items); }

// Every item is followed by a space, so two integers print as "[1 2 ]".
void TPDFArrayObject::Write(CountingSink& out) {
  Position = out.Position();
  out.Write("[");
  for (const TPDFObjectPtr& item : Items) {
    item->Write(out);
    out.Write(" ");
  }
  out.Write("]");
}

TPDFDictionaryObject::~TPDFDictionaryObject() { FreeInReverse(items_); }

void TPDFDictionaryObject::Write(CountingSink& out) {
  Position = out.Position();
  out.Write("<< ");
  for (const auto& [key, value] : items_) {
    // Keys are our own plain ASCII names: no escaping.
    out.Write("/" + key + " ");
    value->Write(out);
    out.Write("\n");
  }
  out.Write(">>");
}

// Linear search. A replaced value keeps the key's original position and its original spelling.
void TPDFDictionaryObject::Add(std::string_view key, TPDFObjectPtr value) {
  for (auto& item : items_) {
    if (SameKey(item.first, key)) {
      item.second = std::move(value);
      return;
    }
  }
  items_.emplace_back(std::string(key), std::move(value));
}

// Does not check for an existing key, so the caller must not insert one twice.
void TPDFDictionaryObject::Insert(std::size_t position, std::string_view key, TPDFObjectPtr value) {
  const auto at = items_.begin() + static_cast<std::ptrdiff_t>(std::min(position, items_.size()));
  items_.emplace(at, std::string(key), std::move(value));
}

TPDFObject* TPDFDictionaryObject::Find(std::string_view key) const {
  for (const auto& item : items_) {
    if (SameKey(item.first, key)) return item.second.get();
  }
  return nullptr;
}

// Length is placed first so that Write's later Add replaces it in place and it prints before the
// keys added after it.
TPDFStreamObject::TPDFStreamObject() { dict.Add("Length", MakeInteger(0)); }

TPDFStreamObject::TPDFStreamObject(const std::uint8_t* copydata, std::size_t copylength) : TPDFStreamObject() {
  AddContent(copydata, copylength);
}

void TPDFStreamObject::AddContent(const std::uint8_t* data, std::size_t datalen) {
  databuf.insert(databuf.end(), data, data + datalen);
}

void TPDFStreamObject::AddContent(std::string_view text) {
  AddContent(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
}

// Records where the stream's bytes will start: the cache's size at this moment.
void TPDFStreamObject::StartCache(TTemporaryFileStream& documentCache) {
  if (cache) throw std::logic_error("a PDF stream goes into the cache once");
  cache = &documentCache;
  cacheOffset = documentCache.Size();
  cacheLength = 0;
}

// A second call on a cached stream with an empty databuf does nothing. Data added after caching
// makes it throw.
void TPDFStreamObject::FlushToCache(TTemporaryFileStream& documentCache) {
  if (cache) {
    if (!databuf.empty()) throw std::logic_error("a cached PDF stream takes no more data");
    return;
  }
  StartCache(documentCache);
  documentCache.Write(databuf.data(), databuf.size());
  cacheLength = databuf.size();
  databuf = {};
}

void TPDFStreamObject::Write(CountingSink& out) {
  Position = out.Position();
  // Length is set from DataLength at write time, so it counts the cached bytes or databuf,
  // whichever holds the data.
  dict.Add("Length", MakeInteger(static_cast<std::int64_t>(DataLength())));
  dict.Write(out);
  out.Write("\nstream\n");
  if (cache) {
    cache->CopyTo(out, cacheOffset, cacheLength);
  } else {
    out.Write(databuf.data(), databuf.size());
  }
  out.Write("\nendstream");
}

}  // namespace quorvane
