// The SDL back end of Input: turns the window's SDL events into InputEvents.
// The window's event pump calls HandleSdlEvent for every event it polls.
#pragma once

union SDL_Event;

namespace engine {

/// Submits the input carried by one SDL event (keys, mouse, touch, game
/// controllers, text, focus loss); other events are ignored. Needs the SDL video
/// and game-controller subsystems initialised; opens controllers as they appear.
void HandleSdlEvent(const SDL_Event& event);

/// Asks SDL to keep mouse and touch apart (no synthetic events in either
/// direction), so each finger is one pointer, and starts SDL's game-controller
/// support. Call once after the window opened SDL's video.
void ConfigureSdlInput();

/// Whether the device has a mouse: phones and tablets (Android, iOS) play by touch.
/// SDL 2 cannot list mice, so this goes by the platform.
bool SdlMousePresent();

/// True when SDL knows a touch screen (a phone, a tablet, a desktop touch panel).
bool SdlTouchScreenPresent();

}  // namespace engine
