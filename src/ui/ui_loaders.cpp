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

void ReadScreenEvents(FieldReader& f, ::BrioScreenEvent& e) {
  f.Record<::BrioScreenEvent>("BrioScreenEvent", e, [](::BrioScreenEvent& b, FieldReader& g) {
    g.ReadEnum("eventType", b.eventType, {{"ScreenEvent", BrioScreenEventType::ScreenEvent}});
    g.Event("OnScreenEnable", b.OnScreenEnable);
    g.Event("OnScreenDisable", b.OnScreenDisable);
  });
}

// The level loader, the screens and the settings and name panels.
void RegisterScreenComponents(engine::SceneRegistry& r) {
  r.Component<ModalPanel>("ModalPanel", [](ModalPanel&, FieldReader&) {});
  r.Component<OrientationLayout>("OrientationLayout", [](OrientationLayout& c, FieldReader& f) {
    engine::Vec2 anchor;
    if (f.Has("LandscapeAnchor")) {
      f.Read("LandscapeAnchor", anchor);
      c.LandscapeAnchorMin = c.LandscapeAnchorMax = anchor;
    }
    f.Read("LandscapeAnchorMin", c.LandscapeAnchorMin);
    f.Read("LandscapeAnchorMax", c.LandscapeAnchorMax);
    f.Read("LandscapePosition", c.LandscapePosition);
    f.Read("LandscapeSize", c.LandscapeSize);
  });
  r.Component<LevelHandler>("LevelHandler", [](LevelHandler& c, FieldReader& f) {
    f.Read("LevelPath", c.LevelPath);
    f.Read("LevelName", c.LevelName);
    f.Read("maxLevelNo", c.maxLevelNo);
    if (c.maxLevelNo < 0)
      f.Fail("maxLevelNo", "a number of level templates (0 or more)", std::to_string(c.maxLevelNo));
    f.Event("OverrideLoadNewLevel", c.OverrideLoadNewLevel);
    f.Event("OverrideOnReloadLevel", c.OverrideOnReloadLevel);
  });
  r.Operation<LevelHandler>("LevelHandler", "LoadNewLevel",
                            [](LevelHandler& c, const EventArg&) { c.LoadNewLevel(); });
  r.Operation<LevelHandler>("LevelHandler", "ReloadLevel",
                            [](LevelHandler& c, const EventArg&) { c.ReloadLevel(); });
  r.Component<LevelStatusComponent>("LevelStatusComponent", [](LevelStatusComponent& c, FieldReader& f) {
    f.Ref("TMP_LevelStatus", c.TMP_LevelStatus);
  });

  r.Component<HomeScreen>("HomeScreen", [](HomeScreen& c, FieldReader& f) {
    f.Ref("PlayButton", c.PlayButton);
    f.Ref("SettingButton", c.SettingButton);
    f.Ref("SettingPanel", c.SettingPanel);
    f.Ref("SettingPanel_CanvasGroup", c.SettingPanel_CanvasGroup);
    f.Ref("m_CanvasGroup", c.m_CanvasGroup);
    f.Ref("Objs", c.Objs);
    f.Record<::BrioGameEvent>("BrioGameEvent", c.BrioGameEvent, [](::BrioGameEvent& b, FieldReader& g) {
      g.ReadEnum("eventType", b.eventType,
                 {{"ScreenEvent", BrioEventType::ScreenEvent}, {"GameEvent", BrioEventType::GameEvent}});
      g.Event("OnScreenEnable", b.OnScreenEnable);
      g.Event("OnScreenDisable", b.OnScreenDisable);
      g.Event("OnGameStart", b.OnGameStart);
    });
  });
  r.Operation<HomeScreen>("HomeScreen", "OnPlayButtonPress",
                          [](HomeScreen& c, const EventArg&) { c.OnPlayButtonPress(); });
  r.Operation<HomeScreen>("HomeScreen", "OpenGameplayScreen",
                          [](HomeScreen& c, const EventArg&) { c.OpenGameplayScreen(); });
  r.Operation<HomeScreen>("HomeScreen", "OnSettingButtonPress",
                          [](HomeScreen& c, const EventArg&) { c.OnSettingButtonPress(); });
  r.Component<GameplayScreen>("GameplayScreen", [](GameplayScreen& c, FieldReader& f) {
    f.Ref("ReloadButton", c.ReloadButton);
    ReadScreenEvents(f, c.BrioScreenEvent);
  });
  r.Component<VictoryScreen>("VictoryScreen", [](VictoryScreen& c, FieldReader& f) {
    f.Ref("HomeButton", c.HomeButton);
    f.Ref("NextButton", c.NextButton);
    ReadScreenEvents(f, c.BrioScreenEvent);
  });
  r.Component<FailScreen>("FailScreen", [](FailScreen& c, FieldReader& f) {
    f.Ref("HomeButton", c.HomeButton);
    f.Ref("RetryButton", c.RetryButton);
    ReadScreenEvents(f, c.BrioScreenEvent);
  });
  r.Component<LoadingScreen>(
      "LoadingScreen", [](LoadingScreen& c, FieldReader& f) { f.Ref("LoadingObject", c.LoadingObject); });
  r.Component<ScreenManager>("ScreenManager", [](ScreenManager& c, FieldReader& f) {
    f.Ref("HomeScreen", c.HomeScreen);
    f.Ref("GameplayScreen", c.GameplayScreen);
    f.Ref("VictoryScreen", c.VictoryScreen);
    f.Ref("FailScreen", c.FailScreen);
    f.Ref("LoadingScreen", c.LoadingScreen);
  });
  r.Operation<ScreenManager>("ScreenManager", "SetScreen",
                             [](ScreenManager& c, const EventArg&) { c.SetScreen(); });
  r.Operation<ScreenManager>("ScreenManager", "ShowVictoryScreen",
                             [](ScreenManager& c, const EventArg&) { c.ShowVictoryScreen(); });
  r.Operation<ScreenManager>("ScreenManager", "ShowFailScreen",
                             [](ScreenManager& c, const EventArg&) { c.ShowFailScreen(); });

  r.Component<SettingHandler>("SettingHandler", [](SettingHandler& c, FieldReader& f) {
    f.Ref("m_CanvasGroup", c.m_CanvasGroup);
    f.Ref("Audio", c.Audio);
    f.Ref("Haptic", c.Haptic);
    f.Read("Audio_Enable", c.Audio_Enable);
    f.Read("Audio_Disable", c.Audio_Disable);
    f.Read("Haptic_Enable", c.Haptic_Enable);
    f.Read("Haptic_Disable", c.Haptic_Disable);
  });
  r.Operation<SettingHandler>("SettingHandler", "ClosePanel",
                              [](SettingHandler& c, const EventArg&) { c.ClosePanel(); });
  r.Component<InputNameHandler>("InputNameHandler", [](InputNameHandler& c, FieldReader& f) {
    f.Ref("m_CanvasGroup", c.m_CanvasGroup);
    f.Ref("TMP_InputName", c.TMP_InputName);
    f.Ref("Save", c.Save);
    f.Ref("Random", c.Random);
  });
  r.Operation<InputNameHandler>("InputNameHandler", "OpenPanel",
                                [](InputNameHandler& c, const EventArg&) { c.OpenPanel(); });
  r.Operation<InputNameHandler>("InputNameHandler", "SaveUserName",
                                [](InputNameHandler& c, const EventArg&) { c.SaveUserName(); });
}

}  // namespace

