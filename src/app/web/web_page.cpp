/*
 * Joins the C++ side to the page's script: the EM_JS bodies run as JavaScript, and the functions
 * in app::web pass them C strings or copy out what they return. A save goes out through
 * PageStorage::Write as JSON with its batch number, and the page's answer comes back through
 * casino_store_done to the store last given to SetAnsweredStore. Only a raw pointer to that store
 * is kept, so it must be set before answers are due and cleared before the store is destroyed.
 */
#include "app/web/web_page.h"

#include <emscripten.h>

#include <cstdlib>
#include <nlohmann/json.hpp>

namespace {

engine::BrowserStore* g_answered = nullptr;

// clang-format off
EM_JS(char*, casino_saved_state, (), {
  var text = Module.casinoSave ? Module.casinoSave.stateJson() : '{"entries":[]}';
  var size = lengthBytesUTF8(text) + 1;
  var ptr = _malloc(size);
  stringToUTF8(text, ptr, size);
  return ptr;
});

EM_JS(void, casino_store_write, (double batch, const char* json), {
  Module.casinoSave.write(batch, UTF8ToString(json));
});

EM_JS(void, casino_analytics_line, (const char* line), {
  var text = UTF8ToString(line);
  console.info('analytics ' + text);
  if (Module.casinoSave) Module.casinoSave.analytics(text);
});

EM_JS(void, casino_show_banner, (const char* text), {
  if (Module.casinoBanner) Module.casinoBanner(UTF8ToString(text));
});

EM_JS(void, casino_first_frame, (double ms), {
  if (Module.casinoFirstFrame) Module.casinoFirstFrame(ms);
});

EM_JS(void, casino_vibrate, (int ms), {
  if (navigator.vibrate && Module.casinoUserActed) navigator.vibrate(ms);
});
// clang-format on

}  // namespace

// The page's IndexedDB writer answers here, once per batch.
extern "C" EMSCRIPTEN_KEEPALIVE void casino_store_done(double batch, int ok, const char* why) {
  // With no store set, a late answer is dropped.
  if (g_answered) g_answered->Done(static_cast<uint64_t>(batch), ok != 0, why ? why : "");
}

namespace app::web {

// The script allocates the buffer with _malloc, so it is copied here and then released with the
// matching free.
std::string SavedState() {
  char* s = casino_saved_state();
  std::string out = s ? s : "";
  std::free(s);
  return out;
}

void PageStorage::Write(uint64_t batch, const engine::BrowserStore::Changes& changes) {
  // [[key, value or null], ...]: ints stay numbers, texts stay strings, null deletes.
  nlohmann::json list = nlohmann::json::array();
  for (const auto& [key, value] : changes) {
    if (!value)
      list.push_back({key, nullptr});
    else if (const int* i = std::get_if<int>(&*value))
      list.push_back({key, *i});
    else
      list.push_back({key, std::get<std::string>(*value)});
  }
  // The replace handler turns invalid UTF-8 into U+FFFD, where the default handler would throw.
  std::string text = list.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  // The number crosses as a double, which is exact up to 2^53, so the answer carries the same
  // batch back.
  casino_store_write(static_cast<double>(batch), text.c_str());
}

void SetAnsweredStore(engine::BrowserStore* store) {
  g_answered = store;
}

void AnalyticsLine(const std::string& line) {
  casino_analytics_line(line.c_str());
}
void ShowBanner(const std::string& text) {
  casino_show_banner(text.c_str());
}
void FirstFrameShown(double ms) {
  casino_first_frame(ms);
}

void VibrationHaptics::LightImpact() {
  casino_vibrate(10);
}
void VibrationHaptics::MediumImpact() {
  casino_vibrate(25);
}

}  // namespace app::web
