// vText's operations, bound onto each Python class that has them (vText, vDataForBase, vBot),
// with the Python forms of their in/out arguments.
#pragma once

#include <pybind11/pybind11.h>

#include <cstring>
#include <string>
#include <tuple>

#include "python/casters.h"
#include "python/docstrings.h"
#include "python/fields.h"
#include "python/guarded.h"
#include "toolkit/vtext.h"

namespace text_operations {

namespace py = pybind11;

// The zero-terminated string a Text stands for where the library reads C strings: up to its
// first zero byte.
inline std::string UpToZero(const Text& t) {
  return std::string(t.c_str());
}

// Transliter on a fresh buffer holding buffer (at most 254 characters, else ValueError).
inline Text Transliter(vText& v, const Text& src, const Text& buffer) {
  const std::string start = UpToZero(buffer);
  if (start.size() >= kTransliterBufferSize) {
    throw py::value_error("buffer holds more than 254 characters");
  }
  TransliterBuffer out{};
  std::memcpy(out.data(), start.data(), start.size());
  v.Transliter(UpToZero(src).c_str(), out);
  return TransliterBufferText(out);
}

inline char OneCharacter(const Text& wildcard) {
  if (wildcard.Length() != 1) throw py::value_error("wildcard must be one character");
  return wildcard.str()[0];
}

template <class T>
void Bind(py::class_<T, std::shared_ptr<T>>& c) {
  using Self = T&;
  IntField(c, "pos", &vText::pos,
           "Position at which the last CutDo found its delimiter; 0 when it was not found.");
  IntField(c, "razdLen", &vText::razdLen,
           "Length of the delimiter given to the last DoPosle or CutDo.");

  c.def(
      "DoPosle",
      [](Self s, const Text& text, bool before, const Text& razd) {
        return Locked(s, [&](T& v) { return v.DoPosle(text, before, razd); });
      },
      py::arg("text"), py::arg("before"), py::arg("razd"), Doc("DoPosle"));
  c.def(
      "CutDo",
      [](Self s, Text text, const Text& razd) {
        Text head = Locked(s, [&](T& v) { return v.CutDo(text, razd); });
        return std::make_tuple(head, text);
      },
      py::arg("text"), py::arg("razd"),
      Doc("CutDo", "Returns (head, rest): rest is what CutDo leaves in text."));
  c.def(
      "ZamenitelFraz",
      [](Self s, const Text& text, const Text& fraza, const Text& zamena, bool caseSensitive) {
        return Locked(s, [&](T& v) { return v.ZamenitelFraz(text, fraza, zamena, caseSensitive); });
      },
      py::arg("text"), py::arg("fraza"), py::arg("zamena"), py::arg("caseSensitive"),
      Doc("ZamenitelFraz"));
  c.def(
      "PoslednyayaFraza",
      [](Self s, const Text& text, Word32 n) {
        return Locked(s, [&](T& v) { return v.PoslednyayaFraza(text, n.value); });
      },
      py::arg("text"), py::arg("n"), Doc("PoslednyayaFraza", "n is unsigned: -1 is 4294967295."));
  c.def(
      "PosOtDo",
      [](Self s, const Text& text, const Text& fraza, Word32 from, Word32 to, bool caseSensitive) {
        return Locked(
            s, [&](T& v) { return v.PosOtDo(text, fraza, from.value, to.value, caseSensitive); });
      },
      py::arg("text"), py::arg("fraza"), py::arg("from_"), py::arg("to"), py::arg("caseSensitive"),
      Doc("PosOtDo", "from_ and to are unsigned: -1 is 4294967295."));
  c.def(
      "CountOtDo",
      [](Self s, const Text& text, const Text& fraza, Word32 min, Word32 max, bool caseSensitive) {
        return Locked(
            s, [&](T& v) { return v.CountOtDo(text, fraza, min.value, max.value, caseSensitive); });
      },
      py::arg("text"), py::arg("fraza"), py::arg("min"), py::arg("max"), py::arg("caseSensitive"),
      Doc("CountOtDo", "min and max are unsigned: -1 is 4294967295."));
  c.def(
      "CutOtDo",
      [](Self s, const Text& text, const Text& fromFraza, const Text& toFraza) {
        return Locked(s, [&](T& v) { return v.CutOtDo(text, fromFraza, toFraza); });
      },
      py::arg("text"), py::arg("fromFraza"), py::arg("toFraza"), Doc("CutOtDo"));
  c.def(
      "FindFrazs",
      [](Self s, const Text& text, const Text& frazy, const Text& razd) {
        return Locked(s, [&](T& v) { return v.FindFrazs(text, frazy, razd) != 0; });
      },
      py::arg("text"), py::arg("frazy"), py::arg("razd"), Doc("FindFrazs"));
  c.def(
      "Sravnit",
      [](Self s, const Text& a, const Text& b, bool ignoreCase) {
        return Locked(s, [&](T& v) { return v.Sravnit(a, b, ignoreCase) != 0; });
      },
      py::arg("a"), py::arg("b"), py::arg("ignoreCase"), Doc("Sravnit"));
  c.def(
      "NaEnglishe",
      [](Self s, const Text& text) {
        return Locked(s, [&](T& v) { return v.NaEnglishe(text) != 0; });
      },
      py::arg("text"), Doc("NaEnglishe"));
  c.def(
      "NaRuss",
      [](Self s, const Text& text) { return Locked(s, [&](T& v) { return v.NaRuss(text) != 0; }); },
      py::arg("text"), Doc("NaRuss"));
  c.def(
      "Anagramma",
      [](Self s, const Text& text) { return Locked(s, [&](T& v) { return v.Anagramma(text); }); },
      py::arg("text"), Doc("Anagramma"));
  c.def(
      "BezPovtorov",
      [](Self s, const Text& text, bool ignoreCase) {
        return Locked(s, [&](T& v) { return v.BezPovtorov(text, ignoreCase); });
      },
      py::arg("text"), py::arg("ignoreCase"), Doc("BezPovtorov"));
  c.def(
      "EstLiBukvy",
      [](Self s, const Text& text, const Text& bukvy) {
        return Locked(s, [&](T& v) { return v.EstLiBukvy(text, bukvy) != 0; });
      },
      py::arg("text"), py::arg("bukvy"), Doc("EstLiBukvy"));
  c.def(
      "AntiAntibot",
      [](Self s, const Text& text, bool changed, const Text& from, const Text& to) {
        Truth flag = changed;
        Text result = Locked(s, [&](T& v) { return v.AntiAntibot(text, flag, from, to); });
        return std::make_tuple(result, flag != 0);
      },
      py::arg("text"), py::arg("changed"), py::arg("from_"), py::arg("to"),
      Doc("AntiAntibot", "Returns (result, changed)."));
  c.def(
      "Transliter",
      [](Self s, const Text& src, const Text& buffer) {
        return Locked(s, [&](T& v) { return Transliter(v, src, buffer); });
      },
      py::arg("src"), py::arg("buffer") = Text(),
      Doc("Transliter",
          "Returns the buffer's string afterwards: buffer (at most 254 characters, else "
          "ValueError) with src's transliteration appended as far as it fits whole. Both end at "
          "their first zero character."));
  c.def(
      "Caps",
      [](Self s, const Text& text) { return Locked(s, [&](T& v) { return v.Caps(text); }); },
      py::arg("text"), Doc("Caps"));
  c.def(
      "NotLang",
      [](Self s, const Text& text) { return Locked(s, [&](T& v) { return v.NotLang(text); }); },
      py::arg("text"), Doc("NotLang"));
  c.def(
      "PoleChudes",
      [](Self s, const Text& mask, const Text& word, const Text& wildcard, bool caseSensitive) {
        const char w = OneCharacter(wildcard);
        return Locked(s, [&](T& v) { return v.PoleChudes(mask, word, w, caseSensitive) != 0; });
      },
      py::arg("mask"), py::arg("word"), py::arg("wildcard"), py::arg("caseSensitive"),
      Doc("PoleChudes", "wildcard is one character, else ValueError."));
}

}  // namespace text_operations
