// Scene-data loaders of the presentation components (screens, camera handler, sound, coins, levels).
// Field names are the C++ member names.
#include "platform/scene_data.h"
#include "ui/audio_controller.h"
#include "ui/camera_handler.h"
#include "ui/coin_animation.h"
#include "ui/currency_component.h"
#include "ui/level_bounds.h"
#include "ui/level_handler.h"
#include "ui/modal_panel.h"
#include "ui/orientation_layout.h"
#include "ui/screens.h"
#include "ui/setting_handler.h"
#include "ui/toast.h"

using engine::EventArg;
using engine::FieldReader;

namespace {

// Shared by GameplayScreen, VictoryScreen and FailScreen, which carry the same event record.
// HomeScreen reads its own record inline instead, because that one is another type with a second
// eventType name and an extra OnGameStart event. The leading :: names the global type, as the
// screens have a member of the same name.
void ReadScreenEvents(FieldReader& f, ::BrioScreenEvent& e) {
  f.Record<::BrioScreenEvent>("BrioScreenEvent", e, [](::BrioScreenEvent& b, FieldReader& g) {
    // The table maps text in the scene data to the enum value, so a new value needs its own row
    // here before scene data can name it.
    g.ReadEnum("eventType", b.eventType, {{"ScreenEvent", BrioScreenEventType::ScreenEvent}});
    CASINO_FIELDS(g, b, OnScreenEnable, OnScreenDisable);
  });
}

// The level loader, the screens and the settings and name panels.
void RegisterScreenComponents(engine::SceneRegistry& r) {
  // Reads no fields, so both parameters go unnamed; the registration still ties the name in the
  // scene data to the C++ type.
  r.Component<ModalPanel>("ModalPanel", [](ModalPanel&, FieldReader&) {});
  r.Component<OrientationLayout>("OrientationLayout", [](OrientationLayout& c, FieldReader& f) {
    engine::Vec2 anchor;
    // LandscapeAnchor is a shorthand that puts both anchors on one point. Without the Has check, a
    // scene that leaves it out would get the default Vec2 written over the component's own
    // anchors.
    if (f.Has("LandscapeAnchor")) {
      f.Read("LandscapeAnchor", anchor);
      c.LandscapeAnchorMin = c.LandscapeAnchorMax = anchor;
    }
    // Comes after the shorthand so that an explicit anchor wins: a LandscapeAnchor of (0.5, 1)
    // sets both, then a LandscapeAnchorMax of (1, 1) replaces the max.
    CASINO_FIELDS(f, c, LandscapeAnchorMin, LandscapeAnchorMax, LandscapePosition, LandscapeSize);
  });
  r.Component<LevelHandler>("LevelHandler", [](LevelHandler& c, FieldReader& f) {
    CASINO_FIELDS(f, c, LevelPath, LevelName, maxLevelNo);
    // Has to follow the read of maxLevelNo. Zero passes; -1 is reported with the field name, the
    // accepted range and the value found, here the text "-1".
    if (c.maxLevelNo < 0)
      f.Fail("maxLevelNo", "a number of level templates (0 or more)", std::to_string(c.maxLevelNo));
    CASINO_FIELDS(f, c, OverrideLoadNewLevel, OverrideOnReloadLevel);
  });
  // An operation lets scene data call a method by component name and operation name. The lambda
  // drops the EventArg because LoadNewLevel is called without one.
  r.Operation<LevelHandler>("LevelHandler", "LoadNewLevel",
                            [](LevelHandler& c, const EventArg&) { c.LoadNewLevel(); });
  r.Operation<LevelHandler>("LevelHandler", "ReloadLevel",
                            [](LevelHandler& c, const EventArg&) { c.ReloadLevel(); });
  r.Component<LevelStatusComponent>("LevelStatusComponent", [](LevelStatusComponent& c, FieldReader& f) {
    CASINO_FIELDS(f, c, TMP_LevelStatus);
  });

  r.Component<HomeScreen>("HomeScreen", [](HomeScreen& c, FieldReader& f) {
    CASINO_FIELDS(f, c, PlayButton, SettingButton, SettingPanel, SettingPanel_CanvasGroup, m_CanvasGroup,
                  Objs);
    // The nested record has its own reader g, so the keys inside belong to the BrioGameEvent
    // record and not to HomeScreen's own fields.
    f.Record<::BrioGameEvent>("BrioGameEvent", c.BrioGameEvent, [](::BrioGameEvent& b, FieldReader& g) {
      // Maps to BrioEventType, a different enum from the one in ReadScreenEvents, so the two
      // tables cannot be merged even though both list ScreenEvent.
      g.ReadEnum("eventType", b.eventType,
                 {{"ScreenEvent", BrioEventType::ScreenEvent}, {"GameEvent", BrioEventType::GameEvent}});
      CASINO_FIELDS(g, b, OnScreenEnable, OnScreenDisable, OnGameStart);
    });
  });
  // Scene data knows the operation by this string, not by the C++ method. The method can be
  // renamed without touching scenes as long as the string stays.
  r.Operation<HomeScreen>("HomeScreen", "OnPlayButtonPress",
                          [](HomeScreen& c, const EventArg&) { c.OnPlayButtonPress(); });
  r.Operation<HomeScreen>("HomeScreen", "OpenGameplayScreen",
                          [](HomeScreen& c, const EventArg&) { c.OpenGameplayScreen(); });
  r.Operation<HomeScreen>("HomeScreen", "OnSettingButtonPress",
                          [](HomeScreen& c, const EventArg&) { c.OnSettingButtonPress(); });
  r.Component<GameplayScreen>("GameplayScreen", [](GameplayScreen& c, FieldReader& f) {
    CASINO_FIELDS(f, c, ReloadButton);
    // The events form a nested record, so they go through the helper and not through the field
    // list with ReloadButton.
    ReadScreenEvents(f, c.BrioScreenEvent);
  });
  r.Component<VictoryScreen>("VictoryScreen", [](VictoryScreen& c, FieldReader& f) {
    CASINO_FIELDS(f, c, HomeButton, NextButton);
    ReadScreenEvents(f, c.BrioScreenEvent);
  });
  r.Component<FailScreen>("FailScreen", [](FailScreen& c, FieldReader& f) {
    CASINO_FIELDS(f, c, HomeButton, RetryButton);
    ReadScreenEvents(f, c.BrioScreenEvent);
  });
  r.Component<LoadingScreen>("LoadingScreen",
                             [](LoadingScreen& c, FieldReader& f) { CASINO_FIELDS(f, c, LoadingObject); });
  r.Component<ScreenManager>("ScreenManager", [](ScreenManager& c, FieldReader& f) {
    // These names are also component types registered above; here they are members of
    // ScreenManager, and their keys are read from its own data.
    CASINO_FIELDS(f, c, HomeScreen, GameplayScreen, VictoryScreen, FailScreen, LoadingScreen);
  });
  // The event's argument is dropped, so scene data cannot choose a screen by passing one to
  // SetScreen.
  r.Operation<ScreenManager>("ScreenManager", "SetScreen",
                             [](ScreenManager& c, const EventArg&) { c.SetScreen(); });
  r.Operation<ScreenManager>("ScreenManager", "ShowVictoryScreen",
                             [](ScreenManager& c, const EventArg&) { c.ShowVictoryScreen(); });
  r.Operation<ScreenManager>("ScreenManager", "ShowFailScreen",
                             [](ScreenManager& c, const EventArg&) { c.ShowFailScreen(); });

  r.Component<SettingHandler>("SettingHandler", [](SettingHandler& c, FieldReader& f) {
    CASINO_FIELDS(f, c, m_CanvasGroup, Audio, Haptic, Audio_Enable, Audio_Disable, Haptic_Enable,
                  Haptic_Disable);
  });
  r.Operation<SettingHandler>("SettingHandler", "ClosePanel",
                              [](SettingHandler& c, const EventArg&) { c.ClosePanel(); });
  r.Component<InputNameHandler>("InputNameHandler", [](InputNameHandler& c, FieldReader& f) {
    CASINO_FIELDS(f, c, m_CanvasGroup, TMP_InputName, Save, Random);
  });
  r.Operation<InputNameHandler>("InputNameHandler", "OpenPanel",
                                [](InputNameHandler& c, const EventArg&) { c.OpenPanel(); });
  r.Operation<InputNameHandler>("InputNameHandler", "SaveUserName",
                                [](InputNameHandler& c, const EventArg&) { c.SaveUserName(); });
}

}  // namespace

