/*
 * Draws the pages of a barcode reading table. Each cell names a zint symbology, a resolution and a
 * page condition. DrawTablePage turns a cell and a page index into a seeded page, together with
 * the texts a reader must return for it. The condition picks the paper colour, turn, module size,
 * placement, a second code, and blur or salt-and-pepper, and all of these go to DrawDocumentPage.
 * CellName joins the symbology, dpi and condition names into a label.
 */
#include "code_test_pages.h"

#include <zint.h>

#include <random>
#include <stdexcept>

#include "fixture_pages.h"

namespace quorvane::testing {

namespace {

constexpr double kPageWidthMm = 210;
constexpr double kSmallModuleMm = 0.17;
constexpr double kBlurMm = 0.15;
constexpr double kSaltAndPepper = 0.01;

// Writes the lowest `count` decimal digits with leading zeros and drops any higher digits:
// Digits(7, 3) is "007" and Digits(1234, 2) is "34".
std::string Digits(unsigned value, int count) {
  std::string digits(std::size_t(count), '0');
  for (int i = count - 1; i >= 0; --i, value /= 10) digits[std::size_t(i)] = char('0' + value % 10);
  return digits;
}

// EAN-13 check digit over the first twelve digits: weights 1 and 3 from the left.
char Ean13CheckDigit(const std::string& twelve) {
  int sum = 0;
  for (std::size_t i = 0; i < 12; ++i) sum += (twelve[i] - '0') * (i % 2 == 0 ? 1 : 3);
  // The outer %10 turns a sum that is a multiple of ten into 0 rather than 10. For "400000000000"
  // the sum is 4, which gives 6.
  return char('0' + (10 - sum % 10) % 10);
}

// The text zint encodes and the text a reader gives back.
struct CodeTexts {
  std::string encoded, read;
};

// Only EAN-13 reads back differently from what was encoded, because the reader adds the check
// digit. Number 5 gives "400000000005", with sum 4 + 5×3 = 19 and check digit 1, so
// "4000000000051" is read.
CodeTexts Texts(int symbology, unsigned number) {
  switch (symbology) {
    case BARCODE_CODE128: return {"RE-2020-" + Digits(number, 4), "RE-2020-" + Digits(number, 4)};
    case BARCODE_CODE39: return {"LS-" + Digits(number, 5), "LS-" + Digits(number, 5)};
    case BARCODE_C25INTER: return {"40000003" + Digits(number, 2), "40000003" + Digits(number, 2)};
    case BARCODE_EANX: {
      const std::string twelve = "400000000" + Digits(number, 3);
      return {twelve, twelve + Ean13CheckDigit(twelve)};
    }
    case BARCODE_QRCODE: return {"Lieferschein " + Digits(number, 5), "Lieferschein " + Digits(number, 5)};
    case BARCODE_DATAMATRIX: return {"DM-" + Digits(number, 6), "DM-" + Digits(number, 6)};
  }
  // Any symbology outside the six listed ones throws.
  throw std::invalid_argument("symbology without table texts");
}

// Only used to choose 0.33 mm modules for linear codes over 0.5 mm for the two matrix codes.
bool IsLinear(int symbology) { return symbology != BARCODE_QRCODE && symbology != BARCODE_DATAMATRIX; }

const char* SymbologyName(int symbology) {
  switch (symbology) {
    case BARCODE_CODE128: return "Code128";
    case BARCODE_CODE39: return "Code39";
    case BARCODE_C25INTER: return "ITF";
    case BARCODE_EANX: return "EAN13";
    case BARCODE_QRCODE: return "QR";
    case BARCODE_DATAMATRIX: return "DataMatrix";
  }
  return "?";
}

const char* ConditionName(TPageCondition condition) {
  switch (condition) {
    case TPageCondition::CleanGrey: return "clean_grey";
    case TPageCondition::CleanBlackWhite: return "clean_bw";
    case TPageCondition::CleanColour: return "clean_colour";
    case TPageCondition::Turned1: return "turned_1";
    case TPageCondition::Turned3: return "turned_3";
    case TPageCondition::Turned90: return "turned_90";
    case TPageCondition::Turned180: return "turned_180";
    case TPageCondition::Blurred: return "blurred";
    case TPageCondition::SaltAndPepper: return "salt_pepper";
    case TPageCondition::SmallModules: return "small_modules";
    case TPageCondition::PageEdge: return "page_edge";
    case TPageCondition::TwoCodes: return "two_codes";
  }
  return "?";
}

TFixtureColour Colour(TPageCondition condition) {
  if (condition == TPageCondition::CleanBlackWhite) return TFixtureColour::BlackWhite;
  if (condition == TPageCondition::CleanColour) return TFixtureColour::Colour;
  return TFixtureColour::Grey;
}

double Angle(TPageCondition condition) {
  switch (condition) {
    case TPageCondition::Turned1: return 1;
    case TPageCondition::Turned3: return 3;
    case TPageCondition::Turned90: return 90;
    case TPageCondition::Turned180: return 180;
    default: return 0;
  }
}

}  // namespace

TTablePage DrawTablePage(const TTableCell& cell, int index, double heightMm) {
  // The seed mixes symbology, dpi, condition and index, so each page of a cell draws the same
  // numbers, jitter and noise on every run.
  const unsigned seed = unsigned(cell.symbology) * 1000003u + unsigned(cell.dpi) * 10007u +
                        unsigned(cell.condition) * 101u + unsigned(index) + 1u;
  std::mt19937 random(seed);
  std::uniform_real_distribution<double> jitter(-5, 5);
  std::uniform_int_distribution<unsigned> number(0, 99);
  const double module = cell.condition == TPageCondition::SmallModules ? kSmallModuleMm
                        : IsLinear(cell.symbology)                     ? 0.33
                                                                       : 0.5;
  // Ranges over 100×(index % 10) plus 0..99, so index 12 gives 200..299; Digits then keeps only as
  // many digits as the symbology's text holds, such as two for ITF.
  const unsigned firstNumber = number(random) + 100u * unsigned(index % 10);
  const CodeTexts first = Texts(cell.symbology, firstNumber);
  // The jitter moves the centre by up to 5 mm either way around (155, 60) mm.
  TFixtureCode code{cell.symbology,        first.encoded,        module,
                    Angle(cell.condition), 155 + jitter(random), 60 + jitter(random)};
  if (cell.condition == TPageCondition::PageEdge) {
    // The symbol ends 2 mm before the right edge: its quiet zone is cut.
    code.centreXMm = kPageWidthMm - 2 - CodeSizeMm(code).first / 2;
  }
  std::vector<TFixtureCode> codes = {code};
  std::vector<std::string> expected = {first.read};
  // The second code takes the next number, is not turned, and sits near (60, 70) mm; both texts
  // are expected.
  if (cell.condition == TPageCondition::TwoCodes) {
    const CodeTexts second = Texts(cell.symbology, firstNumber + 1);
    codes.push_back({cell.symbology, second.encoded, module, 0, 60 + jitter(random), 70 + jitter(random)});
    expected.push_back(second.read);
  }
  TScanEffects effects;
  // The same seed drives the page noise in DrawDocumentPage.
  effects.seed = seed;
  if (cell.condition == TPageCondition::Blurred) effects.blurMm = kBlurMm;
  if (cell.condition == TPageCondition::SaltAndPepper) effects.saltAndPepper = kSaltAndPepper;
  return {DrawDocumentPage(cell.dpi, Colour(cell.condition), codes, heightMm, effects), expected};
}

std::string CellName(const TTableCell& cell) {
  return std::string(SymbologyName(cell.symbology)) + "/" + std::to_string(cell.dpi) + "dpi/" +
         ConditionName(cell.condition);
}

}  // namespace quorvane::testing
