// The Cortex haul as a row over the mission frame: its steps and per-frame phases, the spitter
// scan, the haul that fades the haulers and the Cortex out at the exit, and the flares.
#include "missions/scripts/c1m7.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "creatures/bugai.h"
#include "effects/setpieces/weather.h"
#include "engine/dobject/dobject.h"
#include "engine/kernel/frametime.h"
#include "engine/kernel/tasktypes.h"
#include "engine/object/object.h"
#include "engine/scene/scene.h"
#include "engine/sprite/sprite.h"
#include "engine/terrain/terrain.h"
#include "interface/hud/services.h"
#include "interface/talkhead/talkhead.h"
#include "missions/control/controller/state.h"
#include "missions/control/services/rzone.h"
#include "missions/control/services/services.h"
#include "missions/control/services/spawncap.h"
#include "missions/control/services/striketeam.h"
#include "missions/scripts/frame.h"
#include "platform/random.h"
#include "platform/trace.h"
#include "shell/locale.h"
#include "shell/sound/sound.h"
#include "shell/state.h"
#include "terran/handler.h"
#include "world/attach/attach.h"
#include "world/bstar/bstar.h"
#include "world/bstar/search.h"
#include "world/formation/formnode.h"
#include "world/formation/rank.h"
#include "world/grid/grid.h"
#include "world/mission/accessors.h"
#include "world/mission/cammsg.h"
#include "world/mission/context.h"
#include "world/mission/effecttexture.h"
#include "world/mission/misscont.h"
#include "world/mission/missionevents.h"
#include "world/mission/overlay.h"
#include "world/platoon/platman.h"
#include "world/unitman/unitman.h"
#include "world/mover/mover.h"
#include "world/unittype/attributes.h"
#include "world/unittype/unittype.h"

// Runs one scripted mission as a row that the shared mission frame drives: Create sets up the
// units, the Cortex object, the first two flares and the map marks; Frame runs the current phase,
// the flare flicker and glow, and the haul on each tick; Own answers controller events and draws
// the ropes; Destroy frees what Create made. Progress is kept as step bits in dwSteps, which the
// phases and area entries set through vnMISSION_FireOnce, while kSteps pairs each bit with its
// handler. Dialogue ends in kDialogues and the sequence end in kSequenceEnds move the phase on.
// The static asserts pin the unit type numbers and keep the sequence count within
// VNMISSION_SEQUENCES.
static_assert(VN_UNIT_TYPE_BUG_SPITBUG == 24 && VN_UNIT_TYPE_PE_ROCKWALL_C1M7 == 69);
static_assert(VN_UNIT_TYPE_TERRAN_ZR_ENSIGN_MARENKO == 134);
static_assert(VNC1M7_SEQUENCES <= VNMISSION_SEQUENCES);

