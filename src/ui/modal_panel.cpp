#include "ui/modal_panel.h"

#include <algorithm>
#include <vector>

#include "platform/world.h"

namespace {

// The shown panels of a world: a component is enabled exactly while its object is shown.
struct ShownPanels {
  std::vector<const ModalPanel*> shown;
};

}  // namespace

bool ModalPanel::AnyShown(engine::World& world) {
  return !world.Service<ShownPanels>().shown.empty();
}

void ModalPanel::OnEnable() {
  world().Service<ShownPanels>().shown.push_back(this);
}

void ModalPanel::OnDisable() {
  auto& v = world().Service<ShownPanels>().shown;
  v.erase(std::remove(v.begin(), v.end(), this), v.end());
}
