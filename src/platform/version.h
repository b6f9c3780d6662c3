#pragma once
// The app's version string ("0.1.0+<git describe>"), shown by --help and reported to analytics.
namespace engine {
const char* AppVersion();
}
