// The level loader, the screens' flow, the settings switches, the player's name and Escape, played
// on the shipped casino (opening on its home screen as the window does) or on a small level fixture.
#include "ui/screens.h"

#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <fstream>

#include "app/game_context.h"
#include "platform/audio.h"
#include "platform/format.h"
#include "platform/input.h"
#include "platform/store.h"
#include "platform/ui.h"
#include "platform/world.h"
#include "ui/level_handler.h"
#include "ui/setting_handler.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// Copies a store's values, for a restart on the same save.
std::unique_ptr<KvStore> CopyOf(KvStore& from) {
  // The copy holds its own values, so it stays usable after the game that owned the original is
  // destroyed. An entry is either an int or a string; std::get would throw on another kind.
  auto s = MakeMemoryStore();
  for (const auto& [k, v] : from.Entries()) {
    if (auto* i = std::get_if<int>(&v))
      s->SetInt(k, *i);
    else
      s->SetString(k, std::get<std::string>(v));
  }
  return s;
}

// Builds the shipped game with its home screen showing. Passing a store starts the game on a
// prepared save; with none, the context still provides the store() the tests read.
std::unique_ptr<app::GameContext> Casino(std::unique_ptr<KvStore> store = nullptr) {
  app::GameOptions o;
  o.homeScreen = true;
  o.store = std::move(store);
  return std::make_unique<app::GameContext>(std::move(o));
}

// Throws instead of returning null, so a wrong path fails the test with the path in the message
// rather than crashing on a null pointer.
Object& Need(app::GameContext& g, const std::string& path) {
  Object* o = g.Find(path);
  if (!o) throw std::runtime_error("no object at " + path);
  return *o;
}

// False as soon as the object or one of its parents is inactive. A path that does not exist
// throws, so expecting false cannot pass by a misspelt name.
bool Shown(app::GameContext& g, const std::string& path) {
  return Need(g, path).activeInHierarchy();
}

// A finger's tap at the widget's centre, delivered in the next frame.
void Tap(app::GameContext& g, const std::string& path) {
  Vec2 at = Need(g, path).GetComponent<RectTransform>()->ScreenRect().center();
  Input& in = Input::Of(*g.world);
  // Press and release are both sent before the frame, so a tap costs exactly one frame; tests that
  // count frames after a tap start from there.
  in.PointerDown(7, at);
  in.PointerUp(7, at);
  g.RunFrames(1);
}

// The release is sent after the frame, so the key is held during that one frame and can be pressed
// anew by the next call.
void PressKey(app::GameContext& g, engine::Key k) {
  Input::Of(*g.world).KeyDown(k);
  g.RunFrames(1);
  Input::Of(*g.world).KeyUp(k);
}

const std::string kHome = "UI/Screens/Home Screen";
const std::string kGameplay = "UI/Screens/Gameplay Screen";
const std::string kLoading = "UI/Screens/Loading Screen";
const std::string kSettings = "UI/Screens/Setting Panel";
const std::string kName = "UI/Screens/Name Panel";
const std::string kJoystick = "UI/Gameplay Canvas/Joystick";

}  // namespace

// ---- level loader ----

TEST(LevelHandler, TemplateNumberWrapsPastTheLastTemplate) {
  // Levels start at 1 and the expected numbers follow (level - 1) % templates + 1: 7 with 3 gives
  // 6 % 3 + 1 = 1, and 6 gives 5 % 3 + 1 = 3. At INT_MIN the subtraction itself would overflow, so
  // levels below 1 need their own answer. Without templates the result is 0, which is no
  // template's number.
  struct Case {
    int level, templates, want;
  } cases[] = {{7, 3, 1},
               {6, 3, 3},
               {3, 3, 3},
               {1, 3, 1},
               {6, 5, 1},
               {10, 5, 5},
               // A hand-edited save: levels below 1 load the first template.
               {0, 3, 1},
               {-4, 3, 1},
               {INT_MIN, 3, 1},
               {INT_MAX, 2, 1},
               {5, 0, 0}};
  for (const Case& c : cases)
    EXPECT_EQ(LevelHandler::TemplateFor(c.level, c.templates), c.want) << c.level << " with " << c.templates;
}

