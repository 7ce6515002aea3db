// The pens, the zombies, the scientists' boat and the fight with Graven as a row over the mission
// frame: its own flag word, the per-frame order of its checks and its phases, and the events.
#include "missions/scripts/c2m7.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "creatures/blisterbomber.h"
#include "creatures/bugai.h"
#include "effects/setpieces/weather.h"
#include "engine/collide/collide.h"
#include "engine/dobject/dobject.h"
#include "engine/feature/feature.h"
#include "engine/kernel/frametime.h"
#include "engine/kernel/tasktypes.h"
#include "interface/hud/refresh.h"
#include "interface/hud/services.h"
#include "interface/tactmap/tactmap.h"
#include "interface/talkhead/talkhead.h"
#include "missions/control/controller/controller.h"
#include "missions/control/seqtasks/sstask.h"
#include "missions/control/services/rzone.h"
#include "missions/control/services/services.h"
#include "missions/control/services/striketeam.h"
#include "missions/control/vehicles/vehicles.h"
#include "missions/scripts/characters.h"
#include "missions/scripts/frame.h"
#include "platform/random.h"
#include "platform/trace.h"
#include "shell/locale.h"
#include "shell/sound/sound.h"
#include "terran/infantry.h"
#include "world/bstar/bstar.h"
#include "world/bstar/search.h"
#include "world/featunit/featunit.h"
#include "world/mission/accessors.h"
#include "world/mission/context.h"
#include "world/mission/misscont.h"
#include "world/mission/missionevents.h"
#include "world/platoon/platman.h"
#include "world/unitman/unitman.h"
#include "world/unitman/unitmsg.h"
#include "world/unittype/attributes.h"
#include "world/unittype/unittype.h"

// These checks pin the type numbers that the tests below depend on. IsZombie accepts the whole
// range 135 to 138, so a renumbering of the enum stops the build instead of letting other types
// pass as zombies.
static_assert(VN_UNIT_TYPE_TERRAN_ZOMBIE_ACTIVE == 135 && VN_UNIT_TYPE_TERRAN_ZOMBIE_FEM == 138);
static_assert(VN_UNIT_TYPE_TERRAN_SCIENTIST == 140 && VN_UNIT_TYPE_TERRAN_SCIENTIST_FEM == 141);
static_assert(VN_UNIT_TYPE_PE_BRIDGE_C2M7 == 68 && VN_UNIT_TYPE_BUG_GRAVEN == 14);
// The slot and mark numbers must fit the frame's fixed arrays of sequences, pointers and icons.
static_assert(VNC2M7_SEQUENCES <= VNMISSION_SEQUENCES);
static_assert(VNC2M7_MARK_PEN2 < VNMISSION_POINTERS && VNC2M7_MARK_SS7 < VNMISSION_ICONS);

