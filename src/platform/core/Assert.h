// Asserts for programmer mistakes (never for bad data, which is logged and
// skipped). A failed assert writes one warning naming the place and calls the
// handler; the default handler aborts, tests replace it to check that an assert
// fires without ending the test program. Asserts stay on in release builds:
// the checks are cheap and a silent wrong state is worse than a stop.
#pragma once

#include <functional>
#include <string_view>

namespace engine {

/// What a failed assert knows: the condition's text, an optional message, the place.
struct AssertFailure {
  std::string_view condition;
  std::string_view message;
  std::string_view file;
  int line = 0;
};

using AssertHandler = std::function<void(const AssertFailure&)>;

/// Replaces the handler (null restores the default, which aborts); returns the previous one.
AssertHandler SetAssertHandler(AssertHandler handler);

namespace detail {
/// Logs the failure and runs the handler; returns only when the handler does.
void AssertFailed(std::string_view condition, std::string_view message, std::string_view file, int line);
}  // namespace detail

}  // namespace engine

/// ENGINE_ASSERT(cond) or ENGINE_ASSERT(cond, "what the caller got wrong").
#define ENGINE_ASSERT(cond, ...)                                                            \
  do {                                                                                      \
    if (!(cond)) ::engine::detail::AssertFailed(#cond, "" __VA_ARGS__, __FILE__, __LINE__); \
  } while (false)
