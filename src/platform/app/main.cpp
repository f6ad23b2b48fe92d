/*
 * Runs the app, unless parsing the command line already yields an exit code.
 */
#include "platform/app/App.h"

int main(int argc, char** argv) {
  engine::AppOptions options;
  if (auto code = engine::ParseCommandLine(argc, argv, options)) return *code;
  return engine::RunApp(options);
}
