// The laboratory as a row over the mission frame: the group that joins, Korvald, the second wave,
// the failed self-destruct and the volunteer the player picks, with air bursts all along.
#include "missions/scripts/c2m5.h"

#include "creatures/bugai.h"
#include "effects/setpieces/ambient.h"
#include "engine/b2d/b2d.h"
#include "engine/dobject/dobject.h"
#include "engine/kernel/frametime.h"
#include "engine/kernel/tasktypes.h"
#include "engine/sprite/sprite.h"
#include "interface/hud/hudtask.h"
#include "interface/hud/refresh.h"
#include "interface/hud/services.h"
#include "interface/tactmap/tactmap.h"
#include "interface/talkhead/talkhead.h"
#include "missions/control/controller/controller.h"
#include "missions/control/seqtasks/sstask.h"
#include "missions/control/services/rzone.h"
#include "missions/control/services/services.h"
#include "missions/control/services/striketeam.h"
#include "missions/scripts/frame.h"
#include "platform/random.h"
#include "platform/trace.h"
#include "shell/locale.h"
#include "shell/sound/sound.h"
#include "shell/state.h"
#include "world/bstar/bstar.h"
#include "world/bstar/search.h"
#include "world/combat/combat.h"
#include "world/mission/accessors.h"
#include "world/mission/context.h"
#include "world/mission/effecttexture.h"
#include "world/mission/misscont.h"
#include "world/mission/missionevents.h"
#include "world/mission/missiontasks.h"
#include "world/mover/mover.h"
#include "world/platoon/platman.h"
#include "world/unitman/unitman.h"
#include "world/unitman/unitmsg.h"
#include "world/unittype/unittype.h"

// The unit-type ids these scripts rely on are pinned at compile time, so a renumbered type table
// stops the build here instead of placing the wrong characters.
static_assert(VN_UNIT_TYPE_TERRAN_ZR_DRAVIK == 128 && VN_UNIT_TYPE_BUG_PLASMA == 21);
static_assert(VN_UNIT_TYPE_TERRAN_ZR_HALVICK == 212 && VN_UNIT_TYPE_TERRAN_ZR_0 == 122);
// The sequence table below has VNC2M5_SEQUENCES entries and is handed to the mission head, so it
// must not outgrow the head's sequence slots.
static_assert(VNC2M5_SEQUENCES <= VNMISSION_SEQUENCES);

