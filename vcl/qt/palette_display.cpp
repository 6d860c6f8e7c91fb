// Displays of 8 bits per pixel on X11. Qt's X11 platform paints a window into an image of the
// screen's pixel format and knows none for 8 bits (Debian's Qt is built without the native
// painting that would serve them), so every painter on a window would stay inactive and the
// first caret drawn would dereference the missing paint engine. The palette platform is Qt's
// X11 platform with backing stores of its own: windows are painted into a 32-bit image, and
// each colour is shown by an entry of the screen's default colour map (ColourMap below).
//
// Compiled into the program, not loaded from Qt's plug-in folder.
#define QT_STATICPLUGIN

#include "vcl/qt/palette_display.h"

#include <algorithm>
#include <cstdlib>
#include <unordered_map>
#include <vector>

#include <QGuiApplication>
#include <QImage>
#include <QScreen>
#include <QWindow>
#include <qpa/qplatformbackingstore.h>
#include <qpa/qplatformintegration.h>
#include <qpa/qplatformintegrationfactory_p.h>
#include <qpa/qplatformintegrationplugin.h>
#include <xcb/xcb.h>

namespace vcl::qt {

namespace {

xcb_connection_t* Connection() {
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 != nullptr ? x11->connection() : nullptr;
}

// The colours of one colour map, which other programs share: first colours spread over all
// there are, coarse ones first so that even a crowded map gets a spread (a cube of 3 x 3 x 3,
// then of 5 x 5 x 5, then greys), then each colour as it is first drawn while the map has
// room; once it is full, the nearest colour allocated.
class ColourMap {
public:
    uint8_t PixelOf(xcb_connection_t* connection, xcb_colormap_t map, QRgb rgb) {
        if (!cubeAllocated_) AllocateCube(connection, map);
        auto found = pixels_.find(rgb);
        if (found != pixels_.end()) return found->second;
        uint8_t pixel = full_ ? Nearest(rgb) : Allocate(connection, map, rgb);
        pixels_.emplace(rgb, pixel);
        return pixel;
    }

private:
    void AllocateCube(xcb_connection_t* connection, xcb_colormap_t map) {
        cubeAllocated_ = true;
        for (const std::vector<int>& levels : {std::vector<int>{0, 128, 255}, std::vector<int>{0, 64, 128, 191, 255}}) {
            for (int r : levels)
                for (int g : levels)
                    for (int b : levels) AllocateOnce(connection, map, qRgb(r, g, b));
        }
        for (int grey = 0; grey <= 255; grey += 17) AllocateOnce(connection, map, qRgb(grey, grey, grey));
    }

    void AllocateOnce(xcb_connection_t* connection, xcb_colormap_t map, QRgb rgb) {
        if (full_ || pixels_.count(rgb) != 0) return;
        const uint8_t pixel = Allocate(connection, map, rgb);
        if (!full_) pixels_.emplace(rgb, pixel);
    }

    uint8_t Allocate(xcb_connection_t* connection, xcb_colormap_t map, QRgb rgb) {
        auto cookie = xcb_alloc_color(connection, map, uint16_t(qRed(rgb) * 257), uint16_t(qGreen(rgb) * 257), uint16_t(qBlue(rgb) * 257));
        xcb_alloc_color_reply_t* reply = xcb_alloc_color_reply(connection, cookie, nullptr);
        if (reply == nullptr) {
            full_ = true;
            return Nearest(rgb);
        }
        uint8_t pixel = uint8_t(reply->pixel);
        allocated_.push_back({qRgb(reply->red >> 8, reply->green >> 8, reply->blue >> 8), pixel});
        std::free(reply);
        return pixel;
    }
    uint8_t Nearest(QRgb rgb) const {
        uint8_t best = 0;
        int bestDistance = 1 << 30;
        for (const auto& [colour, pixel] : allocated_) {
            int dr = qRed(colour) - qRed(rgb), dg = qGreen(colour) - qGreen(rgb), db = qBlue(colour) - qBlue(rgb);
            int distance = dr * dr + dg * dg + db * db;
            if (distance < bestDistance) {
                bestDistance = distance;
                best = pixel;
            }
        }
        return best;
    }

    std::unordered_map<QRgb, uint8_t> pixels_;
    std::vector<std::pair<QRgb, uint8_t>> allocated_;
    bool full_ = false;
    bool cubeAllocated_ = false;
};

ColourMap& SharedColourMap() {
    static ColourMap map;
    return map;
}

class PaletteBackingStore : public QPlatformBackingStore {
public:
    explicit PaletteBackingStore(QWindow* window) : QPlatformBackingStore(window) {}
    ~PaletteBackingStore() override {
        if (gc_ != 0 && Connection() != nullptr) xcb_free_gc(Connection(), gc_);
    }

    QPaintDevice* paintDevice() override { return &image_; }
    void resize(const QSize& size, const QRegion&) override {
        if (image_.size() != size) image_ = QImage(size, QImage::Format_RGB32);
    }
    void flush(QWindow* window, const QRegion& region, const QPoint& offset) override {
        xcb_connection_t* connection = Connection();
        if (connection == nullptr || image_.isNull()) return;
        const xcb_window_t id = xcb_window_t(window->winId());
        if (gc_ == 0) Prepare(connection, id);
        for (const QRect& rect : region) Put(connection, id, rect.translated(offset) & image_.rect(), rect.topLeft());
        xcb_flush(connection);
    }

private:
    void Prepare(xcb_connection_t* connection, xcb_window_t id) {
        gc_ = xcb_generate_id(connection);
        xcb_create_gc(connection, gc_, id, 0, nullptr);
        // Qt gives each window a colour map of its own, which no window manager installs on a
        // display that shows one map at a time; the screen's default map is the one shown.
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
        xcb_get_window_attributes_reply_t* attributes = xcb_get_window_attributes_reply(connection, xcb_get_window_attributes(connection, id), nullptr);
        if (attributes != nullptr) {
            colourMap_ = attributes->colormap;
            if (attributes->visual == screen->root_visual) {
                colourMap_ = screen->default_colormap;
                xcb_change_window_attributes(connection, id, XCB_CW_COLORMAP, &colourMap_);
            }
            std::free(attributes);
        }
        // Rows per request, below the server's largest request.
        maxBytes_ = std::max<uint32_t>(4096, xcb_get_maximum_request_length(connection) * 4 - 64);
    }

