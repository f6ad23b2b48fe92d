/*
 * Binds the command-line options to the fields of HostOptions and turns a refused argument into an
 * exit code. The validator factories and the seed parser judge an argument's text whole, so
 * trailing characters fail instead of being dropped. The game's options join the same parser
 * before it runs, so a single parse covers both sets.
 */
#include "platform/host/CommandLine.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace engine {

CLI::Validator WholeAtLeast(int min) {
  return CLI::Validator(
      [min](std::string& text) -> std::string {
        int value = 0;
        auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
        // "12x" stops at the x, short of the text's end, and 2147483648 sets the error. "-1" does
        // parse, so with min 0 it is the lower bound that refuses it.
        if (text.empty() || error != std::errc() || end != text.data() + text.size() || value < min)
          return "expects a whole number from " + std::to_string(min) + " to " + std::to_string(INT32_MAX) + ", not '" +
                 text + "'";
        // To CLI11 an empty string means accepted; any other is the message of the refusal.
        return {};
      },
      "INT>=" + std::to_string(min));
}

CLI::Validator NumberAtLeast(double min) {
  // Messages name the lower end only: the upper one is the largest double, 309 digits long.
  std::string bound = CLI::detail::to_string(min);
  return CLI::Validator(
      [min, bound](std::string& text) -> std::string {
        const char* begin = text.c_str();
        char* end = nullptr;
        double value = text.empty() ? 0.0 : std::strtod(begin, &end);
        // Empty text leaves end null, so it is tested first. The upper bound is compared as a
        // double: 1e39 is finite here but would not fit a float.
        if (text.empty() || end != begin + text.size() || !std::isfinite(value) || value < min ||
            value > std::numeric_limits<float>::max())
          return "expects a finite number of " + bound + " or more, not '" + text + "'";
        return {};
      },
      "NUMBER>=" + bound);
}

std::optional<uint64_t> ParseSeed(const std::string& text) {
  uint64_t value = 0;
  // from_chars takes no sign and reports overflow, so "-1" cannot wrap to 2^64-1.
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

std::optional<int> ParseCommandLine(int argc, char** argv, HostOptions& o,
                                    const std::function<void(CLI::App&)>& addGameOptions) {
  CLI::App cli{"brawler: a 3D action brawler"};
  cli.add_flag("--headless", o.headless, "run with no window, GPU or sound device, at a fixed 1/60 s step");
  cli.add_option("--frames", o.frames, "stop after N frames")->check(WholeAtLeast(0));
  // Held as text so that the check and the final conversion both go through ParseSeed.
  std::string seed;
  auto* seedOpt = cli.add_option("--seed", seed, "seed of the shared random source (0 to 18446744073709551615)")
                      ->check(CLI::Validator(
                          [](std::string& text) -> std::string {
                            return ParseSeed(text)
                                       ? ""
                                       : "expects a whole number from 0 to 18446744073709551615, not '" + text + "'";
                          },
                          "UINT64"));
  cli.add_option("--data-dir", o.dataDir, "the persistent data folder");
  cli.add_option("--screenshot", o.screenshot, "render --frames frames, save the last one as this PNG, exit");
  cli.add_option("--max-seconds", o.maxSeconds, "stop after T seconds of game time")->check(NumberAtLeast(0.0));
  if (addGameOptions) addGameOptions(cli);
  try {
    cli.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    // Help arrives as an exception too: exit prints the text and returns 0 for it, non-zero for a
    // fault.
    return cli.exit(e);
  }
  // Without --seed the field stays as the caller set it, and RunHost draws a random seed if it is
  // empty.
  if (*seedOpt) o.seed = ParseSeed(seed);
  return std::nullopt;
}

}  // namespace engine
