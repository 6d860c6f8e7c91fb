#include "vcl/win32/painting.h"

#include <algorithm>
#include <vector>

#include "vcl/buttons.h"
#include "vcl/win32/win32.h"

namespace vcl::win32 {
namespace {

// Holds a font in the device context for one scope and puts the previous one back on every way
// out, exceptions included. The font handle is not deleted here.
class SelectedFont {
public:
    SelectedFont(HDC dc, const TFont& font) : dc_(dc), old_(SelectObject(dc, FontHandle(font))) {}
    ~SelectedFont() { SelectObject(dc_, old_); }
    SelectedFont(const SelectedFont&) = delete;
    SelectedFont& operator=(const SelectedFont&) = delete;

private:
    HDC dc_;
    HGDIOBJ old_;
};

// Measures with the font currently selected, so the caller selects it first. DT_CALCRECT draws
// nothing, and an empty caption gives 0 by 0. A "&" counts as a mnemonic mark, just as when
// DrawGlyphButton draws the text.
SIZE CaptionSize(HDC dc, const std::wstring& caption) {
    RECT r{0, 0, 0, 0};
    if (!caption.empty()) DrawTextW(dc, caption.c_str(), static_cast<int>(caption.size()), &r, DT_CALCRECT | DT_SINGLELINE);
    return {r.right - r.left, r.bottom - r.top};
}

// A DIB header for a top-down picture of the buffer's size.
struct DibHeader {
    BITMAPINFOHEADER header{};
    // Must follow the header directly, because Blit passes the whole struct as a BITMAPINFO.
    RGBQUAD colors[256]{};
};

DibHeader MakeHeader(int width, int height, WORD bits) {
    DibHeader dib;
    dib.header.biSize = sizeof dib.header;
    dib.header.biWidth = width;
    // A negative height makes the rows run from the top down, as the buffer's rows do.
    dib.header.biHeight = -height;
    dib.header.biPlanes = 1;
    dib.header.biBitCount = bits;
    dib.header.biCompression = BI_RGB;
    return dib;
}

// Stops at the first pixel whose alpha is below 255.
bool FullyOpaque(const TPixelBuffer& pixels) {
    for (int y = 0; y < pixels.height; ++y) {
        for (int x = 0; x < pixels.width; ++x) {
            if ((pixels.PixelAt(x, y) >> 24) != 0xFF) return false;
        }
    }
    return true;
}

void Blit(HDC dc, int x, int y, int width, int height, const void* bits, const DibHeader& dib) {
    StretchDIBits(dc, x, y, width, height, 0, 0, width, height, bits, reinterpret_cast<const BITMAPINFO*>(&dib),
                  DIB_RGB_COLORS, SRCCOPY);
}

// 32 bits a pixel in the DIB's order (blue, green, red, unused), from any buffer format.
std::vector<uint32_t> AsDib32(const TPixelBuffer& pixels) {
    std::vector<uint32_t> bits(static_cast<size_t>(pixels.width) * static_cast<size_t>(pixels.height));
    size_t i = 0;
    for (int y = 0; y < pixels.height; ++y) {
        // Clearing the alpha leaves the unused byte 0. Rows of four-byte pixels need no padding.
        for (int x = 0; x < pixels.width; ++x) bits[i++] = pixels.PixelAt(x, y) & 0x00FFFFFFu;
    }
    return bits;
}

// There is no blending: alpha 0x7F leaves the background, 0x80 already paints the full colour.
void DrawTransparent(HDC dc, int x, int y, const TPixelBuffer& pixels) {
    for (int row = 0; row < pixels.height; ++row) {
        for (int column = 0; column < pixels.width; ++column) {
            TPixel pixel = pixels.PixelAt(column, row);
            if ((pixel >> 24) < 0x80) continue;
            SetPixelV(dc, x + column, y + row, RGB((pixel >> 16) & 0xFF, (pixel >> 8) & 0xFF, pixel & 0xFF));
        }
    }
}

// An 8-bit picture on a display of 8 bits or fewer: its own colours are realised first.
void DrawIndexed(HDC dc, int x, int y, const TPixelBuffer& pixels) {
    DibHeader dib = MakeHeader(pixels.width, pixels.height, 8);
    const size_t colours = std::min<size_t>(pixels.palette.size(), 256);
    dib.header.biClrUsed = static_cast<DWORD>(colours);
    // LOGPALETTE already contains one entry, so the buffer is one entry larger than needed and is
    // valid for an empty palette too.
    std::vector<uint8_t> logical(sizeof(LOGPALETTE) + colours * sizeof(PALETTEENTRY));
    auto* palette = reinterpret_cast<LOGPALETTE*>(logical.data());
    palette->palVersion = 0x300;
    palette->palNumEntries = static_cast<WORD>(colours);
    for (size_t i = 0; i < colours; ++i) {
        TPixel c = pixels.palette[i];
        // The two tables want opposite byte orders: 0xFF8000 becomes 0, 128, 255 in the DIB's
        // table and 255, 128, 0 in the logical palette.
        dib.colors[i] = RGBQUAD{static_cast<BYTE>(c & 0xFF), static_cast<BYTE>((c >> 8) & 0xFF), static_cast<BYTE>((c >> 16) & 0xFF), 0};
        palette->palPalEntry[i] = PALETTEENTRY{static_cast<BYTE>((c >> 16) & 0xFF), static_cast<BYTE>((c >> 8) & 0xFF), static_cast<BYTE>(c & 0xFF), 0};
    }
    // DIB rows are padded to four bytes.
    const size_t stride = (static_cast<size_t>(pixels.width) + 3) & ~size_t{3};
    // A width of 5 gives a stride of 8, and the three bytes left over in each row stay 0.
    std::vector<uint8_t> bits(stride * static_cast<size_t>(pixels.height));
    for (int row = 0; row < pixels.height; ++row) {
        std::copy_n(pixels.Row(row), pixels.width, bits.data() + stride * static_cast<size_t>(row));
    }
    HPALETTE handle = CreatePalette(palette);
    // Without a palette handle the picture is still drawn, with whatever palette the device
    // context has.
    HPALETTE old = handle != nullptr ? SelectPalette(dc, handle, FALSE) : nullptr;
    if (handle != nullptr) RealizePalette(dc);
    Blit(dc, x, y, pixels.width, pixels.height, bits.data(), dib);
    if (handle != nullptr) {
        // The old palette goes back first, so that the new one is no longer selected when it is
        // deleted.
        SelectPalette(dc, old, FALSE);
        DeleteObject(handle);
    }
}

class DcCanvas : public TCanvas {
public:
    DcCanvas(HDC dc, TRect visible) : dc_(dc), visible_(visible) {}
    TRect VisibleArea() const override { return visible_; }
    // The qualification is needed: inside the class the plain name would find this method and not
    // the free function.
    void DrawPixels(TPoint at, const TPixelBuffer& pixels) override { win32::DrawPixels(dc_, at.x, at.y, pixels); }

private:
    HDC dc_;
    TRect visible_;
};

}  // namespace

void DrawLabel(HDC dc, const TRect& bounds, TColor face, const TFont& font, const std::wstring& text) {
    RECT r{bounds.left, bounds.top, bounds.Right(), bounds.Bottom()};
    FillRect(dc, &r, SolidBrush(face));
    SelectedFont selected(dc, font);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, ColorRef(font.color));
    const std::vector<int> advances = SpacedAdvances(dc, font, text);
    ExtTextOutW(dc, r.left, r.top, ETO_CLIPPED, &r, text.c_str(), static_cast<UINT>(text.size()), advances.data());
}

