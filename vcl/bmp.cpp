/*
 * Decodes an uncompressed bitmap held in memory into an Argb32 pixel buffer. ReadBmp drives the
 * steps in a fixed order: ReadHeader fills the BmpLayout, ReadPalette needs its header size and
 * colour depth, and the start of the pixels may depend on the palette's length. Header and palette
 * go through reads that check each byte; the pixel rows are checked once as a block and then read
 * through plain pointers. Corrupt or unsupported input ends in BadBitmap, which throws, so the
 * caller gets a complete picture or none.
 */
#include "vcl/bmp.h"

#include <cstdint>

namespace vcl {

namespace {

constexpr std::uint32_t kCoreHeaderSize = 12;  // OS/2 1.x header: 16-bit sizes, 3-byte palette
constexpr std::uint32_t kInfoHeaderSize = 40;  // Windows header and its longer successors
constexpr std::uint32_t kNoCompression = 0;
constexpr int kGlyphBitsPerPixel = 4;   // the glyphs' 16 colours
constexpr int kIconBitsPerPixel = 32;   // the window icon: blue, green, red and alpha bytes

[[noreturn]] void BadBitmap(const std::string& reason) {
    throw EInvalidGraphic("Ungültiges Bitmap: " + reason);
}

// Little-endian reads that check every access against the end of the data.
class ByteReader {
public:
    explicit ByteReader(const std::string& bytes) : bytes_(bytes) {}

    std::uint32_t U8(std::size_t at) const { return Byte(at); }
    std::uint32_t U16(std::size_t at) const { return Byte(at) | Byte(at + 1) << 8; }
    // Both halves are already unsigned 32-bit values, so shifting the upper one by 16 cannot
    // overflow a signed int.
    std::uint32_t U32(std::size_t at) const { return U16(at) | U16(at + 2) << 16; }
    std::int32_t I32(std::size_t at) const { return static_cast<std::int32_t>(U32(at)); }
    std::int16_t I16(std::size_t at) const { return static_cast<std::int16_t>(U16(at)); }
    bool Has(std::size_t at, std::size_t count) const {
        // Comparing with the bytes left, instead of adding at and count, keeps a huge count from
        // wrapping round and passing.
        return at <= bytes_.size() && count <= bytes_.size() - at;
    }
    // Unchecked, unlike the reads above: the caller must have covered the range with Has first.
    const unsigned char* At(std::size_t at) const {
        return reinterpret_cast<const unsigned char*>(bytes_.data()) + at;
    }

private:
    std::uint32_t Byte(std::size_t at) const {
        if (at >= bytes_.size()) BadBitmap("die Daten enden vorzeitig");
        return static_cast<unsigned char>(bytes_[at]);
    }
    // Only a reference, so the string must outlive the reader.
    const std::string& bytes_;
};

struct BmpLayout {
    std::size_t header = 0;      // offset of the info header
    std::uint32_t headerSize = 0;
    std::int64_t width = 0;
    std::int64_t height = 0;     // always positive here
    bool topDown = false;
    int bitsPerPixel = 0;
    std::vector<TPixel> palette;
    std::size_t pixels = 0;      // offset of the first stored row
    std::size_t rowBytes = 0;
};

void ReadHeader(const ByteReader& in, std::size_t header, BmpLayout& bmp) {
    bmp.header = header;
    bmp.headerSize = in.U32(header);
    // 64 bits wide, so that negating the lowest 32-bit height, -2147483648, does not overflow.
    std::int64_t height = 0;
    if (bmp.headerSize == kCoreHeaderSize) {
        bmp.width = in.I16(header + 4);
        height = in.I16(header + 6);
        if (in.U16(header + 8) != 1) BadBitmap("Ebenenzahl ist nicht 1");
        bmp.bitsPerPixel = static_cast<int>(in.U16(header + 10));
    } else if (bmp.headerSize >= kInfoHeaderSize) {
        bmp.width = in.I32(header + 4);
        height = in.I32(header + 8);
        if (in.U16(header + 12) != 1) BadBitmap("Ebenenzahl ist nicht 1");
        bmp.bitsPerPixel = static_cast<int>(in.U16(header + 14));
        if (in.U32(header + 16) != kNoCompression) BadBitmap("komprimierte Bitmaps werden nicht gelesen");
    } else {
        BadBitmap("unbekannter Kopf");
    }
    bmp.topDown = height < 0;
    bmp.height = height < 0 ? -height : height;
    if (bmp.bitsPerPixel != kGlyphBitsPerPixel && bmp.bitsPerPixel != kIconBitsPerPixel)
        BadBitmap("Farbtiefe " + std::to_string(bmp.bitsPerPixel) + " wird nicht gelesen");
    if (bmp.width <= 0 || bmp.height <= 0) BadBitmap("Breite oder Höhe ist nicht positiv");
    if (bmp.width * bmp.height > kMaxPicturePixels) BadBitmap("zu groß");
    // Stored rows are padded to whole 4-byte units: 36 pixels of 4 bits are 144 bits, (144 + 31) /
    // 32 = 5 units, 20 bytes.
    bmp.rowBytes = static_cast<std::size_t>((bmp.width * bmp.bitsPerPixel + 31) / 32 * 4);
}

void ReadPalette(const ByteReader& in, BmpLayout& bmp) {
    if (bmp.bitsPerPixel == kIconBitsPerPixel) return;
    const bool core = bmp.headerSize == kCoreHeaderSize;
    std::uint32_t count = core ? 0 : in.U32(bmp.header + 32);
    const std::uint32_t full = 1u << bmp.bitsPerPixel;
    // A count of 0 means the full table; a count above 16 is cut to 16.
    if (count == 0 || count > full) count = full;
    const std::size_t entry = core ? 3 : 4;
    const std::size_t start = bmp.header + bmp.headerSize;
    if (!in.Has(start, count * entry)) BadBitmap("die Farbtabelle ist unvollständig");
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::size_t at = start + i * entry;
        // Entries are stored blue, green, red, hence the backward order; a fourth byte, where
        // present, is ignored.
        bmp.palette.push_back(OpaquePixel(in.U8(at + 2), in.U8(at + 1), in.U8(at)));
    }
}

// Two pixels a byte, the left one in the high nibble; or four bytes a pixel, alpha last.
TPixel PixelAt(const BmpLayout& bmp, const unsigned char* row, std::int64_t x) {
    if (bmp.bitsPerPixel == kIconBitsPerPixel) {
        const unsigned char* p = row + x * 4;
        // The bytes 10 20 30 FF (hex) become FF302010.
        return TPixel{p[3]} << 24 | TPixel{p[2]} << 16 | TPixel{p[1]} << 8 | TPixel{p[0]};
    }
    const unsigned index = (x % 2 == 0 ? row[x / 2] >> 4 : row[x / 2]) & 0x0F;
    // The table may hold fewer than 16 colours, so even a 4-bit index can point past its end.
    if (index >= bmp.palette.size()) BadBitmap("Farbindex außerhalb der Farbtabelle");
    return bmp.palette[index];
}

}  // namespace

