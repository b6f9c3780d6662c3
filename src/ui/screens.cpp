/*
 * Moves the player between the full-screen overlays by switching their objects on and off, and
 * decides what Escape does. Screens reach one another through ScreenManager::Instance, which the
 * manager's Awake sets and which may be null, so lookups and Show tolerate a missing object.
 * Victory and fail buttons change screens after their press animation; home to gameplay runs as a
 * routine and a fade that end in FinishTransition. Panels register in a per-world list that
 * OnEscape walks from the newest entry back.
 */
#include "ui/screens.h"

#include <algorithm>

#include "platform/input.h"
#include "platform/tween.h"
#include "platform/world.h"
#include "ui/level_handler.h"
#include "ui/ui_animation.h"

using engine::Vec3;

namespace {

void Show(engine::Object* o, bool shown) {
  if (o) o->SetActive(shown);
}

template <class T>
engine::Object* ObjectOf(const engine::CompRef<T>& c) {
  T* t = c.get();
  return t ? &t->gameObject() : nullptr;
}

// Subscribes a press handler to a button once, bound to the owner's life.
template <class T>
void Wire(engine::CompRef<engine::Button>& button, T* owner, void (T::*handler)()) {
  if (engine::Button* b = button.get()) b->onClick.Subscribe(owner, handler);
}

// The button-press animation, then the screen change (victory and fail buttons).
void PressThen(engine::CompRef<engine::Button>& button, std::function<void()> then) {
  // With no button to animate, the change runs at once, or the player would be stuck on the old
  // screen. If the button is destroyed before the shrinking half ends, `then` doesn't run.
  engine::Button* b = button.get();
  if (!b) {
    then();
    return;
  }
  UIAnimation::ButtonPressed(b, 0.1f, std::move(then), true);
}

ScreenManager* Manager() {
  return ScreenManager::Instance;
}

}  // namespace

// ---- home ----

void HomeScreen::Awake() {
  Wire(SettingButton, this, &HomeScreen::OnSettingButtonPress);
}

void HomeScreen::OnEnable() {
  BrioGameEvent.OnScreenEnable.Invoke();
}
void HomeScreen::OnDisable() {
  BrioGameEvent.OnScreenDisable.Invoke();
}

void HomeScreen::Start() {
  TapToPayAnimationLoop(0.95f, 0.35f);
}

void HomeScreen::TapToPayAnimationLoop(float scale, float time) {
  engine::Button* b = PlayButton.get();
  if (!b) return;
  engine::Object& o = b->gameObject();
  world().tweens().Scale(o, o.localScale() * scale, time).SetLoops(-1, engine::LoopType::Yoyo);
}

void HomeScreen::OnPlayButtonPress() {
  for (const engine::ObjectRef& r : Objs) Show(r.get(), false);
}

void HomeScreen::OnSettingButtonPress() {
  UIAnimation::ButtonPressBounceToPanelOpen(SettingButton.get(), SettingPanel.get(),
                                            SettingPanel_CanvasGroup.get(), 0.1f, 0.4f, true);
}

void HomeScreen::OpenGameplayScreen() {
  // A second press while the loading runs changes nothing (the screen is not interactable then).
  if (IsRoutineRunning("OpenGameplayScreen")) return;
  // The string is the routine's key: the guard above and the StopCoroutine in EnterPlayAtOnce must
  // use the same one.
  StartCoroutine("OpenGameplayScreen", IEOpenGameplayScreen());
}

// Home is only made transparent here; FinishTransition deactivates it once the wait and the fade
// are over, about 1.25 + 0.25 = 1.5 seconds after the start.
engine::Routine HomeScreen::IEOpenGameplayScreen() {
  ScreenManager* sm = Manager();
  engine::Object* loading = sm ? sm->LoadingScreenObject() : nullptr;
  Show(loading, true);
  if (engine::CanvasGroup* g = m_CanvasGroup.get()) {
    g->alpha = 0.0f;
    g->interactable = false;
  }
  co_await engine::WaitSeconds{1.25};
  // The manager or the loading screen may have been destroyed during the wait, so the pointers
  // taken before it are fetched again.
  sm = Manager();
  loading = sm ? sm->LoadingScreenObject() : nullptr;
  if (!loading) {
    FinishTransition();
    co_return;
  }
  engine::CompRef<engine::CanvasGroup> group = loading->GetComponent<engine::CanvasGroup>();
  engine::CompRef<HomeScreen> self = this;
  // The callbacks run after this routine has ended, so they hold checked references instead of
  // `this` or raw pointers.
  world()
      .tweens()
      .Value(*loading, 1.0f, 0.0f, 0.25f,
             [group](float a) {
               if (engine::CanvasGroup* g = group.get()) g->alpha = a;
             })
      .OnComplete([self] {
        if (HomeScreen* h = self.get()) h->FinishTransition();
      });
}

