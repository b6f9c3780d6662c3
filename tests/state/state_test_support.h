/*
 * Gives each state test its own engine::World and one recorder that stands in for three analytics
 * services. The recorder is installed before the world is made, so whatever the game reports ends
 * up in rec->calls in call order. A test builds the manager with MakeGameManager and passes it to
 * MakePlayerAndAgents, which fills in its player and agent references. The objects belong to the
 * world and go away with it in TearDown.
 */
#pragma once
// A headless world with the game's static hubs reset, recording analytics services, and builders
// for a GameManager with small level tables, the player's stacks and three follower agents.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "analytics/services.h"
#include "platform/world.h"
#include "player/nav_mesh_player.h"
#include "player/player_joystick_controller.h"
#include "state/currency.h"
#include "state/event_manager.h"
#include "state/game_manager.h"
#include "state/luck_system.h"

// Records every call into the three services as one readable line.
struct RecordingAnalytics : analytics::ProgressionService,
                            analytics::EventService,
                            analytics::ActivationService {
  std::vector<std::string> calls;
  // Returned as is by CheckDependencies; a test sets it beforehand to choose the outcome.
  int checkStatus = 0;
  bool initialized = false;

  void Initialize() override { calls.push_back("init"); }
  void StartSession() override { calls.push_back("session"); }
  void AddProgressionEvent(analytics::ProgressionStatus status, const std::string& n1,
                           const std::string& n2) override {
    std::string s = status == analytics::ProgressionStatus::Start ? "Start " : "Complete ";
    // An empty second name adds no trailing space, so expected lines must match exactly: "Start A"
    // for one name, "Start A B" for two.
    calls.push_back(s + n1 + (n2.empty() ? "" : " " + n2));
  }
  int CheckDependencies() override { return checkStatus; }
  void LogEvent(const std::string& name, const std::vector<analytics::Parameter>& params) override {
    std::string s = "named " + name;
    for (const auto& p : params) s += " " + p.name + "=" + p.value;
    calls.push_back(s);
  }
  void Init(std::function<void()> done) override {
    initialized = true;
    calls.push_back("activation init");
    // The callback runs inside Init, once initialized is true and the line is recorded, so
    // anything it logs comes after "activation init". An empty std::function would throw if
    // called, hence the test.
    if (done) done();
  }
  bool IsInitialized() const override { return initialized; }
  void ActivateApp() override { calls.push_back("activate"); }
};

class StateTest : public ::testing::Test {
 protected:
  void SetUp() override {
    rec = std::make_shared<RecordingAnalytics>();
    // The same object fills all three service slots, which keeps calls to different services in
    // one ordered list.
    analytics::SetServices({rec, rec, rec, 0});
    world = std::make_unique<engine::World>();
  }
  void TearDown() override {
    // The world goes first, so the recorder is still installed while its objects are destroyed.
    world.reset();
    analytics::SetServices({});
  }

  engine::KvStore& store() { return world->store(); }

  // A GameManager whose Start has not run (no first-start grant) unless start is true.
  GameManager& MakeGameManager(bool start = false) {
    // Tables and templates are filled in before EndLoad, so a manager started there already finds
    // them.
    world->BeginLoad();
    engine::Object& o = world->CreateObject("GameManager");
    GameManager& gm = o.AddComponent<GameManager>();
    gm.LuckFactorDatas = {{0, 1000, 40.0f}, {1, 2000, 60.0f}, {2, 4000, 80.0f}};
    gm.ClothingDatas = {{0, 0, 0}, {1, 500, 0}, {2, 900, 0}, {3, 1500, 0}};
    gm.MoneyValueDatas = {{0, 0, 1.0f}, {1, 1500, 1.5f}, {2, 3000, 2.0f}};
    gm.CasinoStarDatas = {{1, 1000}, {2, 3000}, {3, 6000}, {4, 10000}, {5, 15000}};
    gm.MoneyBundle = std::make_shared<engine::Template>(engine::Template{
        "MoneyBundle", [](engine::World& w) -> engine::Object& { return w.CreateObject("MoneyBundle"); }});
    for (const char* name : {"ChipRed", "ChipBlue", "ChipGreen"}) {
      std::string n = name;
      // The lambda outlives this loop pass, so it captures its own copy of the name.
      gm.ChipsCollection.push_back(std::make_shared<engine::Template>(
          engine::Template{n, [n](engine::World& w) -> engine::Object& { return w.CreateObject(n); }}));
    }
    world->EndLoad(start);
    return gm;
  }

  // The player with its stack anchors and three hidden agents, wired into the game manager.
  PlayerJoyStickController& MakePlayerAndAgents(GameManager& gm) {
    engine::Object& p = world->CreateObject("Player");
    p.SetPosition({5, 0, -3});
    auto& pc = p.AddComponent<PlayerJoyStickController>();
    pc.SpawnPoint = &world->CreateObject("SpawnPoint", &p);
    pc.ChipsPoint = &world->CreateObject("ChipsPoint", &p);
    gm.mPlayerJoyStickController = &pc;
    gm.SetPlayerTrans(&p);
    for (int i = 0; i < 3; ++i) {
      engine::Object& a = world->CreateObject("Agent" + std::to_string(i));
      auto& agent = a.AddComponent<NavMeshPlayer>();
      agent.SpawnPoint = &world->CreateObject("SpawnPoint", &a);
      agent.ChipPoint = &world->CreateObject("ChipPoint", &a);
      // Hidden only after the component and both anchors are in place.
      a.SetActive(false);
      gm.NavMeshPlayers.push_back(&agent);
    }
    return pc;
  }

  // Makes n children of `under`, all with the same name, and returns them in creation order; n of
  // 0 gives an empty list.
  std::vector<engine::ObjectRef> Bundles(engine::Object* under, int n) {
    std::vector<engine::ObjectRef> out;
    for (int i = 0; i < n; ++i) out.push_back(&world->CreateObject("Bundle", under));
    return out;
  }

  std::shared_ptr<RecordingAnalytics> rec;
  std::unique_ptr<engine::World> world;
};
