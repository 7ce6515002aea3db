#pragma once
// The troop transport: a ground vehicle driven through its mover, whose model follows the
// movement record and plays "go" or a turn as its heading swings; when destroyed it leaves a
// burning wreck and a shockwave. Scripts hand it to the player and back, open it to passengers
// and give it up.
#include <cstdint>

#include "engine/kernel/kernel.h"
#include "engine/math/vecmath.h"
#include "world/unitman/unitclass.h"

struct SPW_DOBJECT;
struct VNSHOCKWAVE;
struct VNUNIT;

constexpr int32_t VNTRANSPORT_SHOCKWAVES = 3;
// How often the animation is chosen again and the heading sampled, in seconds.
constexpr float VNTRANSPORT_STEP_SECONDS = 0.05f;
constexpr float VNTRANSPORT_SAMPLE_SECONDS = 0.2f;

// p2 1 gives the player control of it (it is then the mission hook's object), 0 takes it; a new
// transport is the player's.
constexpr int32_t SGM_TRANSPORT_CONTROL = 7188;
// It becomes a wreck quietly: no blast and no report of its loss.
constexpr int32_t SGM_TRANSPORT_GIVE_UP = 7189;
// p1 1 and p2 a VNTRANSPORT_BOARDING lets those units board; p1 0 ends boarding. Each boarding is
// reported once: SGM_VN_MISSCONT_EVENT_PASSENGER_PICKED_UP, p1 its unit id, p2 the passenger's.
constexpr int32_t SGM_TRANSPORT_BOARD = 7191;

// Who may board and how near they come: a unit boards once its distance on the ground from the
// transport is at most the transport's radius and the boarding radius together.
struct VNTRANSPORT_BOARDING {
  const uint32_t* pIds;  // unit ids, copied
  int32_t nCount;
  float fRadius;
};
constexpr int32_t VNTRANSPORT_PASSENGERS = 16;

enum VNTRANSPORT_TURN : int32_t { VNTRANSPORT_GO, VNTRANSPORT_TURN_LEFT, VNTRANSPORT_TURN_RIGHT };

struct VNTRANSPORT {
  VNUNIT* pUnit;
  SPW_DOBJECT* pModel;
  int32_t nDeathType;  // the death model's type slot
  int32_t anAnims[3];  // by VNTRANSPORT_TURN
  int32_t nTurn;       // VNTRANSPORT_TURN
  float fStepTimer;
  float fSampleTimer;
  SPW_VECTOR vSampled;  // the heading at the last sample
  int32_t bDead;
  VNSHOCKWAVE* pShockwaves;
  float fScale;
  int32_t bPlayerControl;
  int32_t bBoarding;
  float fBoardRadius;
  uint32_t adwPassengers[VNTRANSPORT_PASSENGERS];  // still to board; 0 once boarded
  int32_t nPassengers;
};

// The value of its shockwaves' nodes on the effect draw list: SGM_TASK_DRAW from such a node
// draws them.
constexpr int32_t VNTRANSPORT_NODE_VALUE = 1;

// The turn that the heading and the heading sampled before call for: the animation to play, or
// -1 when the heading lies between the two axes and the current one goes on.
int32_t vnTRANSPORT_ChooseTurn(const SPW_VECTOR& heading, const SPW_VECTOR& sampled);

SGE_RESULT vnTRANSPORT_Handler(SGE_TASK* task, SGE_DATAREF* data, int32_t msg, SGE_PARAM p1,
                               SGE_PARAM p2);

// The class's row of the unit class table.
inline constexpr VNUNIT_CLASSROW VNTRANSPORT_CLASSROW{
    VNTT_VEHICLE_TRANSPORT, vnTRANSPORT_Handler, sizeof(VNTRANSPORT)};
