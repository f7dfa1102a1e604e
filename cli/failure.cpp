#include "cli/failure.h"

#include <exception>
#include <new>

#include "cli/usage_error.h"
#include "operations/parameter.h"
#include "toolkit/cp1251.h"
#include "toolkit/errors.h"

using namespace lexomat;

namespace {

Failure FailureOf(FailureKind kind, const Exception& e) {
  // Failure carries UTF-8, so the toolkit's message is converted here.
  return Failure{kind, cp1251::ToUtf8(e.Message())};
}

}  // namespace

const char* TypeName(FailureKind kind) {
  switch (kind) {
    case FailureKind::kUsage:
      return "Usage";
    case FailureKind::kRangeError:
      return "ERangeError";
    case FailureKind::kConvertError:
      return "EConvertError";
    case FailureKind::kIniFileException:
      return "EIniFileException";
  }
  // Reached only by a value outside the enumerators.
  return "Usage";
}

Failure CurrentFailure() {
  try {
    throw;
  } catch (const ERangeError& e) {
    return FailureOf(FailureKind::kRangeError, e);
  } catch (const EConvertError& e) {
    return FailureOf(FailureKind::kConvertError, e);
  } catch (const EIniFileException& e) {
    Failure failure = FailureOf(FailureKind::kIniFileException, e);
    failure.reason = e.Reason();
    failure.error = e.Errno();
    return failure;
  } catch (const UsageError& e) {
    return Failure{FailureKind::kUsage, e.what()};
  } catch (const operations::Refusal& e) {
    return Failure{FailureKind::kUsage, e.what()};
  } catch (const std::bad_alloc&) {
    return Failure{FailureKind::kUsage, "out of memory"};
  } catch (const std::exception& e) {
    return Failure{FailureKind::kUsage, std::string("the request cannot be answered: ") + e.what()};
  } catch (...) {
    return Failure{FailureKind::kUsage, "the request cannot be answered"};
  }
}
