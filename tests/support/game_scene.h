#pragma once
// What the game's small-scene tests share: a game started from a scene text on a memory store,
// the lookups a player's eye makes (Find, Get, Shown, Label), and the Game and Player objects such
// scenes begin with. The game's process-wide hubs are reset by the engine when the world is made.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "analytics/services.h"
#include "app/game_context.h"
#include "platform/store.h"
#include "platform/ui.h"
#include "platform/world.h"

class GameSceneTest : public ::testing::Test {
 protected:
  void SetUp() override { analytics::SetServices({}); }
  void TearDown() override {
    game.reset();
    analytics::SetServices({});
  }

  // A scene of the given include files and objects (a JSON list's items, comma-separated).
  static std::string Scene(const std::vector<std::string>& includes, const std::string& objects) {
    std::string list;
    for (const auto& i : includes) list += (list.empty() ? "\"" : ",\"") + i + "\"";
    return R"({"include":[)" + list + R"(],"objects":[)" + objects + "]}";
  }
  // The game object: the currency and a GameManager with these fields (a JSON object's members).
  static std::string GameObject(const std::string& gameManagerFields) {
    return R"({"name":"Game","components":[{"type":"Currency"},{"type":"GameManager","fields":{)" +
           gameManagerFields + "}}]}";
  }
  // The player 20 m south of the origin with its chip anchor; `interaction` adds the component
  // that lets it pay into pads and play tables.
  static std::string PlayerObject(bool interaction = false) {
    return R"({"name":"Player","tag":"Player","position":[0,0,-20],"components":[
        {"type":"CharacterController","fields":{"radius":0.4,"height":1.8,"center":[0,0.9,0]}},
        {"type":"PlayerJoyStickController","fields":{"ChipsPoint":"Player/Chips"}})" +
           std::string(
               interaction
                   ? R"(,{"type":"PlayerInteraction","fields":{"m_PlayerJoyStickController":"Player"}})"
                   : "") +
           R"(],"children":[{"name":"Chips","position":[0,1,0.45]}]})";
  }

  // Replaces the running game (if any) with one of sceneText on `store` (an empty memory store
  // when none is given).
  void StartScene(const std::string& sceneText, std::unique_ptr<engine::KvStore> store = nullptr) {
    game.reset();
    app::GameOptions o;
    o.store = store ? std::move(store) : engine::MakeMemoryStore();
    o.scene = "";
    o.sceneText = sceneText;
    game = std::make_unique<app::GameContext>(std::move(o));
  }

  engine::World& world() { return *game->world; }
  engine::KvStore& store() { return game->store(); }
  int64_t frame() const { return game->frame(); }
  engine::Object* Find(std::string_view p) { return game->Find(p); }
  template <class T>
  T* Get(std::string_view path) {
    engine::Object* o = Find(path);
    return o ? o->GetComponent<T>() : nullptr;
  }
  bool Shown(std::string_view path) {
    engine::Object* o = Find(path);
    return o && o->activeInHierarchy();
  }
  std::string Label(std::string_view path) {
    auto* t = Get<engine::Text>(path);
    return t ? t->text : "<none>";
  }
  engine::Button* Button(std::string_view path) { return Get<engine::Button>(path); }

  std::unique_ptr<app::GameContext> game;
};
