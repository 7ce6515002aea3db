// The frozen outpost as a row over the mission frame: the gate areas and the ice, the gates and
// their walls, Dravik into the base, the waves of the bug holes, the hold, the evacuation with its
// bridges, and the base's destruction after the evacuation's timer, its waves of explosions, fires
// and blasts, the wrecks and the fire columns.
#include "missions/scripts/c2m1.h"

#include <string>
#include <unordered_set>
#include <vector>

#include "creatures/bugai.h"
#include "creatures/bughole.h"
#include "effects/setpieces/weather.h"
#include "engine/dobject/dobject.h"
#include "engine/object/object.h"
#include "engine/scene/scene.h"
#include "interface/hud/services.h"
#include "interface/talkhead/talkhead.h"
#include "missions/control/seqtasks/sstask.h"
#include "missions/control/services/striketeam.h"
#include "shell/locale.h"
#include "shell/state.h"
#include "world/bstar/bstar.h"
#include "world/bstar/search.h"
#include "world/combat/combat.h"
#include "world/fobj/dropcapsule.h"
#include "world/formation/rank.h"
#include "world/mission/missiondef.h"
#include "world/mover/mover.h"
#include "world/platoon/platman.h"
#include "world/unitman/unitmsg.h"

#include "effects/services/effectclass.h"
#include "effects/services/particlejet.h"
#include "effects/services/shockwave.h"
#include "effects/setpieces/ambient.h"
#include "effects/weapons/firespot.h"
#include "engine/collide/collide.h"
#include "engine/feature/feature.h"
#include "engine/kernel/frametime.h"
#include "engine/kernel/tasktypes.h"
#include "engine/memory/lists.h"
#include "engine/sprite/sprite.h"
#include "interface/tactmap/tactmap.h"
#include "missions/control/services/rzone.h"
#include "missions/control/services/services.h"
#include "missions/control/vehicles/vehicles.h"
#include "missions/scripts/characters.h"
#include "missions/scripts/frame.h"
#include "platform/random.h"
#include "platform/trace.h"
#include "shell/sound/sound.h"
#include "terran/infantry.h"
#include "terran/terunit.h"
#include "world/grid/grid.h"
#include "world/mission/accessors.h"
#include "world/mission/cammsg.h"
#include "world/mission/context.h"
#include "world/mission/effecttexture.h"
#include "world/mission/misscont.h"
#include "world/mission/missionevents.h"
#include "world/mission/missiontasks.h"
#include "world/unitman/unitman.h"
#include "world/unittype/unittype.h"

static_assert(VN_UNIT_TYPE_PROJECTILE_FLAME_MANAGER == 79);
static_assert(VN_UNIT_TYPE_PE_FORTWALL == 65 && VN_UNIT_TYPE_WEAPON_TWIN80 == 199);
static_assert(VNC2M1_SEQUENCES <= VNMISSION_SEQUENCES && VNC2M1_MARK_RZONE < VNMISSION_POINTERS);