namespace {

// The same code serves as the prefix of every trace and as the map name given to the node lookups
// and vnMISSION_AddRetrievalZone.
constexpr char kName[] = "C2M7";

// Seconds.
constexpr float kLandedWait = 8.0f;
// While the phase is ZOMBIES_CLEARED, the bug holes are rearmed each time the step time passes 65
// s, and the step time then restarts from 0.
constexpr float kBugHolePeriod = 65.0f;
constexpr float kPensDelay = 25.0f;
constexpr float kBoatDelay = 25.0f;
// TerranKilled sets the step time straight to kLossAt (10), which is already past kLossDelay (5),
// so the LOST case meets its test at once.
constexpr float kLossDelay = 5.0f, kLossAt = 10.0f;
constexpr float kWinDelay = 10.0f;
constexpr float kChameleonDelay = 10.0f;
constexpr float kReleaseDelay = 10.0f;
constexpr float kPossessDelay = 25.0f;
// After "SS4" is entered, Graven escapes once the step time passes 420 s, unless the fight has
// been spoken by then.
constexpr float kEscapeDelay = 420.0f;
constexpr float kPossessSeconds = 20.0f;
// The rain stops once, at 300 plus PLAT_Rand() % 180 seconds, which is between 300 and 479 s of
// weather time.
constexpr float kWeatherLeast = 300.0f;
constexpr int32_t kWeatherSpread = 180;
constexpr float kFightReach = 60.0f;  // Dravik this near the "Fight" centre starts the fight
// The Cortex is made this far along x from the "Fight" centre, so that it does not share Graven's
// spot.
constexpr float kCortexOffset = 10.0f;

// Sounds.
constexpr int32_t kBridgeBlastSound = 315;
// The alarm plays at the camera when the fight begins and again when the chameleons appear.
constexpr int32_t kAlarmSound = 628;
constexpr int32_t kBoatDoorSound = 771;
constexpr int32_t kThunderSound = 782;

// Unit flags.
constexpr uint32_t kSeen = VNUNIT_F_OBSERVER | VNUNIT_F_OBSERVABLE;  // 0x600000
// kInHand and kSeen are the flag masks given to vnUNIT_SetFlags for the scientists in CreateUnits,
// ScientistsBoatIn and OpenPens.
constexpr uint32_t kInHand = VNUNIT_F_SELECTABLE | VNUNIT_F_SELECTED;
// The RETRIEVAL phase sends the boat off when vnUNITMAN_CountLivePlatoonUnits, called with these
// two masks, finds no platoon unit left.
constexpr uint32_t kLiveInclude = VNUNIT_F_SELECTABLE;
constexpr uint32_t kLiveExclude = VNUNIT_F_NEVER_SIGHTED | VNUNIT_F_OUT_OF_PLAY;

// The frame uses these files by the VNC2M7_SEQ_* slot numbers, so the order of the entries must
// follow those numbers.
constexpr const char* kSequenceFiles[VNC2M7_SEQUENCES] = {"Export/SSE/c2m7/c2m7_dropship.SSE",
                                                          "Export/SSE/c2m7/c2m7SS6.SSE",
                                                          "Export/SSE/c2m7/c2m7SS7.SSE",
                                                          "Export/SSE/c2m4/c2m4_FarmerIN.SSE",
                                                          "Export/SSE/c2m4/c2m4_FarmerOUT.SSE",
                                                          "Export/SSE/c2m7/c2m7_gravends10in.sse",
                                                          "Export/SSE/c2m7/c2m7_gravends10Out.sse",
                                                          "Export/SSE/C2M7/c2m7ret-in.SSE",
                                                          "Export/SSE/C2M7/c2m7ret-out.SSE",
                                                          "Export/SSE/c2m7/c2m7ss8.sse"};

constexpr const char* kPreload[] = {"Export/Pows/retboat.pow",     "Export/Pows/Dropship.pow",
                                    "Export/Pows/Tacfighter.pow",  "Export/Pows/MedEvacBoat.pow",
                                    "Export/Pows/captureboat.pow", "Export/Pows/DS10.pow"};

// BoatRecord hands this name to the sequence, and OpenBoatDoor looks up the same scene object by
// it, so both reach one boat.
constexpr char kBoatName[] = "ScientistsBoat";
constexpr char kBoatDoor[] = "dooropen";
// Create disables the links of these nodes, which keeps the pens shut, and OpenPens enables them
// again.
constexpr const char* kPens[] = {"Pen1", "Pen2"};
// The names run from "c2m7Laser01" to "c2m7Laser27", since the index 1 to 27 is printed with two
// digits.
constexpr char kLaserFormat[] = "%s%02d";
constexpr char kLaserPrefix[] = "c2m7Laser";
constexpr int32_t kLasers = 27;

// Every unit that CreateFor makes faces this way.
constexpr SPW_VECTOR kNorth{0.0f, 1.0f, 0.0f};
constexpr SPW_VECTOR kBombers[VNC2M7_BOMBERS] = {{855.7f, 92.9f, 10.5f},
                                                 {855.7f, 86.9f, 10.5f},
                                                 {873.7f, 92.9f, 10.5f},
                                                 {873.7f, 87.9f, 10.5f},
                                                 {865.7f, 90.0f, 10.5f}};
constexpr SPW_VECTOR kBridgeAt{812.0f, 96.0f, 8.0f};
// These are offsets in x and y from the "Pen2" centre. For example, the fifth scientist stands at
// (x+6, y+3) and keeps the pen's z.
constexpr float kScientistOffsets[VNC2M7_SCIENTISTS][2] = {{0, 0}, {3, 0}, {0, 3}, {3, 3}, {6, 3}};
// These four chameleons are made once, 10 s after the fight has ended.
constexpr SPW_VECTOR kChameleons[4] = {{1127.7f, 213.9f, 11.5f},
                                       {1131.7f, 231.9f, 10.5f},
                                       {1138.7f, 253.9f, 10.5f},
                                       {1168.7f, 253.9f, 11.5f}};

// The thunder flash of the seventh sequence: the haze, in 0.5 s, held 2 s, out in 1 s.
constexpr VNWEATHER_FLASH kThunderFlash{VNWEATHER_FLASH_HAZE, 0, 0.5f, 2.0f, 1.0f, 0.0f};

// Selection times.
constexpr float kSelectTessaly = 15.0f, kSelectZombiesDead = 8.0f, kSelectLost = 10.0f;
// These times are the seconds handed to vnMISSCONT_SelectOnlyUnit. kSelectTessaly also serves as
// the delay before Frame selects Dravik for kSelectDravik.
constexpr float kSelectRelease = 20.0f, kSelectFight = 35.0f, kSelectDravik = 22.0f;

// The row gives sizeof(VNC2M7_STATE) as the state size, and that is what makes this downcast of
// the head valid.
VNC2M7_STATE* S(VNMISSION_HEAD* h) { return static_cast<VNC2M7_STATE*>(h); }
// The result is true when any one of the bits is set. So !Has(s, A | B) means that neither bit is
// set.
bool Has(const VNC2M7_STATE* s, uint32_t bits) { return (s->dwFlags & bits) != 0; }

// Only the address of x is passed on, so the three coordinates are read as consecutive floats.
int32_t PlayAt(int32_t sound, const SPW_VECTOR& at) { return vnSOUND_PlayEffect(sound, &at.x); }
void PlayAtCamera(int32_t sound) { PlayAt(sound, vnMISSION_CameraAt()); }

// nObjective chooses the string of the objective line. The code below sets it to 0, 2 and 3 as the
// mission moves on.
void ShowObjective(VNC2M7_STATE* s) {
  vnMISSION_HudLine(s, vnLOCALE_GetString(VNC2M7_LINE_OBJECTIVE, s->nObjective));
}

// The destruction is posted, not sent. Nothing happens when no unit is found for the id or when
// there is no unit manager, so Destroy may call this for Graven and the Cortex even if they were
// never made.
void PostDestroy(uint32_t id) {
  SGE_TASK* manager = vnMISSCONT_GetUnitManager();
  if (VNUNIT* unit = vnMISSION_Unit(id); unit && manager)
    SGE_Post(manager, SGM_UNITMAN_DESTROY_UNIT, SGE_PtrParam(unit), 0);
}

SGE_TASK* Weather() { return vnMISSCONT_GetWeatherTask(); }

// The range is inclusive and runs by type number, not by a list of names.
bool IsZombie(int32_t type) {
  return type >= VN_UNIT_TYPE_TERRAN_ZOMBIE_ACTIVE && type <= VN_UNIT_TYPE_TERRAN_ZOMBIE_FEM;
}
bool IsScientist(int32_t type) {
  return type == VN_UNIT_TYPE_TERRAN_SCIENTIST || type == VN_UNIT_TYPE_TERRAN_SCIENTIST_FEM;
}

void ForEachUnit(VNUNIT_FUNC fn, void* user) {
  if (SGE_TASK* manager = vnMISSCONT_GetUnitManager())
    SGE_Send(manager, SGM_UNITMAN_FOR_EACH, reinterpret_cast<SGE_PARAM>(fn), SGE_PtrParam(user));
}

// The result may be null. Callers then either skip the unit or store 0 as its id.
VNUNIT* CreateFor(uint32_t player, int32_t type, const SPW_VECTOR& at) {
  VNUNIT* unit = vnMISSION_MakeUnit(type, player, at, kNorth);
  if (!unit) PLAT_Trace("%s: no unit of type %d made\n", kName, type);
  return unit;
}
// The id is 0 when there is no human player.
uint32_t HumanId() {
  const VNPLAYER* human = vnUNITMAN_GetHumanPlayer();
  return human ? human->dwId : 0;
}

// The bug's mode record of SGM_BUG_PLAY_ANIM, to Graven's controller.
void GravenMode(const VNC2M7_STATE* s, const char* mode) {
  // dwGraven is 0 when Graven could not be made. The record lives on the stack for the length of
  // this call only.
  const VNBUG_ANIMPLAY play{mode, 1.0f, 1};
  vnMISSION_ToUnit(s->dwGraven, SGM_BUG_PLAY_ANIM, SGE_PtrParam(&play));
}

// FightEnded and ReleaseDravik call this with 0 seconds to end the possession. The fight calls it
// with kPossessSeconds to begin it.
void Possess(uint32_t id, float seconds, uint32_t possessor) {
  vnMISSION_ToUnit(id, SGM_INFANTRY_POSSESS, static_cast<SGE_PARAM>(seconds), possessor);
}

// Marks.
void FlashPointer(const VNC2M7_STATE* s, int32_t mark) { vnMISSION_FlashMark(s, -1, mark); }
void StopPointer(const VNC2M7_STATE* s, int32_t mark) { vnMISSION_StopMark(s, -1, mark); }

// Set-up.
int32_t FindSpecialUnit(VNUNIT* unit, SGE_PARAM user) {
  // This runs once for each unit at Create. It records the hoppers by their labels "Hopper1" and
  // up, records any Dravik already placed on the map, and counts the zombies, which sets
  // nZombiesLeft for ZombieKilled. A zombie made later is never counted.
  auto* s = SGE_ParamPtr<VNC2M7_STATE>(user);
  if (unit->nType == VN_UNIT_TYPE_BUG_HOPPER) {
    for (int32_t i = 0; i < VNC2M7_HOPPERS; ++i) {
      char label[16];
      std::snprintf(label, sizeof label, "Hopper%d", i + 1);
      if (vnMISSION_EqualName(unit->szLabel, label)) s->adwHoppers[i] = unit->dwId;
    }
  } else if (unit->nType == VN_UNIT_TYPE_TERRAN_ZR_DRAVIK) {
    s->dwDravik = unit->dwId;
  } else if (IsZombie(unit->nType)) {
    ++s->nZombiesLeft;
    if (vnMISSION_EqualName(unit->szLabel, "Tessaly")) s->dwTessaly = unit->dwId;
  }
  // It returns 1 for every unit it is given.
  return 1;
}

// A node that is missing only leaves out its own marks. bPen2 and bFight record whether their
// positions were found, and CreateUnits and DravikNearFight test those flags before they use the
// positions.
void MarkPlaces(VNC2M7_STATE* s) {
  if (const BSTAR_Node* n = vnMISSION_FindNode(kName, "SS3")) {
    vnMISSION_PutIcon(s, VNC2M7_MARK_SS3, 0, n->vCentre, false, &n->vCentre.x);
    vnMISSION_PutPointer(s, VNC2M7_MARK_SS3, n->vCentre, 15, 0, 0, 0);
  }
  if (const BSTAR_Node* n = vnMISSION_FindNode(kName, "SS4")) {
    vnMISSION_PutIcon(s, VNC2M7_MARK_SS4, 6, n->vCentre, false, &n->vCentre.x);
    vnMISSION_PutPointer(s, VNC2M7_MARK_SS4, n->vCentre, 15, 0x400, 0xFFFFFF00u, 0);
  }
  if (const BSTAR_Node* n = vnMISSION_FindNode(kName, "SS7")) {
    vnMISSION_PutIcon(s, VNC2M7_MARK_SS7, 0, n->vCentre, false, &n->vCentre.x);
    vnMISSION_PutPointer(s, VNC2M7_MARK_SS7, n->vCentre, 15, 0x400, 0xFFFFFF00u, 0);
  }
  if (const BSTAR_Node* n = vnMISSION_FindNode(kName, "Pen2")) {
    s->vPen2 = n->vCentre;
    s->bPen2 = true;
    vnMISSION_PutPointer(s, VNC2M7_MARK_PEN2, n->vCentre, 17, 0x400, 0xFFFFFF00u, 0);
  }
  if (const BSTAR_Node* n = vnMISSION_FindNode(kName, "Drop")) {
    s->vDrop = n->vCentre;
    s->bDrop = true;
  }
  if (const BSTAR_Node* n = vnMISSION_FindNode(kName, "Fight")) {
    s->vFight = n->vCentre;
    s->bFight = true;
  }
}

// This must run after MarkPlaces, because the scientists are placed from vPen2 and are made only
// when bPen2 is set.
void CreateUnits(VNC2M7_STATE* s) {
  const uint32_t computer = vnUNITMAN_GetComputerPlayerId();
  for (int32_t i = 0; i < VNC2M7_BOMBERS; ++i) {
    VNUNIT* bomber = CreateFor(computer, VN_UNIT_TYPE_BUG_BLISTERBOMBER, kBombers[i]);
    if (!bomber) continue;
    s->adwBombers[i] = bomber->dwId;
    // The bombers start dormant with their VN_ATTR_DIVISOR at 0. The bridge blast later bursts
    // them.
    vnMISSION_ToUnit(bomber->dwId, SGM_UNIT_SET_DORMANT, 1);
    vnUNIT_SetAttrFloat(bomber, VN_ATTR_DIVISOR, 0.0f);
  }
  const uint32_t human = HumanId();
  if (VNUNIT* bridge = CreateFor(human, VN_UNIT_TYPE_PE_BRIDGE_C2M7, kBridgeAt))
    s->dwBridge = bridge->dwId;
  for (int32_t i = 0; i < VNC2M7_SCIENTISTS; ++i) {
    // A slot holds -1 until its scientist exists. ScientistsLeft and ScientistSlot both treat -1
    // as empty.
    s->anScientists[i] = -1;
    if (!s->bPen2) continue;
    // Each scientist's sex is chosen at random, one in two.
    const int32_t type =
        PLAT_Rand() % 2 ? VN_UNIT_TYPE_TERRAN_SCIENTIST_FEM : VN_UNIT_TYPE_TERRAN_SCIENTIST;
    const SPW_VECTOR at{s->vPen2.x + kScientistOffsets[i][0], s->vPen2.y + kScientistOffsets[i][1],
                        s->vPen2.z};
    VNUNIT* scientist = CreateFor(human, type, at);
    if (!scientist) continue;
    s->anScientists[i] = static_cast<int32_t>(scientist->dwId);
    vnUNIT_SetFlags(scientist, kSeen, kInHand);
    // Health is tripled: a scientist made with 100 would hold 300.
    vnUNIT_SetAttrFloat(scientist, VN_ATTR_HEALTH,
                        3.0f * vnUNIT_AttrFloat(scientist, VN_ATTR_HEALTH));
  }
  if (!s->bPen2) PLAT_Trace("%s: no pens; the scientists are left out\n", kName);
  vnHUD_Refresh();
  // This overwrites any Dravik id found by FindSpecialUnit with the character placed here.
  s->dwDravik = vnMISSION_PlaceCharacter(s, vnMISSION_Unlabelled(VNMISSION_DRAVIK), {}, kNorth,
                                         &s->pDravik);
  // The platoon owns him once he has a place in the strike team.
  if (s->pDravik && vnMISSCONT_AddUnitToStrikeTeam(s->pDravik) >= 0) s->pDravik = nullptr;
}

// FindSpecialUnit needs anScientists reset to -1 first, and the zombie count and Tessaly must be
// known before the landing is opened.
void Create(VNMISSION_HEAD* h) {
  VNC2M7_STATE* s = S(h);
  for (int32_t& id : s->anScientists) id = -1;
  ForEachUnit(FindSpecialUnit, s);
  if (!s->dwTessaly)
    PLAT_Trace("%s: no zombie \"Tessaly\"; the landing shows the platoon\n", kName);
  vnMISSION_Open(h, VNC2M7_SEQ_DROPSHIP);
  ShowObjective(s);
  // The pens stay cut off from the path network until OpenPens.
  for (const char* pen : kPens) vnMISSION_SetNodeLinksEnabled(kName, pen, 0);
  // Both zombie types are given the wanted turret mode.
  for (int32_t type : {VN_UNIT_TYPE_TERRAN_ZOMBIE_ACTIVE, VN_UNIT_TYPE_TERRAN_ZOMBIE_ACTIVE_FEM})
    vnMISSION_ToComputerType(type, SGM_INFANTRY_TURRET, VNINFANTRY_TURRET_WANTED);
  MarkPlaces(s);
  s->pRZone = vnMISSION_AddRetrievalZone(kName);
  CreateUnits(s);
  // The retrieval calls, the retrieval zone and the airstrike all start disabled. Ss3 enables the
  // airstrike again.
  vnHUD_EnableCallRetrieval(0);
  vnHUD_EnableRetrievalZone(0);
  vnHUD_EnableAirstrike(0);
  vnHUD_SetLockFlag8000(1);
  s->fWeatherDelay = kWeatherLeast + static_cast<float>(PLAT_Rand() % kWeatherSpread);
  s->bWeatherPending = 1;
  s->fWeatherTime = 0.0f;
  // The weather darkens at the start. Frame stops the rain after fWeatherDelay.
  if (SGE_TASK* weather = Weather()) SGE_Send(weather, SGM_WEATHER_DARKEN, 0, 0);
}

// pDravik is non-null here only when the strike team had no place for him, so only then is he
// freed here.
void Destroy(VNMISSION_HEAD* h) {
  VNC2M7_STATE* s = S(h);
  PostDestroy(s->dwGraven);
  PostDestroy(s->dwCortex);
  if (s->pDravik) vnPLATMAN_FreeUnit(s->pDravik);
  s->pDravik = nullptr;
}

// The fight: Graven and his Cortex stand at "Fight" and the sequence holds Dravik with them.
void BindComponent(VNC2M7_STATE* s, const char* name, uint32_t id) {
  // This reads the fight sequence's definition, so it depends on BeginFight having started that
  // sequence first. A missing component or unit is traced and skipped.
  VNSS_DEF* def = s->apSequences[VNC2M7_SEQ_FIGHT];
  VNSS_COMPONENT* c = def ? vnSS_FindComponent(def, name) : nullptr;
  VNUNIT* unit = vnMISSION_Unit(id);
  if (!c || !unit) {
    PLAT_Trace("%s: the fight has no \"%s\" to bind\n", kName, name);
    return;
  }
  vnSSTask_BindUnit(c, unit);
}

// Setting SGF_C2M7_FIGHT makes FightMayBegin false, so the fight begins only once, whether Frame's
// range test or the "fight" area triggers it.
void BeginFight(VNC2M7_STATE* s) {
  PlayAtCamera(kAlarmSound);
  const uint32_t computer = vnUNITMAN_GetComputerPlayerId();
  const SPW_VECTOR cortexAt{s->vFight.x + kCortexOffset, s->vFight.y, s->vFight.z};
  // Graven stands on the "Fight" centre and the Cortex stands kCortexOffset along x from it. A
  // unit that fails to be made leaves 0 as its id.
  VNUNIT* graven = CreateFor(computer, VN_UNIT_TYPE_BUG_GRAVEN, s->vFight);
  VNUNIT* cortex = CreateFor(computer, VN_UNIT_TYPE_BUG_CORTEX, cortexAt);
  s->dwGraven = graven ? graven->dwId : 0;
  s->dwCortex = cortex ? cortex->dwId : 0;
  vnMISSION_StartSequence(s, VNC2M7_SEQ_FIGHT);
  BindComponent(s, "Graven", s->dwGraven);
  BindComponent(s, "GravensCortex", s->dwCortex);
  BindComponent(s, "Dravik", s->dwDravik);
  GravenMode(s, "stationary");
  // The id bound into the sequence is kept apart from dwDravik. It restarts the step time that the
  // 25 s possession delay counts from.
  s->dwBoundDravik = s->dwDravik;
  s->fStepTime = 0.0f;
  s->dwFlags |= SGF_C2M7_FIGHT;
}

// The fight needs "SS4" to have been reached, and none of escape, spoken fight or running fight.
bool FightMayBegin(const VNC2M7_STATE* s) {
  return Has(s, SGF_C2M7_SS4) &&
         !Has(s, SGF_C2M7_GRAVEN_ESCAPED | SGF_C2M7_FIGHT_SPOKEN | SGF_C2M7_FIGHT);
}

// The squared distance is compared with 60² = 3600. For example, an offset of (30, 40, 0) gives
// 2500, which is in reach. The test is always false when "Fight" was not found.
bool DravikNearFight(const VNC2M7_STATE* s) {
  const VNUNIT* dravik = vnMISSION_Unit(s->dwDravik);
  if (!dravik || !s->bFight) return false;
  const float dx = dravik->vPos.x - s->vFight.x, dy = dravik->vPos.y - s->vFight.y,
              dz = dravik->vPos.z - s->vFight.z;
  return dx * dx + dy * dy + dz * dz < kFightReach * kFightReach;
}

// The scientists' boat.
VNSS_FARM_RECORD BoatRecord(const VNC2M7_STATE* s) {
  // The record points into the state at vDrop. It is built fresh for each start of a sequence.
  return VNSS_FARM_RECORD{kBoatName, &s->vDrop.x, {0, 0}, 0.0f};
}

// While the boat comes in, the scientists lose their selectable and seen flags. The sequence is
// moved to the "Drop" position.
void ScientistsBoatIn(VNC2M7_STATE* s) {
  const VNSS_FARM_RECORD record = BoatRecord(s);
  SGE_TASK* runner = vnMISSION_StartSequence(s, VNC2M7_SEQ_SCIBOAT_IN, SGE_PtrParam(&record), 0);
  for (int32_t id : s->anScientists)
    if (VNUNIT* unit = id >= 0 ? vnMISSION_Unit(static_cast<uint32_t>(id)) : nullptr)
      vnUNIT_SetFlags(unit, 0, VNUNIT_F_SELECTABLE | kSeen);
  if (runner) vnSS_SetOffset(runner, &s->vDrop);
}

// The boat's exit also removes the "Pen2" pointer.
void ScientistsBoatOut(VNC2M7_STATE* s) {
  const VNSS_FARM_RECORD record = BoatRecord(s);
  if (SGE_TASK* runner =
          vnMISSION_StartSequence(s, VNC2M7_SEQ_SCIBOAT_OUT, SGE_PtrParam(&record), 0))
    vnSS_SetOffset(runner, &s->vDrop);
  vnMISSION_Unmark(s, -1, VNC2M7_MARK_PEN2);
}

// This runs when the boat's arrival sequence ends. The door animation plays once from frame 0, and
// every living scientist is sent to vDrop, where the "DROP" area takes him in.
void OpenBoatDoor(VNC2M7_STATE* s) {
  s->dwFlags |= SGF_C2M7_SCIBOAT_LANDED;
  SPW_SCENE* scene = vnMISSCONT_GetScene();
  if (SPW_DOBJECT* boat = scene ? SPW_FindObjectByName(scene, kBoatName) : nullptr) {
    const int32_t door = SPW_LookupAnimationByName(boat, kBoatDoor);
    if (door >= 0) {
      SPW_SetAnimationTimeFrames(boat, door, 0.0f);
      SPW_PlayAnimation(boat, door, -1, nullptr, 0, SPW_ANIM_ONCE_FLAGS, 1.0f);
    }
  } else {
    PLAT_Trace("%s: no object \"%s\"; its door stays shut\n", kName, kBoatName);
  }
  PlayAt(kBoatDoorSound, s->vPen2);
  for (int32_t id : s->anScientists) {
    VNUNIT* unit = id >= 0 ? vnMISSION_Unit(static_cast<uint32_t>(id)) : nullptr;
    if (!unit || vnUNIT_IsDeadUnit(unit)) continue;
    SPW_VECTOR to = s->vDrop;
    vnMISSION_ToUnit(unit->dwId, SGM_UNIT_GOTO_POINT, SGE_PtrParam(&to), 1);
    vnUNIT_SetFlags(unit, kSeen, 0);
  }
}

int32_t ScientistsLeft(const VNC2M7_STATE* s) {
  int32_t left = 0;
  // Slots are cleared to -1 both on a rescue and on a death, so the count reaches 0 only when
  // every scientist has been settled one way or the other.
  for (int32_t id : s->anScientists) left += id != -1;
  return left;
}

// These are the talking-head scripts for vnMISSION_Say. Each array is one longer than its spoken
// lines because of the VNMISSION_END entry.
const VNTH_DEF C2M7_Dialogue_Landing[7] = {{15, 282, 909}, {12, 283, 906}, {15, 284, 909},
                                           {12, 285, 906}, {15, 286, 909}, {12, 287, 906},
                                           VNMISSION_END};
const VNTH_DEF C2M7_Dialogue_SS2[9] = {{15, 288, 909}, {12, 289, 906}, {1, 290, 895},
                                       {12, 291, 906}, {1, 292, 895},  {2, 293, 896},
                                       {12, 294, 906}, {25, 296, 896}, VNMISSION_END};
const VNTH_DEF C2M7_Dialogue_SS3[2] = {{8, 297, 902}, VNMISSION_END};
const VNTH_DEF C2M7_Dialogue_SS4[2] = {{8, 298, 902}, VNMISSION_END};
const VNTH_DEF C2M7_Dialogue_SS7[6] = {{25, 299, 896}, {12, 300, 906}, {8, 301, 902},
                                       {12, 302, 906}, {8, 303, 902},  VNMISSION_END};
const VNTH_DEF C2M7_Dialogue_SS8[5] = {
    {25, 304, 896}, {12, 305, 906}, {25, 306, 896}, {12, 307, 906}, VNMISSION_END};
const VNTH_DEF C2M7_Dialogue_GravenDead[2] = {{12, 308, 906}, VNMISSION_END};
const VNTH_DEF C2M7_Dialogue_Pens[3] = {{8, 310, 902}, {12, 311, 906}, VNMISSION_END};
const VNTH_DEF C2M7_Dialogue_Scientists[3] = {{12, 312, 906}, {8, 313, 902}, VNMISSION_END};
const VNTH_DEF C2M7_Dialogue_ScientistsLost[2] = {{12, 314, 906}, VNMISSION_END};

// The last scientist gone: the boat leaves; a medal when one was saved.
void ScientistsDone(VNC2M7_STATE* s, bool lost) {
  // This acts once, when the last slot empties. A rescue passes lost false and a death passes
  // true. For example, with 2 rescued and 3 killed, the last death still earns the medal through
  // SGF_C2M7_RESCUED_ONE. With all 5 killed, the loss line plays, Dravik is selected and "SS4"
  // flashes.
  if (ScientistsLeft(s) > 0 || Has(s, SGF_C2M7_SCIENTISTS_DONE)) return;
  s->dwFlags |= SGF_C2M7_SCIENTISTS_DONE;
  ScientistsBoatOut(s);
  s->nObjective = 0;
  ShowObjective(s);
  if (!lost) {
    vnPLATMAN_SetLieutenantMedal5(vnMISSCONT_GetPlatoon());
  } else if (!Has(s, SGF_C2M7_RESCUED_ONE)) {
    vnMISSION_Say(s, C2M7_Dialogue_ScientistsLost);
    vnMISSCONT_SelectOnlyUnit(s->dwDravik, kSelectLost);
    FlashPointer(s, VNC2M7_MARK_SS4);
  } else {
    vnPLATMAN_SetLieutenantMedal5(vnMISSCONT_GetPlatoon());
  }
}

int32_t ScientistSlot(const VNC2M7_STATE* s, uint32_t id) {
  // The id 0 never matches a slot, and an unknown id gives -1.
  for (int32_t i = 0; id && i < VNC2M7_SCIENTISTS; ++i)
    if (s->anScientists[i] == static_cast<int32_t>(id)) return i;
  return -1;
}

// Phase 7: the computer's bug holes of the wave start their wave again.
int32_t RearmBugHole(VNUNIT* unit, SGE_PARAM) {
  // Only the computer's bug holes that have a controller are touched. A hole is triggered again
  // only when its controller answers 2 to the wave query.
  if (unit->nType != VN_UNIT_TYPE_PE_BUGHOLE || unit->dwPlayer != vnUNITMAN_GetComputerPlayerId() ||
      !unit->pController)
    return 1;
  if (SGE_Send(unit->pController, SGM_BUGHOLE_GET_WAVE, 0, 0) == 2) {
    SGE_Send(unit->pController, SGM_BUGHOLE_TRIGGER_A, 0, 0);
    SGE_Send(unit->pController, SGM_BUGHOLE_TRIGGER_B, 0, 0);
  }
  return 1;
}

// Awake, each holds its post (a hold order where it stands): the landing team is out of its
// reach until the player brings the team near.
int32_t WakeZombie(VNUNIT* unit, SGE_PARAM) {
  // This is called for each unit from Disembark, so the zombies wake as the platoon lands.
  if (!IsZombie(unit->nType) || !unit->pController) return 1;
  SGE_TASK* c = unit->pController;
  SGE_Send(c, SGM_UNIT_SET_DORMANT, 0, 0);
  SGE_Send(c, SGM_UNIT_SET_VISIBLE, 1, 0);
  SGE_Send(c, SGM_INFANTRY_HOLD_POSITION, 0, 0);
  SGE_Send(c, SGM_INFANTRY_TURRET, VNINFANTRY_TURRET_WANTED, 0);
  return 1;
}

// This acts once, guarded by the flags in the FULL_MAP case. It sets its own phase and restarts
// the step time that the boat's delay counts from.
void OpenPens(VNC2M7_STATE* s) {
  s->dwFlags |= SGF_C2M7_PENS_OPEN;
  s->fStepTime = 0.0f;
  s->nPhase = VN_C2M7_PENS_OPEN;
  vnMISSION_Say(s, C2M7_Dialogue_Pens);
  vnMISSION_HudLocaleLine(s, VNC2M7_LINE_PENS_OPEN);
  for (const char* pen : kPens) vnMISSION_SetNodeLinksEnabled(kName, pen, 1);
  for (int32_t id : s->anScientists)
    if (VNUNIT* unit = id >= 0 ? vnMISSION_Unit(static_cast<uint32_t>(id)) : nullptr)
      vnUNIT_SetFlags(unit, kSeen, 0);
  // The larval bugs are confined to the "Pen2" node of the current network.
  if (BSTAR_Node* pen2 = BSTAR_FindNodeByName(BSTAR_CurrentNetwork, "Pen2"))
    vnMISSION_ToComputerType(VN_UNIT_TYPE_BUG_LARVAL, SGM_BUG_SET_REGION, SGE_PtrParam(pen2));
  SPW_SCENE* scene = vnMISSCONT_GetScene();
  // Each laser that is found is marked ignored for collision, which opens the way. Nothing is done
  // without a scene.
  for (int32_t i = 1; scene && i <= kLasers; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, kLaserFormat, kLaserPrefix, i);
    if (SPW_FEATUREINST* laser = SPW_CollideFindByName(scene, name))
      laser->dwFlags |= SPW_FINST_IGNORED;
  }
  FlashPointer(s, VNC2M7_MARK_PEN2);
}

