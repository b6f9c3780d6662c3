#pragma once
// The shop panel: sells a luck, a clothing and a casino star level for money in one step. Opened
// by the player's shop spot, closed by its button (or by a venue opening).
#include <vector>

#include "platform/routine.h"
#include "platform/scene.h"

namespace engine {
class Button;
class Text;
}  // namespace engine

class ShopHandler : public engine::Component {
 public:
  engine::ObjectRef ShopBG;                       // shown while the shop is open
  engine::ObjectRef ShopFrame;                    // grows in first
  engine::ObjectRef ShopClose;                    // then the close button
  std::vector<engine::ObjectRef> ShopItems;       // the cards, revealed one after another
  std::vector<engine::ObjectRef> ButtonParticle;  // purchase effects: luck, clothing, star
  std::vector<engine::ObjectRef> ButtonInfo;      // info pop-ups by index

  engine::CompRef<engine::Button> Button_Luck;
  engine::CompRef<engine::Text> Luck_Price, Luck_CurrentLevel, Luck_NextLevel, Luck_Level;
  engine::CompRef<engine::Button> Button_Gleamer;
  engine::CompRef<engine::Text> Gleamer_Price, Gleamer_CurrentLevel, Gleamer_NextLevel, Gleamer_Level;
  engine::CompRef<engine::Button> Button_Star;
  engine::CompRef<engine::Text> Star_Price, Star_CurrentLevel, Star_NextLevel, Star_Level;
  // Optional: why a button the balance could pay stays unpressable (the money kept back).
  engine::CompRef<engine::Text> TMP_Hint;

  static constexpr const char* kMax = "MAX";

  void Awake() override;
  void Start() override { RefreshUI(); }

  void OpenShop();
  void CloseShop();
  void RefreshUI();
  void Buy_Luck();
  void Buy_Gleamer();
  void Buy_Star();
  void OpenButtonInfo(int index);

  engine::Routine Late();

 private:
  void LuckInit();
  void GleamerInit();
  void StarInit();
  // The common end of a purchase: effect entry restarted, upgrade sound, labels refreshed.
  void Purchased(size_t particle);
  engine::Routine IEHideInfo(engine::ObjectRef info);
  std::vector<engine::RoutineHandle> infoRoutines_;
};
