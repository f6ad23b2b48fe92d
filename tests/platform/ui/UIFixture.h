// A headless engine with input and UI, and helpers that build widgets in code.
#pragma once

#include <string>

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/input/Input.h"
#include "platform/input/Screen.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UISystem.h"
#include "support/EngineFixture.h"

namespace ui_test {

using engine::Vector2;

class UITest : public testing_support::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    engine::Screen::width = 1280;
    engine::Screen::height = 720;
    canvas = scene->CreateGameObject("Canvas")->AddComponent<engine::Canvas>();
  }
  void TearDown() override {
    engine::Screen::width = 1280;
    engine::Screen::height = 720;
    EngineTest::TearDown();
  }

  /// A widget object with a RectTransform under `parent` (the canvas by default).
  engine::RectTransform* Rect(const std::string& name, Vector2 position, Vector2 size,
                              engine::Transform* parent = nullptr, Vector2 anchor = {0.5f, 0.5f}) {
    engine::GameObject* go = engine::GameObject::Create(name, parent ? parent : canvas->transform());
    auto* rt = go->AddComponent<engine::RectTransform>();
    rt->anchorMin = rt->anchorMax = anchor;
    rt->sizeDelta = size;
    rt->SetAnchoredPosition(position);
    return rt;
  }
  template <class T>
  T* Widget(const std::string& name, Vector2 position, Vector2 size, engine::Transform* parent = nullptr) {
    return Rect(name, position, size, parent)->gameObject()->template AddComponent<T>();
  }

  // Window points (origin bottom-left) of the default 1280x720 canvas.
  static Vector2 Centre() { return {640, 360}; }

  engine::InputSystem input{engine};
  engine::UISystem ui{engine};
  engine::Canvas* canvas = nullptr;
};

}  // namespace ui_test