// This is called once a frame from Frame, after the checks that do not depend on the phase.
void Phase(VNC2M7_STATE* s) {
  switch (s->nPhase) {
    case VN_C2M7_LANDED:
      // After 8 s the phase becomes IDLE. The tactical map flag is set once, either here or by
      // DropshipLanded, whichever comes first.
      if (s->fStepTime > kLandedWait) s->nPhase = VN_C2M7_IDLE;
      if (!Has(s, SGF_C2M7_LANDED)) {
        vnTactMap_SetMapFlags(4, 0);
        s->dwFlags |= SGF_C2M7_LANDED;
      }
      break;
    case VN_C2M7_ZOMBIES_CLEARED:
      if (s->fStepTime > kBugHolePeriod) {
        ForEachUnit(RearmBugHole, nullptr);
        s->fStepTime = 0.0f;
      }
      break;
    case VN_C2M7_FULL_MAP:
      // The pens open 25 s into FULL_MAP, unless they are already open or the scientists are
      // already found or settled.
      if (s->fStepTime > kPensDelay &&
          !Has(s, SGF_C2M7_PENS_OPEN | SGF_C2M7_SCIENTISTS_FOUND | SGF_C2M7_SCIENTISTS_DONE))
        OpenPens(s);
      break;
    case VN_C2M7_PENS_OPEN:
      // Scientists resets the step time, so the boat comes 25 s after they are found.
      if (Has(s, SGF_C2M7_SCIENTISTS_FOUND) && s->fStepTime > kBoatDelay) {
        ScientistsBoatIn(s);
        s->nPhase = VN_C2M7_SCIENTISTS_BOAT;
      }
      break;
    case VN_C2M7_SELF_DESTROY:
      // A destroy request is posted to the mission's own task, and it is posted again on every
      // frame that stays in this phase.
      SGE_PostMessage(s->pTask, nullptr, SGM_TASK_DESTROY, 0, 0);
      break;
    case VN_C2M7_LOST:
      if (s->fStepTime > kLossDelay) vnMISSION_SetPhase(s, VN_C2M7_IDLE);
      break;
    case VN_C2M7_WON:
      // The win is called once, after 10 s, and the phase then moves to IDLE so that it is not
      // repeated.
      if (s->fStepTime > kWinDelay) {
        vnMISSION_Win(s);
        vnMISSION_SetPhase(s, VN_C2M7_IDLE);
      }
      break;
    case VN_C2M7_RETRIEVAL:
      // The boat leaves when a game is in play, a human player exists and no platoon unit is
      // counted as live. bRetrievalOut keeps this from happening twice.
      if (vnMISSCONT_GetPlayState() != 0 && vnUNITMAN_GetHumanPlayer() &&
          vnUNITMAN_CountLivePlatoonUnits(kLiveExclude, kLiveInclude) == 0 && !s->bRetrievalOut) {
        vnMISSION_StartSequence(s, VNC2M7_SEQ_RET_OUT);
        s->bRetrievalOut = 1;
        vnMISSCONT_PlayEndgameMusic();
        vnMISSION_SetPhase(s, VN_C2M7_WON);
      }
      break;
    default:
      break;
  }
}