// Entry point that fills the registry: the screens and their panels through
// RegisterScreenComponents, then the remaining components here. A new presentation component needs
// a Component call in one of the two, and an Operation call for a method that scene events should
// reach.
void RegisterPresentationComponents(engine::SceneRegistry& r) {
  RegisterScreenComponents(r);
  r.Component<Toast>("Toast", [](Toast& c, FieldReader& f) { CASINO_FIELDS(f, c, Label, Group, Seconds); });
  r.Component<AudioController>("AudioController", [](AudioController& c, FieldReader& f) {
    CASINO_FIELDS(f, c, PlayTheme, MainTheme_AudioSource, SFX_AudioSource, MainThemeClip,
                  AudienceCheeringClip, LevelVictoryClip, LevelFailClip, CoinClip, ButtonClickClip,
                  CasinoUpgradeClip, YayClip, RoundWinClip, RoundLossClip, WheelClip, DiceClip, CardClip,
                  HorseRaceClip, CarRaceClip);
  });
  // Pairs an operation name with a pointer to a member function. A row fits only a method without
  // parameters that returns void, which is why HoldDamping, which needs a number from the event,
  // is registered by hand further down.
  static const std::pair<const char*, void (AudioController::*)()> kSoundOps[] = {
      {"PlayMainTheme", &AudioController::PlayMainTheme},
      {"StopMainTheme", &AudioController::StopMainTheme},
      {"PlayCoinSound", &AudioController::PlayCoinSound},
      {"PlayButtonSound", &AudioController::PlayButtonSound},
      {"PlayCasinoUpgrade", &AudioController::PlayCasinoUpgrade},
      {"PlayYay", &AudioController::PlayYay},
      {"PlayAudienceCheering", &AudioController::PlayAudienceCheering},
      {"PlayLevelVictorySound", &AudioController::PlayLevelVictorySound},
      {"PlayLevelFailSound", &AudioController::PlayLevelFailSound},
  };
  // The init-capture gives the lambda its own copy of the method pointer, so it does not depend on
  // the loop step that made it; C++17 does not allow a plain capture of a structured binding. For
  // the row PlayYay the lambda ends up calling c.PlayYay().
  for (const auto& [name, fn] : kSoundOps)
    r.Operation<AudioController>("AudioController", name,
                                 [fn = fn](AudioController& c, const EventArg&) { (c.*fn)(); });

  r.Component<CameraHandler>("CameraHandler", [](CameraHandler& c, FieldReader& f) {
    CASINO_FIELDS(f, c, virtualCamera, virtualCamera2, virtualCamera3, virtualCamera4, virtualCameraUnlock);
  });
  r.Operation<CameraHandler>("CameraHandler", "ActivePlayerCam",
                             [](CameraHandler& c, const EventArg&) { c.ActivePlayerCam(); });
  // Unlike ActivePlayerCam, this one uses the event's argument: HoldDamping receives what
  // Float(1.75f) returns for it.
  r.Operation<CameraHandler>("CameraHandler", "HoldDamping",
                             [](CameraHandler& c, const EventArg& a) { c.HoldDamping(a.Float(1.75f)); });

  r.Component<LevelBounds>("LevelBounds", [](LevelBounds& c, FieldReader& f) {
    CASINO_FIELDS(f, c, limiters);
    // The six borders sit one level down, under the key allLimits, and are read through g;
    // limiters is a field of the component itself and is read through f.
    f.Record<Limits>("allLimits", c.allLimits, [](Limits& l, FieldReader& g) {
      CASINO_FIELDS(g, l, leftBorder, rightBorder, forwardBorder, backBorder, upBorder, downBorder);
    });
  });

  r.Component<CurrencyComponent>(
      "CurrencyComponent", [](CurrencyComponent& c, FieldReader& f) { CASINO_FIELDS(f, c, TMP_Currency); });
  // Uses the same key, TMP_Currency, as CurrencyComponent. The two do not clash, because the
  // loader belongs to the component name.
  r.Component<ChipsComponent>("ChipsComponent",
                              [](ChipsComponent& c, FieldReader& f) { CASINO_FIELDS(f, c, TMP_Currency); });

  r.Component<CoinAnimation>("CoinAnimation", [](CoinAnimation& c, FieldReader& f) {
    // Here the key is the member's name, so renaming a member also changes the key that scenes
    // must use, unlike an operation, whose string is written out separately.
    CASINO_FIELDS(f, c, isRandomPosition, coinCount, coin, EndPosition, canvas, OnCoinAnimationComplete);
  });
  // The number comes from the event, so two events can start the same component with different
  // values, while the fields above are shared by both.
  r.Operation<CoinAnimation>("CoinAnimation", "CoinAnimate",
                             [](CoinAnimation& c, const EventArg& a) { c.CoinAnimate(a.Float(1.0f)); });
}
