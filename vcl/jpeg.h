// JPEG pictures, decoded with libjpeg itself.
//
// TJPEGImage keeps the file's bytes as loaded and reads only the header (for the size). The
// pixels are decoded at the first Draw (or DIBNeeded), at full size with the accurate integer
// inverse DCT, into 24-bit RGB; when DisplayColorDepth() is 8 or less, into an 8-bit indexed
// picture of at most 236 colours instead. The decoded picture is kept and drawn at every later
// Draw, stretched by dropping rows and columns.
//
//   RegisterJpegPictureKind();            // at start-up, before the layout is read
//   picture.LoadFromLayout("TJPEGImage", bytes);
//   UnregisterJpegPictureKind();          // at the end
#pragma once

#include <string>

#include "vcl/graphics.h"

namespace vcl {

// JPEG data that libjpeg cannot read. The message carries libjpeg's own reason.
class EJPEG : public EInvalidGraphic {
public:
    explicit EJPEG(std::string message);
    const char* ClassName() const noexcept override { return "EJPEG"; }
};

class TJPEGImage : public TGraphic {
public:
    // Largest number of colours of the picture decoded for displays of 8 bits or fewer.
    static constexpr int kPaletteColors = 236;

    int Width() const override { return width_; }
    int Height() const override { return height_; }
    bool Empty() const override { return bytes_.empty(); }
    // Decodes on first use. A decoding failure throws EJPEG once; the picture then draws nothing.
    void Draw(TCanvas& canvas, const TRect& dest) override;
    // Keeps the bytes and reads the header; throws EJPEG when they are not a readable JPEG header.
    void LoadFromBytes(const std::string& bytes) override;

    // Decodes now unless already done (or already failed, which throws nothing further).
    void DIBNeeded();
    // The decoded picture: Rgb24, or Indexed8 with at most 236 colours; null before decoding.
    const TPixelBuffer& Bitmap() const { return bitmap_; }
    const std::string& Bytes() const { return bytes_; }

private:
    std::string bytes_;
    int width_ = 0;
    int height_ = 0;
    TPixelBuffer bitmap_;
    bool decodeFailed_ = false;
};

// Decodes JPEG bytes as TJPEGImage does: Rgb24, or Indexed8 of at most `colors` colours when
// colors > 0. Throws EJPEG on any error or warning from libjpeg (corrupt or truncated data).
TPixelBuffer DecodeJpeg(const std::string& bytes, int colors = 0);

// The JPEG picture kind, class "TJPEGImage".
void RegisterJpegPictureKind();
void UnregisterJpegPictureKind();

}  // namespace vcl
