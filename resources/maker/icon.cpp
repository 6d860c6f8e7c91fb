#include "icon.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <numbers>

namespace maker {
namespace {

constexpr double kUnits = 256.0;  // the drawing's square

// A solid colour or a radial gradient; `index` is the colour in the 16-colour image.
struct Paint {
  Rgb inner;
  Rgb outer;
  double gx = 0, gy = 0, gr = 0;  // gradient centre and radius; gr == 0 for a solid colour
  std::uint8_t index;  // kNoIndex: a detail too fine for the 16-colour image
};

constexpr std::uint8_t kNoIndex = 16;

Paint Solid(Rgb colour, std::uint8_t index) { return {colour, colour, 0, 0, 0, index}; }

enum class Kind { kDisc, kArc, kLine };

// A filled disc, a stroked arc (angles in degrees, clockwise from the +x axis, y down) or a
// stroked line from (x, y) to (x1, y1); strokes have round ends.
struct Shape {
  Kind kind;
  double x, y;             // centre of a disc or arc, start of a line
  double radius = 0;       // disc and arc
  double a0 = 0, a1 = 0;   // arc
  double x1 = 0, y1 = 0;   // line
  double width = 0;        // arc and line
  Paint paint;
};

Shape Disc(double cx, double cy, double r, Paint p) {
  return {.kind = Kind::kDisc, .x = cx, .y = cy, .radius = r, .paint = p};
}
Shape Arc(double cx, double cy, double r, double a0, double a1, double w, Paint p) {
  return {.kind = Kind::kArc, .x = cx, .y = cy, .radius = r, .a0 = a0, .a1 = a1, .width = w, .paint = p};
}
Shape Line(double x0, double y0, double x1, double y1, double w, Paint p) {
  return {.kind = Kind::kLine, .x = x0, .y = y0, .x1 = x1, .y1 = y1, .width = w, .paint = p};
}

// The dollar sign: an S of two half-turn arcs with a bar through it.
void AddDollar(std::vector<Shape>& shapes, double cx, double top, double r, double extra, Paint p) {
  const double upper = top + r, lower = top + 3 * r;
  shapes.push_back(Line(cx, top - 0.55 * r, cx, lower + 1.55 * r, 0.38 * r + extra, p));
  shapes.push_back(Arc(cx, upper, r, 90, 325, 0.62 * r + extra, p));
  shapes.push_back(Arc(cx, lower, r, -90, 145, 0.62 * r + extra, p));
}

// The euro sign: an open C with two bars across its left side.
void AddEuro(std::vector<Shape>& shapes, double cx, double cy, double r, double extra, Paint p) {
  shapes.push_back(Arc(cx, cy, r, 42, 318, 0.44 * r + extra, p));
  shapes.push_back(Line(cx - 1.62 * r, cy - 0.3 * r, cx + 0.5 * r, cy - 0.3 * r, 0.3 * r + extra, p));
  shapes.push_back(Line(cx - 1.62 * r, cy + 0.3 * r, cx + 0.35 * r, cy + 0.3 * r, 0.3 * r + extra, p));
}

std::vector<Shape> Design() {
  const Paint rim{{236, 190, 70}, {140, 92, 18}, 100, 90, 190, kOlive};
  const Paint face{{255, 240, 150}, {212, 158, 38}, 105, 95, 170, kYellow};
  const Paint groove = Solid({176, 124, 28}, kNoIndex);
  const Paint euro = Solid({24, 52, 150}, kNavy);
  const Paint dollar = Solid({24, 140, 62}, kGreen);
  const Paint halo = Solid({255, 255, 255}, kWhite);

  std::vector<Shape> shapes;
  shapes.push_back(Disc(146, 146, 108, rim));
  shapes.push_back(Disc(146, 146, 92, face));
  shapes.push_back(Arc(146, 146, 82, 0, 360, 5, groove));
  AddEuro(shapes, 166, 150, 50, 0, euro);
  AddDollar(shapes, 58, 34, 24, 22, halo);
  AddDollar(shapes, 58, 34, 24, 0, dollar);
  return shapes;
}

double Clamp01(double v) { return v < 0 ? 0 : (v > 1 ? 1 : v); }

double NormalisedDegrees(double a) {
  a = std::fmod(a, 360.0);
  return a < 0 ? a + 360 : a;
}

double SegmentDistance(double px, double py, double x0, double y0, double x1, double y1) {
  const double dx = x1 - x0, dy = y1 - y0;
  const double t = Clamp01(((px - x0) * dx + (py - y0) * dy) / (dx * dx + dy * dy));
  return std::hypot(px - (x0 + t * dx), py - (y0 + t * dy));
}

// The point of an arc's circle at `degrees`.
std::array<double, 2> ArcPoint(const Shape& s, double degrees) {
  const double e = degrees * std::numbers::pi / 180;
  return {s.x + s.radius * std::cos(e), s.y + s.radius * std::sin(e)};
}

bool Covers(const Shape& s, double x, double y) {
  switch (s.kind) {
    case Kind::kDisc:
      return std::hypot(x - s.x, y - s.y) <= s.radius;
    case Kind::kLine:
      return SegmentDistance(x, y, s.x, s.y, s.x1, s.y1) <= s.width / 2;
    case Kind::kArc: {
      const double half = s.width / 2;
      const double angle = NormalisedDegrees(std::atan2(y - s.y, x - s.x) * 180 / std::numbers::pi - s.a0);
      if (std::abs(std::hypot(x - s.x, y - s.y) - s.radius) <= half && angle <= s.a1 - s.a0) return true;
      for (double end : {s.a0, s.a1}) {
        const auto [ex, ey] = ArcPoint(s, end);
        if (std::hypot(x - ex, y - ey) <= half) return true;
      }
      return false;
    }
  }
  return false;
}

Rgb PaintAt(const Paint& p, double x, double y) {
  if (p.gr == 0) return p.inner;
  const double t = Clamp01(std::hypot(x - p.gx, y - p.gy) / p.gr);
  auto mix = [t](std::uint8_t a, std::uint8_t b) { return std::uint8_t(std::lround(a + (b - a) * t)); };
  return {mix(p.inner.r, p.outer.r), mix(p.inner.g, p.outer.g), mix(p.inner.b, p.outer.b)};
}

// The topmost shape at a point of the drawing, or null; `palette` skips the fine details.
const Shape* TopShapeAt(const std::vector<Shape>& shapes, double x, double y, bool palette = false) {
  for (auto it = shapes.rbegin(); it != shapes.rend(); ++it)
    if ((!palette || it->paint.index != kNoIndex) && Covers(*it, x, y)) return &*it;
  return nullptr;
}

int SamplesPerSide(int size) { return size >= 128 ? 4 : 8; }

// Calls visit(x, y) at each of the n x n sample points of pixel (px, py), in drawing units.
template <typename Visit>
void ForEachSample(int size, int px, int py, Visit visit) {
  const int n = SamplesPerSide(size);
  const double scale = kUnits / size;
  for (int j = 0; j < n; ++j)
    for (int i = 0; i < n; ++i) visit((px + (i + 0.5) / n) * scale, (py + (j + 0.5) / n) * scale);
}

std::string Hex(Rgb c) {
  char text[8];
  std::snprintf(text, sizeof text, "#%02x%02x%02x", c.r, c.g, c.b);
  return text;
}

std::string Number(double v) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2f", v);
  std::string s = text;
  while (s.back() == '0') s.pop_back();
  if (s.back() == '.') s.pop_back();
  return s;
}

std::string SvgPaint(const Paint& p, std::string& defs, int& gradients) {
  if (p.gr == 0) return Hex(p.inner);
  // Appended, not "g" + std::to_string(...): GCC 12 reports a false -Wrestrict for that at -O3.
  std::string id = "g";
  id += std::to_string(++gradients);
  defs += "    <radialGradient id=\"" + id + "\" gradientUnits=\"userSpaceOnUse\" cx=\"" + Number(p.gx) +
          "\" cy=\"" + Number(p.gy) + "\" r=\"" + Number(p.gr) + "\">\n      <stop offset=\"0\" stop-color=\"" +
          Hex(p.inner) + "\"/>\n      <stop offset=\"1\" stop-color=\"" + Hex(p.outer) +
          "\"/>\n    </radialGradient>\n";
  return "url(#" + id + ")";
}

std::string SvgElement(const Shape& s, const std::string& paint) {
  const std::string stroke = "fill=\"none\" stroke=\"" + paint + "\" stroke-width=\"" + Number(s.width) +
                             "\" stroke-linecap=\"round\"";
  const std::string circle = "<circle cx=\"" + Number(s.x) + "\" cy=\"" + Number(s.y) + "\" r=\"" + Number(s.radius) + "\" ";
  switch (s.kind) {
    case Kind::kDisc:
      return circle + "fill=\"" + paint + "\"/>";
    case Kind::kLine:
      return "<line x1=\"" + Number(s.x) + "\" y1=\"" + Number(s.y) + "\" x2=\"" + Number(s.x1) + "\" y2=\"" +
             Number(s.y1) + "\" " + stroke + "/>";
    case Kind::kArc: {
      if (s.a1 - s.a0 >= 360) return circle + stroke + "/>";
      auto point = [&s](double degrees) {
        const auto [px, py] = ArcPoint(s, degrees);
        return Number(px) + " " + Number(py);
      };
      // Two clockwise halves, each under half a turn, leave no renderer a choice of arc.
      const std::string half = " A " + Number(s.radius) + " " + Number(s.radius) + " 0 0 1 ";
      return "<path d=\"M " + point(s.a0) + half + point((s.a0 + s.a1) / 2) + half + point(s.a1) + "\" " + stroke +
             "/>";
    }
  }
  return {};
}

}  // namespace

