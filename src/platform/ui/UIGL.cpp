#include "platform/ui/UIGL.h"

#include <backends/imgui_impl_opengl3.h>
#include <imgui.h>

#include "platform/core/Log.h"
#include "platform/ui/UISystem.h"

namespace engine {

namespace {
struct ContextScope {
  ImGuiContext* before;
  explicit ContextScope(ImGuiContext* c) : before(ImGui::GetCurrentContext()) { ImGui::SetCurrentContext(c); }
  ~ContextScope() { ImGui::SetCurrentContext(before); }
};
}  // namespace

bool StartUIGL(UISystem& ui, const char* glslVersion) {
  ContextScope scope(ui.imguiContext());
  if (!ImGui_ImplOpenGL3_Init(glslVersion)) {
    Log("UI: the OpenGL back end could not start; the UI is not drawn");
    return false;
  }
  // The font texture must exist before the first frame's draw lists are built:
  // they take its id, and a frame built before the upload would draw nothing.
  if (!ImGui_ImplOpenGL3_CreateDeviceObjects()) {
    Log("UI: the OpenGL back end could not create its shaders or font texture; the UI is not drawn");
    ImGui_ImplOpenGL3_Shutdown();
    return false;
  }
  ImGuiContext* context = ui.imguiContext();
  ui.SetPresenter([context](ImDrawData* data) {
    ContextScope inner(context);
    ImGui_ImplOpenGL3_NewFrame();
    ImGui_ImplOpenGL3_RenderDrawData(data);
  });
  return true;
}

void StopUIGL(UISystem& ui) {
  ContextScope scope(ui.imguiContext());
  ui.SetPresenter(nullptr);
  ImGui_ImplOpenGL3_Shutdown();
}

}  // namespace engine
