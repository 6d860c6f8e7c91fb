/*
 * Turns a path, raw bytes or a stored record into a graphic and draws it by nearest-neighbour
 * sampling. TPicture looks up a class name in a process-wide table of factories, lets the new
 * graphic parse the bytes and then passes size queries and drawing on to it, so a kind has to be
 * registered before a picture of that kind is loaded. Bitmap drawing goes through DrawStretched,
 * which computes just the visible part, and glyph splitting works on the same pixel buffers.
 * FitPictureRect is pure arithmetic: it yields a rectangle and draws nothing.
 */
#include "vcl/graphics.h"

#include "vcl/bmp.h"
#include "vcl/seams.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>

namespace vcl {

EInvalidGraphic::EInvalidGraphic(std::string message) : Exception(std::move(message)) {}

namespace {

std::string ReadFileBytes(const std::string& path) {
    std::string bytes;
    if (!ReadPictureBytes(path, bytes)) throw EInvalidGraphic("Bild \"" + path + "\" kann nicht gelesen werden");
    return bytes;
}

}  // namespace

// For a file, bytes is assigned only after the whole content has been read, so a failed open
// leaves it as it was. An empty file counts as read and gives an empty string.
bool ReadPictureBytes(const std::string& path, std::string& bytes) {
    // std::size counts the terminating NUL of the prefix array, hence the minus one: 5 - 1 = 4
    // characters are cut, and "res:photo.jpg" asks for "photo.jpg".
    if (path.starts_with(kResourcePrefix)) return backend::ReadResource(path.substr(std::size(kResourcePrefix) - 1), bytes);
    std::ifstream file(path, std::ios::binary);
    if (!file) return false;
    std::ostringstream content;
    content << file.rdbuf();
    if (file.bad()) return false;
    bytes = std::move(content).str();
    return true;
}

void TGraphic::LoadFromFile(const std::string& path) {
    // The bytes are fetched before the virtual call, so an unreadable path throws while the
    // present picture is still untouched.
    LoadFromBytes(ReadFileBytes(path));
}

// ---- Bitmaps and glyphs ----------------------------------------------------------------------

namespace {

TPixel BottomLeft(const TPixelBuffer& image) {
    return image.PixelAt(0, image.height - 1);
}

// The square at column `left` of a glyph bitmap, its transparent colour's pixels cleared.
TPixelBuffer MaskedGlyph(const TPixelBuffer& image, int left, int side) {
    TPixelBuffer masked = TPixelBuffer::Make(side, side, TPixelFormat::Argb32);
    // Alpha is forced to opaque here and in the comparison below, so pixels match by colour alone.
    // Matching pixels become 0, which clears their colour as well as their alpha.
    const TPixel transparent = image.PixelAt(left, side - 1) | 0xff000000u;
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            const TPixel pixel = image.PixelAt(left + x, y);
            masked.SetPixel(x, y, (pixel | 0xff000000u) == transparent ? 0 : pixel);
        }
    }
    return masked;
}

}  // namespace

void TBitmap::LoadFromBytes(const std::string& bytes) {
    // When ReadBmp throws, the assignment does not happen and the previous image stays.
    image_ = ReadBmp(bytes);
}

void TBitmap::Draw(TCanvas& canvas, const TRect& dest) {
    DrawStretched(canvas, dest, image_);
}

TPixel TBitmap::TransparentColor() const {
    return image_.IsNull() ? 0 : BottomLeft(image_);
}

TGlyphImages SplitGlyph(const TBitmap& bitmap) {
    const TPixelBuffer& image = bitmap.Image();
    const int side = image.height;
    // The height sets the side of the square, so 36 x 18 gives squares at columns 0 and 18, while
    // 30 x 18 is refused. This check also keeps MaskedGlyph inside the image.
    if (image.IsNull() || (image.width != side && image.width != 2 * side))
        throw EInvalidGraphic("Ungültiges Glyphen-Bitmap: erwartet ein oder zwei quadratische Bilder nebeneinander");
    TGlyphImages glyph;
    glyph.normal = MaskedGlyph(image, 0, side);
    if (image.width == 2 * side) glyph.disabled = MaskedGlyph(image, side, side);
    return glyph;
}

TGlyphImages LoadGlyphImages(const std::string& bmpBytes) {
    TBitmap bitmap;
    bitmap.LoadFromBytes(bmpBytes);
    return SplitGlyph(bitmap);
}

// ---- Stretching ----------------------------------------------------------------------------

