// SPDX-License-Identifier: MIT
// Text: a counted string of Windows-1251 bytes with 1-based positions and value semantics,
// and the primitives that the whole library is built on. Lengths and positions are signed 32-bit.
// Texts compare and order byte by byte as unsigned values (the code order of Windows-1251, not
// the alphabet's: "Ё" sorts before "А" and "ё" after "я"), hash by their bytes (std::hash), and
// a stream shows their UTF-8 form, as what() of the library's exceptions gives its message.
// A Text may read bytes that another owns (Text::Borrowing), so that a front end hands the
// library its caller's buffer without a copy.
#pragma once

#if __cplusplus < 202002L
#error "Lexomat's headers need C++20: compile with -std=c++20 or later"
#endif

#include <compare>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <string>
#include <string_view>
#include <utility>

namespace lexomat {

class Text {
 public:
  Text() = default;
  // The bytes as they stand, taken as Windows-1251. Explicit, so that a UTF-8 literal cannot
  // pass for a Text unnoticed: v.NotLang("привет") does not compile.
  explicit Text(const char* s) : bytes_(s) {}
  explicit Text(std::string s) : bytes_(std::move(s)) {}
  explicit Text(std::string_view s) : bytes_(s) {}
  // The Windows-1251 form of UTF-8 text, so that v.NotLang(u8"привет") means what it says. A
  // character that Windows-1251 lacks, or malformed UTF-8, raises EConvertError as
  // cp1251::FromUtf8 does.
  Text(const char8_t* utf8) : Text(std::u8string_view(utf8)) {}
  Text(const std::u8string& utf8) : Text(std::u8string_view(utf8)) {}
  Text(std::u8string_view utf8);
  // A plain literal where a Text is meant stops the compile with this one message: its bytes are
  // the source's UTF-8, which would be read as Windows-1251. Text("…") still takes them as bytes,
  // as Text(buffer) takes a char array's up to its first zero.
  template <std::size_t N>
  explicit Text(char (&buffer)[N]) : Text(static_cast<const char*>(buffer)) {}
  template <std::size_t N>
  Text(const char (&)[N]) {
    static_assert(N == 0,
                  "a plain \"...\" literal is no Text: write u8\"...\" for text, "
                  "or Text(\"...\") for Windows-1251 bytes");
  }

  // A Text that reads the bytes of zeroTerminated where they are, without a copy: for a caller
  // that keeps them, and the zero after them, alive and unchanged for as long as this Text and
  // whatever it is moved into live (a front end's argument, for the length of one call). It
  // owns its bytes from the first change on (but for DropFront, which reads on in them), and a
  // copy of it always does, so the borrowed bytes are never written and no copy outlives them.
  static Text Borrowing(std::string_view zeroTerminated) {
    Text t;
    t.borrowed_ = zeroTerminated;
    return t;
  }
  // Whether the bytes are another's (Borrowing), not yet copied.
  bool borrowed() const { return borrowed_.data() != nullptr; }
  // Drops the first n bytes, all of them when n passes the length. A borrowing Text reads on in
  // the same bytes, which the same zero still ends, so cutting a front end's argument at its
  // front copies nothing; an owning one moves the rest to its front.
  void DropFront(std::size_t n);

  Text(const Text& other) : bytes_(other.view()) {}
  Text(Text&& other) noexcept
      : bytes_(std::move(other.bytes_)), borrowed_(std::exchange(other.borrowed_, {})) {}
  Text& operator=(const Text& other) {
    if (this == &other) return *this;
    const std::string_view bytes = other.view();
    borrowed_ = {};
    bytes_.assign(bytes);
    return *this;
  }
  Text& operator=(Text&& other) noexcept {
    bytes_ = std::move(other.bytes_);
    borrowed_ = std::exchange(other.borrowed_, {});
    return *this;
  }

  // Number of bytes.
  std::int32_t Length() const { return static_cast<std::int32_t>(view().size()); }
  bool empty() const { return view().empty(); }

  // The character at 1-based position p; any p outside 1 … Length raises ERangeError.
  char& operator[](std::int32_t p);
  char operator[](std::int32_t p) const;

  // The bytes as a string of its own; a borrowing Text has none to show (std::logic_error),
  // and takes a copy when asked for one it may change.
  const std::string& str() const {
    if (borrowed()) BorrowedHasNoString();
    return bytes_;
  }
  std::string& str() { return Own(); }
  std::string_view view() const { return borrowed() ? borrowed_ : std::string_view(bytes_); }
  const char* c_str() const { return borrowed() ? borrowed_.data() : bytes_.c_str(); }

  friend bool operator==(const Text& a, const Text& b) { return a.view() == b.view(); }
  friend std::strong_ordering operator<=>(const Text& a, const Text& b) {
    return a.view() <=> b.view();
  }
  friend Text operator+(Text a, const Text& b) {
    a.Own() += b.view();
    return a;
  }
  Text& operator+=(const Text& b) {
    Own() += b.view();
    return *this;
  }
  Text& operator+=(char c) {
    Own() += c;
    return *this;
  }

 private:
  // Raises ERangeError; defined with the errors, so that Text needs neither them nor the codec.
  [[noreturn]] static void OutOfRange();
  [[noreturn]] static void BorrowedHasNoString();
  // The bytes as a string of its own, copied from the borrowed ones first.
  std::string& Own() {
    if (borrowed()) CopyBorrowed();
    return bytes_;
  }
  void CopyBorrowed();

  std::string bytes_;
  std::string_view borrowed_;  // the bytes read in place, when data() is set
};

// Writes the UTF-8 form of t (cp1251::ToUtf8), as a terminal or a log expects it.
std::ostream& operator<<(std::ostream& out, const Text& t);

// Number of bytes of t.
inline std::int32_t Length(const Text& t) {
  return t.Length();
}

// Copy("abcdef", 0, 3) is "abc": an index below 1 counts as 1 without reducing count; empty when
// index > Length or count < 1.
Text Copy(const Text& t, std::int32_t index, std::int32_t count);
// The bytes that Copy copies, as a view of t's.
std::string_view CopiedPart(const Text& t, std::int32_t index, std::int32_t count);

// Smallest 1-based position of needle in t, byte for byte; 0 when either is empty or not found.
std::int32_t Pos(const Text& t, const Text& needle);

// Removes min(count, Length − index + 1) bytes from index on; nothing for index outside
// 1 … Length or count < 1.
void Delete(Text& t, std::int32_t index, std::int32_t count);

// n ≤ 0 empties t; 0 < n < Length keeps the first n bytes; a larger n leaves t unchanged.
void SetLength(Text& t, std::int32_t n);

// Case mapping by the Windows-1251 letter pairs; every other byte is unchanged. A text about to
// be dropped is mapped in place, any other into a new text in one pass.
Text LowerCase(const Text& t);
Text LowerCase(Text&& t);
Text UpperCase(const Text& t);
Text UpperCase(Text&& t);

}  // namespace lexomat

// Texts as keys of unordered containers: the hash of their bytes.
template <>
struct std::hash<lexomat::Text> {
  std::size_t operator()(const lexomat::Text& t) const noexcept {
    return std::hash<std::string_view>()(t.view());
  }
};
