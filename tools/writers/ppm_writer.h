#pragma once
// Writes source texture images: binary "P6" (red, green, blue) and "P7" (red, green, blue,
// alpha) PPM files, rows top first.
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

struct vnPPM_IMAGE {
  int32_t kind = 6;          // 6 or 7
  uint32_t width = 0;
  uint32_t height = 0;
  uint32_t maxval = 255;     // samples are written as given, whatever the maximum says
  std::string comment;       // written as a "# ..." line after the magic when not empty
  std::vector<uint8_t> pixels;  // width x height x (3 or 4) bytes
};

// The file's bytes; empty (with a trace) when the kind or the pixel count is wrong.
std::vector<uint8_t> vnWRITE_PPM(const vnPPM_IMAGE& image);
// Writes the file, making no folders; false (with a trace) when it cannot.
bool vnWRITE_PPMFile(const std::string& path, const vnPPM_IMAGE& image);

// The image at half its width and height (at least one pixel each), each pixel the mean of the
// two by two it stands for: the low-detail ("_l") variant of a texture.
vnPPM_IMAGE vnPPM_Halved(const vnPPM_IMAGE& image);
// The low-detail variant's path beside the file's: "a/b.ppm" gives "a/b_l.ppm".
std::string vnPPM_LowDetailPath(const std::string& path);

// A sheet of numbered cells, for tests that must see which frame of a texture was drawn: cells of
// cellWidth x cellHeight pixels (fractions allowed), columns x rows of them from the top left,
// cell n (row by row) filled with vnPPM_CellColour(n); what lies outside the grid is black.
vnPPM_IMAGE vnPPM_NumberedCells(int32_t kind, uint32_t size, uint32_t columns, uint32_t rows,
                                float cellWidth, float cellHeight);
// The colour (red, green, blue) of cell n: 16 colours far apart from one another, none black.
std::array<uint8_t, 3> vnPPM_CellColour(uint32_t n);