namespace {

// The script's code: it prefixes every trace, names the mission whose nodes vnMISSION_FindNode
// searches, and is the row's pszCode.
constexpr char kName[] = "C1M7";
constexpr uint32_t kSoundGroup = 0x800;
constexpr float kCoolDown = 2.0f;
constexpr int32_t kHaulSound = 387, kHaulSound2 = 396, kCrashSound = 783, kBeaconSound = 799;
constexpr int32_t kDripSound = 809, kBeginSound = 810;

// Given to the row as its sequences; Ss5 and Ss6 start them by the VNC1M7_SEQ_ indices.
constexpr const char* kSequenceFiles[VNC1M7_SEQUENCES] = {
    "Export/SSE/c1m7/c1m7_init.SSE", "Export/SSE/c1m7/c1m7_SS5.SSE",
    "Export/SSE/c1m7/c1m7_SS6.SSE"};
constexpr char kCortexObject[] = "Export/Pows/capturedcortex.pow";
constexpr char kFlareObject[] = "Export/Pows/flare.pow";
constexpr float kCortexScale = 0.4f, kFlareScale = 2.0f;
// Where the Cortex starts; during the haul HaulStep moves its y with the hauler and asks the
// terrain for its height.
constexpr SPW_VECTOR kCortexAt{891.5f, 1180.5f, 0.0f};

// The people: Marenko made by the script, the others found by their placement names.
constexpr int32_t kMarenkoProfile = 109;
constexpr char kMarenkoName[] = "Elira Marenko";
constexpr char kMarenkoLabel[] = "Marenko";
// Added to x only: with SS6 centred at (100, 200, 5) the unit is made at (104, 200, 5).
constexpr float kMarenkoAside = 4.0f;
constexpr SPW_VECTOR kWallAt{50.0f, 50.0f, 50.0f};
// Sent as terrain-unit flags to the Marenko-type soldier that FindSpecialUnit finds, along with
// dormant and invisible.
constexpr uint32_t kStandby = 0xc0000;
// Out of the player's hands: selected, selectable and never-sighted cleared.
constexpr uint32_t kOutOfHands = 0x11800000;
// Enabled for the haul: no longer selectable nor seen, observer.
constexpr uint32_t kSquadOff = 0x10400000, kSquadOn = 0x200000;
// ORed into the unit's flags when the SS6 sequence ends, just before it is handed to the strike
// team.
constexpr uint32_t kMarenkoJoined = 0xc00000;
// The live platoon on the field.
constexpr uint32_t kLiveInclude = VNUNIT_F_SELECTABLE;
// Retrieval counts platoon units that have the include flag and neither exclude flag; BOARD waits
// for that count to reach zero.
constexpr uint32_t kLiveExclude = VNUNIT_F_NEVER_SIGHTED | VNUNIT_F_OUT_OF_PLAY;

// Places.
constexpr SPW_VECTOR kBeacon{917.8f, 1223.0f, 14.9f};
// Where the whole rank is sent when Begin runs.
constexpr SPW_VECTOR kFirstMove{524.2f, 72.0f, 22.2f};
constexpr SPW_VECTOR kVolloExit{894.0f, 1265.0f, 0.0f};
constexpr SPW_VECTOR kVolloPost{900.9f, 1205.3f, 2.9f};
// Indexed like adwTroops: EnableSquad sends trooper i to point i, SquadAtHaulPoints checks him
// there, and RopeEnd ties rope i there until the haul.
constexpr SPW_VECTOR kHaulPoints[VNC1M7_TROOPS] = {{886.5f, 1192.0f, 0.0f},
                                                   {893.0f, 1194.0f, 0.0f},
                                                   {896.5f, 1192.0f, 0.0f},
                                                   {889.0f, 1196.0f, 0.0f},
                                                   {894.0f, 1196.0f, 0.0f}};
// Indexed like adwEscorts: BoatLanded sends escort i to post i, so at most VNC1M7_ESCORTS escorts
// are ever read.
constexpr SPW_VECTOR kEscortPosts[VNC1M7_ESCORTS] = {{1214.142f, 846.793f, 11.594f},
                                                     {1225.27f, 847.047f, 11.905f},
                                                     {1227.787f, 809.518f, 12.068f},
                                                     {1232.179f, 818.258f, 12.046f}};
// The same place as the first escort post: SS9 fires once the camera comes within kSs9Reach of it
// after the flares are lit.
constexpr SPW_VECTOR kSs9Spot{1214.142f, 846.793f, 11.594f};
constexpr float kSs9Reach = 40.0f;
// Flares 0 and 1 are lit by Create, and 2 and 3 by the FLARES step, which also adds path nodes at
// the last two.
constexpr SPW_VECTOR kFlarePoints[VNC1M7_FLARES] = {{869.8f, 1191.6f, 0.8f},
                                                    {908.0f, 1200.0f, 0.4f},
                                                    {1222.8f, 850.0f, 11.9f},
                                                    {1232.4f, 814.5f, 12.1f}};
// kFlareRadius is each light's radius when lit, before Flicker changes it; kFlareJetLift raises
// the spark jet above the flare point.
constexpr float kFlareRadius = 60.0f, kFlareJetLift = 1.5625f;
constexpr uint32_t kFlareColour = 0xFFFFC8FFu;
// Flicker picks new radii only after more than this many seconds, so at most about sixteen times a
// second.
constexpr float kFlickerPeriod = 0.0625f;
// Each trooper's rope ends at his back; before the haul, at his haul point this high.
constexpr char kRopeEnd[] = "p";
constexpr float kRopeEndHeight = 1.0f;

// The spitters.
constexpr SPW_VECTOR kSpitterCentre{891.0f, 1195.5f, 2.0f};
// Computer spit bugs within this reach of the centre are split by x between the "Left" and "Right"
// regions in Ss8.
constexpr float kSpitterReach = 110.0f;
constexpr SPW_VECTOR kScanCentres[2] = {{829.4f, 1224.8f, 15.6f}, {948.6f, 1236.1f, 15.9f}};
// Both scan circles have this radius; the include and exclude masks go straight to the grid query.
constexpr float kScanReach = 40.0f;
constexpr uint32_t kScanInclude = 0x400000, kScanExclude = 0x1014000;
constexpr SPW_VECTOR kSquadAt{891.0f, 1226.5f, 0.0f};
// Only spit bugs within this reach of the squad point are sent to attack in ScanUnit.
constexpr float kSquadReach = 60.0f;
// Five points beside each scan centre that the spit bugs near the squad are sent at.
constexpr float kSpitterOffsets[5][2] = {{0, 0}, {6, 0}, {-6, 0}, {0, 6}, {0, -6}};

// Timings.
constexpr float kSs1Delay = 90.0f, kSs2Delay = 20.0f, kCrashDelay = 20.0f, kSs4Delay = 15.0f;
constexpr float kSs7Delay = 40.0f, kSs7bDelay = 17.0f, kClearedDelay = 17.0f;
constexpr float kFlaresDelay = 5.0f, kWinDelay = 4.0f;
// kShotLength is each fixed shot's hold; SHOT_2 fires kShot2After seconds into the haul, and
// SHOTS_DONE kShotsEnd seconds after that, since Haul resets fHaulTime when SHOT_2 fires.
constexpr float kShotLength = 7.0f, kShot2After = 7.0f, kShotsEnd = 30.0f;
// Vollo past this y fires VOLLO_EDGE, which plays the haul sound at him.
constexpr float kVolloEdgeY = 1230.0f;
// Compared squared: a trooper 3 off in x and 3 off in y is 18 from his point against 16 and so not
// yet there.
constexpr float kHaulReach = 4.0f;
// Set as each squad member's speed attribute when EnableSquad hands them to the haul.
constexpr float kSquadAttribute = 4.0f;

// Camera shots: the opening two, then three fixed views of 7 s.
constexpr SPW_VECTOR kOpeningAt{511.469f, 116.174f, 33.001f};
constexpr SPW_QUAT kOpeningRot{-0.06f, 0.672f, 0.735f, -0.066f};
constexpr SPW_VECTOR kSecondAt{542.291f, 11.617f, 35.811f};
constexpr SPW_QUAT kSecondRot{0.626f, 0.115f, 0.14f, 0.758f};
// One fixed camera view: a position and a rotation for vnMISSION_HoldShot.
struct Shot {
  SPW_VECTOR at;
  SPW_QUAT rot;
};
// Shot 0 is held by SpittersClear, shot 1 by Shot2 and shot 2 by Board.
constexpr Shot kShots[3] = {{{813.801f, 1217.383f, 55.0f}, {0.291f, -0.392f, -0.701f, 0.52f}},
                            {{900.998f, 1153.55f, 47.0f}, {0.484f, 0.018f, 0.032f, 0.874f}},
                            {{1179.863f, 792.249f, 16.072f}, {0.611f, -0.295f, -0.32f, 0.662f}}};

// The weather's flash at the landing.
constexpr float kFlashIn = 0.5f, kFlashHold = 0.75f, kFlashOut = 1.5f;

// Given to the row as the objects to preload.
constexpr const char* kPreload[] = {"Export/Pows/retboat.pow", "Export/Pows/Dropship.pow",
                                    "Export/Pows/MedEvacBoat.pow", "Export/Pows/captureboat.pow"};

// Valid only because the row sizes the state as VNC1M7_STATE, which the static_cast requires to
// derive from VNMISSION_HEAD.
VNC1M7_STATE* S(VNMISSION_HEAD* h) { return static_cast<VNC1M7_STATE*>(h); }
// Copies the point first, since the order takes a pointer to a writable vector.
void GoTo(uint32_t id, const SPW_VECTOR& at) {
  SPW_VECTOR to = at;
  vnMISSION_ToUnit(id, SGM_UNIT_GOTO_POINT, SGE_PtrParam(&to));
}
// Returns the sound's channel; the SS4 dialogue end keeps it for the beacon so that Ss6 can stop
// it.
int32_t PlayAt(int32_t sound, const SPW_VECTOR& at) { return vnSOUND_PlayEffect(sound, &at.x); }
void Objective(VNMISSION_HEAD* h) { vnMISSION_Objective(h, VNC1M7_LINE_OBJECTIVE); }

// Vollo and the five squad members, for what each of them gets.
template <typename Fn>
void ForSquad(const VNC1M7_STATE* s, Fn fn) {
  // Vollo comes first with trooper index -1; the troopers follow with 0 to VNC1M7_TROOPS - 1, so
  // callers tell him apart by a negative index.
  fn(s->dwVollo, -1);
  for (int32_t i = 0; i < VNC1M7_TROOPS; ++i) fn(s->adwTroops[i], i);
}
void NonPassive(uint32_t id) { vnMISSION_ToUnit(id, SGM_TERUNIT_ORDER_WAIT, 0); }
// Orders every fielded platoon soldier, from VNPLATOON_FIRST_FIELDED on, to wait; with no platoon
// the loop never runs.
void StrikeTeamNonPassive() {
  const VNPLATOON* platoon = vnMISSCONT_GetPlatoon();
  for (int32_t slot = VNPLATOON_FIRST_FIELDED; platoon && slot < VNPLATOON_SLOTS; ++slot)
    if (const VNPLATOON_UNIT* soldier = platoon->apUnits[slot])
      NonPassive(static_cast<uint32_t>(soldier->nRosterId));
}

// A fixed view of 7 s that keeps the camera until the script gives it back.
void FixedShot(int32_t shot) {
  // The shot index selects from kShots, so it must be 0, 1 or 2.
  vnMISSION_HoldShot(kShots[shot].at, kShots[shot].rot, kShotLength);
}

// Set-up.
void CreateMarenko(VNC1M7_STATE* s) {
  // With no human player the unit goes to player 0; with no SS6 node its position stays the zeroed
  // default.
  const VNPLAYER* human = vnUNITMAN_GetHumanPlayer();
  VNMISSCONT_NEWUNIT create{};
  create.nType = VN_UNIT_TYPE_TERRAN_ZR_ENSIGN_MARENKO;
  create.nProfile = kMarenkoProfile;
  create.pszName = kMarenkoName;
  create.bJoin = 0;
  create.bInWorld = 1;
  create.vDir = {0.0f, 1.0f, 0.0f};
  create.dwPlayer = human ? human->dwId : 0;
  // She waits by her site, "SS6".
  if (const BSTAR_Node* ss6 = vnMISSION_FindNode(kName, "SS6"))
    create.vPos = {ss6->vCentre.x + kMarenkoAside, ss6->vCentre.y, ss6->vCentre.z};
  // The script owns this platoon unit until the SS6 sequence end hands it to the strike team;
  // Destroy frees it only if that never happened.
  s->pMarenko = vnMISSCONT_CreateUnit(&create);
  VNUNIT* unit = s->pMarenko ? vnMISSION_Unit(static_cast<uint32_t>(s->pMarenko->nRosterId)) : nullptr;
  if (unit) vnUNIT_SetLabel(unit, kMarenkoLabel);
  else PLAT_Trace("%s: no character \"%s\"; her steps are skipped\n", kName, kMarenkoName);
}

// Made for the computer player; a failed make leaves dwWall at 0, and Ss5 runs the SS5 sequence on
// that id.
void CreateRockWall(VNC1M7_STATE* s) {
  VNUNIT* wall = vnMISSION_MakeUnit(VN_UNIT_TYPE_PE_ROCKWALL_C1M7, vnUNITMAN_GetComputerPlayerId(),
                                    kWallAt, {0.0f, 1.0f, 0.0f});
  s->dwWall = wall ? wall->dwId : 0;
}

// Returns null and traces when there is no scene or the object does not load; otherwise creates it
// at the given point with no rotation.
SPW_DOBJECT* PlaceObject(const char* file, float scale, const SPW_VECTOR& at) {
  int32_t type = -1;
  SPW_SCENE* scene = vnMISSCONT_GetScene();
  if (!scene || !SPW_LoadObject(file, vnMAIN_GetDisplay(), &type, scale)) {
    PLAT_Trace("%s: no object \"%s\"\n", kName, file);
    return nullptr;
  }
  // The scale was applied at load, so the transform keeps scale 1 and the identity quaternion.
  const SPW_TRANSFORM t{at, {0.0f, 0.0f, 0.0f, 1.0f}, 1.0f};
  return SPW_CreateDynamicObject(scene, type, nullptr, 0, &t, 0);
}

// Carries the state through the unit manager's for-each to FindSpecialUnit.
struct Finder {
  VNC1M7_STATE* s;
};
// Checked against every unit. The Marenko-type soldier is recorded and made dormant, standby and
// invisible, and it skips the label checks. A label of "Troop3" gives atoi 3 and fills
// adwTroops[2]; "Troop0" or "Troop6" match nothing, and a repeated label overwrites the earlier
// id. Escorts fill in the order they are met.
int32_t FindSpecialUnit(VNUNIT* unit, SGE_PARAM user) {
  VNC1M7_STATE* s = SGE_ParamPtr<Finder>(user)->s;
  if ((unit->dwFlags & VNUNIT_F_SOLDIER) && unit->nType == VN_UNIT_TYPE_TERRAN_ZR_ENSIGN_MARENKO) {
    s->dwMarenko = unit->dwId;
    if (SGE_TASK* c = unit->pController) {
      SGE_Send(c, SGM_UNIT_SET_DORMANT, 1, 0);
      SGE_Send(c, SGM_TERUNIT_SET_FLAGS, kStandby, 0);
      SGE_Send(c, SGM_UNIT_SET_DORMANT_ACTIVITY, 1, 0);
      SGE_Send(c, SGM_UNIT_SET_VISIBLE, 0, 0);
    }
    return 1;
  }
  const char* label = unit->szLabel;
  if (vnMISSION_EqualName(label, "Vollo")) {
    s->dwVollo = unit->dwId;
  } else if (std::strncmp(label, "Troop", 5) == 0) {
    const int32_t i = std::atoi(label + 5);
    if (i >= 1 && i <= VNC1M7_TROOPS) s->adwTroops[i - 1] = unit->dwId;
  } else if (vnMISSION_EqualName(label, "Escort")) {
    if (s->nEscorts < VNC1M7_ESCORTS) s->adwEscorts[s->nEscorts++] = unit->dwId;
    else PLAT_Trace("%s: ERROR - increment VNC1M7_ESCORTS\n", kName);
  }
  return 1;
}

// Any squad member not found keeps id 0; SquadAtHaulPoints then stays false, and with no Vollo
// vnC1M7_ScanSpitters reports none at once.
void FindSpecialUnits(VNC1M7_STATE* s) {
  Finder finder{s};
  if (SGE_TASK* manager = vnUNITMAN_GetTask())
    SGE_Send(manager, SGM_UNITMAN_FOR_EACH, reinterpret_cast<SGE_PARAM>(&FindSpecialUnit),
             SGE_PtrParam(&finder));
  if (!s->dwVollo) PLAT_Trace("%s: no character \"Vollo\"; the haul waits for him\n", kName);
  for (int32_t i = 0; i < VNC1M7_TROOPS; ++i)
    if (!s->adwTroops[i]) PLAT_Trace("%s: no character \"Troop%d\"; the haul waits\n", kName, i + 1);
}

// The SS6 icon and pointer appear only when that node exists, the retrieval-zone icon only when
// the zone was made; the squad pointer always goes on the beacon.
void Marks(VNC1M7_STATE* s) {
  if (const BSTAR_Node* ss6 = vnMISSION_FindNode(kName, "SS6")) {
    vnMISSION_PutIcon(s, VNC1M7_ICON_SS6, 2, ss6->vCentre, 0);
    vnMISSION_PutPointer(s, VNC1M7_POINTER_SS6, ss6->vCentre, 17, 0x400, 0xFFFF0000u, 0);
  }
  if (s->pRZone)
    vnMISSION_PutIcon(s, VNC1M7_ICON_RZONE, 0, s->pRZone->vCentre, 0);
  vnMISSION_PutPointer(s, VNC1M7_POINTER_SQUAD, kBeacon, 15, 0x400, 0xFFFFA800u, 0);
}

// The spitters attack the squad: each spit bug near it is sent to "Left" or "Right".
struct SpitterOrder {
  // The region nodes sent to spit bugs on each side of kSpitterCentre; either may be null.
  BSTAR_Node* left;
  BSTAR_Node* right;
};
// Skips anything that is not a computer spit bug with a controller within kSpitterReach of the
// centre. A bug at x 900 goes right and one at x 891 or less goes left; a missing region node
// leaves that bug alone.
int32_t SendSpitter(VNUNIT* unit, SGE_PARAM user) {
  const auto* order = SGE_ParamPtr<const SpitterOrder>(user);
  if (unit->nType != VN_UNIT_TYPE_BUG_SPITBUG || unit->dwPlayer != vnUNITMAN_GetComputerPlayerId() ||
      !unit->pController || SPW_VecDist(&unit->vPos, &kSpitterCentre) > kSpitterReach)
    return 1;
  BSTAR_Node* node = unit->vPos.x > kSpitterCentre.x ? order->right : order->left;
  if (node) SGE_Send(unit->pController, SGM_BUG_SET_REGION, SGE_PtrParam(node), 0);
  return 1;
}

// Query state: the centre being scanned, and a count of spit bugs met over both centres.
struct Scan {
  VNC1M7_STATE* s;
  int32_t centre;
  int32_t met;
};
// Counts every spit bug the grid query yields. Attack orders go out only after SS8 and when
// fSpitterTime has passed 1 s; Squad zeroes that timer after the scan that saw it pass, so bugs
// near the squad are sent about once a second.
int32_t ScanUnit(void*, VNUNIT* unit, void* user) {
  auto* scan = static_cast<Scan*>(user);
  if (unit->nType != VN_UNIT_TYPE_BUG_SPITBUG) return 1;
  ++scan->met;
  VNC1M7_STATE* s = scan->s;
  if (vnMISSION_Done(s, SGF_C1M7_SS8) && s->fSpitterTime > 1.0f && unit->pController &&
      SPW_VecDist(&unit->vPos, &kSquadAt) <= kSquadReach) {
    // One of five offsets: with centre 0 and {6, 0} the bug is sent at (835.4, 1224.8, 15.6).
    const float* d = kSpitterOffsets[PLAT_Rand() % 5];
    const SPW_VECTOR& c = kScanCentres[scan->centre];
    SPW_VECTOR at{c.x + d[0], c.y + d[1], c.z};
    SGE_Send(unit->pController, SGM_BUG_ATTACK_POINT, SGE_PtrParam(&at), 0);
  }
  return 1;
}

// The haul.
void FadeUnit(uint32_t id, float level) {
  vnMISSION_ToUnit(id, SGM_TERUNIT_SET_FADE, SGE_PtrParam(&level), 0);
}

// Each squad member inside the fade span is faded by his y; a trooper's rope end takes the same
// alpha, and Vollo fully faded ends the shots. The Cortex then moves by the hauler's change in y
// since the last frame: a hauler going from 1194 to 1194.5 moves it 0.5 north. Once the Cortex is
// inside its own fade span it fades too and VOLLO_OUT fires.
void HaulStep(VNC1M7_STATE* s) {
  ForSquad(s, [s](uint32_t id, int32_t trooper) {
    const VNUNIT* unit = vnMISSION_Unit(id);
    float v = 0.0f;
    if (!unit || !vnC1M7_HaulFactor(unit->vPos.y, &v)) return;
    FadeUnit(id, v);
    if (trooper >= 0) s->afRopeAlpha[trooper] = v;
    else if (v <= 0.0f) vnMISSION_FireOnce(s, SGF_C1M7_SHOTS_DONE);
  });
  if (const VNUNIT* vollo = vnMISSION_Unit(s->dwVollo); vollo && vollo->vPos.y > kVolloEdgeY)
    vnMISSION_FireOnce(s, SGF_C1M7_VOLLO_EDGE);
  const VNUNIT* hauler = vnMISSION_Unit(s->adwTroops[VNC1M7_HAULER_TROOP]);
  if (!s->pCortex || !hauler) return;
  s->pCortex->t.vPos.y += hauler->vPos.y - s->fLastHaulerY;
  s->fLastHaulerY = hauler->vPos.y;
  // The moved position is handed to the terrain height lookup so the Cortex follows the ground.
  if (SPW_SCENE* scene = vnMISSCONT_GetScene()) SPW_GetTerrainHeight(scene, &s->pCortex->t.vPos);
  float a = 0.0f;
  if (!vnC1M7_CortexFade(s->pCortex->t.vPos.y, &a)) return;
  s->fCortexFade = a;
  s->pCortex->colourA = {a, a, a, a};
  // Without this flag the object does not use colourA, so the fade would not show.
  s->pCortex->fFlags |= SPW_DOBJ_OWN_COLOUR;
  vnMISSION_FireOnce(s, SGF_C1M7_VOLLO_OUT);
}

// True only when all troopers exist, stand still and are each within kHaulReach of their haul
// point.
bool SquadAtHaulPoints(const VNC1M7_STATE* s) {
  for (int32_t i = 0; i < VNC1M7_TROOPS; ++i) {
    const VNUNIT* unit = vnMISSION_Unit(s->adwTroops[i]);
    if (!unit) return false;
    if (vnMISSION_SpeedSquared(unit) > VNMISSION_STANDING) return false;
    // The haul points lie on the ground (their height 0): a hauler stands at his however high
    // the ground there is.
    const float dx = unit->vPos.x - kHaulPoints[i].x, dy = unit->vPos.y - kHaulPoints[i].y;
    if (dx * dx + dy * dy > kHaulReach * kHaulReach) return false;
  }
  return true;
}

// Phases.
void Begin(VNC1M7_STATE* s) {
  // Runs while the phase is BEGIN. With an "LZ" landing node the landing event is sent to this
  // task and Landing moves the phase on; without one the phase goes straight to OPENING.
  if (const BSTAR_Node* lz = vnMISSION_LandingNode(s, "LZ")) {
    SPW_VECTOR at = lz->vCentre;
    SGE_Send(s->pTask, SGM_VN_MISSCONT_EVENT_DROPSHIP_LANDED, SGE_PtrParam(&at), 0);
  } else {
    s->nPhase = VN_C1M7_OPENING;
  }
  PlayAt(kBeginSound, vnMISSION_CameraAt());
  // A drip sound plays 1.5 above each node named "Drip".
  BSTAR_ForEachNamedNode(
      BSTAR_CurrentNetwork, "Drip",
      [](BSTAR_Network*, BSTAR_Node* node, void*) -> int32_t {
        PlayAt(kDripSound, {node->vCentre.x, node->vCentre.y, node->vCentre.z + 1.5f});
        return 1;
      },
      nullptr);
  if (SGE_TASK* weather = vnMISSCONT_GetWeatherTask()) {
    // The flash's phase is zero: it fades in from the start.
    VNWEATHER_FLASH flash{1, 0, kFlashIn, kFlashHold, kFlashOut, 0.0f};
    SGE_Send(weather, SGM_WEATHER_FLASH, SGE_PtrParam(&flash), 0);
  }
  const float scale = 1.0f;
  // Every unit gets the same move with scale 1.
  vnRANK_MoveTo(vnUNITMAN_GetTask(), SGM_UNIT_GOTO_POINT, &kFirstMove, nullptr, &scale, 1, 0);
  // The first opening shot; Opening flies the second once fCameraTime passes 4 s.
  vnMISSION_Flight(4, kOpeningAt, kOpeningRot, kOpeningAt, kOpeningRot, 4.0f);
  StrikeTeamNonPassive();
}

// The camera times its two shots: past 4 s the second shot fires once, and past 5.25 s the opening
// ends and the camera goes back. SS1 then waits for kSs1Delay of step time, and SS2 waits for SS1,
// silence and kSs2Delay.
void Opening(VNC1M7_STATE* s) {
  if (!vnMISSION_Done(s, SGF_C1M7_OPENING_DONE)) {
    s->fCameraTime += SGE_GetFrameDelta();
    if (s->fCameraTime > 4.0f && vnMISSION_FireOnce(s, SGF_C1M7_OPENING_SHOT)) {
      vnMISSION_Flight(5, kSecondAt, kSecondRot, kSecondAt, kSecondRot, 1.0f);
      StrikeTeamNonPassive();
    }
    if (s->fCameraTime > 5.25f) {
      // Set directly rather than fired: OPENING_DONE has no entry in kSteps.
      s->dwSteps |= SGF_C1M7_OPENING_DONE;
      vnMISSCONT_CameraControlEnd();
    }
  }
  if (vnMISSION_Done(s, SGF_C1M7_OPENING_DONE) && s->fStepTime > kSs1Delay)
    vnMISSION_FireOnce(s, SGF_C1M7_SS1);
  if (vnMISSION_Done(s, SGF_C1M7_SS1) && !vnMISSION_Talking(s) && s->fStepTime > kSs2Delay)
    vnMISSION_FireOnce(s, SGF_C1M7_SS2);
}

// The report chain: SS2 leads to the crash, the crash to SS4, and after the SS6 area, SS7 and then
// SS7B follow on their delays. SS5 and SS6 are fired by area entry, not here.
void Reports(VNC1M7_STATE* s) {
  const bool quiet = !vnMISSION_Talking(s);
  if (vnMISSION_Done(s, SGF_C1M7_SS2) && quiet && s->fStepTime > kCrashDelay)
    vnMISSION_FireOnce(s, SGF_C1M7_CRASH);
  if (vnMISSION_Done(s, SGF_C1M7_CRASH) && s->fStepTime > kSs4Delay)
    vnMISSION_FireOnce(s, SGF_C1M7_SS4);
  if (vnMISSION_Done(s, SGF_C1M7_SS6) && s->fStepTime > kSs7Delay)
    vnMISSION_FireOnce(s, SGF_C1M7_SS7);
  if (vnMISSION_Done(s, SGF_C1M7_SS7) && s->fStepTime > kSs7bDelay)
    vnMISSION_FireOnce(s, SGF_C1M7_SS7B);
}

// After SS7 and SS8 the spitters are scanned each frame until none are left; then the beacon goes
// off, the haul waits for the squad at its points, and CLEARED follows kClearedDelay after the
// haul.
void Squad(VNC1M7_STATE* s) {
  if (vnMISSION_Done(s, SGF_C1M7_SS7) && vnMISSION_Done(s, SGF_C1M7_SS8) &&
      !vnMISSION_Done(s, SGF_C1M7_SPITTERS_CLEAR)) {
    s->fSpitterTime += SGE_GetFrameDelta();
    if (vnC1M7_ScanSpitters(s) == 0) vnMISSION_FireOnce(s, SGF_C1M7_SPITTERS_CLEAR);
    if (s->fSpitterTime > 1.0f) s->fSpitterTime = 0.0f;
  }
  if (vnMISSION_Done(s, SGF_C1M7_SPITTERS_CLEAR)) vnMISSION_FireOnce(s, SGF_C1M7_BEACON_OFF);
  if (vnMISSION_Done(s, SGF_C1M7_SPITTERS_CLEAR) && SquadAtHaulPoints(s))
    vnMISSION_FireOnce(s, SGF_C1M7_HAUL);
  if (vnMISSION_Done(s, SGF_C1M7_HAUL) && s->fStepTime > kClearedDelay)
    vnMISSION_FireOnce(s, SGF_C1M7_CLEARED);
}

// The flares wait kFlaresDelay of fFlightTime. The phase goes to ESCORTS only on the call where
// BOARD actually fires, after the boat has landed and no live platoon unit is left on the field.
void Retrieval(VNC1M7_STATE* s) {
  if (!vnMISSION_Done(s, SGF_C1M7_FLARES)) {
    s->fFlightTime += SGE_GetFrameDelta();
    if (s->fFlightTime > kFlaresDelay) vnMISSION_FireOnce(s, SGF_C1M7_FLARES);
  }
  const SPW_VECTOR eye = vnMISSION_CameraAt();
  if (vnMISSION_Done(s, SGF_C1M7_FLARES) && SPW_VecDist(&eye, &kSs9Spot) <= kSs9Reach)
    vnMISSION_FireOnce(s, SGF_C1M7_SS9);
  if (vnMISSION_Done(s, SGF_C1M7_BOAT_LANDED) &&
      vnUNITMAN_CountLivePlatoonUnits(kLiveExclude, kLiveInclude) == 0 &&
      vnMISSION_FireOnce(s, SGF_C1M7_BOARD))
    s->nPhase = VN_C1M7_ESCORTS;
}

// Once every escort slot has been retrieved the two bits are set directly, so neither runs a step
// handler; WON follows kWinDelay later.
void Escorts(VNC1M7_STATE* s) {
  if (vnMISSION_Done(s, SGF_C1M7_BOARD) && s->nEscortsRetrieved >= VNC1M7_ESCORTS &&
      !vnMISSION_Done(s, SGF_C1M7_ESCORTS_IN))
    s->dwSteps |= SGF_C1M7_ESCORTS_IN | SGF_C1M7_ESCORTS_DONE;
  if (vnMISSION_Done(s, SGF_C1M7_ESCORTS_IN) && s->fStepTime > kWinDelay)
    vnMISSION_FireOnce(s, SGF_C1M7_WON);
}

// VN_C1M7_UNUSED passes straight on to RETRIEVAL; ENDED and any other value do nothing.
void UpdatePhase(VNC1M7_STATE* s) {
  switch (s->nPhase) {
    case VN_C1M7_BEGIN: Begin(s); break;
    case VN_C1M7_OPENING: Opening(s); break;
    case VN_C1M7_REPORTS: Reports(s); break;
    case VN_C1M7_SQUAD: Squad(s); break;
    case VN_C1M7_UNUSED: s->nPhase = VN_C1M7_RETRIEVAL; break;
    case VN_C1M7_RETRIEVAL: Retrieval(s); break;
    case VN_C1M7_ESCORTS: Escorts(s); break;
    default: break;
  }
}

// The flares flicker.
void Flicker(VNC1M7_STATE* s) {
  // Each time more than kFlickerPeriod has built up, every lit flare takes a new radius of 15 plus
  // 45 times a random factor: a factor of 0.5 gives 37.5.
  s->fFlickerTime += SGE_GetFrameDelta();
  if (s->fFlickerTime <= kFlickerPeriod) return;
  s->fFlickerTime = 0.0f;
  for (int32_t i = 0; i < VNC1M7_FLARES; ++i) {
    if (!s->apFlareLights[i]) continue;
    s->afFlareRadius[i] = 15.0f + 45.0f * vnMISSION_Rand01();
    SPW_SetLightRadius(s->apFlareLights[i], s->afFlareRadius[i]);
  }
}

// A glow over each burning flare, as large and as bright as its flicker.
void Glow(VNC1M7_STATE* s) {
  // Only flares with a light get a glow; each keeps its sprite in apGlows across frames.
  for (int32_t i = 0; i < VNC1M7_FLARES; ++i)
    if (s->apFlareLights[i])
      vnMISSION_FlareGlow(s->pGlowSet, kFlarePoints[i], s->afFlareRadius[i], &s->apGlows[i]);
}

// Where a trooper's rope ends: his back, or his haul point while the haul has not begun.
bool RopeEnd(const VNC1M7_STATE* s, int32_t trooper, SPW_VECTOR* out) {
  // Before the haul the end sits kRopeEndHeight above the ground at the haul point; after it, the
  // end is the translation row of the trooper's "p" node. Without a unit, body or that node the
  // rope is skipped.
  if (!vnMISSION_Done(s, SGF_C1M7_HAUL)) {
    *out = kHaulPoints[trooper];
    if (SPW_SCENE* scene = vnMISSCONT_GetScene()) SPW_GetTerrainHeight(scene, out);
    out->z += kRopeEndHeight;
    return true;
  }
  const VNUNIT* unit = vnMISSION_Unit(s->adwTroops[trooper]);
  SPW_DOBJECT* body = unit ? vnUNIT_FirstObject(unit) : nullptr;
  SPW_MATRIX m;
  if (!body || !SPW_GetNamedNodeTransform(body, kRopeEnd, &m, nullptr)) return false;
  *out = {m.m[3][0], m.m[3][1], m.m[3][2]};
  return true;
}

// The five ropes from the Cortex to the haulers, faded with the Cortex at its end and with each
// hauler at his.
void DrawRopes(const VNC1M7_STATE* s, const VNFX_ATTACHNODE* node) {
  // Draws only for this script's own attach node, and only with a Cortex and a rope texture
  // loaded.
  if (!node || node != s->pAttach || !s->pCortex || !s->nRopeTexture) return;
  const SPW_VECTOR view = vnFX_ViewDirection();
  const float uv[4][2] = {{0.0f, 0.0f}, {1.0f, 0.0f}, {1.0f, VNC1M7_ROPE_REPEATS}, {0.0f, VNC1M7_ROPE_REPEATS}};
  // Alpha goes to the top byte, clamped to 0..1 and truncated: 0.5 gives 127.
  const auto grey = [](float alpha) {
    const auto a = static_cast<uint32_t>(std::clamp(alpha, 0.0f, 1.0f) * 255.0f);
    return a << 24 | VNC1M7_ROPE_GREY << 16 | VNC1M7_ROPE_GREY << 8 | VNC1M7_ROPE_GREY;
  };
  for (int32_t i = 0; i < VNC1M7_TROOPS; ++i) {
    // The Cortex's rope anchors are nodes named "0" to "4", one per trooper.
    const char name[2] = {static_cast<char>('0' + i), '\0'};
    SPW_MATRIX m;
    SPW_VECTOR to{}, corners[4];
    if (!SPW_GetNamedNodeTransform(s->pCortex, name, &m, nullptr) || !RopeEnd(s, i, &to)) continue;
    const SPW_VECTOR from{m.m[3][0], m.m[3][1], m.m[3][2]};
    if (!vnC1M7_RopeCorners(from, to, view, corners)) continue;
    const uint32_t at = grey(s->fCortexFade), end = grey(s->afRopeAlpha[i]);
    // The Cortex end takes the Cortex fade and the trooper end his own alpha, so each rope fades
    // at both ends.
    vnFX_DrawQuad(node, corners, {at, at, end, end}, uv, s->nRopeTexture, 0);
  }
}

void Haul(VNC1M7_STATE* s) {
  // Only during the haul: 7 s in, SHOT_2 fires and restarts fHaulTime; 30 s after that the shots
  // end if Vollo's fade has not already ended them.
  if (!vnMISSION_Done(s, SGF_C1M7_HAUL)) return;
  s->fHaulTime += SGE_GetFrameDelta();
  if (!vnMISSION_Done(s, SGF_C1M7_SHOT_2) && s->fHaulTime > kShot2After) {
    vnMISSION_Fire(s, SGF_C1M7_SHOT_2);
    s->fHaulTime = 0.0f;
  } else if (vnMISSION_Done(s, SGF_C1M7_SHOT_2) && s->fHaulTime > kShotsEnd) {
    vnMISSION_FireOnce(s, SGF_C1M7_SHOTS_DONE);
  }
  HaulStep(s);
}

// The controller's frame runs the scripted camera.
void Frame(VNMISSION_HEAD* h) {
  // The phase runs first, so a step fired by it is seen by the flicker, glow and haul of the same
  // frame.
  VNC1M7_STATE* s = S(h);
  UpdatePhase(s);
  Flicker(s);
  Glow(s);
  Haul(s);
}

// Each dialogue is one line and an end marker; the same arrays are the keys of kDialogues.
const VNTH_DEF C1M7_Dialogue_SS1[2] = {{7, 160, 901}, VNMISSION_END};
const VNTH_DEF C1M7_Dialogue_SS2[2] = {{6, 161, 900}, VNMISSION_END};
const VNTH_DEF C1M7_Dialogue_SS4[2] = {{7, 162, 901}, VNMISSION_END};
const VNTH_DEF C1M7_Dialogue_SS6[2] = {{7, 163, 901}, VNMISSION_END};
const VNTH_DEF C1M7_Dialogue_SS7[2] = {{5, 164, 899}, VNMISSION_END};
const VNTH_DEF C1M7_Dialogue_SS7B[2] = {{6, 165, 900}, VNMISSION_END};
const VNTH_DEF C1M7_Dialogue_SS8[2] = {{6, 166, 900}, VNMISSION_END};
const VNTH_DEF C1M7_Dialogue_SS9[2] = {{26, 167, 919}, VNMISSION_END};

// Steps.
void Ss1(VNMISSION_HEAD* h) { vnMISSION_Say(h, C1M7_Dialogue_SS1); }
void Ss2(VNMISSION_HEAD* h) { vnMISSION_Say(h, C1M7_Dialogue_SS2); }
// The sound and the shake are centred on wherever the camera is.
void Crash(VNMISSION_HEAD*) {
  PlayAt(kCrashSound, vnMISSION_CameraAt());
  vnMISSION_ShakeAt(vnMISSION_CameraAt(), 1.5f, 2.0f, 250.0f);
}
void Ss4(VNMISSION_HEAD* h) {
  vnMISSION_Say(h, C1M7_Dialogue_SS4);
  // The Marenko unit was made invisible when found and shows from this step on.
  vnMISSION_ToUnit(S(h)->dwMarenko, SGM_UNIT_SET_VISIBLE, 1);
}
void Ss5(VNMISSION_HEAD* h) {
  // The wall's links open before its sequence starts.
  vnC1M7_SetWallLinks(1);
  vnMISSION_StartSequence(h, VNC1M7_SEQ_SS5, S(h)->dwWall, SGE_PtrParam(h->pTask));
}
void Ss6(VNMISSION_HEAD* h) {
  VNC1M7_STATE* s = S(h);
  vnMISSION_StartSequence(h, VNC1M7_SEQ_SS6, s->dwMarenko, SGE_PtrParam(h->pTask));
  vnMISSION_StopMark(h, VNC1M7_ICON_SS6, VNC1M7_POINTER_SS6);
  // The channel is reset to -1 so it is never stopped twice.
  if (h->anChannels[VNC1M7_CH_BEACON] != -1) vnSOUND_StopChannel(h->anChannels[VNC1M7_CH_BEACON]);
  h->anChannels[VNC1M7_CH_BEACON] = -1;
}
void Ss7(VNMISSION_HEAD* h) {
  vnMISSION_Say(h, C1M7_Dialogue_SS7);
  ForSquad(S(h), [](uint32_t id, int32_t) {
    // Hands the squad back to the player's control by clearing the out-of-hands flags.
    if (VNUNIT* unit = vnMISSION_Unit(id)) unit->dwFlags &= ~kOutOfHands;
  });
}
void Ss7b(VNMISSION_HEAD* h) { vnMISSION_Say(h, C1M7_Dialogue_SS7B); }
void Ss8(VNMISSION_HEAD*) {
  // Either node may be missing; SendSpitter then leaves bugs on that side alone.
  SpitterOrder order{vnMISSION_FindNode(kName, "Left"), vnMISSION_FindNode(kName, "Right")};
  if (SGE_TASK* manager = vnUNITMAN_GetTask())
    SGE_Send(manager, SGM_UNITMAN_FOR_EACH, reinterpret_cast<SGE_PARAM>(&SendSpitter),
             SGE_PtrParam(&order));
}
void BeaconOff(VNMISSION_HEAD* h) { vnMISSION_StopMark(h, -1, VNC1M7_POINTER_SQUAD); }

void EnableSquad(VNC1M7_STATE* s) {
  // Vollo goes to his post and each trooper to his haul point, awake, at the haul speed and not
  // passive.
  ForSquad(s, [](uint32_t id, int32_t trooper) {
    VNUNIT* unit = vnMISSION_Unit(id);
    if (!unit) return;
    unit->dwFlags = (unit->dwFlags & ~kSquadOff) | kSquadOn;
    vnUNIT_SetAttrFloat(unit, VN_ATTR_SPEED, kSquadAttribute);
    if (unit->pMover) SGE_Send(unit->pMover, SGM_MOVER_SET_LINK_TYPE, 4, 0);
    vnMISSION_ToUnit(id, SGM_UNIT_SET_DORMANT, 0);
    GoTo(id, trooper < 0 ? kVolloPost : kHaulPoints[trooper]);
    NonPassive(id);
  });
}
void SpittersClear(VNMISSION_HEAD* h) {
  // The selection saved here is restored by ShotsDone when the shots end.
  vnMISSCONT_SaveSelection();
  FixedShot(0);
  ForSquad(S(h), [](uint32_t id, int32_t) { NonPassive(id); });
  EnableSquad(S(h));
}
void HaulStarts(VNMISSION_HEAD* h) {
  VNC1M7_STATE* s = S(h);
  SPW_VECTOR north{0.0f, 1.0f, 0.0f};
  // Every trooper pulls north, along which HaulStep moves the Cortex.
  for (uint32_t id : s->adwTroops) vnMISSION_ToUnit(id, SGM_TERUNIT_PULL_ROPE, 0, SGE_PtrParam(&north));
  if (const VNUNIT* t1 = vnMISSION_Unit(s->adwTroops[0])) PlayAt(kHaulSound, t1->vPos);
  if (const VNUNIT* t2 = vnMISSION_Unit(s->adwTroops[VNC1M7_HAULER_TROOP])) {
    PlayAt(kHaulSound2, t2->vPos);
    // The baseline for HaulStep's first move; without it the Cortex would jump by the hauler's
    // whole y on the first frame.
    s->fLastHaulerY = t2->vPos.y;
  }
  s->fHaulTime = 0.0f;
}
void VolloOut(VNMISSION_HEAD* h) { GoTo(S(h)->dwVollo, kVolloExit); }
void Shot2(VNMISSION_HEAD* h) {
  FixedShot(1);
  ForSquad(S(h), [](uint32_t id, int32_t) { NonPassive(id); });
}
// SHOTS_DONE can be fired by Vollo's fade, by Haul after 30 s, and by the SS8 dialogue end.
void ShotsDone(VNMISSION_HEAD*) {
  vnMISSCONT_RestoreSelection();
  vnMISSCONT_CameraControlEnd();
}
void Flares(VNMISSION_HEAD* h) {
  VNC1M7_STATE* s = S(h);
  // Flares 2 and 3 only; 0 and 1 were lit in Create.
  vnC1M7_CreateFlares(s, 2, 3);
  BSTAR_Network* network = BSTAR_CurrentNetwork;
  if (!network) return;
  for (int32_t i = 0; i < 2; ++i)
    s->apFlareNodes[i] = BSTAR_AddDynamicNode(network, &kFlarePoints[2 + i], 2.0f, "");
  BSTAR_ConnectDynamicNodes(network);
}
void Cleared(VNMISSION_HEAD* h) {
  vnMISSION_Say(h, C1M7_Dialogue_SS8);
  // The zone stays off until Board turns it back on.
  if (S(h)->pRZone) vnMISSCONT_DisableRZone(S(h)->pRZone);
}
void Ss9(VNMISSION_HEAD* h) { vnMISSION_Say(h, C1M7_Dialogue_SS9); }
void Board(VNMISSION_HEAD* h) {
  VNC1M7_STATE* s = S(h);
  if (s->pRZone) vnMISSCONT_EnableRZone(s->pRZone);
  FixedShot(2);
  // Every escort is set to not passive and sent to the zone's centre as stored in Create.
  for (int32_t i = 0; i < s->nEscorts; ++i) {
    NonPassive(s->adwEscorts[i]);
    GoTo(s->adwEscorts[i], s->vRZoneCentre);
  }
  vnMISSCONT_PlayEndgameMusic();
}
void Won(VNMISSION_HEAD* h) {
  vnMISSION_Win(h, 3);
  // The phase is set to ENDED, which the row names as its end phase.
  h->nPhase = VN_C1M7_ENDED;
}
void VolloEdge(VNMISSION_HEAD* h) {
  if (const VNUNIT* vollo = vnMISSION_Unit(S(h)->dwVollo)) PlayAt(kHaulSound, vollo->vPos);
}

// Entries with no handler, such as the two waves and the boat landing, only name their bit.
const VNMISSION_STEP kSteps[] = {
    {SGF_C1M7_SS1, Ss1},
    {SGF_C1M7_SS2, Ss2},
    {SGF_C1M7_CRASH, Crash},
    {SGF_C1M7_SS4, Ss4},
    {SGF_C1M7_WAVE_1, nullptr, VNMISSION_KEEPS_TIME},
    {SGF_C1M7_WAVE_2, nullptr, VNMISSION_KEEPS_TIME},
    {SGF_C1M7_SS5, Ss5},
    {SGF_C1M7_SS6, Ss6},
    {SGF_C1M7_SS7, Ss7},
    {SGF_C1M7_SS7B, Ss7b},
    {SGF_C1M7_SS8, Ss8, VNMISSION_KEEPS_TIME},
    {SGF_C1M7_BEACON_OFF, BeaconOff, VNMISSION_KEEPS_TIME},
    {SGF_C1M7_SPITTERS_CLEAR, SpittersClear},
    {SGF_C1M7_HAUL, HaulStarts},
    {SGF_C1M7_VOLLO_OUT, VolloOut, VNMISSION_KEEPS_TIME},
    {SGF_C1M7_SHOT_2, Shot2, VNMISSION_KEEPS_TIME},
    {SGF_C1M7_SHOTS_DONE, ShotsDone, VNMISSION_KEEPS_TIME},
    {SGF_C1M7_FLARES, Flares, VNMISSION_KEEPS_TIME},
    {SGF_C1M7_CLEARED, Cleared},
    {SGF_C1M7_SS9, Ss9, VNMISSION_KEEPS_TIME},
    {SGF_C1M7_BOAT_LANDED, nullptr, VNMISSION_KEEPS_TIME},
    {SGF_C1M7_BOARD, Board},
    {SGF_C1M7_WON, Won},
    {SGF_C1M7_OPENING_SHOT, nullptr, VNMISSION_KEEPS_TIME},
    {SGF_C1M7_VOLLO_EDGE, VolloEdge, VNMISSION_KEEPS_TIME},
};

// The areas, each after its predecessor.
template <uint32_t kStep, uint32_t kAfter>
void After(VNMISSION_HEAD* h, const VNUNIT*) {
  // Entering an area does nothing until its predecessor is done; area SS1 has none. Entering SS5
  // before SS4 is ignored, but a later entry still fires it.
  if (kAfter == 0 || vnMISSION_Done(h, kAfter)) vnMISSION_FireOnce(h, kStep);
}
// Counts only escorts and only in the ESCORTS phase; each counted escort is destroyed through a
// posted message.
void RZoneEntered(VNMISSION_HEAD* h, const VNUNIT* unit) {
  VNC1M7_STATE* s = S(h);
  if (s->nPhase != VN_C1M7_ESCORTS) return;
  for (int32_t i = 0; i < s->nEscorts; ++i)
    if (s->adwEscorts[i] == unit->dwId) {
      ++s->nEscortsRetrieved;
      if (SGE_TASK* manager = vnUNITMAN_GetTask())
        SGE_Post(manager, SGM_UNITMAN_DESTROY_UNIT, SGE_PtrParam(const_cast<VNUNIT*>(unit)), 0);
      return;
    }
}
const VNMISSION_AREA kAreas[] = {
    {"SS1", 0, After<SGF_C1M7_SS1, 0>},
    {"SS2", 0, After<SGF_C1M7_SS2, SGF_C1M7_SS1>},
    {"SS5", 0, After<SGF_C1M7_SS5, SGF_C1M7_SS4>},
    {"SS6", 0, After<SGF_C1M7_SS6, SGF_C1M7_SS5>},
    {"SS7", 0, After<SGF_C1M7_SS7, SGF_C1M7_SS6>},
    {"SS8", 0, After<SGF_C1M7_SS8, SGF_C1M7_SS7B>},
    {"RZone", 0, RZoneEntered},
};

// After the SS6 sequence the unit joins; bit 0 of dwHandedOver makes the hand-over happen once and
// stops Destroy from freeing the unit.
const VNMISSION_SEQEND kSequenceEnds[] = {
    {VNC1M7_SEQ_SS6, 0,
     [](VNMISSION_HEAD* h) {
       VNC1M7_STATE* s = S(h);
       if (VNUNIT* marenko = vnMISSION_Unit(s->dwMarenko)) marenko->dwFlags |= kMarenkoJoined;
       vnMISSION_ToUnit(s->dwMarenko, SGM_UNIT_SET_DORMANT, 0);
       if (s->pMarenko && !(s->dwHandedOver & 1u)) {
         vnMISSCONT_AddUnitToStrikeTeam(s->pMarenko);
         s->dwHandedOver |= 1u;
       }
       vnMISSION_HudLine(h, vnLOCALE_GetString(VNC1M7_LINE_OBJECTIVE, 1));
     }},
};

// Events.
void Landing(VNC1M7_STATE* s, SGE_PARAM p1) {
  // With a landing point the formation is laid out there facing +y; with none only the interface,
  // phase and HUD line change.
  const auto* at = SGE_ParamPtr<const SPW_VECTOR>(p1);
  if (at) {
    VNFORMNODE_ORDER order{};
    order.vPoint = *at;
    order.vDir = {0.0f, 1.0f, 0.0f};
    vnUNITMAN_ApplyFormation("launch_v", &order);
    const float dir[3] = {0.0f, 1.0f, 0.0f}, scale = 1.8f;
    vnHUD_SetInitialFormation(&at->x, dir, &scale);
  }
  vnMISSCONT_GiveInterfaceBack();
  s->nPhase = VN_C1M7_OPENING;
  vnMISSION_HudLine(s, vnLOCALE_GetString(VNC1M7_LINE_OBJECTIVE, 1));
}

void BoatLanded(VNC1M7_STATE* s) {
  // The event comes from the SS8 dialogue end; its point is not read here.
  vnMISSION_FireOnce(s, SGF_C1M7_BOAT_LANDED);
  for (int32_t i = 0; i < s->nEscorts; ++i) {
    const uint32_t id = s->adwEscorts[i];
    // The escorts are woken, shown and sent to their posts, one post per escort slot.
    if (VNUNIT* unit = vnMISSION_Unit(id)) unit->dwFlags = (unit->dwFlags & ~kSquadOff) | kSquadOn;
    vnMISSION_ToUnit(id, SGM_UNIT_SET_DORMANT, 0);
    vnMISSION_ToUnit(id, SGM_UNIT_SET_VISIBLE, 1);
    GoTo(id, kEscortPosts[i]);
  }
  s->nPhase = VN_C1M7_RETRIEVAL;
}

void Resurrect(VNC1M7_STATE* s) {
  // The unit is brought back only if its controller answers that it is dead; the mission resumes
  // either way.
  VNUNIT* marenko = vnMISSION_Unit(s->dwMarenko);
  if (marenko && marenko->pController &&
      SGE_Send(marenko->pController, SGM_UNIT_IS_DEAD, 0, 0) == 1)
    vnMISSCONT_ResurrectUnit(s->dwMarenko);
  vnMISSION_Resume(s);
}

// Returns true for each message it handles, always with answer 0, and false to let the frame
// handle the rest.
bool Own(VNMISSION_HEAD* h, int32_t msg, SGE_PARAM p1, SGE_PARAM, SGE_RESULT* answer) {
  VNC1M7_STATE* s = S(h);
  *answer = 0;
  switch (msg) {
    case SGM_VN_MISSCONT_EVENT_DROPSHIP_LANDED: Landing(s, p1); return true;
    case SGM_VN_MISSCONT_EVENT_VEHICLE_LANDED: BoatLanded(s); return true;
    case SGM_VN_MISSCONT_EVENT_BUGHOLE_DESTROYED:
      // A bughole with parameter 0 fires wave 1; any other value fires wave 2.
      vnMISSION_FireOnce(s, p1 == 0 ? SGF_C1M7_WAVE_1 : SGF_C1M7_WAVE_2);
      return true;
    case SGM_VN_MISSCONT_EVENT_LT_KILLED: vnMISSION_Halt(s); return true;
    case SGM_VN_MISSCONT_EVENT_TERRAN_KILLED:
      // A kill loses the mission only when it is the Marenko unit and that id is not 0.
      if (static_cast<uint32_t>(p1) == s->dwMarenko && s->dwMarenko)
        vnMISSION_Lose(s, vnLOCALE_GetLine(VNC1M7_LINE_FAILED));
      return true;
    case SGM_VN_MISSCONT_EVENT_RESURRECT: Resurrect(s); return true;
    case SGM_VN_MISSCONT_EVENT_BUG_KILLED:
    case SGM_VN_MISSCONT_EVENT_TERRAN_AWAKE: return true;
    case SGM_TASK_DRAW: DrawRopes(s, SGE_ParamPtr<const VNFX_ATTACHNODE>(p1)); return true;
    default: return false;
  }
}

void LoadRopeAndGlow(VNC1M7_STATE* s) {
  // A missing rope texture leaves it 0, and DrawRopes then draws nothing.
  s->nRopeTexture = vnMISSCONT_GetEffectTextureID(VNC1M7_ROPE_TEXTURE);
  if (!s->nRopeTexture) PLAT_Trace("%s: no texture \"%s\"; the ropes are not drawn\n", kName, VNC1M7_ROPE_TEXTURE);
  const int32_t glow = vnMISSCONT_GetEffectTextureID(VNC1M7_GLOW_TEXTURE);
  const SPW_UV origin{0.0f, 0.0f}, whole{1.0f, 1.0f};
  // The glow set is one whole-texture sprite; with no texture it stays null and Glow and the jets
  // get null.
  s->pGlowSet = glow ? SPW_CreateSpriteSet(glow, VNC1M7_GLOW_SET, &origin, &whole, &whole, &whole, 1.0f)
                     : nullptr;
  if (!s->pGlowSet) PLAT_Trace("%s: no texture \"%s\"; the flares do not glow\n", kName, VNC1M7_GLOW_TEXTURE);
}

void Create(VNMISSION_HEAD* h) {
  VNC1M7_STATE* s = S(h);
  // Without a zone the stored centre keeps its zeroed default, which Board and the SS8 dialogue
  // end still use.
  s->pRZone = vnMISSION_AddRetrievalZone(kName, 1, 1);
  if (s->pRZone) s->vRZoneCentre = s->pRZone->vCentre;
  // Ropes and Cortex start fully seen; HaulStep lowers them only near the exit.
  for (float& alpha : s->afRopeAlpha) alpha = 1.0f;
  s->fCortexFade = 1.0f;
  vnMISSCONT_PlayMissionMusic();
  CreateMarenko(s);
  CreateRockWall(s);
  // The glow's sprites are the flares' sparks too: made before the first flares are lit, or
  // those two would never spark.
  LoadRopeAndGlow(s);
  vnC1M7_CreateFlares(s, 0, 1);
  s->pCortex = PlaceObject(kCortexObject, kCortexScale, kCortexAt);
  if (s->pCortex) s->pCortex->fFlags |= SPW_DOBJ_LIT;
  // Must come before the flag sends below, which need the ids found here.
  FindSpecialUnits(s);
  Marks(s);
  ForSquad(s, [](uint32_t id, int32_t) { vnMISSION_ToUnit(id, SGM_TERUNIT_SET_FLAG10000, 1); });
  for (int32_t i = 0; i < s->nEscorts; ++i) vnMISSION_ToUnit(s->adwEscorts[i], SGM_TERUNIT_SET_FLAG10000, 1);
  // DrawRopes draws only for this attach node.
  s->pAttach = vnFX_AttachTask(vnMISSCONT_GetAttachDisplay(), h->pTask, nullptr, 0);
  vnMISSCONT_RefreshBugHoles();
  // The wall's links start closed; Ss5 opens them.
  vnC1M7_SetWallLinks(0);
  vnHUD_EnableBounce(0);
}

void Destroy(VNMISSION_HEAD* h) {
  VNC1M7_STATE* s = S(h);
  // Frees in the reverse of Create and nulls each pointer after its free.
  if (s->pAttach) vnFX_AttachNodeRelease(s->pAttach);
  s->pAttach = nullptr;
  // The set takes its glows with it.
  if (s->pGlowSet) SPW_FreeSpriteSet(s->pGlowSet);
  s->pGlowSet = nullptr;
  for (SPW_SPRITE*& glow : s->apGlows) glow = nullptr;
  for (int32_t i = 0; i < VNC1M7_FLARES; ++i) {
    if (s->apFlareLights[i]) SPW_FreeLight(s->apFlareLights[i]);
    if (s->apFlares[i]) SPW_DestroyDynamicObject(s->apFlares[i]);
    s->apFlareLights[i] = nullptr;
    s->apFlares[i] = nullptr;
  }
  if (s->pCortex) SPW_DestroyDynamicObject(s->pCortex);
  s->pCortex = nullptr;
  // Freed only if the SS6 sequence end never gave it to the strike team.
  if (s->pMarenko && !(s->dwHandedOver & 1u)) vnPLATMAN_FreeUnit(s->pMarenko);
  s->pMarenko = nullptr;
}

}  // namespace

