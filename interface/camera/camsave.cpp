// The stored form of a camera's record ("CameraState"): its 21 words, little-endian, with the
// pointer words 0, since no pointer means anything in another run.
#include <cmath>

#include "interface/camera/camstate.h"
#include "platform/bytes.h"

namespace {

// Word indices of the stored value.
constexpr int32_t kFlagsWord = 3;
constexpr int32_t kPoseFirst = 4;  // target, yaw, pitch, fitting distance, position, angles
constexpr int32_t kPoseWords = 12;
constexpr int32_t kRestPitchWord = 16;
constexpr int32_t kWantedWord = 17;
constexpr int32_t kClockWord = 20;

void PutF(uint8_t* out, int32_t word, float v) { PLAT_StoreLE32(out + 4 * word, PLAT_FloatBits(v)); }
float GetF(const uint8_t* in, int32_t word) { return PLAT_FloatFromBits(PLAT_LoadLE32(in + 4 * word)); }

void PutVec(uint8_t* out, int32_t word, const SPW_VECTOR& v) {
  PutF(out, word, v.x);
  PutF(out, word + 1, v.y);
  PutF(out, word + 2, v.z);
}

}  // namespace

void vnCAMERA_MotionToBytes(const VNCAMERA_MOTION& m, uint8_t out[VNCAMERA_STATE_BYTES]) {
  for (uint32_t i = 0; i < VNCAMERA_STATE_BYTES; ++i) out[i] = 0;
  PLAT_StoreLE32(out + 4 * kFlagsWord, m.dwFlags);
  PutVec(out, kPoseFirst, m.vTarget);
  PutF(out, kPoseFirst + 3, m.fYaw);
  PutF(out, kPoseFirst + 4, m.fPitch);
  PutF(out, kPoseFirst + 5, m.fFitDistance);
  PutVec(out, kPoseFirst + 6, m.vPos);
  PutVec(out, kPoseFirst + 9, m.vAngles);
  PutF(out, kRestPitchWord, m.fRestPitch);
  PutVec(out, kWantedWord, m.vWanted);
  PutF(out, kClockWord, m.fClock);
}

int32_t vnCAMERA_PoseFromBytes(const uint8_t in[VNCAMERA_STATE_BYTES], VNCAMERA_MOTION* m) {
  float w[kPoseWords];
  for (int32_t i = 0; i < kPoseWords; ++i) {
    w[i] = GetF(in, kPoseFirst + i);
    if (!std::isfinite(w[i])) return 0;
  }
  m->vTarget = {w[0], w[1], w[2]};
  m->fYaw = w[3];
  m->fPitch = w[4];
  m->fFitDistance = w[5];
  m->vPos = {w[6], w[7], w[8]};
  m->vAngles = {w[9], w[10], w[11]};
  return 1;
}
