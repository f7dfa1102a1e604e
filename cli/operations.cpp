#include "cli/operations.h"

#include <algorithm>
#include <cstring>

#include "base/vbot.h"
#include "base/vdataforbase.h"
#include "toolkit/errors.h"
#include "toolkit/integer_text.h"
#include "toolkit/vtext.h"

namespace {

constexpr ParamKind kText = ParamKind::kText;
constexpr ParamKind kInt = ParamKind::kInt;
constexpr ParamKind kUnsigned = ParamKind::kUnsigned;
constexpr ParamKind kFlag = ParamKind::kFlag;

Value Truthy(Truth t) {
  return TruthValue{t != 0};
}

Response Ok(Value v) {
  return Response{std::move(v), {}};
}

// The bot's walk state, which every bot operation reports.
Response WithBotFields(Value v) {
  return Response{std::move(v),
                  {{"count", Bot.count}, {"otvety", Bot.otvety}, {"otvet", Bot.otvet}}};
}

// The storage object's section and name, which every storage operation reports.
Response WithStorageFields(Value v) {
  return Response{std::move(v),
                  {{"section", Bot.base->section}, {"sectionName", Bot.base->sectionName}}};
}

// Transliter reads zero-terminated strings: a Text ends at its first zero byte there.
std::string UpToZero(const Text& t) {
  return std::string(t.c_str());
}

Response RunTransliter(const Arguments& a) {
  TransliterBuffer buffer{};
  const std::string start = UpToZero(a.text(1));
  std::memcpy(buffer.data(), start.data(), start.size());
  const std::string src = UpToZero(a.text(0));
  vText().Transliter(src.c_str(), buffer);
  return Ok(TransliterBufferText(buffer));
}

std::vector<Operation> BuildPrimitives() {
  return {
      {"Copy",
       {{"t", kText}, {"index", kInt}, {"count", kInt}},
       false,
       [](const Arguments& a) { return Ok(Copy(a.text(0), a.integer(1), a.integer(2))); }},
      {"Pos",
       {{"t", kText}, {"needle", kText}},
       false,
       [](const Arguments& a) { return Ok(Pos(a.text(0), a.text(1))); }},
      {"Delete",
       {{"t", kText}, {"index", kInt}, {"count", kInt}},
       false,
       [](const Arguments& a) {
         Text t = a.text(0);
         Delete(t, a.integer(1), a.integer(2));
         return Ok(t);
       }},
      {"SetLength",
       {{"t", kText}, {"n", kInt}},
       false,
       [](const Arguments& a) {
         Text t = a.text(0);
         SetLength(t, a.integer(1));
         return Ok(t);
       }},
      {"LowerCase",
       {{"t", kText}},
       false,
       [](const Arguments& a) { return Ok(LowerCase(a.text(0))); }},
      {"UpperCase",
       {{"t", kText}},
       false,
       [](const Arguments& a) { return Ok(UpperCase(a.text(0))); }},
      {"StrToInt",
       {{"t", kText}},
       false,
       [](const Arguments& a) { return Ok(StrToInt(a.text(0))); }},
      {"IntToStr",
       {{"n", kInt}},
       false,
       [](const Arguments& a) { return Ok(IntToStr(a.integer(0))); }},
      {"Char",
       {{"t", kText}, {"p", kInt}},
       false,
       [](const Arguments& a) { return Ok(Text(std::string(1, a.text(0)[a.integer(1)]))); }},
  };
}

std::vector<Operation> BuildToolkit() {
  return {
      {"DoPosle",
       {{"text", kText}, {"before", kFlag}, {"razd", kText}},
       false,
       [](const Arguments& a) {
         vText v;
         Text result = v.DoPosle(a.text(0), a.flag(1), a.text(2));
         return Response{result, {{"razdLen", v.razdLen}}};
       }},
      {"CutDo",
       {{"text", kText}, {"razd", kText}},
       false,
       [](const Arguments& a) {
         vText v;
         Text text = a.text(0);
         Text head = v.CutDo(text, a.text(1));
         return Response{head, {{"text", text}, {"pos", v.pos}, {"razdLen", v.razdLen}}};
       }},
      {"ZamenitelFraz",
       {{"text", kText}, {"fraza", kText}, {"zamena", kText}, {"caseSensitive", kFlag}},
       false,
       [](const Arguments& a) {
         return Ok(vText().ZamenitelFraz(a.text(0), a.text(1), a.text(2), a.flag(3)));
       }},
      {"PoslednyayaFraza",
       {{"text", kText}, {"n", kUnsigned}},
       false,
       [](const Arguments& a) { return Ok(vText().PoslednyayaFraza(a.text(0), a.pattern(1))); }},
      {"PosOtDo",
       {{"text", kText},
        {"fraza", kText},
        {"from", kUnsigned},
        {"to", kUnsigned},
        {"caseSensitive", kFlag}},
       false,
       [](const Arguments& a) {
         return Ok(vText().PosOtDo(a.text(0), a.text(1), a.pattern(2), a.pattern(3), a.flag(4)));
       }},
      {"CountOtDo",
       {{"text", kText},
        {"fraza", kText},
        {"min", kUnsigned},
        {"max", kUnsigned},
        {"caseSensitive", kFlag}},
       false,
       [](const Arguments& a) {
         return Ok(vText().CountOtDo(a.text(0), a.text(1), a.pattern(2), a.pattern(3), a.flag(4)));
       }},
      {"CutOtDo",
       {{"text", kText}, {"fromFraza", kText}, {"toFraza", kText}},
       false,
       [](const Arguments& a) { return Ok(vText().CutOtDo(a.text(0), a.text(1), a.text(2))); }},
      {"FindFrazs",
       {{"text", kText}, {"frazy", kText}, {"razd", kText}},
       false,
       [](const Arguments& a) {
         return Ok(Truthy(vText().FindFrazs(a.text(0), a.text(1), a.text(2))));
       }},
      {"Sravnit",
       {{"a", kText}, {"b", kText}, {"ignoreCase", kFlag}},
       false,
       [](const Arguments& a) {
         return Ok(Truthy(vText().Sravnit(a.text(0), a.text(1), a.flag(2))));
       }},
      {"NaEnglishe",
       {{"text", kText}},
       false,
       [](const Arguments& a) { return Ok(Truthy(vText().NaEnglishe(a.text(0)))); }},
      {"NaRuss",
       {{"text", kText}},
       false,
       [](const Arguments& a) { return Ok(Truthy(vText().NaRuss(a.text(0)))); }},
      {"Anagramma",
       {{"text", kText}},
       false,
       [](const Arguments& a) { return Ok(vText().Anagramma(a.text(0))); }},
      {"BezPovtorov",
       {{"text", kText}, {"ignoreCase", kFlag}},
       false,
       [](const Arguments& a) { return Ok(vText().BezPovtorov(a.text(0), a.flag(1))); }},
      {"EstLiBukvy",
       {{"text", kText}, {"bukvy", kText}},
       false,
       [](const Arguments& a) { return Ok(Truthy(vText().EstLiBukvy(a.text(0), a.text(1)))); }},
      {"AntiAntibot",
       {{"text", kText}, {"changed", kFlag}, {"from", kText}, {"to", kText}},
       false,
       [](const Arguments& a) {
         Truth changed = a.flag(1);
         Text result = vText().AntiAntibot(a.text(0), changed, a.text(2), a.text(3));
         return Response{result, {{"changed", Truthy(changed)}}};
       }},
      {"Transliter", {{"src", kText}, {"buffer", ParamKind::kBuffer}}, false, RunTransliter},
      {"Caps",
       {{"text", kText}},
       false,
       [](const Arguments& a) { return Ok(vText().Caps(a.text(0))); }},
      {"NotLang",
       {{"text", kText}},
       false,
       [](const Arguments& a) { return Ok(vText().NotLang(a.text(0))); }},
      {"PoleChudes",
       {{"mask", kText},
        {"word", kText},
        {"wildcard", ParamKind::kCharacter},
        {"caseSensitive", kFlag}},
       false,
       [](const Arguments& a) {
         return Ok(Truthy(vText().PoleChudes(a.text(0), a.text(1), a.character(2), a.flag(3))));
       }},
  };
}

std::vector<Operation> BuildBot() {
  return {
      {"AddVoprosOtvet",
       {{"question", kText}, {"answer", kText}},
       true,
       [](const Arguments& a) {
         return WithBotFields(Truthy(Bot.AddVoprosOtvet(a.text(0), a.text(1))));
       }},
      {"GetOtvet",
       {{"question", kText}},
       true,
       [](const Arguments& a) { return WithBotFields(Bot.GetOtvet(a.text(0))); }},
      {"NextOtvet", {}, true, [](const Arguments&) { return WithBotFields(Bot.NextOtvet()); }},
      {"LoadOtvety",
       {{"question", kText}},
       true,
       [](const Arguments& a) {
         Bot.LoadOtvety(a.text(0));
         return WithBotFields(std::monostate{});
       }},
      {"EditVopros",
       {{"question", kText}, {"newQuestion", kText}},
       true,
       [](const Arguments& a) {
         return WithBotFields(Truthy(Bot.EditVopros(a.text(0), a.text(1))));
       }},
      {"EditOtvet",
       {{"question", kText}, {"answer", kText}, {"newAnswer", kText}},
       true,
       [](const Arguments& a) {
         return WithBotFields(Truthy(Bot.EditOtvet(a.text(0), a.text(1), a.text(2))));
       }},
      {"DeleteVopros",
       {{"question", kText}},
       true,
       [](const Arguments& a) { return WithBotFields(Truthy(Bot.DeleteVopros(a.text(0)))); }},
      {"DeleteOtvet",
       {{"question", kText}, {"answer", kText}},
       true,
       [](const Arguments& a) {
         return WithBotFields(Truthy(Bot.DeleteOtvet(a.text(0), a.text(1))));
       }},
      {"Log",
       {{"fileName", ParamKind::kFileName}, {"line", kText}},
       true,
       [](const Arguments& a) {
         Bot.Log(a.text(0), a.text(1));
         return WithBotFields(std::monostate{});
       }},
  };
}

std::vector<Operation> BuildStorage() {
  return {
      {"LastSection",
       {{"keyLength", kInt}},
       true,
       [](const Arguments& a) { return WithStorageFields(Bot.base->LastSection(a.integer(0))); }},
      {"MakeSectionName",
       {{"key", kText}, {"joiningText", kText}},
       true,
       [](const Arguments& a) {
         return WithStorageFields(Bot.base->MakeSectionName(a.text(0), a.text(1)));
       }},
      {"ReadOtvety",
       {{"question", kText}},
       true,
       [](const Arguments& a) { return WithStorageFields(Bot.base->ReadOtvety(a.text(0))); }},
      {"WriteVopros",
       {{"question", kText}, {"answers", kText}},
       true,
       [](const Arguments& a) {
         Bot.base->WriteVopros(a.text(0), a.text(1));
         return WithStorageFields(std::monostate{});
       }},
      {"AppendOtvet",
       {{"question", kText}, {"answer", kText}},
       true,
       [](const Arguments& a) {
         Bot.base->AppendOtvet(a.text(0), a.text(1));
         return WithStorageFields(std::monostate{});
       }},
      {"RemoveVopros",
       {{"question", kText}},
       true,
       [](const Arguments& a) { return WithStorageFields(Bot.base->RemoveVopros(a.text(0))); }},
      {"BaseFileExists",
       {{"path", ParamKind::kFileName}},
       true,
       [](const Arguments& a) {
         return WithStorageFields(Truthy(Bot.base->BaseFileExists(a.text(0))));
       }},
  };
}

std::vector<Operation> BuildAll() {
  std::vector<Operation> all;
  for (auto part : {BuildPrimitives, BuildToolkit, BuildBot, BuildStorage}) {
    for (Operation& op : part()) all.push_back(std::move(op));
  }
  return all;
}

}  // namespace

const std::vector<Operation>& Operations() {
  static const std::vector<Operation> all = BuildAll();
  return all;
}

std::size_t MostParameters() {
  static const std::size_t most = std::max_element(Operations().begin(), Operations().end(),
                                                   [](const Operation& a, const Operation& b) {
                                                     return a.params.size() < b.params.size();
                                                   })
                                      ->params.size();
  return most;
}

const Operation* FindOperation(std::string_view name) {
  const auto& all = Operations();
  const auto it =
      std::find_if(all.begin(), all.end(), [&](const Operation& op) { return op.name == name; });
  return it == all.end() ? nullptr : &*it;
}

std::string Signature(const Operation& op) {
  std::string s = op.name;
  for (const Param& p : op.params) s += std::string(" ") + p.name;
  return s;
}
