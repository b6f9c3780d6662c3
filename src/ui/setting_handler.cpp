#include "ui/setting_handler.h"

#include "platform/world.h"
#include "state/game_database.h"
#include "ui/audio_controller.h"
#include "ui/screens.h"
#include "ui/ui_animation.h"

namespace {

// Escape closes the panel as its own close button does.
void RegisterForEscape(engine::Component& owner, engine::CompRef<engine::CanvasGroup> group) {
  engine::ObjectRef panel = owner.gameObject();
  ScreenManager::RegisterClosablePanel(
      owner, panel, nullptr,
      [panel, group] { UIAnimation::ClosePanelToClose(panel.get(), group.get(), 0.3f); },
      /*holdsSteering=*/true);
}

}  // namespace

// ---- settings ----

void SettingHandler::Awake() {
  // References that are already set win; the lookup on the Audio and Haptic objects fills only
  // empty ones.
  if (engine::Object* a = Audio.get()) {
    if (!AudioButton) AudioButton = a->GetComponent<engine::Button>();
    if (!Image_Audio) Image_Audio = a->GetComponent<engine::Image>();
  }
  if (engine::Object* h = Haptic.get()) {
    if (!HapticButton) HapticButton = h->GetComponent<engine::Button>();
    if (!Image_Haptic) Image_Haptic = h->GetComponent<engine::Image>();
  }
  if (engine::Button* b = AudioButton.get()) b->onClick.Subscribe(this, &SettingHandler::AudioToggle);
  if (engine::Button* b = HapticButton.get()) b->onClick.Subscribe(this, &SettingHandler::HapticToggle);
  RegisterForEscape(*this, m_CanvasGroup);
}

void SettingHandler::Start() {
  UpdateStatus();
}

void SettingHandler::UpdateStatus() {
  isSound = GameDatabase::isAudio();
  isHaptic = GameDatabase::isHaptic();
  DrawSound();
  DrawHaptic();
}

// Also brings the music in line with the flag, so the first draw from Start decides whether the
// theme plays.
void SettingHandler::DrawSound() {
  if (engine::Image* i = Image_Audio.get()) i->sprite = isSound ? Audio_Enable : Audio_Disable;
  if (AudioController* a = AudioController::Instance) {
    if (isSound)
      a->PlayMainTheme();
    else
      a->StopMainTheme();
  }
}

void SettingHandler::DrawHaptic() {
  if (engine::Image* i = Image_Haptic.get()) i->sprite = isHaptic ? Haptic_Enable : Haptic_Disable;
}

// The switch takes effect at once, without waiting for the animation. ButtonPressed keeps the
// button uninteractable until its bounce ends, which holds off a quick second tap.
void SettingHandler::AudioToggle() {
  if (engine::Button* b = AudioButton.get()) UIAnimation::ButtonPressed(b, 0.1f, nullptr, true);
  isSound = !isSound;
  GameDatabase::SetAudio(isSound);
  DrawSound();
}

void SettingHandler::HapticToggle() {
  if (engine::Button* b = HapticButton.get()) UIAnimation::ButtonPressed(b, 0.1f, nullptr, true);
  isHaptic = !isHaptic;
  GameDatabase::SetHaptic(isHaptic);
  DrawHaptic();
}

void SettingHandler::ClosePanel() {
  UIAnimation::ClosePanelToClose(&gameObject(), m_CanvasGroup.get(), 0.3f);
}

// ---- player name ----

