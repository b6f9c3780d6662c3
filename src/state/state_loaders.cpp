// Scene-data loaders of the game-state components. Field names are the C++ member names.
#include "platform/scene_data.h"
#include "player/nav_mesh_player.h"
#include "player/player_interaction.h"
#include "player/player_joystick_controller.h"
#include "progression/tutorial.h"
#include "state/currency.h"
#include "state/game_manager.h"
#include "state/value_utilities.h"

namespace {

// The macro uses each member's name as its key, so renaming a member also changes what scene data
// has to supply.
void ReadLuckRow(LuckFactorData& d, engine::FieldReader& f) {
  CASINO_FIELDS(f, d, LevelNo, MaxValue, LuckPercentage);
}
void ReadClothingRow(ClothingData& d, engine::FieldReader& f) {
  CASINO_FIELDS(f, d, LevelNo, MaxValue, ClothValue);
}
void ReadMoneyRow(MoneyValueData& d, engine::FieldReader& f) {
  CASINO_FIELDS(f, d, LevelNo, MaxValue, ReturnMoneyTimes);
}
// LevelNo is a float in this table and an int in the other three; the same macro reads both.
void ReadStarRow(CasinoStarData& d, engine::FieldReader& f) {
  CASINO_FIELDS(f, d, LevelNo, MaxValue);
}

}  // namespace

void RegisterStateComponents(engine::SceneRegistry& r) {
  r.Component<GameManager>("GameManager", [](GameManager& c, engine::FieldReader& f) {
    // SelectedTrigger, CurrentNavmeshPlayer, isWorking and removeMoneyBundleCalls are not loaded
    // here: they are state of the running game and begin at their header defaults.
    CASINO_FIELDS(f, c, PlayerTrans, tutorial, mPlayerJoyStickController, NavMeshPlayers, mPlayerInteraction,
                  BarTrans, RestaurentTrans, CoinObject, Particle_PowerUp, Particle_PowerUp2,
                  Particle_MachineUnlock, MoneyBundle, ChipsCollection, GroundChips);
    // Row order in the scene matters: a level is an index into these tables, so moving a row
    // changes which level it describes.
    f.Array<LuckFactorData>("LuckFactorDatas", c.LuckFactorDatas, ReadLuckRow);
    f.Array<ClothingData>("ClothingDatas", c.ClothingDatas, ReadClothingRow);
    f.Array<MoneyValueData>("MoneyValueDatas", c.MoneyValueDatas, ReadMoneyRow);
    f.Array<CasinoStarData>("CasinoStarDatas", c.CasinoStarDatas, ReadStarRow);
  });
  // Lets a scene event call PlayMiniGame by name; the event's argument is dropped.
  r.Operation<GameManager>("GameManager", "PlayMiniGame",
                           [](GameManager& c, const engine::EventArg&) { c.PlayMiniGame(); });
  // Registered without a field reader, so this loader reads no fields for them.
  r.Component<Currency>("Currency");
  r.Component<ValueUtilities>("ValueUtilities");
  // NavMeshPlayer's loader lives with the player's components (player_loaders.cpp).
}
