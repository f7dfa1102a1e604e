// ASCII stands for itself and А–я (C0–FF) lie 0x350 above their bytes; the 64 bytes 80–BF, Ё ё,
// the dashes and the quotes among them, come from the codec's table by byte shuffles: the low
// and the high byte of each unit from a table of 16 for each of the four rows, picked by the
// row. Targets of 16-byte vectors or none, and the end that fills no vector, look each byte up.
#include "toolkit/cp1251_wide.h"

#include <array>
#include <cstdint>

#include "toolkit/cp1251.h"
#include "toolkit/simd_target.h"

#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "toolkit/cp1251_wide.cpp"
#include "hwy/foreach_target.h"  // IWYU pragma: keep
#include "hwy/highway.h"

// What every target shares, once though the file is read once per target.
#ifndef LEXOMAT_CP1251_WIDE_SHARED
#define LEXOMAT_CP1251_WIDE_SHARED
namespace lexomat::cp1251::wide {

// The low and the high bytes of the units of 80–BF, row by row (80–8F, 90–9F, A0–AF, B0–BF).
struct RowTables {
  alignas(16) std::uint8_t low[4][16];
  alignas(16) std::uint8_t high[4][16];
};

inline const RowTables& Rows() {
  static const RowTables rows = [] {
    RowTables t{};
    for (int b = 0x80; b < 0xC0; ++b) {
      const char16_t unit = kCodePoints[b];
      t.low[(b >> 4) & 3][b & 15] = static_cast<std::uint8_t>(unit & 0xFF);
      t.high[(b >> 4) & 3][b & 15] = static_cast<std::uint8_t>(unit >> 8);
    }
    return t;
  }();
  return rows;
}

inline void Looked(const std::uint8_t* in, std::size_t n, std::uint16_t* out) {
  for (std::size_t i = 0; i < n; ++i) out[i] = kCodePoints[in[i]];
}

}  // namespace lexomat::cp1251::wide
#endif

namespace lexomat::cp1251 {

HWY_BEFORE_NAMESPACE();
namespace wide {
namespace HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

// Vectors of 16 bytes widen only 8 bytes for their eight shuffles, slower than the table: the
// table there, as on the baseline.
#if HWY_MAX_BYTES < 32
void Widen(const std::uint8_t* in, std::size_t n, std::uint16_t* out, const RowTables&) {
  Looked(in, n, out);
}
#else
void Widen(const std::uint8_t* in, std::size_t n, std::uint16_t* out, const RowTables& rows) {
  const hn::ScalableTag<std::uint16_t> d;
  const hn::Rebind<std::uint8_t, decltype(d)> narrow;
  const hn::Repartition<std::uint8_t, decltype(d)> bytes;
  const hn::RebindToSigned<decltype(d)> di;  // a byte's value compares alike signed
  using U = hn::Vec<decltype(d)>;
  hn::Vec<decltype(bytes)> low[4], high[4];
  for (int r = 0; r < 4; ++r) {
    low[r] = hn::LoadDup128(bytes, rows.low[r]);
    high[r] = hn::LoadDup128(bytes, rows.high[r]);
  }
  // The unit of row r for each lane's low nibble: its low byte, and its high byte shifted up.
  const auto fromRow = [&](int r, hn::Vec<decltype(bytes)> index) {
    const U lo = hn::BitCast(d, hn::TableLookupBytesOr0(low[r], index));
    const U hi = hn::BitCast(d, hn::TableLookupBytesOr0(high[r], index));
    return hn::Or(lo, hn::ShiftLeft<8>(hi));
  };
  const std::size_t lanes = hn::Lanes(d);
  std::size_t i = 0;
  for (; i + lanes <= n; i += lanes) {
    const U b = hn::PromoteTo(d, hn::LoadU(narrow, in + i));
    U unit = hn::IfThenElse(hn::RebindMask(d, hn::Gt(hn::BitCast(di, b), hn::Set(di, 0xBF))),
                            hn::Add(b, hn::Set(d, 0x350)), b);
    const auto middle = hn::Eq(hn::And(b, hn::Set(d, 0xC0)), hn::Set(d, 0x80));
    // Looked up in every vector: Russian text has a dash, a quote or an ё in about every other
    // one, so that a branch around it would be mispredicted half the time (twice as slow).
    // The high byte of each index is 0x80, which looks up a zero.
    const auto index = hn::BitCast(bytes, hn::Or(hn::And(b, hn::Set(d, 0x0F)), hn::Set(d, 0x8000)));
    const U row = hn::And(b, hn::Set(d, 0x30));
    U looked = fromRow(3, index);
    looked = hn::IfThenElse(hn::Eq(row, hn::Set(d, 0x20)), fromRow(2, index), looked);
    looked = hn::IfThenElse(hn::Eq(row, hn::Set(d, 0x10)), fromRow(1, index), looked);
    looked = hn::IfThenElse(hn::Eq(row, hn::Zero(d)), fromRow(0, index), looked);
    unit = hn::IfThenElse(middle, looked, unit);
    hn::StoreU(unit, d, out + i);
  }
  Looked(in + i, n - i, out + i);
}
#endif
}  // namespace HWY_NAMESPACE
}  // namespace wide
HWY_AFTER_NAMESPACE();

}  // namespace lexomat::cp1251

#if HWY_ONCE
namespace lexomat::cp1251 {
namespace wide {
HWY_EXPORT(Widen);
}  // namespace wide

void WideOf(const char* in, std::size_t n, std::uint16_t* out) {
  HWY_DYNAMIC_DISPATCH(wide::Widen)
  (reinterpret_cast<const std::uint8_t*>(in), n, out, wide::Rows());
}
}  // namespace lexomat::cp1251
#endif  // HWY_ONCE
