// The codec's vector paths. From UTF-8, for the characters that make up nearly all of a Russian
// text: ASCII, the Cyrillic letters of D0/D1 (Ё and ё among them), the dashes and quotes of E2 80
// 9x, « » and the no-break space; they stop where anything else comes, and the scalar codec
// (cp1251.cpp) goes on from there, so that it alone decides every other character and every
// error. Into UTF-8, for every byte on AVX2 and AVX-512, the scalar codec writing what they leave;
// elsewhere the scalar codec writes it all, as it measured faster than SSE4's and SSSE3's vectors.
#pragma once

#include <cstddef>
#include <cstdint>

namespace lexomat::cp1251 {

// How far a vector path got: the input bytes it read and the output bytes it wrote.
struct Progress {
  std::size_t read = 0;
  std::size_t written = 0;
};

// Decodes UTF-8 from in into Windows-1251 bytes at out while the characters are of the common
// kinds, stopping at a character boundary: where another kind comes, or near the end (the last
// few bytes are left). out has room for n bytes.
Progress DecodeCommonUtf8(const char* in, std::size_t n, char* out);

// The Windows-1251 bytes of the leading units of in (UCS-2, or Latin-1 as Python stores a str of
// either) that are of the common kinds, or that Windows-1251 has, at out; returns how many units
// they are. out has room for n bytes.
std::size_t Ucs2CommonToBytes(const std::uint16_t* in, std::size_t n, char* out);
std::size_t Latin1CommonToBytes(const std::uint8_t* in, std::size_t n, char* out);

// The size of the UTF-8 form of the n Windows-1251 bytes at in.
std::size_t Utf8SizeOf(const char* in, std::size_t n);

// Writes the UTF-8 form of the n Windows-1251 bytes at in at out, where room bytes may be written,
// room being no less than the form's size (cp1251_utf8_vectors.cpp); the bytes not taken are left
// to the scalar codec. Returns how far it got.
Progress EncodeUtf8(const char* in, std::size_t n, char* out, std::size_t room);

// The same on AVX-512 VBMI2 (cp1251_vbmi.cpp); only where the processor has it.
Progress VbmiDecodeCommonUtf8(const char* in, std::size_t n, char* out);

// On AVX-512 VBMI2 only: the size of the UTF-8 form of the n Windows-1251 bytes at in, and that
// form written at out, all of it, where room bytes (no fewer than its size) may be written;
// returns its size.
std::size_t VbmiUtf8Size(const char* in, std::size_t n);
std::size_t VbmiEncodeUtf8(const char* in, std::size_t n, char* out, std::size_t room);

}  // namespace lexomat::cp1251
