// The loader's entry points: a file, text or a document loaded whole or refused whole, the
// templates it leaves for later spawns, and level templates by resource path.
#include <filesystem>
#include <nlohmann/json.hpp>

#include "platform/files.h"
#include "platform/scene_load.h"
#include "platform/world.h"

namespace engine {

using namespace scene_detail;
namespace fs = std::filesystem;

SceneLoader::SceneLoader(World& world, const SceneRegistry& registry, std::string assetsDir)
    : world_(world), assetsDir_(std::move(assetsDir)), state_(std::make_shared<LoadState>()) {
  state_->world = &world;
  state_->registry = std::make_shared<const SceneRegistry>(registry);
  state_->assetsDir = assetsDir_;
  state_->self = state_;
}

SceneLoader::~SceneLoader() {
  if (world_.levelLoader && installed_) world_.levelLoader = nullptr;
}

std::vector<Object*> SceneLoader::LoadFile(const std::string& path, Object* parent) {
  fs::path p(path);
  std::string full = p.is_absolute() || assetsDir_.empty() ? path : (fs::path(assetsDir_) / p).string();
  if (!fs::exists(full) && fs::exists(path)) full = path;
  std::string text, why;
  if (!ReadRegularFile(full, SceneLimits::kMaxFileBytes, text, why))
    throw SceneError(full, "", "a readable scene file", "a file that " + why);
  return LoadString(text, full, parent);
}

std::vector<Object*> SceneLoader::LoadString(std::string_view text, const std::string& fileName,
                                             Object* parent) {
  json doc = ParseJsonText(text, fileName);
  return Load(doc, &doc, fileName, parent);
}

std::vector<Object*> SceneLoader::LoadJson(const json& doc, const std::string& fileName, Object* parent) {
  return Load(doc, nullptr, fileName, parent);
}

std::vector<Object*> SceneLoader::Load(const json& doc, json* owned, const std::string& fileName,
                                       Object* parent) {
  LoadState& st = *state_;
  const json& kept = doc;
  LoadContext ctx;
  ctx.parent = parent;
  LoadContext* savedCtx = st.ctx;
  auto templatesBefore = st.templates;
  st.ctx = &ctx;
  // A load from inside a load (a level loaded by a component's hook) counts on its own.
  LoadState::CountsT saved = st.ResetCounts();
  world_.BeginLoad();
  try {
    auto roots = st.BuildDocument(kept, fileName, parent, owned);
    st.ResolvePending();
    for (const auto& name : ctx.defined)
      if (st.templates.count(name) && !ctx.placed.count(name)) st.TrialBuild(name);
    st.ctx = savedCtx;
    st.RestoreCounts(saved);
    world_.EndLoad(startNow_);
    return roots;
  } catch (...) {
    // Refuse the whole file: nothing it built stays, no template it defined stays.
    for (auto& r : ctx.created) world_.Destroy(r.get());
    st.templates = std::move(templatesBefore);
    st.ctx = savedCtx;
    st.RestoreCounts(saved);
    world_.EndLoad(false);
    throw;
  }
}

TemplateRef SceneLoader::FindTemplate(std::string_view name) const {
  return state_->RefTo(std::string(name));
}

std::vector<std::string> SceneLoader::TemplateNames() const {
  std::vector<std::string> out;
  for (const auto& [n, d] : state_->templates) out.push_back(n);
  return out;
}

std::string SceneLoader::ResolveAssetPath(const std::string& resourcePath) const {
  const std::string file = "level template";
  if (resourcePath.empty())
    throw SceneError(file, "", "a resource path inside the assets folder", "an empty path");
  fs::path rel(resourcePath);
  if (rel.is_absolute() || resourcePath[0] == '/' || resourcePath[0] == '\\' || rel.has_root_name())
    throw SceneError(file, "", "a resource path inside the assets folder",
                     "absolute path \"" + resourcePath + "\"");
  for (const auto& part : rel)
    if (part == "..")
      throw SceneError(file, "", "a resource path inside the assets folder",
                       "\"" + resourcePath + "\", which leaves it");
  if (rel.extension() != ".json") rel += ".json";  // "Level_1.5" is a name, not an extension
  // Absolute, so LoadFile does not join the assets folder a second time.
  return fs::absolute(fs::path(assetsDir_) / rel).lexically_normal().string();
}

void SceneLoader::InstallLevelLoader() {
  installed_ = true;
  world_.levelLoader = [this](World& w, const std::string& resourcePath, Object* parent) -> Object* {
    try {
      std::string full = ResolveAssetPath(resourcePath);
      // Mid-play loads start their components before the next update, as spawns do.
      bool saved = startNow_;
      startNow_ = false;
      std::vector<Object*> roots;
      try {
        roots = LoadFile(full, parent);
      } catch (...) {
        startNow_ = saved;
        throw;
      }
      startNow_ = saved;
      if (roots.empty()) return nullptr;
      if (roots.size() == 1) return roots[0];
      // Several roots: gather them under one named after the resource.
      w.BeginLoad();
      Object& holder = w.CreateObject(fs::path(resourcePath).stem().string(), parent);
      for (Object* r : roots) r->SetParent(&holder, false);
      w.EndLoad(false);
      return &holder;
    } catch (const SceneError& e) {
      w.log().Write(std::string("Level template refused: ") + e.what());
      return nullptr;
    }
  };
}

}  // namespace engine