// This runs after 420 s at "SS4" without the fight. A new Graven is made at "Fight" and walks off
// under the escape sequence. SGF_C2M7_GRAVEN_ESCAPED then blocks the fight and the both-dead check
// in BugKilled.
void GravenEscapes(VNC2M7_STATE* s) {
  vnMISSION_Say(s, C2M7_Dialogue_SS7);
  s->dwFlags |= SGF_C2M7_GRAVEN_ESCAPED | SGF_C2M7_GRAVEN_GONE;
  VNUNIT* graven = CreateFor(vnUNITMAN_GetComputerPlayerId(), VN_UNIT_TYPE_BUG_GRAVEN, s->vFight);
  s->dwGraven = graven ? graven->dwId : 0;
  vnMISSION_StartSequence(s, VNC2M7_SEQ_ESCAPE, s->dwGraven, SGE_PtrParam(s->pTask));
  GravenMode(s, "walk");
  vnMISSION_Unmark(s, VNC2M7_MARK_SS7, VNC2M7_MARK_SS7);
}

// This comes 10 s after Graven and the Cortex are both dead. It ends the possession, moves the
// objective on and sets the RETRIEVAL phase directly.
void ReleaseDravik(VNC2M7_STATE* s) {
  s->dwFlags |= SGF_C2M7_DRAVIK_RELEASED;
  Possess(s->dwDravik, 0.0f, s->dwGraven);
  s->dwFlags &= ~SGF_C2M7_DRAVIK_POSSESSED;
  vnMISSION_Say(s, C2M7_Dialogue_GravenDead);
  vnMISSCONT_SelectOnlyUnit(s->dwDravik, kSelectRelease);
  s->nObjective = 2;
  s->nPhase = VN_C2M7_RETRIEVAL;
}

