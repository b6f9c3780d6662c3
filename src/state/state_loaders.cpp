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

void ReadLuckRow(LuckFactorData& d, engine::FieldReader& f) {
  f.Read("LevelNo", d.LevelNo);
  f.Read("MaxValue", d.MaxValue);
  f.Read("LuckPercentage", d.LuckPercentage);
}
void ReadClothingRow(ClothingData& d, engine::FieldReader& f) {
  f.Read("LevelNo", d.LevelNo);
  f.Read("MaxValue", d.MaxValue);
  f.Read("ClothValue", d.ClothValue);
}
void ReadMoneyRow(MoneyValueData& d, engine::FieldReader& f) {
  f.Read("LevelNo", d.LevelNo);
  f.Read("MaxValue", d.MaxValue);
  f.Read("ReturnMoneyTimes", d.ReturnMoneyTimes);
}
void ReadStarRow(CasinoStarData& d, engine::FieldReader& f) {
  f.Read("LevelNo", d.LevelNo);
  f.Read("MaxValue", d.MaxValue);
}

}  // namespace

void RegisterStateComponents(engine::SceneRegistry& r) {
  r.Component<GameManager>("GameManager", [](GameManager& c, engine::FieldReader& f) {
    f.Ref("PlayerTrans", c.PlayerTrans);
    f.Ref("tutorial", c.tutorial);
    f.Ref("mPlayerJoyStickController", c.mPlayerJoyStickController);
    f.Ref("NavMeshPlayers", c.NavMeshPlayers);
    f.Ref("mPlayerInteraction", c.mPlayerInteraction);
    f.Ref("BarTrans", c.BarTrans);
    f.Ref("RestaurentTrans", c.RestaurentTrans);
    f.Template("CoinObject", c.CoinObject);
    f.Template("Particle_PowerUp", c.Particle_PowerUp);
    f.Template("Particle_PowerUp2", c.Particle_PowerUp2);
    f.Template("Particle_MachineUnlock", c.Particle_MachineUnlock);
    f.Template("MoneyBundle", c.MoneyBundle);
    f.Template("ChipsCollection", c.ChipsCollection);
    f.Ref("GroundChips", c.GroundChips);
    f.Array<LuckFactorData>("LuckFactorDatas", c.LuckFactorDatas, ReadLuckRow);
    f.Array<ClothingData>("ClothingDatas", c.ClothingDatas, ReadClothingRow);
    f.Array<MoneyValueData>("MoneyValueDatas", c.MoneyValueDatas, ReadMoneyRow);
    f.Array<CasinoStarData>("CasinoStarDatas", c.CasinoStarDatas, ReadStarRow);
  });
  r.Operation<GameManager>("GameManager", "PlayMiniGame",
                           [](GameManager& c, const engine::EventArg&) { c.PlayMiniGame(); });
  r.Component<Currency>("Currency");
  r.Component<ValueUtilities>("ValueUtilities");
  // NavMeshPlayer's loader lives with the player's components (player_loaders.cpp).
}
