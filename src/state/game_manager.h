#pragma once
// The scene's one game-wide component: start of play, the references others reach through it,
// the four upgrade level tables, and the one place that spawns chips and money bundles.
#include <vector>

#include "platform/events.h"
#include "platform/scene.h"
#include "state/shared_types.h"

class PlayerJoyStickController;
class NavMeshPlayer;
class PlayerInteraction;
class Tutorial;
class MiniGameTrigger;

class GameManager : public engine::Component {
 public:
  static inline GameManager* Instance = nullptr;

  engine::ObjectRef PlayerTrans;
  engine::CompRef<Tutorial> tutorial;
  engine::CompRef<MiniGameTrigger> SelectedTrigger;  // the play point that armed a round last
  engine::CompRef<PlayerInteraction> mPlayerInteraction;
  engine::CompRef<PlayerJoyStickController> mPlayerJoyStickController;
  std::vector<engine::CompRef<NavMeshPlayer>> NavMeshPlayers;
  engine::CompRef<NavMeshPlayer> CurrentNavmeshPlayer;
  engine::ObjectRef BarTrans;
  engine::ObjectRef RestaurentTrans;
  engine::TemplateRef CoinObject;
  engine::TemplateRef Particle_PowerUp;
  engine::TemplateRef Particle_PowerUp2;
  engine::TemplateRef Particle_MachineUnlock;
  engine::TemplateRef MoneyBundle;
  std::vector<engine::TemplateRef> ChipsCollection;
  std::vector<engine::ObjectRef> GroundChips;
  std::vector<LuckFactorData> LuckFactorDatas;
  std::vector<ClothingData> ClothingDatas;
  std::vector<MoneyValueData> MoneyValueDatas;
  std::vector<CasinoStarData> CasinoStarDatas;
  bool isWorking = false;

  // How often RemoveMoneyBundle was asked to trim (diagnostics for the overlay and tests).
  int removeMoneyBundleCalls = 0;

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

  bool isFirstPlay() const;
  engine::Object* GenerateChip(engine::Object* chipTarget);
  engine::Object* GenerateMoneyBundle(engine::Object* moneyTarget);
  void RemoveMoneyBundle(engine::Object* target);
  engine::Object* SpwnRandomChip(engine::Object* target, MiniGameType miniGameType);
  // A bet chip was spawned for a family (None: for no one): its handler lays it on its table.
  static inline engine::Event<MiniGameType, engine::Object*> OnBetChipSpawned;
  void AddAgent();
  void PlayMiniGame();
  void SetPlayerTrans(engine::Object* playerTrans) { PlayerTrans = playerTrans; }
  // A bundle taken off a stack shrinks away over 0.2 s and is then destroyed (if still there).
  static void ShrinkAndDestroy(engine::World& world, engine::ObjectRef bundle);

 private:
  const engine::Template* RandomChipTemplate();
};