    void Put(xcb_connection_t* connection, xcb_window_t id, const QRect& source, QPoint target) {
        if (source.isEmpty()) return;
        const int stride = (source.width() + 3) & ~3;
        const int rowsPerRequest = std::max(1, int(maxBytes_ / uint32_t(stride)));
        std::vector<uint8_t> pixels;
        for (int top = 0; top < source.height(); top += rowsPerRequest) {
            const int rows = std::min(rowsPerRequest, source.height() - top);
            pixels.assign(size_t(stride) * rows, 0);
            for (int y = 0; y < rows; ++y) {
                const QRgb* line = reinterpret_cast<const QRgb*>(image_.constScanLine(source.top() + top + y)) + source.left();
                for (int x = 0; x < source.width(); ++x)
                    pixels[size_t(y) * stride + x] = SharedColourMap().PixelOf(connection, colourMap_, line[x] | 0xff000000u);
            }
            xcb_put_image(connection, XCB_IMAGE_FORMAT_Z_PIXMAP, id, gc_, uint16_t(source.width()), uint16_t(rows), int16_t(target.x()),
                          int16_t(target.y() + top), 0, 8, uint32_t(pixels.size()), pixels.data());
        }
    }

    QImage image_;
    xcb_gcontext_t gc_ = 0;
    xcb_colormap_t colourMap_ = 0;
    uint32_t maxBytes_ = 0;
};

// Qt's X11 platform as it is, but for its backing stores.
class PaletteIntegration : public QPlatformIntegration {
public:
    explicit PaletteIntegration(QPlatformIntegration* x11) : x11_(x11) {}
    ~PaletteIntegration() override { delete x11_; }

    bool hasCapability(Capability capability) const override { return capability != OpenGL && capability != ThreadedOpenGL && x11_->hasCapability(capability); }
    QPlatformPixmap* createPlatformPixmap(QPlatformPixmap::PixelType type) const override { return x11_->createPlatformPixmap(type); }
    QPlatformWindow* createPlatformWindow(QWindow* window) const override { return x11_->createPlatformWindow(window); }
    QPlatformWindow* createForeignWindow(QWindow* window, WId id) const override { return x11_->createForeignWindow(window, id); }
    QPlatformBackingStore* createPlatformBackingStore(QWindow* window) const override { return new PaletteBackingStore(window); }
    QAbstractEventDispatcher* createEventDispatcher() const override { return x11_->createEventDispatcher(); }
    void initialize() override { x11_->initialize(); }
    void destroy() override { x11_->destroy(); }
    QPlatformFontDatabase* fontDatabase() const override { return x11_->fontDatabase(); }
    QPlatformClipboard* clipboard() const override { return x11_->clipboard(); }
    QPlatformDrag* drag() const override { return x11_->drag(); }
    QPlatformInputContext* inputContext() const override { return x11_->inputContext(); }
    QPlatformAccessibility* accessibility() const override { return x11_->accessibility(); }
    QPlatformNativeInterface* nativeInterface() const override { return x11_->nativeInterface(); }
    QPlatformServices* services() const override { return x11_->services(); }
    QVariant styleHint(StyleHint hint) const override { return x11_->styleHint(hint); }
    Qt::WindowState defaultWindowState(Qt::WindowFlags flags) const override { return x11_->defaultWindowState(flags); }
    Qt::KeyboardModifiers queryKeyboardModifiers() const override { return x11_->queryKeyboardModifiers(); }
    QList<int> possibleKeys(const QKeyEvent* event) const override { return x11_->possibleKeys(event); }
    QStringList themeNames() const override { return x11_->themeNames(); }
    QPlatformTheme* createPlatformTheme(const QString& name) const override { return x11_->createPlatformTheme(name); }
    QPlatformSessionManager* createPlatformSessionManager(const QString& id, const QString& key) const override { return x11_->createPlatformSessionManager(id, key); }
    void sync() override { x11_->sync(); }
    void setApplicationIcon(const QIcon& icon) const override { x11_->setApplicationIcon(icon); }
    void beep() const override { x11_->beep(); }
    void quit() const override { x11_->quit(); }

private:
    QPlatformIntegration* x11_;
};

}  // namespace

bool NeedsPaletteDisplay() {
    if (QGuiApplication::platformName() != QLatin1String("xcb")) return false;
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen != nullptr && screen->depth() == 8;
}

}  // namespace vcl::qt

// A platform plug-in compiled into the program; its key is kPalettePlatform.
class PaletteIntegrationPlugin : public QPlatformIntegrationPlugin {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "org.qt-project.Qt.QPA.QPlatformIntegrationFactoryInterface.5.3" FILE "palette_display.json")

public:
    QPlatformIntegration* create(const QString&, const QStringList& parameters, int& argc, char** argv) override {
        QPlatformIntegration* x11 = QPlatformIntegrationFactory::create(QStringLiteral("xcb"), parameters, argc, argv);
        return x11 != nullptr ? new vcl::qt::PaletteIntegration(x11) : nullptr;
    }
};

#include "palette_display.moc"