namespace {

constexpr char kName[] = "C2M1";

// The explosions: a random one of five sounds, three shockwaves, three sprites and a shake.
constexpr int32_t kExplosionSound = 789, kExplosionSounds = 5;
constexpr float kWaveScale = 120.0f;
constexpr uint32_t kBlastParts = 239;  // flashes, ring, pieces, fire and the sphere, both rates
constexpr uint32_t kDustParts = 520;   // pieces and the orange puffs
constexpr float kBlastLift = 1.5f, kDustDrop = 2.0f, kDustLift = 2.0f;
constexpr float kSpriteLift = 5.0f, kHighSpriteLift = 8.0f;
constexpr float kSpriteSize = 20.0f, kBigSpriteSize = 25.0f;
constexpr float kSpriteSpeed = 1.0f;
constexpr uint32_t kSpriteFlags = 0x180a88;  // animated once, additive, facing the camera
// The fires: a flame manager on the ground with eight spots about the point.
constexpr int32_t kFireSound = 704;
constexpr int32_t kFireSpots = 8;
constexpr float kSpotLife = 1000.0f;
// The fire columns.
constexpr int32_t kColumnSound = 195;
constexpr float kColumnLift = 6.0f;
constexpr int32_t kSmokeClass = 6;
// What a blast throws: observable units that are neither weapons, items nor shots.
constexpr uint32_t kBlastInclude = VNUNIT_F_OBSERVABLE;
constexpr uint32_t kBlastExclude = VNUNIT_F_WEAPON | VNUNIT_F_ITEM | VNUNIT_F_PROJECTILE;
constexpr SPW_VECTOR kBaseBlast{190.0f, 1110.0f, 32.0f};
constexpr int32_t kDrawPass = 3;

// The sprite sets: texture, id, origin, size, frame and frame step, scale.
struct SetRow {
  const char* pszTexture;
  uint32_t dwId;
  SPW_UV origin, size, frame, step;
  float fScale;
};
constexpr SetRow kSets[VNC2M1_SETS] = {
    {"sprites/effects/mushstart.ppm", 1641, {1.0f / 256, 1.0f / 256}, {1.0f, 1.0f},
     {0.25f, 0.25f}, {0.2421875f, 0.2421875f}, 16.0f},
    {"sprites/effects/smoky.ppm", 1641, {0.0f, 0.0f}, {1.0f, 1.0f}, {0.25f, 0.1875f},
     {0.25f, 0.1875f}, 16.0f},
    {"sprites/effects/smoke.ppm", 1638, {0.0f, 0.0f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f},
     1.0f},
};

// The buildings of each wave; each has a wreck of the same name with "D" after it.
constexpr const char* kBaseGroup[] = {"c2m2Base", "c2m2BaseRadio", "c2m2BaseRadr"};
constexpr const char* kGroup1[] = {
    "ic2m2Corridoor18", "ic2m2Corridoor19", "ic2m2Corridoor20", "ic2m2Corridoor21",
    "ic2m2Corridoor22", "ic2m2Corridoor23", "ic2m2Corridoor24", "ic2m2Corridoor25",
    "ic2m2Corridoor26", "ic2m2CridrCrnr02", "ic2m2CridrCrnr03", "ic2m2House01",
    "ic2m2House02",     "mc2m2House01"};
constexpr const char* kGroup2[] = {
    "ic2m2Corridoor12", "ic2m2Corridoor13", "ic2m2Corridoor14", "ic2m2Corridoor15",
    "ic2m2Corridoor16", "ic2m2Corridoor17", "ic2m2House03",     "ic2m2House04",
    "ic2m2House05"};
constexpr const char* kGroup3[] = {
    "ic2m2Corridoor01", "ic2m2Corridoor02", "ic2m2Corridoor03", "ic2m2Corridoor04",
    "ic2m2Corridoor05", "ic2m2Corridoor06", "ic2m2Corridoor07", "ic2m2Corridoor08",
    "ic2m2Corridoor09", "ic2m2Corridoor10", "ic2m2Corridoor11", "ic2m2CridrCrnr01",
    "ic2m2House06",     "ic2m2House07",     "ic2m2House08",     "ic2m2House09",
    "mc2m2Corridoor01", "mc2m2CridrCrnr01"};
static_assert(std::size(kBaseGroup) + std::size(kGroup1) + std::size(kGroup2) +
                  std::size(kGroup3) == 44);

VNC2M1_STATE* S(VNMISSION_HEAD* h) { return static_cast<VNC2M1_STATE*>(h); }

void ShowItem(const std::string& name, bool shown) {
  SPW_SCENE* scene = vnMISSCONT_GetScene();
  SPW_FEATUREINST* item = scene ? SPW_CollideFindByName(scene, name.c_str()) : nullptr;
  if (!item) {
    PLAT_Trace("%s: no scene item \"%s\"; it is left as it is\n", kName, name.c_str());
    return;
  }
  if (shown)
    item->dwFlags &= ~SPW_FINST_IGNORED;
  else
    item->dwFlags |= SPW_FINST_IGNORED;
}

template <size_t N>
void ShowWrecks(const char* const (&group)[N], bool wrecked) {
  for (const char* name : group) {
    if (wrecked) ShowItem(name, false);
    ShowItem(std::string(name) + "D", wrecked);
  }
}

// A sprite `size` wide and high: the engine takes half its extents.
void Sprite(const VNC2M1_STATE* s, int32_t set, const SPW_VECTOR& at, float size) {
  SPW_SCENE* scene = vnMISSCONT_GetScene();
  if (!scene || !s->apSets[set]) return;
  const SPW_SPRITEPLACE place{at.x, at.y, at.z, 0.0f, {0.0f, 0.0f}, 1.0f};
  SPW_CreateSprite(scene, s->apSets[set], &place, 0.5f * size, 0.5f * size, kSpriteSpeed, nullptr,
                   kSpriteFlags);
}

void Shockwave(VNC2M1_STATE* s, uint32_t parts, const SPW_VECTOR& at, float size, float rate) {
  VNSHOCKWAVE_REQUEST r{};
  r.pOwner = s->pTask;
  r.dwPass = kDrawPass;
  r.dwFlags = parts;
  r.dwPieces = parts == kBlastParts ? 10 : 30;
  r.fPieceSize = parts == kBlastParts ? 25.0f : 15.0f;
  r.fPieceSpeed = parts == kBlastParts ? 100.0f : size;
  r.fSphereSize = parts == kBlastParts ? 2.5f : 0.0f;
  r.fSphereRate = parts == kBlastParts ? 1.2f : 0.0f;
  r.fRingSize = parts == kBlastParts ? 1.5f : 0.0f;
  r.fRingRate = rate;
  r.vPos = at;
  vnShockwave_Start(s->pShockwaves, &r, VNC2M1_SHOCKWAVES);
}

void Explosion(VNC2M1_STATE* s, const SPW_VECTOR& at, float scale) {
  vnSOUND_PlayEffect(kExplosionSound + PLAT_Rand() % kExplosionSounds, &at.x);
  Shockwave(s, kBlastParts, {at.x, at.y, at.z + kBlastLift}, 0.0f, scale / 100.0f);
  Shockwave(s, kDustParts, {at.x, at.y, at.z - kDustDrop}, 3.0f, 0.0f);
  Shockwave(s, kDustParts, {at.x, at.y, at.z + kDustLift}, 1.0f, 0.0f);
  const SPW_VECTOR low{at.x, at.y, at.z + kSpriteLift}, high{at.x, at.y, at.z + kHighSpriteLift};
  Sprite(s, VNC2M1_SMOKY, low, kSpriteSize);
  Sprite(s, VNC2M1_MUSHSTART, low, kSpriteSize);
  Sprite(s, VNC2M1_MUSHSTART, high, kBigSpriteSize);
  vnMISSION_ShakeAt(at, 1.0f, 0.7f, 100.0f);
}

void Fire(VNC2M1_STATE* s, const SPW_VECTOR& centre) {
  SPW_VECTOR at = centre;
  vnEFFECT_DropPointToSurface(&at);
  VNUNIT* manager = vnMISSION_MakeUnit(VN_UNIT_TYPE_PROJECTILE_FLAME_MANAGER,
                                       vnUNITMAN_GetComputerPlayerId(), at, {0.0f, 1.0f, 0.0f});
  for (int32_t i = 0; manager && manager->pController && i < kFireSpots; ++i) {
    const float shift = static_cast<float>(PLAT_Rand() % 6);
    const bool alongX = PLAT_Rand() & 1;
    VNFIRESPOT_RECORD spot{{at.x + (alongX ? shift : 0.0f), at.y + (alongX ? 0.0f : shift), at.z},
                           (PLAT_Rand() & 1) ? 5.0f : 8.0f, kSpotLife, {50.0f, 10.0f}, 0, 0,
                           VNFIRESPOT_KIND_PLAIN};
    SGE_Send(manager->pController, SGM_FLAME_ADDSPOT, SGE_PtrParam(&spot), 0);
  }
  Sprite(s, VNC2M1_SMOKY, at, kSpriteSize);
  Sprite(s, VNC2M1_MUSHSTART, at, kSpriteSize);
  Sprite(s, VNC2M1_SMOKY, at, kBigSpriteSize);
  Sprite(s, VNC2M1_MUSHSTART, at, kBigSpriteSize);
  vnSOUND_PlayEffect(kFireSound, &at.x);
}

int32_t BlastUnit(void*, VNUNIT* unit, void* centre) {
  return vnMISSION_BlastPushCallback(nullptr, unit, static_cast<const SPW_VECTOR*>(centre));
}

void Blast(const SPW_VECTOR& centre) {
  VNGRID* grid = vnMISSION_Context().pGrid;
  if (!grid) return;
  SPW_VECTOR at = centre;
  vnGrid_QueryRadius(BlastUnit, &at, grid, nullptr, &at, VNMISSION_BLAST_REACH, kBlastInclude,
                     kBlastExclude);
}

VNJET* Column(const SPW_VECTOR& at) {
  return vnMISSION_FireColumn({at.x, at.y, at.z + kColumnLift}, vnEFFECT_GetClass(kSmokeClass));
}

void Columns(VNC2M1_STATE* s) {
  for (const auto& pair : VNC2M1_COLUMN_PAIRS_AT) {
    for (const SPW_VECTOR& at : pair)
      if (VNJET* jet = Column(at); jet && s->nColumns < VNC2M1_COLUMNS) s->apColumns[s->nColumns++] = jet;
    vnSOUND_PlayEffect(kColumnSound, &pair[0].x);
  }
}

void Wave0(VNC2M1_STATE* s) {
  Explosion(s, VNC2M1_EXPLOSIONS[0], kWaveScale);
  for (int32_t b : {0, 4, 5}) Fire(s, VNC2M1_FIRES[b]);
  ShowWrecks(kBaseGroup, true);
  Blast(kBaseBlast);
}
void Wave1(VNC2M1_STATE* s) {
  Explosion(s, VNC2M1_EXPLOSIONS[1], kWaveScale);
  Fire(s, VNC2M1_FIRES[1]);
  ShowWrecks(kGroup1, true);
}
void Wave2(VNC2M1_STATE* s) {
  Explosion(s, VNC2M1_EXPLOSIONS[2], kWaveScale);
  Fire(s, VNC2M1_FIRES[2]);
  ShowWrecks(kGroup2, true);
}
void Wave3(VNC2M1_STATE* s) {
  Explosion(s, VNC2M1_EXPLOSIONS[3], kWaveScale);
  Fire(s, VNC2M1_FIRES[3]);
  ShowWrecks(kGroup3, true);
}
void Wave4(VNC2M1_STATE* s) {
  Explosion(s, VNC2M1_EXPLOSIONS[4], kWaveScale);
  Fire(s, VNC2M1_FIRES[4]);
}

// ---- Set-up.

constexpr const char* kSequenceFiles[VNC2M1_SEQUENCES] = {
    "Export/SSE/c2m1/c2m1_INIT.SSE", "Export/SSE/c2m1/c2m1_DropShip.SSE",
    "Export/SSE/c2m1/c2m1_SS3.SSE",  "Export/SSE/c2m1/c2m1_SS3B.SSE",
    "Export/SSE/c2m1/c2m1_RetIN.SSE", "Export/SSE/c2m1/c2m1_RetOUT.SSE"};
constexpr const char* kPreload[] = {"Export/Pows/retboat.pow", "Export/Pows/MedEvacBoat.pow",
                                    "Export/Pows/captureboat.pow", "Export/Pows/DS10.pow"};

// Dravik: the strike team's once the mission starts, kept out of the player's hands while a gate
// holds him.
constexpr uint32_t kInHand = 0x10600000;  // the player's: selectable, observer, observable
constexpr uint32_t kInHandSelected = 0x10e00000;  // and selected; the script walks him without them
// Out of the player's hands, unseen, while the drop ship carries him; back when he walks off.
constexpr uint32_t kAboard = VNUNIT_F_SELECTABLE | VNUNIT_F_SELECTED | VNUNIT_F_OBSERVABLE;
constexpr int32_t kDeathVoiceLine = 63;
constexpr SPW_VECTOR kInsideBase{198.5f, 1088.4f, 18.6f};  // where he walks once the base gate opens
// A unit's mover: which links it may take (4 the gates' doors, 1 the plain ones).
constexpr SGE_PARAM kDoorLinks = 4, kPlainLinks = 1;

// Marks.
// The places' marks: an icon over a ringed red pointer.
constexpr VNMISSION_MARK kMark{2, 1.5f, 15, 0x400, 0xffff0000u, true};
constexpr SPW_VECTOR kIceMarker{284.0f, 864.0f, 25.7f};

// The gates' nodes, a door and its two sides each; the scene items of a gate's wreck.
constexpr const char* kGateNodes[VNC2M1_WALLS][3] = {
    {"Door1", "D1L", "D1R"}, {"Door2", "D2L", "D2R"}, {"Door3", "D3L", "D3R"}};
constexpr char kGateDamaged[] = "Gate Damaged";
constexpr const char* kGateAreas[VNC2M1_WALLS] = {"SS11", "SS12", "SS13"};
// The node on the far side of the base gate's door, and how many links a node may have.
constexpr char kBaseInside[] = "D";
constexpr int32_t kMaxNeighbours = 64;
// A wall blocks while it is observable; it leaves the grid while its gate stands open.
constexpr uint32_t kWallBlocks = VNUNIT_F_OBSERVABLE;
constexpr float kKilled = -10000.0f;

// The ice mounds by the gates, the items that place them, their models.
constexpr const char* kIceBlocks[VNC2M1_MOUNDS] = {
    "IceBlock1-01", "IceBlock1-02", "IceBlock1-03", "IceBlock2-01", "IceBlock2-02",
    "IceBlock3-01", "IceBlock3-02", "IceBlock4-01", "IceBlock4-02"};
constexpr const char* kIceModels[VNC2M1_MOUNDS] = {
    "Export/Pows/ice1-01.pow", "Export/Pows/ice1-01.pow", "Export/Pows/ice1-01.pow",
    "Export/Pows/ice2-01.pow", "Export/Pows/ice2-01.pow", "Export/Pows/ice3-01.pow",
    "Export/Pows/ice3-01.pow", "Export/Pows/ice4-01.pow", "Export/Pows/ice4-01.pow"};
constexpr float kMeltStep = 0.5f;  // a frame

// The waves.
constexpr float kLandedWait = 25.0f, kSecondWaveWait = 90.0f, kThirdWaveWait = 165.0f;
constexpr int32_t kHoleLevel = 2;  // the level whose reserve and rate the waves set
constexpr int32_t kThirdReserve = 20, kThirdRate = 1000, kFourthReserve = 15, kFourthRate = 4000;
constexpr float kSweepReach = 300.0f;
constexpr uint32_t kSweepInclude = VNUNIT_F_IMMUNE2;
constexpr uint32_t kSweepExclude = VNUNIT_F_SOLDIER | VNUNIT_F_WEAPON | VNUNIT_F_ITEM | VNUNIT_F_PROJECTILE;
struct BridgeBug {
  SPW_VECTOR vAt, vDir;
};
constexpr BridgeBug kBridgeBugs[VNC2M1_BRIDGES] = {
    {{393.974f, 329.122f, 54.687f}, {-0.867f, 0.498f, 0.0f}},
    {{716.206f, 573.227f, 44.17f}, {-0.789f, 0.614f, 0.0f}}};

// The timers and the evacuation.
constexpr float kHoldAfter = 5.0f;       // seconds after the base gate closed behind Dravik
constexpr float kGateOrderAfter = 30.0f;  // seconds after the hold's timer ran out
constexpr uint32_t kHoldColour = 0xff289cffu, kEvacuationColour = 0xffff0000u;
constexpr int32_t kAlarmSound = 798;
constexpr char kAlarmItem[] = "8GW";
// The bridges: which node each closes, when, and the sound of its fall.
struct BridgeRow {
  const char* pszNode;
  float fCloseAt, fFallAt;
  int32_t nSound;
  SPW_VECTOR vSound;
  uint32_t dwClosed, dwFallen;
  int32_t nFallMessage;  // what the mission sends itself when the bridge falls
};
constexpr BridgeRow kBridges[VNC2M1_BRIDGES] = {
    {"B1", 193.0f, 200.0f, 179, {666.143f, 635.004f, 32.267f}, SGF_C2M1_B1_CLOSED, SGF_C2M1_BRIDGE1,
     SGM_SS_REPORT_5},
    {"B2", 253.0f, 260.0f, 180, {340.801f, 383.073f, 36.777f}, SGF_C2M1_B2_CLOSED, SGF_C2M1_BRIDGE2,
     SGM_SS_REPORT_6}};
// The melting bridges: made hidden and still where the initialise sequence placed them, shown and
// melting when their bridge falls; the first animation melts them.
constexpr const char* kMeltingModels[VNC2M1_BRIDGES] = {"Export/Pows/MeltingBridge1.pow",
                                                        "Export/Pows/MeltingBridge2.pow"};
constexpr uint32_t kMeltingMade =
    VNUNIT_WORLD_OBJECT | SPW_DOBJ_HIDDEN | SPW_DOBJ_NOT_ANIMATED | SPW_DOBJ_OWN_COLOUR;
constexpr uint32_t kMeltingShown = SPW_DOBJ_HIDDEN | SPW_DOBJ_NOT_ANIMATED;
constexpr int32_t kMeltAnim = 0;
// Soldiers still in play: selectable, neither out of play nor never sighted.
constexpr uint32_t kLiveInclude = VNUNIT_F_SELECTABLE;
constexpr uint32_t kLiveExclude = VNUNIT_F_NEVER_SIGHTED | VNUNIT_F_OUT_OF_PLAY;

// ---- Small verbs.

// Dravik's unit; once gone, a trace says so, once.
VNUNIT* Dravik(VNC2M1_STATE* s) {
  VNUNIT* unit = vnMISSION_Unit(s->dwDravik);
  if (!unit && !s->bDravikGone) {
    PLAT_Trace("%s: no character \"%s\"; his steps are skipped\n", kName, VNMISSION_DRAVIK.pszName);
    s->bDravikGone = 1;
  }
  return unit;
}
void Goto(const VNUNIT* unit, SPW_VECTOR at) { vnMISSION_ToUnit(unit, SGM_UNIT_GOTO_POINT, SGE_PtrParam(&at)); }
void ForEachUnit(VNUNIT_FUNC func, void* user) {
  if (SGE_TASK* manager = vnUNITMAN_GetTask())
    SGE_Send(manager, SGM_UNITMAN_FOR_EACH, reinterpret_cast<SGE_PARAM>(func), SGE_PtrParam(user));
}
// A one-shot flag set, the step timer left running: true the first time.
bool Once(VNMISSION_HEAD* h, uint32_t flag) {
  if (vnMISSION_Done(h, flag)) return false;
  h->dwSteps |= flag;
  return true;
}

// The gate of that unit id: 0 the base gate, 1-3 the others, -1 none.
int32_t GateOf(const VNC2M1_STATE* s, uint32_t id) {
  for (int32_t k = 0; id && k < VNC2M1_GATES; ++k)
    if (s->adwGates[k] == id) return k;
  return -1;
}

// A node closed: its links barred (unless to a door wall) and marked; opened the other way.
void SetNode(const char* name, int32_t open) {
  vnMISSION_SetNodeAbility(vnMISSION_FindNode(kName, name), open);
}
void SetGateNodes(int32_t gate, int32_t open) {
  for (const char* node : kGateNodes[gate]) SetNode(node, open);
}

SPW_FEATUREINST* ItemNear(const char* name, const char* node) {
  const BSTAR_Node* n = vnMISSION_FindNode(kName, node);
  SPW_SCENE* scene = vnMISSCONT_GetScene();
  SPW_TREENODE* found = nullptr;
  if (!n || !scene || !SPW_CollideNearestByNameEx(scene, name, &n->vCentre, &found) || !found ||
      !found->pItem) {
    PLAT_Trace("%s: no scene item \"%s\" by \"%s\"; it is left as it is\n", kName, name, node);
    return nullptr;
  }
  return found->pItem;
}
void Show(SPW_FEATUREINST* item, bool shown) {
  if (!item) return;
  if (shown)
    item->dwFlags &= ~SPW_FINST_IGNORED;
  else
    item->dwFlags |= SPW_FINST_IGNORED;
}

// A fort wall blocks the way through its gate, or stands aside while the gate is open.
void SetWall(const VNC2M1_STATE* s, int32_t wall, bool blocks) {
  VNUNIT* unit = vnMISSION_Unit(s->adwWalls[wall]);
  VNGRID* grid = vnMISSION_Context().pGrid;
  if (!unit) return;
  if (blocks) {
    unit->dwFlags |= kWallBlocks;
    if (grid) vnGrid_UpdateUnit(grid, unit);
  } else {
    unit->dwFlags &= ~kWallBlocks;
    if (grid) vnGrid_UnlinkUnit(grid, unit);
  }
}

// ---- The base gate.

// The regions behind the base gate: those reached from the pod's side of its door without
// passing the door itself.
std::unordered_set<const BSTAR_Node*> BehindBaseGate() {
  std::unordered_set<const BSTAR_Node*> behind;
  BSTAR_Network* network = BSTAR_CurrentNetwork;
  BSTAR_Node* inside = vnMISSION_FindNode(kName, kBaseInside);
  const BSTAR_Node* door = vnMISSION_FindNode(kName, "SS3");
  if (!network || !inside || !door) return behind;
  std::vector<BSTAR_Node*> open{inside};
  behind.insert(inside);
  BSTAR_Node* next[kMaxNeighbours];
  while (!open.empty()) {
    BSTAR_Node* node = open.back();
    open.pop_back();
    const int32_t n = BSTAR_GetNeighbours(network, node, next, kMaxNeighbours);
    for (int32_t k = 0; k < n; ++k)
      if (next[k] != door && BSTAR_NodeKind(next[k]) == BSTAR_KIND_REGION &&
          behind.insert(next[k]).second)
        open.push_back(next[k]);
  }
  return behind;
}

// The platoon's live soldiers behind the base gate, Dravik aside: each is sent out to its door
// when asked. How many there are.
int32_t SoldiersBehindBaseGate(const VNC2M1_STATE* s, bool sendOut) {
  const VNPLATOON* platoon = vnMISSCONT_GetPlatoon();
  BSTAR_Network* network = BSTAR_CurrentNetwork;
  const BSTAR_Node* door = vnMISSION_FindNode(kName, "SS3");
  if (!platoon || !network || !door) return 0;
  const std::unordered_set<const BSTAR_Node*> behind = BehindBaseGate();
  int32_t count = 0;
  for (int32_t slot = VNPLATOON_FIRST_FIELDED; slot < VNPLATOON_FIRST_FIELDED + VNPLATOON_FIELDED;
       ++slot) {
    const VNPLATOON_UNIT* soldier = platoon->apUnits[slot];
    VNUNIT* unit = soldier ? vnMISSION_Unit(static_cast<uint32_t>(soldier->nRosterId)) : nullptr;
    if (!unit || unit->dwId == s->dwDravik || !unit->pController ||
        SGE_Send(unit->pController, SGM_UNIT_IS_DEAD, 0, 0) ||
        !behind.count(BSTAR_FindNodeAtPoint(network, &unit->vPos)))
      continue;
    ++count;
    if (sendOut) Goto(unit, door->vCentre);
  }
  return count;
}

// The base gate shuts behind Dravik alone: a soldier who followed him in is walked out to the
// door first, and the gate shuts once none is left behind it (shut on them, they could never
// walk out again).
void CloseBaseGate(VNC2M1_STATE* s) {
  s->bBaseGateWaits = SoldiersBehindBaseGate(s, true) > 0;
  if (!s->bBaseGateWaits) vnMISSION_ToUnit(vnMISSION_Unit(s->adwGates[VNC2M1_BASE_GATE]), SGM_CAPSULE_CLOSE, 1);
}

void BaseGateWaits(VNC2M1_STATE* s) {
  if (s->bBaseGateWaits && s->nPhase != VN_C2M1_LOST && SoldiersBehindBaseGate(s, false) == 0)
    CloseBaseGate(s);
}

// ---- Bug holes and their warriors.

struct HoleWalk {
  VNC2M1_STATE* s;
  uint32_t computer;
};

void SendToTarget(VNUNIT* bug, const BSTAR_Node* target) {
  if (!bug || bug->nType != VN_UNIT_TYPE_BUG_WARRIOR || !target) return;
  vnMISSION_ToUnit(bug, SGM_BUG_LEAVE_PATROL_ZONE);
  vnMISSION_ToUnit(bug, SGM_BUG_SET_REGION, SGE_PtrParam(const_cast<BSTAR_Node*>(target)));
}
VNC2M1_STATE* Running() {
  VNMISSION_HEAD* h = vnMISSION_HeadOf(vnMISSION_Context().pScript);
  return h && h->pRow == &VNMISSION_C2M1 ? S(h) : nullptr;
}
void ToWaveTarget(VNUNIT*, int32_t, VNUNIT* bug) {
  if (VNC2M1_STATE* s = Running()) SendToTarget(bug, s->pWaveTarget);
}
void ToSecondTarget(VNUNIT*, int32_t, VNUNIT* bug) {
  if (VNC2M1_STATE* s = Running()) SendToTarget(bug, s->pSecondTarget);
}

int32_t FindHole(VNUNIT* unit, SGE_PARAM user) {
  const auto* walk = SGE_ParamPtr<HoleWalk>(user);
  if (unit->nType != VN_UNIT_TYPE_PE_BUGHOLE || unit->dwPlayer != walk->computer || !unit->pController)
    return 1;
  const int32_t slot = vnC2M1_HoleSlot(SGE_Send(unit->pController, SGM_BUGHOLE_GET_WAVE, 0, 0));
  if (slot < 0) {
    PLAT_Trace("%s: a bug hole's id has no slot; the waves pass it by\n", kName);
    return 1;
  }
  walk->s->adwHoles[slot] = unit->dwId;
  VNBUGHOLE_CALLBACK callback = slot == 2 ? ToSecondTarget : ToWaveTarget;
  SGE_Send(unit->pController, SGM_BUGHOLE_SET_CALLBACK, reinterpret_cast<SGE_PARAM>(callback), 0);
  return 1;
}

// What the waves tell the holes: by id, in order.
void ToHoles(const VNC2M1_STATE* s, std::initializer_list<int32_t> ids, int32_t msg, SGE_PARAM p1 = 0,
             SGE_PARAM p2 = 0) {
  for (int32_t id : ids) vnMISSION_ToUnit(vnMISSION_Unit(s->adwHoles[id]), msg, p1, p2);
}

struct WarriorWalk {
  uint32_t computer;
  const BSTAR_Node* target;
};
int32_t WarriorTo(VNUNIT* unit, SGE_PARAM user) {
  const auto* walk = SGE_ParamPtr<WarriorWalk>(user);
  if (unit->dwPlayer == walk->computer && unit->nType == VN_UNIT_TYPE_BUG_WARRIOR)
    vnMISSION_ToUnit(unit, SGM_BUG_SET_REGION, SGE_PtrParam(const_cast<BSTAR_Node*>(walk->target)));
  return 1;
}
void WarriorsTo(const BSTAR_Node* target) {
  if (!target) return;
  WarriorWalk walk{vnUNITMAN_GetComputerPlayerId(), target};
  ForEachUnit(WarriorTo, &walk);
}

int32_t GoHome(void*, VNUNIT* unit, void*) {
  vnMISSION_ToUnit(unit, SGM_BUG_GO_HOME);
  return 1;
}
// The bugs about "SS3" go home.
void Sweep() {
  const BSTAR_Node* ss3 = vnMISSION_FindNode(kName, "SS3");
  VNGRID* grid = vnMISSION_Context().pGrid;
  if (!ss3 || !grid) return;
  SPW_VECTOR at = ss3->vCentre;
  vnGrid_QueryRadius(GoHome, nullptr, grid, nullptr, &at, kSweepReach, kSweepInclude, kSweepExclude);
}

// A wave's step; the outcome's stays until the frame has sent it.
void SetStep(VNC2M1_STATE* s, int32_t step) {
  if (s->nStep != VNC2M1_STEP_LOST && s->nStep != VNC2M1_STEP_WON) s->nStep = step;
}

const BSTAR_Node* GateTarget(const VNC2M1_STATE* s) {
  return vnMISSION_FindNode(kName, kGateAreas[s->nGateIndex]);
}

void SecondWave(VNC2M1_STATE* s) {
  PLAT_Trace("2nd Wave Bugs!\n");
  s->pWaveTarget = GateTarget(s);
  s->bWaveArmed = 1;
  SetStep(s, VNC2M1_STEP_SECOND_WAVE);
  s->fStepTime = 0.0f;
  WarriorsTo(s->pWaveTarget);
  ToHoles(s, {1, 2}, SGM_BUGHOLE_ACTIVATE);
}

void ThirdWave(VNC2M1_STATE* s) {
  PLAT_Trace("3rd Wave Bugs!\n");
  if (SGE_TASK* weather = vnMISSCONT_GetWeatherTask()) SGE_Send(weather, SGM_WEATHER_SNOW, 0, 0);
  s->pWaveTarget = GateTarget(s);
  s->bWaveArmed = 1;
  SetStep(s, VNC2M1_STEP_THIRD_WAVE);
  s->fStepTime = 0.0f;
  ToHoles(s, {1, 2, 3, 4}, SGM_BUGHOLE_ACTIVATE);
  ToHoles(s, {1, 2, 3, 4}, SGM_BUGHOLE_SET_RESERVE, kThirdReserve, kHoleLevel);
  ToHoles(s, {1, 2, 3, 4}, SGM_BUGHOLE_SET_RATE, kThirdRate, kHoleLevel);
  ToHoles(s, {1, 2, 3, 4}, SGM_BUGHOLE_ERUPT);
  ToHoles(s, {10, 11, 12}, SGM_BUGHOLE_ERUPT);
  ToHoles(s, {10, 11, 12}, SGM_BUGHOLE_ACTIVATE);
  WarriorsTo(s->pWaveTarget);
}

void FourthWave(VNC2M1_STATE* s) {
  PLAT_Trace("4TH WAVE BUGS!\n");
  s->bWaveArmed = 1;
  s->fStepTime = 0.0f;
  for (int32_t k = 0; k < VNC2M1_BRIDGES; ++k) {
    VNUNIT_CREATE create{};
    create.nType = VN_UNIT_TYPE_BUG_TANKER;
    create.dwPlayer = vnUNITMAN_GetComputerPlayerId();
    create.vPos = kBridgeBugs[k].vAt;
    create.vDir = kBridgeBugs[k].vDir;
    create.nBinding = 1;
    SGE_TASK* manager = vnUNITMAN_GetTask();
    auto* bug = manager ? SGE_Ask<VNUNIT>(manager, SGM_UNITMAN_CREATE_UNIT, SGE_PtrParam(&create), 0)
                        : nullptr;
    if (!bug) continue;
    vnMISSION_ToUnit(bug, SGM_BUG_SET_MODE_HELD, 4, 4);
    s->adwBridgeBugs[k] = bug->dwId;
  }
  ToHoles(s, {1, 2}, SGM_BUGHOLE_ACTIVATE);
  ToHoles(s, {1, 2}, SGM_BUGHOLE_SET_RESERVE, kFourthReserve, kHoleLevel);
  ToHoles(s, {1, 2}, SGM_BUGHOLE_SET_RATE, kFourthRate, kHoleLevel);
  ToHoles(s, {1, 2}, SGM_BUGHOLE_ERUPT);
  ToHoles(s, {3, 4}, SGM_BUGHOLE_ACTIVATE);
  ToHoles(s, {5, 6, 7, 8, 9}, SGM_BUGHOLE_ERUPT);
  ToHoles(s, {5, 6, 7, 8, 9}, SGM_BUGHOLE_ACTIVATE);
}

// The wave and outcome step, after the phase's work.
void Waves(VNC2M1_STATE* s) {
  switch (s->nStep) {
    case VNC2M1_STEP_LANDED:
      if (s->fStepTime > kLandedWait) s->nStep = VNC2M1_STEP_WAITS;
      break;
    case VNC2M1_STEP_SECOND_WAVE:
      if (s->fStepTime <= kSecondWaveWait) break;
      ToHoles(s, {1, 2}, SGM_BUGHOLE_DEACTIVATE);
      s->nStep = VNC2M1_STEP_WAITS;
      s->bWaveArmed = 0;
      break;
    case VNC2M1_STEP_THIRD_WAVE:
      if (s->fStepTime <= kThirdWaveWait) break;
      WarriorsTo(vnMISSION_FindNode(kName, "SS3"));
      ToHoles(s, {1, 2, 3, 4}, SGM_BUGHOLE_DEACTIVATE);
      if (const BSTAR_Node* ss13 = vnMISSION_FindNode(kName, "SS13")) {
        VNUNIT* hole = vnMISSION_Unit(s->adwHoles[11]);
        const SGE_RESULT tanker = hole && hole->pController
                                      ? SGE_Send(hole->pController, SGM_BUGHOLE_GET_TANKER, 0, 0)
                                      : 0;
        Goto(vnMISSION_Unit(static_cast<uint32_t>(tanker)), ss13->vCentre);
      }
      s->nStep = VNC2M1_STEP_WAITS;
      s->bWaveArmed = 0;
      break;
    case VNC2M1_STEP_SWEEP:
      ToHoles(s, {1, 2, 3, 4}, SGM_BUGHOLE_DEACTIVATE);
      Sweep();
      s->nStep = VNC2M1_STEP_WAITS;
      s->bWaveArmed = 0;
      break;
    // The frame sent the loss.
    case VNC2M1_STEP_LOST: s->nStep = VNC2M1_STEP_WAITS; break;
    default: break;
  }
}

// ---- The melting bridges.

// Made hidden and still where the initialise sequence placed it.
void PlaceBridge(VNC2M1_STATE* s, int32_t k, SGE_PARAM place) {
  const auto* at = SGE_ParamPtr<const SPW_TRANSFORM>(place);
  SPW_SCENE* scene = vnMISSCONT_GetScene();
  if (!at || !scene || s->apMelting[k]) return;
  s->aBridgePlaces[k] = *at;
  int32_t type = -1;
  if (!SPW_LoadObject(kMeltingModels[k], vnMAIN_GetDisplay(), &type, 1.0f) ||
      !(s->apMelting[k] = SPW_CreateDynamicObject(scene, type, nullptr, 0, &s->aBridgePlaces[k], 0))) {
    PLAT_Trace("%s: no melting bridge \"%s\"; the bridge falls without melting\n", kName,
               kMeltingModels[k]);
    return;
  }
  s->apMelting[k]->fFlags |= kMeltingMade;
}

// The bridge goes, melting; its wreck shows once the melt has played (without the melting
// bridge, at once).
void CollapseBridge(VNC2M1_STATE* s, int32_t k) {
  const BridgeRow& row = kBridges[k];
  if (!Once(s, row.dwFallen)) return;
  Show(s->apBridges[k], false);
  if (SPW_DOBJECT* melting = s->apMelting[k]) {
    SPW_SetAnimationTime(melting, kMeltAnim, 0.0f);
    SPW_PlayAnimation(melting, kMeltAnim, -1, nullptr, 0, SPW_ANIM_ONCE_FLAGS, 1.0f);
    melting->fFlags &= ~kMeltingShown;
    s->abBridgeMelting[k] = 1;
  } else {
    Show(s->apBridgesDamaged[k], true);
  }
  vnMISSION_ToUnit(vnMISSION_Unit(s->adwBridgeBugs[1 - k]), SGM_BUG_RELEASE);
  vnMISSCONT_CloseNode(row.pszNode);
  vnSOUND_PlayEffect(row.nSound, &row.vSound.x);
}

// Whether the melt still plays: a play-once animation stops at its end.
bool StillMelting(const SPW_DOBJECT* melting) {
  const SPW_ANIMSLOT* slot = melting->pSlots ? &melting->pSlots[kMeltAnim] : nullptr;
  return slot && (slot->fFlags & SPW_ANIM_PLAYING) && slot->fSpeed > 0.0f;
}

// A melt played out: the wreck in its place. Read each frame, not in the animation's own pass,
// which the object's destruction would pull from under.
void MeltingEnds(VNC2M1_STATE* s) {
  for (int32_t k = 0; k < VNC2M1_BRIDGES; ++k) {
    SPW_DOBJECT* melting = s->apMelting[k];
    if (!s->abBridgeMelting[k] || !melting || StillMelting(melting)) continue;
    s->abBridgeMelting[k] = 0;
    Show(s->apBridgesDamaged[k], true);
    SPW_DestroyDynamicObject(melting);
    s->apMelting[k] = nullptr;
  }
}

// ---- Dravik.

// Taken out of the world (what a sequence that held him asks, and the mission's end).
void RemoveDravik(VNC2M1_STATE* s) {
  SGE_TASK* manager = vnUNITMAN_GetTask();
  if (VNUNIT* unit = vnMISSION_Unit(s->dwDravik); unit && manager)
    SGE_Post(manager, SGM_UNITMAN_DESTROY_UNIT, SGE_PtrParam(unit), 0);
}

// The drop ship's own task of the landing's sequence, which holds him aboard.
SGE_TASK* DropTask(const VNC2M1_STATE* s) {
  SGE_TASK* runner = vnMISSION_Runner(s, VNC2M1_SEQ_DROPSHIP);
  if (!runner) return nullptr;
  for (SGE_TASK* task : SGE_ListRecords<SGE_TASK>(&runner->children))
    if (task->nTypeId == VNTT_SSC2M1DROP) return task;
  return nullptr;
}

// Made in the world where the mission puts him, out of the player's hands and out of the strike
// team until the drop ship has let him out and the mission starts.
void MakeDravik(VNC2M1_STATE* s) {
  s->dwDravik = vnMISSION_PlaceCharacter(s, VNMISSION_DRAVIK, VNC2M1_DRAVIK_MADE_AT, {0.0f, 1.0f, 0.0f},
                                         &s->pDravikSoldier);
  // Traced once already when he was not made.
  s->bDravikGone = s->dwDravik == 0;
  if (VNUNIT* unit = Dravik(s)) unit->dwFlags &= ~kAboard;
}

// ---- Set-up.

void MakeWalls(VNC2M1_STATE* s) {
  const VNPLAYER* human = vnUNITMAN_GetHumanPlayer();
  for (int32_t k = 0; k < VNC2M1_WALLS; ++k) {
    VNUNIT* wall = vnMISSION_MakeUnit(VN_UNIT_TYPE_PE_FORTWALL, human ? human->dwId : 0,
                                      VNC2M1_WALLS_AT[k], {0.0f, 1.0f, 0.0f});
    if (!wall) continue;
    wall->dwFlags &= ~kWallBlocks;
    s->adwWalls[k] = wall->dwId;
  }
}

void MakeMounds(VNC2M1_STATE* s) {
  SPW_SCENE* scene = vnMISSCONT_GetScene();
  for (int32_t k = 0; scene && k < VNC2M1_MOUNDS; ++k) {
    int32_t type = -1;
    SPW_TRANSFORM at{{0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f, 1.0f}, 1.0f};
    if (!SPW_LoadObject(kIceModels[k], vnMAIN_GetDisplay(), &type, 1.0f) ||
        !(s->apMounds[k] = SPW_CreateDynamicObject(scene, type, nullptr, 0, &at, 0))) {
      PLAT_Trace("[C2M1] Failed to create snow mound dynamic object.\n");
      continue;
    }
    s->apMounds[k]->fFlags |= SPW_DOBJ_NOT_ANIMATED;
    // A missing item leaves its mound where it was made.
    if (const SPW_FEATUREINST* item = SPW_CollideFindByName(scene, kIceBlocks[k]))
      s->apMounds[k]->t.vPos = {item->mObjectToWorld.m[3][0], item->mObjectToWorld.m[3][1],
                                item->mObjectToWorld.m[3][2]};
    else
      PLAT_Trace("%s: no scene item \"%s\"; its mound stays where it was made\n", kName, kIceBlocks[k]);
  }
}

int32_t FindTwin80(VNUNIT* unit, SGE_PARAM user) {
  auto* s = SGE_ParamPtr<VNC2M1_STATE>(user);
  const VNPLAYER* human = vnUNITMAN_GetHumanPlayer();
  if (unit->nType != VN_UNIT_TYPE_WEAPON_TWIN80 || !human || unit->dwPlayer != human->dwId) return 1;
  if (s->nTwin80 < VNC2M1_MAX_TWIN80) s->adwTwin80[s->nTwin80++] = unit->dwId;
  return 1;
}

void Create(VNMISSION_HEAD* h) {
  VNC2M1_STATE* s = S(h);
  for (int32_t i = 0; i < VNC2M1_SETS; ++i) {
    const SetRow& r = kSets[i];
    s->apSets[i] = SPW_CreateSpriteSet(vnMISSCONT_GetEffectTextureID(r.pszTexture), r.dwId,
                                       &r.origin, &r.size, &r.frame, &r.step, r.fScale);
  }
  if (!vnShockwave_CreatePool(&s->pShockwaves, VNC2M1_SHOCKWAVES))
    PLAT_Trace("%s: no shockwaves; the explosions go without them\n", kName);
  // The pointer picks the TWIN80s.
  vnHUD_SetLockFlag8000(1);
  s->pRZone = vnMISSION_AddRetrievalZone(kName);
  MakeWalls(s);
  MakeMounds(s);
  MakeDravik(s);
  HoleWalk walk{s, vnUNITMAN_GetComputerPlayerId()};
  ForEachUnit(FindHole, &walk);
  ForEachUnit(FindTwin80, s);
  ShowWrecks(kBaseGroup, false);
  ShowWrecks(kGroup1, false);
  ShowWrecks(kGroup2, false);
  ShowWrecks(kGroup3, false);
  s->fCountdown = VNC2M1_DESTRUCTION_SECONDS;
  vnTactMap_HideTimer();
  for (int32_t gate = 0; gate < VNC2M1_WALLS; ++gate) SetGateNodes(gate, 0);
  for (int32_t k = 0; k < VNC2M1_BRIDGES; ++k) {
    s->apBridges[k] = ItemNear("Bridge", kBridges[k].pszNode);
    s->apBridgesDamaged[k] = ItemNear("Bridge Damaged", kBridges[k].pszNode);
    Show(s->apBridgesDamaged[k], false);
  }
  ToHoles(s, {1, 2, 3, 4}, SGM_BUGHOLE_DEACTIVATE);
  s->pWaveTarget = vnMISSION_FindNode(kName, "SS13");
  s->pSecondTarget = vnMISSION_FindNode(kName, "SS12");
  for (const auto& gate : kGateNodes) Show(ItemNear(kGateDamaged, gate[0]), false);
  vnMISSION_StartSequence(h, VNC2M1_SEQ_INIT, 0, SGE_PtrParam(h->pTask));
  vnMISSION_Open(h, VNC2M1_SEQ_DROPSHIP);
}

void Destroy(VNMISSION_HEAD* h) {
  VNC2M1_STATE* s = S(h);
  vnShockwave_FreePool(&s->pShockwaves, VNC2M1_SHOCKWAVES);
  // Two sets share an id: each goes by its own pointer.
  for (SPW_SPRITESET*& set : s->apSets) {
    if (set) SPW_FreeSpriteSet(set);
    set = nullptr;
  }
  for (SPW_DOBJECT*& mound : s->apMounds) {
    if (mound) SPW_DestroyDynamicObject(mound);
    mound = nullptr;
  }
  if (s->pDravikSoldier && !s->bJoined) vnPLATMAN_FreeUnit(s->pDravikSoldier);
  s->pDravikSoldier = nullptr;
  for (SPW_DOBJECT*& melting : s->apMelting) {
    if (melting) SPW_DestroyDynamicObject(melting);
    melting = nullptr;
  }
  RemoveDravik(s);
  // The jets end with their manager; one still running only stops.
  for (int32_t i = 0; i < s->nColumns; ++i)
    if (s->apColumns[i] && vnMISSCONT_GetParticleJetTask())
      s->apColumns[i]->req.dwFlags |= VNJET_F_STOPPED;
  s->nColumns = 0;
}

// ---- The frame.

void Melt(VNC2M1_STATE* s) {
  for (int32_t k = 0; k < VNC2M1_MOUNDS; ++k)
    if (s->abMelting[k] && s->apMounds[k] && s->apMounds[k]->t.vPos.z > VNC2M1_MOUND_FLOOR)
      s->apMounds[k]->t.vPos.z -= kMeltStep;
}

const VNTH_DEF C2M1_Dialogue_A[2] = {{12, 170, 906}, vnMISSION_EndOf(170)};
const VNTH_DEF C2M1_Dialogue_B[2] = {{12, 171, 906}, vnMISSION_EndOf(171)};
const VNTH_DEF C2M1_Dialogue_C[4] = {{12, 172, 906}, {6, 173, 900}, {12, 174, 906},
                                     vnMISSION_EndOf(172)};
const VNTH_DEF C2M1_Dialogue_D[3] = {{6, 175, 900}, {12, 176, 906}, vnMISSION_EndOf(175)};

void Hold(VNC2M1_STATE* s) {
  if (s->fStepTime <= kHoldAfter || !Once(s, SGF_C2M1_HOLD)) return;
  vnMISSION_SetPhase(s, VN_C2M1_HOLD);
  vnMISSION_HudLocaleLine(s, VNC2M1_LINE_HOLD);
  vnMISSION_Say(s, C2M1_Dialogue_C);
  vnTactMap_ShowTimer();
  vnTactMap_SetTimer(VNC2M1_HOLD_SECONDS, 0.0f, nullptr, 1, kHoldColour);
  vnTactMap_StartTimer();
}

void Evacuate(VNC2M1_STATE* s) {
  vnMISSION_SetPhase(s, VN_C2M1_EVACUATION);
  if (s->pRZone) {
    vnMISSION_PutZonePointer(s, VNC2M1_MARK_RZONE, s->pRZone->vCentre);
    vnMISSCONT_DisableRZone(s->pRZone);
  }
  vnTactMap_ShowTimer();
  vnTactMap_SetTimer(VNC2M1_EVACUATION_SECONDS, 0.0f, nullptr, 1, kEvacuationColour);
  vnTactMap_BlinkTimer(1);
  vnTactMap_StartTimer();
  const SPW_VECTOR corner{1.0f, 1.0f, 1.0f};
  SPW_SCENE* scene = vnMISSCONT_GetScene();
  SPW_TREENODE* alarm = nullptr;
  if (scene && SPW_CollideNearestByNameEx(scene, kAlarmItem, &corner, &alarm) && alarm && alarm->pItem) {
    const SPW_VECTOR at{alarm->pItem->mObjectToWorld.m[3][0], alarm->pItem->mObjectToWorld.m[3][1],
                        alarm->pItem->mObjectToWorld.m[3][2]};
    s->anChannels[VNC2M1_CH_ALARM] = vnSOUND_PlayEffect(kAlarmSound, &at.x);
  } else {
    PLAT_Trace("%s: no scene item \"%s\"; the alarm stays silent\n", kName, kAlarmItem);
  }
  s->fCountdown = VNC2M1_DESTRUCTION_SECONDS;
  FourthWave(s);
}

void HoldFrame(VNC2M1_STATE* s) {
  if (vnMISSION_Done(s, SGF_C2M1_HOLD_OVER) && s->fStepTime > kGateOrderAfter &&
      Once(s, SGF_C2M1_GATE_ORDER))
    vnMISSION_ToUnit(vnMISSION_Unit(s->adwGates[VNC2M1_BASE_GATE]), SGM_CAPSULE_OPEN, 1);
  if (vnMISSION_Done(s, SGF_C2M1_EVACUATE)) Evacuate(s);
}

void Bridges(VNC2M1_STATE* s) {
  for (int32_t k = 0; k < VNC2M1_BRIDGES; ++k) {
    // A bridge's clock runs while the other bridge's bug lives.
    if (vnMISSION_Unit(s->adwBridgeBugs[1 - k]) && !vnUNIT_IsDead(s->adwBridgeBugs[1 - k]))
      s->afBridgeClock[k] += SGE_GetFrameDelta();
    const BridgeRow& row = kBridges[k];
    if (s->afBridgeClock[k] > row.fCloseAt && Once(s, row.dwClosed)) vnMISSCONT_CloseNode(row.pszNode);
    if (s->afBridgeClock[k] > row.fFallAt && !vnMISSION_Done(s, row.dwFallen))
      SGE_Send(s->pTask, row.nFallMessage, 0, 0);
  }
}

void Evacuation(VNC2M1_STATE* s) {
  Bridges(s);
  if (vnUNITMAN_CountLivePlatoonUnits(kLiveExclude, kLiveInclude) == 0) {
    vnMISSION_StartSequence(s, VNC2M1_SEQ_RET_OUT);
    vnMISSION_SetPhase(s, VN_C2M1_LEAVING);
    vnMISSCONT_PlayEndgameMusic();
    if (!vnUNITMAN_GetHumanPlayer()) {
      s->nStep = VNC2M1_STEP_WON;
      vnMISSION_HoldWin(s);
    }
  }
  if (s->bDestruction) vnC2M1_Destruction(s, SGE_GetFrameDelta());
}

void Frame(VNMISSION_HEAD* h) {
  VNC2M1_STATE* s = S(h);
  s->fClock += SGE_GetFrameDelta();
  Melt(s);
  MeltingEnds(s);
  BaseGateWaits(s);
  if (vnMISSION_Done(s, SGF_C2M1_DISEMBARKED) && s->fClock - s->fDisembarkedAt > VNC2M1_START_DELAY)
    vnMISSION_FireOnce(s, SGF_C2M1_STARTED);
  switch (s->nPhase) {
    case VN_C2M1_INSIDE: Hold(s); break;
    case VN_C2M1_HOLD: HoldFrame(s); break;
    case VN_C2M1_EVACUATION: Evacuation(s); break;
    default: break;
  }
  Waves(s);
  if (s->pShockwaves) vnShockwave_UpdatePool(s->pShockwaves, VNC2M1_SHOCKWAVES);
}

// ---- Areas.

bool IsDravik(const VNC2M1_STATE* s, const VNUNIT* unit) { return unit && unit->dwId == s->dwDravik; }

struct FlameWalk {
  uint32_t human;
  bool found;
};
int32_t FindFlame(VNUNIT* unit, SGE_PARAM user) {
  auto* walk = SGE_ParamPtr<FlameWalk>(user);
  if (unit->dwPlayer != walk->human) return 1;
  for (const VNUNIT* weapon : SGE_ListRecords<VNUNIT>(&unit->aChildren[VNUNIT_CHILD_WEAPONS]))
    if (weapon->nType == VN_UNIT_TYPE_WEAPON_FLAME_0 || weapon->nType == VN_UNIT_TYPE_WEAPON_FLAME_1) {
      walk->found = true;
      return 0;
    }
  return 1;
}

// Whether a soldier of the platoon carries a flame weapon.
bool FlamesAlong() {
  const VNPLAYER* human = vnUNITMAN_GetHumanPlayer();
  FlameWalk walk{human ? human->dwId : 0, false};
  if (human) ForEachUnit(FindFlame, &walk);
  return walk.found;
}

// The first gate area entered: its gate is where the waves go.
void GateArea(VNMISSION_HEAD* h, const VNUNIT* unit, int32_t gate) {
  VNC2M1_STATE* s = S(h);
  if (gate == 0 && h->nPhase == VN_C2M1_EVACUATION) {
    if (Once(h, SGF_C2M1_SS11_AGAIN)) SetStep(s, VNC2M1_STEP_SWEEP);
    return;
  }
  if (!Once(h, SGF_C2M1_SECOND_WAVE)) return;
  s->nGateIndex = gate;
  s->vGateEntry = unit->vPos;
  SecondWave(s);
  if (h->nPhase != VN_C2M1_LANDED) return;
  vnMISSION_SetPhase(h, VN_C2M1_GATE_AREA);
  vnMISSION_HudLocaleLine(h, FlamesAlong() ? VNC2M1_LINE_ICE_GONE : VNC2M1_LINE_NO_FLAMES);
}

void Ss2(VNMISSION_HEAD* h, const VNUNIT* unit) {
  if (h->nPhase == VN_C2M1_EVACUATION) {
    GateArea(h, unit, 0);
    return;
  }
  if (h->nPhase > VN_C2M1_GATE_OPEN || !Once(h, SGF_C2M1_SS2)) return;
  vnMISSION_Say(h, C2M1_Dialogue_B);
  vnMISSION_Unmark(h, VNC2M1_MARK_SS2, VNC2M1_MARK_SS2);
  vnMISSION_MarkNode(h, -1, VNC2M1_MARK_SS3, "SS3", kMark);
  if (h->nPhase != VN_C2M1_GATE_OPEN) vnMISSION_SetPhase(h, VN_C2M1_GATE_AREA);
  if (FlamesAlong()) {
    vnMISSION_HudLocaleLine(h, VNC2M1_LINE_BURN_ICE);
    vnMISSION_Mark(h, VNC2M1_MARK_ICE, VNC2M1_MARK_ICE, kIceMarker, kMark);
  } else {
    vnMISSION_HudLocaleLine(h, VNC2M1_LINE_NO_FLAMES);
  }
}

void Ss3(VNMISSION_HEAD* h, const VNUNIT* unit) {
  VNC2M1_STATE* s = S(h);
  if (!IsDravik(s, unit)) return;
  VNUNIT* dravik = const_cast<VNUNIT*>(unit);
  if (h->nPhase == VN_C2M1_GATE_OPEN && Once(h, SGF_C2M1_SS3_IN)) {
    for (int32_t slot : {VNC2M1_MARK_SS2, VNC2M1_MARK_ICE, VNC2M1_MARK_SS3})
      vnMISSION_Unmark(h, slot, slot);
    dravik->dwFlags &= ~kInHandSelected;
    vnRANK_Reset(vnUNITMAN_GetTask());
    vnMISSION_ToMover(dravik, SGM_MOVER_STOP);
    vnMISSION_ToMover(dravik, SGM_MOVER_SET_LINK_TYPE, kDoorLinks);
    vnMISSION_ToUnit(vnMISSION_Unit(s->adwGates[VNC2M1_BASE_GATE]), SGM_CAPSULE_OPEN, 1);
    // A gate neither open nor fallen bars its way again.
    for (int32_t k = 0; k < VNC2M1_WALLS; ++k) {
      VNUNIT* gate = vnMISSION_Unit(s->adwGates[k + 1]);
      if (!gate || !gate->pController || SGE_Send(gate->pController, SGM_CAPSULE_IS_OPEN, 0, 0) ||
          SGE_Send(gate->pController, SGM_UNIT_IS_DEAD, 0, 0))
        continue;
      SetWall(s, k, true);
    }
  } else if (h->nPhase == VN_C2M1_HOLD && Once(h, SGF_C2M1_SS3_OUT)) {
    CloseBaseGate(s);
    dravik->dwFlags |= kInHandSelected;
    vnRANK_Reset(vnUNITMAN_GetTask());
    vnMISSION_ToMover(dravik, SGM_MOVER_SET_LINK_TYPE, kPlainLinks);
  }
}

void Base(VNMISSION_HEAD* h, const VNUNIT* unit) {
  if (IsDravik(S(h), unit) && Once(h, SGF_C2M1_BASE)) CloseBaseGate(S(h));
}

void BridgeArea(VNMISSION_HEAD* h, int32_t bug, uint32_t flag, const char* node) {
  VNC2M1_STATE* s = S(h);
  if (h->nPhase != VN_C2M1_EVACUATION || !Once(h, flag)) return;
  vnMISSION_ToUnit(vnMISSION_Unit(s->adwBridgeBugs[bug]), SGM_BUG_RELEASE);
  if (const BSTAR_Node* n = vnMISSION_FindNode(kName, node)) s->pWaveTarget = n;
  Sweep();
}

// While the mission waits for a retry, the areas do nothing.
template <void (*Act)(VNMISSION_HEAD*, const VNUNIT*)>
void Playing(VNMISSION_HEAD* h, const VNUNIT* unit) {
  if (h->nPhase != VN_C2M1_LOST) Act(h, unit);
}
template <int32_t Gate>
void GateAreaOf(VNMISSION_HEAD* h, const VNUNIT* unit) {
  GateArea(h, unit, Gate);
}
void Stb1(VNMISSION_HEAD* h, const VNUNIT*) { BridgeArea(h, 1, SGF_C2M1_STB1, "STB1"); }
void Stb2(VNMISSION_HEAD* h, const VNUNIT*) { BridgeArea(h, 0, SGF_C2M1_STB2, "STB2"); }

const VNMISSION_AREA kAreas[] = {
    {"SS11", 0, Playing<GateAreaOf<0>>}, {"SS12", 0, Playing<GateAreaOf<1>>},
    {"SS13", 0, Playing<GateAreaOf<2>>}, {"SS2", 0, Playing<Ss2>},
    {"SS3", 0, Playing<Ss3>},            {"BASE", 0, Playing<Base>},
    {"STB1", 0, Playing<Stb1>},          {"STB2", 0, Playing<Stb2>},
};

// ---- Gates, walls and the ice.

void GateOpened(VNC2M1_STATE* s, int32_t gate) {
  if (s->nPhase == VN_C2M1_GATE_AREA) {
    vnMISSION_SetPhase(s, VN_C2M1_GATE_OPEN);
    vnMISSION_HudLocaleLine(s, VNC2M1_LINE_GATE_OPEN);
    vnMISSION_MarkNode(s, VNC2M1_MARK_SS3, VNC2M1_MARK_SS3, "SS3", kMark);
  }
  s->nGateIndex = gate - 1;
}

void DoorDone(VNC2M1_STATE* s, uint32_t id, SGE_PARAM opened) {
  const int32_t gate = GateOf(s, id);
  if (gate == VNC2M1_BASE_GATE) {
    if (s->nPhase == VN_C2M1_HOLD && !opened) {
      s->dwSteps |= SGF_C2M1_EVACUATE;
    } else if (s->nPhase == VN_C2M1_HOLD) {
      if (const BSTAR_Node* ss3 = vnMISSION_FindNode(kName, "SS3")) Goto(Dravik(s), ss3->vCentre);
    } else if (s->nPhase == VN_C2M1_GATE_OPEN && !opened) {
      vnMISSION_SetPhase(s, VN_C2M1_INSIDE);
    } else if (s->nPhase == VN_C2M1_GATE_OPEN) {
      Goto(Dravik(s), kInsideBase);
      if (SGE_TASK* camera = vnMISSCONT_GetCameraStateTask()) SGE_Send(camera, SGM_CAMERA_NEXT_GROUP, 0, 0);
    }
    return;
  }
  if (gate < 1) return;
  if (opened) {
    GateOpened(s, gate);
    SetGateNodes(gate - 1, 1);
    SetWall(s, gate - 1, false);
  } else {
    SetWall(s, gate - 1, true);
  }
}

void DoorClosing(VNC2M1_STATE* s, uint32_t id) {
  if (const int32_t gate = GateOf(s, id); gate >= 1) SetGateNodes(gate - 1, 0);
}

// A power gate destroyed: its door stays open, its sides shut.
void GateDestroyed(VNC2M1_STATE* s, uint32_t id) {
  const int32_t gate = GateOf(s, id);
  WarriorsTo(vnMISSION_FindNode(kName, "SS3"));
  if (gate < 1) return;
  GateOpened(s, gate);
  const auto& nodes = kGateNodes[gate - 1];
  SetNode(nodes[0], 1);
  SetNode(nodes[1], 0);
  SetNode(nodes[2], 0);
  Show(ItemNear(kGateDamaged, nodes[0]), true);
  SetWall(s, gate - 1, false);
}

void IceKill(VNC2M1_STATE* s, int32_t point) {
  if (++s->nIceKills == VNC2M1_ICE_POINTS) {
    if (s->nPhase <= VN_C2M1_GATE_AREA) {
      vnMISSION_HudLocaleLine(s, VNC2M1_LINE_ICE_GONE);
      if (s->nPhase == VN_C2M1_LANDED) vnMISSION_SetPhase(s, VN_C2M1_GATE_AREA);
    } else if (s->nPhase == VN_C2M1_GATE_OPEN) {
      vnMISSION_HudLocaleLine(s, VNC2M1_LINE_GATE_OPEN);
    }
  }
  vnMISSION_Unmark(s, VNC2M1_MARK_ICE, VNC2M1_MARK_ICE);
  vnMISSION_ToUnit(vnMISSION_Unit(s->adwGates[point + 1]), SGM_CAPSULE_SET_VALUE, 1);
}

// Reaches about the ice are measured on the ground: a mound stands on the ground's height.
float Across(const SPW_VECTOR& a, const SPW_VECTOR& b) {
  const SPW_VECTOR flat{b.x, b.y, a.z};
  return SPW_VecDist(&a, &flat);
}

void FeatureKilled(VNC2M1_STATE* s, uint32_t id) {
  VNUNIT* feature = vnMISSION_Unit(id);
  if (!feature) return;
  for (int32_t k = 0; k < VNC2M1_WALLS; ++k) {
    if (s->adwWalls[k] != id) continue;
    // A wall that falls takes its gate with it.
    if (VNUNIT* gate = vnMISSION_Unit(s->adwGates[k + 1])) {
      VNDAMAGE damage{};
      damage.fHealth = damage.fArmour = kKilled;
      damage.nSourceType = -1;
      vnUNIT_ApplyDamage(gate, &damage, 0);
      vnMISSION_ToUnit(gate, SGM_UNIT_DAMAGED, gate->dwId, SGE_PtrParam(&damage));
    }
    return;
  }
  for (int32_t k = 0; k < VNC2M1_ICE_POINTS; ++k)
    if (Across(feature->vPos, VNC2M1_ICE_POINTS_AT[k]) < VNC2M1_ICE_REACH) {
      IceKill(s, k);
      break;
    }
  // The TWIN80s near the kill were told of it (7198), a message with no meaning and no receiver:
  // they are counted and told nothing.
  for (int32_t k = 0; k < VNC2M1_MOUNDS; ++k)
    if (s->apMounds[k] && Across(feature->vPos, s->apMounds[k]->t.vPos) < VNC2M1_MELT_REACH)
      s->abMelting[k] = 1;
}

// ---- Events.

void Salute(const VNUNIT* dravik) {
  const int32_t lower = vnTERUNIT_StateIndexA("Salute");
  const int32_t upper = vnTERUNIT_StateIndexB("Salute");
  if (lower >= 0 && upper >= 0) vnMISSION_ToUnit(dravik, SGM_INFANTRY_SET_POSE, lower, upper);
}

// Dravik in the player's hands and the platoon's.
void JoinDravik(VNC2M1_STATE* s, VNUNIT* dravik) {
  if (!dravik) return;
  dravik->dwFlags |= kInHand;
  if (s->pDravikSoldier && !s->bJoined)
    s->bJoined = vnMISSCONT_AddUnitToStrikeTeam(s->pDravikSoldier) >= 0 ? 1 : 0;
}

void Started(VNMISSION_HEAD* h) {
  VNC2M1_STATE* s = S(h);
  VNUNIT* dravik = Dravik(s);
  vnMISSION_ToMover(dravik, SGM_MOVER_STOP);
  JoinDravik(s, dravik);
  vnHUD_SetInitialFormation(SGE_ParamPtr<const float>(s->disembarkAt),
                            SGE_ParamPtr<const float>(s->disembarkDir), nullptr);
  vnRANK_Reset(vnUNITMAN_GetTask());
  Salute(dravik);
  vnMISSION_Say(h, C2M1_Dialogue_A);
  vnMISSION_HudLocaleLine(h, VNC2M1_LINE_LANDED);
  vnMISSION_MarkNode(h, VNC2M1_MARK_SS2, VNC2M1_MARK_SS2, "SS2", kMark);
  vnMISSION_MarkNode(h, VNC2M1_MARK_SS3, -1, "SS3", kMark);
}

// The platoon is out of the drop ship: the ship lets Dravik go and he walks off to his place;
// the mission starts a little later.
void Disembarked(VNC2M1_STATE* s, SGE_PARAM at, SGE_PARAM dir) {
  if (!Once(s, SGF_C2M1_DISEMBARKED)) return;
  s->disembarkAt = at;
  s->disembarkDir = dir;
  s->fDisembarkedAt = s->fClock;
  PLAT_Trace("Disembark finished!\n");
  if (SGE_TASK* drop = DropTask(s)) SGE_Send(drop, SGM_SS_REPORT_9, 0, 0);
  if (VNUNIT* dravik = Dravik(s)) {
    dravik->dwFlags |= kAboard;
    Goto(dravik, VNC2M1_DRAVIK_PLACE);
  }
  vnMISSCONT_LoadRoundsForHumanUnits(1);
}

// Without a disembark (no drop ship to ride) the landing's end lets the mission start.
void Landed(VNMISSION_HEAD* h) {
  SetStep(S(h), VNC2M1_STEP_LANDED);
  Disembarked(S(h), 0, 0);
}

void Disembark(VNC2M1_STATE* s, SGE_PARAM doors, SGE_PARAM ship) {
  vnMISSION_Disembark(s, VNC2M1_SEQ_DROPSHIP, doors, ship);
}

// A sequence asks Dravik out of the world.
void CharacterGone(VNC2M1_STATE* s, SGE_PARAM id) {
  if (id && static_cast<uint32_t>(id) == s->dwDravik) RemoveDravik(s);
}

void TerranKilled(VNC2M1_STATE* s, uint32_t id) {
  if (!id || id != s->dwDravik || s->nPhase == VN_C2M1_LOST) return;
  vnMISSION_Halt(s);
  s->nStep = VNC2M1_STEP_LOST;
  if (const VNMISSION_DEF* def = vnMISSCONT_GetMissionDef())
    vnSOUND_PlayVoice(def->nVoiceType, kDeathVoiceLine, nullptr);
  vnMISSION_LoseAfter(s, 0.0f, vnLOCALE_GetLine(VNC2M1_LINE_FAILED));
}

void Resurrect(VNC2M1_STATE* s) {
  vnMISSION_Resume(s);
  if (s->nStep == VNC2M1_STEP_LOST) s->nStep = VNC2M1_STEP_WAITS;
  if (VNUNIT* dravik = Dravik(s);
      dravik && dravik->pController && SGE_Send(dravik->pController, SGM_UNIT_IS_DEAD, 0, 0) == 1)
    vnMISSCONT_ResurrectUnit(s->dwDravik);
}

// The evacuation's timer ran out: the destruction begins; the hold's: Dravik goes back out.
void TimerExpired(VNC2M1_STATE* s) {
  if (s->nPhase == VN_C2M1_EVACUATION && !s->bDestruction) {
    s->bDestruction = 1;
    vnTactMap_HideTimer();
    if (s->anChannels[VNC2M1_CH_ALARM] != -1) vnSOUND_StopChannel(s->anChannels[VNC2M1_CH_ALARM]);
    s->anChannels[VNC2M1_CH_ALARM] = -1;
  } else if (s->nPhase == VN_C2M1_HOLD) {
    vnMISSION_Say(s, C2M1_Dialogue_D);
    vnTactMap_HideTimer();
    s->fStepTime = 0.0f;
    s->dwSteps |= SGF_C2M1_HOLD_OVER;
    s->dwSteps &= ~SGF_C2M1_GATE_ORDER;
  }
}

void GateReport(VNC2M1_STATE* s, SGE_PARAM gate, SGE_PARAM index) {
  const auto* unit = SGE_ParamPtr<const VNUNIT>(gate);
  if (unit && index >= 0 && index < VNC2M1_GATES) s->adwGates[index] = unit->dwId;
}

void SoundEnded(VNC2M1_STATE* s, SGE_PARAM channel) {
  for (int32_t& slot : s->anChannels)
    if (slot == static_cast<int32_t>(channel)) slot = -1;
}

bool Own(VNMISSION_HEAD* h, int32_t msg, SGE_PARAM p1, SGE_PARAM p2, SGE_RESULT* answer) {
  VNC2M1_STATE* s = S(h);
  *answer = 0;
  switch (msg) {
    case SGM_VN_MISSCONT_EVENT_AREA_LEFT: *answer = 1; return true;
    case SGM_VN_MISSCONT_EVENT_DROPSHIP_LANDED: PLAT_Trace("Dropship landed!\n"); return true;
    case SGM_VN_MISSCONT_EVENT_LT_KILLED: vnMISSION_Halt(s); return true;
    case SGM_VN_MISSCONT_EVENT_TERRAN_KILLED: TerranKilled(s, static_cast<uint32_t>(p1)); return true;
    case SGM_VN_MISSCONT_EVENT_FEATURE_KILLED: FeatureKilled(s, static_cast<uint32_t>(p1)); return true;
    case SGM_VN_MISSCONT_EVENT_DOOR_DONE: DoorDone(s, static_cast<uint32_t>(p1), p2); return true;
    case SGM_VN_MISSCONT_EVENT_DOOR_CLOSING: DoorClosing(s, static_cast<uint32_t>(p1)); return true;
    case SGM_VN_FEATURE_DESTROYED: GateDestroyed(s, static_cast<uint32_t>(p1)); return true;
    // One boat, however often the lieutenant calls.
    case SGM_VN_MISSCONT_EVENT_LT_CALL_RETRIEVAL:
      vnMISSION_CallBoat(s, VNC2M1_SEQ_RET_IN, SGF_C2M1_BOAT_LANDED);
      return true;
    case SGM_VN_MISSCONT_EVENT_TACTMAP_TIMER_EXPIRED: TimerExpired(s); return true;
    case SGM_VN_MISSCONT_EVENT_DROPSHIP_DISEMBARK: Disembark(s, p1, p2); return true;
    case SGM_VN_MISSCONT_EVENT_RESURRECT: Resurrect(s); return true;
    case SGM_SS_REPORT_2: *answer = s->dwDravik; return true;
    case SGM_SS_REPORT_3: GateReport(s, p1, p2); return true;
    case SGM_SS_REPORT_4: *answer = s->adwGates[VNC2M1_BASE_GATE]; return true;
    case SGM_SS_REPORT_5: CollapseBridge(s, 0); return true;
    case SGM_SS_REPORT_6: CollapseBridge(s, 1); return true;
    case SGM_SS_REPORT_7: PlaceBridge(s, 0, p1); return true;
    case SGM_SS_REPORT_8: PlaceBridge(s, 1, p1); return true;
    case SGM_SS_DISEMBARK_DONE: Disembarked(s, p1, p2); return true;
    case SGM_INFANTRY_END_POSE: CharacterGone(s, p1); return true;
    case SGM_SOUND_FINISHED: SoundEnded(s, p1); return true;
    case SGM_TASK_DRAW: vnShockwave_DrawPool(s->pShockwaves, VNC2M1_SHOCKWAVES); return true;
    default: return false;
  }
}

const VNMISSION_STEP kSteps[] = {{SGF_C2M1_LANDED, Landed}, {SGF_C2M1_STARTED, Started}};

const VNMISSION_SEQEND kSequenceEnds[] = {
    {VNC2M1_SEQ_DROPSHIP, SGF_C2M1_LANDED},
    {VNC2M1_SEQ_RET_IN, SGF_C2M1_BOAT_LANDED,
     [](VNMISSION_HEAD* h) {
       if (S(h)->pRZone) vnMISSCONT_UnlockRZoneDoor(S(h)->pRZone);
     }},
    {VNC2M1_SEQ_RET_OUT, 0,
     [](VNMISSION_HEAD* h) {
       S(h)->nStep = VNC2M1_STEP_WON;
       vnMISSION_HoldWin(h);
     }},
};

}  // namespace