namespace {

constexpr char kName[] = "C2M5";
// Loaded in Create and freed in Destroy; if it fails to load, or the set is missing, both pointers
// stay null and Create traces.
constexpr char kGameOverFile[] = "Missions/c1m2/2d/c1m2.b2d";
constexpr char kGameOverSet[] = "GameOver";

// The row takes these as its sequence files (see VNMISSION_C2M5 at the end); the array is sized by
// VNC2M5_SEQUENCES, so an entry added here needs that count raised too.
constexpr const char* kSequenceFiles[VNC2M5_SEQUENCES] = {
    "Export/SSE/c2m5/c2m5init.SSE", "Export/SSE/c2m5/c2m5_DropShip.SSE",
    "Export/SSE/c2m5/c2m5_SS2.SSE", "Export/SSE/c2m5/c2m5_SS4.SSE",
    "Export/SSE/c2m5/c2m5_SS5.SSE", "Export/SSE/c2m5/c2m5_SS6.SSE",
    "Export/SSE/c2m5/c2m5_SS6B.SSE", "Export/SSE/c2m5/c2m5_RetIN.SSE",
    "Export/SSE/c2m5/c2m5_RetOUT.SSE"};
// Boat and ship models listed in the row's preload list.
constexpr const char* kPreload[] = {
    "Export/Pows/retboat.pow",     "Export/Pows/Dropship.pow",    "Export/Pows/Tacfighter.pow",
    "Export/Pows/MedEvacBoat.pow", "Export/Pows/captureboat.pow", "Export/Pows/DS10.pow"};

// Dravik's group about his place, unlabelled: the script keeps them by their ids.
constexpr SPW_VECTOR kGroupAt{521.61f, 769.12f, 16.5f};
// Every member of the group faces along negative y.
constexpr SPW_VECTOR kGroupFacing{0.0f, -1.0f, 0.0f};
// Offsets in world units along x (east) and y (north) from kGroupAt, keeping its height; for
// example Beside(2.5f, 0.0f) gives (524.11, 769.12, 16.5).
constexpr SPW_VECTOR Beside(float east, float north) {
  return {kGroupAt.x + east, kGroupAt.y + north, kGroupAt.z};
}
// Entry 0 must stay Dravik: Dravik(), the SS4 and SS5 area checks, the meeting check and the loss
// on his death all read adwGroup[0]; CreateGroup strips the specialist bit from every other entry.
constexpr VNMISSION_PLACED kGroup[VNC2M5_GROUP] = {
    {{VN_UNIT_TYPE_TERRAN_ZR_DRAVIK, 110, 7, "Aleron Dravik", nullptr}, kGroupAt, kGroupFacing},
    {{VN_UNIT_TYPE_TERRAN_ZR_HALVICK, 115, 3, "Desmar Halvick", nullptr}, Beside(2.5f, 0.0f),
     kGroupFacing},
    {{VN_UNIT_TYPE_TERRAN_ZR_0, 34, 0, nullptr, nullptr}, Beside(2.5f, 2.5f), kGroupFacing},
    {{VN_UNIT_TYPE_TERRAN_ZR_0, 25, 0, nullptr, nullptr}, Beside(0.0f, 2.5f), kGroupFacing},
    {{VN_UNIT_TYPE_TERRAN_ZR_0, 30, 0, nullptr, nullptr}, Beside(0.0f, -2.5f), kGroupFacing},
    {{VN_UNIT_TYPE_TERRAN_ZR_0, 32, 0, nullptr, nullptr}, Beside(-2.5f, 0.0f), kGroupFacing}};
// CreateGroup clears this bit for entries 1 and up, so only entry 0 keeps it.
constexpr uint32_t kSoldierSpecialist = 0x4;  // of a platoon record's flags
// CreateGroup clears these bits and GroupJoins sets them again, so the group stays out of the
// player's hands until it joins; kFree adds the selected bit to them.
constexpr uint32_t kJoined = 0x10600000;      // selectable, observer, observable
constexpr uint32_t kFree = 0x10e00000;        // and selected
// Cleared on each character made by CreateCharacter.
constexpr uint32_t kStandby = 0x10400000;
// Characters start 100 units below the origin, out of sight, until a sequence moves them.
constexpr SPW_VECTOR kAside{0.0f, 0.0f, -100.0f};
// CreateCharacter clears kShown and sets kFlat on the character's first scene object.
constexpr uint32_t kShown = 0x80, kFlat = 0x8;  // scene object flags of the two characters

// Who counts as standing near: observable soldiers and bugs that are in play.
constexpr uint32_t kNearInclude = VNUNIT_F_OBSERVABLE;
// A unit with any of these bits set is not counted by Near.
constexpr uint32_t kNearExclude = 0x10140cc;
// Radii in world units: the first is used around Dravik, the second around Korvald.
constexpr float kMeetRadius = 20.0f, kKorvaldRadius = 10.0f;

// The second wave.
constexpr const char* kWaveNodes[VNC2M5_WARRIORS] = {"SWB3", "SWB4", "SWB3", "SWB4"};
// Node id that vnC2M5_SecondWave looks up in the current network and gives to each warrior as its
// region.
constexpr uint32_t kWaveRegion = 1434;
// kSecondWaveAfter counts from the end of the SS5 sequence, which sets TIMED_SECOND_WAVE;
// kWaveHold is how long the LAB phase lasts before the countdown starts even with warriors still
// alive.
constexpr float kSecondWaveAfter = 15.0f, kWaveHold = 120.0f;
// Only the length shown on the tactical map timer; TimedEvents stops that timer 10 seconds after
// it starts.
constexpr float kSelfDestructSeconds = 60.0f;

// The air bursts.
struct BurstSet {
  // Path resolved through vnMISSCONT_GetEffectTextureID when Create builds the set.
  const char* pszTexture;
  uint32_t dwId;
  // Passed as the UV start and as two further UV arguments; the UV end is always (1, 1).
  SPW_UV origin;
  float fScale;
};
// Both sets carry the same id, so Destroy frees each one through its own pointer; AirExplosion
// draws only set 0.
constexpr BurstSet kBurstSets[VNC2M5_BURST_SETS] = {
    {"sprites/effects/airexplode.ppm", 1639, {0.25f, 0.25f}, 15.0f},
    {"sprites/effects/mushstart.ppm", 1639, {0.25f, 0.2421875f}, 16.0f}};
constexpr uint32_t kBurstFlags = 0x180a88;
// AirExplosion picks one of the two with PLAT_Rand() % 2.
constexpr int32_t kBurstSounds[2] = {791, 789};

// Live soldiers on the field.
constexpr uint32_t kLiveInclude = VNUNIT_F_SELECTABLE;
// Selectable units that were never sighted or are out of play are not counted as live.
constexpr uint32_t kLiveExclude = VNUNIT_F_NEVER_SIGHTED | VNUNIT_F_OUT_OF_PLAY;
// Once the group has joined and before the retrieval phase, a Terran death that leaves fewer live
// soldiers than this loses the mission.
constexpr int32_t kFewest = 3;
constexpr int32_t kCameraEffect = 258;

// The static_cast holds only for a head created by this row, whose nStateBytes is
// sizeof(VNC2M5_STATE).
VNC2M5_STATE* S(VNMISSION_HEAD* h) { return static_cast<VNC2M5_STATE*>(h); }
// Null once Dravik's unit can no longer be found; every caller checks.
VNUNIT* Dravik(const VNC2M5_STATE* s) { return vnMISSION_Unit(s->adwGroup[0]); }
void Objective(VNMISSION_HEAD* h) { vnMISSION_Objective(h, VNC2M5_LINE_OBJECTIVE); }
// Each phase change goes through here so that the objective is refreshed for the new phase; code
// that writes nPhase directly skips that refresh.
void Phase(VNMISSION_HEAD* h, int32_t phase) {
  h->nPhase = phase;
  Objective(h);
}
// Zeroing fStepTime makes each threshold in TimedEvents count from the moment the state was
// entered.
void Timed(VNC2M5_STATE* s, int32_t state) {
  s->nTimed = state;
  s->fStepTime = 0.0f;
}
// The mission head is ignored; it is taken only so every caller can pass its own s or h.
void Say(VNMISSION_HEAD*, const VNTH_DEF* dialogue) {
  vnTALKHEAD_Play(vnMISSCONT_GetTalkingHeadTask(), dialogue);
}

// ---- Set-up.

void CreateGroup(VNC2M5_STATE* s) {
  // Fills adwGroup with unit ids and apGroup with platoon records, in kGroup order.
  vnMISSION_PlaceCharacters(s, kGroup, s->adwGroup, s->apGroup);
  for (int32_t i = 0; i < VNC2M5_GROUP; ++i) {
    VNUNIT* unit = vnMISSION_Unit(s->adwGroup[i]);
    if (!unit) continue;
    if (i > 0) s->apGroup[i]->dwFlags &= ~kSoldierSpecialist;
    SPW_VECTOR at = kGroup[i].vPos;
    // The unit is moved to its table position through its mover, when it has one.
    if (unit->pMover) SGE_Send(unit->pMover, SGM_MOVER_SET_POSITION, SGE_PtrParam(&at), 0);
    unit->dwFlags &= ~kJoined;
  }
}

// Returns the new unit's id, or 0 after a trace when creation fails.
uint32_t CreateCharacter(int32_t type) {
  VNUNIT_CREATE create{};
  create.nType = type;
  const VNPLAYER* human = vnUNITMAN_GetHumanPlayer();
  // With no human player, the owner is player id 0.
  create.dwPlayer = human ? human->dwId : 0;
  create.vPos = kAside;
  create.vDir = {0.0f, 1.0f, 0.0f};
  create.nBinding = 1;
  VNUNIT* unit = vnUNITMAN_CreateUnit(&create, nullptr);
  if (!unit) {
    PLAT_Trace("%s: character of type %d not made\n", kName, type);
    return 0;
  }
  // The character is hidden and flat until a sequence brings it on.
  if (SPW_DOBJECT* object = vnUNIT_FirstObject(unit)) object->fFlags = (object->fFlags & ~kShown) | kFlat;
  unit->dwFlags &= ~kStandby;
  return unit->dwId;
}

// Callback for SGM_UNITMAN_FOR_EACH: counts each living plasma bug into the state passed as user,
// and returns 1 for every unit, as the other callbacks here do.
int32_t CountPlasmaBug(VNUNIT* unit, SGE_PARAM user) {
  if (unit->nType == VN_UNIT_TYPE_BUG_PLASMA && !vnUNIT_IsDeadUnit(unit))
    ++SGE_ParamPtr<VNC2M5_STATE>(user)->nPlasmaBugs;
  return 1;
}

void Create(VNMISSION_HEAD* h) {
  VNC2M5_STATE* s = S(h);
  // A failed load leaves both pointers null; the trace below reports it.
  s->pGameOver = SPW_B2D_Load(kGameOverFile, vnMAIN_GetDisplay());
  s->pGameOverSet = s->pGameOver ? SPW_B2D_FindSet(s->pGameOver, kGameOverSet) : nullptr;
  if (!s->pGameOverSet) PLAT_Trace("%s: no set \"%s\" in \"%s\"\n", kName, kGameOverSet, kGameOverFile);
  CreateGroup(s);
  // Korvald must exist before the INIT sequence starts, because that sequence is given his id.
  s->dwKorvald = CreateCharacter(VN_UNIT_TYPE_TERRAN_ZR_COL_KORVALD);
  s->dwVolunteerCharacter = CreateCharacter(VN_UNIT_TYPE_TERRAN_ZR_C2M5_VOLUNTEER);
  vnMISSION_StartSequence(h, VNC2M5_SEQ_INIT, s->dwKorvald, SGE_PtrParam(h->pTask));
  Objective(h);
  for (int32_t i = 0; i < VNC2M5_BURST_SETS; ++i) {
    const BurstSet& b = kBurstSets[i];
    const SPW_UV end{1.0f, 1.0f};
    // Each set spans UV from its origin to (1, 1) at the table's scale.
    s->apBurstSets[i] = SPW_CreateSpriteSet(vnMISSCONT_GetEffectTextureID(b.pszTexture), b.dwId,
                                            &b.origin, &end, &b.origin, &b.origin, b.fScale);
  }
  vnMISSION_Open(h, VNC2M5_SEQ_DROPSHIP);
  if (SGE_TASK* manager = vnUNITMAN_GetTask()) {
    // Starting count of bug holes; BUGHOLE_DESTROYED lowers it and never below zero.
    s->nHolesLeft = static_cast<int32_t>(SGE_Send(manager, SGM_UNITMAN_COUNT_BUGHOLES, 0, 0));
    // The air services come back once the plasma bugs are dead: counted as they stand now.
    SGE_Send(manager, SGM_UNITMAN_FOR_EACH, reinterpret_cast<SGE_PARAM>(&CountPlasmaBug),
             SGE_PtrParam(s));
  }
  // The first place shows at once.
  constexpr uint32_t kYellow = 0xFFFFFF00u;
  // SS3 is the only mark whose last field is true; SS4 and SS5 are flashed later, by GroupJoins
  // and by the SS4 sequence's end.
  vnMISSION_MarkNode(s, VNC2M5_MARK_SS3, VNC2M5_MARK_SS3, "SS3", {2, 0, 1, 0x400, kYellow, true});
  vnMISSION_MarkNode(s, VNC2M5_MARK_SS4, VNC2M5_MARK_SS4, "SS4", {2, 0, 1, 0x400, kYellow, false});
  vnMISSION_MarkNode(s, VNC2M5_MARK_SS5, VNC2M5_MARK_SS5, "SS5", {0, 0, 1, 0x400, kYellow, false});
  s->pRZone = vnMISSION_AddRetrievalZone(kName);
  vnHUD_SetLockFlag8000(1);
  // First burst comes 20 to 30 seconds in; a Rand01 of 0.5, for example, gives 25 seconds.
  s->fBurstDelay = 20.0f + 10.0f * vnMISSION_Rand01();
}

void Destroy(VNMISSION_HEAD* h) {
  VNC2M5_STATE* s = S(h);
  SGE_TASK* manager = vnUNITMAN_GetTask();
  // The six group members, then Korvald, then the chosen volunteer.
  uint32_t ids[VNC2M5_GROUP + 2];
  for (int32_t i = 0; i < VNC2M5_GROUP; ++i) ids[i] = s->adwGroup[i];
  ids[VNC2M5_GROUP] = s->dwKorvald;
  ids[VNC2M5_GROUP + 1] = s->dwVolunteer;
  // A unit is skipped when there is no unit manager or its id no longer finds a unit; the rest are
  // posted for destruction.
  for (uint32_t id : ids)
    if (VNUNIT* unit = manager ? vnMISSION_Unit(id) : nullptr)
      SGE_Post(manager, SGM_UNITMAN_DESTROY_UNIT, SGE_PtrParam(unit), 0);
  for (VNPLATOON_UNIT*& soldier : s->apGroup) {
    // After GroupJoins sets HANDED_OVER the platoon records are left alone; every pointer is
    // nulled either way.
    if (soldier && !(s->dwFlags & VNC2M5_F_HANDED_OVER)) vnPLATMAN_FreeUnit(soldier);
    soldier = nullptr;
  }
  // Both share the effect classes' id: each goes by its pointer.
  for (SPW_SPRITESET*& set : s->apBurstSets) {
    if (set) SPW_FreeSpriteSet(set);
    set = nullptr;
  }
  if (s->pGameOver) SPW_B2D_Free(s->pGameOver);
  s->pGameOver = nullptr;
  s->pGameOverSet = nullptr;
}

// ---- Air bursts.

float Offset(float least, int32_t spread) {
  // Random sign times (least + a whole number from 0 to spread - 1); with least 40 and spread 50
  // the result is 40 to 89 units either way.
  return vnMISSION_RandSign() * (least + static_cast<float>(PLAT_Rand() % spread));
}

void AirExplosion(const VNC2M5_STATE* s) {
  const SPW_VECTOR eye = vnMISSION_CameraAt();
  // The burst lands 40 to 89 units off the camera point in x and in y.
  SPW_VECTOR ground{eye.x + Offset(40.0f, 50), eye.y + Offset(40.0f, 50), eye.z};
  vnEFFECT_DropPointToSurface(&ground);
  const float r = vnMISSION_Rand01();
  // One random r drives both the height (20 to 40 above the ground) and the size (10 to 20), so
  // the higher bursts are the larger ones.
  const float high = ground.z + 20.0f + 20.0f * r;
  const float size = 10.0f + 10.0f * r;
  SPW_SCENE* scene = vnMISSCONT_GetScene();
  // Two sprites, the second 2 units above the first.
  for (float lift : {0.0f, 2.0f}) {
    const SPW_SPRITEPLACE place{ground.x, ground.y, high + lift, 0.0f, {0.0f, 0.0f}, 1.0f};
    // Nothing is drawn without a scene or a sprite set; the sound still plays.
    if (scene && s->apBurstSets[0])
      SPW_CreateSprite(scene, s->apBurstSets[0], &place, 0.5f * size, 0.5f * size, 0.7f, nullptr,
                       kBurstFlags);
  }
  vnSOUND_PlayEffect(kBurstSounds[PLAT_Rand() % 2], &ground.x);
}

void GroundStrike(VNC2M5_STATE* s) {
  const SPW_VECTOR eye = vnMISSION_CameraAt();
  // The strike starts 10 to 69 units off the camera in x and y, at height 120.
  SPW_VECTOR from{eye.x + Offset(10.0f, 60), eye.y + Offset(10.0f, 60), 120.0f};
  // It ends 40 to 49 units further along each axis, dropped onto the surface.
  SPW_VECTOR to{from.x + Offset(40.0f, 10), from.y + Offset(40.0f, 10), from.z};
  vnEFFECT_DropPointToSurface(&to);
  // pLastStrike is overwritten by each new strike.
  s->pLastStrike = SGE_CreateTask(VNTT_PLASMAFIREEFFECT, s->pTask, nullptr, SGE_PtrParam(&from),
                                  SGE_PtrParam(&to));
}

void AirBursts(VNC2M5_STATE* s) {
  s->fBurstTime += SGE_GetFrameDelta();
  // The burst fires only once the elapsed time strictly exceeds the delay.
  if (s->fBurstTime <= s->fBurstDelay) return;
  if (PLAT_Rand() % 2 == 0)
    AirExplosion(s);
  else
    GroundStrike(s);
  // The clock restarts and the next delay is drawn again, 20 to 30 seconds.
  s->fBurstTime = 0.0f;
  s->fBurstDelay = 20.0f + 10.0f * vnMISSION_Rand01();
}

// ---- The phases.

bool Near(uint32_t id, float radius) {
  // True only when the unit is found and some unit passing the include and exclude masks stands
  // within the radius.
  const VNUNIT* unit = vnMISSION_Unit(id);
  return unit && vnMISSCONT_FindUnitNear(&unit->vPos, radius, kNearInclude, kNearExclude, 0);
}

// Each dialogue ends with VNMISSION_END, which the array sizes count.
const VNTH_DEF C2M5_Dialogue_Rescue[2] = {{12, 247, 906}, VNMISSION_END};
const VNTH_DEF C2M5_Dialogue_Joins[2] = {{12, 248, 906}, VNMISSION_END};
const VNTH_DEF C2M5_Dialogue_Korvald[4] = {{12, 249, 906}, {4, 250, 898}, {12, 251, 906}, VNMISSION_END};
const VNTH_DEF C2M5_Dialogue_Lab[2] = {{12, 252, 906}, VNMISSION_END};
const VNTH_DEF C2M5_Dialogue_DestructFailed[2] = {{12, 253, 906}, VNMISSION_END};
const VNTH_DEF C2M5_Dialogue_Chosen[2] = {{12, 254, 906}, VNMISSION_END};
const VNTH_DEF C2M5_Dialogue_BoatOut[2] = {{12, 255, 906}, VNMISSION_END};
const VNTH_DEF C2M5_Dialogue_Candidate[2] = {{12, 256, 906}, VNMISSION_END};
const VNTH_DEF C2M5_Dialogue_SameUnit[2] = {{12, 257, 906}, VNMISSION_END};
const VNTH_DEF C2M5_Dialogue_VolunteerKilled[2] = {{12, 261, 906}, VNMISSION_END};

void GroupJoins(VNC2M5_STATE* s) {
  Phase(s, VN_C2M5_TO_BASE);
  vnMISSION_Unmark(s, VNC2M5_MARK_SS3, VNC2M5_MARK_SS3);
  vnMISSION_FlashMark(s, VNC2M5_MARK_SS4, VNC2M5_MARK_SS4);
  // JOINED is what lets TerranKilled apply the too-few loss.
  s->dwFlags |= VNC2M5_F_JOINED;
  for (int32_t i = 0; i < VNC2M5_GROUP; ++i) {
    VNUNIT* unit = vnMISSION_Unit(s->adwGroup[i]);
    // Members whose unit or platoon record is gone are skipped and never reach the strike team.
    if (!unit || !s->apGroup[i]) continue;
    unit->dwFlags |= kJoined;
    vnMISSCONT_AddUnitToStrikeTeam(s->apGroup[i]);
  }
  // With HANDED_OVER set, Destroy no longer frees the group's platoon records.
  s->dwFlags |= VNC2M5_F_HANDED_OVER;
  Say(s, C2M5_Dialogue_Joins);
}

void AtKorvald(VNC2M5_STATE* s) {
  // The SS4 sequence is given Dravik's id and Korvald's id.
  vnMISSION_StartSequence(s, VNC2M5_SEQ_SS4, s->adwGroup[0], s->dwKorvald);
  vnMISSION_Unmark(s, VNC2M5_MARK_SS4, VNC2M5_MARK_SS4);
  Phase(s, VN_C2M5_TO_LAB);
}

void CountdownStarts(VNC2M5_STATE* s) {
  Timed(s, VNC2M5_TIMED_COUNTDOWN);
  vnTactMap_SetTimer(kSelfDestructSeconds, 0.0f, nullptr, 1, 0xFFFF0000u);
  vnTactMap_StartTimer();
  s->fStepTime = 0.0f;
  // nPhase is written directly, so the objective is not refreshed here.
  s->nPhase = VN_C2M5_COUNTDOWN;
}

// A slot whose unit can't be found counts as down, so four empty slots also return true.
bool WarriorsDown(const VNC2M5_STATE* s) {
  for (uint32_t id : s->adwWarriors)
    if (VNUNIT* unit = vnMISSION_Unit(id); unit && !vnUNIT_IsDeadUnit(unit)) return false;
  return true;
}

void Retrieved(VNC2M5_STATE* s) {
  s->nPhase = VN_C2M5_LEAVING;
  vnMISSION_StartSequence(s, VNC2M5_SEQ_RET_OUT, s->dwVolunteerCharacter);
  s->bEnding = 1;
  vnMISSCONT_PlayEndgameMusic();
  Say(s, C2M5_Dialogue_BoatOut);
  // The lambda can't capture anything; the computer player's id reaches it through the for-each
  // parameter.
  const uint32_t computer = vnUNITMAN_GetComputerPlayerId();
  if (SGE_TASK* manager = vnUNITMAN_GetTask())
    SGE_Send(manager, SGM_UNITMAN_FOR_EACH,
             reinterpret_cast<SGE_PARAM>(+[](VNUNIT* unit, SGE_PARAM player) -> int32_t {
               // Each computer unit is posted for destruction, not destroyed during the walk.
               if (unit->dwPlayer == static_cast<uint32_t>(player))
                 SGE_Post(vnUNITMAN_GetTask(), SGM_UNITMAN_DESTROY_UNIT, SGE_PtrParam(unit), 0);
               return 1;
             }),
             computer);
  // The win follows 22 seconds later, in TimedEvents.
  Timed(s, VNC2M5_TIMED_WON);
}

void Phases(VNC2M5_STATE* s) {
  switch (s->nPhase) {
    case VN_C2M5_MEET:
      // GroupJoins runs on the first frame that Near finds no counted unit within kMeetRadius of
      // Dravik.
      if (!Near(s->adwGroup[0], kMeetRadius)) GroupJoins(s);
      break;
    case VN_C2M5_KORVALD:
      if (!Near(s->dwKorvald, kKorvaldRadius)) AtKorvald(s);
      break;
    case VN_C2M5_LAB:
      // Needs the second wave to have spawned; the nTimed test stops the countdown from restarting
      // every frame. It starts once fStepTime passes kWaveHold or every warrior is down.
      if ((s->dwFlags & VNC2M5_F_SECOND_WAVE) && s->nTimed != VNC2M5_TIMED_COUNTDOWN &&
          (s->fStepTime > kWaveHold || WarriorsDown(s)))
        CountdownStarts(s);
      break;
    case VN_C2M5_PICK:
    case VN_C2M5_CONFIRM:
      // The selection is polled every frame until a volunteer is set.
      if (!(s->dwFlags & VNC2M5_F_VOLUNTEER)) vnC2M5_RequestSelectedVolunteer(s->pTask);
      break;
    case VN_C2M5_BOAT:
      // Retrieval completes when the boat has landed (set when the RET_IN sequence ends), play is
      // running and no live selectable soldier is left on the field.
      if ((s->dwFlags & VNC2M5_F_BOAT_LANDED) && vnMISSCONT_GetPlayState() &&
          vnUNITMAN_CountLivePlatoonUnits(kLiveExclude, kLiveInclude) == 0)
        Retrieved(s);
      break;
    default: break;
  }
}

// The timed events run beside the phases; a result ends them.
void TimedEvents(VNC2M5_STATE* s) {
  const float t = s->fStepTime;
  switch (s->nTimed) {
    case VNC2M5_TIMED_LANDED:
      if (t > 8.0f) Timed(s, VNC2M5_TIMED_IDLE);
      break;
    // These timed states all fall back to idle after 10 seconds.
    case 3: case 4: case 5: case 6: case 12:
      if (t > 10.0f) Timed(s, VNC2M5_TIMED_IDLE);
      break;
    case VNC2M5_TIMED_SECOND_WAVE:
      // vnC2M5_SecondWave returns the timed state to idle itself.
      if (t > kSecondWaveAfter) vnC2M5_SecondWave(s);
      break;
    case VNC2M5_TIMED_COUNTDOWN:
      // The countdown is cut after 10 seconds, whatever the map timer shows.
      if (t > 10.0f) {
        vnTactMap_StopTimer();
        Timed(s, VNC2M5_TIMED_FAILING);
      }
      break;
    case VNC2M5_TIMED_FAILING:
      if (t > 10.0f) {
        Say(s, C2M5_Dialogue_DestructFailed);
        Timed(s, VNC2M5_TIMED_FAILED);
      }
      break;
    case VNC2M5_TIMED_FAILED:
      // SS6 starts 35 seconds after the failure line.
      if (t > 35.0f) {
        vnMISSION_StartSequence(s, VNC2M5_SEQ_SS6, s->adwGroup[0]);
        Objective(s);
        Timed(s, VNC2M5_TIMED_SS6);
      }
      break;
    case VNC2M5_TIMED_SS6:
      if (t > 10.0f) Timed(s, VNC2M5_TIMED_IDLE);
      break;
    case VNC2M5_TIMED_LOST:
      // The halt comes once fStepTime passes 5; Lose sets fStepTime to its wait instead of zero.
      if (t > 5.0f) {
        vnMISSION_Halt(s);
        Timed(s, VNC2M5_TIMED_IDLE);
      }
      break;
    case VNC2M5_TIMED_WON:
      if (t > 22.0f) {
        vnMISSION_Win(s);
        Timed(s, VNC2M5_TIMED_IDLE);
      }
      break;
    default: break;
  }
}

// Bursts, then phases, then timed events: a timed state set by a phase is checked in the same
// frame with fStepTime at 0.
void Frame(VNMISSION_HEAD* h) {
  VNC2M5_STATE* s = S(h);
  // Grows every frame and is zeroed each time a bug hole is destroyed.
  s->fHoleTime += SGE_GetFrameDelta();
  AirBursts(s);
  Phases(s);
  TimedEvents(s);
}

// ---- Events.

void Chosen(VNC2M5_STATE* s, uint32_t id) {
  // Once a volunteer is set, further picks are ignored until VolunteerLost or Confirm clears the
  // flag.
  if (s->dwFlags & VNC2M5_F_VOLUNTEER) return;
  VNUNIT* unit = vnMISSION_Unit(id);
  if (!unit) return;
  s->dwVolunteer = id;
  Say(s, C2M5_Dialogue_Chosen);
  Phase(s, VN_C2M5_VOLUNTEER);
  s->dwFlags |= VNC2M5_F_VOLUNTEER;
  vnMISSION_ToUnit(unit, SGM_UNIT_LOAD_ROUNDS);
  // Dravik can't be selected while the volunteer is out; the SS6B end sets the bit again.
  if (VNUNIT* dravik = Dravik(s)) dravik->dwFlags &= ~VNUNIT_F_SELECTABLE;
}

// The volunteer's way is free again: Dravik is the player's, another may be picked.
void VolunteerLost(VNC2M5_STATE* s) {
  Say(s, C2M5_Dialogue_VolunteerKilled);
  Phase(s, VN_C2M5_PICK);
  s->dwVolunteer = 0;
  s->dwFlags &= ~VNC2M5_F_VOLUNTEER;
  // kFree sets the selectable, observer, observable and selected bits on Dravik.
  if (VNUNIT* dravik = Dravik(s)) dravik->dwFlags |= kFree;
}

void Lose(VNC2M5_STATE* s, int32_t line, float wait, uint32_t flag) {
  // The flag tells Resurrect whom to bring back.
  s->dwFlags |= flag;
  // The loss goes to the controller on the next frame; the halt follows the wait.
  vnMISSION_LoseAfter(s, 0.0f, vnLOCALE_GetLine(line));
  s->nTimed = VNC2M5_TIMED_LOST;
  // fStepTime starts at wait rather than zero.
  s->fStepTime = wait;
  s->bEnding = 1;
}

void TerranKilled(VNC2M5_STATE* s, uint32_t id) {
  s->dwLastKilled = id;
  // In the VOLUNTEER phase, any Terran death resets the pick, whoever died.
  if (s->nPhase == VN_C2M5_VOLUNTEER && (s->dwFlags & VNC2M5_F_VOLUNTEER)) VolunteerLost(s);
  // The nonzero test stops an id of 0 matching an empty group slot.
  if (id && id == s->adwGroup[0]) {
    Lose(s, VNC2M5_LINE_DRAVIK_KILLED, 10.0f, VNC2M5_F_DRAVIK_DIED);
  } else if ((s->dwFlags & VNC2M5_F_JOINED) && s->nPhase < VN_C2M5_RETRIEVE &&
             vnUNITMAN_CountLivePlatoonUnits(kLiveExclude, kLiveInclude) < kFewest) {
    Lose(s, VNC2M5_LINE_TOO_FEW, 5.0f, VNC2M5_F_TOO_FEW);
  }
}

void VolunteerAtLab(VNC2M5_STATE* s, const VNUNIT* unit) {
  // Only the chosen volunteer entering SS5 during the VOLUNTEER phase gets past this.
  if (s->nPhase != VN_C2M5_VOLUNTEER || unit->dwId != s->dwVolunteer) return;
  s->nPhase = VN_C2M5_RETRIEVE;
  if (s->pRZone) vnMISSCONT_DisableRZone(s->pRZone);
  if (auto* object = SGE_Ask<SPW_DOBJECT>(unit->pController, SGM_UNIT_GET_OBJECT, 0, 0))
    object->fFlags |= SPW_DOBJ_HIDDEN;
  VNUNIT* volunteer = const_cast<VNUNIT*>(unit);
  // Clears the kFree bits, taking the volunteer out of the player's hands.
  volunteer->dwFlags &= ~kFree;
  VNDAMAGE damage{};
  // Health and armour are pushed far below zero, with source type -1.
  damage.fHealth = -1000.0f;
  damage.fArmour = -10.0f;
  damage.nSourceType = -1;
  vnUNIT_ApplyDamage(volunteer, &damage, 1);
  // The damage is applied, then the unit is also sent a damaged message carrying the same record.
  vnMISSION_ToUnit(volunteer, SGM_UNIT_DAMAGED, volunteer->dwId, SGE_PtrParam(&damage));
  // The SS6B sequence is given Dravik and the volunteer character.
  vnMISSION_StartSequence(s, VNC2M5_SEQ_SS6B, s->adwGroup[0], s->dwVolunteerCharacter);
  Objective(s);
}

// Dravik comes back whether or not his group had joined: dead before it, he could never join.
void Resurrect(VNC2M5_STATE* s) {
  // Each flag is cleared before its resurrection, so a repeated event brings nobody back twice.
  if (s->dwFlags & VNC2M5_F_DRAVIK_DIED) {
    s->dwFlags &= ~VNC2M5_F_DRAVIK_DIED;
    vnMISSCONT_ResurrectUnit(s->adwGroup[0]);
  }
  if (s->dwFlags & VNC2M5_F_TOO_FEW) {
    s->dwFlags &= ~VNC2M5_F_TOO_FEW;
    vnMISSCONT_ResurrectUnit(s->dwLastKilled);
  }
  vnMISSION_Resume(s);
  s->bEnding = 0;
  Timed(s, VNC2M5_TIMED_IDLE);
}

void BugKilled(VNC2M5_STATE* s, SGE_PARAM id, SGE_PARAM type) {
  if (type != VN_UNIT_TYPE_BUG_PLASMA) return;
  // Killing the plasma bug reported through SGM_SS_REPORT_2 sets bBridge, which also stops Ss2
  // from starting its sequence.
  if (static_cast<uint32_t>(id) == s->dwPlasmaBug) s->bBridge = 1;
  // Every plasma kill lowers the count; the services return only when it reaches exactly zero, so
  // with 3 counted in Create the third kill enables them.
  if (--s->nPlasmaBugs != 0) return;
  vnHUD_EnableMedevac(1);
  vnHUD_EnableAirstrike(1);
  vnHUD_EnablePickUpBug(1);
}

bool Own(VNMISSION_HEAD* h, int32_t msg, SGE_PARAM p1, SGE_PARAM p2, SGE_RESULT* answer) {
  VNC2M5_STATE* s = S(h);
  *answer = 0;
  switch (msg) {
    case SGM_VN_MISSCONT_EVENT_DROPSHIP_LANDED:
      // A repeated landing event is taken but does nothing.
      if (s->dwFlags & VNC2M5_F_DROPSHIP_LANDED) return true;
      s->dwFlags |= VNC2M5_F_DROPSHIP_LANDED;
      vnMISSCONT_PlayMissionMusic();
      Timed(s, VNC2M5_TIMED_LANDED);
      vnMISSCONT_LoadRoundsForHumanUnits(1);
      return true;
    case SGM_VN_MISSCONT_EVENT_TERRAN_KILLED: TerranKilled(s, static_cast<uint32_t>(p1)); return true;
    case SGM_VN_MISSCONT_EVENT_BUGHOLE_DESTROYED:
      if (s->nHolesLeft > 0) --s->nHolesLeft;
      s->fHoleTime = 0.0f;
      return true;
    case SGM_VN_MISSCONT_EVENT_BUG_KILLED: BugKilled(s, p1, p2); return true;
    // One boat, however often the lieutenant calls.
    case SGM_VN_MISSCONT_EVENT_LT_CALL_RETRIEVAL:
      // No second boat once one has landed; the phase moves to BOAT only when the call reports
      // STARTED.
      if (!(s->dwFlags & VNC2M5_F_BOAT_LANDED) &&
          vnMISSION_CallBoat(h, VNC2M5_SEQ_RET_IN, 0) == VNMISSION_BOAT::STARTED)
        s->nPhase = VN_C2M5_BOAT;
      return true;
    case SGM_VN_MISSCONT_EVENT_CLOSE_RZONES:
      s->nPhase = VN_C2M5_RETRIEVE;
      if (s->pRZone) vnMISSCONT_DisableRZone(s->pRZone);
      return true;
    case SGM_VN_MISSCONT_EVENT_DROPSHIP_DISEMBARK:
      vnMISSION_Disembark(h, VNC2M5_SEQ_DROPSHIP, p1, p2);
      return true;
    case SGM_VN_MISSCONT_EVENT_RESURRECT: Resurrect(s); return true;
    case SGM_VN_MISSCONT_EVENT_LT_KILLED: vnMISSION_Keep(s); return true;
    // Report 1 stores a value that report 3 hands back.
    case SGM_SS_REPORT_1: s->stored2362 = p1; return true;
    case SGM_SS_REPORT_2:
      // Only a plasma bug is recorded; report 4 hands its id back.
      if (const auto* unit = SGE_ParamPtr<const VNUNIT>(p1); unit && unit->nType == VN_UNIT_TYPE_BUG_PLASMA)
        s->dwPlasmaBug = unit->dwId;
      return true;
    case SGM_SS_REPORT_3: *answer = s->stored2362; return true;
    case SGM_SS_REPORT_4: *answer = s->dwPlasmaBug; return true;
    case SGM_SS_REPORT_5: {
      const SPW_VECTOR eye = vnMISSION_CameraAt();
      vnSOUND_PlayEffect(kCameraEffect, &eye.x);
      return true;
    }
    case SGM_SS_REPORT_6: *answer = s->dwKorvald; return true;
    case SGM_SS_REPORT_7: Chosen(s, static_cast<uint32_t>(p1)); return true;
    case SGM_SS_REPORT_8: Say(s, C2M5_Dialogue_Korvald); return true;
    default: return false;
  }
}

void Ss2(VNMISSION_HEAD* h, const VNUNIT*) {
  VNC2M5_STATE* s = S(h);
  // Runs at most once; bBridge can also be set by killing the reported plasma bug.
  if (s->bBridge) return;
  s->bBridge = 1;
  vnMISSION_StartSequence(h, VNC2M5_SEQ_SS2, 0, SGE_PtrParam(h->pTask));
  Objective(h);
}

// Area handlers keyed by node name.
const VNMISSION_AREA kAreas[] = {
    {"SS3", 0, [](VNMISSION_HEAD* h, const VNUNIT*) {
       if (h->nPhase == VN_C2M5_LANDED) Phase(h, VN_C2M5_MEET);
     }},
    {"SS2", 0, Ss2},
    {"SS4", 0, [](VNMISSION_HEAD* h, const VNUNIT* unit) {
       // Only Dravik entering SS4 during TO_BASE moves the phase on.
       if (h->nPhase == VN_C2M5_TO_BASE && unit->dwId == S(h)->adwGroup[0]) Phase(h, VN_C2M5_KORVALD);
     }},
    {"SS5", 0, [](VNMISSION_HEAD* h, const VNUNIT* unit) {
       VNC2M5_STATE* s = S(h);
       if (h->nPhase == VN_C2M5_TO_LAB && unit->dwId == s->adwGroup[0]) {
         h->nPhase = VN_C2M5_LAB;
         // The LAB phase's kWaveHold is counted from this reset.
         h->fStepTime = 0.0f;
         vnMISSION_Unmark(h, VNC2M5_MARK_SS5, VNC2M5_MARK_SS5);
         Say(h, C2M5_Dialogue_Lab);
         vnMISSION_StartSequence(h, VNC2M5_SEQ_SS5, s->adwGroup[0]);
         const_cast<VNUNIT*>(unit)->dwFlags &= ~kFree;
         return;
       }
       // Any other entry to SS5 is tried as the volunteer arriving.
       VolunteerAtLab(s, unit);
     }},
};

// Handlers run when the named sequence ends.
const VNMISSION_SEQEND kSequenceEnds[] = {
    {VNC2M5_SEQ_DROPSHIP, 0, [](VNMISSION_HEAD* h) { Say(h, C2M5_Dialogue_Rescue); }},
    {VNC2M5_SEQ_SS4, 0,
     [](VNMISSION_HEAD* h) { vnMISSION_FlashMark(h, VNC2M5_MARK_SS5, VNC2M5_MARK_SS5); }},
    {VNC2M5_SEQ_SS5, 0,
     [](VNMISSION_HEAD* h) {
       Phase(h, VN_C2M5_LAB);
       // Starts the kSecondWaveAfter wait before the warriors spawn.
       Timed(S(h), VNC2M5_TIMED_SECOND_WAVE);
     }},
    {VNC2M5_SEQ_SS6, 0,
     [](VNMISSION_HEAD* h) {
       Phase(h, VN_C2M5_PICK);
       if (VNUNIT* dravik = Dravik(S(h))) dravik->dwFlags |= kFree;
       // The selection is cleared so Pick starts from nothing.
       if (SGE_TASK* manager = vnUNITMAN_GetTask()) SGE_Send(manager, SGM_UNITMAN_CLEAR_SELECTION, 0, 0);
       vnHUD_Refresh();
     }},
    {VNC2M5_SEQ_SS6B, 0,
     [](VNMISSION_HEAD* h) {
       VNC2M5_STATE* s = S(h);
       // The volunteer's health is set to -1.
       if (VNUNIT* volunteer = vnMISSION_Unit(s->dwVolunteer)) vnUNIT_SetAttrFloat(volunteer, VN_ATTR_HEALTH, -1.0f);
       if (VNUNIT* dravik = Dravik(s)) dravik->dwFlags |= VNUNIT_F_SELECTABLE;
       Phase(h, VN_C2M5_RETRIEVE);
     }},
    {VNC2M5_SEQ_RET_IN, 0,
     [](VNMISSION_HEAD* h) {
       // BOAT_LANDED gates both the retrieval check in Phases and any further boat call.
       if (S(h)->pRZone) vnMISSCONT_UnlockRZoneDoor(S(h)->pRZone);
       S(h)->dwFlags |= VNC2M5_F_BOAT_LANDED;
     }},
};

}  // namespace

