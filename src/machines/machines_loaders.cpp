// Scene-data loaders of the table components. Field names are the C++ member names; families and
// numbers may be given by name ("RolleteGame", "One") or by value.
#include <cmath>
#include <nlohmann/json.hpp>

#include "machines/card_machine.h"
#include "machines/dice_machine.h"
#include "machines/horse_machine.h"
#include "machines/machine_collect_money.h"
#include "machines/machine_unlock.h"
#include "machines/machine_upgrade_ui.h"
#include "machines/npc_seat.h"
#include "machines/race_machine.h"
#include "machines/rollete_machine.h"
#include "machines/round_preview.h"
#include "platform/animator.h"
#include "platform/bezier.h"
#include "platform/look.h"
#include "platform/scene_data.h"
#include "platform/ui.h"

using engine::EventArg;
using engine::FieldReader;

namespace {

const auto& kFamilies = kMiniGameTypeNames;
const std::vector<std::pair<std::string, MachineNo>> kNumbers = {{"None", MachineNo::None},
                                                                 {"One", MachineNo::One},
                                                                 {"Two", MachineNo::Two},
                                                                 {"Three", MachineNo::Three},
                                                                 {"Four", MachineNo::Four}};

void ReadPile(ChipCollectData& d, FieldReader& f) {
  f.Ref("SpwanPoint", d.SpwanPoint);
  f.Read("TotalChips", d.TotalChips);
  f.Ref("Collection", d.Collection);
}

void ReadUpgradeRow(MachineUIData& d, FieldReader& f) {
  f.Read("ChipTime", d.ChipTime);
  f.Read("ChipTimePrice", d.ChipTimePrice);
  f.Read("ChipCapacity", d.ChipCapacity);
  f.Read("ChipCapacityPrice", d.ChipCapacityPrice);
}

void ReadMaterial(engine::Material& m, FieldReader& f) {
  f.Read("color", m.color);
  f.Read("texture", m.texture);
  f.Read("mainTextureOffset", m.mainTextureOffset);
  f.Read("mainTextureScale", m.mainTextureScale);
  f.Read("worldTile", m.worldTile);
  f.Read("alpha", m.alpha);
  f.Read("unlit", m.unlit);
}

// A list of Euler angles in degrees: [[x, y, z], ...].
void ReadAngles(FieldReader& f, const char* name, std::vector<engine::Vec3>& out) {
  const nlohmann::json* j = f.Raw(name);
  if (!j) return;
  if (!j->is_array()) f.Fail(name, "a list of Euler angles [[x, y, z], ...]", j->type_name());
  out.clear();
  for (size_t i = 0; i < j->size(); ++i) {
    const nlohmann::json& e = (*j)[i];
    bool ok = e.is_array() && e.size() == 3;
    for (size_t k = 0; ok && k < 3; ++k) ok = e[k].is_number() && std::isfinite(e[k].get<double>());
    if (!ok)
      f.Fail(name, "Euler angles [x, y, z] of finite numbers",
             "element " + std::to_string(i) + " " + e.dump());
    out.emplace_back(e[0].get<float>(), e[1].get<float>(), e[2].get<float>());
  }
}

// A list a round picks from at random: given, it must hold something; and a round piece given
// without its list cannot show its round.
template <class V>
void RequireList(FieldReader& f, const char* list, const V& values, const char* piece, const char* what) {
  if (f.Has(list) && values.empty()) f.Fail(list, std::string("at least one ") + what, "an empty list");
  if (!f.Has(list) && f.Has(piece))
    f.Fail(list, std::string("at least one ") + what + " for " + piece, "none");
}

void ReadMachine(MachineBase& c, FieldReader& f) {
  f.ReadEnum("MachineNoEnum", c.MachineNoEnum, kNumbers);
  f.Read("BatCharge", c.BatCharge);
  // A bet press stakes BatCharge chips: nothing or a negative charge would stake nothing, or mint.
  if (c.BatCharge <= 0) f.Fail("BatCharge", "a bet of at least 1 chip", std::to_string(c.BatCharge));
  f.Ref("UpgradeFill", c.UpgradeFill);
  f.Ref("ChipsFullOBJ", c.ChipsFullOBJ);
  f.Array<ChipCollectData>("ChipCollectDatas", c.ChipCollectDatas, ReadPile);
  f.Ref("PlayPoint", c.PlayPoint);
  f.Ref("PriceUI", c.PriceUI);
  f.Ref("LockOBJ", c.LockOBJ);
  f.Ref("ChipsCollect", c.ChipsCollect);
  f.Ref("MachineUnlockOBJ", c.MachineUnlockOBJ);
  f.Ref("TableNPCs", c.TableNPCs);
  f.Ref("chipSpwnPoint", c.chipSpwnPoint);
  f.Ref("Particles", c.Particles);
}

void ReadPayable(PayableMachine& c, FieldReader& f) {
  ReadMachine(c, f);
  f.Read("MachinePrice", c.MachinePrice);
  f.Ref("Text_Price", c.Text_Price);
  f.Ref("MachineOBJ", c.MachineOBJ);
  f.Ref("ChairNPC", c.ChairNPC);
  f.Ref("Movepoint", c.Movepoint);
  // The seat customers appear in three steps: a table names exactly three seats.
  if (f.Has("ChairNPC") && c.ChairNPC.size() != 3)
    f.Fail("ChairNPC", "exactly 3 seats", std::to_string(c.ChairNPC.size()) + " seats");
}

// Operations every table offers to scene-wired events.
template <class T>
void MachineOps(engine::SceneRegistry& r, const std::string& type) {
  r.Operation<T>(type, "Init", [](T& c, const EventArg&) { c.Init(); });
  r.Operation<T>(type, "GenerateChips", [](T& c, const EventArg&) { c.GenerateChips(); });
  r.Operation<T>(type, "AddAllChipToPlayer", [](T& c, const EventArg&) { c.AddAllChipToPlayer(); });
  r.Operation<T>(type, "ClearChips", [](T& c, const EventArg&) { c.ClearChips(); });
  r.Operation<T>(type, "StartMiniGame", [](T& c, const EventArg&) { c.StartMiniGame(); });
  r.Operation<T>(type, "StopMachine", [](T& c, const EventArg&) { c.StopMachine(); });
}

template <class T>
void PayableOps(engine::SceneRegistry& r, const std::string& type) {
  MachineOps<T>(r, type);
  r.Operation<T>(type, "RefreshChairNPC", [](T& c, const EventArg&) { c.RefreshChairNPC(); });
  r.Operation<T>(type, "UnlockWithMoney", [](T& c, const EventArg& a) { c.UnlockWithMoney(a.Int(100)); });
}

}  // namespace

