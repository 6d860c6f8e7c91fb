// Fonts, colours and text metrics, and what the screen tells of itself.
#include "vcl/win32/win32.h"
#include "vcl/win32/text.h"

#include <algorithm>
#include <cmath>
#include <iterator>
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

HFONT CreateFontOf(const TFont& font, int width) {
    return CreateFontW(font.height, width, 0, 0, font.bold ? FW_BOLD : FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                       OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE,
                       Widen(font.name).c_str());
}

// A stretch is measured on a text of every letter and digit, so no one glyph decides it.
constexpr wchar_t kStretchProbe[] = L"ABCDEFGHIJKLMNOPQRSTUVWXYZ abcdefghijklmnopqrstuvwxyz 0123456789";

struct Widths {
    int average = 0;  // the system's average character width, what CreateFont's width scales
    int probe = 0;
};

Widths WidthsOf(HFONT handle) {
    MeasuringContext context(handle);
    TEXTMETRICW metrics{};
    GetTextMetricsW(context.Dc(), &metrics);
    SIZE size{};
    GetTextExtentPoint32W(context.Dc(), kStretchProbe, static_cast<int>(std::size(kStretchProbe) - 1), &size);
    return {metrics.tmAveCharWidth, size.cx};
}

struct Realized {
    HFONT handle = nullptr;
    double spacing = 1;
};

// The font by name, height, style and stretch. The system stretches a face only by whole
// average character widths (an eighth of the width at 14 pixels), so the nearest of those is
// taken and the advances of painted text make up the rest (TextSpacing).
Realized MakeFont(const TFont& font) {
    HFONT natural = CreateFontOf(font, 0);
    if (natural == nullptr || font.stretch == 100) return {natural, 1};
    const Widths before = WidthsOf(natural);
    const int width = std::max(1, static_cast<int>(std::lround(before.average * font.stretch / 100.0)));
    HFONT stretched = width != before.average ? CreateFontOf(font, width) : nullptr;
    if (stretched == nullptr) stretched = natural;
    else DeleteObject(natural);
    const int after = WidthsOf(stretched).probe;
    const double wanted = before.probe * font.stretch / 100.0;
    return {stretched, after > 0 ? wanted / after : 1};
}

const Realized& RealizedFont(const TFont& font) {
    // The blank spacing is the painter's: fonts differing only in it are one font.
    static std::map<std::tuple<std::string, int, bool, int>, Realized> fonts;
    auto key = std::make_tuple(font.name, font.height, font.bold, font.stretch);
    auto found = fonts.find(key);
    if (found != fonts.end()) return found->second;
    Realized made = MakeFont(font);
    if (made.handle == nullptr) made = {static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT)), 1};
    return fonts.emplace(key, made).first->second;
}

}  // namespace

HFONT FontHandle(const TFont& font) { return RealizedFont(font).handle; }

double TextSpacing(const TFont& font) { return RealizedFont(font).spacing; }

std::vector<int> SpacedAdvances(HDC dc, const TFont& font, std::wstring_view text) {
    std::vector<int> advances(text.size());
    if (text.empty()) return advances;
    std::vector<int> ends(text.size());
    SIZE size{};
    GetTextExtentExPointW(dc, text.data(), static_cast<int>(text.size()), 0, nullptr, ends.data(), &size);
    const double spacing = TextSpacing(font);
    int previous = 0;
    int blanks = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == L' ') ++blanks;
        const int end = static_cast<int>(std::lround(ends[i] * spacing)) + blanks * font.blankSpacing;
        advances[i] = end - previous;
        previous = end;
    }
    return advances;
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
    const auto blanks = static_cast<int>(std::count(wide.begin(), wide.end(), L' '));
    const int width = static_cast<int>(std::lround(size.cx * TextSpacing(font))) + blanks * font.blankSpacing;
    return {width, metrics.tmAscent + metrics.tmDescent};
}

}  // namespace vcl::win32

namespace vcl::backend {

using namespace vcl::win32;

int LineHeight(const TFont& font) { return MeasureText(font, "").height; }

int ScreenPixelsPerInch() { return ScreenCaps(LOGPIXELSY); }
int ScreenColorDepth() { return ScreenCaps(BITSPIXEL) * ScreenCaps(PLANES); }
TRect PrimaryScreen() { return {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)}; }

}  // namespace vcl::backend
