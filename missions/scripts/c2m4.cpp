// The dam as a row over the mission frame: Ferrand and his camera crew, the hydro-generator and
// its waterfall, the comms station, the hand-overs to the farms and the retrieval boat.
#include "missions/scripts/c2m4.h"

#include <cmath>
#include <cstdio>

#include "effects/services/effectclass.h"
#include "effects/services/particlejet.h"
#include "engine/dobject/dobject.h"
#include "engine/kernel/frametime.h"
#include "engine/kernel/tasktypes.h"
#include "engine/object/object.h"
#include "interface/hud/services.h"
#include "interface/talkhead/talkhead.h"
#include "missions/control/controller/controller.h"
#include "missions/control/services/rzone.h"
#include "missions/control/services/services.h"
#include "missions/control/services/spawncap.h"
#include "missions/control/services/striketeam.h"
#include "missions/control/vehicles/vehicles.h"
#include "missions/scripts/frame.h"
#include "platform/trace.h"
#include "shell/locale.h"
#include "shell/sound/sound.h"
#include "shell/state.h"
#include "terran/engineer.h"
#include "terran/handler.h"
#include "terran/infantry.h"
#include "creatures/bughole.h"
#include "world/bstar/bstar.h"
#include "world/bstar/search.h"
#include "world/mission/accessors.h"
#include "world/mission/context.h"
#include "world/mission/misscont.h"
#include "world/mission/missionevents.h"
#include "world/mission/missiontasks.h"
#include "world/mission/ssdef.h"
#include "world/mover/mover.h"
#include "world/platoon/platman.h"
#include "world/unitman/unitman.h"
#include "world/unitman/unitmsg.h"
#include "world/unittype/attributes.h"
#include "world/unittype/unittype.h"

// The checks pin the unit-type numbers that the comparisons below rely on, and make sure this
// mission's channel and sequence counts fit the frame's arrays, so a renumbering stops the build
// instead of misreading units.
static_assert(VN_UNIT_TYPE_TERRAN_ZR_MAJOR_FERRAND == 133);
static_assert(VN_UNIT_TYPE_TERRAN_CAMERAMAN == 139);
static_assert(VN_UNIT_TYPE_TERRAN_COMBATENG == 116 && VN_UNIT_TYPE_TERRAN_COMBATENG_FEM == 117);
static_assert(VN_UNIT_TYPE_TERRAN_CIVILIAN == 110 && VN_UNIT_TYPE_TERRAN_CHILD == 142);
static_assert(VNC2M4_CHANNELS <= VNMISSION_CHANNELS && VNC2M4_SEQUENCES <= VNMISSION_SEQUENCES);

