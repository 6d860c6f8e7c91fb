#include "vcl/jpeg.h"

#include <csetjmp>
#include <cstdio>
#include <jpeglib.h>

namespace vcl {

EJPEG::EJPEG(std::string message) : EInvalidGraphic(std::move(message)) {}

namespace {

// libjpeg reports errors through error_exit, which must not return. It jumps back to the
// guarded step below, so no exception ever crosses libjpeg's C frames and exit() is never called.
// Warnings (corrupt or missing data that libjpeg would paper over) are treated as errors too.
struct ErrorManager {
    jpeg_error_mgr pub;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
    int code;
};

void RecordAndJump(j_common_ptr cinfo) {
    auto* err = reinterpret_cast<ErrorManager*>(cinfo->err);
    err->code = err->pub.msg_code;
    (*err->pub.format_message)(cinfo, err->message);
    std::longjmp(err->jump, 1);
}

void OnMessage(j_common_ptr cinfo, int level) {
    if (level < 0) RecordAndJump(cinfo);  // a warning: the data are damaged
}

// One decompression, whose libjpeg calls run only inside Guard(); the C++ side never has an
// object with a destructor between setjmp and the longjmp out of libjpeg.
class Decompression {
public:
    Decompression() {
        cinfo_.err = jpeg_std_error(&err_.pub);
        err_.pub.error_exit = RecordAndJump;
        err_.pub.emit_message = OnMessage;
        Guard([](j_decompress_ptr c) { jpeg_create_decompress(c); });
        created_ = true;
    }
    ~Decompression() {
        if (created_) jpeg_destroy_decompress(&cinfo_);
    }
    Decompression(const Decompression&) = delete;
    Decompression& operator=(const Decompression&) = delete;

    jpeg_decompress_struct& Info() { return cinfo_; }

    // Reads the header of the JPEG in bytes, which must outlive this object.
    void ReadHeader(const std::string& bytes) {
        const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
        const auto size = static_cast<unsigned long>(bytes.size());
        Guard([data, size](j_decompress_ptr c) {
            jpeg_mem_src(c, data, size);
            jpeg_read_header(c, TRUE);
        });
    }

    // Runs one step of libjpeg calls; an error inside it becomes EJPEG here.
    template <typename Step>
    void Guard(Step step) {
        if (!RunGuarded(step)) Fail();
    }

private:
    template <typename Step>
    bool RunGuarded(Step& step) {
        if (setjmp(err_.jump) != 0) return false;
        step(&cinfo_);
        return true;
    }

    [[noreturn]] void Fail() {
        throw EJPEG("JPEG-Fehler #" + std::to_string(err_.code) + ": " + err_.message);
    }

    jpeg_decompress_struct cinfo_{};
    ErrorManager err_{};
    bool created_ = false;
};

void ChooseOutput(jpeg_decompress_struct& info, int colors) {
    info.scale_num = 1;
    info.scale_denom = 1;
    info.dct_method = JDCT_ISLOW;
    info.out_color_space = JCS_RGB;
    if (colors > 0) {
        info.quantize_colors = TRUE;
        info.desired_number_of_colors = colors;
    }
}

TPixelBuffer AllocateOutput(const jpeg_decompress_struct& info) {
    if (static_cast<long long>(info.output_width) * info.output_height > kMaxPicturePixels)
        throw EJPEG("JPEG-Fehler: das Bild ist zu groß");
    const auto format = info.quantize_colors ? TPixelFormat::Indexed8 : TPixelFormat::Rgb24;
    TPixelBuffer image = TPixelBuffer::Make(static_cast<int>(info.output_width), static_cast<int>(info.output_height), format);
    if (image.IsNull()) throw EJPEG("JPEG-Fehler: kein Speicher für ein Bild von "
                                    + std::to_string(info.output_width) + " × "
                                    + std::to_string(info.output_height) + " Punkten");
    return image;
}

void TakeColorMap(const jpeg_decompress_struct& info, TPixelBuffer& image) {
    image.palette.clear();
    for (int i = 0; i < info.actual_number_of_colors; ++i)
        image.palette.push_back(OpaquePixel(info.colormap[0][i], info.colormap[1][i], info.colormap[2][i]));
}

}  // namespace

TPixelBuffer DecodeJpeg(const std::string& bytes, int colors) {
    Decompression decompression;
    decompression.ReadHeader(bytes);
    jpeg_decompress_struct& info = decompression.Info();
    ChooseOutput(info, colors);
    decompression.Guard([](j_decompress_ptr c) { jpeg_calc_output_dimensions(c); });
    TPixelBuffer image = AllocateOutput(info);
    uint8_t* const bits = image.bytes.data();
    const std::size_t stride = image.Stride();
    decompression.Guard([bits, stride](j_decompress_ptr c) {
        jpeg_start_decompress(c);
        while (c->output_scanline < c->output_height) {
            JSAMPROW row = bits + c->output_scanline * stride;
            jpeg_read_scanlines(c, &row, 1);
        }
    });
    if (info.quantize_colors) TakeColorMap(info, image);
    decompression.Guard([](j_decompress_ptr c) { jpeg_finish_decompress(c); });
    return image;
}

void TJPEGImage::LoadFromBytes(const std::string& bytes) {
    Decompression header;
    header.ReadHeader(bytes);
    width_ = static_cast<int>(header.Info().image_width);
    height_ = static_cast<int>(header.Info().image_height);
    bytes_ = bytes;
    bitmap_ = TPixelBuffer();
    decodeFailed_ = false;
}

void TJPEGImage::DIBNeeded() {
    if (!bitmap_.IsNull() || decodeFailed_ || bytes_.empty()) return;
    const int colors = DisplayColorDepth() <= 8 ? kPaletteColors : 0;
    try {
        bitmap_ = DecodeJpeg(bytes_, colors);
    } catch (const EJPEG&) {
        // Report the damage once; painting the box again must not raise it again and again.
        decodeFailed_ = true;
        throw;
    }
}

void TJPEGImage::Draw(TCanvas& canvas, const TRect& dest) {
    DIBNeeded();
    DrawStretched(canvas, dest, bitmap_);
}

void RegisterJpegPictureKind() {
    RegisterPictureKind("TJPEGImage", [] { return std::make_unique<TJPEGImage>(); });
}

void UnregisterJpegPictureKind() {
    UnregisterPictureKind("TJPEGImage");
}

}  // namespace vcl