// Gives each test a temporary assets folder with Level_1 to Level_3, each holding one object named
// after its number, so the names under LevelRoot tell which template was loaded.
class LevelFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test programs running at the same time out of each other's folder.
    dir_ = fs::temp_directory_path() / ("casino-levels-" + std::to_string(::getpid()));
    fs::create_directories(dir_ / "levels");
    // The raw strings close around the number, giving {"objects": [{"name": "Content 1"}]} for k =
    // 1. Each temporary stream closes at the end of its statement, so the file is complete before
    // a game reads it.
    for (int k = 1; k <= 3; ++k)
      std::ofstream(dir_ / "levels" / ("Level_" + std::to_string(k) + ".json"))
          << R"({"objects": [{"name": "Content )" << k << R"("}]})";
  }
  void TearDown() override { fs::remove_all(dir_); }

  // A game whose only scene is a level handler with the given fields, at the stored level.
  std::unique_ptr<app::GameContext> Start(int storedLevel, const std::string& fields) {
    app::GameOptions o;
    o.assetsDir = dir_.string();
    o.scene = "";
    // The context starts without a scene so that the level can be stored before Load creates the
    // handler that reads it. A storedLevel of 0 leaves the key unset, and `fields` goes into the
    // JSON as it is, so it must be a valid object.
    auto g = std::make_unique<app::GameContext>(std::move(o));
    if (storedLevel != 0) g->store().SetInt("ID_LEVEL_CURRENT", storedLevel);
    g->Load(R"({"objects": [{"name": "Levels", "components": [{"type": "LevelHandler", "fields": )" + fields +
            "}]}]}");
    g->RunFrames(1);
    return g;
  }
  static std::vector<std::string> Content(app::GameContext& g) {
    std::vector<std::string> names;
    // Destroyed objects can still be listed as children, so they are left out.
    for (Object* c : Need(g, "LevelRoot").children())
      if (!c->destroyed()) names.push_back(c->name());
    return names;
  }
  fs::path dir_;
};

TEST_F(LevelFixture, StoredLevelLoadsItsWrappedTemplateAndEachNewLevelAdvances) {
  EXPECT_EQ(Content(*Start(7, R"({"maxLevelNo": 3})")), std::vector<std::string>{"Content 1"});
  auto g = Start(6, R"({"maxLevelNo": 3})");
  EXPECT_EQ(Content(*g), std::vector<std::string>{"Content 3"});
  EXPECT_EQ(g->store().GetInt("ID_LEVEL_CURRENT"), 6) << "a scene start does not advance the level";
  LevelHandler::LoadNewLevelEvent();
  g->RunFrames(1);
  EXPECT_EQ(g->store().GetInt("ID_LEVEL_CURRENT"), 7);
  EXPECT_EQ(Content(*g), std::vector<std::string>{"Content 1"}) << "the old content is gone";
  LevelHandler::ReloadLevelEvent();
  g->RunFrames(1);
  EXPECT_EQ(g->store().GetInt("ID_LEVEL_CURRENT"), 7) << "a reload keeps the level";
  EXPECT_EQ(Content(*g), std::vector<std::string>{"Content 1"});
}

TEST_F(LevelFixture, NoTemplatesOrAnOverrideNeverTouchTheLevel) {
  auto off = Start(4, R"({"maxLevelNo": 0})");
  LevelHandler::LoadNewLevelEvent();
  EXPECT_TRUE(Content(*off).empty());
  EXPECT_EQ(off->store().GetInt("ID_LEVEL_CURRENT"), 4);
  // The load event is static, so the first game is ended before the second starts and only the
  // wired handler can answer it.
  off.reset();

  auto wired = Start(2, R"({"maxLevelNo": 3, "OverrideLoadNewLevel": [{"target": "Levels", "op": "hide"}]})");
  EXPECT_TRUE(Content(*wired).empty()) << "the override replaces the built-in load";
  EXPECT_FALSE(Shown(*wired, "Levels"));
  LevelHandler::LoadNewLevelEvent();
  EXPECT_EQ(wired->store().GetInt("ID_LEVEL_CURRENT"), 2);
}

TEST_F(LevelFixture, MissingTemplateKeepsTheLevelAsItWas) {
  // Four levels are promised but three files exist. Going from 3 to 4 stores the new number even
  // though its template cannot be loaded; what stays is the content on show.
  auto g = Start(3, R"({"maxLevelNo": 4})");
  EXPECT_EQ(Content(*g), std::vector<std::string>{"Content 3"});
  LevelHandler::LoadNewLevelEvent();  // level 4: there is no Level_4
  g->RunFrames(1);
  EXPECT_EQ(g->store().GetInt("ID_LEVEL_CURRENT"), 4);
  EXPECT_EQ(Content(*g), std::vector<std::string>{"Content 3"}) << "nothing to replace it with";
  bool said = false;
  for (const auto& line : g->log().Lines()) said = said || line.find("levels/Level_4") != std::string::npos;
  EXPECT_TRUE(said) << "the log names the missing template";
}