bool vnC1M7_HaulFactor(float y, float* factor) {
  // Left is the distance still to the exit. No fade while left is at least the span; inside it the
  // factor is left over span, held at 0 once past the exit. With a span of 8, a unit 2 short gives
  // 0.25.
  const float left = VNC1M7_HAUL_EXIT_Y - y;
  if (left >= VNC1M7_HAUL_FADE_SPAN) return false;
  *factor = std::max(0.0f, left / VNC1M7_HAUL_FADE_SPAN);
  return true;
}

bool vnC1M7_CortexFade(float y, float* fade) {
  // The same rule for the Cortex with its own exit and span.
  const float left = VNC1M7_CORTEX_EXIT_Y - y;
  if (left >= VNC1M7_CORTEX_FADE_SPAN) return false;
  *fade = std::max(0.0f, left / VNC1M7_CORTEX_FADE_SPAN);
  return true;
}

bool vnC1M7_RopeCorners(const SPW_VECTOR& a, const SPW_VECTOR& b, const SPW_VECTOR& view,
                        SPW_VECTOR (&corners)[4]) {
  // The side offset is the cross product of the rope and the view, so the quad faces the eye. A
  // rope along (0, 10, 0) seen along (0, 0, 1) gives (10, 0, 0), of length 10, and the half-width
  // offset (W/2, 0, 0).
  const SPW_VECTOR along{b.x - a.x, b.y - a.y, b.z - a.z};
  // Across the rope and the view, so that the rope shows its width from anywhere.
  SPW_VECTOR across{along.y * view.z - along.z * view.y, along.z * view.x - along.x * view.z,
                    along.x * view.y - along.y * view.x};
  float n = std::sqrt(across.x * across.x + across.y * across.y + across.z * across.z);
  if (n < 1e-6f) {
    // Seen end on: any side across the rope will do.
    across = {-along.y, along.x, 0.0f};
    n = std::sqrt(across.x * across.x + across.y * across.y);
  }
  // A vertical rope seen straight along itself has no side at all, so no quad is made.
  if (n < 1e-6f) return false;
  const float k = 0.5f * VNC1M7_ROPE_WIDTH / n;
  const SPW_VECTOR h{across.x * k, across.y * k, across.z * k};
  // Corners go a-h, a+h, b+h, b-h, matching DrawRopes' texture coordinates and its colours: Cortex
  // end first.
  corners[0] = {a.x - h.x, a.y - h.y, a.z - h.z};
  corners[1] = {a.x + h.x, a.y + h.y, a.z + h.z};
  corners[2] = {b.x + h.x, b.y + h.y, b.z + h.z};
  corners[3] = {b.x - h.x, b.y - h.y, b.z - h.z};
  return true;
}

