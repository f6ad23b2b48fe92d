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
  ImGuiContext* context = ui.imguiContext();
  ui.SetPresenter([context](ImDrawData* data) {
    ContextScope inner(context);
    ImGui_ImplOpenGL3_NewFrame();  // uploads the font atlas the first time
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