TEST_F(LevelFixture, InitCountsTheTemplateFiles) {
  EXPECT_EQ(LevelHandler::Init((dir_ / "levels").string()), 3);
  EXPECT_EQ(LevelHandler::Init((dir_ / "none").string()), 0);
}

TEST(LevelHandler, ShippedLevelCountMatchesTheTemplateFiles) {
  auto g = Casino();
  auto* h = g->world->FindFirst<LevelHandler>();
  ASSERT_NE(h, nullptr);
  // maxLevelNo is a field of the scene's handler while the files are counted on disk: adding or
  // removing a template means changing both, or levels would ask for missing files or pass over
  // existing ones.
  EXPECT_EQ(h->maxLevelNo, LevelHandler::Init(g->assetsDir + "/" + h->LevelPath, h->LevelName));
  g->RunFrames(1);
  ASSERT_EQ(Need(*g, "LevelRoot").childCount(), 1);
}

// ---- screens ----

TEST(Screens, PlayPassesThroughTheLoadingIntoPlayToTheFrame) {
  auto g = Casino();
  Object& play = Need(*g, kHome + "/Play Button");
  float rest = play.localScale().x;
  // The pulse takes 0.35 s down to 0.95 of the resting scale and 0.35 s back, so the two checks
  // catch its low and high points.
  g->RunSeconds(0.35);
  EXPECT_TRUE(Shown(*g, kHome));
  EXPECT_FALSE(Shown(*g, kGameplay));
  EXPECT_FALSE(Shown(*g, kLoading));
  EXPECT_FALSE(Shown(*g, kJoystick)) << "no walking behind the home screen";
  EXPECT_NEAR(play.localScale().x, rest * 0.95f, 1e-3f) << "the play button pulses";
  g->RunSeconds(0.35);
  EXPECT_NEAR(play.localScale().x, rest, 1e-3f);

  Tap(*g, kHome + "/Play Button");
  // Taken after Tap has run its frame, so the 90 frames below count from the one that handled the
  // press: 75 for 1.25 s and 15 for 0.25 s. A second press that restarted the loading would make
  // it 91.
  const int64_t pressed = g->frame();
  auto* homeGroup = Need(*g, kHome).GetComponent<CanvasGroup>();
  EXPECT_FALSE(Shown(*g, kHome + "/Tagline")) << "play hides the home screen's objects";
  EXPECT_TRUE(Shown(*g, kLoading));
  EXPECT_EQ(homeGroup->alpha, 0.0f);
  EXPECT_FALSE(homeGroup->interactable);
  Tap(*g, kHome + "/Play Button");  // a second press changes nothing
  ASSERT_TRUE(g->RunUntil([&] { return !Shown(*g, kLoading); }, 200));
  // 1.25 s, then the loading fades out over 0.25 s.
  EXPECT_EQ(g->frame() - pressed, 90);
  EXPECT_TRUE(Shown(*g, kGameplay));
  EXPECT_FALSE(Shown(*g, kHome));
  EXPECT_TRUE(Shown(*g, kJoystick)) << "the game's start lets the player walk";
  // Hidden by now, the home screen already has its alpha and interactability back; otherwise it
  // would come up invisible and dead when the menu button shows it.
  EXPECT_EQ(homeGroup->alpha, 1.0f);
  EXPECT_TRUE(homeGroup->interactable);
  EXPECT_EQ(Need(*g, kLoading).GetComponent<CanvasGroup>()->alpha, 1.0f);

  // The gameplay screen's menu button brings the home screen back over it.
  Tap(*g, kGameplay + "/Menu Button");
  EXPECT_TRUE(Shown(*g, kHome));
  EXPECT_TRUE(Shown(*g, kGameplay));
  EXPECT_FALSE(Shown(*g, kJoystick));
}

