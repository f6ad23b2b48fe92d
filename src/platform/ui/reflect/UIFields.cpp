// The widgets' data fields: what scene and prefab files set on them, and what
// the inspector edits. Built only where field reflection is part of the engine.
#include "platform/core/Type.h"
#include "platform/reflect/Field.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/FocusNavigator.h"
#include "platform/ui/Image.h"
#include "platform/ui/Inspector.h"
#include "platform/ui/Joystick.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/UISystem.h"

namespace engine {

// Declared here by hand, so the signature must stay the same as the definition's in
// InspectorFields.cpp; a mismatch shows up only at link time.
bool DrawReflectedFields(Component& component);

// Works in three steps: the types and their methods, then the enums and the Rect record that some
// fields are made of, then the fields themselves. The quoted names are what data files use, so a
// C++ member can be renamed freely while its string has to stay.
void RegisterUIFields() {
  // The RegisterType chains below repeat the type, base and name given there and add only fields,
  // so a type's base or name must be changed in both places.
  RegisterUITypes();
  // The numbers are written out by hand and have to equal the enumerators' values; reordering or
  // inserting enumerators means updating these tables too. The inspector's combo box lists these
  // names and stores the number.
  RegisterEnum<Image::Type>({{"Simple", 0}, {"Filled", 1}});
  RegisterEnum<Image::FillMethod>({{"Horizontal", 0}, {"Vertical", 1}});
  // Numbered row by row, three to a row: value = row * 3 + column, so LowerCenter is 2 * 3 + 1 =
  // 7.
  RegisterEnum<TextAnchor>({{"UpperLeft", 0},
                            {"UpperCenter", 1},
                            {"UpperRight", 2},
                            {"MiddleLeft", 3},
                            {"MiddleCenter", 4},
                            {"MiddleRight", 5},
                            {"LowerLeft", 6},
                            {"LowerCenter", 7},
                            {"LowerRight", 8}});
  // Rect is a plain value and not a component, so it is described as a record. This is what lets
  // RawImage's uvRect be edited as a group of four numbers.
  RegisterRecord<Rect>("Rect")
      .Field("x", &Rect::x)
      .Field("y", &Rect::y)
      .Field("width", &Rect::width)
      .Field("height", &Rect::height);

  // anchoredPosition is bound to the member anchoredPosition_ itself. An inspector edit writes
  // that memory directly, so no setter runs.
  RegisterType<RectTransform, Component>("RectTransform")
      .Field("anchorMin", &RectTransform::anchorMin)
      .Field("anchorMax", &RectTransform::anchorMax)
      .Field("anchoredPosition", &RectTransform::anchoredPosition_)
      .Field("sizeDelta", &RectTransform::sizeDelta)
      .Field("pivot", &RectTransform::pivot);
  RegisterType<Canvas, Component>("Canvas")
      .Field("referenceResolution", &Canvas::referenceResolution)
      .Field("matchWidthOrHeight", &Canvas::matchWidthOrHeight)
      .Field("sortingOrder", &Canvas::sortingOrder);
  // Declared once on the base; the inspector collects base fields too, so Image, RawImage and Text
  // show them without repeating them.
  RegisterType<Graphic, Component>("Graphic")
      .Field("color", &Graphic::color)
      .Field("raycastTarget", &Graphic::raycastTarget);
  RegisterType<Image, Graphic>("Image")
      .Field("imageType", &Image::type)  // "type" names the component in data
      .Field("fillMethod", &Image::fillMethod)
      .Field("fillOrigin", &Image::fillOrigin)
      .Field("fillAmount", &Image::fillAmount);
  RegisterType<RawImage, Graphic>("RawImage").Field("uvRect", &RawImage::uvRect);
  RegisterType<Text, Graphic>("Text")
      .Field("text", &Text::text)
      .Field("fontSize", &Text::fontSize)
      .Field("alignment", &Text::alignment)
      .Field("wordWrap", &Text::wordWrap)
      .Field("lineSpacing", &Text::lineSpacing);
  // Button, Toggle and Slider get these through their base in the same way, so their own chains
  // list only what they add.
  RegisterType<Selectable, PointerHandler>("Selectable")
      .Field("interactable", &Selectable::interactable)
      .Field("targetGraphic", &Selectable::targetGraphic)
      .Field("normalColor", &Selectable::normalColor)
      .Field("highlightedColor", &Selectable::highlightedColor)
      .Field("pressedColor", &Selectable::pressedColor)
      .Field("disabledColor", &Selectable::disabledColor);
  // The inspector shows such response lists as read-only lines, one for each stored call.
  RegisterType<Button, Selectable>("Button")
      .Field("onClick", &Button::onClick)
      .Field("onPointerDown", &Button::onPointerDown)
      .Field("onPointerUp", &Button::onPointerUp);
  // isOn is bound to isOn_, so ticking it in the inspector changes the flag without invoking
  // onValueChanged.
  RegisterType<Toggle, Selectable>("Toggle")
      .Field("isOn", &Toggle::isOn_)
      .Field("graphic", &Toggle::graphic)
      .Field("onValueChanged", &Toggle::onValueChanged);
  // value is bound to value_ and edited like isOn: the write bypasses SetValue, and neither
  // minValue, maxValue nor wholeNumbers is applied to it at that moment.
  RegisterType<Slider, Selectable>("Slider")
      .Field("fillRect", &Slider::fillRect)
      .Field("handleRect", &Slider::handleRect)
      .Field("minValue", &Slider::minValue)
      .Field("maxValue", &Slider::maxValue)
      .Field("wholeNumbers", &Slider::wholeNumbers)
      .Field("value", &Slider::value_)
      .Field("onValueChanged", &Slider::onValueChanged);
  RegisterType<ScrollRect, PointerHandler>("ScrollRect")
      .Field("content", &ScrollRect::content)
      .Field("viewport", &ScrollRect::viewport)
      .Field("vertical", &ScrollRect::vertical)
      .Field("scrollSensitivity", &ScrollRect::scrollSensitivity);
  RegisterType<VerticalLayoutGroup, Component>("VerticalLayoutGroup")
      .Field("spacing", &VerticalLayoutGroup::spacing)
      .Field("paddingLeft", &VerticalLayoutGroup::paddingLeft)
      .Field("paddingRight", &VerticalLayoutGroup::paddingRight)
      .Field("paddingTop", &VerticalLayoutGroup::paddingTop)
      .Field("paddingBottom", &VerticalLayoutGroup::paddingBottom)
      .Field("childControlWidth", &VerticalLayoutGroup::childControlWidth)
      .Field("fitHeight", &VerticalLayoutGroup::fitHeight);
  RegisterType<Joystick, PointerHandler>("Joystick")
      .Field("handle", &Joystick::handle)
      .Field("handleRange", &Joystick::handleRange)
      .Field("deadZone", &Joystick::deadZone);
  RegisterType<FocusNavigator, Component>("FocusNavigator")
      .Field("roots", &FocusNavigator::roots)
      .Field("stickThreshold", &FocusNavigator::stickThreshold);

  // Hands the inspector the function that draws the fields registered above. It is passed as a
  // pointer, so this is the one place that ties the two together.
  SetInspectorFieldEditor(DrawReflectedFields);
}

}  // namespace engine
