/*
 * Builds a 64×64 RGB PNG in memory from a seed. The seed picks a hue, and each pixel is shaded
 * from it, with a lighter ring and diamond. The rows are wrapped in a zlib stream of stored blocks
 * inside IHDR, IDAT and IEND chunks, each with its CRC. The same seed always gives the same bytes.
 */
#include "platform/IconRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include <lzma.h>

namespace orlo::devserver {
namespace {

constexpr int kSize = 64;

void AppendBigEndian(std::string& out, std::uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8)
        out += static_cast<char>((value >> shift) & 0xff);
}

// The length counts only the data, while the CRC covers type plus data, as PNG requires;
// lzma_crc32 gives that CRC-32 when started from 0.
void AppendChunk(std::string& png, const char* type, const std::string& data) {
    AppendBigEndian(png, static_cast<std::uint32_t>(data.size()));
    std::string typed(type, 4);
    typed += data;
    png += typed;
    AppendBigEndian(
        png, lzma_crc32(reinterpret_cast<const std::uint8_t*>(typed.data()), typed.size(), 0));
}

// The zlib checksum: two running sums modulo 65521, written after the deflate data.
std::uint32_t Adler32(const std::string& data) {
    std::uint32_t a = 1, b = 0;
    for (const unsigned char byte : data) {
        a = (a + byte) % 65521;
        b = (b + a) % 65521;
    }
    return (b << 16) | a;
}

// A zlib stream of stored (uncompressed) deflate blocks: small icons need no compression.
std::string ZlibStored(const std::string& data) {
    std::string out("\x78\x01", 2);
    std::size_t offset = 0;
    // A do-while, so even empty data writes one final empty block; each block holds at most 65535
    // bytes, and the 12,352-byte image fits in one.
    do {
        const std::size_t length = std::min<std::size_t>(data.size() - offset, 65535);
        const bool last = offset + length == data.size();
        // This byte sets only the final-block bit and leaves the block type at stored.
        out += static_cast<char>(last ? 1 : 0);
        // LEN in little-endian order, followed by its one's complement NLEN.
        out += static_cast<char>(length & 0xff);
        out += static_cast<char>(length >> 8);
        out += static_cast<char>(~length & 0xff);
        out += static_cast<char>((~length >> 8) & 0xff);
        out.append(data, offset, length);
        offset += length;
    } while (offset < data.size());
    AppendBigEndian(out, Adler32(data));
    return out;
}

struct Colour {
    double r, g, b;
};

// Turns a hue in degrees into a colour at saturation 0.65 and value 0.85. Each channel of the pure
// hue, in 0 to 1, is lifted toward white, so 1 becomes 0.85 and 0 becomes 0.2975; hue 0 gives
// (0.85, 0.2975, 0.2975).
Colour HueColour(double hue) {
    const double h = std::fmod(hue, 360.0) / 60.0;
    const double x = 1.0 - std::fabs(std::fmod(h, 2.0) - 1.0);
    const double s = 0.65, v = 0.85;
    Colour c{};
    // The integer part of h, 0 to 5, picks the sector of the hue circle, and x ramps the middle
    // channel within it.
    switch (static_cast<int>(h)) {
        case 0:
            c = {1, x, 0};
            break;
        case 1:
            c = {x, 1, 0};
            break;
        case 2:
            c = {0, 1, x};
            break;
        case 3:
            c = {0, x, 1};
            break;
        case 4:
            c = {x, 0, 1};
            break;
        default:
            c = {1, 0, x};
            break;
    }
    auto shade = [&](double channel) { return (1.0 - s + s * channel) * v; };
    return {shade(c.r), shade(c.g), shade(c.b)};
}

}  // namespace

std::string RenderGameIconPng(std::uint32_t seed) {
    // The product wraps modulo 2^32 before "% 360"; seed 1001 gives 47047 % 360 = 247 degrees.
    const Colour base = HueColour(static_cast<double>((seed * 47u) % 360u));
    std::string pixels;
    pixels.reserve(kSize * (1 + kSize * 3));
    for (int y = 0; y < kSize; ++y) {
        // Each PNG row begins with its filter type byte, so a row is 1 + 64 × 3 bytes.
        pixels += '\0';  // filter: none
        for (int x = 0; x < kSize; ++x) {
            // light grows from 0.75 at the top left to about 1.24 at the bottom right; channels
            // above 1 are clamped to 255.
            const double light = 0.75 + 0.5 * (x + y) / (2.0 * kSize);
            // kSize / 2 is the integer 32, so the centre lies at 31.5, between the two middle
            // pixels.
            const double dx = x - kSize / 2 + 0.5, dy = y - kSize / 2 + 0.5;
            const double radius = std::sqrt(dx * dx + dy * dy);
            const bool ring = radius > 14 && radius < 20;
            const bool core = std::abs(dx) + std::abs(dy) < 8;
            auto channel = [&](double value) {
                // Ring pixels (radius 14 to 20) and diamond pixels ignore the gradient and sit
                // near white, at 0.9 to 1.0.
                const double lit = ring || core ? 0.9 + 0.1 * value : value * light;
                return static_cast<char>(std::clamp(lit, 0.0, 1.0) * 255.0);
            };
            pixels += channel(base.r);
            pixels += channel(base.g);
            pixels += channel(base.b);
        }
    }

    std::string header;
    AppendBigEndian(header, kSize);
    AppendBigEndian(header, kSize);
    header += static_cast<char>(8);  // bit depth
    header += static_cast<char>(2);  // colour type: RGB
    header += std::string(3, '\0');  // compression, filter, interlace

    std::string png("\x89PNG\r\n\x1a\n", 8);
    AppendChunk(png, "IHDR", header);
    AppendChunk(png, "IDAT", ZlibStored(pixels));
    AppendChunk(png, "IEND", std::string());
    return png;
}

}  // namespace orlo::devserver
