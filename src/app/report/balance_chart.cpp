/*
 * Draws a recorded run's money and chips over game time, with its unlocks and the progress
 * targets, and writes the picture as PNG and as SVG. One Draw routine issues calls on an abstract
 * canvas; the raster canvas blends them into pixels and the SVG canvas appends tags to a string.
 * Both measure text with the same font object, so labels get the same places in both pictures.
 * Painting order matters throughout, because later calls cover earlier ones.
 */
#include "app/report/balance_chart.h"

#include <stb_image_write.h>
#include <stb_truetype.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>

#include "app/report/balance_report.h"
#include "platform/files.h"

namespace app {

namespace {

// Channels and opacity run from 0 to 1; a colour is opaque unless told otherwise.
struct Color {
  float r, g, b, a = 1.0f;
};

// Takes red, green and blue from the high, middle and low byte: 0xd9730d gives 217, 115 and 13,
// each divided by 255.
Color Hex(unsigned rgb, float a = 1.0f) {
  return {static_cast<float>((rgb >> 16) & 255) / 255.0f, static_cast<float>((rgb >> 8) & 255) / 255.0f,
          static_cast<float>(rgb & 255) / 255.0f, a};
}

// Says which point of the text the x coordinate names: its start, middle or end.
enum class Align { Left, Center, Right };

// UTF-8 to code points; a broken byte reads as itself.
std::u32string Decode(const std::string& s) {
  std::u32string out;
  for (size_t i = 0; i < s.size();) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    // The leading bits give the sequence length: 110 two bytes, 1110 three, 11110 four. Anything
    // else, a stray continuation byte included, is taken as one byte.
    int n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 1;
    // A sequence cut off by the end of the string falls back to one byte, which keeps the inner
    // loop inside the string.
    if (i + static_cast<size_t>(n) > s.size()) n = 1;
    // The mask strips the length bits. For the bytes C2 B7, n is 2 and the mask 0x1f leaves 2; the
    // next byte adds 0x37, giving code point 0xB7.
    char32_t cp = n == 1 ? c : c & (0x7f >> n);
    for (int k = 1; k < n; ++k)
      cp = (cp << 6) | (static_cast<unsigned char>(s[i + static_cast<size_t>(k)]) & 0x3f);
    out += cp;
    i += static_cast<size_t>(n);
  }
  return out;
}

// The font of the game's labels, read straight with stb_truetype: the chart needs plain coverage
// bitmaps, not the distance-field atlas the renderer keeps.
class ChartFont {
 public:
  // The first path that can be read and parsed wins. A file that cannot be opened gives no bytes
  // and is skipped like a broken one.
  bool Load(const std::vector<std::string>& paths) {
    for (const auto& p : paths) {
      std::ifstream in(p, std::ios::binary);
      std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)),
                                       std::istreambuf_iterator<char>());
      int offset = bytes.empty() ? -1 : stbtt_GetFontOffsetForIndex(bytes.data(), 0);
      if (offset < 0) continue;
      // stb_truetype keeps a pointer into these bytes instead of copying them, so they must be in
      // their final place before the font is initialised and stay unchanged while info_ is used.
      data_ = std::move(bytes);
      if (stbtt_InitFont(&info_, data_.data(), offset)) return true;
      // Keeps loaded() false when no path works out.
      data_.clear();
    }
    return false;
  }
  bool loaded() const { return !data_.empty(); }
  const stbtt_fontinfo& info() const { return info_; }
  float Scale(float px) const { return stbtt_ScaleForPixelHeight(&info_, px); }
  // The CSS font size (em) that draws px as tall as Scale does.
  float EmSize(float px) const {
    // Scale fits ascent to descent into px, whereas CSS sizes count the em square. In a font with
    // 2000 units per em and 2500 from ascent to descent, 20 px becomes an em size of 16. Without a
    // font a fixed ratio stands in.
    return loaded() ? Scale(px) / stbtt_ScaleForMappingEmToPixels(&info_, 1.0f) : px * 0.86f;
  }
  float Width(const std::string& text, float px) const {
    // An estimate so that layout still works without a font: ten bytes at 20 px count as 110 px.
    if (!loaded()) return static_cast<float>(text.size()) * px * 0.55f;
    float scale = Scale(px), w = 0;
    std::u32string cps = Decode(text);
    // Advances plus kerning, the same sum by which the raster Text moves its pen. The two must
    // stay alike, or centred and right-aligned text drifts off its anchor.
    for (size_t i = 0; i < cps.size(); ++i) {
      int adv, lsb;
      stbtt_GetCodepointHMetrics(&info_, static_cast<int>(cps[i]), &adv, &lsb);
      w += static_cast<float>(adv) * scale;
      if (i + 1 < cps.size())
        w += static_cast<float>(stbtt_GetCodepointKernAdvance(&info_, static_cast<int>(cps[i]),
                                                              static_cast<int>(cps[i + 1]))) *
             scale;
    }
    return w;
  }

 private:
  std::vector<unsigned char> data_;
  stbtt_fontinfo info_{};
};