namespace {

// The map code passed to every node and zone lookup by name, and the prefix of the traces.
constexpr char kName[] = "C2M4";
constexpr float kCoolDown = 2.0f;

// Phase delays (strict greater-than).
constexpr float kAirstripClear = 5.0f;
// Radius around the recorded landing point that must hold no countable unit before the first
// dialogue may start.
constexpr float kClearRange = 40.0f;
// Seconds on the step clock after the Ferrand zone reports locked before his drop ship step fires.
constexpr float kFerrandDropship = 30.0f;
// The repair lasts this long once the repair step has fired and restarted the step clock.
constexpr float kRepairTime = 10.0f;
constexpr float kSs3Delay = 8.0f;
constexpr float kWaterDelay = 4.0f;
constexpr float kSs4Delay = 20.0f;
constexpr float kSs6aDelay = 60.0f;
constexpr float kSs6bDelay = 5.0f;
constexpr float kFirstSettlersDelay = 20.0f;
constexpr float kWave3Delay = 5.0f;
constexpr float kSs9Delay = 20.0f;
constexpr float kSs9bDelay = 5.0f;
constexpr float kComplaintDelay = 45.0f;
constexpr float kWinDelay = 7.0f;
constexpr int32_t kCloseFade = 5;
constexpr float kCommsReach = 10.0f;
// Only x and y are read: FerrandAtComms measures a flat distance, so the height never matters.
constexpr float kCommsDoorX = 714.0f;  // inside the station Ferrand is not seen
// Only x and y are read: FerrandAtComms measures a flat distance, so the height never matters.
constexpr SPW_VECTOR kCommsPoint{716.24f, 349.05f, 30.36f};
// Where the damaged generator's smoke plume stands until the repairs end.
constexpr SPW_VECTOR kSmokePoint{526.5f, 928.0f, 21.7f};
// The waterfall's pose; the rotation is normalised before use, so it need not be exactly unit
// length.
constexpr SPW_VECTOR kWaterfallAt{530.0f, 917.0f, 30.0f};
constexpr SPW_QUAT kWaterfallRot{-0.043617f, 0.0f, 0.0f, 0.999048f};
// Nine spray points along the foot of the dam, all started together once the water passes
// kWaterParticlesAt.
constexpr SPW_VECTOR kWaterEmitters[VNC2M4_WATER_EMITTERS] = {
    {566.3f, 927.1f, 17.5f}, {575.3f, 929.3f, 17.5f}, {584.6f, 930.8f, 17.5f},
    {599.0f, 933.4f, 17.5f}, {608.1f, 932.6f, 17.5f}, {617.6f, 932.8f, 17.5f},
    {636.8f, 932.6f, 19.7f}, {646.0f, 932.1f, 21.0f}, {654.0f, 931.9f, 22.3f}};
// From zero, the waterfall passes 0.7 after 5.6 seconds and 0.95 after 7.6 seconds, then snaps to
// full.
constexpr float kWaterGrowth = 0.125f;  // of full strength a second
constexpr float kWaterFull = 0.95f, kWaterParticlesAt = 0.7f;
// The V coordinate drops 0.31 a second. At 60 frames a second that is about 0.0052 a frame, and it
// reaches -300 after about 968 seconds.
constexpr float kWaterScroll = 0.31f;  // texture units a second
constexpr float kWaterWrap = 300.0f;
// Height of the map icons above the centre of their node.
constexpr float kIconLift = 1.5f;

// Objects.
constexpr const char* kSequenceFiles[VNC2M4_SEQUENCES] = {
    "Export/SSE/c2m4/c2m4_init.sse",     "Export/SSE/c2m4/c2m4_DropShip.SSE",
    "Export/SSE/c2m4/c2m4_camcrewdrop.SSE", "Export/SSE/c2m4/c2m4_SS5.SSE",
    "Export/SSE/c2m4/c2m4_RetBoatIn.SSE", "Export/SSE/c2m4/c2m4_RetBoatOUT.SSE"};
// Objects handed to the frame through the row's preload list.
constexpr const char* kPreload[] = {
    "Export/Pows/retboat.pow",     "Export/Pows/Dropship.pow",    "Export/Pows/Tacfighter.pow",
    "Export/Pows/MedEvacBoat.pow", "Export/Pows/captureboat.pow", "Export/Pows/DS10.pow",
    "Export/Pows/TCom3MaMAnims.pow"};
// The drum's pose comes from this component of the init sequence, and its mesh from the object
// file below.
constexpr char kDrumComponent[] = "waterDrum";
constexpr char kDrumObject[] = "Export/Pows/c2m4waterdrum.pow";
constexpr char kWaterfallObject[] = "Export/Pows/dam_waterfall.pow";

// The special characters.
constexpr VNMISSION_PLACED kFerrand{
    {VN_UNIT_TYPE_TERRAN_ZR_MAJOR_FERRAND, 111, 7, "Eben Ferrand", "Ferrand"},
    {566.0f, 708.0f, 24.0f},
    {0.925876f, -0.377827f, 0.0f}};
// Three cameramen placed four units from Ferrand's spot, all facing the same way.
constexpr VNMISSION_PLACED kCrew[C2M4_MAX_CAMERA_CREW] = {
    {{VN_UNIT_TYPE_TERRAN_CAMERAMAN, 114, 0, nullptr, "Camera1"}, {566.0f, 712.0f, 24.0f},
     {-0.377827f, 0.925876f, 0.0f}},
    {{VN_UNIT_TYPE_TERRAN_CAMERAMAN, 114, 0, nullptr, "Camera2"}, {570.0f, 708.0f, 24.0f},
     {-0.377827f, 0.925876f, 0.0f}},
    {{VN_UNIT_TYPE_TERRAN_CAMERAMAN, 114, 0, nullptr, "Camera3"}, {570.0f, 712.0f, 24.0f},
     {-0.377827f, 0.925876f, 0.0f}},
};
// Bit i of dwHandedOver marks cameraman i's soldier as given to the strike team, and this bit
// marks Ferrand's. A set bit stops Destroy from freeing that soldier.
constexpr uint32_t kFerrandHandedOver = 0x8;
// Standing by in the drop ship, then the player's.
constexpr uint32_t kStandbyState = 0xc0000;
// Sent by DisembarkDone, which is the only place Ferrand leaves the standby flags.
constexpr uint32_t kAwakeState = 0x80000;
// Set on each party unit when it joins the platoon in AddPartyToStrikeTeam.
constexpr uint32_t kJoinedFlags = VNUNIT_F_OBSERVABLE | VNUNIT_F_SELECTED;
// An engineer at work is neither seen nor selected.
constexpr uint32_t kRepairingFlags = VNUNIT_F_OBSERVER | VNUNIT_F_OBSERVABLE;
// Link types and node abilities: walking once he has joined, leaving the drop ship, and the farm
// pads.
constexpr int32_t kCrewWalk = 1, kCrewOut = 5, kPadAbility = 4;
// What the landing point's check counts: a unit that can be seen, none of the platoon's side,
// no item, weapon or shot, nothing out of play or never sighted (and grid bit 0x4 not).
constexpr uint32_t kClearInclude = VNUNIT_F_OBSERVABLE;
constexpr uint32_t kClearExclude = VNUNIT_F_NEVER_SIGHTED | VNUNIT_F_SOLDIER |
                                   VNUNIT_F_OUT_OF_PLAY | VNUNIT_F_PROJECTILE | VNUNIT_F_ITEM |
                                   VNUNIT_F_WEAPON | 0x4;
// Pins the combined mask, so a change to any flag's value shows up here.
static_assert(kClearExclude == 0x10140CC);
// Soldiers still on the field.
constexpr uint32_t kLiveInclude = VNUNIT_F_SELECTABLE;
// Only the lieutenant's soldiers still in play count, so zero means everyone has left the field.
constexpr uint32_t kLiveExclude = VNUNIT_F_NEVER_SIGHTED | VNUNIT_F_OUT_OF_PLAY;
// Create takes the first bug hole of this wave as the airstrip hole.
constexpr int32_t kAirstripWave = 5;
// The waterfall is created hidden and stays hidden until the first frame after the repairs.
constexpr uint32_t kWaterfallHidden = SPW_DOBJ_HIDDEN | SPW_DOBJ_KEEP_NEAR;

// Particle requests.
constexpr int32_t kParticleClass = 6;
// The water plumes add wind and drop the plain flag, so spray drifts where smoke does not.
constexpr uint32_t kSmokeFlags =
    VNJET_F_LIFE | VNJET_F_SPIN | VNJET_F_GROWTH | VNJET_F_FADE | VNJET_F_PLAIN;
constexpr uint32_t kWaterFlags =
    VNJET_F_LIFE | VNJET_F_WIND | VNJET_F_SPIN | VNJET_F_GROWTH | VNJET_F_FADE;

// The frame allocates nStateBytes, which is sizeof(VNC2M4_STATE), for each mission, so the head is
// the base of the full state.
VNC2M4_STATE* S(VNMISSION_HEAD* h) { return static_cast<VNC2M4_STATE*>(h); }

// A unit that can no longer be found, or has no controller, counts as not dead, so Resurrect
// leaves it alone.
bool IsDead(uint32_t id) {
  VNUNIT* unit = vnMISSION_Unit(id);
  return unit && unit->pController && SGE_Send(unit->pController, SGM_UNIT_IS_DEAD, 0, 0) != 0;
}
// Both combat engineer types count, male and female.
bool IsEngineer(int32_t type) {
  return type == VN_UNIT_TYPE_TERRAN_COMBATENG || type == VN_UNIT_TYPE_TERRAN_COMBATENG_FEM;
}
// Returns the slot index, or -1. An id of 0 never matches, so the zeroed slots of dead cameramen
// are never found.
int32_t CrewOf(const VNC2M4_STATE* s, uint32_t id) {
  for (uint32_t i = 0; id && i < C2M4_MAX_CAMERA_CREW; ++i)
    if (s->adwCrew[i] == id) return static_cast<int32_t>(i);
  return -1;
}

// Ferrand, then each cameraman.
template <typename Fn>
void ForParty(VNC2M4_STATE* s, Fn fn) {
  // Ferrand comes first; empty crew slots are skipped.
  if (s->dwFerrand) fn(s->dwFerrand);
  for (uint32_t id : s->adwCrew)
    if (id) fn(id);
}
void ToParty(VNC2M4_STATE* s, int32_t msg, SGE_PARAM p1) {
  ForParty(s, [&](uint32_t id) { vnMISSION_ToUnit(id, msg, p1); });
}
// The link type is stored as a float attribute on the unit and also sent to its mover, so both
// agree.
void PartyAbility(VNC2M4_STATE* s, int32_t ability) {
  ForParty(s, [&](uint32_t id) {
    VNUNIT* unit = vnMISSION_Unit(id);
    if (!unit) return;
    vnUNIT_SetAttrFloat(unit, VN_ATTR_LINK_TYPE, static_cast<float>(ability));
    if (unit->pMover) SGE_Send(unit->pMover, SGM_MOVER_SET_LINK_TYPE, ability, 0);
  });
}

// Set-up.
const BSTAR_Node* Zone(const char* door, int32_t active) {
  // Registers the node beside the door as a retrieval zone, with the given active flag. Returns
  // null when the map lacks the door, and every caller checks for that.
  BSTAR_Node* zone = vnMISSION_ZoneBeside(kName, door);
  if (zone) vnMISSCONT_AddRZone(zone, active, 0);
  return zone;
}

// Puts a party unit to sleep with the standby state and hides it, so it waits unseen in the drop
// ship until Disembark shows it.
void StandBy(const VNUNIT* unit) {
  SGE_TASK* c = unit->pController;
  SGE_Send(c, SGM_UNIT_SET_DORMANT, 1, 0);
  SGE_Send(c, SGM_TERUNIT_SET_FLAGS, kStandbyState, 0);
  SGE_Send(c, SGM_UNIT_SET_DORMANT_ACTIVITY, 1, 0);
  SGE_Send(c, SGM_UNIT_SET_VISIBLE, 0, 0);
}

// True only for a nonzero id found in adwCrew.
bool InCrew(const VNC2M4_STATE* s, uint32_t id) { return CrewOf(s, id) >= 0; }

// Ferrand and the crew the map holds besides those just made; a fourth cameraman is not taken.
int32_t FindSpecialUnit(VNUNIT* unit, SGE_PARAM user) {
  auto* s = SGE_ParamPtr<VNC2M4_STATE>(user);
  // Only soldiers with a controller are considered; everything else is passed over.
  if (!(unit->dwFlags & VNUNIT_F_SOLDIER) || !unit->pController) return 1;
  if (unit->nType == VN_UNIT_TYPE_TERRAN_ZR_MAJOR_FERRAND) {
    // A Ferrand already placed by Create keeps his id, so a second Ferrand on the map is ignored.
    if (!s->dwFerrand) s->dwFerrand = unit->dwId;
  } else if (unit->nType == VN_UNIT_TYPE_TERRAN_CAMERAMAN && !InCrew(s, unit->dwId)) {
    // A cameraman beyond the array's size is traced and left out of the party.
    if (s->nCrew >= C2M4_MAX_CAMERA_CREW) {
      PLAT_Trace("ERROR - increment C2M4_MAX_CAMERA_CREW\n");
      return 1;
    }
    // InCrew, checked above, keeps the cameramen Create placed from being added twice.
    s->adwCrew[s->nCrew++] = unit->dwId;
  }
  return 1;
}

// The party stands by in its drop ship, unseen, and knows itself as one group.
void FindSpecialUnits(VNC2M4_STATE* s) {
  // Visits every unit the manager holds, with the state as the callback's user value.
  if (SGE_TASK* manager = vnMISSCONT_GetUnitManager())
    SGE_Send(manager, SGM_UNITMAN_FOR_EACH, reinterpret_cast<SGE_PARAM>(&FindSpecialUnit),
             SGE_PtrParam(s));
  // Only units that still have a controller are put on standby.
  ForParty(s, [](uint32_t id) {
    if (const VNUNIT* unit = vnMISSION_Unit(id); unit && unit->pController) StandBy(unit);
  });
  // Slot 0 holds Ferrand and the rest hold every crew slot. For Ferrand 40 and crew 41, 42, 43 the
  // list is {40, 41, 42, 43}, sent with count nCrew + 1 = 4.
  int32_t group[1 + C2M4_MAX_CAMERA_CREW] = {static_cast<int32_t>(s->dwFerrand)};
  for (uint32_t i = 0; i < C2M4_MAX_CAMERA_CREW; ++i) group[1 + i] = static_cast<int32_t>(s->adwCrew[i]);
  ForParty(s, [&](uint32_t id) {
    vnMISSION_ToUnit(id, SGM_TERUNIT_SET_ID_LIST, SGE_PtrParam(group), static_cast<SGE_PARAM>(s->nCrew + 1));
  });
}

void IconAt(VNC2M4_STATE* s, int32_t slot, uint32_t kind, const BSTAR_Node* node) {
  // A missing node simply leaves the slot without an icon.
  if (node) vnMISSION_Mark(s, slot, -1, node->vCentre, {kind, kIconLift, 0, 0, 0, false});
}

int32_t CameraIcon(BSTAR_Network*, BSTAR_Node* node, void* user) {
  auto* s = static_cast<VNC2M4_STATE*>(user);
  // Returning 0 once every camera slot is filled stops the search.
  if (s->nCameraIcons >= VNC2M4_CAMERA_NODES) return 0;
  IconAt(s, VNC2M4_ICON_CAMERA + static_cast<int32_t>(s->nCameraIcons++), 5, node);
  return 1;
}

void MarkPlaces(VNC2M4_STATE* s) {
  IconAt(s, VNC2M4_ICON_SS3, 4, vnMISSION_FindNode(kName, "SS3"));
  IconAt(s, VNC2M4_ICON_SS5, 0, vnMISSION_FindNode(kName, "SS5"));
  for (int32_t farm = 0; farm < VNC2M4_FARMS; ++farm)
    IconAt(s, VNC2M4_ICON_BEACON + farm, 0,
           vnMISSION_FindNode(kName, VNC2M4_FARM_TABLE[farm].pszBeacon));
  // Camera node n's icon is slot n-1: a missing node leaves its slot without one.
  BSTAR_Network* network = BSTAR_CurrentNetwork;
  // Looks up nodes named cam1, cam2 and so on, in order.
  for (int32_t n = 1; n <= VNC2M4_CAMERA_NODES && network; ++n) {
    char name[16];
    std::snprintf(name, sizeof name, "cam%d", n);
    const uint32_t before = s->nCameraIcons;
    BSTAR_ForEachNamedNode(network, name, CameraIcon, s);
    // When no node carries the name, the counter still advances. A missing cam3 therefore leaves
    // slot 2 empty and cam4 still lands in slot 3.
    if (s->nCameraIcons == before && s->nCameraIcons < VNC2M4_CAMERA_NODES) ++s->nCameraIcons;
  }
  struct PointerRow {
    int32_t nSlot;
    const char* pszNode;
    int32_t nKind;
    uint32_t dwColour;
  };
  // The pointer slots for the depot, the comms station and farm pad HPad3e, each with its own kind
  // and colour.
  constexpr PointerRow kPointers[] = {{VNC2M4_POINTER_SS3, "SS3", 18, 0xFFFF0000u},
                                      {VNC2M4_POINTER_SS5, "SS5", 15, 0xFFFFA800u},
                                      {VNC2M4_POINTER_FARM, "HPad3e", 15, 0xFFFFA800u}};
  for (const PointerRow& p : kPointers)
    if (const BSTAR_Node* node = vnMISSION_FindNode(kName, p.pszNode))
      vnMISSION_PutPointer(s, p.nSlot, node->vCentre, p.nKind, 0x400, p.dwColour, 0);
}

void MakeWaterDrum(VNC2M4_STATE* s) {
  // The init sequence must be running before its components can be searched for the drum.
  vnMISSION_StartSequence(s, VNC2M4_SEQ_INIT);
  VNSS_COMPONENT* drum =
      s->apSequences[VNC2M4_SEQ_INIT] ? vnSS_FindComponent(s->apSequences[VNC2M4_SEQ_INIT], kDrumComponent)
                                      : nullptr;
  SPW_SCENE* scene = vnMISSCONT_GetScene();
  int32_t type = -1;
  // If the sequence, its component, the scene or the mesh is missing, drum.pObject stays unset,
  // and WaterEffects then skips turning it.
  if (!drum || !scene || !SPW_LoadObject(kDrumObject, vnMAIN_GetDisplay(), &type, 1.0f)) {
    PLAT_Trace("%s: no water drum (\"%s\" in the init sequence, \"%s\"); it does not turn\n", kName,
               kDrumComponent, kDrumObject);
    return;
  }
  const SPW_QUAT rot{drum->afRot[0], drum->afRot[1], drum->afRot[2], drum->afRot[3]};
  const SPW_TRANSFORM at{drum->vPos, rot, 1.0f};
  s->drum.pObject = SPW_CreateDynamicObject(scene, type, nullptr, 0, &at, 0);
  // The drum turns about the vertical axis, starting from the component's own rotation.
  s->drum.vAxis = {0.0f, 0.0f, 1.0f};
  s->drum.qRotation = rot;
  s->drum.fAngle = 0.0f;
}

void MakeWaterfall(VNC2M4_STATE* s) {
  SPW_SCENE* scene = vnMISSCONT_GetScene();
  int32_t type = -1;
  // Without a scene or the mesh, pWaterfall stays unset, and WaterEffects returns before any
  // fading or scrolling.
  if (!scene || !SPW_LoadObject(kWaterfallObject, vnMAIN_GetDisplay(), &type, 1.0f)) {
    PLAT_Trace("%s: no waterfall \"%s\"\n", kName, kWaterfallObject);
    return;
  }
  SPW_QUAT rot = kWaterfallRot;
  SPW_QuatNormalise(&rot);
  const SPW_TRANSFORM at{kWaterfallAt, rot, 1.0f};
  s->pWaterfall = SPW_CreateDynamicObject(scene, type, nullptr, 0, &at, 0);
  // The type is kept so ScrollWaterfall can move the texture coordinates the type shares.
  s->nWaterfallType = type;
  if (!s->pWaterfall) return;
  s->pWaterfall->fFlags |= kWaterfallHidden;
  // The loaded colour is remembered, because WaterEffects scales it by the water's strength while
  // the water rises.
  s->waterfallColour = s->pWaterfall->colourA;
}

void Create(VNMISSION_HEAD* h) {
  VNC2M4_STATE* s = S(h);
  s->pRZone = Zone("RDoor", 1);
  if (s->pRZone) s->vRZoneCentre = s->pRZone->vCentre;
  s->pFerrandZone = Zone("MDoor", 0);
  // -1 marks a free channel; the code tests for it before playing a comment and again when a sound
  // ends.
  for (int32_t& channel : s->anChannels) channel = -1;
  vnC2M4_LoadFarmSequences(s);
  s->dwFerrand = vnMISSION_PlaceCharacter(s, kFerrand, &s->pFerrandSoldier);
  // Only characters that were actually placed take a crew slot, so nCrew counts the real ones.
  for (int32_t i = 0; i < C2M4_MAX_CAMERA_CREW; ++i)
    if (const uint32_t id = vnMISSION_PlaceCharacter(s, kCrew[i], &s->apCrewSoldiers[i]))
      s->adwCrew[s->nCrew++] = id;
  // Runs after placement, so units already on the map are appended and the placed ones are not
  // added again.
  FindSpecialUnits(s);
  MarkPlaces(s);
  MakeWaterDrum(s);
  MakeWaterfall(s);
  ToParty(s, SGM_INFANTRY_SHADOW, 0);
  ToParty(s, SGM_TERUNIT_SET_FLAG10000, 1);
  // Each farm's house is named once when the map lacks it: its settlers never arrive.
  for (const VNC2M4_FARMDEF& farm : VNC2M4_FARM_TABLE) {
    // Each farm pad present on the map gets the pad ability.
    if (const BSTAR_Node* pad = vnMISSION_FindNode(kName, farm.pszPad)) vnMISSION_SetNodeAbility(pad, kPadAbility);
    vnMISSION_FindNode(kName, farm.pszHouse);
  }
  // The bug hole list is refreshed before searching it for the airstrip hole.
  vnMISSCONT_RefreshBugHoles();
  // Stops at the first hole of the airstrip wave, or when the list runs out, which leaves
  // dwAirstripHole as it was.
  for (int32_t i = 0; const VNUNITMAN_BUGHOLE* hole = vnMISSCONT_GetBugHole(i); ++i)
    if (hole->nWave == kAirstripWave) {
      s->dwAirstripHole = hole->dwId;
      break;
    }
  // Retrieval stays off on the HUD until later steps open the zone and the boat can be called.
  vnHUD_EnableRetrievalZone(0);
  vnHUD_EnableCallRetrieval(0);
}

void Destroy(VNMISSION_HEAD* h) {
  VNC2M4_STATE* s = S(h);
  // A soldier handed to the strike team belongs to the platoon; only soldiers never handed over
  // are freed here.
  vnC2M4_DestroyFarms(s);
  for (int32_t i = 0; i < C2M4_MAX_CAMERA_CREW; ++i) {
    if (s->apCrewSoldiers[i] && !(s->dwHandedOver & (1u << i))) vnPLATMAN_FreeUnit(s->apCrewSoldiers[i]);
    s->apCrewSoldiers[i] = nullptr;
  }
  if (s->pFerrandSoldier && !(s->dwHandedOver & kFerrandHandedOver))
    vnPLATMAN_FreeUnit(s->pFerrandSoldier);
  s->pFerrandSoldier = nullptr;
  if (s->pWaterfall) SPW_DestroyDynamicObject(s->pWaterfall);
  s->pWaterfall = nullptr;
}

// Water.
bool Emit(const SPW_VECTOR& at, uint32_t flags, float speed, float size, int32_t frames, float rate,
          float life, VNJET** made) {
  // Returns false, creating nothing, when the particle class has no sprite set or there is no jet
  // task. made receives the plume vnMISSION_Plume returns.
  SPW_SPRITESET* set = vnEFFECT_GetClass(kParticleClass);
  SGE_TASK* jets = vnMISSCONT_GetParticleJetTask();
  if (!set) {
    PLAT_Trace("C2M4: ERROR - vnC2M4_CreateWaterParticles() Sprite Ref is NULL\n");
    return false;
  }
  if (!jets) return false;
  VNJET* jet = vnMISSION_Plume({flags, speed, 0.4f, size, 0.3f, frames, rate, life, 1.0f, 0.8f},
                               set, at);
  if (made) *made = jet;
  return true;
}

// The jet is kept in pSmoke so RepairsComplete can remove it.
void StartSmoke(VNC2M4_STATE* s) { Emit(kSmokePoint, kSmokeFlags, 5.4f, 1.5f, 16, 25.0f, 1.5f, &s->pSmoke); }

// Frame calls this only after the repairs are complete.
void WaterEffects(VNC2M4_STATE* s) {
  const float delta = SGE_GetFrameDelta();
  // The drum turns every frame once it exists.
  if (s->drum.pObject) vnMISSCONT_RotateObject(&s->drum, 1.0f);
  SPW_DOBJECT* fall = s->pWaterfall;
  if (!fall) return;
  // On the first call the waterfall is shown with a zero colour, so it fades in from nothing
  // rather than popping up.
  if (!(s->dwEffects & VNC2M4_WATER_SHOWN)) {
    s->dwEffects |= VNC2M4_WATER_SHOWN;
    fall->fFlags &= ~SPW_DOBJ_HIDDEN;
    fall->fFlags |= SPW_DOBJ_OWN_COLOUR;
    fall->colourA = {0.0f, 0.0f, 0.0f, 0.0f};
  } else if (!(s->dwEffects & VNC2M4_WATER_FULL)) {
    // Each later frame sets the colour to the stored colour times the strength, then raises the
    // strength. At 60 frames a second it grows by about 0.0021 a frame.
    const SPW_COLOUR& c = s->waterfallColour;
    const float k = s->fWaterStrength;
    fall->colourA = {c.r * k, c.g * k, c.b * k, c.a * k};
    fall->fFlags |= SPW_DOBJ_OWN_COLOUR;
    s->fWaterStrength += delta * kWaterGrowth;
    // The spray starts once, on the frame the strength first passes 0.7.
    if (s->fWaterStrength > kWaterParticlesAt && !(s->dwEffects & VNC2M4_WATER_PARTICLES)) {
      s->dwEffects |= VNC2M4_WATER_PARTICLES;
      for (const SPW_VECTOR& at : kWaterEmitters)
        Emit(at, kWaterFlags, 8.0f, 6.0f, 14, 12.0f, 2.5f, nullptr);
    }
    // Past 0.95 the strength is set to 1 and the fade stops for good.
    if (s->fWaterStrength > kWaterFull) {
      s->fWaterStrength = 1.0f;
      s->dwEffects |= VNC2M4_WATER_FULL;
    }
  }
  // The texture keeps scrolling every frame, even after the fade ends.
  vnC2M4_ScrollWaterfall(s->nWaterfallType, delta);
}

// Phase work.
bool Clear(VNC2M4_STATE* s, uint32_t bits) { return (s->dwSteps & bits) == 0; }
bool Set(VNC2M4_STATE* s, uint32_t bits) { return (s->dwSteps & bits) == bits; }

// Runs for a single frame: it prepares the farms, domes and smoke, opens the drop ship sequence
// and leaves the BEGIN phase.
void Begin(VNC2M4_STATE* s) {
  vnC2M4_InitFarms(s, 0);
  vnC2M4_CreateDomes(s);
  StartSmoke(s);
  vnMISSION_Open(s, VNC2M4_SEQ_DROPSHIP);
  vnMISSION_SetPhase(s, VN_C2M4_AIRSTRIP);
  vnC2M4_ShowObjective(s, 1);
}

void Airstrip(VNC2M4_STATE* s) {
  // Four things must hold: the airstrip hole is gone, the drop ship sequence has ended, more than
  // 5 seconds have passed since the hole fell (Own resets the clock then), and no countable unit
  // stands within 40 of the landing point.
  if (Clear(s, SGF_C2M4_SS1_DIALOGUE) &&
      Set(s, SGF_C2M4_AIRSTRIP_HOLE_DESTROYED | SGF_C2M4_DROPSHIP_CLEAR) &&
      s->fStepTime > kAirstripClear &&
      !vnMISSCONT_FindUnitNear(&s->vLanding, kClearRange, kClearInclude, kClearExclude, 1))
    vnMISSION_Fire(s, SGF_C2M4_SS1_DIALOGUE);
}

// The completion step restarts the step clock, so the SS3 line comes 8 seconds after the repair
// ends.
void Repairs(VNC2M4_STATE* s) {
  if (Clear(s, SGF_C2M4_REPAIRS_COMPLETE) && Set(s, SGF_C2M4_REPAIRS_STARTED) &&
      s->fStepTime > kRepairTime)
    vnMISSION_Fire(s, SGF_C2M4_REPAIRS_COMPLETE);
  if (Clear(s, SGF_C2M4_SS3_DIALOGUE) && Set(s, SGF_C2M4_REPAIRS_COMPLETE) && s->fStepTime > kSs3Delay)
    vnMISSION_Fire(s, SGF_C2M4_SS3_DIALOGUE);
}

// Measured on the map: the ground under the station need not stand at the point's height.
bool FerrandAtComms(const VNC2M4_STATE* s) {
  const VNUNIT* ferrand = vnMISSION_Unit(s->dwFerrand);
  if (!ferrand) return false;
  // The check is flat, in two dimensions. Ferrand at (720, 355) gives 3.76² + 5.95² ≈ 49.5, which
  // is within 10² = 100.
  const float dx = ferrand->vPos.x - kCommsPoint.x, dy = ferrand->vPos.y - kCommsPoint.y;
  return dx * dx + dy * dy <= kCommsReach * kCommsReach;
}

// Inside the station Ferrand is not seen.
void FerrandVisibility(VNC2M4_STATE* s) {
  const VNUNIT* ferrand = vnMISSION_Unit(s->dwFerrand);
  if (!ferrand) return;
  // The hidden bit means visibility is sent only when he crosses the door line, not every frame.
  // At exactly x = 714 nothing changes.
  const bool hidden = !Clear(s, SGF_C2M4_FERRAND_HIDDEN);
  if (!hidden && ferrand->vPos.x < kCommsDoorX) {
    s->dwSteps |= SGF_C2M4_FERRAND_HIDDEN;
    vnMISSION_ToUnit(s->dwFerrand, SGM_UNIT_SET_VISIBLE, 0);
  } else if (hidden && ferrand->vPos.x > kCommsDoorX) {
    s->dwSteps &= ~SGF_C2M4_FERRAND_HIDDEN;
    vnMISSION_ToUnit(s->dwFerrand, SGM_UNIT_SET_VISIBLE, 1);
  }
}

void Comms(VNC2M4_STATE* s) {
  // The SS4 line needs only its own delay, while the SS5 line waits until the repairs are done and
  // Ferrand stands within reach of the station.
  if (Clear(s, SGF_C2M4_HYDRO_WATER) && Set(s, SGF_C2M4_REPAIRS_COMPLETE) && s->fStepTime > kWaterDelay)
    vnMISSION_Fire(s, SGF_C2M4_HYDRO_WATER);
  if (Clear(s, SGF_C2M4_SS4_DIALOGUE) && s->fStepTime > kSs4Delay)
    vnMISSION_Fire(s, SGF_C2M4_SS4_DIALOGUE);
  if (Clear(s, SGF_C2M4_SS5_DIALOGUE) && Set(s, SGF_C2M4_REPAIRS_COMPLETE) && FerrandAtComms(s))
    vnMISSION_Fire(s, SGF_C2M4_SS5_DIALOGUE);
  // The comms sequence's end resets the step clock, so this comes 60 seconds after the station
  // goes online.
  if (Clear(s, SGF_C2M4_SS6A_DIALOGUE) && Set(s, SGF_C2M4_FERRAND_ENTERS_COMMS) &&
      s->fStepTime > kSs6aDelay)
    vnMISSION_Fire(s, SGF_C2M4_SS6A_DIALOGUE);
  // The SS6B line also waits until no dialogue is playing.
  if (Clear(s, SGF_C2M4_DIALOGUE_PLAYING | SGF_C2M4_SS6B_DIALOGUE) &&
      Set(s, SGF_C2M4_SS6A_DIALOGUE) && s->fStepTime > kSs6bDelay)
    vnMISSION_Fire(s, SGF_C2M4_SS6B_DIALOGUE);
  // His visibility follows the door line only while he walks in, between entering and the station
  // going online.
  if (Set(s, SGF_C2M4_FERRAND_ENTERS_COMMS) && Clear(s, SGF_C2M4_COMMS_ONLINE)) FerrandVisibility(s);
}

void Farms(VNC2M4_STATE* s) {
  // Wave 3 waits until every farm has been reached; the SS9 lines then follow it on the step
  // clock.
  if (Clear(s, SGF_C2M4_WAVE3) && s->nFarmsReached >= VNC2M4_FARMS && s->fStepTime > kWave3Delay)
    vnMISSION_Fire(s, SGF_C2M4_WAVE3);
  if (Clear(s, SGF_C2M4_SS9_DIALOGUE) && Set(s, SGF_C2M4_WAVE3) && s->fStepTime > kSs9Delay)
    vnMISSION_Fire(s, SGF_C2M4_SS9_DIALOGUE);
  if (Clear(s, SGF_C2M4_DIALOGUE_PLAYING | SGF_C2M4_SS9B_DIALOGUE) && Set(s, SGF_C2M4_SS9_DIALOGUE) &&
      s->fStepTime > kSs9bDelay)
    vnMISSION_Fire(s, SGF_C2M4_SS9B_DIALOGUE);
}

void Complaint(VNC2M4_STATE* s) {
  // Three complaints are played in turn: the cycle goes 0, 1, 2, 0.
  uint32_t& cycle = s->anCycles[VNC2M4_CYCLE_COMPLAINT];
  s->anChannels[VNC2M4_CH_COMMENT] =
      vnC2M4_PlaySound(s, VNC2M4_SOUND_COMPLAINT + static_cast<int32_t>(cycle), nullptr, nullptr, true);
  // Resetting the timer spaces the next complaint at least 45 seconds later.
  cycle = (cycle + 1) % 3;
  s->fComplaintTime = 0.0f;
}

bool AnyFarmEnabled(const VNC2M4_STATE* s) {
  for (const VNC2M4_FARM& f : s->aFarms)
    if (f.dwFlags & VNC2M4_FARM_ENABLED) return true;
  return false;
}

void Retrieval(VNC2M4_STATE* s) {
  // Fires once the last farm is no longer enabled.
  if (Clear(s, SGF_C2M4_FARM_RETRIEVAL) && !AnyFarmEnabled(s)) vnMISSION_Fire(s, SGF_C2M4_FARM_RETRIEVAL);
  if (s->nFarmsReachedWaiting != 0) {
    // The timer keeps running while a dialogue or another comment is playing, so a late complaint
    // plays as soon as the channel is free.
    s->fComplaintTime += SGE_GetFrameDelta();
    if (Clear(s, SGF_C2M4_DIALOGUE_PLAYING) && s->anChannels[VNC2M4_CH_COMMENT] == -1 &&
        s->fComplaintTime > kComplaintDelay)
      Complaint(s);
  }
  // The boat leaves once it has landed and no soldier of the lieutenant's is still on the field;
  // the win follows 7 seconds later.
  if (Clear(s, SGF_C2M4_RETRIEVAL_OUT) && Set(s, SGF_C2M4_BOAT_LANDED) &&
      vnUNITMAN_CountLivePlatoonUnits(kLiveExclude, kLiveInclude) == 0)
    vnMISSION_Fire(s, SGF_C2M4_RETRIEVAL_OUT);
  if (Clear(s, SGF_C2M4_COMPLETED) && Set(s, SGF_C2M4_RETRIEVAL_OUT) && s->fStepTime > kWinDelay)
    vnMISSION_Fire(s, SGF_C2M4_COMPLETED);
}

void UpdatePhase(VNC2M4_STATE* s) {
  // The ENDED phase, and any phase not listed here, does nothing.
  switch (s->nPhase) {
    case VN_C2M4_BEGIN: Begin(s); break;
    case VN_C2M4_AIRSTRIP: Airstrip(s); break;
    case VN_C2M4_FERRAND:
      if (Clear(s, SGF_C2M4_FERRAND_DROPSHIP) && Set(s, SGF_C2M4_FERRAND_ZONE_LOCKED) &&
          s->fStepTime > kFerrandDropship)
        vnMISSION_Fire(s, SGF_C2M4_FERRAND_DROPSHIP);
      break;
    case VN_C2M4_REPAIRS: Repairs(s); break;
    case VN_C2M4_COMMS: Comms(s); break;
    case VN_C2M4_FIRST_FARM:
      if (Clear(s, SGF_C2M4_FIRST_SETTLERS) && s->fStepTime > kFirstSettlersDelay)
        vnMISSION_Fire(s, SGF_C2M4_FIRST_SETTLERS);
      break;
    case VN_C2M4_FARMS: Farms(s); break;
    case VN_C2M4_WAITING:
    case VN_C2M4_RETRIEVAL: Retrieval(s); break;
    // A mission that finds itself in the unused phase is moved on to retrieval.
    case VN_C2M4_UNUSED: s->nPhase = VN_C2M4_RETRIEVAL; break;
    default: break;
  }
}

void Frame(VNMISSION_HEAD* h) {
  VNC2M4_STATE* s = S(h);
  UpdatePhase(s);
  vnC2M4_FarmsFrame(s);
  // The drum and waterfall only come alive once the repairs are complete.
  if (Set(s, SGF_C2M4_REPAIRS_COMPLETE)) WaterEffects(s);
}

// Steps.
void SpawnWarriors(VNMISSION_HEAD* h) {
  // Runs when the drop ship's sequence ends. The row holds the music back until now, and the
  // airstrip hole then sends two warriors if it still exists.
  vnMISSCONT_PlayMissionMusic();
  const VNUNIT* hole = vnMISSION_Unit(S(h)->dwAirstripHole);
  if (!hole || !hole->pController) return;
  for (int i = 0; i < 2; ++i)
    SGE_Send(hole->pController, SGM_BUGHOLE_SPAWN, VN_UNIT_TYPE_BUG_WARRIOR, 0);
}

// The three numbers of each line are passed to the talking head as they stand. kDialogues refers
// to these same tables to attach work to each dialogue's end.
const VNTH_DEF C2M4_Dialogue_SS1[2] = {{6, 219, 900}, VNMISSION_END};
const VNTH_DEF C2M4_Dialogue_SS2[2] = {{13, 220, 907}, VNMISSION_END};
const VNTH_DEF C2M4_Dialogue_SS4[2] = {{6, 222, 900}, VNMISSION_END};
const VNTH_DEF C2M4_Dialogue_SS5[2] = {{13, 223, 907}, VNMISSION_END};
const VNTH_DEF C2M4_Dialogue_SS6A[2] = {{6, 224, 900}, VNMISSION_END};
const VNTH_DEF C2M4_Dialogue_SS6B[2] = {{13, 225, 907}, VNMISSION_END};
const VNTH_DEF C2M4_Dialogue_SS9[2] = {{6, 228, 900}, VNMISSION_END};
const VNTH_DEF C2M4_Dialogue_SS9B[2] = {{13, 229, 907}, VNMISSION_END};

void Ss1(VNMISSION_HEAD* h) { vnC2M4_SayDialogue(S(h), C2M4_Dialogue_SS1); }
void FerrandDropship(VNMISSION_HEAD* h) { vnMISSION_StartSequence(h, VNC2M4_SEQ_FERRAND); }

// A failed hand-over leaves the bit clear, so Destroy frees that soldier later. Only the cameramen
// are woken here; Ferrand was woken by DisembarkDone.
void AddPartyToStrikeTeam(VNC2M4_STATE* s) {
  ForParty(s, [](uint32_t id) {
    if (VNUNIT* unit = vnMISSION_Unit(id)) unit->dwFlags |= kJoinedFlags;
  });
  if (s->pFerrandSoldier && !(s->dwHandedOver & kFerrandHandedOver) &&
      vnMISSCONT_AddUnitToStrikeTeam(s->pFerrandSoldier) >= 0)
    s->dwHandedOver |= kFerrandHandedOver;
  for (uint32_t i = 0; i < C2M4_MAX_CAMERA_CREW; ++i) {
    if (s->apCrewSoldiers[i] && !(s->dwHandedOver & (1u << i)) &&
        vnMISSCONT_AddUnitToStrikeTeam(s->apCrewSoldiers[i]) >= 0)
      s->dwHandedOver |= 1u << i;
    vnMISSION_ToUnit(s->adwCrew[i], SGM_UNIT_SET_DORMANT, 0);
  }
}

// Fired once, when Ferrand is first reported awake: the party walks and joins the platoon.
void Ss2(VNMISSION_HEAD* h) {
  VNC2M4_STATE* s = S(h);
  vnMISSION_DimMark(s, VNC2M4_ICON_FERRAND, -1);
  vnC2M4_SayDialogue(s, C2M4_Dialogue_SS2);
  PartyAbility(s, kCrewWalk);
  AddPartyToStrikeTeam(s);
  ToParty(s, SGM_TERUNIT_SET_FLAG10000, 0);
}

void RepairsStarted(VNMISSION_HEAD* h) {
  VNC2M4_STATE* s = S(h);
  // The engineer is put into its scripted repair, and its observer and observable flags are
  // cleared while it works.
  vnMISSION_ToUnit(s->dwRepairer, SGM_ENGINEER_SCRIPTED, 0, VNENGINEER_SCRIPTED_REPAIR);
  if (VNUNIT* engineer = vnMISSION_Unit(s->dwRepairer)) engineer->dwFlags &= ~kRepairingFlags;
  vnMISSION_DimMark(s, VNC2M4_ICON_SS3, VNC2M4_POINTER_SS3);
}

// Every step is skipped when the repairer is gone, except forgetting it. The smoke is then removed
// and the hydrogen start sound plays; SoundEnded swaps in the loop when that sound ends.
void RepairsComplete(VNMISSION_HEAD* h) {
  VNC2M4_STATE* s = S(h);
  vnMISSION_ToUnit(s->dwRepairer, SGM_ENGINEER_SCRIPTED, 0, VNENGINEER_SCRIPTED_END);
  if (VNUNIT* engineer = vnMISSION_Unit(s->dwRepairer)) {
    vnC2M4_PlaySound(s, VNC2M4_SOUND_REPAIRED, nullptr, &engineer->vPos, false);
    engineer->dwFlags |= kRepairingFlags;
  }
  s->dwRepairer = 0;
  SGE_TASK* jets = vnMISSCONT_GetParticleJetTask();
  if (s->pSmoke && jets) SGE_Send(jets, SGM_EFFECT_REMOVE, SGE_PtrParam(s->pSmoke), 0);
  s->pSmoke = nullptr;
  s->anChannels[VNC2M4_CH_HYDRO_START] =
      vnC2M4_PlaySound(s, VNSOUND_EFFECTS_C2M4_HYDROGEN_START, "SS3", nullptr, true);
}

void Ss3(VNMISSION_HEAD* h) { vnC2M4_SayDialogue(S(h), C2M4_Dialogue_SS3); }
void Ss4(VNMISSION_HEAD* h) {
  vnC2M4_SayDialogue(S(h), C2M4_Dialogue_SS4);
  // Wave 1 of the bug holes starts with the SS4 line.
  vnMISSCONT_TriggerBugHoleWave(1);
}
void Ss5(VNMISSION_HEAD* h) {
  VNC2M4_STATE* s = S(h);
  vnC2M4_SayDialogue(s, C2M4_Dialogue_SS5);
  vnMISSION_DimMark(s, VNC2M4_ICON_SS5, VNC2M4_POINTER_SS5);
}
// The comms walk reads Ferrand's soldier from its first start value.
void FerrandEntersComms(VNMISSION_HEAD* h) {
  VNC2M4_STATE* s = S(h);
  // Without Ferrand the comms walk never starts, so SGF_C2M4_COMMS_ONLINE is never set.
  if (!vnMISSION_Unit(s->dwFerrand)) return;
  vnMISSION_StartSequence(h, VNC2M4_SEQ_COMMS, SGE_PtrParam(vnMISSION_Unit(s->dwFerrand)));
}
void Ss6a(VNMISSION_HEAD* h) {
  vnC2M4_SayDialogue(S(h), C2M4_Dialogue_SS6A);
  // Wave 2 starts with the SS6A line.
  vnMISSCONT_TriggerBugHoleWave(2);
}
void Ss6b(VNMISSION_HEAD* h) { vnC2M4_SayDialogue(S(h), C2M4_Dialogue_SS6B); }

void FirstSettlers(VNMISSION_HEAD* h) {
  VNC2M4_STATE* s = S(h);
  vnC2M4_FirstSettlers(s);
  // The greeting farm counts as the first farm reached.
  ++s->nFarmsReached;
  vnMISSION_FlashMark(s, VNC2M4_ICON_BEACON + VNC2M4_GREETING_FARM, -1);
}

void Ss9b(VNMISSION_HEAD* h) { vnC2M4_SayDialogue(S(h), C2M4_Dialogue_SS9B); }
void FarmRetrieval(VNMISSION_HEAD* h) { vnC2M4_InitFarms(S(h), 1); }
void Wave3(VNMISSION_HEAD*) { vnMISSCONT_TriggerBugHoleWave(3); }
void Ss9(VNMISSION_HEAD* h) { vnC2M4_SayDialogue(S(h), C2M4_Dialogue_SS9); }
void ClearedForRetrieval(VNMISSION_HEAD* h) {
  // Fired at the end of the SS9 dialogue.
  if (S(h)->pRZone) vnMISSCONT_DisableRZone(S(h)->pRZone);
}
void BoatLanded(VNMISSION_HEAD* h) {
  // The boat's landing opens the zone's door, so the soldiers can walk out to it.
  if (S(h)->pRZone) vnMISSCONT_UnlockRZoneDoor(S(h)->pRZone);
}
void RetrievalOut(VNMISSION_HEAD* h) { vnMISSION_RetrievalOut(h, VNC2M4_SEQ_RET_OUT); }
void Completed(VNMISSION_HEAD* h) {
  vnMISSION_Win(h, kCloseFade);
  // The ENDED phase falls to the default case in UpdatePhase, which stops all phase work.
  h->nPhase = VN_C2M4_ENDED;
}

// Events.
void CameraComment(VNC2M4_STATE* s, int32_t n, const VNUNIT* unit) {
  // Only a living cameraman at camera nodes 1 to 10 counts.
  if (CrewOf(s, unit->dwId) < 0 || n < 1 || n > VNC2M4_CAMERA_NODES) return;
  // Node n maps to bit n-1 and icon slot n-1. The icon dims only on the first visit.
  const uint32_t bit = 1u << (n - 1);
  if (!(s->dwCamerasVisited & bit)) {
    s->dwCamerasVisited |= bit;
    vnMISSION_DimMark(s, VNC2M4_ICON_CAMERA + n - 1, -1);
  }
  // No comment plays over a dialogue or another comment; four comments are played in turn.
  if (vnMISSION_Talking(s) || s->anChannels[VNC2M4_CH_COMMENT] != -1) return;
  uint32_t& cycle = s->anCycles[VNC2M4_CYCLE_CAMERA];
  s->anChannels[VNC2M4_CH_COMMENT] = vnC2M4_PlaySound(
      s, VNC2M4_SOUND_CAMERA_COMMENT + static_cast<int32_t>(cycle), nullptr, nullptr, true);
  cycle = (cycle + 1) % 4;
}

void HydroEntered(VNMISSION_HEAD* h, const VNUNIT* unit) {
  VNC2M4_STATE* s = S(h);
  // Only an engineer counts, only in the repairs phase, and only before the repairs have started.
  if (s->nPhase != VN_C2M4_REPAIRS || !Clear(s, SGF_C2M4_REPAIRS_STARTED) || !IsEngineer(unit->nType))
    return;
  s->dwRepairer = unit->dwId;
  vnMISSION_Fire(s, SGF_C2M4_REPAIRS_STARTED);
}

bool AnyEngineerAlive() {
  const VNPLAYER* human = vnUNITMAN_GetHumanPlayer();
  if (!human) return false;
  // Only the human player's engineers whose controller says they are alive count.
  for (VNUNIT* unit : SGE_ListRecords<VNUNIT>(&human->units))
    if (IsEngineer(unit->nType) && unit->pController &&
        SGE_Send(unit->pController, SGM_UNIT_IS_DEAD, 0, 0) == 0)
      return true;
  return false;
}

void CameramanKilled(VNC2M4_STATE* s, int32_t crew) {
  // Zeroing the slot makes CrewOf, ForParty and CameraComment ignore him from now on.
  s->adwCrew[crew] = 0;
  if (!vnMISSION_Talking(s) && s->anChannels[VNC2M4_CH_COMMENT] == -1) {
    uint32_t& cycle = s->anCycles[VNC2M4_CYCLE_CAMERAMAN_KILLED];
    s->anChannels[VNC2M4_CH_COMMENT] = vnC2M4_PlaySound(
        s, VNC2M4_SOUND_CAMERAMAN_KILLED + static_cast<int32_t>(cycle), nullptr, nullptr, true);
    cycle = (cycle + 1) % 4;
  }
  // When every cameraman placed or found has died (with three, on the third death), all camera
  // icons dim.
  if (++s->nCrewKilled == s->nCrew)
    for (int32_t n = 0; n < VNC2M4_CAMERA_NODES; ++n) vnMISSION_DimMark(s, VNC2M4_ICON_CAMERA + n, -1);
}

void TerranKilled(VNC2M4_STATE* s, uint32_t id) {
  if (!id) return;
  // Deaths are checked in order: Ferrand loses the mission; a cameraman, a settler or a
  // non-engineer death ends here.
  if (id == s->dwFerrand) {
    vnMISSION_Lose(s, vnLOCALE_GetLine(VNC2M4_LINE_FERRAND_KILLED));
    return;
  }
  if (const int32_t crew = CrewOf(s, id); crew >= 0) {
    CameramanKilled(s, crew);
    return;
  }
  if (vnC2M4_SettlerKilled(s, id)) return;
  const VNUNIT* unit = vnMISSION_Unit(id);
  if (!unit || !IsEngineer(unit->nType)) return;
  // The last engineer to die is remembered, so Resurrect can bring one back.
  s->dwLastEngineerKilled = id;
  // The mission is lost only if the repairs are still pending and no engineer is left alive.
  if (Clear(s, SGF_C2M4_REPAIRS_COMPLETE) && !AnyEngineerAlive())
    vnMISSION_Lose(s, vnLOCALE_GetLine(VNC2M4_LINE_NO_ENGINEER));
}

void Resurrect(VNC2M4_STATE* s) {
  if (IsDead(s->dwFerrand)) vnMISSCONT_ResurrectUnit(s->dwFerrand);
  // An engineer is revived only while the repairs are still needed. The remembered id is cleared
  // either way.
  if (Clear(s, SGF_C2M4_REPAIRS_COMPLETE) && !AnyEngineerAlive()) {
    if (IsDead(s->dwLastEngineerKilled)) vnMISSCONT_ResurrectUnit(s->dwLastEngineerKilled);
    s->dwLastEngineerKilled = 0;
  }
  vnMISSION_Resume(s);
}

// One boat, however often the lieutenant calls: none while it comes in or once it stands.
void CallRetrieval(VNC2M4_STATE* s) {
  // Any call the boat helper refuses does nothing; an accepted one fires the retrieval start,
  // which keeps the step clock running.
  if (vnMISSION_CallBoat(s, VNC2M4_SEQ_RET_IN, SGF_C2M4_BOAT_LANDED) == VNMISSION_BOAT::REFUSED)
    return;
  vnMISSION_Fire(s, SGF_C2M4_RETRIEVAL_START);
}

void Disembark(VNC2M4_STATE* s, SGE_PARAM doors, SGE_PARAM ship) {
  // In the airstrip phase this is the platoon's drop ship. The door point, read as three floats,
  // becomes the centre of the landing check.
  if (s->nPhase == VN_C2M4_AIRSTRIP) {
    vnMISSION_Disembark(s, VNC2M4_SEQ_DROPSHIP, doors, ship);
    if (const float* at = SGE_ParamPtr<const float>(doors)) s->vLanding = {at[0], at[1], at[2]};
    return;
  }
  // Any phase other than the airstrip and Ferrand phases is ignored.
  if (s->nPhase != VN_C2M4_FERRAND) return;
  PartyAbility(s, kCrewOut);
  if (s->pFerrandZone) {
    vnMISSCONT_UnlockRZoneDoor(s->pFerrandZone);
    vnMISSION_SetNodeAbility(s->pFerrandZone, kCrewOut);
  }
  ToParty(s, SGM_UNIT_SET_VISIBLE, 1);
  ToParty(s, SGM_INFANTRY_SHADOW, 1);
  // Zero ids are dropped from the list. Ferrand 40 with crew {41, 0, 43} gives {40, 41, 43} and a
  // count of 3.
  int32_t ids[1 + C2M4_MAX_CAMERA_CREW] = {static_cast<int32_t>(s->dwFerrand)};
  size_t count = s->dwFerrand ? 1 : 0;
  for (uint32_t id : s->adwCrew)
    if (id) ids[count++] = static_cast<int32_t>(id);
  vnMISSION_Disembark(s, VNC2M4_SEQ_FERRAND, doors, ship, std::span(ids, count));
}

// Wakes Ferrand and marks him with a flashing icon, one unit past him and kIconLift above; Ss2
// dims it when he joins.
void DisembarkDone(VNC2M4_STATE* s) {
  if (s->nPhase != VN_C2M4_FERRAND) return;
  vnMISSION_ToUnit(s->dwFerrand, SGM_UNIT_SET_DORMANT_ACTIVITY, 0);
  vnMISSION_ToUnit(s->dwFerrand, SGM_TERUNIT_SET_FLAGS, kAwakeState);
  const VNUNIT* ferrand = vnMISSION_Unit(s->dwFerrand);
  if (!ferrand) return;
  PLAT_Trace("%s: Ferrand (unit %u) waits at (%.2f, %.2f)\n", kName, ferrand->dwId,
             static_cast<double>(ferrand->vPos.x), static_cast<double>(ferrand->vPos.y));
  const SPW_VECTOR at{ferrand->vPos.x, ferrand->vPos.y + 1.0f, ferrand->vPos.z + kIconLift};
  vnMISSION_Mark(s, VNC2M4_ICON_FERRAND, -1, at, {0, 0.0f, 0, 0, 0, false});
  vnMISSION_FlashMark(s, VNC2M4_ICON_FERRAND, -1);
}

void SoundEnded(VNC2M4_STATE* s, SGE_PARAM channel, SGE_PARAM sound) {
  // Every sound id from the first camera comment to the third complaint frees the comment channel.
  if (sound >= VNC2M4_SOUND_CAMERA_COMMENT && sound <= VNC2M4_SOUND_COMPLAINT + 2) {
    s->anChannels[VNC2M4_CH_COMMENT] = -1;
  } else if (sound == VNSOUND_EFFECTS_C2M4_HYDROGEN_START) {
    s->anChannels[VNC2M4_CH_HYDRO_START] = -1;
    // The hydrogen start sound's end starts the loop at SS3.
    s->anChannels[VNC2M4_CH_HYDRO_LOOP] =
        vnC2M4_PlaySound(s, VNC2M4_SOUND_HYDRO_LOOP, "SS3", nullptr, false);
  } else {
    // Any other sound ending goes on to the farms.
    vnC2M4_FarmSoundEnded(s, static_cast<int32_t>(channel), static_cast<int32_t>(sound));
  }
}

bool Own(VNMISSION_HEAD* h, int32_t msg, SGE_PARAM p1, SGE_PARAM p2, SGE_RESULT* answer) {
  VNC2M4_STATE* s = S(h);
  *answer = 0;
  switch (msg) {
    case SGM_VN_MISSCONT_EVENT_DROPSHIP_LANDED: PLAT_Trace("%s: drop ship landed\n", kName); return true;
    case SGM_VN_MISSCONT_EVENT_BUGHOLE_DESTROYED:
      // Records the airstrip hole's fall and restarts the step clock, so Airstrip's 5-second delay
      // counts from the hole's destruction.
      if (s->dwAirstripHole && static_cast<uint32_t>(p2) == s->dwAirstripHole) {
        s->dwSteps |= SGF_C2M4_AIRSTRIP_HOLE_DESTROYED;
        s->fStepTime = 0.0f;
      }
      return true;
    case SGM_VN_MISSCONT_EVENT_LT_KILLED: vnMISSION_Halt(s); return true;
    case SGM_VN_MISSCONT_EVENT_TERRAN_KILLED: TerranKilled(s, static_cast<uint32_t>(p1)); return true;
    case SGM_VN_MISSCONT_EVENT_TERRAN_AWAKE:
      // Only Ferrand waking counts, and SS2 fires at most once.
      if (s->dwFerrand && static_cast<uint32_t>(p1) == s->dwFerrand)
        vnMISSION_FireOnce(s, SGF_C2M4_SS2_DIALOGUE);
      return true;
    case SGM_VN_MISSCONT_EVENT_LT_CALL_RETRIEVAL: CallRetrieval(s); return true;
    case SGM_VN_MISSCONT_EVENT_DROPSHIP_DISEMBARK: Disembark(s, p1, p2); return true;
    case SGM_VN_MISSCONT_EVENT_RZONE_LOCKED:
      // The lock on Ferrand's zone marks the step that starts the drop ship's wait, and the zone's
      // closed state is cleared.
      if (s->pFerrandZone && SGE_ParamPtr<const BSTAR_Node>(p1) == s->pFerrandZone) {
        s->dwSteps |= SGF_C2M4_FERRAND_ZONE_LOCKED;
        vnMISSCONT_ClearRZoneClosed(s->pFerrandZone);
      }
      return true;
    case SGM_VN_MISSCONT_EVENT_RESURRECT: Resurrect(s); return true;
    case SGM_SS_DISEMBARK_DONE: DisembarkDone(s); return true;
    case SGM_SOUND_FINISHED: SoundEnded(s, p1, p2); return true;
    default: return false;
  }
}

// The named areas: an engineer at the hydro-generator, a cameraman at a camera node, anyone at a
// farm's beacon or pad.
template <int32_t N>
void CameraArea(VNMISSION_HEAD* h, const VNUNIT* unit) {
  CameraComment(S(h), N, unit);
}
template <int32_t Farm, bool Pad>
void FarmArea(VNMISSION_HEAD* h, const VNUNIT* unit) {
  const VNC2M4_FARMDEF& d = VNC2M4_FARM_TABLE[Farm];
  vnC2M4_FarmArea(S(h), Pad ? d.pszPad : d.pszBeacon, unit->dwId);
}

// Each area names a node and the handler called when a unit enters it. The fourth field, set only
// on the pads, covers the civilians who board there.
const VNMISSION_AREA kAreas[] = {
    {"SS3", 0, HydroEntered},
    {"cam1", 0, CameraArea<1>},   {"cam2", 0, CameraArea<2>}, {"cam3", 0, CameraArea<3>},
    {"cam4", 0, CameraArea<4>},   {"cam5", 0, CameraArea<5>}, {"cam6", 0, CameraArea<6>},
    {"cam7", 0, CameraArea<7>},   {"cam8", 0, CameraArea<8>}, {"cam9", 0, CameraArea<9>},
    {"cam10", 0, CameraArea<10>},
    {"HPad1e", 0, FarmArea<0, false>}, {"HPad2e", 0, FarmArea<1, false>},
    {"HPad3e", 0, FarmArea<2, false>}, {"HPad4e", 0, FarmArea<3, false>},
    {"HPad5e", 0, FarmArea<4, false>}, {"HPad6e", 0, FarmArea<5, false>},
    // The settlers who board at the pads are civilians, not soldiers.
    {"HPad1", 0, FarmArea<0, true>, true}, {"HPad2", 0, FarmArea<1, true>, true},
    {"HPad3", 0, FarmArea<2, true>, true}, {"HPad4", 0, FarmArea<3, true>, true},
    {"HPad5", 0, FarmArea<4, true>, true}, {"HPad6", 0, FarmArea<5, true>, true},
};

// The drop ship's end sets DROPSHIP_CLEAR, which triggers SpawnWarriors; the boat's arrival sets
// BOAT_LANDED.
const VNMISSION_SEQEND kSequenceEnds[] = {
    {VNC2M4_SEQ_DROPSHIP, SGF_C2M4_DROPSHIP_CLEAR},
    {VNC2M4_SEQ_FERRAND, 0,
     [](VNMISSION_HEAD* h) {
       // At the end of Ferrand's drop ship sequence his zone is enabled and his walk ability is
       // restored.
       if (!S(h)->pFerrandZone) return;
       vnMISSCONT_EnableRZone(S(h)->pFerrandZone);
       vnMISSION_SetNodeAbility(S(h)->pFerrandZone, kCrewWalk);
     }},
    {VNC2M4_SEQ_COMMS, 0,
     [](VNMISSION_HEAD* h) {
       VNC2M4_STATE* s = S(h);
       // The station goes online and Ferrand is shown again. The comms loop starts unless it
       // already plays, and the step clock restarts for the 60-second SS6A delay.
       s->dwSteps |= SGF_C2M4_COMMS_ONLINE;
       s->dwSteps &= ~SGF_C2M4_FERRAND_HIDDEN;
       vnMISSION_ToUnit(s->dwFerrand, SGM_UNIT_SET_VISIBLE, 1);
       if (s->anChannels[VNC2M4_CH_COMMS] == -1)
         s->anChannels[VNC2M4_CH_COMMS] = vnC2M4_PlaySound(s, VNC2M4_SOUND_COMMS, "SS5", nullptr, false);
       vnC2M4_ShowObjective(s, 0);
       s->fStepTime = 0.0f;
     }},
    {VNC2M4_SEQ_RET_IN, SGF_C2M4_BOAT_LANDED,
     [](VNMISSION_HEAD* h) {
       // Once the boat is in, the mission moves to retrieval and shows objective 9.
       h->nPhase = VN_C2M4_RETRIEVAL;
       vnC2M4_ShowObjective(S(h), 9);
     }},
    {VNC2M4_SEQ_RET_OUT, 0, [](VNMISSION_HEAD*) { PLAT_Trace("C2M4: boat out\n"); }},
};

// The steps that only gate others, the boat's and the direct ones keep the step timer.
const VNMISSION_STEP kSteps[] = {
    {SGF_C2M4_DROPSHIP_CLEAR, SpawnWarriors},
    {SGF_C2M4_SS1_DIALOGUE, Ss1},
    {SGF_C2M4_FERRAND_DROPSHIP, FerrandDropship},
    {SGF_C2M4_SS2_DIALOGUE, Ss2},
    {SGF_C2M4_REPAIRS_STARTED, RepairsStarted},
    {SGF_C2M4_REPAIRS_COMPLETE, RepairsComplete},
    {SGF_C2M4_HYDRO_WATER, nullptr},
    {SGF_C2M4_SS3_DIALOGUE, Ss3},
    {SGF_C2M4_SS4_DIALOGUE, Ss4},
    {SGF_C2M4_SS5_DIALOGUE, Ss5},
    {SGF_C2M4_FERRAND_ENTERS_COMMS, FerrandEntersComms},
    {SGF_C2M4_SS6A_DIALOGUE, Ss6a},
    {SGF_C2M4_SS6B_DIALOGUE, Ss6b},
    {SGF_C2M4_FIRST_SETTLERS, FirstSettlers},
    {SGF_C2M4_SS9B_DIALOGUE, Ss9b},
    {SGF_C2M4_FARM_RETRIEVAL, FarmRetrieval},
    {SGF_C2M4_WAVE3, Wave3},
    {SGF_C2M4_SS9_DIALOGUE, Ss9},
    {SGF_C2M4_CLEARED_FOR_RETRIEVAL, ClearedForRetrieval},
    {SGF_C2M4_RETRIEVAL_START, nullptr, VNMISSION_KEEPS_TIME},
    {SGF_C2M4_BOAT_LANDED, BoatLanded, VNMISSION_KEEPS_TIME},
    {SGF_C2M4_RETRIEVAL_OUT, RetrievalOut},
    {SGF_C2M4_COMPLETED, Completed},
};

void FlashCameraIcons(VNC2M4_STATE* s) {
  // One flash for each camera icon slot, filled or empty.
  for (int32_t n = 0; n < VNC2M4_CAMERA_NODES; ++n) vnMISSION_FlashMark(s, VNC2M4_ICON_CAMERA + n, -1);
}

void FlashFarmBeacon(VNC2M4_STATE* s, int32_t farm) {
  // The beacon's node is switched on as well as flashed.
  vnMISSION_FlashMark(s, VNC2M4_ICON_BEACON + farm, -1);
  vnC2M4_SwitchNode(VNC2M4_FARM_TABLE[farm].pszBeacon, 1);
}

}  // namespace