// The order matters. The weather comes first, then the fight trigger, then the timed steps that
// read fStepTime, then Phase, and last the fight's own steps.
void Frame(VNMISSION_HEAD* h) {
  VNC2M7_STATE* s = S(h);
  // Weather time runs on its own clock, so resetting the step time does not delay the rain stop.
  s->fWeatherTime += SGE_GetFrameDelta();
  if (s->bWeatherPending && s->fWeatherTime > s->fWeatherDelay) {
    s->bWeatherPending = 0;
    PLAT_Trace("%s: the rain stops\n", kName);
    if (SGE_TASK* weather = Weather()) SGE_Send(weather, SGM_WEATHER_RAIN_STOP, 0, 0);
  }
  if (FightMayBegin(s) && DravikNearFight(s)) BeginFight(s);
  if (Has(s, SGF_C2M7_FIGHT_ENDED) && !Has(s, SGF_C2M7_CHAMELEONS) &&
      s->fStepTime > kChameleonDelay) {
    s->dwFlags |= SGF_C2M7_CHAMELEONS;
    PlayAtCamera(kAlarmSound);
    for (const SPW_VECTOR& at : kChameleons)
      CreateFor(vnUNITMAN_GetComputerPlayerId(), VN_UNIT_TYPE_BUG_CHAMELEON, at);
  }
  if (Has(s, SGF_C2M7_SELECTION_PENDING) && s->fStepTime > s->fSelectionDelay) {
    // nSelection 1 means the landing's Tessaly selection is pending. After Dravik is selected, the
    // value 100 keeps this from running again.
    if (s->nSelection == 1) {
      s->nSelection = 100;
      vnMISSCONT_SelectOnlyUnit(s->dwDravik, kSelectDravik);
    }
    s->dwFlags &= ~SGF_C2M7_SELECTION_PENDING;
  }
  if (Has(s, SGF_C2M7_BOTH_DEAD) && !Has(s, SGF_C2M7_DRAVIK_RELEASED) &&
      s->fStepTime > kReleaseDelay)
    ReleaseDravik(s);
  if (Has(s, SGF_C2M7_SS4) && !Has(s, SGF_C2M7_GRAVEN_ESCAPED | SGF_C2M7_FIGHT_SPOKEN) &&
      s->fStepTime > kEscapeDelay)
    GravenEscapes(s);
  Phase(s);
  if (Has(s, SGF_C2M7_FIGHT) && !Has(s, SGF_C2M7_GRAVEN_ESCAPED)) {
    // The dialogue and the selection happen once per fight, and the "SS7" marks go with them.
    if (!Has(s, SGF_C2M7_FIGHT_SPOKEN)) {
      s->dwFlags |= SGF_C2M7_FIGHT_SPOKEN;
      vnMISSION_Unmark(s, VNC2M7_MARK_SS7, VNC2M7_MARK_SS7);
      vnMISSCONT_SelectOnlyUnit(s->dwDravik, kSelectFight);
      vnMISSION_Say(s, C2M7_Dialogue_SS8);
    }
    // Possession comes 25 s after BeginFight reset the step time, and it is applied to both the
    // current and the bound Dravik id. SGF_C2M7_POSSESSION makes it a single event.
    if (!Has(s, SGF_C2M7_POSSESSION) && s->fStepTime > kPossessDelay) {
      Possess(s->dwDravik, kPossessSeconds, s->dwGraven);
      s->dwFlags |= SGF_C2M7_DRAVIK_POSSESSED;
      Possess(s->dwBoundDravik, kPossessSeconds, s->dwGraven);
      s->dwFlags |= SGF_C2M7_POSSESSION;
    }
  }
}

