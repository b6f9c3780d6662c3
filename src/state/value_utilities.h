/*
 * Shares tag texts and animator ids as static members, read through the class name without an
 * instance. The ids still depend on a scene object: its Awake runs GenerateIDs, which hashes the
 * Name_ texts, and until then each id is 0.
 */
#pragma once
// The tag texts the player recognises trigger volumes by, and the animator parameter ids of the
// player and the follower agents (filled when the scene's ValueUtilities object is created).
#include "platform/scene.h"

class ValueUtilities : public engine::Component {
 public:
  static constexpr const char* Tag_MiniGame = "MiniGameTrigger";
  static constexpr const char* Tag_Tutorial = "Tutorial";
  static constexpr const char* Tag_Shop = "Shop";
  static constexpr const char* Tag_MachineCollect = "MachineCollect";
  static constexpr const char* Tag_MachineUnlock = "MachineUnlock";
  static constexpr const char* Tag_MachineUI = "MachineUI";
  static constexpr const char* Tag_ExchangeUnlock = "ExchangeUnlock";
  static constexpr const char* Tag_Chips = "Chips";
  static constexpr const char* Tag_CarGameTag = "CarGameTag";
  static constexpr const char* Tag_HorseGameTag = "HorseGameTag";
  static constexpr const char* Tag_DiceGameTag = "DiceGameTag";
  static constexpr const char* Tag_CardGameTag = "CardGameTag";
  static constexpr const char* Tag_LobbyTag = "LobbyTag";
  static constexpr const char* Tag_Luck = "LuckTag";
  static constexpr const char* Tag_Clothing = "ClothingTag";
  static constexpr const char* Tag_MoneyValue = "MoneyValue";
  static constexpr const char* Tag_CasinoStar = "CasinoStar";
  static constexpr const char* Tag_ExchangeMoney = "ExchangeMoney";

  // Parameter names behind the ids.
  static constexpr const char* Name_PlayerIdel = "PlayerIdel";
  static constexpr const char* Name_PlayerRun = "PlayerRun";
  static constexpr const char* Name_PlayerRunValue = "PlayerRunValue";
  static constexpr const char* Name_HasChipHand = "HasChipHand";
  static constexpr const char* Name_Blend = "Blend";

  // Being inline, these are single variables shared by the source files that include the header.
  // Zero means not filled yet, so don't copy an id before Awake has run, for instance into another
  // static's initialiser.
  static inline int Player_Idel = 0;
  static inline int Player_Run = 0;
  static inline int Player_RunValue = 0;
  static inline int Player_HasChipHand = 0;
  static inline int BlendTreeID = 0;

  static void GenerateIDs();
  // A second instance does no more than write the same statics again from the same names.
  void Awake() override { GenerateIDs(); }
};
