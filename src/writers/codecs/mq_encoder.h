#pragma once

#include <cstdint>
#include <vector>

namespace quorvane::codecs {

// The adaptive binary arithmetic coder of JBIG2 and JPEG 2000 (the MQ coder):
// each decision is coded with the probability state of its context, which
// learns from the decisions coded with it before.
class MqEncoder {
 public:
  // One probability state per context, all starting at state 0 with MPS 0.
  explicit MqEncoder(std::size_t contexts);

  void Encode(std::uint32_t context, int bit) {
    State& state = states_[context];
    const std::uint32_t qe = kTable[state.index].qe;
    if (bit == state.mps) {
      a_ -= qe;
      if (a_ & 0x8000) {
        c_ += qe;
        return;
      }
      if (a_ < qe) {
        a_ = qe;
      } else {
        c_ += qe;
      }
      state.index = kTable[state.index].nextMps;
      Renormalise();
    } else {
      a_ -= qe;
      if (a_ < qe) {
        c_ += qe;
      } else {
        a_ = qe;
      }
      if (kTable[state.index].switchMps) state.mps ^= 1;
      state.index = kTable[state.index].nextLps;
      Renormalise();
    }
  }

  // Codes `count` equal decisions in one context; runs of the more probable
  // value are summed up to each renormalisation, with the same result as
  // coding them one by one.
  void EncodeRun(std::uint32_t context, int bit, int count) {
    State& state = states_[context];
    if (bit != state.mps) {
      for (; count > 0; --count) Encode(context, bit);
      return;
    }
    while (count > 0) {
      const std::uint32_t qe = kTable[state.index].qe;
      // Decisions that leave A at or above 0x8000 need no renormalisation.
      const std::uint32_t quiet = (a_ - 0x8000) / qe;
      if (static_cast<std::uint32_t>(count) <= quiet) {
        a_ -= static_cast<std::uint32_t>(count) * qe;
        c_ += static_cast<std::uint32_t>(count) * qe;
        return;
      }
      a_ -= quiet * qe;
      c_ += quiet * qe;
      count -= static_cast<int>(quiet);
      Encode(context, bit);
      --count;
    }
  }

  // Codes the last bits and the end marker; the coded bytes are then Bytes().
  void Finish();
  const std::vector<std::uint8_t>& Bytes() const { return bytes_; }

 private:
  struct Row {
    std::uint16_t qe;
    std::uint8_t nextMps, nextLps, switchMps;
  };
  struct State {
    std::uint8_t index = 0;
    std::uint8_t mps = 0;
  };
  static const Row kTable[47];

  void Renormalise() {
    do {
      a_ <<= 1;
      c_ <<= 1;
      if (--ct_ == 0) ByteOut();
    } while ((a_ & 0x8000) == 0);
  }
  void ByteOut();

  std::vector<State> states_;
  std::uint32_t a_ = 0x8000;
  std::uint32_t c_ = 0;
  int ct_ = 12;
  // bytes_[0] stands before the code and is never written: carries into it cannot happen.
  std::vector<std::uint8_t> bytes_{0};
};

}  // namespace quorvane::codecs