// Areas.
void Scientists(VNMISSION_HEAD* h, const VNUNIT*) {
  // The scientists count as found only after "SS3" has been entered and the pens are open, and
  // this is done once.
  VNC2M7_STATE* s = S(h);
  if (!Has(s, SGF_C2M7_SS3) || !Has(s, SGF_C2M7_PENS_OPEN) ||
      Has(s, SGF_C2M7_SCIENTISTS_FOUND | SGF_C2M7_SCIENTISTS_DONE))
    return;
  s->fStepTime = 0.0f;
  s->dwFlags |= SGF_C2M7_SCIENTISTS_FOUND;
  vnMISSION_Say(s, C2M7_Dialogue_Scientists);
  FlashPointer(s, VNC2M7_MARK_SS4);
}

void Ss3(VNMISSION_HEAD* h, const VNUNIT*) {
  VNC2M7_STATE* s = S(h);
  // "SS3" counts only after every zombie is dead, and it acts once. It opens the full map and the
  // airstrike, and it moves the marks on to "SS4".
  if (!Has(s, SGF_C2M7_ZOMBIES_DEAD) || Has(s, SGF_C2M7_SS3)) return;
  StopPointer(s, VNC2M7_MARK_SS4);
  vnTactMap_SetMapFlags(4, 1);
  vnMISSION_Say(s, C2M7_Dialogue_SS3);
  vnMISSION_SetPhase(s, VN_C2M7_FULL_MAP);
  vnHUD_EnableAirstrike(1);
  vnMISSION_Unmark(s, VNC2M7_MARK_SS3, VNC2M7_MARK_SS3);
  s->dwFlags |= SGF_C2M7_SS3;
  vnMISSION_FlashMark(s, VNC2M7_MARK_SS4, VNC2M7_MARK_SS4);
}

void Ss4(VNMISSION_HEAD* h, const VNUNIT*) {
  VNC2M7_STATE* s = S(h);
  // This needs "SS3" and acts once. Resetting the step time starts the 420 s escape clock, and the
  // escape ship's arrival sequence starts.
  if (!Has(s, SGF_C2M7_SS3) || Has(s, SGF_C2M7_SS4)) return;
  vnMISSION_HudLocaleLine(s, VNC2M7_LINE_GRAVEN_FLEES);
  vnMISSION_Say(s, C2M7_Dialogue_SS4);
  vnMISSION_Unmark(s, VNC2M7_MARK_SS4, VNC2M7_MARK_SS4);
  FlashPointer(s, VNC2M7_MARK_SS7);
  s->fStepTime = 0.0f;
  s->dwFlags |= SGF_C2M7_SS4;
  vnMISSION_StartSequence(s, VNC2M7_SEQ_DS10_IN);
}

void Ss5(VNMISSION_HEAD* h, const VNUNIT*) {
  // This blasts the bridge if it is still up. vnC2M7_BridgeBlast runs its own check as well.
  if (!Has(S(h), SGF_C2M7_BRIDGE_DOWN)) vnC2M7_BridgeBlast(S(h));
}

