/*
 * Keeps the installed services in one function-local static, built on first use and replaced whole
 * by SetServices.
 */
#include "analytics/services.h"

namespace analytics {

namespace {
Services& Slot() {
  static Services s;
  return s;
}
}  // namespace

Services& CurrentServices() {
  return Slot();
}
void SetServices(Services services) {
  Slot() = std::move(services);
}

}  // namespace analytics