// These two tables sit outside the anonymous namespace, so they have external linkage, unlike the
// other dialogues.
const VNTH_DEF C2M4_Dialogue_SS3[2] = {{13, 221, 907}, VNMISSION_END};
const VNTH_DEF C2M4_Dialogue_SS8[3] = {{22, 226, 916}, {13, 227, 907}, VNMISSION_END};

void vnC2M4_SayDialogue(VNC2M4_STATE* s, const VNTH_DEF* dialogue) {
  // Any comment still playing is stopped before the dialogue, so the two never overlap and the
  // channel reads as free again.
  int32_t& comment = s->anChannels[VNC2M4_CH_COMMENT];
  if (comment != -1) vnSOUND_StopChannel(comment);
  comment = -1;
  vnMISSION_Say(s, dialogue);
}

int32_t vnC2M4_PlaySound(VNC2M4_STATE* s, int32_t sound, const char* node, const SPW_VECTOR* at,
                         bool own) {
  BSTAR_Network* network = BSTAR_CurrentNetwork;
  const BSTAR_Node* place = node && network ? BSTAR_FindNodeByName(network, node) : nullptr;
  // The sound plays at the named node if it exists, else at the given point, else with no
  // position.
  const float* pos = place ? &place->vCentre.x : at ? &at->x : nullptr;
  const int32_t channel = vnSOUND_PlayEffect(sound, pos);
  // Owned channels, the comments and the hydrogen start, are the ones whose end SoundEnded uses to
  // free or chain a channel slot.
  if (channel != -1 && own) vnSOUND_SetChannelOwner(channel, s->pTask);
  return channel;
}

