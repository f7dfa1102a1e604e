// A 256-entry byte mapping written as classes of bytes: a byte x of row x >> 4 and column x & 15
// has the class bits rowClass[row] & columnClass[column], each bit one rectangle of the table
// (a set of rows by a set of columns) that the byte lies in; its change is lowChange[class & 15]
// (none when bit 7 is set) combined with highChange[class >> 4], added to x or xor-ed with it.
// Four 16-byte lookups a vector, whatever the number of rows the table changes, where the bytes
// that a table changes fall into few such rectangles (the case tables and small replacements).
#pragma once

#include <array>
#include <cstdint>
#include <optional>

namespace lexomat {

struct ByteClasses {
  alignas(16) std::uint8_t rowClass[16] = {};
  alignas(16) std::uint8_t columnClass[16] = {};
  alignas(16) std::uint8_t lowChange[16] = {};
  alignas(16) std::uint8_t highChange[16] = {};
  bool xorChanges = false;  // else added
  // Whether no byte's class has bit 3, noted by ClassesOf: the high lookup's index then needs no
  // mask (see byte_map.cpp).
  bool bitThreeUnused = false;
  // Whether every byte from 0x80 up maps to itself and class 0 changes nothing, noted by
  // ClassesOf: the column lookup's index then needs no mask, as a byte with bit 7 looks up zero.
  bool highBytesStay = false;
};

// Quick classes for a table beside its full classes: lowChange alone maps each byte whose class
// has none of bits 4-7; those bits mark the bytes that the full classes have to map. Where a
// text's bytes are nearly all of the first kind (letters, for a case table), a vector of them
// takes one change lookup instead of two.
using QuickClasses = ByteClasses;

// Whether quick maps every byte whose class it does not mark as table does.
bool QuickClassesMapLike(const QuickClasses& quick, const std::array<unsigned char, 256>& table);

// The quick classes for table among the ones laid out (byte_class_covers.h), if any, with the
// same way of changing as classes.
std::optional<QuickClasses> QuickClassesOf(const std::array<unsigned char, 256>& table,
                                           const ByteClasses& classes);

// What classes make of byte x: the reference that the vector form is tested against.
inline std::uint8_t ClassMapped(const ByteClasses& classes, std::uint8_t x) {
  const std::uint8_t cls = classes.rowClass[x >> 4] & classes.columnClass[x & 15];
  const std::uint8_t low = (cls & 0x80) ? 0 : classes.lowChange[cls & 15];
  const std::uint8_t high = classes.highChange[cls >> 4];
  if (classes.xorChanges) return static_cast<std::uint8_t>(x ^ low ^ high);
  return static_cast<std::uint8_t>(x + low + high);
}

// Whether classes map every byte as table does.
bool ClassesMapLike(const ByteClasses& classes, const std::array<unsigned char, 256>& table);

// Classes for table: one of the searched covers (byte_class_covers.h) when it maps like table,
// else one class bit for each rectangle of bytes that the table changes alike, when eight bits
// hold them; none otherwise.
std::optional<ByteClasses> ClassesOf(const std::array<unsigned char, 256>& table);

}  // namespace lexomat