// Shared end of the timed transition and of EnterPlayAtOnce. The gameplay screen is shown before
// OnGameStart is raised, so listeners find it switched on, and home is deactivated last.
void HomeScreen::FinishTransition() {
  ScreenManager* sm = Manager();
  engine::Object* loading = sm ? sm->LoadingScreenObject() : nullptr;
  Show(loading, false);
  if (sm) Show(sm->GameplayScreenObject(), true);
  BrioGameEvent.OnGameStart.Invoke();
  // The fade left this alpha at 0; it goes back to 1 while the screen is hidden, or the next
  // loading screen would be invisible.
  if (loading)
    if (auto* g = loading->GetComponent<engine::CanvasGroup>()) g->alpha = 1.0f;
  if (engine::CanvasGroup* g = m_CanvasGroup.get()) {
    g->alpha = 1.0f;
    g->interactable = true;
  }
  gameObject().SetActive(false);
}

// Does nothing once home is inactive, so a repeated call can't raise OnGameStart again. A routine
// still in its wait is stopped first, because it would later call FinishTransition a second time.
void HomeScreen::EnterPlayAtOnce() {
  if (!gameObject().activeInHierarchy()) return;
  StopCoroutine("OpenGameplayScreen");
  OnPlayButtonPress();
  FinishTransition();
}

// ---- gameplay, victory, fail, loading ----

void GameplayScreen::Awake() {
  Wire(ReloadButton, this, &GameplayScreen::OnReloadButtonPress);
}
void GameplayScreen::OnEnable() {
  BrioScreenEvent.OnScreenEnable.Invoke();
}
void GameplayScreen::OnDisable() {
  BrioScreenEvent.OnScreenDisable.Invoke();
}

void GameplayScreen::OnReloadButtonPress() {
  // The gameplay screen stays shown beneath the home screen.
  if (ScreenManager* sm = Manager()) Show(sm->HomeScreenObject(), true);
}

void VictoryScreen::Awake() {
  Wire(NextButton, this, &VictoryScreen::OnNextButtonPress);
  Wire(HomeButton, this, &VictoryScreen::OnHomeButtonPress);
}
void VictoryScreen::OnEnable() {
  BrioScreenEvent.OnScreenEnable.Invoke();
}
void VictoryScreen::OnDisable() {
  BrioScreenEvent.OnScreenDisable.Invoke();
}

// Gameplay is shown before the new level is requested. The lambda runs after the animation, when
// this screen may be gone, hence the checked reference.
void VictoryScreen::OnNextButtonPress() {
  engine::CompRef<VictoryScreen> self = this;
  PressThen(NextButton, [self] {
    ScreenManager* sm = Manager();
    if (sm) Show(sm->GameplayScreenObject(), true);
    LevelHandler::LoadNewLevelEvent();
    if (VictoryScreen* v = self.get()) v->gameObject().SetActive(false);
  });
}

void VictoryScreen::OnHomeButtonPress() {
  engine::CompRef<VictoryScreen> self = this;
  PressThen(HomeButton, [self] {
    ScreenManager* sm = Manager();
    if (sm) Show(sm->HomeScreenObject(), true);
    LevelHandler::LoadNewLevelEvent();
    if (VictoryScreen* v = self.get()) v->gameObject().SetActive(false);
  });
}

void FailScreen::Awake() {
  Wire(HomeButton, this, &FailScreen::OnHomeButtonPress);
  Wire(RetryButton, this, &FailScreen::OnRetryButtonPress);
}
void FailScreen::OnEnable() {
  BrioScreenEvent.OnScreenEnable.Invoke();
}
void FailScreen::OnDisable() {
  BrioScreenEvent.OnScreenDisable.Invoke();
}

void FailScreen::OnHomeButtonPress() {
  engine::CompRef<FailScreen> self = this;
  PressThen(HomeButton, [self] {
    if (ScreenManager* sm = Manager()) Show(sm->HomeScreenObject(), true);
    if (FailScreen* f = self.get()) f->gameObject().SetActive(false);
  });
}

void FailScreen::OnRetryButtonPress() {
  engine::CompRef<FailScreen> self = this;
  PressThen(RetryButton, [self] {
    if (ScreenManager* sm = Manager()) Show(sm->GameplayScreenObject(), true);
    if (FailScreen* f = self.get()) f->gameObject().SetActive(false);
  });
}

void LoadingScreen::OnEnable() {
  engine::Object* o = LoadingObject.get();
  if (!o) return;
  o->SetLocalScale(0.75f);
  world().tweens().Scale(*o, 1.0f, 0.35f).SetEase(engine::Ease::InOutBounce);
}

// ---- manager ----