std::string InputNameHandler::CleanName(std::string_view s) {
  // The limit counts code points, not bytes: sixteen four-byte characters make a 64-byte result.
  // Dropped characters don't count towards it.
  std::string out;
  size_t chars = 0;
  size_t i = 0;
  while (i < s.size() && chars < kMaxNameLength) {
    auto c = static_cast<unsigned char>(s[i]);
    // The lead byte's top bits give the length: 0x41 gives 1, 0xC3 gives 2, 0xE2 gives 3, 0xF0
    // gives 4, and 0x80 fits none and gives 0.
    size_t len = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
    if (len == 0 || i + len > s.size()) {  // a stray continuation byte, a bad lead or a cut-off end
      ++i;
      continue;
    }
    bool ok = true;
    for (size_t k = 1; k < len; ++k) ok = ok && (static_cast<unsigned char>(s[i + k]) & 0xC0) == 0x80;
    // Only the lead byte is skipped, so good characters right after it survive: in E2 41 42 the A
    // and B are kept.
    if (!ok) {
      ++i;
      continue;
    }
    // The mask keeps the lead's payload bits: 0x1F, 0x0F and 0x07 for lengths 2, 3 and 4. C3 A9
    // gives 3, then 3 << 6 | 0x29 = 0xE9.
    uint32_t cp = len == 1 ? c : c & (0x7F >> len);
    for (size_t k = 1; k < len; ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
    // Overlong forms, surrogates and values past Unicode are not characters.
    static constexpr uint32_t kMinOf[] = {0, 0, 0x80, 0x800, 0x10000};
    // C0 80, for example, is overlong: it decodes to 0, below the minimum of 0x80 for two bytes.
    bool valid = cp >= kMinOf[len] && cp <= 0x10FFFF && !(cp >= 0xD800 && cp <= 0xDFFF);
    // Control characters (C0, DEL, C1) and the line and paragraph separators never show.
    bool control = cp < 0x20 || (cp >= 0x7F && cp < 0xA0) || cp == 0x2028 || cp == 0x2029;
    if (valid && !control) {
      out.append(s.substr(i, len));
      ++chars;
    }
    i += len;
  }
  return out;
}

void InputNameHandler::Awake() {
  if (!Button_Save)
    if (engine::Object* o = Save.get()) Button_Save = o->GetComponent<engine::Button>();
  if (!Button_Random)
    if (engine::Object* o = Random.get()) Button_Random = o->GetComponent<engine::Button>();
  if (engine::Button* b = Button_Save.get()) b->onClick.Subscribe(this, &InputNameHandler::SaveUserName);
  if (engine::Button* b = Button_Random.get())
    b->onClick.Subscribe(this, &InputNameHandler::SelectRandomName);
  if (engine::InputField* f = TMP_InputName.get()) {
    f->characterLimit = static_cast<int>(kMaxNameLength);
    // The name shows as typed: no markup.
    if (engine::Object* label = f->textComponent.get())
      if (auto* t = label->GetComponent<engine::Text>()) t->richText = false;
    f->onValueChanged.Subscribe(this, &InputNameHandler::OnNameChange);
  }
  RegisterForEscape(*this, m_CanvasGroup);
}

void InputNameHandler::Start() {
  engine::InputField* f = TMP_InputName.get();
  if (!f) return;
  engine::KvStore& store = world().store();
  // A name is a few characters: a damaged save's megabytes there are not read whole (and the cut
  // name is stored again below, as it shows).
  std::string stored = store.GetStringPrefix(ID_USER_NAME, kMaxNameLength * 4 + 64, "Hello");
  std::string clean = CleanName(stored);
  // Showing the stored name is not a change of it; a stored name with bytes that cannot show is
  // stored again as it shows.
  f->onValueChanged.Unsubscribe(this, &InputNameHandler::OnNameChange);
  f->SetText(clean);
  f->onValueChanged.Subscribe(this, &InputNameHandler::OnNameChange);
  if (clean != stored && store.HasKey(ID_USER_NAME)) store.SetString(ID_USER_NAME, clean);
}

// An unclean value takes two passes: SetText notifies again with the clean text, which CleanName
// leaves unchanged, so the second pass stores it and the recursion ends. If the field is missing
// or already shows something else, the clean name is stored directly.
void InputNameHandler::OnNameChange(const std::string& value) {
  std::string clean = CleanName(value);
  engine::InputField* f = TMP_InputName.get();
  if (clean != value && f && f->text() == value) {
    // The field shows the clean name; its change notification stores it.
    f->SetText(clean);
    return;
  }
  world().store().SetString(ID_USER_NAME, clean);
}

void InputNameHandler::SelectRandomName() {
  if (engine::InputField* f = TMP_InputName.get()) f->SetText("Random");
}

// Nothing is stored here, because OnNameChange has already stored the name with each change.
void InputNameHandler::SaveUserName() {
  UIAnimation::ClosePanelToClose(&gameObject(), m_CanvasGroup.get(), 0.3f);
}

void InputNameHandler::OpenPanel() {
  UIAnimation::OpenPanel(&gameObject(), m_CanvasGroup.get(), true, 0.4f);
}