TEST(Screens, LoadingObjectBouncesInEachTimeItShows) {
  auto g = Casino();
  Object& spinner = Need(*g, kLoading + "/Loading");
  // The second round shows that the bounce starts over each time the screen becomes active. The
  // 0.75 is read before a frame runs, so it is set on activation itself.
  for (int round = 0; round < 2; ++round) {
    ScreenManager::Instance->LoadingScreenObject()->SetActive(true);
    EXPECT_EQ(spinner.localScale().x, 0.75f);
    g->RunSeconds(0.35);
    EXPECT_NEAR(spinner.localScale().x, 1.0f, 1e-4f);
    ScreenManager::Instance->LoadingScreenObject()->SetActive(false);
  }
}

TEST(Screens, VictoryAndFailButtonsChangeScreensAfterTheirPress) {
  struct Case {
    const char* button;
    bool home, gameplay;
    int level;  // after the press (the shipped casino has one level template)
  } cases[] = {
      {"UI/Screens/Victory Screen/Next Button", false, true, 2},
      {"UI/Screens/Victory Screen/Home Button", true, false, 2},
      {"UI/Screens/Fail Screen/Home Button", true, false, 1},
      {"UI/Screens/Fail Screen/Retry Button", false, true, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    auto g = Casino();
    StartInPlay(*g->world);
    // Hidden here, so that finding the gameplay screen shown after the tap is the button's doing.
    Need(*g, kGameplay).SetActive(false);
    std::string screen = std::string(c.button).substr(0, std::string(c.button).rfind('/'));
    bool victory = screen.find("Victory") != std::string::npos;
    victory ? LevelHandler::LevelVictoryEvent() : LevelHandler::LevelFailEvent();
    g->RunFrames(1);
    ASSERT_TRUE(Shown(*g, screen));
    EXPECT_EQ(Sounds(*g->world).CountOf(victory ? clips::LevelVictory : clips::LevelFail), 1);
    Tap(*g, c.button);
    g->RunSeconds(0.15);
    EXPECT_TRUE(Shown(*g, screen)) << "the button's press animation plays first";
    g->RunSeconds(0.1);
    EXPECT_FALSE(Shown(*g, screen));
    EXPECT_EQ(Shown(*g, kHome), c.home);
    EXPECT_EQ(Shown(*g, kGameplay), c.gameplay);
    // Winning moves level 1 to 2 and failing keeps 1, where the fallback of 1 stands for a level
    // not stored yet. With one template, level 2 wraps to (2 - 1) % 1 + 1 = 1, so LevelRoot is
    // filled in every case.
    EXPECT_EQ(g->store().GetInt("ID_LEVEL_CURRENT", 1), c.level);
    EXPECT_EQ(Need(*g, "LevelRoot").childCount() > 0, true);
  }
}

// ---- settings ----

TEST(Settings, SwitchesAreStoredAsTrueAndFalseAndRedrawn) {
  auto g = Casino();
  g->RunFrames(1);
  Tap(*g, kHome + "/Setting Button");
  g->RunSeconds(0.7);
  ASSERT_TRUE(Shown(*g, kSettings));
  const std::string sound = kSettings + "/Box/Sound Row/Sound",
                    vibration = kSettings + "/Box/Vibration Row/Vibration";
  auto* music = Need(*g, "Audio/Main Theme").GetComponent<MusicPlayer>();
  EXPECT_EQ(Need(*g, sound).GetComponent<Image>()->sprite, "circle");
  EXPECT_TRUE(music->isPlaying());

  Tap(*g, vibration);
  EXPECT_EQ(g->store().GetString("ID_HAPTIC_STATUS"), "False");
  EXPECT_EQ(Need(*g, vibration).GetComponent<Image>()->sprite, "ring");

  // Two presses in a row end where they began, and the music starts again.
  Tap(*g, sound);
  EXPECT_EQ(g->store().GetString("ID_AUDIO_STATUS"), "False");
  EXPECT_EQ(Need(*g, sound).GetComponent<Image>()->sprite, "ring");
  EXPECT_FALSE(music->isPlaying());
  g->RunSeconds(0.25);  // the press animation keeps the switch from a second press until it ends
  Tap(*g, sound);
  EXPECT_EQ(g->store().GetString("ID_AUDIO_STATUS"), "True");
  EXPECT_EQ(Need(*g, sound).GetComponent<Image>()->sprite, "circle");
  EXPECT_TRUE(music->isPlaying());
  g->RunSeconds(0.25);

  Tap(*g, kSettings + "/Box/Close Button");
  g->RunSeconds(0.35);
  EXPECT_FALSE(Shown(*g, kSettings));
}

// ---- player name ----

TEST(PlayerName, StoredOnEveryChangeIncludingEmptyAndRandom) {
  auto g = Casino();
  g->RunFrames(1);
  Tap(*g, kHome + "/Name Button");
  g->RunSeconds(0.7);
  auto* field = Need(*g, kName + "/Box/Field").GetComponent<InputField>();
  EXPECT_EQ(field->text(), "Hello") << "nothing stored yet";
  EXPECT_FALSE(g->store().HasKey(InputNameHandler::ID_USER_NAME));
  Tap(*g, kName + "/Box/Field");
  Input::Of(*g->world).TypeText("!");
  g->RunFrames(1);
  EXPECT_EQ(g->store().GetString(InputNameHandler::ID_USER_NAME), "Hello!");
  for (int i = 0; i < 6; ++i) PressKey(*g, engine::Key::Backspace);
  EXPECT_EQ(field->text(), "");
  // The fallback "unset" tells a stored empty name from a missing key, for which an empty fallback
  // would look the same.
  EXPECT_EQ(g->store().GetString(InputNameHandler::ID_USER_NAME, "unset"), "") << "an empty name is stored";

  // A restart on the same save shows the empty name, not "Hello".
  auto again = Casino(CopyOf(g->store()));
  g.reset();
  again->RunFrames(1);
  Tap(*again, kHome + "/Name Button");
  g = std::move(again);
  g->RunSeconds(0.7);
  // The earlier pointer belonged to the destroyed game, so the field is looked up again.
  field = Need(*g, kName + "/Box/Field").GetComponent<InputField>();
  EXPECT_EQ(field->text(), "");
  Tap(*g, kName + "/Box/Random Button");
  EXPECT_EQ(field->text(), "Random");
  EXPECT_EQ(g->store().GetString(InputNameHandler::ID_USER_NAME), "Random");
  Tap(*g, kName + "/Box/Save Button");
  g->RunSeconds(0.35);
  EXPECT_FALSE(Shown(*g, kName));
}

TEST(PlayerName, KeptAsPlainBoundedUtf8WithoutControlCharacters) {
  // Sixteen characters of two bytes each, 32 bytes in all, so a limit counted in bytes would cut
  // it in half.
  const std::string e16 = [] {
    std::string s;
    for (int i = 0; i < 16; ++i) s += "\xC3\xA9";
    return s;
  }();
  struct Case {
    std::string in, want;
  } cases[] = {
      {"Ann\tMarie\n", "AnnMarie"},  // C0 controls
      {"a\x7F"
       "b\xC2\x85"
       "c",
       "abc"},                   // DEL and a C1 control
      {"\xFF\xFEok\x80", "ok"},  // bytes that are no UTF-8
      {"\xC0\xAF"
       "x\xED\xA0\x80",
       "x"},                                          // an overlong '/' and a surrogate
      {"caf\xC3", "caf"},                             // cut off inside a character
      {e16 + "\xC3\xA9\xC3\xA9", e16},                // 16 characters, not 16 bytes
      {"<color=red>Bo</color>", "<color=red>Bo</c"},  // markup stays text, cut at 16
  };
  for (const Case& c : cases)
    EXPECT_EQ(InputNameHandler::CleanName(c.in), c.want) << engine::PrintableText(c.in);

  // Through the field: what shows is what is stored, and markup shows as typed.
  auto g = Casino();
  g->RunFrames(1);
  Tap(*g, kHome + "/Name Button");
  g->RunSeconds(0.7);
  auto* field = Need(*g, kName + "/Box/Field").GetComponent<InputField>();
  // The literal is split after \x01 because a hex escape takes in every hex digit that follows,
  // and b is one.
  field->SetText(
      "<b>Bo\x01"
      "b</b>\xFF");
  EXPECT_EQ(field->text(), "<b>Bob</b>");
  EXPECT_EQ(g->store().GetString(InputNameHandler::ID_USER_NAME), "<b>Bob</b>");
  EXPECT_EQ(Need(*g, kName + "/Box/Field/Text").GetComponent<Text>()->PlainText(), "<b>Bob</b>");
}

TEST(PlayerName, StoredNameThatCannotShowIsShownAndStoredClean) {
  // The bad name is in the save before the game starts. Opening the panel is enough to clean it:
  // the escape character and the lone \xE9 go, the printable "[31m" stays, and the result is
  // written back without an edit.
  auto store = MakeMemoryStore();
  store->SetString(InputNameHandler::ID_USER_NAME, "Zo\x1B[31m\xE9");
  auto g = Casino(std::move(store));
  g->RunFrames(1);
  Tap(*g, kHome + "/Name Button");
  g->RunFrames(1);
  EXPECT_EQ(Need(*g, kName + "/Box/Field").GetComponent<InputField>()->text(), "Zo[31m");
  EXPECT_EQ(g->store().GetString(InputNameHandler::ID_USER_NAME), "Zo[31m");
}

// ---- Escape ----

TEST(Escape, OpensSettingsInPlayAndClosesTheOpenPanel) {
  auto g = Casino();
  g->RunFrames(1);
  PressKey(*g, engine::Key::Escape);
  g->RunSeconds(0.5);
  EXPECT_FALSE(Shown(*g, kSettings)) << "the home screen has its own settings button";

  Tap(*g, kHome + "/Name Button");
  g->RunSeconds(0.5);
  PressKey(*g, engine::Key::Escape);
  g->RunSeconds(0.35);
  EXPECT_FALSE(Shown(*g, kName)) << "Escape closes the name panel";

  StartInPlay(*g->world);
  PressKey(*g, engine::Key::Escape);
  EXPECT_TRUE(Shown(*g, kSettings));
  g->RunSeconds(0.7);
  PressKey(*g, engine::Key::Escape);
  g->RunSeconds(0.35);
  EXPECT_FALSE(Shown(*g, kSettings));

  // A panel another subsystem registers closes only while it says it may.
  Object& bet = g->world->CreateObject("Bet Panel");
  auto& owner = bet.AddComponent<CanvasGroup>();
  // The lambdas below hold references to these locals, so flipping `closable` later changes what
  // Escape does without registering again.
  bool closable = false;
  int closed = 0;
  ScreenManager::RegisterClosablePanel(
      owner, bet, [&] { return closable; },
      [&] {
        ++closed;
        bet.SetActive(false);
      });
  PressKey(*g, engine::Key::Escape);
  EXPECT_EQ(closed, 0);
  EXPECT_TRUE(Shown(*g, kSettings)) << "with the panel not closable, Escape opens the settings";
  g->RunSeconds(0.7);
  PressKey(*g, engine::Key::Escape);
  g->RunSeconds(0.35);
  closable = true;
  PressKey(*g, engine::Key::Escape);
  EXPECT_EQ(closed, 1);
  EXPECT_FALSE(Shown(*g, kSettings));
}

TEST(Escape, KeysDoNotWalkThePlayerBehindTheSettingsPanel) {
  auto g = Casino();
  StartInPlay(*g->world);
  g->RunFrames(2);
  Object& player = Need(*g, "Player");
  PressKey(*g, engine::Key::Escape);
  g->RunSeconds(0.7);
  ASSERT_TRUE(Shown(*g, kSettings));
  Vec3 before = player.position();
  // Held down directly, since PressKey would let go after one frame, too short to measure a walk.
  Input::Of(*g->world).KeyDown(engine::Key::W);
  g->RunSeconds(0.5);
  EXPECT_LT(glm::length(player.position() - before), 0.01f) << "W with the settings open";
  // Released before the panel closes, so the later walk comes from a new press and not from a key
  // still held.
  Input::Of(*g->world).KeyUp(engine::Key::W);
  PressKey(*g, engine::Key::Escape);
  g->RunSeconds(0.5);
  ASSERT_FALSE(Shown(*g, kSettings));
  before = player.position();
  Input::Of(*g->world).KeyDown(engine::Key::W);
  g->RunSeconds(0.5);
  Input::Of(*g->world).KeyUp(engine::Key::W);
  EXPECT_GT(player.position().x - before.x, 1.0f) << "W walks again once it is closed";
}

TEST(Screens, TestsAndHeadlessRunsStartStraightInPlay) {
  // Default options, unlike Casino(), which sets homeScreen; the game then goes past the home
  // screen and leaves the same objects hidden as a press on play does.
  app::GameContext g;  // the play tests' game
  g.RunFrames(1);
  EXPECT_FALSE(Shown(g, kHome));
  EXPECT_TRUE(Shown(g, kGameplay));
  EXPECT_TRUE(Shown(g, kJoystick));
  EXPECT_FALSE(Shown(g, kHome + "/Tagline")) << "as if play had been pressed";
}