ScreenManager* ScreenManager::Instance = nullptr;

engine::Object* ScreenManager::HomeScreenObject() const {
  return ObjectOf(HomeScreen);
}
engine::Object* ScreenManager::GameplayScreenObject() const {
  return ObjectOf(GameplayScreen);
}
engine::Object* ScreenManager::VictoryScreenObject() const {
  return ObjectOf(VictoryScreen);
}
engine::Object* ScreenManager::FailScreenObject() const {
  return ObjectOf(FailScreen);
}
engine::Object* ScreenManager::LoadingScreenObject() const {
  return ObjectOf(LoadingScreen);
}

void ScreenManager::Awake() {
  Instance = this;
  // Nothing in the game raises these; a level framework or a tool that does gets its screens.
  LevelHandler::OnLevelVictory.Subscribe(this, &ScreenManager::ShowVictoryScreen);
  LevelHandler::OnLevelFail.Subscribe(this, &ScreenManager::ShowFailScreen);
}

void ScreenManager::OnDestroy() {
  // If a newer manager has taken over Instance, destroying the older one must not clear it.
  if (Instance == this) Instance = nullptr;
}

void ScreenManager::Start() {
  SetScreen();
}

void ScreenManager::SetScreen() {
  Show(HomeScreenObject(), true);
  Show(GameplayScreenObject(), false);
  Show(VictoryScreenObject(), false);
  Show(FailScreenObject(), false);
}

void ScreenManager::ShowVictoryScreen() {
  Show(VictoryScreenObject(), true);
}
void ScreenManager::ShowFailScreen() {
  Show(FailScreenObject(), true);
}

// Victory and fail screens don't end play here. Gameplay shown beneath an active home screen isn't
// play, and a missing home or loading screen counts as not shown.
bool ScreenManager::InPlay() const {
  engine::Object* home = HomeScreenObject();
  engine::Object* loading = LoadingScreenObject();
  return !(home && home->activeInHierarchy()) && !(loading && loading->activeInHierarchy());
}

// Entries are appended, and that order is what gives later panels precedence in OnEscape.
void ScreenManager::RegisterClosablePanel(const engine::Component& owner, engine::ObjectRef panel,
                                          std::function<bool()> canClose, std::function<void()> close,
                                          bool holdsSteering) {
  ClosablePanels::Entry e;
  e.holdsSteering = holdsSteering;
  e.owner = const_cast<engine::Component*>(&owner);
  e.panel = panel;
  e.canClose = std::move(canClose);
  e.close = std::move(close);
  owner.world().Service<ClosablePanels>().entries.push_back(std::move(e));
}

// Entries whose owner is gone are skipped here, since it is OnEscape that removes them from the
// list.
bool ScreenManager::SteeringHeld(engine::World& world) {
  for (const ClosablePanels::Entry& e : world.Service<ClosablePanels>().entries) {
    if (!e.holdsSteering || !e.owner.get()) continue;
    if (const engine::Object* panel = e.panel.get(); panel && panel->activeInHierarchy()) return true;
  }
  return false;
}

bool ScreenManager::OnEscape() {
  auto& list = world().Service<ClosablePanels>().entries;
  // Dead entries must go first: the loop below uses the panel pointer without a null test.
  list.erase(std::remove_if(list.begin(), list.end(),
                            [](const ClosablePanels::Entry& e) { return !e.owner.get() || !e.panel.get(); }),
             list.end());
  // The unsigned index never passes below zero: three entries give 2, 1, 0 and an empty list gives
  // no pass. A panel whose canClose refuses is passed over in favour of older ones.
  for (size_t i = list.size(); i-- > 0;) {
    engine::Object* panel = list[i].panel.get();
    if (!panel->activeInHierarchy()) continue;
    if (list[i].canClose && !list[i].canClose()) continue;
    // The close may register or drop panels: copy the call out first.
    std::function<void()> close = list[i].close;
    if (close) close();
    return true;
  }
  if (!InPlay()) return false;
  ::HomeScreen* home = HomeScreen.get();
  engine::Object* settings = home ? home->SettingPanel.get() : nullptr;
  // An active settings panel gets here only if the loop didn't close it, for example because it
  // was never registered; opening it again would restart its animation.
  if (!settings || settings->activeInHierarchy()) return false;
  UIAnimation::OpenPanel(settings, home->SettingPanel_CanvasGroup.get(), true, 0.4f);
  return true;
}

void ScreenManager::Update() {
  if (engine::Input::Of(world()).GetKeyDown(engine::Key::Escape)) OnEscape();
}

void StartInPlay(engine::World& world) {
  for (ScreenManager* sm : world.FindAll<ScreenManager>(true))
    if (::HomeScreen* h = sm->HomeScreen.get()) h->EnterPlayAtOnce();
}
