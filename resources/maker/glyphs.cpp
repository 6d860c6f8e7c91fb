#include "glyphs.h"

namespace maker {
namespace {

// Two green arrows chasing each other round a circle, edged in navy: a repeat sign.
const std::vector<std::string_view> kRetry = {
    "..................",
    "......nnnnnn......",
    "....nnllllllnn....",
    "...nllggggggggn...",
    "..nlgggnnnnggggn..",
    "..nnnn......nggn..",
    "............nggn..",
    "...nn.....nggggggn",
    "..nggn.....nggggn.",
    ".nggggn.....nggn..",
    "nggggggn.....nn...",
    "..nggn............",
    "..nggn......nnnn..",
    "..nggggnnnnggggn..",
    "...nggggggggggn...",
    "....nnggggggnn....",
    "......nnnnnn......",
    "..................",
};

// A teal question mark, lit in cyan from the upper left, with a navy shadow.
const std::vector<std::string_view> kHelp = {
    "..................",
    "......ccctt.......",
    "....cctttttttn....",
    "...ctttnnnttttn...",
    "...cttnn...tttn...",
    "...cttn....tttn...",
    "....nnn...ttttn...",
    ".........ttttnn...",
    "........ctttnn....",
    ".......ctttnn.....",
    ".......tttnn......",
    ".......tttn.......",
    "........nnn.......",
    ".......ctt........",
    ".......tttn.......",
    ".......tttn.......",
    "........nnn.......",
    "..................",
};

// An exit: a black sign with a green light over an open door, light falling through the
// navy frame, the purple leaf swung out to the right.
const std::vector<std::string_view> kClose = {
    "....kkkkkkkk......",
    "....kkllllkk......",
    "....kkkkkkkk......",
    "..................",
    "..nnnnnnnnnnn.....",
    "..nwcccccccnpn....",
    "..nwwccccccnppn...",
    "..ncwwcccccnpppn..",
    "..nccwwccccnpppn..",
    "..ncccwwcccnpppn..",
    "..nccccwwccnpypn..",
    "..ncccccwwcnpppn..",
    "..nccccccwwnpppn..",
    "..ncccccccwnpppn..",
    "..nccccccccnpppn..",
    "..nccccccccnppn...",
    "..nccccccccnpn....",
    "..nnnnnnnnnnn.....",
};

bool IsDark(std::uint8_t index) {
  const Rgb& c = kPalette[index];
  return index != kOlive && 299 * c.r + 587 * c.g + 114 * c.b < 128 * 1000;
}

IndexedImage SideBySide(const IndexedImage& left, const IndexedImage& right) {
  IndexedImage both(left.width + right.width, left.height, kOlive);
  for (int y = 0; y < left.height; ++y) {
    for (int x = 0; x < left.width; ++x) both.Set(x, y, left.At(x, y));
    for (int x = 0; x < right.width; ++x) both.Set(left.width + x, y, right.At(x, y));
  }
  return both;
}

Glyph MakeGlyph(std::string name, const std::vector<std::string_view>& rows) {
  const IndexedImage normal = FromLetters(rows);
  return {std::move(name), SideBySide(normal, DisabledImage(normal))};
}

}  // namespace

IndexedImage DisabledImage(const IndexedImage& normal) {
  IndexedImage disabled(normal.width, normal.height, kOlive);
  for (int y = 0; y + 1 < normal.height; ++y)
    for (int x = 0; x + 1 < normal.width; ++x)
      if (IsDark(normal.At(x, y))) disabled.Set(x + 1, y + 1, kWhite);
  for (int y = 0; y < normal.height; ++y)
    for (int x = 0; x < normal.width; ++x)
      if (IsDark(normal.At(x, y))) disabled.Set(x, y, kGray);
  return disabled;
}

std::vector<Glyph> ButtonGlyphs() {
  std::vector<Glyph> glyphs;
  glyphs.push_back(MakeGlyph("BBRETRY", kRetry));
  glyphs.push_back(MakeGlyph("BBHELP", kHelp));
  glyphs.push_back(MakeGlyph("BBCLOSE", kClose));
  return glyphs;
}

}  // namespace maker