void DrawPanel(HDC dc, const RECT& client, TColor face, const TFont& font, const std::wstring& caption) {
    RECT r = client;
    FillRect(dc, &r, SolidBrush(face));
    // BF_RECT without BF_ADJUST leaves r unchanged, so the caption is centred in the whole client
    // area.
    DrawEdge(dc, &r, BDR_RAISEDINNER, BF_RECT);
    SelectedFont selected(dc, font);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, ColorRef(font.color));
    DrawTextW(dc, caption.c_str(), static_cast<int>(caption.size()), &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
}

void DrawLoweredBox(HDC dc, const TRect& bounds) {
    RECT r{bounds.left, bounds.top, bounds.Right(), bounds.Bottom()};
    DrawEdge(dc, &r, BDR_SUNKENOUTER, BF_RECT);
}

void DrawGlyphButton(HDC dc, const RECT& client, bool pressed, bool focused, const TFont& font,
                     const std::wstring& caption, const TPixelBuffer* glyph) {
    RECT frame = client;
    FillRect(dc, &frame, GetSysColorBrush(COLOR_BTNFACE));
    if (focused) {
        FrameRect(dc, &frame, GetSysColorBrush(COLOR_WINDOWFRAME));
        // The bevel moves one pixel inwards to lie inside the focus outline.
        InflateRect(&frame, -1, -1);
    }
    if (pressed) {
        FrameRect(dc, &frame, GetSysColorBrush(COLOR_BTNSHADOW));
    } else {
        DrawEdge(dc, &frame, EDGE_RAISED, BF_RECT);
    }

    SelectedFont selected(dc, font);
    const SIZE text = CaptionSize(dc, caption);
    const TSize glyphSize = glyph != nullptr ? TSize{glyph->width, glyph->height} : TSize{};
    // The layout gets the full client size and the pressed state but not the focus, so gaining the
    // focus does not shift glyph or caption.
    const TGlyphButtonLayout layout =
        LayoutGlyphButton({client.right - client.left, client.bottom - client.top}, glyphSize, {text.cx, text.cy}, pressed);
    if (glyph != nullptr) DrawPixels(dc, layout.glyph.left, layout.glyph.top, *glyph);
    RECT textRect{layout.caption.left, layout.caption.top, layout.caption.Right(), layout.caption.Bottom()};
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, ColorRef(font.color));
    DrawTextW(dc, caption.c_str(), static_cast<int>(caption.size()), &textRect, DT_LEFT | DT_TOP | DT_SINGLELINE);

    if (focused) {
        RECT dots{layout.focus.left, layout.focus.top, layout.focus.Right(), layout.focus.Bottom()};
        SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
        SetBkColor(dc, GetSysColor(COLOR_BTNFACE));
        DrawFocusRect(dc, &dots);
    }
}