void Ss6(VNMISSION_HEAD* h, const VNUNIT*) { S(h)->dwFlags |= SGF_C2M7_SS6; }

// Only Dravik, and only while FightMayBegin holds, starts the fight from the area.
void FightArea(VNMISSION_HEAD* h, const VNUNIT* unit) {
  VNC2M7_STATE* s = S(h);
  if (FightMayBegin(s) && unit->dwId == s->dwDravik) BeginFight(s);
}

void Rescued(VNMISSION_HEAD* h, const VNUNIT* unit) {
  VNC2M7_STATE* s = S(h);
  // Only a tracked scientist counts. Any other unit in "DROP" is ignored.
  const int32_t slot = IsScientist(unit->nType) ? ScientistSlot(s, unit->dwId) : -1;
  if (slot < 0) return;
  s->anScientists[slot] = -1;
  // The rescued scientist is taken off the map and his slot is emptied, which may finish the
  // scientists' part.
  PostDestroy(unit->dwId);
  s->dwFlags |= SGF_C2M7_RESCUED_ONE;
  ScientistsDone(s, false);
}

// Each area name on the map is tied to its handler. The handlers guard their own order, so
// entering an area early does nothing.
const VNMISSION_AREA kAreas[] = {
    {"SCI", 0, Scientists}, {"SS3", 0, Ss3},         {"SS4", 0, Ss4},      {"SS5", 0, Ss5},
    {"SS6", 0, Ss6},        {"fight", 0, FightArea}, {"DROP", 0, Rescued},
};

// Sequence ends.
void LandingEnded(VNMISSION_HEAD* h) {
  vnMISSCONT_PlayMissionMusic();
  vnMISSION_SetPhase(h, VN_C2M7_LANDED);
}

// The escape ends the mission as cleared. It moves to retrieval, disables the retrieval zone and
// removes the escaped Graven.
void EscapeEnded(VNMISSION_HEAD* h) {
  VNC2M7_STATE* s = S(h);
  s->dwFlags |= SGF_C2M7_CLEARED;
  s->nObjective = 2;
  s->nPhase = VN_C2M7_RETRIEVAL;
  vnMISSION_Say(s, C2M7_Dialogue_GravenDead);
  vnMISSCONT_SelectOnlyUnit(s->dwDravik, kSelectRelease);
  ShowObjective(s);
  if (s->pRZone) vnMISSCONT_DisableRZone(s->pRZone);
  PostDestroy(s->dwGraven);
}

// The reset step time is the clock for the chameleons, and 0 seconds of possession frees Dravik.
void FightEnded(VNMISSION_HEAD* h) {
  VNC2M7_STATE* s = S(h);
  s->dwFlags |= SGF_C2M7_FIGHT_ENDED;
  s->fStepTime = 0.0f;
  vnMISSION_ToUnit(s->dwDravik, SGM_INFANTRY_END_POSE);
  Possess(s->dwDravik, 0.0f, s->dwGraven);
}

void EscapeShipEnded(VNMISSION_HEAD* h) {
  ShowObjective(S(h));
  if (S(h)->pRZone) vnMISSCONT_DisableRZone(S(h)->pRZone);
}

// This records the boat's arrival as a step, unlocks the retrieval zone's door and sets objective
// 3.
void BoatInEnded(VNMISSION_HEAD* h) {
  VNC2M7_STATE* s = S(h);
  vnMISSION_FireOnce(h, SGF_C2M7_BOAT_IN);
  if (s->pRZone) vnMISSCONT_UnlockRZoneDoor(s->pRZone);
  s->nObjective = 3;
}

// This maps the end of each sequence to its handler. The scientists' boat opens its door when its
// arrival sequence ends.
const VNMISSION_SEQEND kSequenceEnds[] = {
    {VNC2M7_SEQ_DROPSHIP, 0, LandingEnded},
    {VNC2M7_SEQ_ESCAPE, 0, EscapeEnded},
    {VNC2M7_SEQ_FIGHT, 0, FightEnded},
    {VNC2M7_SEQ_DS10_OUT, 0, EscapeShipEnded},
    {VNC2M7_SEQ_RET_IN, 0, BoatInEnded},
    {VNC2M7_SEQ_SCIBOAT_IN, 0, [](VNMISSION_HEAD* h) { OpenBoatDoor(S(h)); }},
};

// SGF_C2M7_BOAT_IN is the step that BoatInEnded fires and that CallRetrieval checks before it
// sends a boat.
const VNMISSION_STEP kSteps[] = {{SGF_C2M7_BOAT_IN, nullptr, true}};

// Events.
void DropshipLanded(VNC2M7_STATE* s) {
  // This acts once. Tessaly is selected for 15 s, and Frame then selects Dravik once the pending
  // delay of the same 15 s has passed.
  if (Has(s, SGF_C2M7_LANDED)) return;
  vnMISSION_Say(s, C2M7_Dialogue_Landing);
  vnMISSCONT_SelectOnlyUnit(s->dwTessaly, kSelectTessaly);
  s->fSelectionDelay = kSelectTessaly;
  s->nSelection = 1;
  s->fStepTime = 0.0f;
  s->dwFlags |= SGF_C2M7_SELECTION_PENDING | SGF_C2M7_LANDED;
}

void ZombieKilled(VNC2M7_STATE* s) {
  vnMISSION_HudLocaleLine(s, VNC2M7_LINE_ZOMBIE_DIED);
  // Each death shows a line. The count falling to 0 or below finishes the zombies, even when
  // zombies made after Create were never counted.
  if (--s->nZombiesLeft > 0) return;
  vnMISSION_HudLocaleLine(s, VNC2M7_LINE_ZOMBIES_DEAD);
  vnMISSION_Say(s, C2M7_Dialogue_SS2);
  vnMISSCONT_SelectOnlyUnit(s->dwDravik, kSelectZombiesDead);
  vnMISSION_SetPhase(s, VN_C2M7_ZOMBIES_CLEARED);
  s->dwFlags |= SGF_C2M7_ZOMBIES_DEAD;
  vnMISSION_FlashMark(s, VNC2M7_MARK_SS3, VNC2M7_MARK_SS3);
}

void TerranKilled(VNC2M7_STATE* s, uint32_t id) {
  // Dravik's death loses the mission at once, unless the mission is already cleared. The step time
  // is set past the loss delay.
  if (id && id == s->dwDravik) {
    if (Has(s, SGF_C2M7_CLEARED)) return;
    s->dwFlags |= SGF_C2M7_DRAVIK_DIED;
    vnMISSION_LoseAfter(s, 0.0f, vnLOCALE_GetLine(VNC2M7_LINE_FAILED));
    s->nPhase = VN_C2M7_LOST;
    s->fStepTime = kLossAt;
    return;
  }
  const VNUNIT* unit = vnMISSION_Unit(id);
  // Zombie deaths count only until the zombies are finished.
  if (unit && IsZombie(unit->nType) && !Has(s, SGF_C2M7_ZOMBIES_DEAD)) {
    ZombieKilled(s);
    return;
  }
  const int32_t slot = ScientistSlot(s, id);
  // Scientist deaths during the fight are not counted. Outside it, the slot is emptied and the
  // death path of ScientistsDone runs.
  if (slot < 0 || Has(s, SGF_C2M7_FIGHT)) return;
  s->anScientists[slot] = -1;
  ScientistsDone(s, true);
}

