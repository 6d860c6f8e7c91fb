// Pictures of the layer: the abstract graphic, bitmaps (BMP bytes), button glyphs,
// the picture object with its registry of picture kinds, and the fitting rule of TImage.
//
//   auto bitmap = std::make_unique<TBitmap>();
//   bitmap->LoadFromBytes(bmpBytes);            // throws EInvalidGraphic on corrupt data
//   TGlyphImages glyph = SplitGlyph(*bitmap);   // 36 x 18 -> normal and disabled 18 x 18
//   TGlyphImages same = LoadGlyphImages(bmpBytes);
//
//   TPicture picture;
//   picture.LoadFromLayout("TJPEGImage", jpegBytes);   // kind not registered -> empty picture
//   TRect r = FitPictureRect({181, 135}, {136, 101}, true, true, false);   // -> 0, 0, 136 x 101
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "vcl/classes.h"
#include "vcl/backend.h"
#include "vcl/types.h"

namespace vcl {

// The largest picture, in pixels, that the layer decodes: bigger claims in a header are refused
// before any memory is taken for them.
constexpr long long kMaxPicturePixels = 1LL << 26;

// Picture data that cannot be read (corrupt, truncated or of an unsupported form).
class EInvalidGraphic : public Exception {
public:
    explicit EInvalidGraphic(std::string message);
    const char* ClassName() const noexcept override { return "EInvalidGraphic"; }
};

// A picture's path names a resource compiled into the program with this prefix ("res:photo.jpg",
// the resource photo.jpg), else a file.
constexpr char kResourcePrefix[] = "res:";
// The bytes of that file or resource; false when there is no such thing to read.
bool ReadPictureBytes(const std::string& path, std::string& bytes);

// A picture that can be sized, drawn and loaded from its stored bytes.
class TGraphic {
public:
    virtual ~TGraphic() = default;
    virtual int Width() const = 0;
    virtual int Height() const = 0;
    virtual bool Empty() const = 0;
    // Draws the whole picture stretched into dest by dropping or repeating rows and columns.
    virtual void Draw(TCanvas& canvas, const TRect& dest) = 0;
    // Replaces the picture by the one the bytes hold; throws EInvalidGraphic when they are not one.
    virtual void LoadFromBytes(const std::string& bytes) = 0;
    // The same with the bytes of a file or resource (ReadPictureBytes); one that cannot be read
    // throws EInvalidGraphic.
    void LoadFromFile(const std::string& path);
};

// A device-independent bitmap read from BMP bytes (ReadBmp, vcl/bmp.h).
class TBitmap : public TGraphic {
public:
    int Width() const override { return image_.width; }
    int Height() const override { return image_.height; }
    bool Empty() const override { return image_.IsNull(); }
    void Draw(TCanvas& canvas, const TRect& dest) override;
    void LoadFromBytes(const std::string& bytes) override;

    // The colour of the bottom-left pixel (0xFFRRGGBB); 0 for an empty bitmap.
    TPixel TransparentColor() const;
    // The pixels, opaque Argb32.
    const TPixelBuffer& Image() const { return image_; }

private:
    TPixelBuffer image_;
};

// The two images of a button glyph, with the transparent colour masked out (alpha 0).
struct TGlyphImages {
    TPixelBuffer normal;
    TPixelBuffer disabled;  // null when the bitmap holds only one image
};

// Splits a glyph bitmap of one or two square images side by side (18 x 18 or 36 x 18) into
// its normal and disabled images. In each image the pixels of the colour of that image's
// bottom-left pixel become fully transparent. Throws EInvalidGraphic for other shapes.
TGlyphImages SplitGlyph(const TBitmap& bitmap);
// The same, straight from the glyph's BMP bytes.
TGlyphImages LoadGlyphImages(const std::string& bmpBytes);

// Draws image stretched into dest, nearest neighbour: destination pixel (x, y) shows source
// pixel (x * w / dest.width, y * h / dest.height), no averaging, no smoothing. Only the part of
// dest that the canvas can show is computed, so a huge dest costs no memory.
void DrawStretched(TCanvas& canvas, const TRect& dest, const TPixelBuffer& image);

// The nearest-neighbour stretch of image to size, by the same rule as DrawStretched.
TPixelBuffer StretchNearest(const TPixelBuffer& image, TSize size);

// Where TImage draws a picture of the given size in its box (origin at the box's top left).
//   stretch and proportional: the largest rectangle of the picture's proportions that fits,
//     with q = w / h in double precision and truncated sides;
//   stretch only: the whole box;   no stretch: the picture's own size;
//   center: the rectangle is centred in the box (offsets truncated toward zero).
TRect FitPictureRect(TSize picture, TSize box, bool stretch, bool proportional, bool center);

// The colour depth of the display, in bits per pixel, as the layer reports it: the backend's
// primary screen depth (a test may set its own, vcl/testing.h).
int DisplayColorDepth();

// ---- Picture kinds -------------------------------------------------------------------------

using GraphicFactory = std::function<std::unique_ptr<TGraphic>()>;

struct TPictureKind {
    std::string className;  // "TJPEGImage"
    GraphicFactory factory;
};

// Registers a kind under its class name; registering the same class name again replaces it.
void RegisterPictureKind(const std::string& className, GraphicFactory factory);
void UnregisterPictureKind(const std::string& className);
// The registered kind of that class name, or null; valid until that kind is unregistered or
// registered again.
const TPictureKind* FindPictureKind(const std::string& className);

// Holds at most one graphic and passes sizes and drawing on to it.
class TPicture {
public:
    TPicture();
    ~TPicture();
    TPicture(const TPicture&) = delete;
    TPicture& operator=(const TPicture&) = delete;

    TGraphic* Graphic() const { return graphic_.get(); }
    void SetGraphic(std::unique_ptr<TGraphic> graphic);
    int Width() const;
    int Height() const;
    bool Empty() const;
    void Draw(TCanvas& canvas, const TRect& dest);

    // The graphic of class className made from its bytes. A class name that is not registered
    // leaves the picture empty without any error; bytes the kind cannot read throw EInvalidGraphic.
    void LoadFromLayout(const std::string& className, const std::string& bytes);
    // The same with the bytes taken from a file or resource path ("res:photo.jpg"); the
    // file is read only when the kind is registered, and one that cannot be read throws
    // EInvalidGraphic.
    void LoadFromResource(const std::string& className, const std::string& path);
    // The classic stored form: one byte n, the class name in n bytes, then the graphic's bytes.
    void LoadFromStoredData(const std::string& data);

private:
    std::unique_ptr<TGraphic> graphic_;
};

}  // namespace vcl
