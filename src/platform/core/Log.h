// The engine's log: ordinary lines and warnings, on spdlog. Tests can listen to
// every line to check the exact texts the game writes.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace engine {

enum class LogLevel { Info, Warning };

/// Writes one ordinary line.
void Log(std::string_view line);
/// Writes one warning line.
void LogWarning(std::string_view line);

/// Receives every line after it is written; returns an id for RemoveLogListener.
int AddLogListener(std::function<void(LogLevel, const std::string&)> listener);
void RemoveLogListener(int id);
/// Silences the console (tests keep their listeners).
void SetLogToConsole(bool enabled);

}  // namespace engine
