#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace quorvane::codecs {

// The adaptive binary arithmetic coder of JBIG2 and JPEG 2000 (the MQ coder):
// each decision is coded with the probability state of its context, which
// learns from the decisions coded with it before. Decisions are coded
// through a Coding.
class MqEncoder {
 public:
  // One probability state per context, all starting at state 0 with MPS 0.
  explicit MqEncoder(std::size_t contexts);
  MqEncoder(const MqEncoder&) = delete;
  MqEncoder& operator=(const MqEncoder&) = delete;

  class Coding;

  // Codes the last bits and the end marker; the coded bytes are then Bytes().
  void Finish();
  const std::vector<std::uint8_t>& Bytes() const { return bytes_; }

 private:
  // A context's state: its row of the probability table times two, plus the
  // MPS. Not a plain byte, which could alias the registers.
  enum class State : std::uint8_t {};
  // Eight bytes, so that a step is found with one scaled index.
  struct alignas(8) Step {
    std::uint16_t qe;
    State nextMps, nextLps;
    // The doublings that take Qe to 0x8000 or above.
    std::uint8_t qeShift;
  };
  static const std::array<Step, 94> kSteps;

  struct Registers {
    std::uint32_t a = 0x8000;  // the interval
    std::uint32_t c = 0;       // the code
    int ct = 12;               // shifts left before the next byte goes out
  };

  // Where the next byte goes, with room for the bytes of `decisions` more.
  std::uint8_t* Room(std::size_t decisions);

  std::vector<State> states_;
  Registers registers_;
  // bytes_[0] stands before the code and is never written: carries into it
  // cannot happen. Past `used_` is room for the next Coding.
  std::vector<std::uint8_t> bytes_{0};
  std::size_t used_ = 1;
};

// Codes decisions on a copy of the coder's registers and output position,
// which a tight loop keeps in machine registers (the members would go
// through memory at every decision). Its coding is always inlined and calls
// nothing, for the same reason. The copy goes back to the coder when the
// Coding ends.
class MqEncoder::Coding {
 public:
  // Makes room for the bytes of at most `decisions` decisions.
  Coding(MqEncoder& coder, std::size_t decisions)
      : coder_(coder),
        states_(coder.states_.data()),
        a_(coder.registers_.a),
        c_(coder.registers_.c),
        ct_(coder.registers_.ct),
        out_(coder.Room(decisions)) {}
  ~Coding() {
    coder_.registers_ = {a_, c_, ct_};
    coder_.used_ = static_cast<std::size_t>(out_ - coder_.bytes_.data());
  }
  Coding(const Coding&) = delete;
  Coding& operator=(const Coding&) = delete;

  [[gnu::always_inline]] void Encode(std::uint32_t context, int bit) {
    State& state = states_[context];
    const Step step = kSteps[static_cast<std::size_t>(state)];
    const std::uint32_t qe = step.qe;
    std::uint32_t a = a_ - qe;
    if ((static_cast<std::uint32_t>(bit) ^ static_cast<std::uint32_t>(state)) & 1) [[unlikely]] {
      // LPS: the lower part, unless it is the larger one (conditional exchange).
      // Qe's doublings come from the table; the exchanged part, A - Qe, is
      // at least 0x29FF and doubles once or twice.
      const bool exchange = a < qe;
      c_ += exchange ? qe : 0;
      const int shift = exchange ? static_cast<int>(a < 0x4000) + 1 : step.qeShift;
      a = exchange ? a : qe;
      state = step.nextLps;
      a_ = a;
      Renormalise(shift);
      return;
    }
    // MPS. Mostly A stays at 0x8000 or above: then the MPS is the upper
    // part as it is. A branch, well foreseen, keeps the state's store and
    // the next decision off the wait for A.
    if (a >= 0x8000) [[likely]] {
      a_ = a;
      c_ += qe;
      return;
    }
    const bool exchange = a < qe;
    c_ += exchange ? 0 : qe;
    a = exchange ? qe : a;
    state = step.nextMps;
    // A is now at least 0x8000 - 0x5601 (or Qe above 0x4000): it doubles
    // once or twice. A comparison is quicker than counting its leading
    // zeros, which is slow on some processors.
    const int shift = 1 + static_cast<int>(a < 0x4000);
    if (shift >= ct_) {
      a_ = a;
      Renormalise(shift);
      return;
    }
    a_ = a << shift;
    c_ <<= shift;
    ct_ -= shift;
  }

  // Codes `count` equal decisions in one context; runs of the more probable
  // value are summed up to each renormalisation, with the same result as
  // coding them one by one.
  [[gnu::always_inline]] void EncodeRun(std::uint32_t context, int bit, int count) {
    while (count > 0) {
      const State state = states_[context];
      if (static_cast<std::uint32_t>(bit) == (static_cast<std::uint32_t>(state) & 1)) {
        const std::uint32_t qe = kSteps[static_cast<std::size_t>(state)].qe;
        const std::uint32_t total = static_cast<std::uint32_t>(count) * qe;
        // Decisions that leave A at or above 0x8000 need no renormalisation;
        // the product spares the division for the usual short run.
        const std::uint32_t quiet = a_ - 0x8000 >= total ? static_cast<std::uint32_t>(count) : (a_ - 0x8000) / qe;
        a_ -= quiet * qe;
        c_ += quiet * qe;
        count -= static_cast<int>(quiet);
        if (count == 0) return;
      }
      Encode(context, bit);
      --count;
    }
  }

 private:
  friend class MqEncoder;

  // `shift` doublings of A and C, with a byte out whenever CT runs down.
  void Renormalise(int shift) {
    while (shift >= ct_) {
      a_ <<= ct_;
      c_ <<= ct_;
      shift -= ct_;
      ByteOut();
    }
    a_ <<= shift;
    c_ <<= shift;
    ct_ -= shift;
  }

  void ByteOut() {
    if (out_[-1] != 0xFF && c_ >= 0x8000000) {
      ++out_[-1];  // the carry
      c_ &= 0x7FFFFFF;
    }
    if (out_[-1] == 0xFF) {
      // After 0xFF only seven bits go out, so no marker code can arise.
      *out_++ = static_cast<std::uint8_t>(c_ >> 20);
      c_ &= 0xFFFFF;
      ct_ = 7;
    } else {
      *out_++ = static_cast<std::uint8_t>(c_ >> 19);
      c_ &= 0x7FFFF;
      ct_ = 8;
    }
  }

  // The last bits, for MqEncoder::Finish.
  void Flush();

  MqEncoder& coder_;
  State* states_;
  std::uint32_t a_, c_;
  int ct_;
  std::uint8_t* out_;
};

}  // namespace quorvane::codecs
