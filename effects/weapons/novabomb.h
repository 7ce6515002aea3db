#pragma once
// The nova bomb: set down at its holder's feet (SGM_WEAPON_FIRE), it goes off 5 s later unless
// the mission script takes it over. The blast hurts every unit about it, shows a sphere, a ring
// and two sprays of debris, and shakes the camera.
#include <cstdint>

#include "effects/services/shockwave.h"
#include "engine/kernel/kernel.h"
#include "engine/kernel/tasktypes.h"
#include "engine/math/vecmath.h"
#include "world/unitman/unitclass.h"

struct VNUNIT;
struct SPW_DOBJECT;
struct BSTAR_Network;
struct BSTAR_Node;

constexpr const char* VNNOVABOMB_MODEL = "Export/Pows/novabomb.pow";
// The blast and the debris spray each take an entry.
constexpr int32_t VNNOVABOMB_SHOCKWAVES = 2;
constexpr int32_t VNNOVABOMB_NODE_VALUE = 3;
constexpr uint32_t VNNOVABOMB_FUSE_MS = 5000;
constexpr float VNNOVABOMB_RAISE = 0.45f;
constexpr const char* VNNOVABOMB_NODE_NAME = "BOMB";
// To the mission script when the bomb is set: a non-zero answer takes the bomb over.
constexpr int32_t SGM_NOVABOMB_PLACED = 7187;

struct VNNOVABOMB {
  VNUNIT* pUnit;
  SPW_DOBJECT* pBomb;
  int32_t nModel;  // the bomb's object type slot, -1 when it did not load
  int32_t bPlaced;
  SGE_TIMER* pFuse;
  BSTAR_Node* pNode;
  BSTAR_Network* pNetwork;  // the network the node was added to
  SPW_VECTOR vPlaced;
  VNSHOCKWAVE* pPool;
  int32_t bDetonated;
  uint32_t dwRunning;  // the lasting parts still running after the blast
};

SGE_RESULT vnNOVABOMB_Handler(SGE_TASK* task, SGE_DATAREF* data, int32_t msg, SGE_PARAM p1,
                              SGE_PARAM p2);

inline constexpr VNUNIT_CLASSROW VNNOVABOMB_CLASSROW{VNTT_NOVABOMB, vnNOVABOMB_Handler,
                                                     sizeof(VNNOVABOMB), "NovaBomb"};
// Registers the class; 1, or 0 after a trace.
int32_t vnWEAPON_RegisterNovaBomb();