void vnC2M5_SecondWave(VNC2M5_STATE* s) {
  BSTAR_Node* region = BSTAR_CurrentNetwork
                           ? BSTAR_FindNodeById(BSTAR_CurrentNetwork, kWaveRegion)
                           : nullptr;
  // Without the region the warriors are still made, just not sent to it.
  if (!region) PLAT_Trace("%s: no node of id %u; the second wave stands\n", kName, kWaveRegion);
  for (int32_t i = 0; i < VNC2M5_WARRIORS; ++i) {
    const BSTAR_Node* at = vnMISSION_FindNode(kName, kWaveNodes[i]);
    // A missing node skips the slot, leaving whatever id it already held.
    if (!at) continue;
    VNUNIT_CREATE create{};
    create.nType = VN_UNIT_TYPE_BUG_WARRIOR;
    create.dwPlayer = vnUNITMAN_GetComputerPlayerId();
    create.vPos = at->vCentre;
    create.vDir = {0.0f, 1.0f, 0.0f};
    create.nBinding = 1;
    VNUNIT* warrior = vnUNITMAN_CreateUnit(&create, nullptr);
    // A failed creation stores 0, which WarriorsDown counts as down.
    s->adwWarriors[i] = warrior ? warrior->dwId : 0;
    if (warrior && region) vnMISSION_ToUnit(warrior, SGM_BUG_SET_REGION, SGE_PtrParam(region));
  }
  s->dwFlags |= VNC2M5_F_SECOND_WAVE;
  Timed(s, VNC2M5_TIMED_IDLE);
}

