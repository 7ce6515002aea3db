#pragma once
// The teleporter: a pad of the scenery with up to five switches beside it. A switch charges the
// pad, and the units standing on it reappear on the pad of the switch's destination, each as
// far from that pad as it stood from its own.
#include <cstdint>

#include "engine/kernel/kernel.h"
#include "engine/math/vecmath.h"
#include "world/unitman/unitclass.h"

struct BSTAR_Node;
struct SPW_DOBJECT;
struct SPW_FEATUREINST;
struct SPW_LIGHT;
struct VNUNIT;

constexpr char VNTELEPORTER_PAD[] = "TelePort Gate";
constexpr char VNTELEPORTER_EFFECT[] = "Export/Pows/teleportereffect.pow";
constexpr int32_t VNTELEPORTER_MAX_SWITCHES = 5;
constexpr int32_t VNTELEPORTER_MAX_UNITS = 16;
// The pad's network node: a region with this flag bit.
constexpr uint32_t VNTELEPORTER_PAD_NODE = 0x2000000;
// A switch's source node leads to its destination node over a link of this type.
constexpr uint32_t VNTELEPORTER_LINK_TYPE = 6;

constexpr int32_t SGM_TELEPORTER_START = 557;   // p1 the switch's feature instance
constexpr int32_t SGM_TELEPORTER_CHARGE = 558;  // p1 the switch's feature instance
// The mission's hold on the switches: a switch is a pad of the pad table, named by its identity
// (its source node's id) and numbered by its destination (0-11 when that is a pad's index).
constexpr int32_t SGM_TELEPORTER_ENABLE = 7187;  // p1 1 on, 0 off; p2 the pad's identity
constexpr int32_t SGM_TELEPORTER_PAD = 7188;     // p1 the pad's identity: 1 when enabled, else 0
constexpr int32_t SGM_TELEPORTER_STATE = 7189;   // -> the VNTELEPORTER_PADS of the teleporter
constexpr uint32_t VNTELEPORTER_PAD_ENABLED = 0x1;
constexpr int32_t VNTELEPORTER_PAD_INDICES = 12;
// To the soldiers on the pad while it charges and sends them: held (p1 3) and released (p1 4),
// as every soldier class takes a hold. Their 579 and 605 are stealth and cloak, not a hold.
constexpr int32_t SGM_TELEPORTER_HOLD = 578;
constexpr int32_t VNTELEPORTER_HOLD = 3;
constexpr int32_t VNTELEPORTER_RELEASE = 4;

// The strike team's soldiers standing this near the pad as it sends the others, and not sent,
// are taken to have been meant to go: the mission hears of them (SGM_VN_MISSCONT_EVENT_LEFT_BEHIND)
// with this record. Five pads' widths: a soldier at the slab's edge, or a step beyond it.
constexpr float VNTELEPORTER_LEFT_REACH = 48.0f;
struct VNTELEPORTER_LEFT {
  const char* pszPad;  // the teleporter's label
  int32_t nSent;
  int32_t nCount;
  uint32_t adwUnits[VNTELEPORTER_MAX_UNITS];
};

enum VNTELEPORTER_STATE : int32_t {
  VNTELEPORTER_IDLE,
  VNTELEPORTER_CHARGING,  // the effect plays on the pad
  VNTELEPORTER_ARRIVING,  // the units are at the destination
};

// One entry of the pad table, six words.
struct VNTELEPORTER_PADENTRY {
  uint32_t dwPad;    // the identity, 0 none
  uint32_t dwFlags;  // VNTELEPORTER_PAD_*
  uint32_t adwSpare[3];
  int32_t nIndex;    // the destination's number, -1 none
};
static_assert(sizeof(VNTELEPORTER_PADENTRY) == 24);
struct VNTELEPORTER_PADS {
  uint32_t dwCount;
  VNTELEPORTER_PADENTRY aPads[VNTELEPORTER_MAX_SWITCHES];
};

struct VNTELEPORTER_SWITCH {
  SPW_FEATUREINST* pFeature;
  BSTAR_Node* pSource;
  int32_t nDestination;  // the destination node's id, -1 none
  float fCharge;
  SPW_LIGHT* pLight;
};

struct VNTELEPORTER {
  VNUNIT* pUnit;
  SPW_DOBJECT* pEffect;
  SPW_FEATUREINST* pPad;
  SPW_VECTOR vPos;
  SPW_VECTOR vDir;
  float fScale;
  int32_t nState;  // VNTELEPORTER_STATE
  float fTimer;
  int32_t nActive;  // the switch that started the charge
  SPW_VECTOR vDestination;
  int32_t nSwitches;
  VNTELEPORTER_SWITCH aSwitches[VNTELEPORTER_MAX_SWITCHES];
  int32_t nUnits;
  uint32_t adwUnits[VNTELEPORTER_MAX_UNITS];  // unit ids on the pad
  // The units held when the charge started: those sent and released, though the area events
  // take them off the pad once they have gone.
  int32_t nHeld;
  uint32_t adwHeld[VNTELEPORTER_MAX_UNITS];
  int32_t bRemoved;
  VNTELEPORTER_PADS pads;  // one a switch, in the switches' order
};

SGE_RESULT vnTELEPORTER_Handler(SGE_TASK* task, SGE_DATAREF* data, int32_t msg, SGE_PARAM p1,
                                SGE_PARAM p2);

// The class's row of the unit class table.
inline constexpr VNUNIT_CLASSROW VNTELEPORTER_CLASSROW{
    VNTT_PE_TELEPORTER, vnTELEPORTER_Handler, sizeof(VNTELEPORTER)};