void vnC2M4_ShowObjective(VNC2M4_STATE* s, int32_t objective) {
  // The objective number picks a string from the objective locale table.
  vnMISSION_HudLine(s, vnLOCALE_GetString(VNC2M4_LINE_OBJECTIVE, objective));
}

void vnC2M4_FarmCountMessage(VNC2M4_STATE* s) {
  char text[256];
  // The count shown is the farms still to reach: with two reached it is VNC2M4_FARMS - 2.
  std::snprintf(text, sizeof text, "%s (%d %s)", vnLOCALE_GetString(VNC2M4_LINE_OBJECTIVE, 6),
                VNC2M4_FARMS - static_cast<int32_t>(s->nFarmsReached),
                vnLOCALE_GetLine(VNC2M4_LINE_FARMS_LEFT));
  vnMISSION_HudLine(s, text);
}

void vnC2M4_ScrollWaterfall(int32_t objectType, float delta) {
  // Edits the mesh data shared by the whole type, so every object of this type scrolls together.
  SPW_DOBJTYPE* type = SPW_GetObjectType(objectType);
  if (!type || !type->pLods || type->dwNumLods == 0) return;
  const SPW_DOBJLOD& lod = type->pLods[0];
  // Node 0 of the first level of detail is left alone; only the nodes after it scroll.
  for (uint32_t n = 1; n < lod.dwNumNodes; ++n) {
    SPW_DOBJNODE& node = lod.pNodes[n];
    for (uint32_t v = 0; node.pVertexSet && v < node.dwNumVertices; ++v) {
      float& t = node.pVertexSet[v].fV;
      t -= delta * kWaterScroll;
      // Past -300 the coordinate jumps back by 300, which keeps the value bounded.
      if (t < -kWaterWrap) t += kWaterWrap;
    }
  }
}