struct Pt {
  float x, y;
};

// One set of drawing calls, two outputs.
class Canvas {
 public:
  explicit Canvas(const ChartFont& font) : font_(font) {}
  virtual ~Canvas() = default;
  virtual void Rect(float x, float y, float w, float h, Color c) = 0;
  virtual void Line(float x0, float y0, float x1, float y1, Color c, float width) = 0;
  // Dashes and gaps are equally long and the last dash is cut at the end: a length of 15 with dash
  // 6 draws 0 to 6 and 12 to 15. The dash must be above 0, or the loop never advances.
  virtual void Dashed(float x0, float y0, float x1, float y1, Color c, float width, float dash) {
    float len = std::hypot(x1 - x0, y1 - y0);
    if (len <= 0) return;
    for (float s = 0; s < len; s += dash * 2) {
      float e = std::min(len, s + dash);
      Line(x0 + (x1 - x0) * s / len, y0 + (y1 - y0) * s / len, x0 + (x1 - x0) * e / len,
           y0 + (y1 - y0) * e / len, c, width);
    }
  }
  virtual void Polyline(const std::vector<Pt>& pts, Color c, float width) = 0;
  // y is the baseline.
  virtual void Text(float x, float y, const std::string& s, float px, Color c, Align a,
                    bool bold = false) = 0;
  float TextWidth(const std::string& s, float px) const { return font_.Width(s, px); }

 protected:
  // Held by reference, so the font has to outlive the canvas.
  const ChartFont& font_;
};

// Keeps an opaque picture that starts out white. Every drawing call ends in Blend, which does the
// clipping and the mixing.
class RasterCanvas : public Canvas {
 public:
  RasterCanvas(const ChartFont& font, int w, int h)
      : Canvas(font), w_(w), h_(h), px_(static_cast<size_t>(w) * h * 3, 255) {}

  void Rect(float x, float y, float w, float h, Color c) override {
    int x0 = std::max(0, static_cast<int>(std::floor(x))), y0 = std::max(0, static_cast<int>(std::floor(y)));
    int x1 = std::min(w_, static_cast<int>(std::ceil(x + w))),
        y1 = std::min(h_, static_cast<int>(std::ceil(y + h)));
    for (int j = y0; j < y1; ++j)
      for (int i = x0; i < x1; ++i) {
        // Partial coverage at fractional edges keeps thin bars crisp.
        float cx = std::clamp(std::min(x + w, i + 1.0f) - std::max(x, static_cast<float>(i)), 0.0f, 1.0f);
        // Overlap of the rectangle with this pixel's row, as above for its column. A bar from x
        // 10.25 to 10.75 covers half of pixel 10, so it is drawn there at half strength.
        float cy = std::clamp(std::min(y + h, j + 1.0f) - std::max(y, static_cast<float>(j)), 0.0f, 1.0f);
        Blend(i, j, c, cx * cy);
      }
  }

  void Line(float x0, float y0, float x1, float y1, Color c, float width) override {
    Stroke({{x0, y0}, {x1, y1}}, c, width);
  }
  void Polyline(const std::vector<Pt>& pts, Color c, float width) override { Stroke(pts, c, width); }

