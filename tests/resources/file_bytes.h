// Reading the committed picture files in the tests.
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

namespace resources_test {

using Bytes = std::vector<std::uint8_t>;

inline const std::filesystem::path kResourcesDir = KW_RESOURCES_DIR;

// Binary mode keeps the bytes unchanged, and a file that cannot be opened throws, so a missing
// picture is not mistaken for an empty one.
inline Bytes ReadBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot open " + path.string());
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline unsigned Le16(const Bytes& b, std::size_t at) { return b.at(at) | b.at(at + 1) << 8; }
// The upper half is widened to unsigned before the shift; at() throws when a field runs past the
// end.
inline std::uint32_t Le32(const Bytes& b, std::size_t at) { return Le16(b, at) | std::uint32_t(Le16(b, at + 2)) << 16; }
inline unsigned Be16(const Bytes& b, std::size_t at) { return b.at(at) << 8 | b.at(at + 1); }

}  // namespace resources_test
