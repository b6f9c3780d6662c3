/*
 * Finds or draws the pixels for a named texture and turns them into GL textures. PrepareTexture
 * tries image files first, then MakePattern's computed pictures, and adds the mip chain; it makes
 * no GL calls, so Prefetch can run it on a worker thread. Get collects the worker's results or
 * prepares the name on the spot, uploads it and keeps the handle until Clear. The patterns are
 * functions of a pixel's position, run by Generate and built from the hash, noise and smoothstep
 * helpers at the top. Get, White, Upload and Clear need a current GL context.
 */
#include "render/textures.h"

#include <stb_image.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>

#include "render/bet_pictures.h"

namespace render {
namespace {

// Channels run nominally from 0 to 1, but nothing here enforces it; Generate clamps them when it
// writes the bytes.
struct Rgb {
  float r, g, b;
};

// t is not clamped: 0 gives a, 1 gives b, and values outside that range extrapolate.
Rgb Mix(Rgb a, Rgb b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

// Repeatable pseudo-random value from 0 to 1, both ends included. The arithmetic is unsigned so
// that it wraps instead of overflowing, and negative x or y are fine.
float Hash(int x, int y, int seed) {
  uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u +
               static_cast<uint32_t>(seed) * 2246822519u;
  h = (h ^ (h >> 13)) * 1274126177u;
  return static_cast<float>((h ^ (h >> 16)) & 0xFFFF) / 65535.0f;
}

// Tileable value noise with the given period.
float Noise(float x, float y, int period, int seed) {
  // floor, not a plain cast, which would round towards zero: x = -0.25 must give cell -1 and
  // fraction 0.75 for the noise to stay continuous across 0.
  int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
  float fx = x - static_cast<float>(x0), fy = y - static_cast<float>(y0);
  auto w = [&](int i, int j) {
    // The double modulo also wraps negative cells: with period 4, cell -1 becomes 3 and cell 4
    // becomes 0, so opposite edges of a tile share the same lattice values.
    return Hash(((x0 + i) % period + period) % period, ((y0 + j) % period + period) % period, seed);
  };
  // Smoothstep weights have zero slope at both ends of a cell, which hides the creases that
  // straight interpolation would leave along the lattice lines.
  float sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
  float a = w(0, 0) + (w(1, 0) - w(0, 0)) * sx;
  float b = w(0, 1) + (w(1, 1) - w(0, 1)) * sx;
  return a + (b - a) * sy;
}

// Calls f once per pixel, row by row from v near 0, and stores what it returns. The last argument
// is alpha by reference; it starts at 1, so a pattern that ignores it comes out opaque.
template <class F>
Image Generate(int size, F f) {
  Image img{size, size, std::vector<uint8_t>(static_cast<size_t>(size) * size * 4)};
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      // Samples at pixel centres: size 4 gives 0.125, 0.375, 0.625 and 0.875. u and v thus never
      // reach 0 or 1, which is why the patterns can use static_cast<int>(u * 4) as a cell index
      // and get only 0 to 3.
      float u = (static_cast<float>(x) + 0.5f) / static_cast<float>(size);
      float v = (static_cast<float>(y) + 0.5f) / static_cast<float>(size);
      float a = 1.0f;
      Rgb c = f(u, v, x, y, a);
      uint8_t* p = &img.rgba[(static_cast<size_t>(y) * size + x) * 4];
      // Clamped first because converting an out-of-range float to a byte is undefined; the added
      // 0.5 rounds to nearest, so 0.5 becomes 128.
      p[0] = static_cast<uint8_t>(std::clamp(c.r, 0.0f, 1.0f) * 255.0f + 0.5f);
      p[1] = static_cast<uint8_t>(std::clamp(c.g, 0.0f, 1.0f) * 255.0f + 0.5f);
      p[2] = static_cast<uint8_t>(std::clamp(c.b, 0.0f, 1.0f) * 255.0f + 0.5f);
      p[3] = static_cast<uint8_t>(std::clamp(a, 0.0f, 1.0f) * 255.0f + 0.5f);
    }
  return img;
}

// Smoothstep from 0 at e0 to 1 at e1. The edges may be given in reverse for a falling curve, as
// the coin's highlight does, but they must differ or the division is by zero.
float Smooth(float e0, float e1, float x) {
  float t = std::clamp((x - e0) / (e1 - e0), 0.0f, 1.0f);
  return t * t * (3 - 2 * t);
}

}  // namespace

// Each name here has its own test in MakePattern, and the two lists are kept in step by hand.
// Names starting with "bet_" are drawn by MakeBetPicture and are not listed.
std::vector<std::string> PatternNames() {
  return {"carpet",        "felt",         "wood",        "gold",          "chip",    "money",
          "checker",       "marble",       "circle",      "ring",          "soft",    "tiles",
          "cards_red",     "cards_black",  "coin",        "star",          "arrow",   "knob",
          "wainscot",      "marble_tiles", "carpet_blue", "carpet_purple", "parquet", "planks",
          "checker_tiles", "slot_face",    "leaves",      "runner",        "showroom"};
}

namespace {

// Marble's veins at a point of a tile (0..1 in and out of the picture), for the marble floors.
float Veins(float u, float v, int period, int seed) {
  // Scaling u and v by the same period that Noise wraps at makes the picture's opposite edges
  // agree. The weights 0.6 and 0.4 keep n within 0 to 1.
  float n =
      Noise(u * static_cast<float>(period), v * static_cast<float>(period), period, seed) * 0.6f +
      Noise(u * static_cast<float>(period) * 4, v * static_cast<float>(period) * 4, period * 4, seed + 1) *
          0.4f;
  // The high power leaves thin lines where the sine is near 1 or -1: 0.8 already drops to about
  // 0.11. Across the tile u adds two half turns and v one, and the absolute sine repeats every
  // half turn, so the veins meet at the edges.
  return std::pow(std::fabs(std::sin((u * 2 + v + n * 3) * 3.14159265f)), 10.0f);
}

// A patterned carpet tile: a field with a lattice of gold rings and small diamonds between them.
Image RoyalCarpet(Rgb field, Rgb dark, Rgb gold, int seed) {
  return Generate(256, [&](float u, float v, int x, int y, float&) {
    // Distances from the centre make the design symmetric in both axes, so the corner stars join
    // up with those of the neighbouring tiles.
    float du = std::fabs(u - 0.5f), dv = std::fabs(v - 0.5f);
    float r = std::hypot(du, dv);
    // Full gold within 0.008 of the circle of radius 0.30, fading to none at 0.016. The other
    // outlines in this file use the same form: one minus Smooth of the distance to the line.
    float ring = 1.0f - Smooth(0.008f, 0.016f, std::fabs(r - 0.30f));
    float ring2 = 1.0f - Smooth(0.004f, 0.009f, std::fabs(r - 0.22f));
    // Four-pointed stars at the centre and the corners.
    auto star = [](float a, float b, float size) {
      // The square roots pull the sides inwards: with size 0.42 a point reaches 0.42 squared,
      // about 0.18, along an axis, but only 0.21 squared, about 0.04, each way on the diagonal.
      return 1.0f - Smooth(size * 0.85f, size, std::sqrt(a) + std::sqrt(b));
    };
    float cs = star(du, dv, 0.42f);
    float corner = star(0.5f - du, 0.5f - dv, 0.36f);
    float n = Noise(static_cast<float>(x) / 5.0f, static_cast<float>(y) / 5.0f, 51, seed);
    Rgb base = Mix(dark, field, 0.35f + 0.65f * Smooth(0.05f, 0.5f, r) - 0.1f * n);
    // The strongest ornament wins instead of adding up, so overlaps never get brighter than their
    // brightest part. The factors set how much gold each one shows.
    float g = std::max({ring * 0.9f, ring2 * 0.5f, cs * 0.85f, corner * 0.8f});
    return Mix(base, gold, g);
  });
}

}  // namespace

// The result depends on the name alone. An unknown name yields an empty image, which
// PrepareTexture recognises by its width. Sizes are powers of two, so every mip level halves
// exactly.
Image MakePattern(std::string_view name) {
  if (name.starts_with("bet_")) return MakeBetPicture(name);
  const float pi = 3.14159265f;
  if (name == "carpet") {
    // Red with a gold diamond lattice and small rosettes: one tile of the casino's carpet.
    return Generate(256, [&](float u, float v, int x, int y, float&) {
      Rgb red{0.55f, 0.06f, 0.09f}, dark{0.36f, 0.03f, 0.06f}, gold{0.85f, 0.62f, 0.24f};
      float du = std::fabs(u - 0.5f), dv = std::fabs(v - 0.5f);
      float diamond = du + dv;  // 0 at centre, 0.5 on the lattice through the edges' middles
      float line = 1.0f - Smooth(0.006f, 0.014f, std::fabs(diamond - 0.5f));
      float inner = 1.0f - Smooth(0.004f, 0.010f, std::fabs(diamond - 0.32f));
      // The cosine makes eight petals round the full circle. They move the rosette's solid edge
      // between radius 0.01 and 0.06, that is 0.035 plus or minus 0.025.
      float petals = 0.025f * std::cos(8 * std::atan2(dv, du));
      float rosette = 1.0f - Smooth(0.035f, 0.05f, std::hypot(du, dv) - petals);
      float n = Noise(static_cast<float>(x) / 6.0f, static_cast<float>(y) / 6.0f, 43, 1);
      Rgb base = Mix(dark, red, 0.55f + 0.45f * Smooth(0.1f, 0.45f, diamond) - 0.12f * n);
      float g = std::max({line * 0.9f, inner * 0.55f, rosette * 0.85f});
      return Mix(base, gold, g);
    });
  }
  if (name == "wainscot") {
    // A stretch of wall from the floor (bottom row) to 4 m (top row), laid 2 m wide: skirting,
    // a dark wooden panel with a raised frame, a gold rail, then striped wallpaper with a small
    // diamond motif, and a cornice at the top. Cream where the material colour tints it.
    return Generate(256, [&](float u, float v, int x, int y, float&) {
      // v grows downwards in the picture, so it is turned over to measure height. The bands below
      // are tested from the floor up, apart from the cornice, and each test relies on the lower
      // bands having returned already.
      float h = (1.0f - v) * 4.0f;  // metres above the floor
      Rgb woodDark{0.26f, 0.13f, 0.07f}, woodLight{0.46f, 0.25f, 0.12f}, gold{0.88f, 0.68f, 0.30f};
      float grain = Noise(u * 40.0f, static_cast<float>(y) / 7.0f, 40, 11);
      if (h < 0.12f) return Mix(woodDark, Rgb{0.15f, 0.07f, 0.04f}, 0.5f);
      if (h < 1.08f) {
        // Two panels per 2 m, each with a bevelled frame.
        float pu = std::fmod(u * 2.0f, 1.0f);
        // 0.96 is the panel's height, from 0.12 to 1.08 m, so pv runs from 0 to 1. The panel is 1
        // m wide, which keeps the frame nearly even on all four sides.
        float pv = (h - 0.12f) / 0.96f;
        float edge = std::min({pu, 1.0f - pu, pv, 1.0f - pv});
        Rgb c = Mix(woodDark, woodLight, 0.45f + 0.35f * grain);
        if (edge < 0.05f)
          c = Mix(woodDark, woodLight, 0.25f + 0.2f * grain);
        else if (edge < 0.085f)
          c = Mix(woodLight, Rgb{0.62f, 0.38f, 0.2f}, pv > 0.5f ? 0.6f : 0.2f);
        return c;
      }
      // The product of a rising and a falling step peaks at 1.16 m, giving the rail a bright line
      // just below its top.
      if (h < 1.2f)
        return Mix(gold, Rgb{1.0f, 0.88f, 0.55f}, Smooth(1.08f, 1.16f, h) * (1.0f - Smooth(1.16f, 1.2f, h)));
      if (h > 3.75f) return h > 3.86f ? Mix(gold, Rgb{1.0f, 0.9f, 0.6f}, 0.4f) : Rgb{0.93f, 0.87f, 0.74f};
      Rgb paper{1.0f, 0.93f, 0.8f}, stripe{0.94f, 0.83f, 0.64f};
      // Eight stripes over 2 m puts one every 0.25 m; 0.08 to either side of the middle makes each
      // 4 cm wide.
      float su = std::fmod(u * 8.0f, 1.0f);
      Rgb c = std::fabs(su - 0.5f) < 0.08f ? stripe : paper;
      // A small diamond in every other stripe gap.
      float cu = std::fmod(u * 4.0f, 1.0f), cv = std::fmod(h / 0.5f, 1.0f);
      // A weighted sum of distances gives a diamond: with the limit 0.2 it reaches about 4.5 cm
      // sideways and 10 cm up and down, since one unit of cu or cv is half a metre.
      float d = std::fabs(cu - 0.25f) * 2.2f + std::fabs(cv - 0.5f);
      if (d < 0.2f) c = Mix(c, gold, 0.7f);
      float n = Noise(static_cast<float>(x) / 9.0f, static_cast<float>(y) / 9.0f, 28, 12);
      return Mix(c, Rgb{0.8f, 0.7f, 0.55f}, 0.15f * n);
    });
  }
  if (name == "marble_tiles") {
    // Four large cream marble tiles, each with its own veins, parted by thin gold strips with a
    // small dark diamond where the strips cross.
    return Generate(256, [&](float u, float v, int, int, float&) {
      int tu = u < 0.5f ? 0 : 1, tv = v < 0.5f ? 0 : 1;
      // The seeds 20 to 23 give the tiles different veins, which therefore break off at the tile
      // borders; the gold strips lie exactly over those breaks.
      float vein = Veins(u, v, 4, 20 + tu + 2 * tv);
      Rgb a{0.96f, 0.93f, 0.86f}, b{0.88f, 0.84f, 0.76f};
      Rgb c = Mix((tu + tv) % 2 ? a : b, Rgb{0.62f, 0.56f, 0.5f}, vein * 0.5f);
      // Distance to the nearest strip line: the middle or either outer edge. Each outer strip is
      // half drawn here, and the next repeat of the texture supplies the other half.
      float gu = std::min(std::fabs(u - 0.5f), std::min(u, 1.0f - u));
      float gv = std::min(std::fabs(v - 0.5f), std::min(v, 1.0f - v));
      float strip = 1.0f - Smooth(0.006f, 0.011f, std::min(gu, gv));
      c = Mix(c, Rgb{0.82f, 0.62f, 0.26f}, strip);
      // Comes after the strips because it has to cover their crossing.
      if (gu + gv < 0.05f) c = Rgb{0.18f, 0.12f, 0.1f};
      return c;
    });
  }
  if (name == "carpet_blue")
    return RoyalCarpet({0.10f, 0.18f, 0.45f}, {0.05f, 0.08f, 0.25f}, {0.86f, 0.66f, 0.28f}, 13);
  if (name == "carpet_purple")
    return RoyalCarpet({0.36f, 0.12f, 0.42f}, {0.2f, 0.05f, 0.24f}, {0.88f, 0.7f, 0.32f}, 14);
  if (name == "parquet") {
    // Basket-weave oak: four by four squares, each of three strips, turned a quarter in turn.
    return Generate(256, [&](float u, float v, int, int, float&) {
      int cx = static_cast<int>(u * 4.0f), cy = static_cast<int>(v * 4.0f);
      float fu = u * 4.0f - static_cast<float>(cx), fv = v * 4.0f - static_cast<float>(cy);
      bool across = (cx + cy) % 2 == 0;
      // stripPos counts across the three strips and along runs down their length; swapping fu and
      // fv is what turns every other square by a quarter.
      float stripPos = (across ? fv : fu) * 3.0f, along = across ? fu : fv;
      int strip = static_cast<int>(stripPos);
      float inStrip = stripPos - static_cast<float>(strip);
      // cx * 3 + strip is different for all twelve strips in a row of squares, so each gets a tone
      // of its own. The tone also shifts the grain below, so that strips do not repeat one
      // another.
      float tone = Hash(cx * 3 + strip, cy, 15);
      float grain = Noise(along * 4.0f + tone * 7.0f, inStrip * 3.0f + tone * 5.0f, 64, 16);
      Rgb c = Mix(Rgb{0.5f, 0.31f, 0.15f}, Rgb{0.7f, 0.48f, 0.26f}, 0.25f + 0.45f * tone + 0.3f * grain);
      // A strip is a third of a square wide, so inStrip times 3 and along times 9 measure the same
      // real distance. That keeps the side and end seams equally thick.
      float seam = std::min({inStrip * 3.0f, (1.0f - inStrip) * 3.0f, along * 9.0f, (1.0f - along) * 9.0f});
      return Mix(Rgb{0.28f, 0.16f, 0.08f}, c, Smooth(0.0f, 0.12f, seam));
    });
  }
  if (name == "planks") {
    // Dark boards four to a tile, their ends staggered.
    return Generate(256, [&](float u, float v, int, int, float&) {
      int row = static_cast<int>(v * 4.0f);
      float rv = v * 4.0f - static_cast<float>(row);
      // Shifts each row by 0.37 of a tile; row 3 starts at 1.11, which wraps to 0.11. There are
      // two boards to a row, so their ends fall in different places from row to row.
      float pu = std::fmod(u + 0.37f * static_cast<float>(row), 1.0f);
      float tone = Hash(row, static_cast<int>(pu * 2.0f), 17);
      float grain = Noise(pu * 6.0f, rv * 10.0f + static_cast<float>(row) * 3.0f, 6, 18);
      float ring = 0.5f + 0.5f * std::sin((rv * 3.0f + grain * 2.0f) * 6.2831853f);
      Rgb c =
          Mix(Rgb{0.22f, 0.11f, 0.06f}, Rgb{0.42f, 0.23f, 0.12f}, 0.25f + 0.35f * tone + 0.3f * ring * grain);
      // Measured in tiles, distances to a board's end are scaled by 16 and those to its long side
      // by 4, so the end joints come out a quarter as wide.
      float seam = std::min({rv, 1.0f - rv, std::fabs(std::fmod(pu * 2.0f, 1.0f)) * 8.0f,
                             (1.0f - std::fmod(pu * 2.0f, 1.0f)) * 8.0f});
      return Mix(Rgb{0.1f, 0.05f, 0.03f}, c, Smooth(0.0f, 0.06f, seam));
    });
  }
  if (name == "checker_tiles") {
    // Cream and burgundy marble squares, four by four.
    return Generate(256, [&](float u, float v, int, int, float&) {
      int cu = static_cast<int>(u * 4.0f), cv = static_cast<int>(v * 4.0f);
      // Four squares each way is an even number, so the alternation carries on unbroken when the
      // texture repeats.
      bool dark = (cu + cv) % 2 == 1;
      float vein = Veins(u, v, 4, dark ? 21 : 22);
      Rgb c = dark ? Mix(Rgb{0.34f, 0.1f, 0.1f}, Rgb{0.5f, 0.22f, 0.2f}, vein * 0.35f)
                   : Mix(Rgb{0.95f, 0.94f, 0.9f}, Rgb{0.7f, 0.68f, 0.66f}, vein * 0.5f);
      float fu = std::fmod(u * 4.0f, 1.0f), fv = std::fmod(v * 4.0f, 1.0f);
      float grout = std::min({fu, 1.0f - fu, fv, 1.0f - fv});
      return Mix(Rgb{0.45f, 0.42f, 0.4f}, c, Smooth(0.0f, 0.025f, grout));
    });
  }
  if (name == "slot_face") {
    // A slot machine's front: a lit top sign, three reels showing a cherry, a seven and a bar,
    // and a gold tray below.
    return Generate(128, [&](float u, float v, int, int, float&) {
      Rgb body{0.75f, 0.1f, 0.12f}, gold{0.95f, 0.75f, 0.3f};
      if (v < 0.2f) {
        float glow = 1.0f - Smooth(0.0f, 0.5f, std::fabs(u - 0.5f));
        return Mix(Rgb{0.95f, 0.55f, 0.15f}, Rgb{1.0f, 0.95f, 0.6f}, glow);
      }
      if (v < 0.24f || (v > 0.62f && v < 0.66f)) return gold;
      if (v < 0.62f) {
        if (u < 0.08f || u > 0.92f) return gold;
        // Maps the window between the gold sides onto 0 to 3: u = 0.5 gives 1.5, which is reel 1
        // at x = 0.5.
        float ru = (u - 0.08f) / 0.84f * 3.0f;
        int reel = static_cast<int>(ru);
        float x = ru - static_cast<float>(reel), y = (v - 0.24f) / 0.38f;
        if (x < 0.06f || x > 0.94f) return Rgb{0.2f, 0.2f, 0.22f};
        // Darkens with the square of the distance from the middle row, so the flat strip looks
        // like a curved reel.
        Rgb paper = Mix(Rgb{1, 1, 1}, Rgb{0.75f, 0.75f, 0.78f}, std::pow(std::fabs(y - 0.5f) * 2.0f, 2.0f));
        float cx = x - 0.5f, cy = y - 0.5f;
        bool ink = false;
        Rgb inkc{0.85f, 0.1f, 0.1f};
        if (reel == 0) {  // cherries
          ink = std::hypot(cx + 0.13f, cy - 0.12f) < 0.13f || std::hypot(cx - 0.13f, cy - 0.1f) < 0.13f;
          // Stems are drawn only above the reel's middle and only where there is no fruit, so the
          // green never covers the red.
          if (!ink && cy < 0.0f && std::fabs(cx + cy * 0.4f) < 0.03f) {
            ink = true;
            inkc = {0.1f, 0.5f, 0.15f};
          }
        } else if (reel == 1) {  // a seven
          // A top bar plus a slanted leg: the leg's centre slides from x = 0.18 at the bar down to
          // about -0.07 at its foot.
          ink = (cy > -0.28f && cy < -0.16f && std::fabs(cx) < 0.22f) ||
                (cy >= -0.16f && cy < 0.3f && std::fabs(cx - (0.18f - (cy + 0.16f) * 0.55f)) < 0.07f);
        } else {  // a bar
          ink = std::fabs(cy) < 0.12f && std::fabs(cx) < 0.3f;
          inkc = {0.1f, 0.1f, 0.12f};
        }
        return ink ? inkc : paper;
      }
      if (v > 0.8f && v < 0.9f && u > 0.2f && u < 0.8f) return Mix(gold, Rgb{0.5f, 0.35f, 0.1f}, 0.3f);
      return body;
    });
  }
  if (name == "runner") {
    // A carpet runner, its width across v: gold borders along both edges, a deep red field with
    // a gold fleur every half tile along u.
    return Generate(256, [&](float u, float v, int x, int y, float&) {
      Rgb red{0.46f, 0.04f, 0.08f}, dark{0.28f, 0.02f, 0.05f}, gold{0.9f, 0.7f, 0.3f};
      // Distance from the nearer long edge. The returns below work inwards from it: shaded gold to
      // 0.05, dark to 0.07, a thin gold line to 0.085, then the field.
      float edge = std::min(v, 1.0f - v);
      if (edge < 0.05f) return Mix(gold, Rgb{0.6f, 0.42f, 0.15f}, Smooth(0.0f, 0.05f, edge) * 0.4f);
      if (edge < 0.07f) return dark;
      if (edge < 0.085f) return gold;
      float n = Noise(static_cast<float>(x) / 5.0f, static_cast<float>(y) / 5.0f, 51, 26);
      Rgb c = Mix(dark, red, 0.5f + 0.5f * Smooth(0.08f, 0.4f, edge) - 0.1f * n);
      // cu covers one unit in half a tile while cv takes the whole width, so the motif looks round
      // only where half a tile's length is laid equal to the runner's width.
      float cu = std::fmod(u * 2.0f, 1.0f) - 0.5f, cv = v - 0.5f;
      // Four petals, along the length and across the width: the solid part reaches 0.16 at their
      // tips and 0.04 between them.
      float petals = 0.06f * std::cos(4.0f * std::atan2(cv, cu));
      float fleur = 1.0f - Smooth(0.1f, 0.12f, std::hypot(cu, cv) - petals);
      float ring = 1.0f - Smooth(0.006f, 0.012f, std::fabs(std::hypot(cu, cv) - 0.24f));
      return Mix(c, gold, std::max(fleur * 0.85f, ring * 0.7f));
    });
  }
  if (name == "showroom") {
    // A showroom floor: polished grey stone squares, a thin red inlay round each.
    return Generate(256, [&](float u, float v, int, int, float&) {
      float fu = std::fmod(u * 2.0f, 1.0f), fv = std::fmod(v * 2.0f, 1.0f);
      // Numbers the four squares 0 to 3, so that each draws its veins from a different seed.
      int cell = static_cast<int>(u * 2.0f) + 2 * static_cast<int>(v * 2.0f);
      float edge = std::min({fu, 1.0f - fu, fv, 1.0f - fv});
      float vein = Veins(u, v, 2, 30 + cell);
      float sheen = 1.0f - Smooth(0.0f, 0.7f, std::hypot(fu - 0.35f, fv - 0.3f));
      Rgb c = Mix(Rgb{0.52f, 0.55f, 0.6f}, Rgb{0.72f, 0.74f, 0.78f}, 0.4f * sheen + 0.3f * vein);
      if (edge < 0.012f) return Rgb{0.2f, 0.2f, 0.22f};
      if (edge > 0.05f && edge < 0.065f) return Rgb{0.75f, 0.1f, 0.1f};
      return c;
    });
  }
  if (name == "leaves") {
    // Foliage for the potted plants: dark and light leaves in clumps.
    return Generate(128, [&](float u, float v, int x, int y, float&) {
      float n = Noise(u * 8.0f, v * 8.0f, 8, 23) * 0.6f + Noise(u * 24.0f, v * 24.0f, 24, 24) * 0.4f;
      // Integer division gives each block of 3 by 3 pixels one value. Those above 0.93, roughly
      // one in fourteen, become light flecks.
      float spec = Hash(x / 3, y / 3, 25);
      Rgb c = Mix(Rgb{0.06f, 0.28f, 0.1f}, Rgb{0.3f, 0.62f, 0.22f}, Smooth(0.3f, 0.8f, n));
      return Mix(c, Rgb{0.55f, 0.8f, 0.4f}, spec > 0.93f ? 0.5f : 0.0f);
    });
  }
  if (name == "felt") {
    return Generate(128, [&](float, float, int x, int y, float&) {
      // The periods are the lattice cells across 128 pixels, rounded up: 128 / 3 gives 43 and 128
      // / 11 gives 12.
      float n = Noise(static_cast<float>(x) / 3.0f, static_cast<float>(y) / 3.0f, 43, 2) * 0.5f +
                Noise(static_cast<float>(x) / 11.0f, static_cast<float>(y) / 11.0f, 12, 3) * 0.5f;
      return Mix(Rgb{0.05f, 0.38f, 0.18f}, Rgb{0.09f, 0.52f, 0.26f}, n);
    });
  }
  if (name == "wood") {
    return Generate(256, [&](float u, float v, int, int, float&) {
      float n = Noise(u * 8, v * 8, 8, 4);
      // Twelve whole waves across u, so the left and right edges match; the noise bends the lines
      // by up to one and a half waves.
      float ring = 0.5f + 0.5f * std::sin((u * 12 + n * 1.5f) * 2 * pi);
      return Mix(Rgb{0.36f, 0.19f, 0.09f}, Rgb{0.55f, 0.32f, 0.15f}, ring * 0.7f + n * 0.3f);
    });
  }
  if (name == "gold") {
    return Generate(128, [&](float u, float v, int, int, float&) {
      float n = Noise(u * 16, v * 16, 16, 5);
      float band = 0.5f + 0.5f * std::sin((u + v) * 4 * pi);
      return Mix(Rgb{0.78f, 0.55f, 0.15f}, Rgb{1.0f, 0.86f, 0.45f}, band * 0.7f + n * 0.3f);
    });
  }
  if (name == "chip") {
    // Top of a casino chip, tinted by the material colour: white edge notches and an inner ring.
    return Generate(128, [&](float u, float v, int, int, float&) {
      // r is scaled to be 1 where the disc touches the picture's edges.
      float dx = u - 0.5f, dy = v - 0.5f, r = std::hypot(dx, dy) * 2, a = std::atan2(dy, dx);
      // atan2 can be negative and fmod keeps the sign, hence the added full turn. The rim splits
      // into eight sectors of 45 degrees, with the first half of each white.
      bool notch = r > 0.78f && std::fmod(a + 2 * pi, 2 * pi / 8) < 2 * pi / 16;
      float ring = 1.0f - Smooth(0.02f, 0.04f, std::fabs(r - 0.62f));
      Rgb base{0.78f, 0.78f, 0.78f}, shade{0.62f, 0.62f, 0.62f}, light{1, 1, 1};
      Rgb c = notch ? light : Mix(base, shade, Smooth(0.0f, 0.55f, r));
      return Mix(c, light, ring);
    });
  }
  if (name == "money") {
    return Generate(128, [&](float u, float v, int, int, float&) {
      float ex = (u - 0.5f) / 0.28f, ey = (v - 0.5f) / 0.36f;
      float oval = 1.0f - Smooth(0.9f, 1.0f, ex * ex + ey * ey);
      float border = (u < 0.06f || u > 0.94f || v < 0.08f || v > 0.92f) ? 1.0f : 0.0f;
      Rgb c = Mix(Rgb{0.22f, 0.55f, 0.25f}, Rgb{0.55f, 0.80f, 0.50f}, oval * 0.8f);
      return Mix(c, Rgb{0.12f, 0.38f, 0.16f}, border);
    });
  }
  if (name == "checker") {
    return Generate(64, [&](float u, float v, int, int, float&) {
      bool on = (static_cast<int>(u * 8) + static_cast<int>(v * 8)) % 2 == 0;
      return on ? Rgb{0.9f, 0.9f, 0.9f} : Rgb{0.25f, 0.25f, 0.25f};
    });
  }
  if (name == "marble") {
    return Generate(256, [&](float u, float v, int, int, float&) {
      float n = Noise(u * 6, v * 6, 6, 6) * 0.6f + Noise(u * 24, v * 24, 24, 7) * 0.4f;
      float vein = std::pow(std::fabs(std::sin((u * 3 + n * 3) * pi)), 8.0f);
      return Mix(Rgb{0.95f, 0.93f, 0.88f}, Rgb{0.65f, 0.6f, 0.55f}, vein * 0.6f);
    });
  }
  if (name == "tiles") {
    return Generate(128, [&](float u, float v, int, int, float&) {
      // Both are 0 in the middle of a tile and 0.5 on its border, so the larger one shows how
      // close the nearest joint is. There are two tiles each way.
      float gu = std::fabs(std::fmod(u * 2, 1.0f) - 0.5f), gv = std::fabs(std::fmod(v * 2, 1.0f) - 0.5f);
      float grout = Smooth(0.46f, 0.48f, std::max(gu, gv));
      return Mix(Rgb{0.92f, 0.88f, 0.80f}, Rgb{0.55f, 0.5f, 0.45f}, grout);
    });
  }
  if (name == "cards_red" || name == "cards_black") {
    // A sheet of 5 x 3 card faces (offsets of 0.2 across, 0.33 down pick one): white cards with
    // a border and suit pips, red hearts and diamonds or black spades and clubs.
    const bool red = name == "cards_red";
    return Generate(512, [&](float u, float v, int, int, float&) {
      int col = static_cast<int>(u * 5), row = static_cast<int>(v * 3);
      float cu = u * 5 - static_cast<float>(col), cv = v * 3 - static_cast<float>(row);
      float x = (cu - 0.5f) * 2, y = (cv - 0.5f) * 2;  // -1..1 over the cell, y down
      Rgb ink = red ? Rgb{0.85f, 0.08f, 0.12f} : Rgb{0.08f, 0.08f, 0.1f};
      Rgb paper{0.98f, 0.97f, 0.93f};
      float edge = std::max(std::fabs(x), std::fabs(y));
      if (edge > 0.93f) return Rgb{0.35f, 0.3f, 0.3f};
      if (edge > 0.86f) return Mix(paper, ink, 0.5f);
      // Alternates like a chessboard, so cards side by side or above one another show different
      // suits.
      bool alt = (col + row) % 2 == 1;
      // True where the point lies inside a suit shape of size r centred on the origin. d is
      // negative inside a part, min joins parts into one shape, and a part that does not exist at
      // this height gives 1, meaning outside.
      auto suit = [&](float px, float py, float r) {
        px /= r;
        py /= r;
        float d;
        if (red && !alt) {
          d = std::fabs(px) * 0.8f + std::fabs(py) - 0.9f;  // diamond
        } else if (red) {
          float c = std::min(std::hypot(px - 0.4f, py + 0.25f), std::hypot(px + 0.4f, py + 0.25f)) - 0.45f;
          // The heart's lower part, with y pointing down: half as wide as 0.85 at the lobes and
          // narrowing to a tip at about 0.64.
          float tri = (py > -0.25f) ? (std::fabs(px) - (0.85f - (py + 0.25f) * 0.95f)) : 1.0f;
          d = std::min(c, tri);  // heart
        } else if (!alt) {
          float c = std::min(std::hypot(px - 0.4f, py - 0.15f), std::hypot(px + 0.4f, py - 0.15f)) - 0.42f;
          float tri = (py < 0.15f) ? (std::fabs(px) - (0.8f + (py - 0.15f) * 0.95f)) : 1.0f;
          float stem = (py > 0.2f && py < 0.95f) ? std::fabs(px) - 0.08f - (py - 0.2f) * 0.3f : 1.0f;
          d = std::min({c, tri, stem});  // spade
        } else {
          float c = std::min({std::hypot(px, py + 0.38f), std::hypot(px - 0.42f, py + 0.05f),
                              std::hypot(px + 0.42f, py + 0.05f)}) -
                    0.36f;
          float stem = (py > 0.0f && py < 0.95f) ? std::fabs(px) - 0.08f - py * 0.3f : 1.0f;
          d = std::min(c, stem);  // club
        }
        return d < 0;
      };
      // One large pip in the middle and two small ones, at x = -0.62, y = -0.75 (top left) and
      // mirrored at the bottom right.
      bool pip = suit(x, y * 0.8f, 0.5f) || suit(x + 0.62f, y * 0.8f + 0.6f, 0.14f) ||
                 suit(x - 0.62f, y * 0.8f - 0.6f, 0.14f);
      // Rank marks: as many small bars in the corner as the card's place in the sheet.
      int rank = row * 5 + col + 1;
      bool bar = false;
      for (int k = 0; k < std::min(rank, 7); ++k)
        bar = bar || (std::fabs(x + 0.7f) < 0.08f &&
                      std::fabs(y - (-0.72f + 0.2f * static_cast<float>(k) + 0.7f)) < 0.05f && y > -0.1f);
      return pip || bar ? ink : paper;
    });
  }
  if (name == "coin") {
    return Generate(128, [&](float u, float v, int, int, float& a) {
      float r = std::hypot(u - 0.5f, v - 0.5f) * 2;
      a = 1.0f - Smooth(0.95f, 1.0f, r);
      Rgb rim{0.85f, 0.55f, 0.08f}, face{1.0f, 0.82f, 0.25f}, hi{1.0f, 0.95f, 0.6f};
      // The reversed edges make the highlight strongest at its centre, up and to the left, and
      // gone at a distance of 0.5.
      Rgb c = r > 0.78f ? rim : Mix(face, hi, Smooth(0.5f, 0.0f, std::hypot(u - 0.4f, v - 0.38f) * 2));
      float ring = 1.0f - Smooth(0.02f, 0.04f, std::fabs(r - 0.62f));
      return Mix(c, rim, ring);
    });
  }
  if (name == "star") {
    return Generate(128, [&](float u, float v, int, int, float& a) {
      float x = u - 0.5f, y = v - 0.5f;
      // Swapping the arguments and negating y measures the angle from straight up, so that one
      // point of the star faces the top.
      float ang = std::atan2(x, -y), r = std::hypot(x, y) * 2;
      // Folds all five points onto one, leaving k between -36 and 36 degrees with 0 on a tip. The
      // added full turn keeps fmod's input positive.
      float k = std::fmod(ang + 2 * pi + pi / 5, 2 * pi / 5) - pi / 5;  // angle to the nearest point
      // Radius of the outline in this direction: 0.475 at a tip, where k is 0, and about 0.32 in
      // the notch between two tips.
      float edge = 0.95f * (0.5f / std::cos(k * 1.0f)) * (0.55f + 0.45f * std::pow(std::cos(k * 2.5f), 6.0f));
      a = 1.0f - Smooth(edge - 0.03f, edge, r);
      return Rgb{1.0f, 0.85f, 0.2f};
    });
  }
  if (name == "arrow") {
    // Pointing down: the tutorial's bouncing arrow over its target.
    return Generate(128, [&](float u, float v, int, int, float& a) {
      float x = std::fabs(u - 0.5f);
      bool shaft = x < 0.14f && v > 0.05f && v < 0.55f;
      // The head is widest at v = 0.5, about 0.43 to each side, and closes to a point at 0.95. It
      // overlaps the shaft slightly, so no gap can open between them.
      bool head = v >= 0.5f && v < 0.95f && x < (0.95f - v) * 0.95f;
      a = shaft || head ? 1.0f : 0.0f;
      return Rgb{1, 1, 1};
    });
  }
  if (name == "knob") {
    // The joystick's handle: a disc lit from above.
    return Generate(128, [&](float u, float v, int, int, float& a) {
      float r = std::hypot(u - 0.5f, v - 0.5f) * 2;
      a = 1.0f - Smooth(0.94f, 1.0f, r);
      float light = 1.0f - 0.35f * Smooth(0.0f, 1.0f, std::hypot(u - 0.42f, v - 0.36f) * 2);
      return Rgb{light, light, light};
    });
  }
  if (name == "circle" || name == "ring" || name == "soft") {
    // The shape is only in alpha. The colour stays white even where nothing shows, so texture
    // filtering does not draw a dark fringe into the edge.
    return Generate(128, [&](float u, float v, int, int, float& a) {
      float r = std::hypot(u - 0.5f, v - 0.5f) * 2;
      if (name == "circle") a = 1.0f - Smooth(0.96f, 1.0f, r);
      if (name == "ring") a = (1.0f - Smooth(0.96f, 1.0f, r)) * Smooth(0.70f, 0.74f, r);
      if (name == "soft") a = 1.0f - Smooth(0.0f, 1.0f, r);
      return Rgb{1, 1, 1};
    });
  }
  return {};
}

// Returns the levels below base, without base itself, down to 1 by 1: a 256 square gives eight, a
// single pixel none. Sizes are halved rounding down, as GL expects, so 5 by 3 goes to 2 by 1 and
// then 1 by 1.
std::vector<Image> MipLevels(const Image& base) {
  std::vector<Image> out;
  const Image* prev = &base;
  while (prev->width > 1 || prev->height > 1) {
    Image m;
    m.width = std::max(1, prev->width / 2);
    m.height = std::max(1, prev->height / 2);
    m.rgba.resize(static_cast<size_t>(m.width) * m.height * 4);
    const int pw = prev->width, ph = prev->height;
    for (int y = 0; y < m.height; ++y)
      for (int x = 0; x < m.width; ++x) {
        // The 2x2 block above (one row or column where the level above is a single pixel thick).
        const int x0 = std::min(2 * x, pw - 1), x1 = std::min(2 * x + 1, pw - 1);
        const int y0 = std::min(2 * y, ph - 1), y1 = std::min(2 * y + 1, ph - 1);
        const uint8_t* a = &prev->rgba[(static_cast<size_t>(y0) * pw + x0) * 4];
        const uint8_t* b = &prev->rgba[(static_cast<size_t>(y0) * pw + x1) * 4];
        const uint8_t* c = &prev->rgba[(static_cast<size_t>(y1) * pw + x0) * 4];
        const uint8_t* d = &prev->rgba[(static_cast<size_t>(y1) * pw + x1) * 4];
        uint8_t* o = &m.rgba[(static_cast<size_t>(y) * m.width + x) * 4];
        // Adding 2 before dividing by 4 rounds to nearest; without it every level would come out
        // slightly darker than the one above.
        for (int k = 0; k < 4; ++k) o[k] = static_cast<uint8_t>((a[k] + b[k] + c[k] + d[k] + 2) / 4);
      }
    out.push_back(std::move(m));
    // push_back may move the vector's elements, so prev has to be set again straight after it and
    // not be used in between.
    prev = &out.back();
  }
  return out;
}

// The first picture that decodes wins: directories in the order given, and in each the bare name,
// then .png, then .jpg. A file that fails to decode is reported and the search goes on. No levels
// at all means that neither a file nor a pattern was found.
PreparedTexture PrepareTexture(const std::vector<std::string>& dirs, const std::string& name) {
  PreparedTexture p;
  if (name.empty()) return p;
  for (const auto& dir : dirs) {
    for (const char* ext : {"", ".png", ".jpg"}) {
      std::filesystem::path path = std::filesystem::path(dir) / (name + ext);
      std::error_code ec;
      // The error_code overload reports trouble through ec instead of throwing, so an unreadable
      // path simply counts as not there.
      if (!std::filesystem::is_regular_file(path, ec)) continue;
      int w = 0, h = 0, n = 0;
      // The final 4 makes stb_image deliver RGBA whatever the file holds, which the size computed
      // from w * h * 4 below depends on; n is only the file's own channel count.
      unsigned char* px = stbi_load(path.string().c_str(), &w, &h, &n, 4);
      if (!px) {
        std::fprintf(stderr, "texture %s: %s\n", path.string().c_str(), stbi_failure_reason());
        continue;
      }
      p.levels.push_back(Image{w, h, std::vector<uint8_t>(px, px + static_cast<size_t>(w) * h * 4)});
      stbi_image_free(px);
      break;
    }
    if (!p.levels.empty()) break;
  }
  // Reached only when no file was usable, so a file named like a pattern replaces that pattern.
  if (p.levels.empty()) {
    Image img = MakePattern(name);
    if (img.width > 0) p.levels.push_back(std::move(img));
  }
  if (!p.levels.empty()) {
    // The whole chain is built before anything is appended: MipLevels reads levels[0] by
    // reference, and growing p.levels could move it.
    std::vector<Image> mips = MipLevels(p.levels[0]);
    for (auto& m : mips) p.levels.push_back(std::move(m));
  }
  return p;
}

TextureCache::~TextureCache() {
  // A worker still running holds no GL objects: let it finish before the cache goes.
  if (pending_.valid()) pending_.wait();
}

// Waits for an earlier job first; results of that job that no Get has collected are dropped when
// pending_ is replaced.
void TextureCache::Prefetch(std::vector<std::string> names) {
  if (pending_.valid()) pending_.wait();
  std::sort(names.begin(), names.end());
  names.erase(std::unique(names.begin(), names.end()), names.end());
  // The worker gets its own copies of the directories and names and touches no member, so no lock
  // is needed. launch::async forces a real thread; a deferred task would not start until Get asked
  // for it.
  pending_ = std::async(std::launch::async, [dirs = dirs_, names = std::move(names)] {
    std::unordered_map<std::string, PreparedTexture> out;
    for (const auto& n : names)
      if (!n.empty()) out.emplace(n, PrepareTexture(dirs, n));
    return out;
  });
}

// levels[0] is the full size and the rest follow in mip order. Returns 0 for an empty list, and
// otherwise leaves the new texture bound.
GLuint TextureCache::Upload(const std::vector<Image>& levels, bool repeat) {
  GLuint t = 0;
  if (levels.empty()) return t;
  glGenTextures(1, &t);
  glBindTexture(GL_TEXTURE_2D, t);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  for (size_t i = 0; i < levels.size(); ++i)
    glTexImage2D(GL_TEXTURE_2D, static_cast<GLint>(i), GL_RGBA8, levels[i].width, levels[i].height, 0,
                 GL_RGBA, GL_UNSIGNED_BYTE, levels[i].rgba.data());
  GLint wrap = repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  if (levels.size() > 1) {
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, static_cast<GLint>(levels.size() - 1));
    // One mip level per sample: trilinear costs software GL twice as much for little gain here.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_NEAREST);
  } else {
    // GL's default minifying filter expects mipmaps, and a texture with a single level would count
    // as incomplete under it.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  }
  return t;
}

GLuint TextureCache::Upload(const Image& img, bool repeat, bool mipmaps) {
  std::vector<Image> levels{img};
  if (mipmaps)
    for (auto& m : MipLevels(img)) levels.push_back(std::move(m));
  return Upload(levels, repeat);
}

// Made on first use and kept outside cache_, so NameOf does not find it and Clear has to delete it
// separately.
GLuint TextureCache::White() {
  if (!white_) white_ = Upload(Image{1, 1, {255, 255, 255, 255}}, true, false);
  return white_;
}

GLuint TextureCache::Make(const std::string& name, const PreparedTexture& p) {
  if (p.levels.empty()) {
    std::fprintf(stderr, "texture \"%s\": no such file or pattern; drawn in plain colour\n", name.c_str());
    return 0;
  }
  // Size reports the full-size level, while the byte count takes in the mips too: a 256 square is
  // 262144 bytes alone and 349524 with its chain.
  sizes_[name] = {p.levels[0].width, p.levels[0].height};
  size_t& bytes = bytes_[name];
  for (const Image& level : p.levels) bytes += level.rgba.size();
  return Upload(p.levels, true);
}

// The first call after Prefetch blocks until the worker has finished, even if this name was not
// among those requested.
GLuint TextureCache::Get(const std::string& name) {
  if (name.empty()) return 0;
  auto it = cache_.find(name);
  if (it != cache_.end()) return it->second;
  // get() also leaves pending_ invalid, so later calls skip this. The new set replaces whatever
  // was left in prepared_.
  if (pending_.valid()) prepared_ = pending_.get();
  GLuint t = 0;
  auto ready = prepared_.find(name);
  if (ready != prepared_.end()) {
    t = Make(name, ready->second);
    prepared_.erase(ready);  // its pixels now live in the driver
  } else {
    t = Make(name, PrepareTexture(dirs_, name));
  }
  // A failure is stored as 0 as well, so a missing name is searched for and reported only once
  // until Clear.
  cache_[name] = t;
  return t;
}

glm::ivec2 TextureCache::Size(const std::string& name) {
  // Makes sure the name has been loaded, which may upload it; a name without a picture gets no
  // entry and yields 0 by 0.
  Get(name);
  auto it = sizes_.find(name);
  return it == sizes_.end() ? glm::ivec2(0) : it->second;
}

// Searches the whole cache by handle. 0 is ruled out because every name that failed to load shares
// it.
std::string TextureCache::NameOf(GLuint texture) const {
  for (const auto& [n, t] : cache_)
    if (t == texture && texture) return n;
  return "";
}

// Lets go of prefetched pixels that were never asked for. Textures already uploaded stay, and a
// dropped name is simply prepared again if Get needs it.
void TextureCache::DropPrepared() {
  if (pending_.valid()) pending_.wait();
  pending_ = {};
  prepared_ = {};
}

// Needs the GL context to be still current, since the destructor deletes no textures. Handles
// given out earlier become invalid, and the next Get for a name loads it afresh.
void TextureCache::Clear() {
  if (pending_.valid()) pending_.wait();
  pending_ = {};
  prepared_.clear();
  sizes_.clear();
  bytes_.clear();
  for (auto& [n, t] : cache_)
    if (t) glDeleteTextures(1, &t);
  cache_.clear();
  if (white_) glDeleteTextures(1, &white_);
  white_ = 0;
}

}  // namespace render