  void Text(float x, float y, const std::string& s, float px, Color c, Align a, bool bold) override {
    // Without a font the raster picture has no text at all, while the SVG still carries its labels
    // for the viewer's own font.
    if (!font_.loaded() || s.empty()) return;
    float w = TextWidth(s, px);
    float pen = a == Align::Left ? x : a == Align::Center ? x - w / 2 : x - w;
    const stbtt_fontinfo& info = font_.info();
    float scale = font_.Scale(px);
    std::u32string cps = Decode(s);
    for (size_t i = 0; i < cps.size(); ++i) {
      int cp = static_cast<int>(cps[i]);
      // The fraction of the pen position goes into the glyph's rendering and the whole part into
      // ox below: a pen at 12.3 renders with shift 0.3 and starts from column 12. Rounding the pen
      // instead would make the letter spacing uneven.
      float shift = pen - std::floor(pen);
      int gw = 0, gh = 0, xo = 0, yo = 0;
      unsigned char* bmp =
          stbtt_GetCodepointBitmapSubpixel(&info, scale, scale, shift, 0, cp, &gw, &gh, &xo, &yo);
      // Glyphs without an outline, such as a space, give no bitmap; the pen still moves on below.
      if (bmp) {
        // The offsets run from the pen and baseline to the bitmap's top left corner. The baseline
        // is rounded to a whole pixel because no vertical shift is passed to the renderer.
        int ox = static_cast<int>(std::floor(pen)) + xo, oy = static_cast<int>(std::lround(y)) + yo;
        for (int j = 0; j < gh; ++j)
          for (int k = 0; k < gw; ++k) {
            float cov = bmp[j * gw + k] / 255.0f;
            // Bold: the coverage smeared one pixel to the right.
            if (bold && k > 0) cov = std::max(cov, bmp[j * gw + k - 1] / 255.0f);
            if (cov > 0) Blend(ox + k, oy + j, c, cov);
          }
        // The smear needs one column more than the bitmap has, so the last column is repeated just
        // right of it.
        if (bold)
          for (int j = 0; j < gh; ++j)
            if (float cov = bmp[j * gw + gw - 1] / 255.0f; cov > 0) Blend(ox + gw, oy + j, c, cov);
        stbtt_FreeBitmap(bmp, nullptr);
      }
      int adv, lsb;
      stbtt_GetCodepointHMetrics(&info, cp, &adv, &lsb);
      pen += static_cast<float>(adv) * scale;
      if (i + 1 < cps.size())
        pen += static_cast<float>(stbtt_GetCodepointKernAdvance(&info, cp, static_cast<int>(cps[i + 1]))) *
               scale;
    }
  }

  const std::vector<unsigned char>& Rgb() const { return px_; }

 private:
  void Blend(int x, int y, Color c, float cov) {
    // Clipping each pixel here lets glyphs run over the picture's edge without a check of their
    // own.
    if (x < 0 || y < 0 || x >= w_ || y >= h_) return;
    float a = c.a * cov;
    unsigned char* p = &px_[(static_cast<size_t>(y) * w_ + x) * 3];
    const float rgb[3] = {c.r, c.g, c.b};
    for (int k = 0; k < 3; ++k) {
      // Moves the old value towards the colour by opacity times coverage: black at half strength
      // over white gives 127.5, rounded to 128.
      float v = p[k] + (rgb[k] * 255.0f - p[k]) * a;
      p[k] = static_cast<unsigned char>(std::clamp(std::lround(v), 0L, 255L));
    }
  }

  // Antialiased stroke: each pixel takes the best coverage over all segments, so joints of a
  // polyline are not drawn twice.
  void Stroke(const std::vector<Pt>& pts, Color c, float width) {
    if (pts.size() < 2) return;
    float r = width / 2;
    float minx = pts[0].x, maxx = minx, miny = pts[0].y, maxy = miny;
    for (const Pt& p : pts) {
      minx = std::min(minx, p.x), maxx = std::max(maxx, p.x);
      miny = std::min(miny, p.y), maxy = std::max(maxy, p.y);
    }
    // The bounding box of all points, widened for the stroke's radius and soft edge and cut to the
    // picture. It bounds the mask, so the cost follows the line's size and not the picture's.
    int bx0 = std::max(0, static_cast<int>(minx - r - 2)), by0 = std::max(0, static_cast<int>(miny - r - 2));
    int bx1 = std::min(w_, static_cast<int>(maxx + r + 3)),
        by1 = std::min(h_, static_cast<int>(maxy + r + 3));
    if (bx1 <= bx0 || by1 <= by0) return;
    int mw = bx1 - bx0;
    // One buffer is reused by all strokes, so it is resized and zeroed for each of them.
    mask_.assign(static_cast<size_t>(mw) * (by1 - by0), 0.0f);
    for (size_t s = 0; s + 1 < pts.size(); ++s) {
      Pt a = pts[s], b = pts[s + 1];
      int x0 = std::max(bx0, static_cast<int>(std::min(a.x, b.x) - r - 2));
      int x1 = std::min(bx1, static_cast<int>(std::max(a.x, b.x) + r + 3));
      int y0 = std::max(by0, static_cast<int>(std::min(a.y, b.y) - r - 2));
      int y1 = std::min(by1, static_cast<int>(std::max(a.y, b.y) + r + 3));
      float dx = b.x - a.x, dy = b.y - a.y, len2 = dx * dx + dy * dy;
      for (int j = y0; j < y1; ++j)
        for (int i = x0; i < x1; ++i) {
          float px = i + 0.5f, py = j + 0.5f;
          // Position of the nearest point along the segment, 0 at a and 1 at b. Clamping it gives
          // round ends; a segment of zero length becomes a dot.
          float t = len2 > 0 ? std::clamp(((px - a.x) * dx + (py - a.y) * dy) / len2, 0.0f, 1.0f) : 0.0f;
          float d = std::hypot(px - (a.x + t * dx), py - (a.y + t * dy));
          // The edge fades over one pixel around the radius. For a width of 3, a pixel centre 1 px
          // from the line is fully covered, at 1.5 px half and at 2 px not at all.
          float cov = std::clamp(r + 0.5f - d, 0.0f, 1.0f);
          float& m = mask_[static_cast<size_t>(j - by0) * mw + (i - bx0)];
          m = std::max(m, cov);
        }
    }
    // Blending waits until the mask is complete, so each pixel is mixed once and a translucent
    // line does not darken where its segments meet.
    for (int j = by0; j < by1; ++j)
      for (int i = bx0; i < bx1; ++i)
        if (float m = mask_[static_cast<size_t>(j - by0) * mw + (i - bx0)]; m > 0) Blend(i, j, c, m);
  }

