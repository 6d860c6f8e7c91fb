// kw_resource_maker OUTPUT_DIR: draws the window's photograph, the three button glyphs and
// the application icon and writes them under OUTPUT_DIR, the same bytes on every run.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <stdexcept>
#include <string>

#include <QBuffer>
#include <QImage>

#include "dib.h"
#include "glyphs.h"
#include "icon.h"
#include "jpeg_file.h"
#include "photo.h"

namespace fs = std::filesystem;

namespace {

// RenderPhoto derives its scale from the width, so a new width zooms the scene while a new height
// only shows more or less of it.
constexpr int kPhotoWidth = 181;
constexpr int kPhotoHeight = 135;
// The size PhotoJpeg aims for; it is a goal for the search, not a limit.
constexpr std::size_t kPhotoTargetBytes = 16447;
constexpr int kIconSizes[] = {16, 32, 48, 64, 128, 256};
constexpr int kWindowIconSizes[] = {16, 32, 48};

void WriteFile(const fs::path& path, const void* data, std::size_t size) {
  fs::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(static_cast<const char*>(data), std::streamsize(size));
  // Flushing here brings out errors that the destructor would swallow. The stream's state also
  // still holds a failed open or write, so this one test covers all three.
  if (!out.flush()) throw std::runtime_error("cannot write " + path.string());
}

void WriteFile(const fs::path& path, const maker::Bytes& bytes) { WriteFile(path, bytes.data(), bytes.size()); }

std::size_t DistanceFromTarget(const maker::Bytes& b) {
  // Subtracts the smaller from the larger because the sizes are unsigned: 16000 gives 447, where a
  // plain difference would wrap round.
  return b.size() > kPhotoTargetBytes ? b.size() - kPhotoTargetBytes : kPhotoTargetBytes - b.size();
}

// The JPEG at the quality whose size comes nearest the photograph's file size.
maker::Bytes PhotoJpeg(const maker::RgbImage& photo) {
  maker::Bytes best;
  int best_quality = 0;
  // Tries every quality rather than bisecting, and so encodes the photograph 51 times. The strict
  // comparison keeps the lower quality on a tie, and the empty check lets the first candidate in.
  for (int quality = 50; quality <= 100; ++quality) {
    maker::Bytes candidate = maker::JpegFile(photo, quality);
    if (best.empty() || DistanceFromTarget(candidate) < DistanceFromTarget(best))
      best = std::move(candidate), best_quality = quality;
  }
  std::cout << "geld.jpg: quality " << best_quality << ", " << best.size() << " bytes\n";
  return best;
}

maker::Bytes PngFile(const maker::RgbaImage& icon) {
  // This format holds alpha unpremultiplied, as RenderIcon delivers it, so the colours of
  // half-covered edge pixels go in unchanged.
  QImage image(icon.size, icon.size, QImage::Format_RGBA8888);
  for (int y = 0; y < icon.size; ++y)
    for (int x = 0; x < icon.size; ++x) {
      const maker::Rgba& p = icon.pixels[std::size_t(y) * icon.size + x];
      image.setPixelColor(x, y, QColor(p.r, p.g, p.b, p.a));
    }
  QBuffer buffer;
  buffer.open(QIODevice::WriteOnly);
  if (!image.save(&buffer, "PNG")) throw std::runtime_error("cannot encode PNG");
  const QByteArray& data = buffer.data();
  // `data` refers to the buffer's own storage, so the bytes are copied out before the buffer goes
  // out of scope.
  return maker::Bytes(data.begin(), data.end());
}

void MakeAll(const fs::path& out) {
  // Files are written one at a time, so an exception part way leaves the earlier ones in place.
  WriteFile(out / "geld.jpg", PhotoJpeg(maker::RenderPhoto(kPhotoWidth, kPhotoHeight)));
  for (const maker::Glyph& glyph : maker::ButtonGlyphs())
    WriteFile(out / (glyph.name + ".bmp"), maker::BmpFile(glyph.bitmap));
  // The size must stay within the 255 pixels IcoFile accepts.
  const maker::PaletteIcon icon = maker::RenderPaletteIcon(32);
  WriteFile(out / "MAINICON.ico", maker::IcoFile(icon.image, icon.opaque));
  for (int size : kIconSizes) {
    const std::string folder = std::to_string(size) + "x" + std::to_string(size);
    // Size 48, for example, goes to icons/hicolor/48x48/apps/kurswandler.png; WriteFile creates
    // the folders.
    WriteFile(out / "icons/hicolor" / folder / "apps/kurswandler.png", PngFile(maker::RenderIcon(size)));
  }
  for (int size : kWindowIconSizes)
    WriteFile(out / ("kurswandler-" + std::to_string(size) + ".bmp"), maker::BmpFile(maker::RenderIcon(size)));
  const std::string svg = maker::IconSvg();
  WriteFile(out / "icons/hicolor/scalable/apps/kurswandler.svg", svg.data(), svg.size());
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: kw_resource_maker OUTPUT_DIR\n";
    return 2;
  }
  // A wrong argument count exits with 2, a failure while drawing or writing with 1.
  try {
    MakeAll(argv[1]);
  } catch (const std::exception& e) {
    std::cerr << "kw_resource_maker: " << e.what() << "\n";
    return 1;
  }
  return 0;
}