void RegisterMachineComponents(engine::SceneRegistry& r) {
  r.Component<RolleteMachine>("RolleteMachine", [](RolleteMachine& c, FieldReader& f) {
    ReadPayable(c, f);
    f.Ref("CasinoRounder", c.CasinoRounder);
    f.Ref("RoundCenterTrans", c.RoundCenterTrans);
    f.Ref("BallTrans", c.BallTrans);
    f.Ref("Ball", c.Ball);
    f.Ref("RedPoints", c.RedPoints);
    f.Ref("BlackPoints", c.BlackPoints);
    f.Read("RotateSpeed", c.RotateSpeed);
    f.Read("ballSpeed", c.ballSpeed);
    f.Read("roulletePlay", c.roulletePlay);
    RequireList(f, "RedPoints", c.RedPoints, "CasinoRounder", "red pocket");
    RequireList(f, "BlackPoints", c.BlackPoints, "CasinoRounder", "black pocket");
  });
  PayableOps<RolleteMachine>(r, "RolleteMachine");
  r.Operation<RolleteMachine>("RolleteMachine", "EnableCasino",
                              [](RolleteMachine& c, const EventArg&) { c.EnableCasino(); });
  r.Operation<RolleteMachine>("RolleteMachine", "DisableCasino",
                              [](RolleteMachine& c, const EventArg&) { c.DisableCasino(); });

  r.Component<DiceMachine>("DiceMachine", [](DiceMachine& c, FieldReader& f) {
    ReadPayable(c, f);
    f.Ref("RedDiceTrans", c.RedDiceTrans);
    f.Ref("BlackDiceTrans", c.BlackDiceTrans);
    ReadAngles(f, "EVENCollection", c.EVENCollection);
    ReadAngles(f, "ODDCollection", c.ODDCollection);
    RequireList(f, "EVENCollection", c.EVENCollection, "RedDiceTrans", "even-face angle");
    RequireList(f, "ODDCollection", c.ODDCollection, "RedDiceTrans", "odd-face angle");
  });
  PayableOps<DiceMachine>(r, "DiceMachine");
  r.Operation<DiceMachine>("DiceMachine", "EnableDice",
                           [](DiceMachine& c, const EventArg&) { c.EnableDice(); });
  r.Operation<DiceMachine>("DiceMachine", "DisableDice",
                           [](DiceMachine& c, const EventArg&) { c.DisableDice(); });

  r.Component<CardMachine>("CardMachine", [](CardMachine& c, FieldReader& f) {
    ReadPayable(c, f);
    // The face goes into slots 0 and 2 (top and bottom) of the card's renderer.
    f.Ref("CardTrans", c.CardTrans, "renderer of at least 3 material slots", [](engine::Object* o) {
      auto* r = o->GetComponent<engine::MeshRenderer>();
      return r && r->materials.size() >= 3;
    });
    f.Array<engine::Material>("CardTextures", c.CardTextures, ReadMaterial);
    if ((f.Has("CardTextures") || f.Has("CardTrans")) && c.CardTextures.size() != 2)
      f.Fail("CardTextures", "2 card faces (black, red)", std::to_string(c.CardTextures.size()) + " faces");
  });
  PayableOps<CardMachine>(r, "CardMachine");
  r.Operation<CardMachine>("CardMachine", "EnableTable",
                           [](CardMachine& c, const EventArg&) { c.EnableTable(); });
  r.Operation<CardMachine>("CardMachine", "DisableTable",
                           [](CardMachine& c, const EventArg&) { c.DisableTable(); });

  r.Component<HorseMachine>("HorseMachine", [](HorseMachine& c, FieldReader& f) {
    ReadMachine(c, f);
    f.Ref("RedHorseTrans", c.RedHorseTrans);
    f.Ref("BlackHorseTrans", c.BlackHorseTrans);
    f.Ref("HorseTrack", c.HorseTrack);
    f.Ref("HorsePath", c.HorsePath);
    f.Ref("horseAnimator", c.horseAnimator);
    f.Read("RedOffset", c.RedOffset);
    f.Read("BlackOffset", c.BlackOffset);
  });
  MachineOps<HorseMachine>(r, "HorseMachine");

  r.Component<RaceMachine>("RaceMachine", [](RaceMachine& c, FieldReader& f) {
    ReadMachine(c, f);
    f.Ref("RedCarTrans", c.RedCarTrans);
    f.Ref("BlackCarTrans", c.BlackCarTrans);
    f.Ref("TrackPoint", c.TrackPoint);
    f.Ref("pathCreator1", c.pathCreator1);
    f.Ref("pathCreator2", c.pathCreator2);
    f.Read("RedOffset", c.RedOffset);
    f.Read("BlackOffset", c.BlackOffset);
  });
  MachineOps<RaceMachine>(r, "RaceMachine");

  r.Component<RoundPreview>("RoundPreview", [](RoundPreview& c, FieldReader& f) {
    f.Ref("table", c.table);
    f.Read("delay", c.delay);
    f.Read("every", c.every);
    f.Read("red", c.red);
    f.Read("black", c.black);
    f.Read("hold", c.hold);
  });
  r.Component<NPCSeat>("NPCSeat");
  r.Operation<NPCSeat>("NPCSeat", "Init", [](NPCSeat& c, const EventArg&) { c.Init(); });

  r.Component<MachineUpgradeUI>("MachineUpgradeUI", [](MachineUpgradeUI& c, FieldReader& f) {
    f.Array<MachineUIData>("MachineData", c.MachineData, ReadUpgradeRow);
    ReadMachineUpgradePanel(c, f);
  });

  r.Component<MachineCollectMoney>("MachineCollectMoney", [](MachineCollectMoney& c, FieldReader& f) {
    f.ReadEnum("MiniGameTypeEnum", c.MiniGameTypeEnum, kFamilies);
  });
  r.Component<ChipsTrigger>("ChipsTrigger");
  r.Component<ChipsCollectionTrigger>(
      "ChipsCollectionTrigger",
      [](ChipsCollectionTrigger& c, FieldReader& f) { f.Event("OnTriggerEntere", c.OnTriggerEntere); });
  r.Operation<ChipsCollectionTrigger>("ChipsCollectionTrigger", "InvokeEvent",
                                      [](ChipsCollectionTrigger& c, const EventArg&) { c.InvokeEvent(); });

  r.Component<MachineUnlock>("MachineUnlock", [](MachineUnlock& c, FieldReader& f) {
    f.ReadEnum("MiniGameTypeEnum", c.MiniGameTypeEnum, kFamilies);
    f.Ref("TMP_Value", c.TMP_Value);
    f.Ref("TMP_Hint", c.TMP_Hint);
  });
  r.Component<MachineUITrigger>("MachineUITrigger", [](MachineUITrigger& c, FieldReader& f) {
    f.ReadEnum("MiniGameTypeEnum", c.MiniGameTypeEnum, kFamilies);
  });
}
