#pragma once
// The three analytics services the game reports to. They are outside the game: the game only
// decides what it sends (names, parameters, statuses, order) and when the event service may be
// used. Local adapters (local_adapters.h) write everything to a file; tests install recorders.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace analytics {

enum class ProgressionStatus { Start = 1, Complete = 2 };

struct Parameter {
  std::string name;
  std::string value;
};

// Progression events with a status and one or two names, plus the session start.
class ProgressionService {
 public:
  virtual ~ProgressionService() = default;
  virtual void Initialize() = 0;
  virtual void StartSession() = 0;
  // name2 empty: a one-name event.
  virtual void AddProgressionEvent(ProgressionStatus status, const std::string& name1,
                                   const std::string& name2 = {}) = 0;
};

// Named events with string parameters, usable once its start-up check has succeeded.
class EventService {
 public:
  virtual ~EventService() = default;
  // The dependency check; runs on a background thread and may block. 0 means available.
  virtual int CheckDependencies() = 0;
  virtual void LogEvent(const std::string& name, const std::vector<Parameter>& parameters) = 0;
};

// Told when the app becomes active.
class ActivationService {
 public:
  virtual ~ActivationService() = default;
  virtual void Init(std::function<void()> onInitComplete) = 0;
  virtual bool IsInitialized() const = 0;
  virtual void ActivateApp() = 0;
};

struct Services {
  std::shared_ptr<ProgressionService> progression;
  std::shared_ptr<EventService> events;
  std::shared_ptr<ActivationService> activation;
  // Frame at which the event service's check result is handled; 0 or less: as soon as it
  // arrives (window host). Headless runs fix it so they repeat exactly.
  int64_t readyFrame = 0;
};

// Process-wide; empty services (no reporting) until a host or a test installs some.
Services& CurrentServices();
void SetServices(Services services);

}  // namespace analytics
