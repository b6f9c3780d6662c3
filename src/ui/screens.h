#pragma once
// The full-screen overlays around play: home (pulsing play button, settings), gameplay, victory,
// fail and loading, and the ScreenManager that holds them. The screens only overlay the casino;
// what they start or stop is wired in the scene data through their events.
#include <functional>
#include <vector>

#include "platform/routine.h"
#include "platform/scene.h"
#include "platform/scene_event.h"
#include "platform/ui.h"

enum class BrioEventType { ScreenEvent = 0, GameEvent = 1 };
enum class BrioScreenEventType { ScreenEvent = 0 };

// Events of a screen, wired in the scene data.
struct BrioGameEvent {
  BrioEventType eventType = BrioEventType::ScreenEvent;
  engine::SceneEvent OnScreenEnable;
  engine::SceneEvent OnScreenDisable;
  engine::SceneEvent OnGameStart;
};

struct BrioScreenEvent {
  BrioScreenEventType eventType = BrioScreenEventType::ScreenEvent;
  engine::SceneEvent OnScreenEnable;
  engine::SceneEvent OnScreenDisable;
};

class HomeScreen : public engine::Component {
 public:
  engine::CompRef<engine::Button> PlayButton;
  engine::CompRef<engine::Button> SettingButton;
  engine::ObjectRef SettingPanel;
  engine::CompRef<engine::CanvasGroup> SettingPanel_CanvasGroup;
  engine::CompRef<engine::CanvasGroup> m_CanvasGroup;
  std::vector<engine::ObjectRef> Objs;  // hidden when play is pressed
  ::BrioGameEvent BrioGameEvent;

  void OnPlayButtonPress();
  void OnSettingButtonPress();
  // Starts the timed transition from home to gameplay (the play button's wiring).
  void OpenGameplayScreen();
  void TapToPayAnimationLoop(float scale, float time);
  // The end of the transition at once, as if play had been pressed and the loading had run: for
  // hosts and tests that start straight in play.
  void EnterPlayAtOnce();

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Start() override;

 private:
  engine::Routine IEOpenGameplayScreen();
  void FinishTransition();
};

class GameplayScreen : public engine::Component {
 public:
  engine::CompRef<engine::Button> ReloadButton;
  ::BrioScreenEvent BrioScreenEvent;

  void OnReloadButtonPress();
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
};

class VictoryScreen : public engine::Component {
 public:
  engine::CompRef<engine::Button> HomeButton;
  engine::CompRef<engine::Button> NextButton;
  ::BrioScreenEvent BrioScreenEvent;

  void OnNextButtonPress();
  void OnHomeButtonPress();
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
};

class FailScreen : public engine::Component {
 public:
  engine::CompRef<engine::Button> HomeButton;
  engine::CompRef<engine::Button> RetryButton;
  ::BrioScreenEvent BrioScreenEvent;

  void OnHomeButtonPress();
  void OnRetryButtonPress();
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
};

class LoadingScreen : public engine::Component {
 public:
  engine::ObjectRef LoadingObject;
  void OnEnable() override;
};

class ScreenManager : public engine::Component {
 public:
  static ScreenManager* Instance;

  engine::CompRef<::HomeScreen> HomeScreen;
  engine::CompRef<::GameplayScreen> GameplayScreen;
  engine::CompRef<::VictoryScreen> VictoryScreen;
  engine::CompRef<::FailScreen> FailScreen;
  engine::CompRef<::LoadingScreen> LoadingScreen;

  engine::Object* HomeScreenObject() const;
  engine::Object* GameplayScreenObject() const;
  engine::Object* VictoryScreenObject() const;
  engine::Object* FailScreenObject() const;
  engine::Object* LoadingScreenObject() const;

  // Shows the home screen and hides the gameplay, victory and fail screens.
  void SetScreen();
  void ShowVictoryScreen();
  void ShowFailScreen();

  // Panels that Escape closes. Each panel registers itself, from its Awake on (bound to its
  // owner's life; the manager need not exist yet): canClose says whether it may be closed now
  // (null: always; the betting panel only while its close button shows), close closes it as its
  // own close button would. Escape closes the shown one registered last.
  static void RegisterClosablePanel(const engine::Component& owner, engine::ObjectRef panel,
                                    std::function<bool()> canClose, std::function<void()> close,
                                    bool holdsSteering = false);
  // True while a panel that holds the keys' and gamepad's steering (settings, name) is shown:
  // a finger on the panel never reaches the joystick, and keys should not walk behind it either.
  static bool SteeringHeld(engine::World& world);
  // Escape: closes an open panel; with none open during play, opens the settings panel. True
  // when it did something.
  bool OnEscape();
  bool InPlay() const;

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;
};

// The panels Escape may close, kept per world.
struct ClosablePanels {
  struct Entry {
    engine::CompRef<engine::Component> owner;
    engine::ObjectRef panel;
    std::function<bool()> canClose;
    std::function<void()> close;
    bool holdsSteering = false;
  };
  std::vector<Entry> entries;
};

// Skips the home screen of a loaded world (tests and the headless host start in play); nothing
// when the world has no screens.
void StartInPlay(engine::World& world);
