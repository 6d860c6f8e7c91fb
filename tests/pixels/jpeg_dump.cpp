// Decodes a JPEG file as the window's picture box does and writes the pixels as a binary PPM
// on standard output, so that they can be compared byte for byte with another decoder's.
//   jpeg_dump geld.jpg 0   > full-colour.ppm      (24-bit RGB)
//   jpeg_dump geld.jpg 236 > palette.ppm          (at most 236 colours, each pixel's colour)
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

#include "vcl/jpeg.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fputs("usage: jpeg_dump <file.jpg> <colours, 0 for full colour>\n", stderr);
        return 2;
    }
#ifdef _WIN32
    _setmode(_fileno(stdout), _O_BINARY);
#endif
    std::ifstream file(argv[1], std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    try {
        const vcl::TPixelBuffer image = vcl::DecodeJpeg(bytes, std::atoi(argv[2]));
        std::printf("P6\n%d %d\n255\n", image.width, image.height);
        for (int y = 0; y < image.height; ++y) {
            for (int x = 0; x < image.width; ++x) {
                const vcl::TPixel pixel = image.PixelAt(x, y);
                const unsigned char rgb[3] = {static_cast<unsigned char>(pixel >> 16), static_cast<unsigned char>(pixel >> 8),
                                              static_cast<unsigned char>(pixel)};
                std::fwrite(rgb, 1, 3, stdout);
            }
        }
    } catch (const std::exception& error) {
        std::fprintf(stderr, "jpeg_dump: %s\n", error.what());
        return 1;
    }
    return std::fflush(stdout) == 0 ? 0 : 1;
}
