#include "cli/request_runner.h"

#include "base/vbot.h"

Outcome RunRequest(const Operation& op, Arguments args, bool hasBase) {
  vText fresh;
  const operations::Target target{&fresh, hasBase ? &Bot : nullptr,
                                  hasBase ? Bot.base.get() : nullptr};
  Value ok = operations::Run(op, target, args);
  return Response{std::move(ok), operations::FieldsOf(op, target, args)};
}
