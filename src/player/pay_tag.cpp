/*
 * Copies the amount and hint texts of the pay pad being stood on to a tag of its own. Entering a
 * pad stores it and finds its texts once; LateUpdate then reads them each frame and fills, shows
 * or hides the tag's rows. Leaving drops the handles, so the next LateUpdate hides the tag.
 */
#include "player/pay_tag.h"

#include <algorithm>
#include <cctype>

#include "platform/ui.h"
#include "platform/world.h"

namespace {

// An empty string does not pass, nor does a text with a sign, space or separator: "250" passes,
// "1,250" does not. The unsigned char parameter keeps isdigit defined for bytes above 127.
bool AllDigits(const std::string& s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](unsigned char c) { return std::isdigit(c) != 0; });
}

bool Named(const engine::Object* o, std::string_view name) {
  return o && o->name() == name;
}

void SetShown(engine::Object* o, bool on) {
  // Acts only on a change, so LateUpdate can call it each frame without setting the same state
  // again.
  if (o && o->activeSelf() != on) o->SetActive(on);
}

}  // namespace

bool PayTag::IsPayPad(const engine::Object& o) {
  static const char* const kTags[] = {"MachineUnlock", "LuckTag",        "ClothingTag", "MoneyValue",
                                      "CasinoStar",    "ExchangeUnlock", "LobbyTag",    "DiceGameTag",
                                      "CardGameTag",   "HorseGameTag",   "CarGameTag"};
  return std::any_of(std::begin(kTags), std::end(kTags), [&](const char* t) { return o.CompareTag(t); });
}

void PayTag::Start() {
  SetShown(Tag.get(), false);
}

void PayTag::FindTexts(engine::Object& pad) {
  padAmount_ = {};
  padHint_ = {};
  if (auto* named = pad.GetComponent<PadReadout>()) {
    padAmount_ = named->Value;
    padHint_ = named->Hint;
    return;
  }
  // The pad's label lies among its own objects: the amount is its number, the hint the text on
  // (or under) an object named Hint.
  std::vector<engine::Object*> todo{&pad};
  while (!todo.empty()) {
    engine::Object* o = todo.back();
    todo.pop_back();
    if (auto* t = o->GetComponent<engine::Text>()) {
      // The hint is tested first, so the first text found under Hint becomes the hint even when it
      // is all digits. The first match wins for both, and the stack visits the last child before
      // its siblings.
      if (!padHint_.get() && (Named(o, "Hint") || Named(o->parent(), "Hint")))
        padHint_ = t;
      else if (!padAmount_.get() && AllDigits(t->PlainText()))
        padAmount_ = t;
    }
    for (engine::Object* c : o->children()) todo.push_back(c);
  }
}

void PayTag::OnTriggerEnter(engine::Object& other) {
  if (!IsPayPad(other)) return;
  pad_ = other;
  FindTexts(other);
}

void PayTag::OnTriggerExit(engine::Object& other) {
  // Where pads overlap, the new one may be entered before the old one is left; the late exit must
  // not clear the new pad.
  if (pad_.get() != &other) return;
  pad_ = {};
  padAmount_ = {};
  padHint_ = {};
}

std::string PayTag::AmountShown() const {
  engine::Object* row = AmountRow.get();
  engine::Text* t = Amount.get();
  return Tag.get() && Tag->activeInHierarchy() && row && row->activeInHierarchy() && t ? t->PlainText() : "";
}

std::string PayTag::HintShown() const {
  engine::Object* row = HintRow.get();
  engine::Text* t = Hint.get();
  return Tag.get() && Tag->activeInHierarchy() && row && row->activeInHierarchy() && t ? t->PlainText() : "";
}

void PayTag::LateUpdate() {
  engine::Object* padObj = pad_.get();
  // A pad that is paid switches itself (or its label) off: the tag goes with it.
  bool onPad = padObj && padObj->activeInHierarchy();
  engine::Text* amount = padAmount_.get();
  engine::Text* hint = padHint_.get();
  std::string a = onPad && amount && amount->gameObject().activeInHierarchy() ? amount->PlainText() : "";
  std::string h = onPad && hint && hint->gameObject().activeInHierarchy() ? hint->PlainText() : "";
  if (!AllDigits(a) || a == "0") a.clear();
  SetShown(Tag.get(), !a.empty() || !h.empty());
  SetShown(AmountRow.get(), !a.empty());
  SetShown(HintRow.get(), !h.empty());
  // A hidden row keeps its last text, which is why AmountShown and HintShown look at the row
  // before the text.
  if (engine::Text* t = Amount.get(); t && t->text != a && !a.empty()) t->SetText(a);
  if (engine::Text* t = Hint.get(); t && t->text != h && !h.empty()) t->SetText(h);
}
