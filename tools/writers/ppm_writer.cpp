/*
 * Builds P6 and P7 images in memory and on disk, and makes test textures. vnWRITE_PPM checks the
 * kind and the pixel count, then puts a text header in front of the raw samples; vnWRITE_PPMFile
 * writes only what it returns. vnPPM_NumberedCells fills each grid cell through vnPPM_CellColour,
 * while vnPPM_Halved and vnPPM_LowDetailPath give a texture's low-detail copy and its name.
 */
#include "tools/writers/ppm_writer.h"

#include <algorithm>

#include "platform/trace.h"
#include "tools/writers/file_writer.h"

std::vector<uint8_t> vnWRITE_PPM(const vnPPM_IMAGE& image) {
  // Kind 7 carries alpha, so a 2x2 P7 image needs 16 bytes of pixels and a 2x2 P6 image needs 12;
  // any other length or kind gives an empty result.
  const uint32_t channels = image.kind == 7 ? 4 : 3;
  if ((image.kind != 6 && image.kind != 7) ||
      image.pixels.size() != static_cast<size_t>(image.width) * image.height * channels) {
    PLAT_Trace("vnWRITE_PPM: P%d image of %ux%u with %zu bytes of pixels\n", image.kind,
               image.width, image.height, image.pixels.size());
    return {};
  }
  // The header is the magic, the optional comment, "width height" and then maxval, each on its own
  // line, with the binary samples right after it.
  std::string header = "P" + std::to_string(image.kind) + "\n";
  if (!image.comment.empty()) header += "# " + image.comment + "\n";
  header += std::to_string(image.width) + " " + std::to_string(image.height) + "\n" +
            std::to_string(image.maxval) + "\n";
  std::vector<uint8_t> out(header.begin(), header.end());
  out.insert(out.end(), image.pixels.begin(), image.pixels.end());
  return out;
}

bool vnWRITE_PPMFile(const std::string& path, const vnPPM_IMAGE& image) {
  const std::vector<uint8_t> bytes = vnWRITE_PPM(image);
  if (bytes.empty()) return false;
  return vnWRITE_WholeFile("vnWRITE_PPMFile", path, bytes.data(), bytes.size());
}

std::array<uint8_t, 3> vnPPM_CellColour(uint32_t n) {
  // Each channel one of four levels, from the number's base-4 digits, so that two cells differ
  // by at least a quarter of the range in some channel.
  static constexpr uint8_t kLevels[4] = {40, 110, 180, 250};
  // Only n mod 16 counts, so cells 5 and 21 share a colour. For n=5, red (5%4=1) is 110, green
  // (5/4=1) is 110 and blue ((5+1)%4=2) is 180.
  const uint32_t k = n % 16;
  return {kLevels[k % 4], kLevels[(k / 4) % 4], kLevels[(k + k / 4) % 4]};
}

vnPPM_IMAGE vnPPM_Halved(const vnPPM_IMAGE& image) {
  const uint32_t channels = image.kind == 7 ? 4 : 3;
  vnPPM_IMAGE half = image;
  half.width = std::max(image.width / 2, 1u);
  half.height = std::max(image.height / 2, 1u);
  half.pixels.assign(static_cast<size_t>(half.width) * half.height * channels, 0);
  for (uint32_t y = 0; y < half.height; ++y)
    for (uint32_t x = 0; x < half.width; ++x)
      for (uint32_t c = 0; c < channels; ++c) {
        // n counts only the source pixels that exist, so at an edge the mean is taken over fewer
        // than four; a 1x1 image stays 1x1 with its own value.
        uint32_t sum = 0, n = 0;
        for (uint32_t dy = 0; dy < 2; ++dy)
          for (uint32_t dx = 0; dx < 2; ++dx) {
            const uint32_t sx = x * 2 + dx, sy = y * 2 + dy;
            if (sx >= image.width || sy >= image.height) continue;
            sum += image.pixels[(static_cast<size_t>(sy) * image.width + sx) * channels + c];
            ++n;
          }
        half.pixels[(static_cast<size_t>(y) * half.width + x) * channels + c] = static_cast<uint8_t>(sum / n);
      }
  return half;
}

std::string vnPPM_LowDetailPath(const std::string& path) {
  const size_t slash = path.find_last_of("/\\");
  const size_t dot = path.rfind('.');
  // A dot before the last slash belongs to a folder, so "a.b/c" gives "a.b/c_l".
  const size_t stem = dot == std::string::npos || (slash != std::string::npos && dot < slash) ? path.size() : dot;
  return path.substr(0, stem) + "_l" + path.substr(stem);
}

vnPPM_IMAGE vnPPM_NumberedCells(int32_t kind, uint32_t size, uint32_t columns, uint32_t rows,
                                float cellWidth, float cellHeight) {
  vnPPM_IMAGE image;
  image.kind = kind;
  image.width = image.height = size;
  const uint32_t channels = kind == 7 ? 4 : 3;
  image.pixels.assign(static_cast<size_t>(size) * size * channels, 0);
  for (uint32_t y = 0; y < size; ++y) {
    for (uint32_t x = 0; x < size; ++x) {
      uint8_t* p = &image.pixels[(static_cast<size_t>(y) * size + x) * channels];
      // Alpha is set opaque everywhere, even on the black area outside the grid.
      if (channels == 4) p[3] = 255;
      // Each pixel goes by its centre: with cellWidth 2.5, pixel 2 (centre 2.5) falls in column 1
      // and pixel 1 (centre 1.5) in column 0.
      const auto col = static_cast<uint32_t>((static_cast<float>(x) + 0.5f) / cellWidth);
      const auto row = static_cast<uint32_t>((static_cast<float>(y) + 0.5f) / cellHeight);
      if (col >= columns || row >= rows) continue;
      const std::array<uint8_t, 3> c = vnPPM_CellColour(row * columns + col);
      for (uint32_t i = 0; i < 3; ++i) p[i] = c[i];
    }
  }
  return image;
}
