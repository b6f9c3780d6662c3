/*
 * Paints small square RGBA pictures by arithmetic, without image files. The name picks a shape and
 * one of two colour sets, and each branch hands Draw a silhouette as a signed distance and a
 * function for the colour inside. Draw takes coverage and rim from the distance and asks the paint
 * function for the rest. A name that doesn't parse gives an empty image.
 */
#include "render/bet_pictures.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace render {
namespace {

struct Rgb {
  float r, g, b;
};

constexpr float kPi = 3.14159265f;
constexpr Rgb kWhite{0.97f, 0.97f, 0.95f};

// Signed distance to a rounded box centred on the origin. The half sizes hx and hy already include
// the corner radius r, so a larger r rounds the corners without growing the box.
float Box(float x, float y, float hx, float hy, float r) {
  float qx = std::fabs(x) - hx + r, qy = std::fabs(y) - hy + r;
  float out = std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f));
  return out + std::min(std::max(qx, qy), 0.0f) - r;
}
float Circle(float x, float y, float cx, float cy, float r) {
  return std::hypot(x - cx, y - cy) - r;
}

// A picture from a silhouette (signed distance, negative inside, x right and y down in -1..1)
// and the colour inside it; a white rim keeps it readable on any background.
Image Draw(const std::function<float(float, float)>& shape, const std::function<Rgb(float, float)>& paint) {
  const int n = 192;
  Image img{n, n, std::vector<uint8_t>(static_cast<size_t>(n) * n * 4)};
  const float px = 2.0f / n;
  for (int j = 0; j < n; ++j)
    for (int i = 0; i < n; ++i) {
      float x = (static_cast<float>(i) + 0.5f) * px - 1.0f, y = (static_cast<float>(j) + 0.5f) * px - 1.0f;
      float d = shape(x, y);
      float a = std::clamp(0.5f - d / px, 0.0f, 1.0f);
      // The rim is nearly 6 pixels wide. Pixels outside stay white under zero alpha, so a filtered
      // edge doesn't pick up a dark fringe.
      Rgb c = d > -0.06f ? kWhite : paint(x, y);
      uint8_t* p = &img.rgba[(static_cast<size_t>(j) * n + i) * 4];
      p[0] = static_cast<uint8_t>(std::clamp(c.r, 0.0f, 1.0f) * 255.0f + 0.5f);
      p[1] = static_cast<uint8_t>(std::clamp(c.g, 0.0f, 1.0f) * 255.0f + 0.5f);
      p[2] = static_cast<uint8_t>(std::clamp(c.b, 0.0f, 1.0f) * 255.0f + 0.5f);
      p[3] = static_cast<uint8_t>(a * 255.0f + 0.5f);
    }
  return img;
}

}  // namespace

