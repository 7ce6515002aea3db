#pragma once
// PNG files of the pictures an end-to-end test asks for (testcontrol.cpp).
#include <cstdint>
#include <string>

// Writes the picture (red, green and blue bytes, the bottom row first) to path as a PNG; false
// when the file cannot be written. Its image data go in stored deflate blocks: writing one costs
// the copy of its rows and two checksums, where compressing them was a sixth of the CPU time of
// a game under test, and a test reads it back as cheaply. About 0.9 MB a picture at 640 x 480.
bool PLATW_WritePng(const std::string& path, const uint8_t* rgbBottomUp, int width, int height);
