#include "writers/codecs/mq_encoder.h"

#include <algorithm>
#include <bit>

namespace quorvane::codecs {

namespace {

// Qe, next row after an MPS, next row after an LPS, MPS switch on LPS.
struct Row {
  std::uint16_t qe;
  std::uint8_t nextMps, nextLps, switchMps;
};
constexpr Row kTable[47] = {
    {0x5601, 1, 1, 1},   {0x3401, 2, 6, 0},   {0x1801, 3, 9, 0},   {0x0AC1, 4, 12, 0},  {0x0521, 5, 29, 0},
    {0x0221, 38, 33, 0}, {0x5601, 7, 6, 1},   {0x5401, 8, 14, 0},  {0x4801, 9, 14, 0},  {0x3801, 10, 14, 0},
    {0x3001, 11, 17, 0}, {0x2401, 12, 18, 0}, {0x1C01, 13, 20, 0}, {0x1601, 29, 21, 0}, {0x5601, 15, 14, 1},
    {0x5401, 16, 14, 0}, {0x5101, 17, 15, 0}, {0x4801, 18, 16, 0}, {0x3801, 19, 17, 0}, {0x3401, 20, 18, 0},
    {0x3001, 21, 19, 0}, {0x2801, 22, 19, 0}, {0x2401, 23, 20, 0}, {0x2201, 24, 21, 0}, {0x1C01, 25, 22, 0},
    {0x1801, 26, 23, 0}, {0x1601, 27, 24, 0}, {0x1401, 28, 25, 0}, {0x1201, 29, 26, 0}, {0x1101, 30, 27, 0},
    {0x0AC1, 31, 28, 0}, {0x09C1, 32, 29, 0}, {0x08A1, 33, 30, 0}, {0x0521, 34, 31, 0}, {0x0441, 35, 32, 0},
    {0x02A1, 36, 33, 0}, {0x0221, 37, 34, 0}, {0x0141, 38, 35, 0}, {0x0111, 39, 36, 0}, {0x0085, 40, 37, 0},
    {0x0049, 41, 38, 0}, {0x0025, 42, 39, 0}, {0x0015, 43, 40, 0}, {0x0009, 44, 41, 0}, {0x0005, 45, 42, 0},
    {0x0001, 45, 43, 0}, {0x5601, 46, 46, 0},
};

}  // namespace

// Every row twice, once per MPS, so one byte per context holds its whole state.
const std::array<MqEncoder::Step, 94> MqEncoder::kSteps = [] {
  std::array<Step, 94> steps{};
  for (int row = 0; row < 47; ++row) {
    for (int mps = 0; mps < 2; ++mps) {
      const Row& r = kTable[row];
      steps[row * 2 + mps] = {r.qe, static_cast<State>(r.nextMps * 2 + mps),
                              static_cast<State>(r.nextLps * 2 + (mps ^ r.switchMps)),
                              static_cast<std::uint8_t>(std::countl_zero(r.qe))};
    }
  }
  return steps;
}();

MqEncoder::MqEncoder(std::size_t contexts) : states_(contexts) {}

std::uint8_t* MqEncoder::Room(std::size_t decisions) {
  // A decision shifts at most 15 times, which makes at most three bytes.
  const std::size_t needed = used_ + 3 * decisions;
  if (bytes_.size() < needed) bytes_.resize(std::max(needed, bytes_.size() * 2));
  return bytes_.data() + used_;
}

void MqEncoder::Coding::Flush() {
  // As many 1 bits as the interval allows, so the fewest bytes decide it.
  const std::uint32_t top = c_ + a_;
  c_ |= 0xFFFF;
  if (c_ >= top) c_ -= 0x8000;
  c_ <<= ct_;
  ByteOut();
  c_ <<= ct_;
  ByteOut();
}

void MqEncoder::Finish() {
  Coding(*this, 1).Flush();
  bytes_.resize(used_);
  if (bytes_.back() != 0xFF) bytes_.push_back(0xFF);
  bytes_.push_back(0xAC);
  bytes_.erase(bytes_.begin());
}

}  // namespace quorvane::codecs