void vnC1M7_CreateFlares(VNC1M7_STATE* s, int32_t first, int32_t last) {
  SPW_SCENE* scene = vnMISSCONT_GetScene();
  // The range is clamped to valid flares. Existing objects and lights are not made again, but each
  // call resets the radius and adds a new jet.
  for (int32_t i = std::max(first, 0); i <= std::min(last, VNC1M7_FLARES - 1); ++i) {
    if (!s->apFlares[i]) s->apFlares[i] = PlaceObject(kFlareObject, kFlareScale, kFlarePoints[i]);
    if (!s->apFlareLights[i] && scene)
      s->apFlareLights[i] = SPW_CreateLight(scene, &kFlarePoints[i], kFlareRadius, kFlareColour, 0, 1);
    s->afFlareRadius[i] = kFlareRadius;
    const SPW_VECTOR jet{kFlarePoints[i].x, kFlarePoints[i].y, kFlarePoints[i].z + kFlareJetLift};
    const SPW_VECTOR up{0.0f, 0.0f, 1.0f};
    vnMISSION_FlareJet(kName, s->pGlowSet, &jet, &up, 3.5f, 0.08f);
  }
}

void vnC1M7_SetWallLinks(int32_t enable) {
  // Each link of each node named "Wall" is set by the shared callback from the enable value:
  // Create passes 0 and Ss5 passes 1.
  BSTAR_Network* network = BSTAR_CurrentNetwork;
  if (!network) return;
  BSTAR_ForEachNamedNode(
      network, "Wall",
      [](BSTAR_Network* net, BSTAR_Node* node, void* user) -> int32_t {
        BSTAR_ForEachNodeLink(net, node, vnMISSION_SetLinkEnabledFromArgs, user);
        return 1;
      },
      &enable);
}