  int w_, h_;
  std::vector<unsigned char> px_;  // RGB, top row first
  std::vector<float> mask_;
};

std::string Num(float v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.1f", v);
  std::string s = buf;
  if (s.size() > 2 && s.compare(s.size() - 2, 2, ".0") == 0) s.resize(s.size() - 2);
  return s;
}

// Leaves the opacity out; the SVG canvas writes it as an attribute of its own.
std::string Rgb(Color c) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "#%02x%02x%02x", static_cast<int>(std::lround(c.r * 255)),
                static_cast<int>(std::lround(c.g * 255)), static_cast<int>(std::lround(c.b * 255)));
  return buf;
}

// Works on the original characters one by one, so the ampersand of an inserted entity is not
// escaped again. Bytes of UTF-8 sequences pass through unchanged.
std::string Escape(const std::string& s) {
  std::string o;
  for (char ch : s) {
    if (ch == '&')
      o += "&amp;";
    else if (ch == '<')
      o += "&lt;";
    else if (ch == '>')
      o += "&gt;";
    else if (ch == '"')
      o += "&quot;";
    else
      o += ch;
  }
  return o;
}

class SvgCanvas : public Canvas {
 public:
  SvgCanvas(const ChartFont& font, int w, int h) : Canvas(font) {
    out_ = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + std::to_string(w) + "\" height=\"" +
           std::to_string(h) + "\" viewBox=\"0 0 " + std::to_string(w) + " " + std::to_string(h) +
           "\" font-family=\"DejaVu Sans, Verdana, sans-serif\">\n";
  }
  void Rect(float x, float y, float w, float h, Color c) override {
    out_ += "<rect x=\"" + Num(x) + "\" y=\"" + Num(y) + "\" width=\"" + Num(w) + "\" height=\"" + Num(h) +
            "\" fill=\"" + Rgb(c) + "\"" + Opacity("fill-opacity", c) + "/>\n";
  }
  void Line(float x0, float y0, float x1, float y1, Color c, float width) override {
    out_ += LineTag(x0, y0, x1, y1, c, width) + "/>\n";
  }
  // A single dash value makes gaps as long as dashes, the pattern of the base class, but as one
  // element instead of a line per dash.
  void Dashed(float x0, float y0, float x1, float y1, Color c, float width, float dash) override {
    out_ += LineTag(x0, y0, x1, y1, c, width) + " stroke-dasharray=\"" + Num(dash) + "\"/>\n";
  }
  void Polyline(const std::vector<Pt>& pts, Color c, float width) override {
    out_ += "<polyline fill=\"none\" stroke=\"" + Rgb(c) + "\" stroke-width=\"" + Num(width) +
            "\" stroke-linejoin=\"round\"" + Opacity("stroke-opacity", c) + " points=\"";
    for (const Pt& p : pts) out_ += Num(p.x) + "," + Num(p.y) + " ";
    out_ += "\"/>\n";
  }
  void Text(float x, float y, const std::string& s, float px, Color c, Align a, bool bold) override {
    // The viewer aligns the text with its own font's width, so a label stays on its anchor even if
    // that font differs from the one measured here.
    const char* anchor = a == Align::Left ? "start" : a == Align::Center ? "middle" : "end";
    out_ += "<text x=\"" + Num(x) + "\" y=\"" + Num(y) + "\" font-size=\"" + Num(font_.EmSize(px)) +
            "\" text-anchor=\"" + anchor + "\" fill=\"" + Rgb(c) + "\"" + Opacity("fill-opacity", c) +
            (bold ? " font-weight=\"bold\"" : "") + ">" + Escape(s) + "</text>\n";
  }
  std::string Finish() { return out_ + "</svg>\n"; }

