#include "missions/control/sequences/ssmath.h"

#include <cmath>
#include <cstring>
#include <numbers>

#include "engine/dobject/dobject.h"

namespace {

constexpr float kNear = 0.000001f;
constexpr float kThird = 0.33333334f;
constexpr float kHalfPi = std::numbers::pi_v<float> / 2.0f;

int32_t TickOf(const void* keys, uint32_t stride, int32_t i) {
  int32_t tick;
  std::memcpy(&tick, static_cast<const char*>(keys) + size_t(i) * stride, sizeof tick);
  return tick;
}

SPW_VECTOR Add(const SPW_VECTOR& a, const SPW_VECTOR& b, float k) {
  return {a.x + k * b.x, a.y + k * b.y, a.z + k * b.z};
}

void Multiply(const float* a, const float* b, float* out) {
  const float x = a[3] * b[0] + a[0] * b[3] + a[1] * b[2] - a[2] * b[1];
  const float y = a[3] * b[1] - a[0] * b[2] + a[1] * b[3] + a[2] * b[0];
  const float z = a[3] * b[2] + a[0] * b[1] - a[1] * b[0] + a[2] * b[3];
  const float w = a[3] * b[3] - a[0] * b[0] - a[1] * b[1] - a[2] * b[2];
  out[0] = x, out[1] = y, out[2] = z, out[3] = w;
}

// The shortest turn that takes (0, 1, 0) to the unit vector; a half turn about z when opposite.
void TurnFromForward(const SPW_VECTOR& d, float* out) {
  const float dot = d.y;
  if (1.0f + dot < kNear) {
    out[0] = out[1] = out[3] = 0.0f;
    out[2] = 1.0f;
    return;
  }
  // (0, 1, 0) x d, and w = 1 + dot, then normalised: the half-angle quaternion.
  float q[4] = {d.z, 0.0f, -d.x, 1.0f + dot};
  const float l = std::sqrt(q[0] * q[0] + q[2] * q[2] + q[3] * q[3]);
  for (int32_t i = 0; i < 4; i++) out[i] = q[i] / l;
}

VNSS_SPAN FindSpan(const void* keys, int32_t count, uint32_t stride, int32_t tick) {
  int32_t i = 0;
  while (i < count && TickOf(keys, stride, i) <= tick) i++;
  if (i == count) return {count - 1, count - 1, 0.0f};
  if (i == 0) return {0, 0, 0.0f};
  // In 64 bits: keys of any int32 ticks span more than int32 holds.
  const int64_t a = TickOf(keys, stride, i - 1), b = TickOf(keys, stride, i);
  return {i - 1, i, float(tick - a) / float(b - a)};
}

void ControlPoints(const VNSS_POSKEY& a, const VNSS_POSKEY& b, SPW_VECTOR* p1, SPW_VECTOR* p2) {
  const float d = float(int64_t(b.nTick) - a.nTick) * kThird;
  *p1 = Add(a.vPos, a.vOut, d);
  *p2 = Add(b.vPos, b.vIn, d);
}

SPW_VECTOR Bezier(const VNSS_POSKEY& a, const VNSS_POSKEY& b, float t) {
  SPW_VECTOR p1, p2;
  ControlPoints(a, b, &p1, &p2);
  const float u = 1.0f - t;
  const float w0 = u * u * u, w1 = 3.0f * t * u * u, w2 = 3.0f * t * t * u, w3 = t * t * t;
  return {w0 * a.vPos.x + w1 * p1.x + w2 * p2.x + w3 * b.vPos.x,
          w0 * a.vPos.y + w1 * p1.y + w2 * p2.y + w3 * b.vPos.y,
          w0 * a.vPos.z + w1 * p1.z + w2 * p2.z + w3 * b.vPos.z};
}

void Slerp(const float* a, const float* b, float t, float* out) {
  const float c = a[0] * b[0] + a[1] * b[1] + a[2] * b[2] + a[3] * b[3];
  if (1.0f + c > kNear) {
    float w1 = 1.0f - t, w2 = t;
    if (1.0f - c > kNear) {
      const float theta = std::acos(c), s = std::sin(theta);
      w1 = std::sin((1.0f - t) * theta) / s;
      w2 = std::sin(t * theta) / s;
    }
    for (int32_t i = 0; i < 4; i++) out[i] = w1 * a[i] + w2 * b[i];
    return;
  }
  // Opposite: turn a by a quarter about a perpendicular formed from its own parts. The fourth
  // part of that quaternion is kept as it is formed.
  const float p[4] = {-a[1], a[0], a[3], a[2]};
  const float w1 = std::sin((1.0f - t) * kHalfPi), w2 = std::sin(t * kHalfPi);
  for (int32_t i = 0; i < 3; i++) out[i] = w1 * a[i] + w2 * p[i];
  out[3] = p[3];
}

void Squad(const VNSS_ROTKEY& a, const VNSS_ROTKEY& b, float t, float* out) {
  float values[4], controls[4];
  Slerp(a.afValue, b.afValue, t, values);
  Slerp(a.afControl, b.afControl, t, controls);
  Slerp(values, controls, 2.0f * t * (1.0f - t), out);
}

}  // namespace