void BugKilled(VNC2M7_STATE* s, uint32_t id) {
  // Graven and the Cortex are tracked apart. Once both are dead, and Graven has not escaped, the
  // escape ship leaves once and the 10 s release timer starts.
  if (id && id == s->dwGraven) s->dwFlags |= SGF_C2M7_GRAVEN_GONE;
  if (id && id == s->dwCortex) s->dwFlags |= SGF_C2M7_CORTEX_DEAD;
  if (Has(s, SGF_C2M7_GRAVEN_GONE) && Has(s, SGF_C2M7_CORTEX_DEAD) &&
      !Has(s, SGF_C2M7_GRAVEN_ESCAPED | SGF_C2M7_ESCAPE_SHIP)) {
    vnMISSION_StartSequence(s, VNC2M7_SEQ_DS10_OUT);
    s->fStepTime = 0.0f;
    s->dwFlags |= SGF_C2M7_BOTH_DEAD | SGF_C2M7_ESCAPE_SHIP;
  }
  // Any bomber's death blasts the bridge. vnC2M7_BridgeBlast copes with a bridge that is already
  // down.
  for (uint32_t bomber : s->adwBombers)
    if (id && id == bomber) vnC2M7_BridgeBlast(s);
}

// One boat, however often the lieutenant calls.
void CallRetrieval(VNC2M7_STATE* s) { vnMISSION_CallBoat(s, VNC2M7_SEQ_RET_IN, SGF_C2M7_BOAT_IN); }

// The ship reports its landing before its doors open: Dravik is let out while the landing plays.
void Disembark(VNC2M7_STATE* s, SGE_PARAM doors, SGE_PARAM ship) {
  // Once the mission has landed, only the LANDING phase lets this through.
  if (Has(s, SGF_C2M7_LANDED) && s->nPhase != VN_C2M7_LANDING) return;
  if (VNUNIT* dravik = vnMISSION_Unit(s->dwDravik); dravik && dravik->pController) {
    SGE_Send(dravik->pController, SGM_UNIT_SET_DORMANT, 0, 0);
    SGE_Send(dravik->pController, SGM_UNIT_SET_VISIBLE, 1, 0);
    vnMISSION_Select(dravik);
    if (const float* record = SGE_ParamPtr<const float>(doors)) {
      // Dravik is turned, in the horizontal plane, toward the point five units from record[0..1]
      // along record[4..5]. For example, a door at (100, 200) with (1, 0) and Dravik at (98, 200)
      // gives a facing of (7, 0, 0).
      SPW_VECTOR facing{record[0] + 5.0f * record[4] - dravik->vPos.x,
                        record[1] + 5.0f * record[5] - dravik->vPos.y, 0.0f};
      SPW_VECTOR at = dravik->vPos;
      SGE_Send(dravik->pController, SGM_UNIT_SET_POSITION_FACING, SGE_PtrParam(&at),
               SGE_PtrParam(&facing));
    }
  }
  // The frame's own disembark runs after Dravik has been woken, and the zombies wake last.
  vnMISSION_Disembark(s, VNC2M7_SEQ_DROPSHIP, doors, ship);
  ForEachUnit(WakeZombie, nullptr);
}

// This marks the mission cleared and moves it to retrieval, with the retrieval zone disabled.
void CloseRZones(VNC2M7_STATE* s) {
  s->nObjective = 2;
  s->nPhase = VN_C2M7_RETRIEVAL;
  s->dwFlags |= SGF_C2M7_CLEARED;
  if (s->pRZone) vnMISSCONT_DisableRZone(s->pRZone);
}

void Resurrect(VNC2M7_STATE* s) {
  // The phase always returns to IDLE. Dravik is brought back only if his death was recorded.
  s->nPhase = VN_C2M7_IDLE;
  if (!Has(s, SGF_C2M7_DRAVIK_DIED)) return;
  s->dwFlags &= ~SGF_C2M7_DRAVIK_DIED;
  vnMISSCONT_ResurrectUnit(s->dwDravik);
}

// The seventh sequence's thunder: a haze flash, its phase from the start.
void Thunder() {
  if (SGE_TASK* weather = Weather()) {
    // The flash is copied so that a non-const pointer can be sent.
    VNWEATHER_FLASH flash = kThunderFlash;
    SGE_Send(weather, SGM_WEATHER_FLASH, SGE_PtrParam(&flash), 0);
  }
  PlayAtCamera(kThunderSound);
}

bool Own(VNMISSION_HEAD* h, int32_t msg, SGE_PARAM p1, SGE_PARAM p2, SGE_RESULT* answer) {
  VNC2M7_STATE* s = S(h);
  *answer = 0;
  // The events that carry a unit give its id in p1.
  const auto id = static_cast<uint32_t>(p1);
  switch (msg) {
    case SGM_VN_MISSCONT_EVENT_AREA_LEFT:
      *answer = 1;
      return true;
    case SGM_VN_MISSCONT_EVENT_DROPSHIP_LANDED:
      DropshipLanded(s);
      return true;
    case SGM_VN_MISSCONT_EVENT_VEHICLE_LANDED:
      s->dwFlags |= SGF_C2M7_RETBOAT_LANDED;
      return true;
    case SGM_VN_MISSCONT_EVENT_TERRAN_KILLED:
      TerranKilled(s, id);
      return true;
    case SGM_VN_MISSCONT_EVENT_BUG_KILLED:
      BugKilled(s, id);
      return true;
    case SGM_VN_MISSCONT_EVENT_LT_CALL_RETRIEVAL:
      CallRetrieval(s);
      return true;
    case SGM_VN_MISSCONT_EVENT_DROPSHIP_DISEMBARK:
      Disembark(s, p1, p2);
      return true;
    case SGM_VN_MISSCONT_EVENT_CLOSE_RZONES:
      CloseRZones(s);
      return true;
    case SGM_VN_MISSCONT_EVENT_RESURRECT:
      Resurrect(s);
      return true;
    // A report from a sequence turns into the thunder.
    case SGM_SS_REPORT_5:
      Thunder();
      return true;
    default:
      // Any other message returns false and is left to the caller.
      return false;
  }
}

}  // namespace

// The bridge's part goes once: a Blisterbomber dying after the bridge is down has no bridge to
// destroy.
void vnC2M7_BridgeBlast(VNC2M7_STATE* s) {
  // Each call closes "bNode", sets SGF_C2M7_BRIDGE_DOWN and bursts every bomber. Only the
  // destruction of the bridge itself is skipped once it is down.
  if (!s) return;
  VNUNIT* bridge = Has(s, SGF_C2M7_BRIDGE_DOWN) ? nullptr : vnMISSION_Unit(s->dwBridge);
  if (bridge && bridge->pController) {
    PlayAt(kBridgeBlastSound, bridge->vPos);
    SGE_Send(bridge->pController, SGM_FEATUNIT_DESTROY, 0, 0);
  } else {
    PLAT_Trace("%s: the bridge is down already; only the bombers burst\n", kName);
  }
  // The node is closed even when the bridge unit is missing, so the path is cut in every case.
  vnMISSCONT_CloseNode("bNode");
  s->dwFlags |= SGF_C2M7_BRIDGE_DOWN;
  for (uint32_t bomber : s->adwBombers) vnMISSION_ToUnit(bomber, SGM_BLISTER_BURST);
}

// This row hands the frame the mission's tables and callbacks. nEndPhase is IDLE, the phase that
// LANDED, LOST, WON and Resurrect move to.
const VNMISSION_ROW VNMISSION_C2M7 = {.nTypeId = VNTT_C2M7,
                                      .nStateBytes = static_cast<int32_t>(sizeof(VNC2M7_STATE)),
                                      .pszName = "C2M7task",
                                      .pszCode = kName,
                                      .dwSoundGroup = VNC2M7_SOUND_GROUP,
                                      .nEndPhase = VN_C2M7_IDLE,
                                      .dwSetup = VNMISSION_SETUP_MUSIC_LATER,
                                      .sequences = kSequenceFiles,
                                      .preload = kPreload,
                                      .areas = kAreas,
                                      .sequenceEnds = kSequenceEnds,
                                      .steps = kSteps,
                                      .create = Create,
                                      .frame = Frame,
                                      .destroy = Destroy,
                                      .own = Own};