 private:
  static std::string Opacity(const char* attr, Color c) {
    return c.a < 1.0f ? std::string(" ") + attr + "=\"" + Num(c.a) + "\"" : "";
  }
  // The tag is left open so that Line can close it at once and Dashed can add its attribute first.
  static std::string LineTag(float x0, float y0, float x1, float y1, Color c, float width) {
    return "<line x1=\"" + Num(x0) + "\" y1=\"" + Num(y0) + "\" x2=\"" + Num(x1) + "\" y2=\"" + Num(y1) +
           "\" stroke=\"" + Rgb(c) + "\" stroke-width=\"" + Num(width) + "\"" + Opacity("stroke-opacity", c);
  }
  std::string out_;
};

// 1, 2, 2.5 or 5 times a power of ten, so that about `count` steps cover `range`.
double NiceStep(double range, int count) {
  // For a range of 870 and 5 steps the raw step is 174 and its power of ten 100; 1 and 2 times
  // that are tried, and 200 is the first that is large enough. The lower bound keeps the logarithm
  // defined for a range of 0.
  double raw = std::max(range, 1e-9) / count;
  double p = std::pow(10.0, std::floor(std::log10(raw)));
  for (double m : {1.0, 2.0, 2.5, 5.0, 10.0})
    if (m * p >= raw) return m * p;
  return 10 * p;
}

// Shortens from ten thousand up: 9500 stays "9500", 25000 reads "25k" and 1500000 reads "1.5M".
std::string AmountText(double v) {
  char buf[32];
  if (v >= 1e6)
    std::snprintf(buf, sizeof buf, "%gM", v / 1e6);
  else if (v >= 1e4)
    std::snprintf(buf, sizeof buf, "%gk", v / 1e3);
  else
    std::snprintf(buf, sizeof buf, "%g", v);
  return buf;
}

// Horizontal places in stacked rows: each label takes the first row where it overlaps nothing;
// -1 when every row is taken there (the marker stays, the summary has the name).
class Rows {
 public:
  explicit Rows(int count) : rows_(static_cast<size_t>(count)) {}
  int Place(float x0, float x1) {
    for (size_t r = 0; r < rows_.size(); ++r) {
      // Spans that merely touch do not overlap: 0 to 50 and 50 to 90 share a row.
      bool free = std::none_of(rows_[r].begin(), rows_[r].end(), [&](const std::pair<float, float>& s) {
        return x0 < s.second && s.first < x1;
      });
      if (free) {
        rows_[r].push_back({x0, x1});
        return static_cast<int>(r);
      }
    }
    return -1;
  }

 private:
  std::vector<std::vector<std::pair<float, float>>> rows_;
};

// Used for both the markers and the legend, so the two cannot disagree.
Color KindColor(ReportEvent::Kind k) {
  switch (k) {
    case ReportEvent::Kind::Area:
      return Hex(0x2a62c9);
    case ReportEvent::Kind::Venue:
      return Hex(0xd9730d);
    case ReportEvent::Kind::Star:
      return Hex(0xc9a000);
    case ReportEvent::Kind::Exchanger:
      return Hex(0x10a0a0);
    case ReportEvent::Kind::Table:
      return Hex(0x858585);
    case ReportEvent::Kind::Upgrade:
      return Hex(0xa35fc2);
  }
  return Hex(0);
}

