#include "cli/request_runner.h"

#include "base/vbot.h"

using namespace lexomat;

Outcome RunRequest(const Operation& op, Arguments& args, bool hasBase) {
  vText fresh;
  // The bot is there without a base too: Log writes a file of its own, and the operations that
  // need the base refuse to run without it.
  const operations::Target target{&fresh, &Bot, hasBase ? Bot.base.get() : nullptr};
  Value ok = operations::Run(op, target, args);
  return Response{std::move(ok), operations::FieldsOf(op, target, args)};
}
