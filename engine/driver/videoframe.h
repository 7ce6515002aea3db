#pragma once
// What the game reads of a driver's video frame: its flags. A frame made with
// SPPD_VIDEO_NOWORKER changes them on the main thread only; the driver's record begins with
// these fields, in this order.
#include <cstdint>

struct SPW_B2DSET;
struct SPW_DISPLAY;

constexpr uint32_t SPPD_VIDEO_LOOP = 0x1;
constexpr uint32_t SPPD_VIDEO_PLAYING = 0x2;
constexpr uint32_t SPPD_VIDEO_FIT = 0x4;       // scale the picture to fill the frames
constexpr uint32_t SPPD_VIDEO_NOWORKER = 0x8;  // the host decodes through SPPD_UpdateVideoFrame

struct SPPD_VIDEOFRAME_HEAD {
  uint32_t dwSize;
  SPW_B2DSET* pTarget;
  SPW_DISPLAY* pContext;
  uint32_t dwFlags;
};
