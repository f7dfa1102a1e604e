#include "toolkit/keyboard_keys.h"

#include <string_view>

namespace lexomat {

namespace keyboard_keys {
namespace {

// Every key that gives different characters in the two layouts, unshifted then shifted:
// entry m of kLatinKeys and of kRussianKeys are the same key. Keys that give the same character
// in both (digits, '!', '%', '*', parentheses, '-', '=', '_', '+', '\', space) are not listed.
constexpr std::string_view kLatinKeys =
    "`qwertyuiop[]asdfghjkl;'zxcvbnm,./"
    "~QWERTYUIOP{}ASDFGHJKL:\"ZXCVBNM<>?"
    "@#$^&|";
constexpr std::string_view kRussianKeys =
    "\xB8\xE9\xF6\xF3\xEA\xE5\xED\xE3\xF8\xF9\xE7\xF5\xFA"  // ё й ц у к е н г ш щ з х ъ
    "\xF4\xFB\xE2\xE0\xEF\xF0\xEE\xEB\xE4\xE6\xFD"          // ф ы в а п р о л д ж э
    "\xFF\xF7\xF1\xEC\xE8\xF2\xFC\xE1\xFE."                 // я ч с м и т ь б ю .
    "\xA8\xC9\xD6\xD3\xCA\xC5\xCD\xC3\xD8\xD9\xC7\xD5\xDA"  // Ё Й Ц У К Е Н Г Ш Щ З Х Ъ
    "\xD4\xDB\xC2\xC0\xCF\xD0\xCE\xCB\xC4\xC6\xDD"          // Ф Ы В А П Р О Л Д Ж Э
    "\xDF\xD7\xD1\xCC\xC8\xD2\xDC\xC1\xDE,"                 // Я Ч С М И Т Ь Б Ю ,
    "\"\xB9;:?/";                                           // " № ; : ? /
static_assert(kLatinKeys.size() == kRussianKeys.size());

constexpr std::array<unsigned char, 256> Build(std::string_view from, std::string_view to) {
  std::array<unsigned char, 256> table{};
  for (int b = 0; b < 256; ++b) table[b] = static_cast<unsigned char>(b);
  for (std::size_t m = 0; m < from.size(); ++m)
    table[static_cast<unsigned char>(from[m])] = static_cast<unsigned char>(to[m]);
  return table;
}

}  // namespace

const std::array<unsigned char, 256> kRussianFromLatin = Build(kLatinKeys, kRussianKeys);
const std::array<unsigned char, 256> kLatinFromRussian = Build(kRussianKeys, kLatinKeys);

}  // namespace keyboard_keys

}  // namespace lexomat
