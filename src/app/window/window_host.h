#pragma once
// The desktop host: an SDL2 window with an OpenGL ES 3.0 context. It feeds SDL events to the
// game, steps the world in real time (capped at 0.1 s a frame, at the game's target frame
// rate), draws the scene and the UI, plays the sounds and swaps.
#include <chrono>
#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

namespace engine {
class World;
}

namespace app {

struct GameContext;

struct WindowOptions {
  int width = 540;  // portrait phone shape
  int height = 960;
  bool fullscreen = false;
  int frames = 0;          // stop after this many frames (0: until the window closes)
  std::string screenshot;  // with frames: the last frame's PNG, written before the swap
  int benchFrames = 0;     // print frame time and draw calls over this many frames, then stop
  bool audio = true;
  bool overlay = false;   // the developer overlay (F1) shown from the start
  bool demo = false;      // draw the renderer's own test scene instead of the world
  std::string sceneFile;  // a scene file loaded into the world before the first frame (previews)
  std::string title = "Casino Floor";
  // Given on the command line: they win over the size and fullscreen kept from the last run.
  bool sizeGiven = false;
  bool fullscreenGiven = false;
  // First readable font wins.
  std::vector<std::string> fonts = {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
                                    "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
                                    "/usr/share/fonts/truetype/freefont/FreeSans.ttf"};
  std::vector<std::string> textureDirs;  // image files looked up by texture name
  // --startup-time: one line on stderr once the first frame is on screen, with how long the
  // start took and where it went (measured from `started`, which main sets as it begins).
  bool reportStartup = false;
  // --memory-report: the resident set at the last frame, while the window and context are up
  // (the report at the end comes after they are gone).
  bool reportMemory = false;
  std::chrono::steady_clock::time_point started = std::chrono::steady_clock::now();
  std::chrono::steady_clock::time_point gameLoaded = started;  // the casino loaded (set by main)
  // Asked after every frame: false ends the run (the autoplay's game time is up).
  std::function<bool()> keepRunning;
};

// Reads the window's flags out of args, leaving the others (in order) for the caller:
// --window WxH, --fullscreen, --screenshot PATH, --frames N (read, and also left in place),
// --bench-frames N, --font PATH, --no-audio, --overlay, --render-demo, --render-scene FILE.
// False with a message saying which flag and what was wrong.
bool ParseWindowArgs(std::vector<std::string>& args, WindowOptions& out, std::string* error);
std::string WindowArgsHelp();

// Runs until the window closes, the frame count is reached or a quit is asked; the exit code.
// A run a player started (no frame count, benchmark or preview) opens at the size and
// fullscreen choice kept beside the save and keeps them for the next run.
int RunWindowHost(engine::World& world, const WindowOptions& options);
// Runs a scenario script in the window: every frame is a real frame at the fixed step, drawn and
// paced to the game's frame rate; `screenshot PATH` writes the current picture as a PNG. Closing
// the window stops the script. The exit code is the scenario's (0, 1 failed check, 2 malformed).
int RunWindowScenario(GameContext& game, const WindowOptions& options, const std::string& scenarioFile,
                      std::ostream& out, std::ostream& err);

}  // namespace app