RgbaImage RenderIcon(int size) {
  const std::vector<Shape> shapes = Design();
  RgbaImage image{size, std::vector<Rgba>(std::size_t(size) * size)};
  for (int py = 0; py < size; ++py) {
    for (int px = 0; px < size; ++px) {
      double r = 0, g = 0, b = 0;
      int covered = 0, samples = 0;
      ForEachSample(size, px, py, [&](double x, double y) {
        ++samples;
        if (const Shape* s = TopShapeAt(shapes, x, y)) {
          const Rgb c = PaintAt(s->paint, x, y);
          r += c.r, g += c.g, b += c.b;
          ++covered;
        }
      });
      if (covered == 0) continue;
      auto channel = [covered](double sum) { return std::uint8_t(std::lround(sum / covered)); };
      image.pixels[std::size_t(py) * size + px] = {channel(r), channel(g), channel(b),
                                                  std::uint8_t(std::lround(255.0 * covered / samples))};
    }
  }
  return image;
}

PaletteIcon RenderPaletteIcon(int size) {
  const std::vector<Shape> shapes = Design();
  PaletteIcon icon{IndexedImage(size, size, kBlack), std::vector<bool>(std::size_t(size) * size, false)};
  constexpr int kNone = kNoIndex;
  for (int py = 0; py < size; ++py) {
    for (int px = 0; px < size; ++px) {
      std::array<int, 17> votes{};
      ForEachSample(size, px, py, [&](double x, double y) {
        const Shape* s = TopShapeAt(shapes, x, y, true);
        ++votes[s ? s->paint.index : kNone];
      });
      int best = kNone;
      for (int i = 0; i < kNone; ++i)
        if (votes[i] > votes[best]) best = i;
      if (best == kNone) continue;
      icon.image.Set(px, py, std::uint8_t(best));
      icon.opaque[std::size_t(py) * size + px] = true;
    }
  }
  return icon;
}

std::string IconSvg() {
  std::string defs, body;
  int gradients = 0;
  for (const Shape& s : Design()) body += "  " + SvgElement(s, SvgPaint(s.paint, defs, gradients)) + "\n";
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"256\" height=\"256\" viewBox=\"0 0 256 256\">\n"
         "  <defs>\n" + defs + "  </defs>\n" + body + "</svg>\n";
}

}  // namespace maker