namespace {

// The source column (or row) that destination pixel `at` shows, of a span of `length` pixels
// starting at `start` (64-bit: the span may reach far outside the device).
int SourceIndex(int at, int start, int length, int sourceLength) {
    // Callers pass at within [start, start + length), so offset is at least 0 and below length,
    // and the result stays below sourceLength. Stretching 2 columns to 4 gives offsets 0 to 3 and
    // source columns 0, 0, 1, 1.
    const std::int64_t offset = std::int64_t{at} - start;
    return static_cast<int>(offset * sourceLength / length);
}

// Copies the pixels of one source row at the given byte offsets, one after another.
template <std::size_t kBytesPerPixel>
void CopyPixels(const uint8_t* from, const std::vector<std::size_t>& offsets, uint8_t* to) {
    for (const std::size_t offset : offsets) {
        std::memcpy(to, from + offset, kBytesPerPixel);
        to += kBytesPerPixel;
    }
}

// The part of dest (an area of span.size(), placed at span.topLeft()) that covers `part`.
TPixelBuffer StretchPart(const TPixelBuffer& source, const TRect& span, const TRect& part) {
    TPixelBuffer out = TPixelBuffer::Make(part.width, part.height, source.format);
    if (out.IsNull()) return out;
    // Pixels are copied whole and never blended, so palette indexes stay valid with the source's
    // palette.
    out.palette = source.palette;
    const auto bytesPerPixel = static_cast<std::size_t>(BytesPerPixel(source.format));
    // Every row takes the same source columns: their offsets are worked out once.
    std::vector<std::size_t> offsets(static_cast<std::size_t>(part.width));
    for (int x = 0; x < part.width; ++x)
        offsets[static_cast<std::size_t>(x)] =
            static_cast<std::size_t>(SourceIndex(part.left + x, span.left, span.width, source.width)) * bytesPerPixel;
    for (int y = 0; y < part.height; ++y) {
        const uint8_t* from = source.Row(SourceIndex(part.top + y, span.top, span.height, source.height));
        uint8_t* to = out.Row(y);
        // The pixel size is fixed per row, so each memcpy in the inner loop has a constant length.
        switch (bytesPerPixel) {
        case 1: CopyPixels<1>(from, offsets, to); break;
        case 3: CopyPixels<3>(from, offsets, to); break;
        default: CopyPixels<4>(from, offsets, to); break;
        }
    }
    return out;
}

}  // namespace

TPixelBuffer StretchNearest(const TPixelBuffer& image, TSize size) {
    if (image.IsNull() || size.IsEmpty()) return {};
    const TRect span{0, 0, size.width, size.height};
    return StretchPart(image, span, span);
}

void DrawStretched(TCanvas& canvas, const TRect& dest, const TPixelBuffer& image) {
    if (image.IsNull() || dest.IsEmpty()) return;
    // With dest starting at -100, 200 wide, and a visible area starting at 0, the first computed
    // column has offset 100. A source 100 wide then shows its column 100 * 100 / 200 = 50 there.
    const TRect part = Intersect(dest, canvas.VisibleArea());
    if (part.IsEmpty()) return;
    const TPixelBuffer stretched = StretchPart(image, dest, part);
    if (stretched.IsNull()) return;
    canvas.DrawPixels(part.TopLeft(), stretched);
}

// ---- Fitting -------------------------------------------------------------------------------

namespace {

// 32-bit x86 would do double arithmetic on the x87 stack, keeping q and the quotients at 80 bits
// (35 / (7 / 3) then truncates to 15, where doubles give 14); there the rule's doubles are SSE2's,
// as on every other machine.
#if defined(__i386__)
#define KW_DOUBLE_ARITHMETIC __attribute__((target("sse2,fpmath=sse")))
#else
#define KW_DOUBLE_ARITHMETIC
#endif

// The largest rectangle of the proportions w : h that fits cw x ch: q = w / h in double
// precision, the other side truncated.
KW_DOUBLE_ARITHMETIC TSize FitProportionally(int w, int h, int cw, int ch) {
    const double q = static_cast<double>(w) / static_cast<double>(h);
    if (w > h) {
        const int height = static_cast<int>(std::trunc(cw / q));
        if (height <= ch) return {cw, height};
        return {static_cast<int>(std::trunc(ch * q)), ch};
    }
    const int width = static_cast<int>(std::trunc(ch * q));
    if (width <= cw) return {width, ch};
    return {cw, static_cast<int>(std::trunc(cw / q))};
}

}  // namespace

