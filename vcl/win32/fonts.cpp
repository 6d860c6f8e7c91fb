// Fonts, colours and text metrics, and what the screen tells of itself.
#include "vcl/win32/win32.h"
#include "vcl/win32/text.h"

#include <algorithm>
#include <map>
#include <tuple>

namespace vcl::win32 {
namespace {

// A screen device context for measuring, with the font selected.
class MeasuringContext {
public:
    explicit MeasuringContext(HFONT font) : dc_(GetDC(nullptr)), old_(SelectObject(dc_, font)) {}
    ~MeasuringContext() {
        SelectObject(dc_, old_);
        ReleaseDC(nullptr, dc_);
    }
    MeasuringContext(const MeasuringContext&) = delete;
    MeasuringContext& operator=(const MeasuringContext&) = delete;
    HDC Dc() const { return dc_; }

private:
    HDC dc_;
    HGDIOBJ old_;
};

int ScreenCaps(int index) {
    HDC dc = GetDC(nullptr);
    const int value = GetDeviceCaps(dc, index);
    ReleaseDC(nullptr, dc);
    return value;
}

HFONT CreateFontOf(const TFont& font, bool bold, int width) {
    return CreateFontW(font.height, width, 0, 0, bold ? FW_BOLD : FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                       CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, Widen(font.name).c_str());
}

struct FontFacts {
    std::wstring face;  // the face the system chose
    int averageWidth = 0;
    int referenceWidth = 0;  // of the layer's width reference text
};

FontFacts FactsOf(HFONT handle) {
    FontFacts facts;
    MeasuringContext context(handle);
    wchar_t face[LF_FACESIZE] = {};
    GetTextFaceW(context.Dc(), LF_FACESIZE, face);
    facts.face = face;
    TEXTMETRICW metrics{};
    GetTextMetricsW(context.Dc(), &metrics);
    facts.averageWidth = metrics.tmAveCharWidth;
    const std::wstring reference = Widen(kStandInWidthReference);
    SIZE size{};
    GetTextExtentPoint32W(context.Dc(), reference.c_str(), static_cast<int>(reference.size()), &size);
    facts.referenceWidth = size.cx;
    return facts;
}

// The font by name, height and style; a face that stands in for a missing one is narrowed by
// the layer's rule, through the average character width the system scales the face to.
HFONT MakeFont(const TFont& font) {
    HFONT handle = CreateFontOf(font, font.bold, 0);
    if (handle == nullptr || !NarrowedWhereMissing(font)) return handle;
    const FontFacts facts = FactsOf(handle);
    if (CompareStringOrdinal(facts.face.c_str(), -1, Widen(font.name).c_str(), -1, TRUE) == CSTR_EQUAL) return handle;
    HFONT regular = CreateFontOf(font, false, 0);
    const int stretch = regular != nullptr ? StandInStretch(font, FactsOf(regular).referenceWidth) : 100;
    if (regular != nullptr) DeleteObject(regular);
    if (stretch >= 100) return handle;
    HFONT narrowed = CreateFontOf(font, font.bold, std::max(1, facts.averageWidth * stretch / 100));
    if (narrowed == nullptr) return handle;
    DeleteObject(handle);
    return narrowed;
}

}  // namespace

HFONT FontHandle(const TFont& font) {
    static std::map<std::tuple<std::string, int, bool>, HFONT> fonts;
    auto key = std::make_tuple(font.name, font.height, font.bold);
    auto found = fonts.find(key);
    if (found != fonts.end()) return found->second;
    HFONT handle = MakeFont(font);
    if (handle == nullptr) handle = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
    fonts.emplace(key, handle);
    return handle;
}

COLORREF ColorRef(TColor color) {
    if (IsSystemColor(color)) return GetSysColor(static_cast<int>(color & 0xFF));
    return static_cast<COLORREF>(color & 0xFFFFFF);
}

HBRUSH SolidBrush(TColor color) {
    static std::map<TColor, HBRUSH> brushes;
    auto found = brushes.find(color);
    if (found != brushes.end()) return found->second;
    HBRUSH brush = CreateSolidBrush(ColorRef(color));
    brushes.emplace(color, brush);
    return brush;
}

TSize MeasureText(const TFont& font, const std::string& text) {
    MeasuringContext context(FontHandle(font));
    TEXTMETRICW metrics{};
    GetTextMetricsW(context.Dc(), &metrics);
    const std::wstring wide = Widen(text);
    SIZE size{0, 0};
    if (!wide.empty()) GetTextExtentPoint32W(context.Dc(), wide.c_str(), static_cast<int>(wide.size()), &size);
    return {size.cx, metrics.tmAscent + metrics.tmDescent};
}

}  // namespace vcl::win32

namespace vcl::backend {

using namespace vcl::win32;

int LineHeight(const TFont& font) { return MeasureText(font, "").height; }

int ScreenPixelsPerInch() { return ScreenCaps(LOGPIXELSY); }
int ScreenColorDepth() { return ScreenCaps(BITSPIXEL) * ScreenCaps(PLANES); }
TRect PrimaryScreen() { return {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)}; }

}  // namespace vcl::backend
