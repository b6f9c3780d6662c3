/*
 * Registers the sound, camera, level bounds, currency and coin components with the scene registry,
 * so that scene data can fill their fields and call some of their methods by name. Each component
 * has a loader lambda that reads its fields through a FieldReader, choosing Read, Ref, Template,
 * Event or Record to suit the member. Operations are small lambdas that turn an event and its
 * argument into a method call. The strings are the contract with the scene data and must match the
 * keys used there.
 */
#include "platform/scene_data.h"

#include "ui/audio_controller.h"
#include "ui/camera_handler.h"
#include "ui/coin_animation.h"
#include "ui/currency_component.h"
#include "ui/level_bounds.h"

using engine::EventArg;
using engine::FieldReader;

void RegisterPresentationComponents(engine::SceneRegistry& r) {
  r.Component<AudioController>("AudioController", [](AudioController& c, FieldReader& f) {
    f.Read("PlayTheme", c.PlayTheme);
    // The two audio sources go through Ref, while PlayTheme and the clips go through Read; a new
    // field needs the call that suits its member.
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
  });
  // A new sound operation needs just a row here, provided its method takes nothing and returns
  // void; the loop below does the registering.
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
  // Copying fn into the lambda keeps the right method for each row after the loop has moved on.
  for (const auto& [name, fn] : kSoundOps)
    r.Operation<AudioController>("AudioController", name, [fn = fn](AudioController& c, const EventArg&) { (c.*fn)(); });

  r.Component<CameraHandler>("CameraHandler", [](CameraHandler& c, FieldReader& f) {
    f.Ref("virtualCamera", c.virtualCamera);
    f.Ref("virtualCamera2", c.virtualCamera2);
    f.Ref("virtualCamera3", c.virtualCamera3);
    f.Ref("virtualCamera4", c.virtualCamera4);
    f.Ref("virtualCameraUnlock", c.virtualCameraUnlock);
  });
  r.Operation<CameraHandler>("CameraHandler", "ActivePlayerCam", [](CameraHandler& c, const EventArg&) { c.ActivePlayerCam(); });
  r.Operation<CameraHandler>("CameraHandler", "HoldDamping",
                             [](CameraHandler& c, const EventArg& a) { c.HoldDamping(a.Float(1.75f)); });

  r.Component<LevelBounds>("LevelBounds", [](LevelBounds& c, FieldReader& f) {
    f.Ref("limiters", c.limiters);
    // Reading a border through f instead of g would look for its key on the component and not
    // inside allLimits.
    f.Record<Limits>("allLimits", c.allLimits, [](Limits& l, FieldReader& g) {
      g.Ref("leftBorder", l.leftBorder);
      g.Ref("rightBorder", l.rightBorder);
      g.Ref("forwardBorder", l.forwardBorder);
      g.Ref("backBorder", l.backBorder);
      g.Ref("upBorder", l.upBorder);
      g.Ref("downBorder", l.downBorder);
    });
  });

  r.Component<CurrencyComponent>("CurrencyComponent",
                                 [](CurrencyComponent& c, FieldReader& f) { f.Ref("TMP_Currency", c.TMP_Currency); });
  r.Component<ChipsComponent>("ChipsComponent",
                              [](ChipsComponent& c, FieldReader& f) { f.Ref("TMP_Currency", c.TMP_Currency); });

  r.Component<CoinAnimation>("CoinAnimation", [](CoinAnimation& c, FieldReader& f) {
    f.Read("isRandomPosition", c.isRandomPosition);
    f.Read("coinCount", c.coinCount);
    // coin is taken as a template, unlike EndPosition and canvas, which are references, so the
    // three cannot share one reader call.
    f.Template("coin", c.coin);
    f.Ref("EndPosition", c.EndPosition);
    f.Ref("canvas", c.canvas);
    f.Event("OnCoinAnimationComplete", c.OnCoinAnimationComplete);
  });
  r.Operation<CoinAnimation>("CoinAnimation", "CoinAnimate",
                             [](CoinAnimation& c, const EventArg& a) { c.CoinAnimate(a.Float(1.0f)); });
}
