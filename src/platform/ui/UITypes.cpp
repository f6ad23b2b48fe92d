/*
 * Enters the UI component types into the type registry under fixed names, each with its base
 * class, and attaches the few methods that can be called by name. A base is registered before the
 * classes derived from it: PointerHandler, then Selectable, then Button. RegisterUIFields calls
 * this first and then adds data fields to types entered here.
 */
#include "platform/core/Type.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/FocusNavigator.h"
#include "platform/ui/Image.h"
#include "platform/ui/Joystick.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/UISystem.h"

namespace engine {

void RegisterUITypes() {
  RegisterType<RectTransform, Component>("RectTransform");
  RegisterType<Canvas, Component>("Canvas");
  // SetAlpha is entered on Graphic alone; Image, RawImage and Text name Graphic as their base
  // instead of repeating it.
  RegisterType<Graphic, Component>("Graphic").Method("SetAlpha", &Graphic::SetAlpha);
  RegisterType<Image, Graphic>("Image").Method("SetFillAmount", &Image::SetFillAmount);
  RegisterType<RawImage, Graphic>("RawImage");
  RegisterType<Text, Graphic>("Text").Method("SetText", &Text::SetText);
  RegisterType<PointerHandler, Component>("PointerHandler");
  RegisterType<Selectable, PointerHandler>("Selectable");
  RegisterType<Button, Selectable>("Button").Method("Press", &Button::Press);
  RegisterType<Toggle, Selectable>("Toggle");
  RegisterType<Slider, Selectable>("Slider").Method("SetValue", &Slider::SetValue);
  RegisterType<ScrollRect, PointerHandler>("ScrollRect");
  RegisterType<RectMask2D, Component>("RectMask2D");
  RegisterType<VerticalLayoutGroup, Component>("VerticalLayoutGroup");
  RegisterType<Joystick, PointerHandler>("Joystick");
  RegisterType<FocusNavigator, Component>("FocusNavigator");
}

}  // namespace engine