namespace {

// Each dialogue's end; any other only starts the cool-down.
const VNMISSION_DIALOGUE kDialogues[] = {
    {C2M4_Dialogue_SS1, 0,
     [](VNMISSION_HEAD* h) {
       // The end of SS1 closes Ferrand's zone until his drop ship lands and moves on to the
       // Ferrand phase.
       if (S(h)->pFerrandZone) vnMISSCONT_DisableRZone(S(h)->pFerrandZone);
       h->nPhase = VN_C2M4_FERRAND;
       vnC2M4_ShowObjective(S(h), 2);
     }},
    {C2M4_Dialogue_SS2, 0,
     [](VNMISSION_HEAD* h) {
       VNC2M4_STATE* s = S(h);
       // The depot and camera icons flash, and the repairs phase begins.
       vnMISSION_FlashMark(s, VNC2M4_ICON_SS3, VNC2M4_POINTER_SS3);
       FlashCameraIcons(s);
       h->nPhase = VN_C2M4_REPAIRS;
       vnC2M4_ShowObjective(s, 3);
     }},
    {C2M4_Dialogue_SS3, 0,
     [](VNMISSION_HEAD* h) {
       VNC2M4_STATE* s = S(h);
       // The comms station's icon flashes, and the comms phase begins.
       vnMISSION_FlashMark(s, VNC2M4_ICON_SS5, VNC2M4_POINTER_SS5);
       vnMISSION_SetPhase(h, VN_C2M4_COMMS);
       vnC2M4_ShowObjective(s, 4);
     }},
    {C2M4_Dialogue_SS5, 0,
     [](VNMISSION_HEAD* h) {
       // Fires at most once, and only when the SS5 step has been set.
       if (Set(S(h), SGF_C2M4_SS5_DIALOGUE)) vnMISSION_FireOnce(h, SGF_C2M4_FERRAND_ENTERS_COMMS);
     }},
    {C2M4_Dialogue_SS6B, 0,
     [](VNMISSION_HEAD* h) {
       VNC2M4_STATE* s = S(h);
       // The farm pointer flashes, and the first farm's phase begins.
       vnMISSION_FlashMark(s, -1, VNC2M4_POINTER_FARM);
       vnMISSION_SetPhase(h, VN_C2M4_FIRST_FARM);
       vnC2M4_ShowObjective(s, 5);
     }},
    {C2M4_Dialogue_SS8, 0,
     [](VNMISSION_HEAD* h) {
       VNC2M4_STATE* s = S(h);
       // After the greeting, every other farm is enabled and its beacon flashed, and the farm
       // count goes up on the HUD.
       vnC2M4_GreetingEnded(s);
       for (int32_t farm = 0; farm < VNC2M4_FARMS; ++farm) {
         if (farm == VNC2M4_GREETING_FARM) continue;
         s->aFarms[farm].dwFlags |= VNC2M4_FARM_ENABLED;
         FlashFarmBeacon(s, farm);
       }
       vnMISSION_SetPhase(h, VN_C2M4_FARMS);
       vnC2M4_FarmCountMessage(s);
     }},
    {C2M4_Dialogue_SS9, 0,
     [](VNMISSION_HEAD* h) {
       // Restarting the step clock makes SS9B's 5-second delay count from this dialogue's end.
       vnMISSION_FireOnce(h, SGF_C2M4_CLEARED_FOR_RETRIEVAL);
       h->fStepTime = 0.0f;
     }},
    {C2M4_Dialogue_SS9B, 0,
     [](VNMISSION_HEAD* h) {
       // The waiting phase runs the same retrieval work as the retrieval phase.
       vnMISSION_SetPhase(h, VN_C2M4_WAITING);
       vnC2M4_ShowObjective(S(h), 7);
     }},
    {VNMISSION_ANY_DIALOGUE},
};

}  // namespace

// The frame reads the whole mission from this row. nStateBytes sizes the state S() casts to, and
// the music is held back until SpawnWarriors starts it.
const VNMISSION_ROW VNMISSION_C2M4 = {
    .nTypeId = VNTT_C2M4, .nStateBytes = static_cast<int32_t>(sizeof(VNC2M4_STATE)),
    .pszCode = kName, .dwSoundGroup = VNC2M4_SOUND_GROUP, .fCoolDown = kCoolDown,
    .nEndPhase = VN_C2M4_ENDED, .dwSetup = VNMISSION_SETUP_MUSIC_LATER,
    .sequences = kSequenceFiles, .preload = kPreload,
    .areas = kAreas, .dialogues = kDialogues, .sequenceEnds = kSequenceEnds, .steps = kSteps,
    .create = Create, .frame = Frame, .destroy = Destroy, .own = Own};
