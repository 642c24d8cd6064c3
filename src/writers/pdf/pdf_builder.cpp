/*
 * Assembles a PDF document in memory and writes it out in one forward pass. The constructor
 * registers the catalog, shared resources and info dictionaries as the first indirect objects, so
 * the catalog is object 1; each page adds a content stream and a page dictionary that refer to
 * those shared resources. SaveToStream fills the info dictionary (and, for PDF/A, the metadata and
 * output intent), builds the page tree, then writes header, objects, cross-reference table and
 * trailer through a CountingSink that records each object's byte offset. Objects are numbered in
 * the order they are registered, and the xref table lists them in that order.
 */
#include "writers/pdf/pdf_builder.h"

#include <cstdio>
#include <random>
#include <stdexcept>

#include "writers/pdf/pdf_glyphless_font.h"
#include "writers/pdf/pdf_text.h"
#include "writers/pdf/pdfa_metadata.h"

namespace quorvane {

namespace {

std::string CreationDateText(std::time_t when) {
  // A time of 0 means now; the date is local time without a zone, as D:YYYYMMDDHHmmSS.
  if (when == 0) when = std::time(nullptr);
  std::tm local{};
  localtime_r(&when, &local);
  char text[40];
  std::snprintf(text, sizeof text, "D:%04d%02d%02d%02d%02d%02d", local.tm_year + 1900, local.tm_mon + 1,
                local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
  return text;
}

// 128 random bits as 32 lower-case hex digits.
std::string NewDocumentId() {
  std::random_device random;
  std::string id;
  for (int i = 0; i < 4; ++i) {
    char part[9];
    // Each call gives 32 bits as eight hex digits; four calls make the 128 bits.
    std::snprintf(part, sizeof part, "%08x", static_cast<unsigned>(random()));
    id += part;
  }
  return id;
}


}  // namespace

TPDFBuilder::TPDFBuilder(TPDFWriterSettings settings) : settings_(std::move(settings)) {
  catalog.Add("Type", MakeName("Catalog"));
  // Registered first, the catalog gets index 1, which the trailer's "/Root 1 0 R" relies on.
  AddIndirectObject(catalog);

  auto procSet = std::make_unique<TPDFArrayObject>();
  procSet->Add(MakeName("PDF"));
  procSet->Add(MakeName("ImageB"));
  // ProcSet lists PDF and ImageB; the three empty dictionaries are reached later through
  // ResourceDictionary.
  resources.Add("ProcSet", std::move(procSet));
  resources.Add("XObject", std::make_unique<TPDFDictionaryObject>());
  resources.Add("Font", std::make_unique<TPDFDictionaryObject>());
  resources.Add("ExtGState", std::make_unique<TPDFDictionaryObject>());
  // Every page refers to this one resource dictionary.
  AddIndirectObject(resources);

  AddIndirectObject(info);
}

TPDFBuilder::~TPDFBuilder() = default;

void TPDFBuilder::AddIndirectObject(TPDFObject& obj) {
  indirectObjects.push_back(&obj);
  // Index is the 1-based object number; it must be set before anything refers to the object with
  // MakeRef.
  obj.Index = static_cast<std::int32_t>(indirectObjects.size());
}

TPDFDictionaryObject& TPDFBuilder::ResourceDictionary(std::string_view key) {
  // The cast holds only for keys whose value is a dictionary: XObject, Font or ExtGState.
  return static_cast<TPDFDictionaryObject&>(*resources.Find(key));
}

int TPDFBuilder::AddPage(int paperWidth, int paperHeight) {
  auto content = std::make_unique<TPDFStreamObject>();
  // Registered before the page so the page's /Contents can refer to its number.
  AddIndirectObject(*content);

  auto page = std::make_unique<TPDFDictionaryObject>();
  page->Add("Type", MakeName("Page"));
  page->Add("Resources", MakeRef(resources.Index));
  auto mediaBox = std::make_unique<TPDFArrayObject>();
  for (const int value : {0, 0, paperWidth, paperHeight}) mediaBox->Add(MakeInteger(value));
  page->Add("MediaBox", std::move(mediaBox));
  page->Add("Contents", MakeRef(content->Index));
  AddIndirectObject(*page);

  contentStreams.push_back(std::move(content));
  pages.push_back(std::move(page));
  pagesSizes.push_back({static_cast<double>(paperWidth), static_cast<double>(paperHeight)});
  // The new page becomes current.
  fPageIndex = PageCount() - 1;
  return fPageIndex;
}

int TPDFBuilder::AddPage(TIOPDFPaperSize size) {
  const TPaperSizeInfo& paper = PaperSizeInfo(size);
  return AddPage(paper.width, paper.height);
}

void TPDFBuilder::AppendPageContent(int pageIndex, std::string_view text) {
  // at throws out_of_range for a page index that was never added.
  contentStreams.at(static_cast<std::size_t>(pageIndex))->AddContent(text);
}

void TPDFBuilder::SaveToStream(ByteSink& stream, const TPDFDocumentInfo& texts, std::time_t creationTime) {
  // A second save would register a second page tree and add the info entries again, so it is
  // refused.
  if (written_) throw std::logic_error("a PDF builder is written once");
  written_ = true;
  BuildInfo(texts, creationTime);
  // The tree is registered last and owned here, so it lives until the objects are written;
  // pop_back afterwards removes it from the list.
  const std::unique_ptr<TPDFDictionaryObject> pagesTree = BuildPagesTree();
  CountingSink out(stream);
  WriteHeader(out);
  WriteObjects(out);
  WriteXrefAndTrailer(out);
  indirectObjects.pop_back();  // the page tree goes with this save
}

void TPDFBuilder::BuildInfo(const TPDFDocumentInfo& texts, std::time_t creationTime) {
  const std::pair<const char*, const std::string*> entries[] = {
      {"Title", &texts.PDF_Title},       {"Author", &texts.PDF_Author},   {"Subject", &texts.PDF_Subject},
      {"Keywords", &texts.PDF_Keywords}, {"Creator", &texts.PDF_Creator}, {"Producer", &texts.PDF_Producer},
  };
  // The Info date and the PDF/A metadata both use this one time.
  if (creationTime == 0) creationTime = std::time(nullptr);
  // A PDF/A's texts are Unicode and its date has a time zone, so that they
  // read the same as in its metadata.
  for (const auto& [key, text] : entries) {
    if (!text->empty())
      info.Add(key, std::make_unique<TPDFStringObject>(settings_.PdfA ? Utf16TextFromWindows1252(*text) : *text));
  }
  info.Add("CreationDate", std::make_unique<TPDFStringObject>(settings_.PdfA ? PdfDateWithZone(creationTime)
                                                                             : CreationDateText(creationTime)));
  if (settings_.PdfA) BuildPdfAParts(texts, creationTime);
}

void TPDFBuilder::BuildPdfAParts(const TPDFDocumentInfo& texts, std::time_t creationTime) {
  // The XMP packet takes title, creator, producer and the same creation time as the Info
  // dictionary.
  const std::string xmp = XmpPacket({texts.PDF_Title, texts.PDF_Creator, texts.PDF_Producer, creationTime});
  auto metadata = std::make_unique<TPDFStreamObject>(reinterpret_cast<const std::uint8_t*>(xmp.data()), xmp.size());
  metadata->dict.Add("Type", MakeName("Metadata"));
  metadata->dict.Add("Subtype", MakeName("XML"));
  AddIndirectObject(*metadata);
  catalog.Add("Metadata", MakeRef(metadata->Index));

  const std::vector<std::uint8_t> icc = SrgbIccProfile();
  auto profile = std::make_unique<TPDFStreamObject>(icc.data(), icc.size());
  // N is 3 because the sRGB profile has three colour components.
  profile->dict.Add("N", MakeInteger(3));
  AddIndirectObject(*profile);
  auto intent = std::make_unique<TPDFDictionaryObject>();
  intent->Add("Type", MakeName("OutputIntent"));
  // GTS_PDFA1 is the output-intent subtype PDF/A uses.
  intent->Add("S", MakeName("GTS_PDFA1"));
  intent->Add("OutputConditionIdentifier", std::make_unique<TPDFStringObject>("sRGB IEC61966-2.1"));
  intent->Add("Info", std::make_unique<TPDFStringObject>("sRGB IEC61966-2.1"));
  intent->Add("DestOutputProfile", MakeRef(profile->Index));
  auto intents = std::make_unique<TPDFArrayObject>();
  intents->Add(std::move(intent));
  catalog.Add("OutputIntents", std::move(intents));
  pdfaObjects_.push_back(std::move(metadata));
  pdfaObjects_.push_back(std::move(profile));
  // A glyph-less font, present only if text used it, is completed before anything is written.
  if (glyphLess_) CompleteGlyphLessFont();
}

std::unique_ptr<TPDFDictionaryObject> TPDFBuilder::BuildPagesTree() {
  auto tree = std::make_unique<TPDFDictionaryObject>();
  AddIndirectObject(*tree);
  tree->Add("Type", MakeName("Pages"));
  auto kids = std::make_unique<TPDFArrayObject>();
  for (const auto& page : pages) {
    kids->Add(MakeRef(page->Index));
    // /Parent is added only now, once the tree's object number is known.
    page->Add("Parent", MakeRef(tree->Index));
  }
  tree->Add("Kids", std::move(kids));
  tree->Add("Count", MakeInteger(PageCount()));
  catalog.Add("Pages", MakeRef(tree->Index));
  return tree;
}

void TPDFBuilder::WriteHeader(CountingSink& out) {
  // PDF/A output is marked 1.7, other output 1.4.
  out.Write(settings_.PdfA ? "%PDF-1.7\n" : "%PDF-1.4\n");
  // Binary bytes tell transfer programs that the file is not text.
  out.Write("%\xC8\xD2\xF0\xFE\n");
}

void TPDFBuilder::WriteObjects(CountingSink& out) {
  for (TPDFObject* object : indirectObjects) {
    // The offset is taken before the "N 0 obj" line, since the xref entry must point at that line.
    const std::uint64_t objectLine = out.Position();
    out.Write(std::to_string(object->Index) + " 0 obj\n");
    object->Write(out);
    out.Write("\nendobj\n");
    object->Position = objectLine;
  }
}

void TPDFBuilder::WriteXrefAndTrailer(CountingSink& out) {
  const std::uint64_t xrefStart = out.Position();
  // Size counts object 0, the free-list head, plus every registered object.
  const std::string size = std::to_string(indirectObjects.size() + 1);
  out.Write("xref\n0 " + size + "\n");
  // Entry 0 is the head of the free list, with generation 65535.
  out.Write("0000000000 65535 f \n");
  // Objects are listed in registration order, which matches their numbers 1, 2, 3 and so on, so
  // the table is one run from 0.
  for (const TPDFObject* object : indirectObjects) out.Write(FormatXrefEntry(object->Position));
  // The same fresh ID is written twice, as both the first and the current ID of a newly made file.
  const std::string id = "<" + NewDocumentId() + ">";
  out.Write("trailer\n<< /Size " + size + "\n/Root 1 0 R\n/Info " + std::to_string(info.Index) +
            " 0 R\n/ID [" + id + " " + id + "]>>\n");
  // startxref gives the byte offset of the "xref" keyword, taken before it was written.
  out.Write("startxref\n" + std::to_string(xrefStart) + "\n%%EOF\n");
}

}  // namespace quorvane