TPixelBuffer ReadBmp(const std::string& bytes) {
    const ByteReader in(bytes);
    const bool fileHeader = bytes.size() >= 2 && bytes[0] == 'B' && bytes[1] == 'M';
    BmpLayout bmp;
    ReadHeader(in, fileHeader ? 14 : 0, bmp);
    ReadPalette(in, bmp);
    const std::size_t paletteBytes = bmp.palette.size() * (bmp.headerSize == kCoreHeaderSize ? 3 : 4);
    // Without a file header the rows follow the palette directly: a 40-byte header and 16 entries
    // of 4 bytes put them at 104.
    bmp.pixels = fileHeader ? in.U32(10) : bmp.header + bmp.headerSize + paletteBytes;
    const auto rows = static_cast<std::size_t>(bmp.height);
    // This one check covers all stored rows, which the loop below relies on when it uses At.
    if (!in.Has(bmp.pixels, bmp.rowBytes * rows)) BadBitmap("die Bildpunkte sind unvollständig");

    TPixelBuffer image = TPixelBuffer::Make(static_cast<int>(bmp.width), static_cast<int>(bmp.height), TPixelFormat::Argb32);
    for (std::size_t stored = 0; stored < rows; ++stored) {
        const unsigned char* row = in.At(bmp.pixels + stored * bmp.rowBytes);
        // Bottom-up data stores the lowest row first: of 18 rows, stored row 0 becomes y = 17.
        const int y = static_cast<int>(bmp.topDown ? stored : rows - 1 - stored);
        for (std::int64_t x = 0; x < bmp.width; ++x) image.SetPixel(static_cast<int>(x), y, PixelAt(bmp, row, x));
    }
    return image;
}

}  // namespace vcl
