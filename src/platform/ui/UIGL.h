// The OpenGL 3 back end of the UI: draws the UI system's draw lists into the
// current GL context (over the 3D view, before the buffer swap).
#pragma once

namespace engine {

class UISystem;

/// Starts drawing `ui` with OpenGL; the window's GL context must be current.
/// `glslVersion` is "#version 330 core" on desktops, "#version 300 es" on phones.
/// Returns false (with a log line) when the GL back end cannot start.
bool StartUIGL(UISystem& ui, const char* glslVersion = "#version 330 core");
/// Frees the GL objects; call while the context is still current.
void StopUIGL(UISystem& ui);

}  // namespace engine