// The pose of every component of every runner goes through these each frame: vnSS_Pose calls
// them within this file, where they can be inlined as exported functions cannot.
VNSS_SPAN vnSS_FindSpan(const void* keys, int32_t count, uint32_t stride, int32_t tick) {
  return FindSpan(keys, count, stride, tick);
}

void vnSS_ControlPoints(const VNSS_POSKEY& a, const VNSS_POSKEY& b, SPW_VECTOR* first,
                        SPW_VECTOR* second) {
  ControlPoints(a, b, first, second);
}

SPW_VECTOR vnSS_Bezier(const VNSS_POSKEY& a, const VNSS_POSKEY& b, float t) { return Bezier(a, b, t); }

void vnSS_Slerp(const float* a, const float* b, float t, float* out) { Slerp(a, b, t, out); }

void vnSS_Squad(const VNSS_ROTKEY& a, const VNSS_ROTKEY& b, float t, float* out) { Squad(a, b, t, out); }

void vnSS_LookAt(const SPW_VECTOR& from, const SPW_VECTOR& to, float* out) {
  SPW_VECTOR d{to.x - from.x, to.y - from.y, to.z - from.z};
  const float l = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
  const float pitch = l > 0.0f ? std::asin(d.z / l) + kHalfPi : kHalfPi;
  const float s = std::sin(pitch / 2.0f);
  const float tilt[4] = {s, 0.0f, 0.0f, std::sqrt(std::fmax(0.0f, 1.0f - s * s))};
  float turn[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  // The tilt already raises or lowers the view to the target, so the turn follows only its
  // bearing: turning to the full direction applied the pitch a second time. Standing on or
  // straight above the target leaves no bearing to turn to.
  const float h = std::sqrt(d.x * d.x + d.y * d.y);
  if (h > 0.0f) TurnFromForward({d.x / h, d.y / h, 0.0f}, turn);
  Multiply(turn, tilt, out);
}

int32_t vnSS_TickAt(const VNSS_DEF* def, float fraction) {
  // In float, as the poses were always timed; a length near int32's limit rounds up past it, so
  // the product is held within int32 before it is converted.
  const float f = std::isnan(fraction) ? 0.0f : std::fmax(-1.0f, std::fmin(1.0f, fraction));
  const float tick = float(def->nTicks) * f;
  if (tick >= 2147483648.0f) return INT32_MAX;
  if (tick <= -2147483648.0f) return INT32_MIN;
  return int32_t(tick);
}

void vnSS_Pose(const VNSS_DEF* def, VNSS_COMPONENT& c, float fraction, const SPW_VECTOR& offset) {
  const int32_t tick = vnSS_TickAt(def, vnSS_Clamp01(fraction));
  if (c.nPosKeys > 0 && c.pPosKeys) {
    const VNSS_SPAN s = FindSpan(c.pPosKeys, c.nPosKeys, sizeof(VNSS_POSKEY), tick);
    const VNSS_POSKEY &a = c.pPosKeys[s.nFirst], &b = c.pPosKeys[s.nSecond];
    const SPW_VECTOR at = s.nFirst == s.nSecond ? a.vPos : Bezier(a, b, s.t);
    c.vPos = Add(at, offset, 1.0f);
  }
  if ((c.dwFlags & VNSS_COMP_TARGET) && c.pTarget) {
    vnSS_LookAt(c.vPos, c.pTarget->vPos, c.afRot);
  } else if (c.nRotKeys > 0 && c.pRotKeys) {
    const VNSS_SPAN s = FindSpan(c.pRotKeys, c.nRotKeys, sizeof(VNSS_ROTKEY), tick);
    const VNSS_ROTKEY &a = c.pRotKeys[s.nFirst], &b = c.pRotKeys[s.nSecond];
    if (s.nFirst == s.nSecond)
      std::memcpy(c.afRot, a.afValue, sizeof c.afRot);
    else
      Squad(a, b, s.t, c.afRot);
  }
}

void vnSS_PoseObject(const VNSS_COMPONENT& c, SPW_DOBJECT* object) {
  object->t.vPos = c.vPos;
  object->t.qRot = {c.afRot[0], c.afRot[1], c.afRot[2], c.afRot[3]};
}