const SPW_VECTOR VNC2M1_EXPLOSIONS[5] = {{190.0f, 1110.0f, 32.0f},
                                         {246.9f, 1054.6f, 29.0f},
                                         {348.2f, 1110.0f, 29.0f},
                                         {550.8f, 1073.7f, 29.0f},
                                         {822.0f, 1093.0f, 39.8f}};
const SPW_VECTOR VNC2M1_FIRES[7] = {{190.0f, 1110.0f, 35.0f}, {246.9f, 1054.6f, 29.0f},
                                    {348.2f, 1110.0f, 29.0f}, {550.8f, 1073.7f, 30.0f},
                                    {204.7f, 1122.6f, 25.1f}, {198.0f, 1091.2f, 31.0f},
                                    {822.0f, 1093.0f, 40.0f}};
// Each pair's second column stands 10 to 20 units off its first; the last pair's, written as
// (842, 2003), stood 900 units off the map's base: 1103 keeps it by its first.
const SPW_VECTOR VNC2M1_COLUMN_PAIRS_AT[VNC2M1_COLUMN_PAIRS][2] = {
    {{190.0f, 1110.0f, 32.0f}, {200.0f, 1120.0f, 32.0f}},
    {{246.9f, 1054.6f, 29.0f}, {256.9f, 1064.6f, 29.0f}},
    {{348.2f, 1110.0f, 29.0f}, {368.2f, 1120.0f, 29.0f}},
    {{550.8f, 1073.7f, 29.0f}, {560.8f, 1083.7f, 29.0f}},
    {{204.7f, 1122.6f, 25.1f}, {204.7f, 1122.6f, 25.1f}},
    {{198.0f, 1091.2f, 30.0f}, {198.0f, 1091.2f, 30.0f}},
    {{822.0f, 1093.0f, 39.8f}, {842.0f, 1103.0f, 39.8f}}};

