/*
 * Parses the command line, then runs the game unless parsing already gave an exit code.
 */
#include "app/App.h"

int main(int argc, char** argv) {
  game::AppOptions options;
  if (auto code = game::ParseCommandLine(argc, argv, options)) return *code;
  return game::RunApp(options);
}