namespace {

// The human player's selected units, at most the size given; their count.
int32_t Selected(VNUNIT** out, int32_t most) {
  struct Pick {
    VNUNIT** out;
    int32_t most, n;
    uint32_t player;
  };
  const VNPLAYER* human = vnUNITMAN_GetHumanPlayer();
  Pick pick{out, most, 0, human ? human->dwId : 0};
  if (SGE_TASK* manager = vnUNITMAN_GetTask(); manager && human)
    SGE_Send(manager, SGM_UNITMAN_FOR_EACH,
             reinterpret_cast<SGE_PARAM>(+[](VNUNIT* unit, SGE_PARAM user) -> int32_t {
               auto* p = SGE_ParamPtr<Pick>(user);
               // Only the human player's selected units count.
               if (unit->dwPlayer != p->player || !(unit->dwFlags & VNUNIT_F_SELECTED)) return 1;
               // Only the first `most` units are stored, but every match is counted, so three
               // selected give 3 and Pick rejects them.
               if (p->n < p->most) p->out[p->n] = unit;
               ++p->n;
               return 1;
             }),
             SGE_PtrParam(&pick));
  return pick.n;
}

void ClearSelection() {
  if (SGE_TASK* manager = vnUNITMAN_GetTask()) SGE_Send(manager, SGM_UNITMAN_CLEAR_SELECTION, 0, 0);
  vnHUD_Refresh();
}

// Phase 7: Dravik and one other selected name the other.
void Pick(VNC2M5_STATE* s) {
  VNUNIT* selected[2];
  if (Selected(selected, 2) != 2) return;
  // Index of the unit that isn't Dravik, or -1 when neither is Dravik.
  const int32_t other = selected[0]->nType == VN_UNIT_TYPE_TERRAN_ZR_DRAVIK ? 1
                        : selected[1]->nType == VN_UNIT_TYPE_TERRAN_ZR_DRAVIK ? 0
                                                                               : -1;
  // Two Dravik-type units are also rejected.
  if (other < 0 || selected[other]->nType == VN_UNIT_TYPE_TERRAN_ZR_DRAVIK) return;
  s->dwCandidate = selected[other]->dwId;
  s->nPhase = VN_C2M5_CONFIRM;
  vnMISSION_HudLine(s, vnLOCALE_GetString(VNC2M5_LINE_OBJECTIVE, VN_C2M5_CONFIRM));
  Say(s, C2M5_Dialogue_Candidate);
  // Clearing the selection makes Confirm wait for a new one.
  ClearSelection();
}

// Phase 8: the candidate alone selected confirms him, unless he leads the platoon or is dead.
void Confirm(VNC2M5_STATE* s) {
  VNUNIT* selected[1];
  if (Selected(selected, 1) != 1) return;
  if (selected[0]->dwId == s->dwCandidate) {
    // The platoon leader can't volunteer; the pick starts over.
    if (vnMISSION_LeaderId() == s->dwCandidate) {
      Say(s, C2M5_Dialogue_SameUnit);
      s->nPhase = VN_C2M5_PICK;
    } else if (selected[0]->pController &&
               SGE_Send(selected[0]->pController, SGM_UNIT_IS_DEAD, 0, 0) == 0) {
      // Own answers report 7 with Chosen; the early return skips the reset below, since Chosen's
      // Phase call refreshes the objective.
      SGE_Send(s->pTask, SGM_SS_REPORT_7, s->dwCandidate, 0);
      return;
    } else {
      Say(s, C2M5_Dialogue_VolunteerKilled);
      s->nPhase = VN_C2M5_PICK;
      s->dwFlags &= ~VNC2M5_F_VOLUNTEER;
      if (VNUNIT* dravik = Dravik(s)) dravik->dwFlags |= kFree;
    }
  } else {
    // Selecting any other unit drops back to picking.
    s->nPhase = VN_C2M5_PICK;
  }
  s->dwCandidate = 0;
  Objective(s);
}

}  // namespace

void vnC2M5_RequestSelectedVolunteer(SGE_TASK* task) {
  VNMISSION_HEAD* h = vnMISSION_HeadOf(task);
  // The task must belong to a C2M5 head before S() casts it.
  if (!h || h->pRow != &VNMISSION_C2M5) return;
  if (h->nPhase == VN_C2M5_PICK) Pick(S(h));
  else if (h->nPhase == VN_C2M5_CONFIRM) Confirm(S(h));
}

// nEndPhase is one past LEAVING, the last phase.
const VNMISSION_ROW VNMISSION_C2M5 = {
    .nTypeId = VNTT_C2M5, .nStateBytes = static_cast<int32_t>(sizeof(VNC2M5_STATE)),
    .pszCode = kName, .dwSoundGroup = VNC2M5_SOUND_GROUP, .nEndPhase = VN_C2M5_LEAVING + 1,
    .dwSetup = VNMISSION_SETUP_MUSIC_LATER | VNMISSION_SETUP_HUD_LOCKS,
    .sequences = kSequenceFiles, .preload = kPreload, .areas = kAreas, .dialogues = VNMISSION_EVERY_END_FREES,
    .sequenceEnds = kSequenceEnds, .create = Create, .frame = Frame, .destroy = Destroy, .own = Own};