// Paints from back to front: background, grid and axis labels, targets, events, the two curves,
// then the plot's frame and the legend. It must not depend on which canvas it was given, or the
// two pictures would differ.
void Draw(Canvas& c, const BalanceRecorder& rec, const std::string& caption, int W, int H) {
  const Color ink = Hex(0x2b2b2b), soft = Hex(0x6b6b6b), grid = Hex(0xe4e1d8);
  const Color moneyColor = Hex(0x1f8a4c), chipsColor = Hex(0xc0392b), targetColor = Hex(0x6f86b8, 0.55f);
  // The tall top margin holds the title, the legend and five rows of event names; the bottom one
  // holds the time labels, the upgrade names and the target names.
  const float left = 110, right = static_cast<float>(W) - 110, top = 220,
              bottom = static_cast<float>(H) - 200;
  c.Rect(0, 0, static_cast<float>(W), static_cast<float>(H), Hex(0xffffff));
  c.Rect(left, top, right - left, bottom - top, Hex(0xfbf9f3));

  const auto& series = rec.series();
  // Takes the last sample as the end of the run, so the series has to be in time order; the
  // sliding mean below relies on that too.
  double end = series.empty() ? 0 : series.back().seconds;
  c.Text(left, 42, "Money and chips over game time", 30, ink, Align::Left, true);
  std::string sub = ClockText(end) + " of game time";
  if (!caption.empty()) sub = caption + "  \u00b7  " + sub;
  // A sixtieth of the run, held between 1 and 60 seconds: ten minutes give a window of 10. Runs of
  // up to a minute get 1, which turns the averaging off.
  const double window = std::clamp(std::max(end, 60.0) / 60.0, 1.0, 60.0);
  c.Text(left, 70, sub, 18, soft, Align::Left);
  if (window > 1.0)
    c.Text(left, 96, "bold lines: the mean over " + ClockText(window) + "; faint: each second", 15, soft,
           Align::Left);

  // Axes' ranges.
  double span = std::max(end, 60.0);
  // The starting values keep both axes above zero height when the series is empty or the balances
  // are tiny.
  double maxMoney = 100, maxChips = 10;
  for (const auto& p : series) {
    maxMoney = std::max(maxMoney, static_cast<double>(p.money));
    maxChips = std::max(maxChips, static_cast<double>(p.chips));
  }
  double moneyStep = NiceStep(maxMoney, 5), chipsStep = NiceStep(maxChips, 5);
  double moneyTop = std::ceil(maxMoney / moneyStep) * moneyStep,
         chipsTop = std::ceil(maxChips / chipsStep) * chipsStep;
  // Both axes get the same number of steps so their grid lines coincide.
  int steps =
      static_cast<int>(std::max(std::lround(moneyTop / moneyStep), std::lround(chipsTop / chipsStep)));
  // Tops are recomputed from the shared count. Money up to 870 needs 5 steps of 200 and chips up
  // to 31 need 4 steps of 10, so both get 5 and the chips axis ends at 50.
  moneyTop = moneyStep * steps;
  chipsTop = chipsStep * steps;
  auto X = [&](double s) { return static_cast<float>(left + (right - left) * s / span); };
  // Screen y grows downwards, hence the subtraction from the bottom. Money and chips have separate
  // scales, and each series must go through its own.
  auto YM = [&](double v) { return static_cast<float>(bottom - (bottom - top) * v / moneyTop); };
  auto YC = [&](double v) { return static_cast<float>(bottom - (bottom - top) * v / chipsTop); };

  for (int i = 0; i <= steps; ++i) {
    float y = YM(moneyStep * i);
    if (i > 0) c.Line(left, y, right, y, grid, 1);
    c.Line(left - 6, y, left, y, soft, 1);
    c.Line(right, y, right + 6, y, soft, 1);
    c.Text(left - 10, y + 6, AmountText(moneyStep * i), 17, moneyColor, Align::Right);
    c.Text(right + 10, y + 6, AmountText(chipsStep * i), 17, chipsColor, Align::Left);
  }

  // Time ticks: whole minutes where they fit.
  double tick = 60;
  // The smallest spacing that leaves at most 13 intervals wins: ten minutes would need 40 quarter
  // minutes or 20 half minutes, so the ticks fall on whole minutes.
  for (double m : {0.25, 0.5, 1.0, 2.0, 5.0, 10.0, 15.0, 20.0, 30.0, 60.0, 120.0})
    if (span / (m * 60) <= 13) {
      tick = m * 60;
      break;
    }
  // The small tolerance keeps a final tick that rounding puts just past the end.
  for (double s = 0; s <= span + 1e-6; s += tick) {
    float x = X(s);
    if (s > 0) c.Line(x, top, x, bottom, grid, 1);
    c.Line(x, bottom, x, bottom + 6, soft, 1);
    c.Text(x, bottom + 26, ClockText(s), 17, ink, Align::Center);
  }
  c.Text((left + right) / 2, static_cast<float>(H) - 16, "game time (minutes:seconds)", 18, soft,
         Align::Center);

  // The targets, faintly: a dashed line and the name under the time axis.
  // Labels under the plot start right of their band's title.
  const float bandStart = 84;
  c.Text(10, bottom + 130, "targets", 14, targetColor, Align::Left);
  Rows targetRows(2);
  for (const ProgressTarget& t : ProgressTargets()) {
    double s = t.minutes * 60;
    // Targets later than the run are left out: a run of 20 minutes does not show one at 30.
    if (s > span + 1e-6) continue;
    float x = X(s);
    c.Dashed(x, top, x, bottom, targetColor, 1.5f, 6);
    float w = c.TextWidth(t.what, 14);
    // Keeps the whole name between the band's title and the right margin. A name 60 px wide is
    // never centred left of 114, and the slanted line below ties it back to its true time.
    float lx = std::clamp(x, bandStart + w / 2, static_cast<float>(W) - 10 - w / 2);
    int row = targetRows.Place(lx - w / 2 - 4, lx + w / 2 + 4);
    // With both rows taken, the dashed line stays and only the name is dropped.
    if (row < 0) continue;
    float y = bottom + 130 + 18.0f * row;
    c.Line(x, bottom + 8, lx, y - 13, targetColor, 1);
    c.Text(lx, y, t.what, 14, targetColor, Align::Center);
  }

  // The unlocks: a line through the plot, the name in rows above it; upgrades as short ticks on
  // the time axis with their names below it.
  Rows labelRows(5);
  Rows upgradeRows(3);
  c.Text(10, bottom + 62, "upgrades", 14, KindColor(ReportEvent::Kind::Upgrade), Align::Left);
  // Names are placed in the order of the events, so where they crowd, the earlier event gets the
  // row closest to the plot.
  for (const ReportEvent& e : rec.events()) {
    float x = X(e.seconds);
    Color col = KindColor(e.kind);
    if (e.kind == ReportEvent::Kind::Upgrade) {
      c.Line(x, bottom - 10, x, bottom, col, 2);
      float w = c.TextWidth(e.label, 13);
      float lx = std::clamp(x, bandStart + w / 2, static_cast<float>(W) - 10 - w / 2);
      int row = upgradeRows.Place(lx - w / 2 - 3, lx + w / 2 + 3);
      if (row < 0) continue;
      float y = bottom + 62 + 17.0f * row;
      c.Line(x, bottom + 32, lx, y - 12, Color{col.r, col.g, col.b, 0.5f}, 1);
      c.Text(lx, y, e.label, 13, col, Align::Center);
      continue;
    }
    // Areas, venues and stars get a stronger line and a larger, bold name than exchangers and
    // tables.
    bool major = e.kind == ReportEvent::Kind::Area || e.kind == ReportEvent::Kind::Venue ||
                 e.kind == ReportEvent::Kind::Star;
    c.Line(x, top, x, bottom, Color{col.r, col.g, col.b, major ? 0.85f : 0.55f}, major ? 2.0f : 1.2f);
    float px = major ? 16.0f : 14.0f;
    float w = c.TextWidth(e.label, px);
    // The left limit is 10 here, not bandStart, because the rows above the plot have no title
    // beside them.
    float lx = std::clamp(x, 10 + w / 2, static_cast<float>(W) - 10 - w / 2);
    int row = labelRows.Place(lx - w / 2 - 4, lx + w / 2 + 4);
    if (row < 0) continue;
    // Row 0 sits right above the plot and higher rows stack upwards. The fifth lies at 220 - 12 -
    // 84 = 124, still below the subtitle lines.
    float y = top - 12 - 21.0f * row;
    c.Line(x, top, lx, y + 4, Color{col.r, col.g, col.b, 0.45f}, 1);
    c.Text(lx, y, e.label, px, col, Align::Center, major);
  }

  // The two lines last, over the markers. A long run's balances saw up and down with every
  // collect and pay-in; the bold lines are their mean over about a sixtieth of the run (a
  // minute of an hour), the raw values stay faintly behind.
  std::vector<Pt> money, chips, rawMoney, rawChips;
  size_t from = 0;
  double sumMoney = 0, sumChips = 0;
  for (size_t i = 0; i < series.size(); ++i) {
    const auto& p = series[i];
    rawMoney.push_back({X(p.seconds), YM(p.money)});
    rawChips.push_back({X(p.seconds), YC(p.chips)});
    sumMoney += p.money;
    sumChips += p.chips;
    // The sums cover the samples from `from` to i, and samples that have left the window are
    // subtracted again, so the whole pass stays linear. With one sample a second and a window of
    // 10, second 20 keeps 11 to 20. The current sample is never dropped, so n below is at least 1.
    while (series[from].seconds < p.seconds - window + 1e-6) {
      sumMoney -= series[from].money;
      sumChips -= series[from].chips;
      ++from;
    }
    double n = static_cast<double>(i - from + 1);
    // Each mean is drawn at the middle of its window.
    double at = std::max(0.0, (series[from].seconds + p.seconds) / 2);
    // Drawing the mean at the window's end instead would make the bold line trail behind the raw
    // one.
    money.push_back({X(at), YM(sumMoney / n)});
    chips.push_back({X(at), YC(sumChips / n)});
  }
  // The faint raw lines go first so that the bold means lie on top. In a short run they are
  // skipped, as the raw values are then the bold lines themselves.
  if (window > 1.0) {
    c.Polyline(rawChips, Color{chipsColor.r, chipsColor.g, chipsColor.b, 0.18f}, 1.2f);
    c.Polyline(rawMoney, Color{moneyColor.r, moneyColor.g, moneyColor.b, 0.22f}, 1.2f);
  }
  c.Polyline(window > 1.0 ? chips : rawChips, chipsColor, 2.5f);
  c.Polyline(window > 1.0 ? money : rawMoney, moneyColor, 3.0f);
  // The frame is drawn after the curves and markers so that their ends do not cover it.
  c.Line(left, bottom, right, bottom, ink, 1.5f);
  c.Line(left, top, left, bottom, ink, 1.5f);
  c.Line(right, top, right, bottom, ink, 1.5f);

  // Legend, top right of the title.
  struct Entry {
    const char* text;
    Color color;
    int style;  // 0 line, 1 marker, 2 dashed
  };
  const Entry entries[] = {{"money (left)", moneyColor, 0},
                           {"chips (right)", chipsColor, 0},
                           {"area", KindColor(ReportEvent::Kind::Area), 1},
                           {"venue", KindColor(ReportEvent::Kind::Venue), 1},
                           {"star", KindColor(ReportEvent::Kind::Star), 1},
                           {"exchanger", KindColor(ReportEvent::Kind::Exchanger), 1},
                           {"table", KindColor(ReportEvent::Kind::Table), 1},
                           {"target", targetColor, 2}};
  // Laid out from the right edge leftwards by measured width, so the legend ends near the plot's
  // right edge whatever the font. Walking the entries backwards keeps their reading order from
  // left to right.
  float lx = right;
  std::vector<std::pair<float, const Entry*>> placed;
  for (int i = static_cast<int>(std::size(entries)) - 1; i >= 0; --i) {
    // The 34 px make room for the sample mark, since the text starts 32 px into the entry.
    float w = c.TextWidth(entries[i].text, 16) + 34;
    lx -= w + 14;
    placed.push_back({lx, &entries[i]});
  }
  for (const auto& [x, e] : placed) {
    float y = 62;
    if (e->style == 0)
      c.Line(x, y - 5, x + 26, y - 5, e->color, 3);
    else if (e->style == 1)
      c.Line(x + 13, y - 14, x + 13, y + 4, e->color, 2);
    else
      c.Dashed(x + 13, y - 14, x + 13, y + 4, e->color, 1.5f, 4);
    c.Text(x + 32, y, e->text, 16, ink, Align::Left);
  }
}

}  // namespace