const VNC2M1_DESTRUCTION_STEP VNC2M1_DESTRUCTION[VNC2M1_DESTRUCTION_STEPS] = {
    {15.0f, VNC2M1_DESTROY_WAVE0, Wave0},   {13.0f, VNC2M1_DESTROY_WAVE1, Wave1},
    {11.0f, VNC2M1_DESTROY_WAVE2, Wave2},   {10.0f, VNC2M1_DESTROY_COLUMNS, Columns},
    {9.0f, VNC2M1_DESTROY_WAVE3, Wave3},    {7.0f, VNC2M1_DESTROY_WAVE4, Wave4}};

void vnC2M1_Destruction(VNC2M1_STATE* s, float delta) {
  s->fCountdown -= delta;
  for (const VNC2M1_DESTRUCTION_STEP& step : VNC2M1_DESTRUCTION) {
    if (s->fCountdown >= step.fBelow || (s->dwDestroyed & step.dwBit)) continue;
    s->dwDestroyed |= step.dwBit;  // before the act: a blast's sends may come back here
    PLAT_Trace("%s: destruction, %.0f s left\n", kName, step.fBelow);
    step.act(s);
  }
}

const SPW_VECTOR VNC2M1_ICE_POINTS_AT[VNC2M1_ICE_POINTS] = {
    {285.0f, 851.0f, 26.7f}, {299.0f, 869.0f, 25.0f}, {266.0f, 862.0f, 27.0f}};
