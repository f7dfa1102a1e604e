#include "python/base_operations.h"

#include <memory>
#include <mutex>
#include <stdexcept>

#include "python/casters.h"
#include "python/docstrings.h"
#include "python/fields.h"
#include "python/guarded.h"
#include "python/text_operations.h"

namespace py = pybind11;

namespace {

using BaseClass = py::class_<GuardedBase, std::shared_ptr<GuardedBase>>;
using BotClass = py::class_<GuardedBot, std::shared_ptr<GuardedBot>>;

// f(base) without the GIL, the base's mutex held.
template <class F>
auto OnBase(GuardedBase& base, F f) {
  py::gil_scoped_release release;
  std::scoped_lock lock(base.mutex);
  return f(base);
}

// f(bot) without the GIL, the bot's mutex and then its base's held. The bot's mutex also keeps
// its base from being replaced meanwhile.
template <class F>
auto OnBot(GuardedBot& bot, F f) {
  py::gil_scoped_release release;
  std::scoped_lock botLock(bot.mutex);
  if (!bot.owner) {
    throw std::runtime_error("vBot has no base: give it one with bot.base = vDataForBase(path)");
  }
  std::scoped_lock baseLock(bot.owner->mutex);
  return f(bot);
}

void BindBase(py::module_& m) {
  BaseClass c(m, "vDataForBase",
              "The question-and-answer base in one INI file: sections named by key length and "
              "running number (\"4_0\"), keys \"?\" plus the question, values answers texts "
              "(\"да|нет|\"). Every operation is all or nothing; a write that cannot be made "
              "raises EIniFileException.");
  c.def(py::init([](const Text& path) {
          py::gil_scoped_release release;
          return std::make_shared<GuardedBase>(path);
        }),
        py::arg("path"),
        "Opens the base file at path, made empty when nothing of that name exists.");
  IntField(c, "section", &vDataForBase::section,
           "The section of the last LastSection, or of the entry the last ReadOtvety found (-1: "
           "none).");
  Field(c, "sectionName", &vDataForBase::sectionName, "The name of the last MakeSectionName.");
  Field(c, "otvety", &vDataForBase::otvety, "An answers text the base works on.");
  text_operations::Bind(c);

  c.def(
      "BaseFileExists",
      [](GuardedBase& b, const Text& path) {
        return OnBase(b, [&](vDataForBase& v) { return v.BaseFileExists(path) != 0; });
      },
      py::arg("path"), Doc("BaseFileExists"));
  c.def(
      "LastSection",
      [](GuardedBase& b, Int32 keyLength) {
        return OnBase(b, [&](vDataForBase& v) { return v.LastSection(keyLength.value); });
      },
      py::arg("keyLength"), Doc("LastSection"));
  c.def(
      "MakeSectionName",
      [](GuardedBase& b, const Text& key, const Text& joiningText) {
        return OnBase(b, [&](vDataForBase& v) { return v.MakeSectionName(key, joiningText); });
      },
      py::arg("key"), py::arg("joiningText"), Doc("MakeSectionName"));
  c.def(
      "ReadOtvety",
      [](GuardedBase& b, const Text& question) {
        return OnBase(b, [&](vDataForBase& v) { return v.ReadOtvety(question); });
      },
      py::arg("question"), Doc("ReadOtvety"));
  c.def(
      "WriteVopros",
      [](GuardedBase& b, const Text& question, const Text& answers) {
        OnBase(b, [&](vDataForBase& v) { v.WriteVopros(question, answers); });
      },
      py::arg("question"), py::arg("answers"), Doc("WriteVopros"));
  c.def(
      "AppendOtvet",
      [](GuardedBase& b, const Text& question, const Text& answer) {
        OnBase(b, [&](vDataForBase& v) { v.AppendOtvet(question, answer); });
      },
      py::arg("question"), py::arg("answer"), Doc("AppendOtvet"));
  c.def(
      "RemoveVopros",
      [](GuardedBase& b, const Text& question) {
        return OnBase(b, [&](vDataForBase& v) { return v.RemoveVopros(question); });
      },
      py::arg("question"), Doc("RemoveVopros"));
}

void BindBot(py::module_& m) {
  BotClass c(m, "vBot",
             "The bot-level operations on a question-and-answer base. A new vBot has no base: "
             "give it one with bot.base = vDataForBase(path); every operation but Log needs it.");
  c.def(py::init<>());
  c.def_property(
      "base", [](GuardedBot& bot) { return Locked(bot, [](GuardedBot& v) { return v.owner; }); },
      [](GuardedBot& bot, std::shared_ptr<GuardedBase> base) {
        py::gil_scoped_release release;
        std::scoped_lock lock(bot.mutex);
        bot.Borrow(std::move(base));
      },
      "The bot's vDataForBase, None until one is given.");
  IntField(c, "count", &vBot::count, "How many answers remain after GetOtvet or NextOtvet.");
  Field(c, "otvety", &vBot::otvety, "The loaded answers text that NextOtvet walks.");
  Field(c, "otvet", &vBot::otvet, "The last answer given.");
  text_operations::Bind(c);

  c.def(
      "AddVoprosOtvet",
      [](GuardedBot& b, const Text& question, const Text& answer) {
        return OnBot(b, [&](vBot& v) { return v.AddVoprosOtvet(question, answer) != 0; });
      },
      py::arg("question"), py::arg("answer"), Doc("AddVoprosOtvet"));
  c.def(
      "GetOtvet",
      [](GuardedBot& b, const Text& question) {
        return OnBot(b, [&](vBot& v) { return v.GetOtvet(question); });
      },
      py::arg("question"), Doc("GetOtvet"));
  c.def(
      "NextOtvet", [](GuardedBot& b) { return OnBot(b, [](vBot& v) { return v.NextOtvet(); }); },
      Doc("NextOtvet"));
  c.def(
      "LoadOtvety",
      [](GuardedBot& b, const Text& question) {
        OnBot(b, [&](vBot& v) { v.LoadOtvety(question); });
      },
      py::arg("question"), Doc("LoadOtvety"));
  c.def(
      "EditVopros",
      [](GuardedBot& b, const Text& question, const Text& newQuestion) {
        return OnBot(b, [&](vBot& v) { return v.EditVopros(question, newQuestion) != 0; });
      },
      py::arg("question"), py::arg("newQuestion"), Doc("EditVopros"));
  c.def(
      "EditOtvet",
      [](GuardedBot& b, const Text& question, const Text& answer, const Text& newAnswer) {
        return OnBot(b, [&](vBot& v) { return v.EditOtvet(question, answer, newAnswer) != 0; });
      },
      py::arg("question"), py::arg("answer"), py::arg("newAnswer"), Doc("EditOtvet"));
  c.def(
      "DeleteVopros",
      [](GuardedBot& b, const Text& question) {
        return OnBot(b, [&](vBot& v) { return v.DeleteVopros(question) != 0; });
      },
      py::arg("question"), Doc("DeleteVopros"));
  c.def(
      "DeleteOtvet",
      [](GuardedBot& b, const Text& question, const Text& answer) {
        return OnBot(b, [&](vBot& v) { return v.DeleteOtvet(question, answer) != 0; });
      },
      py::arg("question"), py::arg("answer"), Doc("DeleteOtvet"));
  c.def(
      "Log",
      [](GuardedBot& b, const Text& fileName, const Text& line) {
        py::gil_scoped_release release;
        Locked(b, [&](vBot& v) { v.Log(fileName, line); });
      },
      py::arg("fileName"), py::arg("line"), Doc("Log", "Needs no base."));
}

}  // namespace

void BindBaseOperations(py::module_& m) {
  BindBase(m);
  BindBot(m);
}