TRect FitPictureRect(TSize picture, TSize box, bool stretch, bool proportional, bool center) {
    // A negative box side counts as 0, so a stretched picture never gets a negative size.
    const int cw = std::max(box.width, 0);
    const int ch = std::max(box.height, 0);
    int w = picture.width;
    int h = picture.height;
    if (stretch && proportional && w > 0 && h > 0) {
        const TSize fitted = FitProportionally(w, h, cw, ch);
        w = fitted.width;
        h = fitted.height;
    } else if (stretch) {
        w = cw;
        h = ch;
    }
    TRect result{0, 0, w, h};
    if (center) {
        // An unstretched picture larger than the box gets a negative offset and sticks out on both
        // sides: 181 wide in 100 gives -81 / 2 = -40.
        result.left = (cw - w) / 2;
        result.top = (ch - h) / 2;
    }
    return result;
}

// ---- Display depth -------------------------------------------------------------------------

std::function<int()> seams::colorDepth;

// Asked anew at each call and not cached, so a changed hook or screen depth shows at the next
// call.
int DisplayColorDepth() { return seams::colorDepth ? seams::colorDepth() : backend::ScreenColorDepth(); }

// ---- Picture kinds and TPicture ------------------------------------------------------------

namespace {

std::map<std::string, TPictureKind>& PictureKinds() {
    // Being local to the function, the map is built on first use, so a registration during static
    // initialisation finds it ready.
    static std::map<std::string, TPictureKind> kinds;
    return kinds;
}

}  // namespace

void RegisterPictureKind(const std::string& className, GraphicFactory factory) {
    PictureKinds()[className] = TPictureKind{className, std::move(factory)};
}

void UnregisterPictureKind(const std::string& className) {
    PictureKinds().erase(className);
}

const TPictureKind* FindPictureKind(const std::string& className) {
    const auto& kinds = PictureKinds();
    const auto found = kinds.find(className);
    // Map nodes do not move, so this pointer survives the registration of other class names.
    return found == kinds.end() ? nullptr : &found->second;
}

TPicture::TPicture() = default;
TPicture::~TPicture() = default;

void TPicture::SetGraphic(std::unique_ptr<TGraphic> graphic) {
    // Takes ownership and destroys the previous graphic, so pointers from Graphic() die here. Null
    // empties the picture.
    graphic_ = std::move(graphic);
}

int TPicture::Width() const { return graphic_ ? graphic_->Width() : 0; }
int TPicture::Height() const { return graphic_ ? graphic_->Height() : 0; }
bool TPicture::Empty() const { return !graphic_ || graphic_->Empty(); }

void TPicture::Draw(TCanvas& canvas, const TRect& dest) {
    if (graphic_) graphic_->Draw(canvas, dest);
}

void TPicture::LoadFromLayout(const std::string& className, const std::string& bytes) {
    const TPictureKind* kind = FindPictureKind(className);
    // A kind registered with an empty factory is treated like an unknown one, because calling an
    // empty std::function would throw.
    if (!kind || !kind->factory) {
        graphic_.reset();
        return;
    }
    std::unique_ptr<TGraphic> graphic = kind->factory();
    // The bytes are parsed into a local graphic first. If that throws, the picture keeps the
    // graphic it had. A factory that returns null leaves the picture empty.
    if (graphic) graphic->LoadFromBytes(bytes);
    graphic_ = std::move(graphic);
}

void TPicture::LoadFromResource(const std::string& className, const std::string& path) {
    // Checked before reading, so a missing file of an unregistered kind raises no error.
    if (!FindPictureKind(className)) {
        graphic_.reset();
        return;
    }
    LoadFromLayout(className, ReadFileBytes(path));
}

void TPicture::LoadFromStoredData(const std::string& data) {
    if (data.empty()) throw EInvalidGraphic("Bilddaten ohne Klassennamen");
    // The cast keeps lengths of 128 and above positive where char is signed.
    const std::size_t nameLength = static_cast<unsigned char>(data[0]);
    // The empty case is gone by now, so size() - 1 cannot wrap. For "TJPEGImage" the length byte
    // is 10, the name fills bytes 1 to 10 and the graphic starts at byte 11. Data ending right
    // after the name passes and hands on an empty string.
    if (data.size() - 1 < nameLength) throw EInvalidGraphic("Bilddaten enden im Klassennamen");
    LoadFromLayout(data.substr(1, nameLength), data.substr(1 + nameLength));
}

}  // namespace vcl
