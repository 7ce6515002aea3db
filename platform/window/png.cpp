/*
 * Writes an RGB picture as a PNG file. The rows are flipped to top-down order, and each gets a
 * zero filter byte. They are wrapped in a zlib stream of stored (uncompressed) deflate blocks,
 * followed by the stream's Adler-32. The file is then written as IHDR, IDAT and IEND chunks, each
 * closed by a CRC-32 of its type and body. The single writer keeps its two buffers from call to
 * call.
 */
#include "platform/window/png.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

// One writer for the run: its buffers are kept between pictures.
class PngWriter {
 public:
  bool Write(const std::string& path, const uint8_t* rgbBottomUp, int width, int height) {
    // The rows top down, each after its filter byte (none).
    const size_t line = static_cast<size_t>(width) * 3;
    // Each row takes width * 3 bytes plus its filter byte: at 640 x 480 that is 1921 * 480 =
    // 922080 bytes.
    raw_.resize((line + 1) * static_cast<size_t>(height));
    for (int y = 0; y < height; ++y) {
      uint8_t* out = &raw_[(line + 1) * static_cast<size_t>(y)];
      out[0] = 0;
      std::memcpy(out + 1, rgbBottomUp + line * static_cast<size_t>(height - 1 - y), line);
    }
    constexpr size_t kBlock = 65535;
    data_.clear();
    // Each block of up to 65535 bytes adds a 5-byte header, and the zlib header and Adler-32 add 6
    // bytes more.
    data_.reserve(raw_.size() + (raw_.size() / kBlock + 1) * 5 + 6);
    data_.push_back(0x78);  // deflate, 32 KB window, no dictionary, fastest
    data_.push_back(0x01);
    // The at == 0 case gives an empty picture one final empty block.
    for (size_t at = 0; at < raw_.size() || at == 0; at += kBlock) {
      const size_t n = std::min(kBlock, raw_.size() - at);
      // The first byte is 1 on the last block only (final, stored); the length follows low byte
      // first, then its complement.
      const uint8_t header[] = {uint8_t(at + n == raw_.size() ? 1 : 0), uint8_t(n), uint8_t(n >> 8),
                                uint8_t(~n), uint8_t(~n >> 8)};
      data_.insert(data_.end(), header, header + sizeof header);
      data_.insert(data_.end(), raw_.begin() + at, raw_.begin() + at + n);
    }
    const uint32_t adler = Adler(raw_.data(), raw_.size());
    // zlib stores the Adler-32 high byte first.
    for (int shift = 24; shift >= 0; shift -= 8) data_.push_back(uint8_t(adler >> shift));

    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    static const uint8_t kSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    std::fwrite(kSignature, 1, sizeof kSignature, f);
    uint8_t header[13] = {};
    Big32(header, static_cast<uint32_t>(width));
    Big32(header + 4, static_cast<uint32_t>(height));
    header[8] = 8;  // bits a channel
    header[9] = 2;  // red, green, blue
    Chunk(f, "IHDR", header, sizeof header);
    Chunk(f, "IDAT", data_.data(), data_.size());
    Chunk(f, "IEND", nullptr, 0);
    // The stream's error flag is checked before fclose, and a failing fclose also returns false.
    const bool written = !std::ferror(f);
    return std::fclose(f) == 0 && written;
  }

 private:
  static void Big32(uint8_t* out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out[i] = uint8_t(v >> (24 - 8 * i));
  }
  // Sums of up to 5552 bytes fit 32 bits before the modulo.
  static uint32_t Adler(const uint8_t* p, size_t n) {
    uint32_t a = 1, b = 0;
    while (n) {
      const size_t part = std::min<size_t>(n, 5552);
      for (size_t i = 0; i < part; ++i) b += a += p[i];
      a %= 65521;
      b %= 65521;
      p += part;
      n -= part;
    }
    return b << 16 | a;
  }
  static uint32_t Crc(uint32_t crc, const uint8_t* p, size_t n) {
    static const std::array<uint32_t, 256> table = [] {
      std::array<uint32_t, 256> t{};
      for (uint32_t i = 0; i < 256; ++i) {
        uint32_t c = i;
        // This builds the reflected CRC-32 table once, on the first call.
        for (int k = 0; k < 8; ++k) c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        t[i] = c;
      }
      return t;
    }();
    for (size_t i = 0; i < n; ++i) crc = table[(crc ^ p[i]) & 0xFF] ^ (crc >> 8);
    return crc;
  }
  static void Chunk(FILE* f, const char* type, const uint8_t* body, size_t n) {
    uint8_t length[4], crc[4];
    Big32(length, static_cast<uint32_t>(n));
    const auto* name = reinterpret_cast<const uint8_t*>(type);
    // PNG's CRC starts at all ones, covers the four type bytes and then the body, and is inverted
    // at the end.
    Big32(crc, ~Crc(Crc(0xFFFFFFFFu, name, 4), body, n));
    std::fwrite(length, 1, 4, f);
    std::fwrite(name, 1, 4, f);
    if (n) std::fwrite(body, 1, n, f);
    std::fwrite(crc, 1, 4, f);
  }

  std::vector<uint8_t> raw_, data_;  // kept: a test asks for hundreds of pictures
};

PngWriter g_png;

}  // namespace

bool PLATW_WritePng(const std::string& path, const uint8_t* rgbBottomUp, int width, int height) {
  return g_png.Write(path, rgbBottomUp, width, height);
}

