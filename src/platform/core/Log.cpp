/*
 * Sends each line to the console and to the registered listeners, all through one shared state
 * created on first use. Its mutex guards the listener table, the id counter and the console
 * switch.
 */
#include "platform/core/Log.h"

#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

#include <map>
#include <mutex>

namespace engine {
namespace {

struct LogState {
  std::mutex mutex;  // scene loading parses on a worker and may report bad data
  std::map<int, std::function<void(LogLevel, const std::string&)>> listeners;
  int nextId = 1;
  bool console = true;
  std::shared_ptr<spdlog::logger> logger;

  LogState() {
    logger = spdlog::stderr_color_mt("brawler");
    logger->set_pattern("[%l] %v");
  }
};

LogState& State() {
  static LogState state;
  return state;
}

void Write(LogLevel level, std::string_view line) {
  LogState& s = State();
  std::map<int, std::function<void(LogLevel, const std::string&)>> listeners;
  {
    std::lock_guard lock(s.mutex);
    if (s.console) {
      // The line goes in as an argument, not as the format, so braces in it are printed as they
      // are.
      if (level == LogLevel::Warning)
        s.logger->warn("{}", line);
      else
        s.logger->info("{}", line);
    }
    if (s.listeners.empty()) return;
    // Listeners are called from a copy after the lock is released, so one may log or remove itself
    // without deadlocking on the mutex. A listener removed meanwhile can still get this line.
    listeners = s.listeners;
  }
  std::string text(line);
  for (auto& [id, fn] : listeners) fn(level, text);
}

}  // namespace

void Log(std::string_view line) { Write(LogLevel::Info, line); }
void LogWarning(std::string_view line) { Write(LogLevel::Warning, line); }

int AddLogListener(std::function<void(LogLevel, const std::string&)> listener) {
  LogState& s = State();
  std::lock_guard lock(s.mutex);
  int id = s.nextId++;
  s.listeners[id] = std::move(listener);
  return id;
}

void RemoveLogListener(int id) {
  LogState& s = State();
  std::lock_guard lock(s.mutex);
  s.listeners.erase(id);
}

void SetLogToConsole(bool enabled) {
  LogState& s = State();
  std::lock_guard lock(s.mutex);
  s.console = enabled;
}

}  // namespace engine