Image MakeBetPicture(std::string_view name) {
  if (!name.starts_with("bet_")) return {};
  const bool red = name.ends_with("_red");
  if (!red && !name.ends_with("_black")) return {};
  // For "bet_chip_red" the last underscore is at 8, so the four characters from 4 give "chip". For
  // "bet_red" it is at 3 and the length wraps to a huge value; that yields "red", which matches no
  // kind.
  std::string_view kind = name.substr(4, name.rfind('_') - 4);
  const Rgb ink = red ? Rgb{0.85f, 0.09f, 0.13f} : Rgb{0.11f, 0.11f, 0.13f};
  const Rgb deep = red ? Rgb{0.62f, 0.05f, 0.09f} : Rgb{0.03f, 0.03f, 0.04f};

  if (kind == "chip") {
    return Draw([](float x, float y) { return Circle(x, y, 0, 0, 0.94f); },
                [&](float x, float y) {
                  // The added full turn keeps the angle positive for fmod, which then cuts eight
                  // notches, each 15 degrees wide.
                  float r = std::hypot(x, y), a = std::atan2(y, x) + 2 * kPi;
                  bool notch = r > 0.7f && std::fmod(a, 2 * kPi / 8) < 2 * kPi / 24;
                  if (notch || std::fabs(r - 0.56f) < 0.045f) return kWhite;
                  return r < 0.5f ? deep : ink;
                });
  }
  if (kind == "die") {
    return Draw([](float x, float y) { return Box(x, y, 0.86f, 0.86f, 0.22f); },
                [&](float x, float y) {
                  for (float cx : {-0.42f, 0.0f, 0.42f})
                    for (float cy : {-0.42f, 0.0f, 0.42f}) {
                      bool pip = (cx == 0.0f) == (cy == 0.0f);  // five: corners and centre
                      if (pip && Circle(x, y, cx, cy, 0.15f) < 0) return kWhite;
                    }
                  return ink;
                });
  }
  if (kind == "card") {
    return Draw([](float x, float y) { return Box(x, y, 0.64f, 0.92f, 0.12f); },
                [&](float x, float y) {
                  Rgb paper{0.98f, 0.97f, 0.93f};
                  // These sizes repeat the silhouette's, so change both together.
                  if (Box(x, y, 0.64f, 0.92f, 0.12f) > -0.13f) return ink;  // the coloured border
                  bool suit;
                  if (red) {
                    suit = std::fabs(x) / 0.36f + std::fabs(y) / 0.52f < 1.0f;  // diamond
                  } else {
                    bool leaves = Circle(x, y, 0, -0.2f, 0.19f) < 0 ||
                                  Circle(x, y, -0.2f, 0.08f, 0.19f) < 0 ||
                                  Circle(x, y, 0.2f, 0.08f, 0.19f) < 0;
                    bool stem = y > 0.0f && y < 0.45f && std::fabs(x) < 0.05f + y * 0.25f;
                    suit = leaves || stem;  // club
                  }
                  return suit ? ink : paper;
                });
  }
  if (kind == "horse") {
    // A horseshoe, open at the bottom, with its nail holes.
    auto shoe = [](float x, float y) {
      // A band from radius 0.41 to 0.79; the maximum with the negated box cuts the gap out of it.
      float ring = std::fabs(Circle(x, y, 0, -0.08f, 0.6f)) - 0.19f;
      float open = Box(x, y - 0.75f, 0.36f, 0.4f, 0.0f);
      return std::max(ring, -open);
    };
    return Draw(shoe, [&](float x, float y) {
      for (int k = 0; k < 6; ++k) {
        // From 171 to 369 degrees: with y down, that runs from the left over the top to the right.
        float a = kPi * (0.95f + 0.22f * static_cast<float>(k));
        if (Circle(x, y, 0.6f * std::cos(a), -0.08f + 0.6f * std::sin(a), 0.06f) < 0) return kWhite;
      }
      return ink;
    });
  }
  if (kind == "car") {
    auto car = [](float x, float y) {
      float body = Box(x, y - 0.12f, 0.92f, 0.26f, 0.14f);
      float cabin = Box(x + 0.05f, y + 0.3f, 0.46f - (y + 0.3f) * 0.35f, 0.2f, 0.1f);
      float wheels = std::min(Circle(x, y, -0.5f, 0.42f, 0.24f), Circle(x, y, 0.5f, 0.42f, 0.24f));
      // The smallest distance joins the parts into one outline, so the rim follows the whole car.
      return std::min({body, cabin, wheels});
    };
    return Draw(car, [&](float x, float y) {
      for (float cx : {-0.5f, 0.5f}) {
        float d = Circle(x, y, cx, 0.42f, 0.24f);
        if (d < 0) return d < -0.15f ? Rgb{0.75f, 0.75f, 0.78f} : Rgb{0.08f, 0.08f, 0.09f};
      }
      if (Box(x + 0.05f, y + 0.3f, 0.34f - (y + 0.3f) * 0.35f, 0.12f, 0.05f) < 0 &&
          std::fabs(x + 0.05f) > 0.04f)
        return Rgb{0.72f, 0.86f, 0.95f};  // windows
      return ink;
    });
  }
  return {};
}

}  // namespace render