std::vector<std::string> ChartFontPaths() {
  std::vector<std::string> paths;
  // The user's font is tried first, but an unusable one does not stop the search: the system fonts
  // still follow.
  if (const char* env = std::getenv("CASINO_FONT"); env && *env) paths.push_back(env);
  for (const char* p :
       {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", "/usr/share/fonts/truetype/freefont/FreeSans.ttf"})
    paths.push_back(p);
  return paths;
}

// Tries both files whatever goes wrong and reports the first problem met. True means no problem at
// all, so a missing font returns false even though both pictures may have been written.
bool WriteBalanceChart(const BalanceRecorder& rec, const std::string& caption, const std::string& pngPath,
                       const std::string& svgPath, std::string* error) {
  ChartFont font;
  std::string problem;
  if (!font.Load(ChartFontPaths())) {
    std::string tried;
    for (const auto& p : ChartFontPaths()) tried += (tried.empty() ? "" : ", ") + p;
    problem = "report: no usable font (tried " + tried + "): the chart has no text";
  }
  RasterCanvas raster(font, kChartWidth, kChartHeight);
  Draw(raster, rec, caption, kChartWidth, kChartHeight);
  const std::vector<unsigned char>& rgb = raster.Rgb();
  // Both pictures are encoded in memory and renamed into place (see engine::WriteFileReplacing).
  std::string png, why;
  // The encoder may hand over its output in several pieces, so each one is appended to the string
  // passed as context.
  auto append = [](void* to, void* data, int size) {
    static_cast<std::string*>(to)->append(static_cast<const char*>(data), static_cast<size_t>(size));
  };
  // Three bytes per pixel without padding, so a row is three times the width in bytes. If the
  // encoding itself fails, nothing is written and `why` stays empty, which the message allows for.
  if ((!stbi_write_png_to_func(append, &png, kChartWidth, kChartHeight, 3, rgb.data(), kChartWidth * 3) ||
       !engine::WriteFileReplacing(pngPath, png, why)) &&
      problem.empty())
    problem = "report: cannot write " + pngPath + (why.empty() ? "" : ": it " + why);
  SvgCanvas svg(font, kChartWidth, kChartHeight);
  Draw(svg, rec, caption, kChartWidth, kChartHeight);
  // Cleared so that a reason left by the PNG cannot turn up in the SVG's message.
  why.clear();
  if (!engine::WriteFileReplacing(svgPath, svg.Finish(), why) && problem.empty())
    problem = "report: cannot write " + svgPath + ": it " + why;
  // The caller may pass null for the error text and rely on the return value alone.
  if (!problem.empty() && error) *error = problem;
  return problem.empty();
}

}  // namespace app