void PaintPicture(HDC dc, const TRect& bounds, const std::function<void(TCanvas&)>& paint) {
    const int saved = SaveDC(dc);
    // Clipping comes before the origin moves, while bounds still means the window's coordinates.
    IntersectClipRect(dc, bounds.left, bounds.top, bounds.Right(), bounds.Bottom());
    POINT origin;
    GetViewportOrgEx(dc, &origin);
    // Added to the present origin, not put in its place. With bounds at (40, 20), the callback's
    // (0, 0) lands there.
    SetViewportOrgEx(dc, origin.x + bounds.left, origin.y + bounds.top, nullptr);
    RECT clip;
    TRect visible{0, 0, 0, 0};
    // Asked after the shift, the clip box is relative to the picture: an update starting at x = 50
    // in the window gives 10 here. With nothing to paint, the area stays empty but the callback
    // still runs.
    if (GetClipBox(dc, &clip) != NULLREGION && GetClipBox(dc, &clip) != ERROR) {
        visible = {clip.left, clip.top, clip.right - clip.left, clip.bottom - clip.top};
    }
    DcCanvas canvas(dc, visible);
    try {
        paint(canvas);
    } catch (...) {
        // The caller's clipping and origin come back before the exception travels on.
        RestoreDC(dc, saved);
        throw;
    }
    RestoreDC(dc, saved);
}

void DrawPixels(HDC dc, int x, int y, const TPixelBuffer& pixels) {
    if (pixels.IsNull()) return;
    if (pixels.format == TPixelFormat::Indexed8) {
        DrawIndexed(dc, x, y, pixels);
    } else if (pixels.format == TPixelFormat::Argb32 && !FullyOpaque(pixels)) {
        // Only 32-bit pictures with some pixel less than opaque take this slow route; opaque ones
        // are copied in one call below.
        DrawTransparent(dc, x, y, pixels);
    } else {
        std::vector<uint32_t> bits = AsDib32(pixels);
        Blit(dc, x, y, pixels.width, pixels.height, bits.data(), MakeHeader(pixels.width, pixels.height, 32));
    }
}

}  // namespace vcl::win32
