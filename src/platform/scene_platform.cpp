// Scene-data loaders of the platform's own components. Field names are the C++ member names.
// Each header's types register from their own file (physics.h and camera.h both declare a
// Bounds, so they cannot share one translation unit).
#include <memory>

#include "platform/animator.h"
#include "platform/audio.h"
#include "platform/scene_data.h"
#include "platform/ui.h"

namespace engine {

// Fills a SceneRegistry with what scene data may do to the platform's components. A component
// entry pairs a type name with a lambda that moves named fields from a FieldReader into a new
// component, and an operation entry pairs a type and method name with a lambda that an event wired
// in a scene can call. RegisterPlatformComponents is the way in and runs the smaller register
// functions one after another on the same registry. Nothing is read at that point: the lambdas run
// later, when a load builds a component or an event fires.
void RegisterPhysicsSceneTypes(SceneRegistry& r);
void RegisterCameraSceneTypes(SceneRegistry& r);

namespace {

// Text and Image both pass themselves here as a Graphic, so a field added here becomes loadable on
// both.
void ReadGraphic(Graphic& c, FieldReader& f) {
  f.Read("color", c.color);
  f.Read("raycastTarget", c.raycastTarget);
}

void RegisterUi(SceneRegistry& r) {
  r.Component<RectTransform>("RectTransform", [](RectTransform& c, FieldReader& f) {
    f.Read("anchoredPosition", c.anchoredPosition);
    f.Read("anchorMin", c.anchorMin);
    f.Read("anchorMax", c.anchorMax);
    f.Read("pivot", c.pivot);
    f.Read("sizeDelta", c.sizeDelta);
  });
  r.Component<Canvas>("Canvas", [](Canvas& c, FieldReader& f) {
    // The quoted names are what scene files contain, so changing one makes files that use the old
    // name stop matching.
    f.ReadEnum("renderMode", c.renderMode,
               {{"ScreenSpace", Canvas::RenderMode::ScreenSpace}, {"WorldSpace", Canvas::RenderMode::WorldSpace}});
    f.Read("sortingOrder", c.sortingOrder);
    f.Read("referenceResolution", c.referenceResolution);
    f.Read("matchWidthOrHeight", c.matchWidthOrHeight);
    f.Read("scaleWithScreenSize", c.scaleWithScreenSize);
  });
  r.Component<Text>("Text", [](Text& c, FieldReader& f) {
    ReadGraphic(c, f);
    f.Read("text", c.text);
    f.Read("fontSize", c.fontSize);
    f.ReadEnum("alignment", c.alignment,
               {{"UpperLeft", TextAlignment::UpperLeft}, {"UpperCenter", TextAlignment::UpperCenter},
                {"UpperRight", TextAlignment::UpperRight}, {"MiddleLeft", TextAlignment::MiddleLeft},
                {"MiddleCenter", TextAlignment::MiddleCenter}, {"MiddleRight", TextAlignment::MiddleRight},
                {"LowerLeft", TextAlignment::LowerLeft}, {"LowerCenter", TextAlignment::LowerCenter},
                {"LowerRight", TextAlignment::LowerRight}});
    f.Read("richText", c.richText);
    f.Read("bold", c.bold);
    f.Read("autoSize", c.autoSize);
  });
  r.Operation<Text>("Text", "SetText", [](Text& c, const EventArg& a) {
    // An event wired with a constant shows that constant as text; otherwise the integer argument
    // is turned into digits, so 12 shows as "12".
    c.SetText(a.HasConstant() ? a.Text() : std::to_string(a.Int()));
  });
  r.Component<Image>("Image", [](Image& c, FieldReader& f) {
    ReadGraphic(c, f);
    f.Read("sprite", c.sprite);
    f.ReadEnum("type", c.type, {{"Simple", Image::Type::Simple}, {"Sliced", Image::Type::Sliced}, {"Filled", Image::Type::Filled}});
    f.ReadEnum("fillMethod", c.fillMethod,
               {{"Horizontal", Image::FillMethod::Horizontal}, {"Vertical", Image::FillMethod::Vertical},
                {"Radial360", Image::FillMethod::Radial360}});
    // The value goes through a local so that SetFillAmount, not a direct write to the member, has
    // the last word. The local starts from the current amount, because the setter is called even
    // when the data has no "fillAmount".
    float fill = c.fillAmount;
    f.Read("fillAmount", fill);
    c.SetFillAmount(fill);
    f.Read("fillOrigin", c.fillOrigin);
    f.Read("fillClockwise", c.fillClockwise);
    f.Read("preserveAspect", c.preserveAspect);
    f.Read("cornerRadius", c.cornerRadius);
  });
  r.Operation<Image>("Image", "SetFillAmount", [](Image& c, const EventArg& a) { c.SetFillAmount(a.Float()); });
  r.Component<CanvasGroup>("CanvasGroup", [](CanvasGroup& c, FieldReader& f) {
    f.Read("alpha", c.alpha);
    f.Read("interactable", c.interactable);
    f.Read("blocksRaycasts", c.blocksRaycasts);
    f.Read("ignoreParentGroups", c.ignoreParentGroups);
  });
  r.Component<Button>("Button", [](Button& c, FieldReader& f) {
    f.Read("interactable", c.interactable);
    // A button bound in the data calls its listeners on each press.
    if (f.Has("onClick")) {
      // The listener's lambda holds a share of the event, which keeps it alive after this loader
      // returns. A plain local would be gone by the first press.
      auto bound = std::make_shared<SceneEvent>();
      f.Event("onClick", *bound);
      c.onClick.Subscribe(&c, "scene-data", [bound] { bound->Invoke(); });
    }
  });
  r.Operation<Button>("Button", "Press", [](Button& c, const EventArg&) { c.Press(); });
  r.Component<InputField>("InputField", [](InputField& c, FieldReader& f) {
    f.Read("interactable", c.interactable);
    f.Read("characterLimit", c.characterLimit);
    f.Ref("textComponent", c.textComponent);
    f.Ref("placeholder", c.placeholder);
    std::string text;
    // SetText runs only when the data has a "text" key, so a field without one keeps what it had.
    // The character limit has been read by then.
    if (f.Has("text")) {
      f.Read("text", text);
      c.SetText(text);
    }
  });
}

void RegisterAudio(SceneRegistry& r) {
  r.Component<MusicPlayer>("MusicPlayer", [](MusicPlayer& c, FieldReader& f) {
    f.Read("clip", c.clip);
    f.Read("loop", c.loop);
    f.Read("volume", c.volume);
  });
  r.Operation<MusicPlayer>("MusicPlayer", "Play", [](MusicPlayer& c, const EventArg&) { c.Play(); });
  r.Operation<MusicPlayer>("MusicPlayer", "Stop", [](MusicPlayer& c, const EventArg&) { c.Stop(); });
  r.Component<SfxPlayer>("SfxPlayer", [](SfxPlayer& c, FieldReader& f) { f.Read("volume", c.volume); });
  r.Operation<SfxPlayer>("SfxPlayer", "PlayOneShot", [](SfxPlayer& c, const EventArg& a) { c.PlayOneShot(a.Text()); });
}

}  // namespace

// Call this before constructing a SceneLoader: the loader copies the registry, so types added
// afterwards do not reach it.
void RegisterPlatformComponents(SceneRegistry& r) {
  RegisterUiComponents(r);
  RegisterCameraAndAudioComponents(r);
  r.Component<Animator>("Animator", [](Animator& c, FieldReader& f) { f.Read("speed", c.speed); });
  r.Operation<Animator>("Animator", "SetTrigger", [](Animator& c, const EventArg& a) { c.SetTrigger(a.Text()); });
  RegisterPhysicsSceneTypes(r);
  RegisterCameraSceneTypes(r);
  RegisterUi(r);
  RegisterAudio(r);
}

}  // namespace engine
