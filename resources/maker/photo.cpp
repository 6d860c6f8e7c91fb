// The photograph is ray traced: a camera looks down at a table under a soft light from the
// upper left; euro notes lie flat on the table and a heap of cent coins lies on top of them.
// Lengths are millimetres; the table is the plane z = 0, y runs away from the camera.
// Every random choice comes from fixed seeds, so each run gives the same pixels.

#include "photo.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <optional>
#include <string_view>
#include <vector>

namespace maker {
namespace {

constexpr double kPi = std::numbers::pi;

struct Vec {
  double x = 0, y = 0, z = 0;
  Vec operator+(Vec o) const { return {x + o.x, y + o.y, z + o.z}; }
  Vec operator-(Vec o) const { return {x - o.x, y - o.y, z - o.z}; }
  Vec operator*(double s) const { return {x * s, y * s, z * s}; }
  Vec operator*(Vec o) const { return {x * o.x, y * o.y, z * o.z}; }
};

double Dot(Vec a, Vec b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
Vec Cross(Vec a, Vec b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
Vec Normalised(Vec v) { return v * (1.0 / std::sqrt(Dot(v, v))); }
Vec Mix(Vec a, Vec b, double t) { return a * (1 - t) + b * t; }

double Clamp01(double v) { return std::clamp(v, 0.0, 1.0); }
double SmoothStep(double e0, double e1, double v) {
  const double t = Clamp01((v - e0) / (e1 - e0));
  return t * t * (3 - 2 * t);
}

// SplitMix64: small, fast and the same everywhere.
class Random {
 public:
  explicit Random(std::uint64_t seed) : state_(seed) {}
  std::uint64_t Next() {
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  double Uniform() { return double(Next() >> 11) * 0x1.0p-53; }
  double Uniform(double lo, double hi) { return lo + (hi - lo) * Uniform(); }

 private:
  std::uint64_t state_;
};

// Value noise on an integer lattice, smoothly interpolated; `Fractal` sums octaves.
double LatticeValue(int x, int y, std::uint64_t seed) {
  Random r(seed ^ (std::uint64_t(std::uint32_t(x)) << 32) ^ std::uint32_t(y) * 0x85EBCA6Bull);
  return r.Uniform();
}

double Noise(double x, double y, std::uint64_t seed) {
  const double fx = std::floor(x), fy = std::floor(y);
  const int ix = int(fx), iy = int(fy);
  const double tx = SmoothStep(0, 1, x - fx), ty = SmoothStep(0, 1, y - fy);
  const double top = LatticeValue(ix, iy, seed) * (1 - tx) + LatticeValue(ix + 1, iy, seed) * tx;
  const double bottom = LatticeValue(ix, iy + 1, seed) * (1 - tx) + LatticeValue(ix + 1, iy + 1, seed) * tx;
  return top * (1 - ty) + bottom * ty;
}

double Fractal(double x, double y, std::uint64_t seed, int octaves) {
  double sum = 0, amplitude = 0.5, total = 0;
  for (int i = 0; i < octaves; ++i) {
    sum += amplitude * Noise(x, y, seed + i);
    total += amplitude;
    x *= 2.03, y *= 2.03, amplitude *= 0.5;
  }
  return sum / total;
}

// ---------------------------------------------------------------------------------------
// Numerals, as strokes in a cell 1 wide and 1.6 high (y down), shared by notes and coins.

struct Point2 {
  double x, y;
};

double SegmentDistance(Point2 p, Point2 a, Point2 b) {
  const double dx = b.x - a.x, dy = b.y - a.y;
  const double t = Clamp01(((p.x - a.x) * dx + (p.y - a.y) * dy) / (dx * dx + dy * dy));
  return std::hypot(p.x - (a.x + t * dx), p.y - (a.y + t * dy));
}

double PolylineDistance(Point2 p, const std::vector<Point2>& line) {
  double best = 1e9;
  for (std::size_t i = 1; i < line.size(); ++i) best = std::min(best, SegmentDistance(p, line[i - 1], line[i]));
  return best;
}

double DigitDistance(char digit, Point2 p) {
  static const std::vector<Point2> kOne = {{0.22, 0.4}, {0.62, 0.05}, {0.62, 1.55}};
  static const std::vector<Point2> kTwo = {{0.12, 0.42}, {0.22, 0.14}, {0.5, 0.04}, {0.78, 0.14},
                                           {0.88, 0.42}, {0.78, 0.72}, {0.14, 1.55}, {0.92, 1.55}};
  static const std::vector<Point2> kFive = {{0.88, 0.05}, {0.24, 0.05}, {0.16, 0.72}, {0.5, 0.62},
                                            {0.82, 0.76}, {0.92, 1.1},  {0.8, 1.42},  {0.5, 1.55},
                                            {0.12, 1.42}};
  switch (digit) {
    case '0':
      return std::abs(std::hypot((p.x - 0.5) / 0.4, (p.y - 0.8) / 0.75) - 1) * 0.4;
    case '1':
      return PolylineDistance(p, kOne);
    case '2':
      return PolylineDistance(p, kTwo);
    case '5':
      return PolylineDistance(p, kFive);
    default:
      return 1e9;
  }
}

// Distance to the strokes of a number written from (0, 0), cells 1.15 apart.
double NumeralDistance(std::string_view text, Point2 p) {
  double best = 1e9;
  for (std::size_t i = 0; i < text.size(); ++i) best = std::min(best, DigitDistance(text[i], {p.x - 1.15 * i, p.y}));
  return best;
}

double NumeralWidth(std::string_view text) { return 1.15 * text.size() - 0.15; }

// 1 inside strokes of the given half width, falling off smoothly over `soft`.
double Ink(double distance, double half_width, double soft) {
  return 1 - SmoothStep(half_width - soft, half_width + soft, distance);
}

// ---------------------------------------------------------------------------------------
// Light and camera.

const Vec kToLight = Normalised({-0.55, -0.45, 0.78});
constexpr double kLightSpread = 0.09;  // radius of the soft light, as a direction offset
const Vec kLightColour{1.0, 0.97, 0.9};

struct Ray {
  Vec origin, direction;
};

struct Camera {
  Vec position, forward, right, up;
  double pixels_per_mm_at_target;
  int width, height;

  // A ray through a point of the picture from a point (lx, ly) of the lens, in -1..1: the
  // lens is focused on the heap, so the notes further back come out a little soft.
  Ray RayThrough(double px, double py, double lx, double ly) const {
    const double a = (px - width / 2.0) / pixels_per_mm_at_target;
    const double b = (height / 2.0 - py) / pixels_per_mm_at_target;
    const Vec towards = Normalised(forward * kDistance + right * a + up * b);
    const Vec focus = position + towards * (kFocus / Dot(towards, forward));
    const Vec origin = position + right * (lx * kAperture) + up * (ly * kAperture);
    return {origin, Normalised(focus - origin)};
  }
  static constexpr double kDistance = 420;
  static constexpr double kFocus = 400;    // the top of the heap
  static constexpr double kAperture = 4;  // lens radius
};

Camera MakeCamera(int width, int height) {
  const double elevation = 52 * kPi / 180;
  const Vec forward{0, std::cos(elevation), -std::sin(elevation)};
  const Vec right{1, 0, 0};
  const Vec up = Cross(right, forward);
  const Vec target{0, -6, 0};
  return {target - forward * Camera::kDistance, forward, right, up, width / 150.0, width, height};
}

// ---------------------------------------------------------------------------------------
// Banknotes.

struct NoteKind {
  std::string_view value;
  double length, breadth;  // mm
  Vec paper, ink, dark;    // linear colours
};

const NoteKind kTwenty{"20", 133, 72, {0.70, 0.76, 0.90}, {0.12, 0.26, 0.62}, {0.04, 0.08, 0.32}};
const NoteKind kFifty{"50", 140, 77, {0.95, 0.78, 0.55}, {0.88, 0.36, 0.07}, {0.50, 0.14, 0.03}};
const NoteKind kHundred{"100", 147, 82, {0.70, 0.85, 0.66}, {0.10, 0.45, 0.18}, {0.03, 0.20, 0.08}};

struct Note {
  const NoteKind* kind;
  double cx, cy, angle;  // centre on the table, turn in radians
  int layer;             // higher layers lie on top
  std::uint64_t seed;

  // Position on the note: u along its length, v across, both 0..1; nullopt off the note.
  std::optional<Point2> Local(double x, double y) const {
    const double dx = x - cx, dy = y - cy;
    const double c = std::cos(angle), s = std::sin(angle);
    const double u = (dx * c + dy * s) / kind->length + 0.5;
    const double v = 0.5 - (-dx * s + dy * c) / kind->breadth;
    if (u < 0 || u > 1 || v < 0 || v > 1) return std::nullopt;
    return Point2{u, v};
  }
};

std::vector<Note> MakeNotes() {
  return {
      {&kFifty, 0, 44, -0.06, 0, 11},
      {&kFifty, -40, -45, -0.3, 0, 12},
      {&kTwenty, -62, 22, 0.12, 1, 13},
      {&kTwenty, 20, -34, 0.2, 1, 14},
      {&kHundred, 82, 0, 1.45, 2, 15},
  };
}

// A gateway of three nested round arches, the motif printed on the notes.
double GatewayInk(Point2 q) {
  double ink = 0;
  for (int i = 0; i < 3; ++i) {
    const double half = 0.5 - 0.12 * i, top = 0.1 + 0.12 * i;
    const double dx = std::abs(q.x - 0.5);
    const bool inside = dx < half && q.y < 1 && (q.y > top + half || std::hypot(dx, q.y - (top + half)) < half);
    if (inside) ink = (i % 2 == 0) ? 0.85 : 0.35;
  }
  return ink;
}

// The circle of twelve stars on a dark blue field.
Vec FlagColour(Point2 q, Vec fallback) {
  if (q.x < 0 || q.x > 1 || q.y < 0 || q.y > 0.7) return fallback;
  double star = 0;
  for (int i = 0; i < 12; ++i) {
    const double a = i * kPi / 6;
    star = std::max(star, Ink(std::hypot(q.x - 0.5 - 0.24 * std::cos(a), q.y - 0.35 - 0.24 * std::sin(a)), 0.045, 0.03));
  }
  return Mix(Vec{0.02, 0.06, 0.35}, Vec{0.95, 0.8, 0.05}, star);
}

Vec NotePrint(const Note& note, Point2 p) {
  const NoteKind& k = *note.kind;
  const double u = p.x, v = p.y;
  const double x = u * k.length, y = v * k.breadth;  // mm on the note
  // Tinted paper, stronger towards the middle, with a cloudy print.
  double tint = 0.5 + 0.35 * Fractal(x * 0.08, y * 0.08, note.seed, 3);
  tint *= SmoothStep(0.0, 0.25, u) * 0.6 + 0.4;  // the pale watermark field on the left
  // Fine guilloche lines over the whole note.
  const double wave = std::sin(2 * kPi * (x * 0.55 + 1.6 * std::sin(y * 0.21 + x * 0.03)));
  tint += 0.18 * std::pow(0.5 + 0.5 * wave, 8);
  const double rosette = std::sin(std::hypot(x - 0.62 * k.length, y - 0.45 * k.breadth) * 1.3);
  tint += 0.12 * std::pow(0.5 + 0.5 * rosette, 6) * SmoothStep(0.2, 0.4, u) * (1 - SmoothStep(0.7, 0.8, u));
  Vec colour = Mix(k.paper, k.ink, Clamp01(tint));
  // The gateway in the middle.
  const double gate = GatewayInk({(u - 0.34) / 0.3, (v - 0.14) / 0.78});
  colour = Mix(colour, k.dark, 0.7 * gate * (0.85 + 0.15 * wave));
  // Value numerals: large right of the middle, small at the upper left.
  const double large_h = 0.4 * k.breadth / 1.6, small_h = 0.2 * k.breadth / 1.6;
  const double large = NumeralDistance(k.value, {(x - (0.9 * k.length - NumeralWidth(k.value) * large_h)) / large_h,
                                                 (y - 0.12 * k.breadth) / large_h});
  colour = Mix(colour, k.dark, 0.9 * Ink(large, 0.14, 0.05));
  const double small = NumeralDistance(k.value, {(x - 0.21 * k.length) / small_h, (y - 0.07 * k.breadth) / small_h});
  colour = Mix(colour, k.dark, 0.9 * Ink(small, 0.13, 0.06));
  // The flag at the upper left.
  colour = FlagColour({(x - 0.035 * k.length) / (0.14 * k.length), (y - 0.07 * k.breadth) / (0.14 * k.length)}, colour);
  // A line of small print along the lower edge.
  if (v > 0.86 && v < 0.91 && u > 0.3 && u < 0.68 && std::fmod(x, 2.2) < 1.6)
    colour = Mix(colour, k.dark, 0.6 * Noise(x * 1.7, y * 3, note.seed + 7));
  // The foil stripe: silver, with colours that change along it.
  if (u > 0.74 && u < 0.79) {
    const double shimmer = Noise(x * 0.8, y * 0.35, note.seed + 9);
    const Vec rainbow{0.6 + 0.4 * std::sin(y * 0.5), 0.6 + 0.4 * std::sin(y * 0.5 + 2), 0.6 + 0.4 * std::sin(y * 0.5 + 4)};
    colour = Mix(Vec{0.7, 0.72, 0.75}, rainbow, 0.35) * (0.75 + 0.5 * shimmer);
  }
  // A thin frame line inside the edge.
  const double edge = std::min(std::min(x, k.length - x), std::min(y, k.breadth - y));
  if (edge > 2.2 && edge < 2.8) colour = Mix(colour, k.dark, 0.35);
  return colour;
}

// ---------------------------------------------------------------------------------------
// Coins.

struct CoinKind {
  std::string_view value;
  double diameter, thickness;
  Vec metal;  // linear colour
  int edge_ridges;
};

const CoinKind kCent1{"1", 16.25, 1.67, {0.74, 0.26, 0.10}, 0};
const CoinKind kCent2{"2", 18.75, 1.67, {0.76, 0.28, 0.11}, 0};
const CoinKind kCent5{"5", 21.25, 1.67, {0.72, 0.25, 0.09}, 0};
const CoinKind kCent10{"10", 19.75, 1.93, {1.0, 0.6, 0.13}, 90};
const CoinKind kCent20{"20", 22.25, 2.14, {0.98, 0.58, 0.12}, 0};
const CoinKind kCent50{"50", 24.25, 2.38, {1.0, 0.62, 0.14}, 100};
const CoinKind* const kCoinKinds[] = {&kCent1, &kCent2, &kCent5, &kCent10, &kCent20, &kCent50};

struct Coin {
  const CoinKind* kind;
  Vec centre;  // centre of the upper face
  Vec normal;  // of the upper face
  Vec e1, e2;  // the face's own axes (turns the design)
  double radius;
  bool value_side;  // the side with the numeral, or the national side
  double tarnish;   // 0 bright .. 1 dull and dark
  std::uint64_t seed;
};

struct Hit {
  double t = 1e18;
  Vec point, normal;
  int coin = -1;      // -1: the table or a note
  int part = 0;       // 0 upper face, 1 lower face, 2 edge
  Point2 face{0, 0};  // position on the face in radii
};

bool HitDisc(const Ray& ray, Vec centre, Vec normal, double radius, double& t) {
  const double denom = Dot(normal, ray.direction);
  if (std::abs(denom) < 1e-9) return false;
  t = Dot(normal, centre - ray.origin) / denom;
  if (t <= 1e-6) return false;
  const Vec d = ray.origin + ray.direction * t - centre;
  return Dot(d, d) <= radius * radius;
}

// The nearest crossing of the ray with one coin, if nearer than hit.t.
void HitCoin(const Ray& ray, const Coin& coin, int index, Hit& hit) {
  const Vec oc = ray.origin - coin.centre;
  const double reach = coin.radius + coin.kind->thickness;
  const double along = -Dot(oc, ray.direction);
  const Vec closest = oc + ray.direction * along;
  if (Dot(closest, closest) > reach * reach) return;  // misses the bounding sphere

  double t;
  for (int part = 0; part < 2; ++part) {
    const Vec centre = part == 0 ? coin.centre : coin.centre - coin.normal * coin.kind->thickness;
    if (HitDisc(ray, centre, coin.normal, coin.radius, t) && t < hit.t) {
      const Vec d = ray.origin + ray.direction * t - centre;
      hit = {t, ray.origin + ray.direction * t, part == 0 ? coin.normal : coin.normal * -1, index, part,
             {Dot(d, coin.e1) / coin.radius, Dot(d, coin.e2) / coin.radius}};
    }
  }
  const Vec n = coin.normal;
  const Vec dp = ray.direction - n * Dot(ray.direction, n);
  const Vec op = oc - n * Dot(oc, n);
  const double a = Dot(dp, dp), b = 2 * Dot(op, dp), c = Dot(op, op) - coin.radius * coin.radius;
  const double disc = b * b - 4 * a * c;
  if (a < 1e-12 || disc < 0) return;
  for (double sign : {-1.0, 1.0}) {
    t = (-b + sign * std::sqrt(disc)) / (2 * a);
    if (t <= 1e-6 || t >= hit.t) continue;
    const Vec p = ray.origin + ray.direction * t;
    const double s = Dot(p - coin.centre, n);
    if (s > 0 || s < -coin.kind->thickness) continue;
    const Vec radial = Normalised((p - coin.centre) - n * s);
    hit = {t, p, radial, index, 2, {Dot(radial, coin.e1), Dot(radial, coin.e2)}};
    return;
  }
}

// Height of the raised design at a point of a face (in radii), 0 on the field.
double ReliefHeight(const Coin& coin, Point2 q) {
  const double r = std::hypot(q.x, q.y);
  double h = 0.9 * SmoothStep(0.84, 0.89, r);  // raised rim
  h -= 0.9 * SmoothStep(0.97, 1.0, r);         // rounded outer edge
  double design = 0;
  for (int i = 0; i < 12; ++i) {  // the ring of stars
    const double a = i * kPi / 6 + 0.3;
    design = std::max(design, 0.5 * Ink(std::hypot(q.x - 0.72 * std::cos(a), q.y - 0.72 * std::sin(a)), 0.035, 0.025));
  }
  if (coin.value_side) {
    const std::string_view value = coin.kind->value;
    const double cell = 0.5;
    const Point2 at{(q.x + 0.62) / cell, (q.y + 0.45) / cell};
    design = std::max(design, 0.7 * Ink(NumeralDistance(value, at), 0.11, 0.06));
    if (q.x > 0.08) {  // the globe on the right half, lines of longitude
      const double g = std::hypot(q.x - 0.35, q.y + 0.05);
      design = std::max(design, 0.35 * SmoothStep(0.36, 0.33, g) * (0.6 + 0.4 * std::sin(q.x * 40)));
    }
  } else {
    // The national side: a rounded raised motif in the middle.
    const double motif = std::hypot(q.x * 1.1, q.y * 0.9 + 0.05);
    design = std::max(design, 0.55 * SmoothStep(0.5, 0.25, motif) * (0.7 + 0.3 * Fractal(q.x * 6, q.y * 6, coin.seed, 2)));
  }
  return h + design * (1 - SmoothStep(0.8, 0.84, r));
}

// The face normal bent by the relief.
Vec FaceNormal(const Coin& coin, Point2 q, Vec normal) {
  constexpr double kStep = 0.02, kDepth = 0.05;
  const double hx = (ReliefHeight(coin, {q.x + kStep, q.y}) - ReliefHeight(coin, {q.x - kStep, q.y})) / (2 * kStep);
  const double hy = (ReliefHeight(coin, {q.x, q.y + kStep}) - ReliefHeight(coin, {q.x, q.y - kStep})) / (2 * kStep);
  const double scratch = 0.5 * (Fractal(q.x * 24, q.y * 24, coin.seed + 3, 2) - 0.5);
  return Normalised(normal - (coin.e1 * (hx + scratch) + coin.e2 * (hy + scratch)) * kDepth);
}

// Height of the heap at a point of the table: the highest upper face above it, or the notes.
double HeapHeight(const std::vector<Coin>& coins, double x, double y) {
  double h = 0.3;
  for (const Coin& c : coins) {
    const double dx = x - c.centre.x, dy = y - c.centre.y;
    if (dx * dx + dy * dy > c.radius * c.radius) continue;
    h = std::max(h, c.centre.z - (c.normal.x * dx + c.normal.y * dy) / c.normal.z);
  }
  return h;
}

// Lays a coin with its centre over (x, y) onto the heap: tilted like the plane that fits the
// heights under its rim best (least squares, a little jitter, at most about 27 degrees), and
// raised until its lower face clears everything under it.
void RestOnHeap(const std::vector<Coin>& heap, double x, double y, Random& random, Coin& coin) {
  constexpr int kRimPoints = 8;
  std::array<Point2, kRimPoints> rim;
  std::array<double, kRimPoints> heights;
  double mean = 0;
  for (int k = 0; k < kRimPoints; ++k) {
    const double a = k * 2 * kPi / kRimPoints;
    rim[k] = {coin.radius * std::cos(a), coin.radius * std::sin(a)};
    heights[k] = HeapHeight(heap, x + rim[k].x, y + rim[k].y);
    mean += heights[k] / kRimPoints;
  }
  double sx = 0, sy = 0, sxx = 0, syy = 0;
  for (int k = 0; k < kRimPoints; ++k) {
    sx += rim[k].x * (heights[k] - mean), sxx += rim[k].x * rim[k].x;
    sy += rim[k].y * (heights[k] - mean), syy += rim[k].y * rim[k].y;
  }
  const double slope_x = std::clamp(sx / sxx + random.Uniform(-0.12, 0.12), -0.5, 0.5);
  const double slope_y = std::clamp(sy / syy + random.Uniform(-0.12, 0.12), -0.5, 0.5);
  double z = HeapHeight(heap, x, y);
  for (int k = 0; k < kRimPoints; ++k) z = std::max(z, heights[k] - slope_x * rim[k].x - slope_y * rim[k].y);
  coin.normal = Normalised({-slope_x, -slope_y, 1});
  coin.centre = {x, y, z + coin.kind->thickness + 0.05};
}

// The face's own axes, turned by `turn` about its normal.
void TurnFace(double turn, Coin& coin) {
  const Vec any = std::abs(coin.normal.x) < 0.9 ? Vec{1, 0, 0} : Vec{0, 1, 0};
  const Vec a1 = Normalised(Cross(coin.normal, any)), a2 = Cross(coin.normal, a1);
  coin.e1 = a1 * std::cos(turn) + a2 * std::sin(turn);
  coin.e2 = Cross(coin.normal, coin.e1);
}

// Drops coins one by one onto the heap, later ones nearer its middle.
std::vector<Coin> MakeHeap() {
  constexpr int kCoins = 58;
  Random random(20260101);
  std::vector<Coin> coins;
  for (int i = 0; i < kCoins; ++i) {
    Coin coin;
    coin.kind = kCoinKinds[random.Next() % std::size(kCoinKinds)];
    coin.radius = coin.kind->diameter / 2;
    const double spread = 1 - 0.5 * double(i) / kCoins;
    const double angle = random.Uniform(0, 2 * kPi), distance = std::sqrt(random.Uniform()) * spread;
    RestOnHeap(coins, -22 + 62 * distance * std::cos(angle), -30 + 34 * distance * std::sin(angle), random, coin);
    TurnFace(random.Uniform(0, 2 * kPi), coin);
    coin.value_side = random.Uniform() < 0.6;
    coin.tarnish = random.Uniform() * random.Uniform();
    coin.seed = random.Next();
    coins.push_back(coin);
  }
  return coins;
}

// ---------------------------------------------------------------------------------------
// The scene.

class Scene {
 public:
  Scene() : notes_(MakeNotes()), coins_(MakeHeap()) {}

  Hit Trace(const Ray& ray) const {
    Hit hit;
    for (std::size_t i = 0; i < coins_.size(); ++i) HitCoin(ray, coins_[i], int(i), hit);
    if (ray.direction.z < 0) {
      const double t = -ray.origin.z / ray.direction.z;
      if (t < hit.t) hit = {t, ray.origin + ray.direction * t, {0, 0, 1}, -1, 0, {0, 0}};
    }
    return hit;
  }

  // How much of the light reaches a point (0 in shadow), for one sample of the soft light.
  double Light(Vec point, Vec normal, int self, Vec to_light) const {
    const Ray ray{point + normal * 0.02, to_light};
    Hit blocker;
    for (std::size_t i = 0; i < coins_.size(); ++i)
      if (int(i) != self) HitCoin(ray, coins_[i], int(i), blocker);
    return blocker.coin < 0 ? 1.0 : 0.0;
  }

  // The note on top at a point of the table and where on it, or null for the bare table.
  const Note* NoteAt(double x, double y, Point2& local) const {
    const Note* top = nullptr;
    for (const Note& note : notes_) {
      if (auto q = note.Local(x, y); q && (!top || note.layer >= top->layer)) top = &note, local = *q;
    }
    return top;
  }

  // Notes lie a little curled, so a note's edge shades the one under it.
  double NoteShadow(Vec point, int layer, Vec to_light) const {
    constexpr double kLift = 1.2;
    for (const Note& note : notes_) {
      if (note.layer <= layer) continue;
      const double rise = kLift * (note.layer - layer) / to_light.z;
      if (note.Local(point.x + to_light.x * rise, point.y + to_light.y * rise)) return 0.35;
    }
    return 1.0;
  }

  Vec Shade(const Ray& ray, const Hit& hit, Vec to_light) const {
    return hit.coin < 0 ? ShadeTable(hit, to_light) : ShadeCoin(ray, hit, to_light);
  }

 private:
  // Soft studio surroundings as seen in a coin: a bright light box above left, a pale ceiling
  // and a darker room towards the horizon.
  static Vec Surroundings(Vec direction) {
    const double up = direction.z;
    Vec room = Mix(Vec{0.05, 0.04, 0.03}, Vec{0.82, 0.76, 0.66}, SmoothStep(0.0, 1.0, up));
    const double box = SmoothStep(0.93, 0.985, Dot(direction, kToLight));
    return room + kLightColour * (4.0 * box);
  }

  Vec ShadeTable(const Hit& hit, Vec to_light) const {
    Point2 local{0, 0};
    const Note* note = NoteAt(hit.point.x, hit.point.y, local);
    Vec albedo;
    double bend = 0;
    int layer = -1;
    if (note) {
      albedo = NotePrint(*note, local);
      bend = Fractal(hit.point.x * 0.03, hit.point.y * 0.03, note->seed + 5, 2) - 0.5;
      layer = note->layer;
    } else {
      const double grain = Fractal(hit.point.x * 0.02, hit.point.y * 0.4, 77, 4);
      albedo = Mix(Vec{0.16, 0.08, 0.04}, Vec{0.32, 0.17, 0.08}, grain);
    }
    const Vec normal = Normalised({bend * 0.35, bend * 0.2, 1});
    const double direct = std::max(0.0, Dot(normal, to_light)) * Light(hit.point, normal, -1, to_light) *
                          NoteShadow(hit.point, layer, to_light);
    const double ambient = 0.32 * Occlusion(hit.point);
    return albedo * (kLightColour * (1.05 * direct) + Vec{ambient, ambient, ambient * 1.05});
  }

  // Darkening near the heap, where coins hide much of the sky.
  double Occlusion(Vec point) const {
    double open = 1;
    for (const Coin& c : coins_) {
      const double d = std::hypot(point.x - c.centre.x, point.y - c.centre.y) - c.radius;
      const double h = std::max(0.0, c.centre.z - point.z);
      if (d < 3 * h + 1) open *= 0.75 + 0.25 * SmoothStep(-1.5, 3 * h + 1, d);
    }
    return open;
  }

  Vec ShadeCoin(const Ray& ray, const Hit& hit, Vec to_light) const {
    const Coin& coin = coins_[hit.coin];
    Vec normal = hit.normal;
    if (hit.part == 0) {
      normal = FaceNormal(coin, hit.face, normal);
    } else if (hit.part == 2 && coin.kind->edge_ridges > 0) {
      const double a = std::atan2(hit.face.y, hit.face.x);
      const Vec tangent = Cross(coin.normal, hit.normal);
      normal = Normalised(normal + tangent * (0.25 * std::sin(a * coin.kind->edge_ridges)));
    }
    const double wear = Fractal(hit.face.x * 3 + 5, hit.face.y * 3, coin.seed, 3);
    const Vec tint{0.55, 0.5, 0.45};
    const Vec metal = Mix(coin.kind->metal, coin.kind->metal * tint, coin.tarnish * (0.4 + 0.6 * wear));
    const Vec reflected = ray.direction - normal * (2 * Dot(ray.direction, normal));
    const double lit = Light(hit.point, normal, hit.coin, to_light);
    const double shine = 0.85 - 0.45 * coin.tarnish;
    // The light box shows in the reflection only where the point sees the light.
    Vec mirror = Surroundings(reflected);
    if (lit == 0) mirror = mirror * 0.35;
    const double diffuse = std::max(0.0, Dot(normal, to_light)) * lit;
    const double fresnel = 0.15 * std::pow(1 - std::max(0.0, -Dot(ray.direction, normal)), 4);
    return metal * (mirror * shine + kLightColour * (0.35 * diffuse) + Vec{0.05, 0.05, 0.05}) +
           mirror * fresnel;
  }

  std::vector<Note> notes_;
  std::vector<Coin> coins_;
};

std::uint8_t ToSrgbByte(double linear) {
  const double v = Clamp01(linear);
  const double srgb = v <= 0.0031308 ? 12.92 * v : 1.055 * std::pow(v, 1 / 2.4) - 0.055;
  return std::uint8_t(std::lround(255 * Clamp01(srgb)));
}

// A gentle shoulder so the highlights on the coins roll off instead of clipping flat.
double ToneMap(double v) { return v < 0.8 ? v : 0.8 + 0.2 * (1 - std::exp(-(v - 0.8) / 0.2)); }

// A point of the unit disc for two numbers in 0..1, spread evenly over its area.
Point2 DiscPoint(double a, double b) {
  const double r = std::sqrt(b), t = 2 * kPi * a;
  return {r * std::cos(t), r * std::sin(t)};
}

// The mean of kSide x kSide samples over the pixel, each through its own point of the lens
// and towards its own point of the soft light; the light's points are stratified too, so
// soft shadow edges come out smooth rather than grainy.
Vec PixelColour(const Scene& scene, const Camera& camera, int px, int py, Random& jitter) {
  constexpr int kSide = 4;
  Vec sum;
  for (int j = 0; j < kSide; ++j) {
    for (int i = 0; i < kSide; ++i) {
      const double sx = px + (i + jitter.Uniform()) / kSide, sy = py + (j + jitter.Uniform()) / kSide;
      const Point2 lens = DiscPoint(jitter.Uniform(), jitter.Uniform());
      const Ray ray = camera.RayThrough(sx, sy, lens.x, lens.y);
      const Point2 light = DiscPoint((j + jitter.Uniform()) / kSide, ((i + j) % kSide + jitter.Uniform()) / kSide);
      const Vec to_light = Normalised(kToLight + Vec{light.x, light.y, 0} * kLightSpread);
      sum = sum + scene.Shade(ray, scene.Trace(ray), to_light);
    }
  }
  return sum * (1.0 / (kSide * kSide));
}

}  // namespace

RgbImage RenderPhoto(int width, int height) {
  const Scene scene;
  const Camera camera = MakeCamera(width, height);
  Random jitter(4711);
  RgbImage image{width, height, std::vector<std::uint8_t>(std::size_t(width) * height * 3)};
  for (int py = 0; py < height; ++py) {
    for (int px = 0; px < width; ++px) {
      Vec colour = PixelColour(scene, camera, px, py, jitter);
      // Vignetting of the lens and the grain of the film.
      const double dx = (px - width / 2.0) / width, dy = (py - height / 2.0) / height;
      const double vignette = 1 - 0.35 * (dx * dx + dy * dy);
      const double grain = 1 + 0.05 * (jitter.Uniform() - 0.5);
      colour = colour * (vignette * grain);
      std::uint8_t* out = &image.rgb[(std::size_t(py) * width + px) * 3];
      out[0] = ToSrgbByte(ToneMap(colour.x));
      out[1] = ToSrgbByte(ToneMap(colour.y));
      out[2] = ToSrgbByte(ToneMap(colour.z));
    }
  }
  return image;
}

}  // namespace maker
