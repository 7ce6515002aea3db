#pragma once
// The fire-spot record: what a flame stream hands the flame manager (SGM_FLAME_ADDSPOT, p1 the
// record) when a particle of fire lands on something. Ten words, so that the kind has a place.
#include <cstdint>

constexpr int32_t SGM_FLAME_ADDSPOT = 7187;  // to the flame manager; p1 a VNFIRESPOT_RECORD*

constexpr uint32_t VNFIRESPOT_KIND_PLAIN = 0;
constexpr uint32_t VNFIRESPOT_KIND_COLOURED = 2;

struct VNFIRESPOT_RECORD {
  float vPos[3];
  float fSize;    // burn radius and sprite size
  float fLife;    // seconds; negative: until the flame manager goes
  float afKeep[2];  // kept with the spot
  uint32_t dwUnused;
  uint32_t dwSpare;
  uint32_t dwKind;  // VNFIRESPOT_KIND_...
};
static_assert(sizeof(VNFIRESPOT_RECORD) == 40);