int32_t vnC1M7_ScanSpitters(VNC1M7_STATE* s) {
  // With no Vollo, 0 spitters are reported at once, so SPITTERS_CLEAR fires.
  if (!vnMISSION_Unit(s->dwVollo)) return s->nSpitters = 0;
  Scan scan{s, 0, 0};
  const VNUNITMAN* manager = vnUNITMAN_Get();
  VNGRID* grid = manager ? manager->pGrid : nullptr;
  // The two circles lie about 119 apart against a reach of 40 each, so no bug is counted twice.
  for (int32_t c = 0; grid && c < 2; ++c) {
    scan.centre = c;
    vnGrid_QueryRadius(ScanUnit, &scan, grid, nullptr, &kScanCentres[c], kScanReach, kScanInclude,
                       kScanExclude);
  }
  return s->nSpitters = scan.met;
}

namespace {

// Actions run when each dialogue ends. The SS1 end restarts fStepTime for SS2's delay; the SS2 end
// starts the reports; the SS4 end flashes the SS6 mark and starts the beacon; the SS7B end starts
// the squad phase; the SS8 end ends the shots and sends this task a vehicle landing at the zone's
// centre.
const VNMISSION_DIALOGUE kDialogues[] = {
    {C1M7_Dialogue_SS1, 0, [](VNMISSION_HEAD* h) { h->fStepTime = 0.0f; }},
    {C1M7_Dialogue_SS2, 0,
     [](VNMISSION_HEAD* h) {
       vnMISSION_SetPhase(h, VN_C1M7_REPORTS);
       Objective(h);
     }},
    {C1M7_Dialogue_SS4, 0,
     [](VNMISSION_HEAD* h) {
       vnMISSION_FlashMark(h, VNC1M7_ICON_SS6, VNC1M7_POINTER_SS6);
       if (const BSTAR_Node* ss6 = vnMISSION_FindNode(kName, "SS6"))
         h->anChannels[VNC1M7_CH_BEACON] = PlayAt(kBeaconSound, ss6->vCentre);
     }},
    {C1M7_Dialogue_SS7B, 0,
     [](VNMISSION_HEAD* h) {
       vnMISSION_FlashMark(h, -1, VNC1M7_POINTER_SQUAD);
       h->nPhase = VN_C1M7_SQUAD;
       Objective(h);
     }},
    {C1M7_Dialogue_SS8, 0,
     [](VNMISSION_HEAD* h) {
       vnMISSION_FireOnce(h, SGF_C1M7_SHOTS_DONE);
       SPW_VECTOR at = S(h)->vRZoneCentre;
       SGE_Send(h->pTask, SGM_VN_MISSCONT_EVENT_VEHICLE_LANDED, SGE_PtrParam(&at), 0);
     }},
    {VNMISSION_ANY_DIALOGUE},
};

}  // namespace

// The row that ties the tables and the four callbacks to this mission's type id and state size.
const VNMISSION_ROW VNMISSION_C1M7 = {
    .nTypeId = VNTT_C1M7, .nStateBytes = static_cast<int32_t>(sizeof(VNC1M7_STATE)),
    .pszCode = kName, .dwSoundGroup = kSoundGroup, .fCoolDown = kCoolDown,
    .nEndPhase = VN_C1M7_ENDED, .dwSetup = VNMISSION_SETUP_HUD_LOCKS,
    .sequences = kSequenceFiles, .preload = kPreload, .areas = kAreas, .dialogues = kDialogues,
    .sequenceEnds = kSequenceEnds, .steps = kSteps, .create = Create, .frame = Frame,
    .destroy = Destroy, .own = Own};
