/*
 * Reports a failed assert through one replaceable handler shared by the whole program.
 */
#include "platform/core/Assert.h"

#include <cstdlib>
#include <string>

#include "platform/core/Log.h"

namespace engine {

namespace {
AssertHandler& Handler() {
  // Built on first use, so a handler can be set even during static initialisation.
  static AssertHandler handler;
  return handler;
}
}  // namespace

AssertHandler SetAssertHandler(AssertHandler handler) {
  AssertHandler previous = std::move(Handler());
  Handler() = std::move(handler);
  return previous;
}

namespace detail {
void AssertFailed(std::string_view condition, std::string_view message, std::string_view file, int line) {
  std::string text = "Assert failed: " + std::string(condition);
  if (!message.empty()) text += " (" + std::string(message) + ")";
  text += " at " + std::string(file) + ":" + std::to_string(line);
  // Logged first, so the warning is issued even if the handler throws.
  LogWarning(text);
  if (AssertHandler& handler = Handler()) {
    handler(AssertFailure{condition, message, file, line});
    // A handler that returns lets the caller carry on past the failed condition.
    return;
  }
  std::abort();
}
}  // namespace detail

}  // namespace engine