void RegisterPresentationComponents(engine::SceneRegistry& r) {
  RegisterScreenComponents(r);
  r.Component<Toast>("Toast", [](Toast& c, FieldReader& f) {
    f.Ref("Label", c.Label);
    f.Ref("Group", c.Group);
    f.Read("Seconds", c.Seconds);
  });
  r.Component<AudioController>("AudioController", [](AudioController& c, FieldReader& f) {
    f.Read("PlayTheme", c.PlayTheme);
    f.Ref("MainTheme_AudioSource", c.MainTheme_AudioSource);
    f.Ref("SFX_AudioSource", c.SFX_AudioSource);
    f.Read("MainThemeClip", c.MainThemeClip);
    f.Read("AudienceCheeringClip", c.AudienceCheeringClip);
    f.Read("LevelVictoryClip", c.LevelVictoryClip);
    f.Read("LevelFailClip", c.LevelFailClip);
    f.Read("CoinClip", c.CoinClip);
    f.Read("ButtonClickClip", c.ButtonClickClip);
    f.Read("CasinoUpgradeClip", c.CasinoUpgradeClip);
    f.Read("YayClip", c.YayClip);
    f.Read("RoundWinClip", c.RoundWinClip);
    f.Read("RoundLossClip", c.RoundLossClip);
    f.Read("WheelClip", c.WheelClip);
    f.Read("DiceClip", c.DiceClip);
    f.Read("CardClip", c.CardClip);
    f.Read("HorseRaceClip", c.HorseRaceClip);
    f.Read("CarRaceClip", c.CarRaceClip);
  });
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
  for (const auto& [name, fn] : kSoundOps)
    r.Operation<AudioController>("AudioController", name,
                                 [fn = fn](AudioController& c, const EventArg&) { (c.*fn)(); });

  r.Component<CameraHandler>("CameraHandler", [](CameraHandler& c, FieldReader& f) {
    f.Ref("virtualCamera", c.virtualCamera);
    f.Ref("virtualCamera2", c.virtualCamera2);
    f.Ref("virtualCamera3", c.virtualCamera3);
    f.Ref("virtualCamera4", c.virtualCamera4);
    f.Ref("virtualCameraUnlock", c.virtualCameraUnlock);
  });
  r.Operation<CameraHandler>("CameraHandler", "ActivePlayerCam",
                             [](CameraHandler& c, const EventArg&) { c.ActivePlayerCam(); });
  r.Operation<CameraHandler>("CameraHandler", "HoldDamping",
                             [](CameraHandler& c, const EventArg& a) { c.HoldDamping(a.Float(1.75f)); });

  r.Component<LevelBounds>("LevelBounds", [](LevelBounds& c, FieldReader& f) {
    f.Ref("limiters", c.limiters);
    f.Record<Limits>("allLimits", c.allLimits, [](Limits& l, FieldReader& g) {
      g.Ref("leftBorder", l.leftBorder);
      g.Ref("rightBorder", l.rightBorder);
      g.Ref("forwardBorder", l.forwardBorder);
      g.Ref("backBorder", l.backBorder);
      g.Ref("upBorder", l.upBorder);
      g.Ref("downBorder", l.downBorder);
    });
  });

  r.Component<CurrencyComponent>("CurrencyComponent", [](CurrencyComponent& c, FieldReader& f) {
    f.Ref("TMP_Currency", c.TMP_Currency);
  });
  r.Component<ChipsComponent>(
      "ChipsComponent", [](ChipsComponent& c, FieldReader& f) { f.Ref("TMP_Currency", c.TMP_Currency); });

  r.Component<CoinAnimation>("CoinAnimation", [](CoinAnimation& c, FieldReader& f) {
    f.Read("isRandomPosition", c.isRandomPosition);
    f.Read("coinCount", c.coinCount);
    f.Template("coin", c.coin);
    f.Ref("EndPosition", c.EndPosition);
    f.Ref("canvas", c.canvas);
    f.Event("OnCoinAnimationComplete", c.OnCoinAnimationComplete);
  });
  r.Operation<CoinAnimation>("CoinAnimation", "CoinAnimate",
                             [](CoinAnimation& c, const EventArg& a) { c.CoinAnimate(a.Float(1.0f)); });
}
