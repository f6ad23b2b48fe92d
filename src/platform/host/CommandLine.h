// The engine's command-line options (--headless --frames --seed --data-dir
// --screenshot --max-seconds) and the checks the game's own options share.
// Faults are refused with a short line and a non-zero exit, never wrapped or
// read as something else.
#pragma once

#include <CLI/CLI.hpp>
#include <functional>
#include <optional>
#include <string>

#include "platform/host/Host.h"

namespace engine {

/// A whole number of `min` or more that fits an int.
CLI::Validator WholeAtLeast(int min);
/// A finite number of `min` or more that fits a float.
CLI::Validator NumberAtLeast(double min);

/// Reads "0" to "18446744073709551615", digits only; nullopt for anything else.
std::optional<uint64_t> ParseSeed(const std::string& text);

/// Parses the engine's options and those `addGameOptions` adds; returns the exit
/// code to use when the program should stop at once (help, or a refused option).
std::optional<int> ParseCommandLine(int argc, char** argv, HostOptions& options,
                                    const std::function<void(CLI::App&)>& addGameOptions = {});

}  // namespace engine
