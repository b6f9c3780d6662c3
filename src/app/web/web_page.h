#pragma once
// The browser page as the web host sees it: the save kept in IndexedDB by the page's script
// (page/save.js), the console, the vibration motor and the page's own banners. Every function
// here is JavaScript on the page (EM_JS in web_page.cpp).
#include <cstdint>
#include <string>

#include "platform/audio.h"
#include "platform/browser_store.h"

namespace app::web {

// What the page read before the game started: the saved entries as JSON
// {"entries":[[key, value], ...], "readOnly": bool, "error": "..."}.
std::string SavedState();

// Writes a store's batches through the page's IndexedDB writer; the answer comes back through
// casino_store_done (exported to the page).
class PageStorage : public engine::BrowserStore::Writer {
 public:
  void Write(uint64_t batch, const engine::BrowserStore::Changes& changes) override;
};
// The store that casino_store_done answers (null when none).
void SetAnsweredStore(engine::BrowserStore* store);

// One analytics line: to the console and to the bounded log kept in the browser's storage.
void AnalyticsLine(const std::string& line);
// A message in a banner over the game (another tab, a save that cannot be kept).
void ShowBanner(const std::string& text);
// The loading indicator goes once the first frame is drawn.
void FirstFrameShown(double msSinceNavigation);

// The Vibration API for the game's impact haptics (nothing where the browser has none).
class VibrationHaptics : public engine::Haptics {
 public:
  void LightImpact() override;
  void MediumImpact() override;
};

}  // namespace app::web
