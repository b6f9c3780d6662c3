// Scene-data loaders of the UI widgets. Field names are the C++ member names.
#include "platform/scene_data.h"
#include "platform/ui.h"

namespace engine {

namespace {

// Reads the fields that Image and Text share, so both take them from scene data under the same
// names.
void ReadGraphic(Graphic& g, FieldReader& f) {
  CASINO_FIELDS(f, g, color, raycastTarget);
}

}  // namespace

// Components registered here are filled from scene data, and operations are actions called by name
// with an event argument. As data fields carry the member names, renaming a member also changes
// the data format.
void RegisterUiComponents(SceneRegistry& r) {
  r.Component<RectTransform>("RectTransform", [](RectTransform& c, FieldReader& f) {
    CASINO_FIELDS(f, c, anchoredPosition, anchorMin, anchorMax, pivot, sizeDelta);
    // Shorthand for both anchors at once.
    Vec2 anchor;
    // Read after anchorMin and anchorMax, so it wins when both forms are given. An anchor of (0,
    // 1) pins both to the parent's top-left corner.
    if (f.Has("anchor")) {
      f.Read("anchor", anchor);
      c.anchorMin = c.anchorMax = anchor;
    }
    // Must stay last: Stretch overwrites the anchors, sizeDelta and anchoredPosition read above,
    // and leaves only the pivot.
    bool stretch = false;
    f.Read("stretch", stretch);
    if (stretch) c.Stretch();
  });
  r.Component<Canvas>("Canvas", [](Canvas& c, FieldReader& f) {
    f.ReadEnum(
        "renderMode", c.renderMode,
        {{"ScreenSpace", Canvas::RenderMode::ScreenSpace}, {"WorldSpace", Canvas::RenderMode::WorldSpace}});
    CASINO_FIELDS(f, c, sortingOrder, referenceResolution, matchWidthOrHeight, scaleWithScreenSize, fitSize);
    // scaleFactor treats a negative size like 0 and skips the fit, so without this check a wrong
    // sign would pass unnoticed.
    if (c.fitSize.x < 0.0f || c.fitSize.y < 0.0f)
      f.Fail("fitSize", "sizes of 0 (no fit) or more",
             std::to_string(c.fitSize.x) + ", " + std::to_string(c.fitSize.y));
    CASINO_FIELDS(f, c, faceCamera);
  });
  r.Component<Image>("Image", [](Image& c, FieldReader& f) {
    ReadGraphic(c, f);
    CASINO_FIELDS(f, c, sprite);
    f.ReadEnum(
        "type", c.type,
        {{"Simple", Image::Type::Simple}, {"Sliced", Image::Type::Sliced}, {"Filled", Image::Type::Filled}});
    f.ReadEnum("fillMethod", c.fillMethod,
               {{"Horizontal", Image::FillMethod::Horizontal},
                {"Vertical", Image::FillMethod::Vertical},
                {"Radial360", Image::FillMethod::Radial360}});
    CASINO_FIELDS(f, c, fillAmount);
    // The field is written directly, not through SetFillAmount, so its range is enforced here: 1.4
    // becomes 1.
    c.fillAmount = Clamp01(c.fillAmount);
    CASINO_FIELDS(f, c, fillOrigin, fillClockwise, preserveAspect, cornerRadius);
  });
  r.Operation<Image>("Image", "SetFillAmount",
                     [](Image& c, const EventArg& a) { c.SetFillAmount(a.Float()); });
  r.Component<Text>("Text", [](Text& c, FieldReader& f) {
    ReadGraphic(c, f);
    CASINO_FIELDS(f, c, text, fontSize);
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
    CASINO_FIELDS(f, c, richText, bold, autoSize, wrap);
  });
  r.Operation<Text>("Text", "SetText", [](Text& c, const EventArg& a) {
    // A constant set in the data is shown as text; otherwise the event's integer is formatted, so
    // 250 shows as "250".
    c.SetText(a.HasConstant() ? a.Text() : std::to_string(a.Int()));
  });
  r.Component<CanvasGroup>("CanvasGroup", [](CanvasGroup& c, FieldReader& f) {
    CASINO_FIELDS(f, c, alpha, interactable, blocksRaycasts, ignoreParentGroups);
  });
  r.Component<Button>("Button", [](Button& c, FieldReader& f) {
    CASINO_FIELDS(f, c, interactable);
    // The data name differs from the member here: onClick fills wiredClick.
    f.Event("onClick", c.wiredClick);
  });
  r.Operation<Button>("Button", "Press", [](Button& c, const EventArg&) { c.Press(); });
  r.Component<InputField>("InputField", [](InputField& c, FieldReader& f) {
    CASINO_FIELDS(f, c, interactable, characterLimit, textComponent, placeholder);
    std::string text;
    // The text goes through SetText, after characterLimit and textComponent have been read so that
    // the setter runs with them in place. When the data has no text, the setter is not called at
    // all.
    if (f.Has("text")) {
      f.Read("text", text);
      c.SetText(text);
    }
  });
}

}  // namespace engine
