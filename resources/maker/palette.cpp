/*
 * Turns pictures typed as rows of letters into palette indices, rejecting malformed ones with an
 * exception.
 */
#include "palette.h"

#include <stdexcept>
#include <string>

namespace maker {
namespace {

// A letter's position is its index, so the order must match kPalette: '.' is at 3, olive, and 'w'
// at 15, white.
constexpr std::string_view kLetters = "kmg.nptdsrlybfcw";  // in palette order

std::uint8_t IndexOfLetter(char letter) {
  const auto position = kLetters.find(letter);
  if (position == std::string_view::npos)
    throw std::invalid_argument(std::string("unknown palette letter '") + letter + "'");
  return static_cast<std::uint8_t>(position);
}

}  // namespace

IndexedImage FromLetters(const std::vector<std::string_view>& rows) {
  const int width = rows.empty() ? 0 : int(rows.front().size());
  IndexedImage image(width, int(rows.size()), kOlive);
  for (int y = 0; y < image.height; ++y) {
    // Checked before the row is read, so rows[y][x] stays in range.
    if (int(rows[y].size()) != width) throw std::invalid_argument("picture rows differ in length");
    for (int x = 0; x < width; ++x) image.Set(x, y, IndexOfLetter(rows[y][x]));
  }
  return image;
}

}  // namespace maker
