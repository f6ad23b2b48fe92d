// What a replay must know of the game's own options to start the way its
// recording did: the first scene, the control mode, the camera's viewpoint, and
// whether the bot played (a bot run is replayed without the bot, on the same
// on-screen controls it used).
#pragma once

#include <string>

namespace game {

struct AppOptions;

struct ReplaySettings {
  std::string scene = "menu";
  bool touchControls = false;
  int viewpoint = -1;
  bool botPlayed = false;
};

/// One "key=value" line each.
std::string WriteReplaySettings(const ReplaySettings& settings);
/// False when `text` holds a line this game does not know or a value out of range.
bool ReadReplaySettings(const std::string& text, ReplaySettings* settings);

}  // namespace game
