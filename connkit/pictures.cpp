#include "connkit/pictures.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

namespace connkit {
namespace {

namespace fs = std::filesystem;

constexpr int32_t kHeaderBytes = 54;
constexpr int32_t kInfoHeaderBytes = 40;
constexpr int32_t kBitsPerPixel = 24;

// The user's cache folder for the component, made private to the user.
std::optional<fs::path> pictureFolder() {
    const char* cache = std::getenv("XDG_CACHE_HOME");
    const char* home = std::getenv("HOME");
    const bool hasCache = cache != nullptr && *cache != '\0';
    if (!hasCache && (home == nullptr || *home == '\0')) {
        return std::nullopt;
    }
    const fs::path dir = (hasCache ? fs::path(cache) : fs::path(home) / ".cache") / "connkit2";
    std::error_code ec;
    fs::create_directories(dir, ec);
    fs::permissions(dir, fs::perms::owner_all, ec);
    return dir;
}

} // namespace

std::optional<std::string> writePicture(const std::string& name, int32_t width, int32_t height,
                                        const PixelColour& colour) {
    const std::optional<fs::path> dir = pictureFolder();
    if (!dir) {
        return std::nullopt;
    }
    const int32_t rowBytes = (width * 3 + 3) / 4 * 4;
    const int32_t pixelBytes = rowBytes * height;
    std::string bmp(size_t(kHeaderBytes + pixelBytes), '\0');
    auto put32 = [&bmp](size_t at, int32_t v) {
        for (size_t i = 0; i < 4; ++i) {
            bmp[at + i] = char((uint32_t(v) >> (8 * i)) & 0xFF);
        }
    };
    bmp[0] = 'B';
    bmp[1] = 'M';
    put32(2, kHeaderBytes + pixelBytes);
    put32(10, kHeaderBytes);
    put32(14, kInfoHeaderBytes);
    put32(18, width);
    put32(22, height);
    bmp[26] = 1; // one plane
    bmp[28] = char(kBitsPerPixel);
    put32(34, pixelBytes);
    for (int32_t y = 0; y < height; ++y) {
        for (int32_t x = 0; x < width; ++x) {
            const tbxui::Rgb c = colour(x, y);
            // Rows are stored from the bottom up, each pixel as blue, green, red.
            const size_t at = size_t(kHeaderBytes + (height - 1 - y) * rowBytes + x * 3);
            bmp[at] = char(c.b);
            bmp[at + 1] = char(c.g);
            bmp[at + 2] = char(c.r);
        }
    }
    // Written aside and renamed into place, so that a program reading the picture meanwhile
    // (another instance drawing the same one) never sees a file cut short.
    const fs::path file = *dir / name;
    const fs::path aside = *dir / (name + "." + std::to_string(::getpid()) + ".new");
    {
        std::ofstream out(aside, std::ios::binary | std::ios::trunc);
        out << bmp;
        if (!out.flush()) {
            return std::nullopt;
        }
    }
    std::error_code ec;
    fs::rename(aside, file, ec);
    if (ec) {
        fs::remove(aside, ec);
        return std::nullopt;
    }
    return file.string();
}

} // namespace connkit