const SPW_VECTOR VNC2M1_WALLS_AT[VNC2M1_WALLS] = {
    {649.5f, 858.3f, 20.3f}, {348.8f, 905.8f, 21.1f}, {219.5f, 969.3f, 19.0f}};

// Ids above the table's are ignored, as are negative ones.
int32_t vnC2M1_HoleSlot(SGE_RESULT id) {
  return id >= 0 && id < VNC2M1_HOLE_IDS ? static_cast<int32_t>(id) : -1;
}

namespace {
const VNMISSION_DIALOGUE kDialogues[] = {
    {C2M1_Dialogue_A, 0, [](VNMISSION_HEAD*) { vnMISSCONT_PlayMissionMusic(); }},
    {C2M1_Dialogue_C, 0, [](VNMISSION_HEAD* h) { ThirdWave(S(h)); }},
    {VNMISSION_ANY_DIALOGUE},
};
}  // namespace

const VNMISSION_ROW VNMISSION_C2M1 = {
    .nTypeId = VNTT_C2M1, .nStateBytes = static_cast<int32_t>(sizeof(VNC2M1_STATE)),
    .pszCode = kName, .dwSoundGroup = VNC2M1_SOUND_GROUP, .nEndPhase = VN_C2M1_LOST,
    .dwSetup = VNMISSION_SETUP_MUSIC_LATER | VNMISSION_SETUP_OVERLAY, .sequences = kSequenceFiles,
    .preload = kPreload, .areas = kAreas, .dialogues = kDialogues, .sequenceEnds = kSequenceEnds,
    .steps = kSteps, .create = Create, .frame = Frame, .destroy = Destroy, .own = Own};
