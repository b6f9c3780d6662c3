// Scene-data loaders of the UI widgets. Field names are the C++ member names.
#include "platform/scene_data.h"
#include "platform/ui.h"

namespace engine {

namespace {

void ReadGraphic(Graphic& g, FieldReader& f) {
  f.Read("color", g.color);
  f.Read("raycastTarget", g.raycastTarget);
}

}  // namespace

void RegisterUiComponents(SceneRegistry& r) {
  r.Component<RectTransform>("RectTransform", [](RectTransform& c, FieldReader& f) {
    f.Read("anchoredPosition", c.anchoredPosition);
    f.Read("anchorMin", c.anchorMin);
    f.Read("anchorMax", c.anchorMax);
    f.Read("pivot", c.pivot);
    f.Read("sizeDelta", c.sizeDelta);
    // Shorthand for both anchors at once.
    Vec2 anchor;
    if (f.Has("anchor")) {
      f.Read("anchor", anchor);
      c.anchorMin = c.anchorMax = anchor;
    }
    bool stretch = false;
    f.Read("stretch", stretch);
    if (stretch) c.Stretch();
  });
  r.Component<Canvas>("Canvas", [](Canvas& c, FieldReader& f) {
    f.ReadEnum(
        "renderMode", c.renderMode,
        {{"ScreenSpace", Canvas::RenderMode::ScreenSpace}, {"WorldSpace", Canvas::RenderMode::WorldSpace}});
    f.Read("sortingOrder", c.sortingOrder);
    f.Read("referenceResolution", c.referenceResolution);
    f.Read("matchWidthOrHeight", c.matchWidthOrHeight);
    f.Read("scaleWithScreenSize", c.scaleWithScreenSize);
    f.Read("fitSize", c.fitSize);
    if (c.fitSize.x < 0.0f || c.fitSize.y < 0.0f)
      f.Fail("fitSize", "sizes of 0 (no fit) or more",
             std::to_string(c.fitSize.x) + ", " + std::to_string(c.fitSize.y));
    f.Read("faceCamera", c.faceCamera);
  });
  r.Component<Image>("Image", [](Image& c, FieldReader& f) {
    ReadGraphic(c, f);
    f.Read("sprite", c.sprite);
    f.ReadEnum(
        "type", c.type,
        {{"Simple", Image::Type::Simple}, {"Sliced", Image::Type::Sliced}, {"Filled", Image::Type::Filled}});
    f.ReadEnum("fillMethod", c.fillMethod,
               {{"Horizontal", Image::FillMethod::Horizontal},
                {"Vertical", Image::FillMethod::Vertical},
                {"Radial360", Image::FillMethod::Radial360}});
    f.Read("fillAmount", c.fillAmount);
    c.fillAmount = Clamp01(c.fillAmount);
    f.Read("fillOrigin", c.fillOrigin);
    f.Read("fillClockwise", c.fillClockwise);
    f.Read("preserveAspect", c.preserveAspect);
    f.Read("cornerRadius", c.cornerRadius);
  });
  r.Operation<Image>("Image", "SetFillAmount",
                     [](Image& c, const EventArg& a) { c.SetFillAmount(a.Float()); });
  r.Component<Text>("Text", [](Text& c, FieldReader& f) {
    ReadGraphic(c, f);
    f.Read("text", c.text);
    f.Read("fontSize", c.fontSize);
    f.ReadEnum("alignment", c.alignment,
               {{"UpperLeft", TextAlignment::UpperLeft},
                {"UpperCenter", TextAlignment::UpperCenter},
                {"UpperRight", TextAlignment::UpperRight},
                {"MiddleLeft", TextAlignment::MiddleLeft},
                {"MiddleCenter", TextAlignment::MiddleCenter},
                {"MiddleRight", TextAlignment::MiddleRight},
                {"LowerLeft", TextAlignment::LowerLeft},
                {"LowerCenter", TextAlignment::LowerCenter},
                {"LowerRight", TextAlignment::LowerRight}});
    f.Read("richText", c.richText);
    f.Read("bold", c.bold);
    f.Read("autoSize", c.autoSize);
    f.Read("wrap", c.wrap);
  });
  r.Operation<Text>("Text", "SetText", [](Text& c, const EventArg& a) {
    c.SetText(a.HasConstant() ? a.Text() : std::to_string(a.Int()));
  });
  r.Component<CanvasGroup>("CanvasGroup", [](CanvasGroup& c, FieldReader& f) {
    f.Read("alpha", c.alpha);
    f.Read("interactable", c.interactable);
    f.Read("blocksRaycasts", c.blocksRaycasts);
    f.Read("ignoreParentGroups", c.ignoreParentGroups);
  });
  r.Component<Button>("Button", [](Button& c, FieldReader& f) {
    f.Read("interactable", c.interactable);
    f.Event("onClick", c.wiredClick);
  });
  r.Operation<Button>("Button", "Press", [](Button& c, const EventArg&) { c.Press(); });
  r.Component<InputField>("InputField", [](InputField& c, FieldReader& f) {
    f.Read("interactable", c.interactable);
    f.Read("characterLimit", c.characterLimit);
    f.Ref("textComponent", c.textComponent);
    f.Ref("placeholder", c.placeholder);
    std::string text;
    if (f.Has("text")) {
      f.Read("text", text);
      c.SetText(text);
    }
  });
}

}  // namespace engine
