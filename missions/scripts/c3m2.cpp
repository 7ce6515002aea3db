// The three islands as a row over the mission frame: a state machine the frame runs, the gongs
// that open the teleporter pads, the Cortexes' respawning bugs, the fly-bys and the retrieval.
#include "missions/scripts/c3m2.h"

#include <algorithm>
#include <cstdio>
#include <initializer_list>
#include <string>
#include <string_view>

#include "creatures/bugai.h"
#include "creatures/bughole.h"
#include "effects/setpieces/ambient.h"
#include "effects/weapons/firespot.h"
#include "engine/collide/collide.h"
#include "engine/kernel/frametime.h"
#include "engine/kernel/tasktypes.h"
#include "engine/sprite/sprite.h"
#include "interface/hud/hudtask.h"
#include "interface/hud/services.h"
#include "interface/tactmap/mappointer.h"
#include "interface/tactmap/tactmap.h"
#include "interface/talkhead/talkhead.h"
#include "missions/control/services/rzone.h"
#include "missions/control/services/services.h"
#include "missions/control/services/striketeam.h"
#include "missions/scripts/frame.h"
#include "platform/random.h"
#include "platform/trace.h"
#include "shell/locale.h"
#include "shell/sound/sound.h"
#include "world/bstar/bstar.h"
#include "world/fobj/common_scenery.h"
#include "world/fobj/teleporter.h"
#include "world/flyby/flyby.h"
#include "world/mission/effecttexture.h"
#include "world/mission/misscont.h"
#include "world/mission/missionevents.h"
#include "world/mission/missiontasks.h"
#include "world/mover/mover.h"
#include "world/unitman/unitman.h"
#include "world/unittype/unittype.h"

// The mission's code compares unit types against these enum values; kCortexKind below must equal
// the Cortex's value 13, so the build stops here if the numbering moves.
static_assert(VN_UNIT_TYPE_BUG_CORTEX == 13 && VN_UNIT_TYPE_BUG_BLISTERBOMBER == 17 &&
              VN_UNIT_TYPE_BUG_RHINO == 22 && VN_UNIT_TYPE_BUG_WORKER == 27 &&
              VN_UNIT_TYPE_PE_EGG_CLUSTER == 33 && VN_UNIT_TYPE_PE_BUGHOLE == 34 &&
              VN_UNIT_TYPE_PE_TELEPORTER == 63);
// Every sequence slot of this mission must fit in the head's sequence table.
static_assert(VNC3M2_SEQUENCES <= VNMISSION_SEQUENCES);
// One Cortex pointer per island, from VNC3M2_CORTEX_POINTER on, must fit in the head's pointer
// table.
static_assert(VNC3M2_CORTEX_POINTER + VNC3M2_ISLANDS <= VNMISSION_POINTERS);

namespace {

// Passed with every node lookup, written at the head of traces and given to the row as its code.
constexpr char kName[] = "C3M2";
constexpr uint32_t kSoundGroup = 0x100000;
// RingGong zeroes fGongTime; once it passes this, Frame moves a RING_GONG phase back to
// WAIT_ALL_BUGS_DEAD.
constexpr float kGongSeconds = 2.0f;
constexpr int32_t kGongDoneSound = 338, kMarkerSound = 328, kSpawnSound = 327;
// Marker raises the sprite this far above the feature it found, after playing the marker sound at
// the feature itself.
constexpr float kMarkerLift = 6.5f;
constexpr uint32_t kMarkerFlags = 0x8ac8;
constexpr uint32_t kMarkerSetId = 1638;
constexpr char kMarkerTexture[] = "sprites/effects/Fx_01.ppm";
// PulseMarker scales the sprite by kPulse each call and snaps it back to 1 below kPulseLeast: from
// 1.0 that is 16 shrinks (0.9^15 is about 0.206, 0.9^16 about 0.185), then the cycle restarts.
constexpr float kPulse = 0.9f, kPulseLeast = 0.2f;
// The strike team still outside: selectable, neither out of play nor never sighted.
constexpr uint32_t kTeamExclude = VNUNIT_F_NEVER_SIGHTED | VNUNIT_F_OUT_OF_PLAY;
// Passed with kTeamExclude to the unit manager's counts and lists of live platoon units.
constexpr uint32_t kTeamInclude = VNUNIT_F_SELECTABLE;
// What counts for the last bug: a seen bug, or a seen egg cluster.
constexpr uint32_t kBug = VNUNIT_F_IMMUNE2;
// Counts drops any unit without this bit; kBug then chooses between the bug test and the
// egg-cluster test.
constexpr uint32_t kSeen = VNUNIT_F_OBSERVABLE;
// The gold pointer on a temple whose gong is still to ring.
constexpr VNMISSION_MARK kGongMark{0, 0.0f, 15, 0x400, 0xFFFFC020u, true};
// The violet pointer that follows a living Cortex, ringed: the bugs about it are red dots.
constexpr int32_t kCortexKind = 13;
// Marked on each living Cortex at deployment and cleared in vnC3M2_BugKilled when that Cortex
// dies.
constexpr VNMISSION_MARK kCortexMark{0, 0.0f, kCortexKind, VNTACTMAP_POINTER_PULSE, 0xFFA800FFu, true};
// The HUD's line of the soldiers a pad left behind covers the message line this long: the
// retrieval zone's line may follow on the message line in the same frame as the team comes home.
constexpr float kSoldiersLineSeconds = 8.0f;

// One file per sequence slot, handed to the row; the VNC3M2_SEQ_* slots used below select among
// them.
constexpr const char* kSequenceFiles[VNC3M2_SEQUENCES] = {"Export/SSE/c3m2/c3m2_dropship.SSE",
                                                          "Export/SSE/c3m2/c3m2_retin.sse",
                                                          "Export/SSE/c3m2/c3m2_retout.sse"};
constexpr const char* kPreload[] = {"Export/Pows/retboat.pow", "Export/Pows/MedEvacBoat.pow",
                                    "Export/Pows/captureboat.pow"};
// Index k names "TP" followed by k+1; the width 5 holds "TP10" with its terminator, and Create and
// MarkerArea both look nodes up through this table.
constexpr char kPadNodes[VNC3M2_MARKERS][5] = {"TP1", "TP2", "TP3", "TP4", "TP5",
                                               "TP6", "TP7", "TP8", "TP9", "TP10"};

// An island: where its new bugs go, its spawn pad (by its index among "TP1" to "TP10": "TP2",
// "TP5", "TP8"), and the node and reach within which a kill is the island's.
struct Island {
  // Spawn sends each new bug's region to one of these four, picked by PLAT_Rand() % 4.
  const char* apszNodes[4];
  // An index into avPadSpots, which Create fills from kPadNodes.
  int32_t nSpawnSpot;
  const char* pszNear;
  // vnC3M2_BugKilled counts a death for this island when the dead unit lies within this reach of
  // pszNear.
  float fNear;
};
// The reaches can overlap, so one kill may match several islands; vnC3M2_BugKilled loops over all
// three, and the last match sets nSpawnIsland.
constexpr Island kIslands[VNC3M2_ISLANDS] = {
    {{"ISLE1", "ISL1A", "ISL1B", "ISL1C"}, 1, "TEMP1", 250.0f},
    {{"ISLE2", "ISL2A", "ISL2B", "ISL2C"}, 4, "ISLE2", 300.0f},
    {{"ISLE3", "ISL3A", "ISL3B", "ISL3C"}, 7, "TEMP3", 350.0f},
};

struct Gong {
  const char* pszTemple;
  uint32_t dwFlag;
  int32_t nSound;
  // StartFireRing lights one ring of flames at each of these two spots when the gong rings.
  SPW_VECTOR avRings[2];
  // RingGong sets this as the phase, so Frame's gong timer can run for it.
  int32_t nState;
  // The marker slot RingGong fills at the temple: 1, 4 and 7 are also the islands' spawn-pad
  // indexes, and kAreas has no entry for these slots, so only a gong ever sets them.
  int32_t nMarker;
};
constexpr Gong kGongs[VNC3M2_ISLANDS] = {
    {"TEMP1", VNC3M2_F_GONG_1, 330, {{184.5f, 838.2f, 64.2f}, {206.9f, 854.7f, 64.2f}},
     VN_C3M2_STATE_RING_GONG_1, 1},
    {"TEMP2", VNC3M2_F_GONG_2, 331, {{819.6f, 846.7f, 65.2f}, {847.9f, 849.6f, 65.2f}},
     VN_C3M2_STATE_RING_GONG_2, 4},
    {"TEMP3", VNC3M2_F_GONG_3, 332, {{208.3f, 170.0f, 60.7f}, {189.3f, 190.3f, 60.7f}},
     VN_C3M2_STATE_RING_GONG_3, 7},
};
// Played at the temple together with each gong's own sound.
constexpr int32_t kGongSound2 = 329;

// The marker colours, as the sprite keeps its four bytes.
constexpr uint32_t Bytes(uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
  // a goes to the low byte and d to the top one: Bytes(255, 0, 0, 255) is 0xFF0000FF.
  return a | b << 8 | c << 16 | d << 24;
}
// Indexed by the colour argument of Marker; AddPadMarker falls back to kWhite outside this range,
// and the areas use 1, 2 and 4 while gongs use 0.
constexpr uint32_t kMarkerColours[] = {
    Bytes(255, 0, 255, 255), Bytes(0, 0, 255, 255),   Bytes(0, 255, 0, 255),
    Bytes(255, 0, 0, 255),   Bytes(255, 255, 0, 255), Bytes(45, 45, 235, 255),
    Bytes(235, 45, 45, 255), Bytes(235, 45, 255, 255), Bytes(45, 235, 45, 255)};
constexpr uint32_t kWhite = Bytes(255, 255, 255, 255);

// Sound only because the row's nStateBytes makes every head of this mission a VNC3M2_STATE.
VNC3M2_STATE* S(VNMISSION_HEAD* h) { return static_cast<VNC3M2_STATE*>(h); }
float R() { return vnMISSION_Rand01(); }

void PlayAt(int32_t sound, const SPW_VECTOR& at) { vnSOUND_PlayEffect(sound, &at.x); }

VNPLAYER* Computer() { return vnMISSION_ComputerPlayer(); }

// A unit that holds back the last-bug step: a seen bug other than a chameleon or a hopper, or a
// seen egg cluster.
bool Counts(const VNUNIT* u) {
  // Dead or unseen units never hold the step back, whatever their type.
  if (vnUNIT_IsDeadUnit(u) || !(u->dwFlags & kSeen)) return false;
  if (u->dwFlags & kBug)
    return u->nType != VN_UNIT_TYPE_BUG_CHAMELEON && u->nType != VN_UNIT_TYPE_BUG_HOPPER;
  // A unit without the bug bit counts only as an egg cluster.
  return u->nType == VN_UNIT_TYPE_PE_EGG_CLUSTER;
}

// The island of the temple nearest the unit, or -1 when the level has no temple.
int32_t IslandOf(const VNC3M2_STATE* s, const VNUNIT* u) {
  // Islands without a temple node are skipped; -1 remains only when none of the three was found.
  int32_t best = -1;
  float bestD2 = 0.0f;
  for (int32_t i = 0; i < VNC3M2_ISLANDS; ++i) {
    if (!s->abTemples[i]) continue;
    const float d2 = SPW_VecDistSq(&u->vPos, &s->avTemples[i]);
    // Squared distances keep the order of the true ones; on a tie the earlier island stays.
    if (best < 0 || d2 < bestD2) best = i, bestD2 = d2;
  }
  return best;
}

// The locale's line filled with the values, as long as the HUD shows a line.
std::string Filled(int32_t line, std::initializer_list<std::string_view> values) {
  // The result is cut to the HUD's message size, then copied into the returned string.
  char text[VNHUD_MESSAGE_SIZE];
  vnLOCALE_Fill(text, sizeof text, vnLOCALE_GetLine(line), values);
  return text;
}

// A part added to a list as the locale joins two parts, the list so far first.
void AddToList(std::string* list, const std::string& part) {
  *list = list->empty() ? part : Filled(VNC3M2_LINE_LIST, {*list, part});
}

// The notice of that line naming the numbers of the bits set among the three from `first`.
std::string Numbers(int32_t line, uint32_t bits, uint32_t first) {
  // For bits with first and first << 2 set, the list grows "1", then joins "3" through
  // VNC3M2_LINE_LIST, and that list fills the line's single value.
  std::string numbers;
  for (int32_t i = 0; i < VNC3M2_ISLANDS; ++i)
    if (bits & first << i) AddToList(&numbers, std::to_string(i + 1));
  return Filled(line, {numbers});
}

SGE_TASK* ControllerOf(uint32_t id) {
  // An id of 0 means no unit; an unknown unit or one without a controller also yields nullptr, so
  // callers test a single pointer.
  const VNUNIT* unit = id ? vnUNITMAN_GetUnit(id) : nullptr;
  return unit ? unit->pController : nullptr;
}

int32_t PulseMarker(SPW_SPRITE* sprite, void*) {
  sprite->fHalfWidth *= kPulse;
  sprite->fHalfHeight *= kPulse;
  // Both half sizes restart at 1.0, whatever size the sprite was created with.
  if (sprite->fHalfWidth < kPulseLeast) sprite->fHalfWidth = sprite->fHalfHeight = 1.0f;
  // Returned for every call, so the pulse runs on each time the sprite calls it.
  return 1;
}

void AddPadMarker(VNC3M2_STATE* s, const SPW_VECTOR& at, int32_t colour) {
  SPW_SCENE* scene = vnMISSCONT_GetScene();
  // Without a scene or the marker sprite set that Create made, no marker appears.
  if (!scene || !s->pMarkerSet) return;
  const uint32_t c = colour >= 0 && colour < static_cast<int32_t>(std::size(kMarkerColours))
                         ? kMarkerColours[colour]
                         : kWhite;
  // All four corners get the same colour, so the sprite is one flat tint.
  const uint32_t colours[4] = {c, c, c, c};
  const SPW_SPRITEPLACE place{at.x, at.y, at.z, 0.0f, {0.0f, 0.0f}, 1.0f};
  // The pulse is hooked only onto a sprite that was actually created.
  if (SPW_SPRITE* sprite =
          SPW_CreateSprite(scene, s->pMarkerSet, &place, 1.0f, 1.0f, 1.0f, colours, kMarkerFlags))
    SPW_SetSpriteUserData(sprite, PulseMarker, nullptr);
}

// The marker of an area: at the strange item nearest the node; without one there is nothing to
// mark.
void Marker(VNC3M2_STATE* s, const BSTAR_Node* node, int32_t marker, int32_t colour) {
  // The slot is flagged before the search, so an area with no item nearby is traced once and never
  // searched again.
  if (s->abMarkers[marker]) return;
  s->abMarkers[marker] = 1;
  SPW_TREENODE* found = nullptr;
  SPW_SCENE* scene = vnMISSCONT_GetScene();
  if (!scene || !SPW_CollideNearestByName(scene, VNC3M2_MARKER_ITEM, &node->vCentre, &found) ||
      !found || !found->pItem) {
    PLAT_Trace("%s: no \"%s\" by \"%s\"; no marker\n", kName, VNC3M2_MARKER_ITEM, node->szName);
    return;
  }
  // The sprite sits at the feature's own position, not at the node's centre.
  SPW_VECTOR at = vnFOBJ_FeaturePosition(found->pItem);
  PlayAt(kMarkerSound, at);
  at.z += kMarkerLift;
  AddPadMarker(s, at, colour);
}

void StartFireRing(const SPW_VECTOR& at) {
  VNUNIT_CREATE c{};
  c.nType = VN_UNIT_TYPE_PROJECTILE_FLAME_MANAGER;
  c.dwPlayer = vnUNITMAN_GetComputerPlayerId();
  c.vPos = at;
  c.vDir = {1.0f, 0.0f, 0.0f};
  c.nBinding = 1;
  // Without a unit-manager task, or if creation fails, no flames are lit.
  const VNUNIT* unit = vnUNITMAN_GetTask() ? vnUNITMAN_CreateUnit(&c, nullptr) : nullptr;
  if (!unit || !unit->pController) return;
  VNFIRESPOT_RECORD spot{};
  // The first flame starts 1.2 above the ring's spot; the loop then moves x and y only.
  spot.vPos[0] = at.x, spot.vPos[1] = at.y, spot.vPos[2] = at.z + 1.2f;
  spot.fSize = 1.2f;
  spot.fLife = -1.0f;
  spot.afKeep[0] = 50.0f, spot.afKeep[1] = 10.0f;
  spot.dwKind = VNFIRESPOT_KIND_COLOURED;
  // Four flames each moving one coordinate, then four moving both.
  const float signs[8][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}, {1, -1}, {1, 1}, {-1, 1}, {-1, -1}};
  // The record carries over between flames: for k below 4 only the signed coordinate moves, so
  // flame 2 moves y but keeps flame 1's x; flames 4 to 7 move both, each up to 0.5 times R() out.
  for (int32_t k = 0; k < 8; ++k) {
    if (k < 4) {
      if (signs[k][0] != 0.0f) spot.vPos[0] = at.x + signs[k][0] * 0.5f * R();
      if (signs[k][1] != 0.0f) spot.vPos[1] = at.y + signs[k][1] * 0.5f * R();
    } else {
      spot.vPos[0] = at.x + signs[k][0] * 0.5f * R();
      spot.vPos[1] = at.y + signs[k][1] * 0.5f * R();
    }
    SGE_Send(unit->pController, SGM_FLAME_ADDSPOT, SGE_PtrParam(&spot), 0);
  }
}

void RingGong(VNC3M2_STATE* s, int32_t gong, const BSTAR_Node* node) {
  const Gong& g = kGongs[gong];
  // A gong rings only once: a second soldier in the temple area does nothing.
  if (s->dwFlags & g.dwFlag) return;
  s->dwFlags |= g.dwFlag;
  PLAT_Trace("%s: gong %d rings\n", kName, gong + 1);
  vnMISSION_Unmark(s, -1, VNC3M2_GONG_POINTER + gong);
  // Pads open only when this is the third gong, since vnC3M2_EnableTeleporters needs all three
  // flags.
  vnC3M2_EnableTeleporters(s);
  PlayAt(g.nSound, node->vCentre);
  PlayAt(kGongSound2, node->vCentre);
  for (const SPW_VECTOR& ring : g.avRings) StartFireRing(ring);
  // A late gong sends the states back to the last bug: what they wait for stays set.
  s->nPhase = g.nState;
  Marker(s, node, g.nMarker, 0);
  // Starts the kGongSeconds wait that Frame checks.
  s->fGongTime = 0.0f;
}

// The areas: a soldier of any side that enters.
template <int32_t gong>
void GongArea(VNMISSION_HEAD* h, const VNUNIT* unit) {
  // Only soldiers trigger the areas; other units entering do nothing.
  if (!(unit->dwFlags & VNUNIT_F_SOLDIER)) return;
  // If the temple node is missing the gong cannot ring, and its pointer stays.
  if (const BSTAR_Node* node = vnMISSION_FindNode(kName, kGongs[gong].pszTemple))
    RingGong(S(h), gong, node);
}
template <int32_t marker, int32_t colour>
void MarkerArea(VNMISSION_HEAD* h, const VNUNIT* unit) {
  // As with gongs, a missing pad node leaves the marker unplaced and its slot unflagged.
  if (!(unit->dwFlags & VNUNIT_F_SOLDIER)) return;
  if (const BSTAR_Node* node = vnMISSION_FindNode(kName, kPadNodes[marker]))
    Marker(S(h), node, marker, colour);
}

// Pads are paired by colour: TP1 and TP9 use colour 1, TP3 and TP4 colour 2, TP6 and TP7 colour 4;
// the spawn pads and TP10 have no area.
const VNMISSION_AREA kAreas[] = {
    {"TEMP1", 0, GongArea<0>, true}, {"TEMP2", 0, GongArea<1>, true},
    {"TEMP3", 0, GongArea<2>, true}, {"TP1", 0, MarkerArea<0, 1>, true},
    {"TP3", 0, MarkerArea<2, 2>, true}, {"TP4", 0, MarkerArea<3, 2>, true},
    {"TP6", 0, MarkerArea<5, 4>, true}, {"TP7", 0, MarkerArea<6, 4>, true},
    {"TP9", 0, MarkerArea<8, 1>, true},
};

void SendPads(VNC3M2_STATE* s, SGE_PARAM on) {
  // Only the pads in VNC3M2_GONG_PADS are sent to, and only those whose pad id and teleporter
  // controller vnC3M2_FindSpecialUnits recorded.
  for (int32_t pad : VNC3M2_GONG_PADS)
    if (SGE_TASK* controller = s->adwPads[pad] ? ControllerOf(s->adwPadUnits[pad]) : nullptr)
      SGE_Send(controller, SGM_TELEPORTER_ENABLE, on, static_cast<SGE_PARAM>(s->adwPads[pad]));
}

void SpawnBug(VNC3M2_STATE* s, const SPW_VECTOR& pad, int32_t type, const BSTAR_Node* dest) {
  VNUNIT_CREATE c{};
  c.nType = type;
  c.dwPlayer = vnUNITMAN_GetComputerPlayerId();
  const float dx = R(), dy = R();
  // One coin decides the sign of both offsets, so a bug lands to one side of the pad on both axes,
  // positive or negative, never mixed.
  const bool forward = PLAT_Rand() % 2 == 0;
  c.vPos = {pad.x + (forward ? dx : -dx), pad.y + (forward ? dy : -dy), pad.z};
  c.vDir = {0.0f, 1.0f, 0.0f};
  c.nBinding = 1;
  c.nVariant = 1;
  VNUNIT* unit = vnUNITMAN_GetTask() ? vnUNITMAN_CreateUnit(&c, nullptr) : nullptr;
  if (!unit) {
    PLAT_Trace("C3M2: Unable to generate a new bug\n");
    return;
  }
  // The mover gets the same jittered spot as the creation record.
  if (unit->pMover) SGE_Send(unit->pMover, SGM_MOVER_SET_POSITION, SGE_PtrParam(&c.vPos), 0);
  PlayAt(kSpawnSound, unit->vPos);
  const SPW_VECTOR glow{unit->vPos.x, unit->vPos.y, unit->vPos.z + 6.0f};
  // Warriors get a glow 2.5 wide, other types 1; both are 6 tall, placed 6 above the bug.
  const float size[2] = {type == VN_UNIT_TYPE_BUG_WARRIOR ? 2.5f : 1.0f, 6.0f};
  vnEFFECTSPRITE_Show(&s->glow, &glow, size);
  // Without the destination node or a controller the bug keeps its default region.
  if (unit->pController && dest)
    SGE_Send(unit->pController, SGM_BUG_SET_REGION, SGE_PtrParam(dest), 0);
}

void Spawn(VNC3M2_STATE* s) {
  s->fSpawnTime = 0.0f;
  // Each call, even one that spawns nothing, starts a new wait of 1 plus up to 10 times R()
  // seconds.
  s->fSpawnInterval = 1.0f + 10.0f * R();
  const int32_t island = s->nSpawnIsland;
  // An empty stack only clears the pending flag.
  if (s->dwSpawnCount == 0) {
    s->bSpawnPending = 0;
    return;
  }
  // If the island is out of range or its Cortex is dead (-1), nothing is created, but the entry is
  // still popped below.
  if (island >= 0 && island < VNC3M2_ISLANDS && s->anCortex[island] != -1) {
    const Island& is = kIslands[island];
    const BSTAR_Node* dest = vnMISSION_FindNode(kName, is.apszNodes[PLAT_Rand() % 4]);
    // The stack is popped from its top, so the newest kill spawns first.
    const int32_t type = vnC3M2_SpawnType(s->anSpawnStack[s->dwSpawnCount - 1]);
    SpawnBug(s, s->avPadSpots[is.nSpawnSpot], type, dest);
  }
  if (--s->dwSpawnCount == 0) s->bSpawnPending = 0;
}

void FlyBy(VNC3M2_STATE* s) {
  SPW_VECTOR from = vnMISSION_CameraAt();
  // Started at the camera; Own clears pFlyBy when the fly-by reports SGM_VN_FLYBY_DONE.
  s->pFlyBy = SGE_CreateTask(VNTT_FLYBY, s->pTask, nullptr, SGE_PtrParam(&from), VNFLYBY_UNSEEN);
  s->fFlyByTime = 0.0f;
  // A later fly-by waits 5 plus up to 15 times R() seconds.
  s->fFlyByInterval = 5.0f + 15.0f * R();
}

void Frame(VNMISSION_HEAD* h) {
  VNC3M2_STATE* s = S(h);
  const float delta = SGE_GetFrameDelta();
  s->fGongTime += delta;
  s->fFlyByTime += delta;
  s->fSpawnTime += delta;
  // At most one bug appears per frame, spaced by the interval Spawn draws.
  if (s->bSpawnPending && s->fSpawnTime > s->fSpawnInterval) Spawn(s);
  if (s->fFlyByTime > s->fFlyByInterval) FlyBy(s);
  // The range test rests on RING_GONG_1 to RING_GONG_3 being consecutive, as VNC3M2_STATE_NAMES
  // lists them.
  if (s->nPhase >= VN_C3M2_STATE_RING_GONG_1 && s->nPhase <= VN_C3M2_STATE_RING_GONG_3 &&
      s->fGongTime > kGongSeconds) {
    const bool last = s->nPhase == VN_C3M2_STATE_RING_GONG_3;
    s->nPhase = VN_C3M2_STATE_WAIT_ALL_BUGS_DEAD;
    // After the third gong the sound plays at the camera, otherwise at TP10; without a TP10 node
    // there is no sound, though the phase still changes.
    if (const BSTAR_Node* tp10 = vnMISSION_FindNode(kName, "TP10"))
      PlayAt(kGongDoneSound, last ? vnMISSION_CameraAt() : tp10->vCentre);
  }
  vnC3M2_UpdateState(s);
  // The same ordering puts WAIT_ALL_BUGS_DEAD and the three gong states in one range, where the
  // HUD's list of what is left is kept current.
  if (s->nPhase >= VN_C3M2_STATE_WAIT_ALL_BUGS_DEAD && s->nPhase <= VN_C3M2_STATE_RING_GONG_3)
    vnC3M2_ShowWhatIsLeft(s);
  if (s->nPhase == VN_C3M2_STATE_WAIT_RETRIEVAL_ALL_INSIDE) vnC3M2_NameTheWaited(s, delta);
}

void Create(VNMISSION_HEAD* h) {
  VNC3M2_STATE* s = S(h);
  PLAT_Trace("c3m2 start!\n");
  // -1 marks an island without a living Cortex; vnC3M2_FindSpecialUnits then fills slots from the
  // start.
  for (int32_t& id : s->anCortex) id = -1;
  if (const int32_t texture = vnMISSCONT_GetEffectTextureID(kMarkerTexture)) {
    // One quarter of the texture, from u 0.5 to 1 and v 0 to 0.5, in half-size steps.
    const SPW_UV start{0.5f, 0.0f}, end{1.0f, 0.5f}, step{0.5f, 0.5f}, size{0.5f, 0.5f};
    s->pMarkerSet = SPW_CreateSpriteSet(texture, kMarkerSetId, &start, &end, &step, &size, 1.0f);
  }
  if (!s->pMarkerSet) PLAT_Trace("%s: no marker sprites \"%s\"\n", kName, kMarkerTexture);
  for (int32_t k = 0; k < VNC3M2_MARKERS; ++k)
    if (const BSTAR_Node* node = vnMISSION_FindNode(kName, kPadNodes[k])) {
      s->avPadSpots[k] = node->vCentre;
      // Each pad spot is dropped to the ground; a missing node leaves its spot as it was.
      vnEFFECT_DropPointToSurface(&s->avPadSpots[k]);
    }
  for (int32_t i = 0; i < VNC3M2_ISLANDS; ++i)
    if (const BSTAR_Node* temple = vnMISSION_FindNode(kName, kGongs[i].pszTemple)) {
      s->avTemples[i] = temple->vCentre;
      s->abTemples[i] = 1;
    }
  s->pRZone = vnMISSION_AddRetrievalZone(kName);
  // Flags are cleared before the state machine runs, which reads them at once.
  s->dwFlags = 0;
  // vnC3M2_SetState runs vnC3M2_UpdateState at once: BEGIN opens the dropship and passes straight
  // to WAIT_DEPLOYMENT within this call.
  vnC3M2_SetState(s, VN_C3M2_STATE_BEGIN);
  vnEFFECTSPRITE_Create(&s->glow);
  vnTactMap_HideTimer();
  // Must come before vnC3M2_DisableTeleporters, which sends only to pads this search recorded.
  vnC3M2_FindSpecialUnits(s);
  vnC3M2_DisableTeleporters(s);
  s->fSpawnInterval = 1.0f + 10.0f * R();
}

void Destroy(VNMISSION_HEAD* h) {
  VNC3M2_STATE* s = S(h);
  PLAT_Trace("c3m2 destroy!\n");
  vnEFFECTSPRITE_Free(&s->glow);
  // The fly-by task is told to destroy itself, and the pointer is dropped either way.
  if (s->pFlyBy) SGE_Send(s->pFlyBy, SGM_TASK_DESTROY, 0, 0);
  s->pFlyBy = nullptr;
  if (s->pMarkerSet) SPW_FreeSpriteSet(s->pMarkerSet);
  s->pMarkerSet = nullptr;
}

// One boat, however often the lieutenant calls.
void CallRetrieval(VNC3M2_STATE* s) {
  // The flag stays clear when the boat call is refused, so a later call can try again.
  if (vnMISSION_CallBoat(s, VNC3M2_SEQ_RET_IN, SGF_C3M2_BOAT_LANDED) != VNMISSION_BOAT::REFUSED)
    s->dwFlags |= VNC3M2_F_RETRIEVAL_CALLED;
}

// An egg cluster's death stops the bug hole's waves; without a hole there is none to stop.
void FeatureKilled(VNC3M2_STATE* s, uint32_t id, SGE_PARAM type) {
  const VNUNIT* unit = vnUNITMAN_GetUnit(id);
  // A unit already gone is judged by the type the event carried.
  if ((unit ? unit->nType : type) != VN_UNIT_TYPE_PE_EGG_CLUSTER) return;
  // dwBugHole is 0 unless vnC3M2_FindSpecialUnits saw a bug hole, and then no controller is found.
  SGE_TASK* hole = ControllerOf(s->dwBugHole);
  if (!hole) {
    PLAT_Trace("%s: an egg cluster fell but no bug hole is kept; no wave stops\n", kName);
    return;
  }
  SGE_Send(hole, SGM_BUGHOLE_DEACTIVATE, 0, 0);
}

// Returns true for each message this mission handles; default hands the rest back to the frame,
// and answer starts at 0.
bool Own(VNMISSION_HEAD* h, int32_t msg, SGE_PARAM p1, SGE_PARAM p2, SGE_RESULT* answer) {
  VNC3M2_STATE* s = S(h);
  *answer = 0;
  switch (msg) {
    // Answers 1 to each area-left event.
    case SGM_VN_MISSCONT_EVENT_AREA_LEFT: *answer = 1; return true;
    case SGM_VN_MISSCONT_EVENT_DROPSHIP_COMPLETE: PLAT_Trace("Dropship complete!\n"); return true;
    case SGM_VN_MISSCONT_EVENT_DROPSHIP_LANDED: return true;
    case SGM_VN_MISSCONT_EVENT_FEATURE_KILLED:
      FeatureKilled(s, static_cast<uint32_t>(p1), p2);
      return true;
    case SGM_VN_MISSCONT_EVENT_BUG_KILLED:
      vnC3M2_BugKilled(s, static_cast<int32_t>(p1), static_cast<int32_t>(p2));
      return true;
    case SGM_VN_MISSCONT_EVENT_LT_CALL_RETRIEVAL: CallRetrieval(s); return true;
    case SGM_VN_MISSCONT_EVENT_LEFT_BEHIND:
      vnC3M2_LeftBehind(s, SGE_ParamPtr<const VNTELEPORTER_LEFT>(p1));
      return true;
    case SGM_VN_MISSCONT_EVENT_DROPSHIP_DISEMBARK:
      vnMISSION_Disembark(s, VNC3M2_SEQ_DROPSHIP, p1, p2);
      return true;
    // Sent by DropshipEnded; WAIT_DEPLOYMENT waits for this flag.
    case SGM_VN_MISSION_OWN: s->dwFlags |= VNC3M2_F_DEPLOYED; return true;
    case SGM_VN_FLYBY_DONE:
      s->pFlyBy = nullptr;
      *answer = 1;
      return true;
    default: return false;
  }
}

void DropshipEnded(VNMISSION_HEAD* h) {
  // Sent by message rather than setting the flag directly, so deployment passes through Own.
  SGE_Send(h->pTask, SGM_VN_MISSION_OWN, 0, 0);
  vnSOUND_StopMusic();
}

// WAIT_RETRIEVAL_LAND waits for this flag.
void BoatLanded(VNMISSION_HEAD* h) { S(h)->dwFlags |= VNC3M2_F_BOAT_LANDED; }

const VNMISSION_SEQEND kSequenceEnds[] = {
    {VNC3M2_SEQ_DROPSHIP, 0, DropshipEnded},
    {VNC3M2_SEQ_RET_IN, SGF_C3M2_BOAT_LANDED, BoatLanded},
    {VNC3M2_SEQ_RET_OUT, 0, [](VNMISSION_HEAD* h) { S(h)->dwFlags |= VNC3M2_F_BOAT_GONE; }},
};

// The boat-landed flag is the only step, the same flag CallRetrieval hands to vnMISSION_CallBoat.
const VNMISSION_STEP kSteps[] = {{SGF_C3M2_BOAT_LANDED, nullptr, true}};

}  // namespace

// vnC3M2_SetState prints by state index, so this order must match the states; the extra entry
// names NUMSTATES itself.
const char* const VNC3M2_STATE_NAMES[VN_C3M2_STATE_NUMSTATES + 1] = {
    "VN_C3M2_STATE_BEGIN",
    "VN_C3M2_STATE_WAIT_DEPLOYMENT",
    "VN_C3M2_STATE_WAIT_ALL_BUGS_DEAD",
    "VN_C3M2_STATE_RING_GONG_1",
    "VN_C3M2_STATE_RING_GONG_2",
    "VN_C3M2_STATE_RING_GONG_3",
    "VN_C3M2_STATE_WAIT_RETRIEVAL_LAND",
    "VN_C3M2_STATE_WAIT_RETRIEVAL_ALL_INSIDE",
    "VN_C3M2_STATE_WAIT_RETRIEVAL_GONE",
    "VN_C3M2_STATE_NUMSTATES"};

const VNTH_DEF C3M2_Dialogue_Deployed[2] = {{6, 324, 900}, VNMISSION_END};
const VNTH_DEF C3M2_Dialogue_AllBugsDead[2] = {{6, 325, 900}, VNMISSION_END};

void vnC3M2_SetState(VNC3M2_STATE* s, int32_t state) {
  // NUMSTATES is accepted, as the end state; anything beyond is ignored without a trace.
  if (state < 0 || state > VN_C3M2_STATE_NUMSTATES) return;
  PLAT_Trace("C3M2 Changed State [%s]\n", VNC3M2_STATE_NAMES[state]);
  s->nPhase = state;
  // Every change clears the timer flag.
  s->dwFlags &= ~VNC3M2_F_TIMER;
  // Runs the new state at once, so states that need no waiting chain through within one call.
  vnC3M2_UpdateState(s);
}

void vnC3M2_UpdateState(VNC3M2_STATE* s) {
  switch (s->nPhase) {
    case VN_C3M2_STATE_BEGIN:
      vnMISSION_Open(s, VNC3M2_SEQ_DROPSHIP);
      vnMISSCONT_SetMusicFlag(1);
      vnC3M2_SetState(s, VN_C3M2_STATE_WAIT_DEPLOYMENT);
      break;
    case VN_C3M2_STATE_WAIT_DEPLOYMENT:
      // Waits for the dropship's end, which reaches Own as SGM_VN_MISSION_OWN.
      if (!(s->dwFlags & VNC3M2_F_DEPLOYED)) break;
      vnMISSION_HudLocaleLine(s, VNC3M2_LINE_DEPLOYED);
      // A starting value, so vnC3M2_ShowWhatIsLeft writes a line only once the set changes.
      s->dwLeft = vnC3M2_WhatIsLeft(s);
      // Temples whose gong already rang, or whose node was not found, get no pointer.
      for (int32_t i = 0; i < VNC3M2_ISLANDS; ++i)
        if (!(s->dwFlags & kGongs[i].dwFlag) && s->abTemples[i])
          vnMISSION_Mark(s, -1, VNC3M2_GONG_POINTER + i, s->avTemples[i], kGongMark);
      for (int32_t i = 0; i < VNC3M2_ISLANDS; ++i)
        if (s->anCortex[i] != -1)
          vnMISSION_MarkUnit(s, VNC3M2_CORTEX_POINTER + i,
                             vnUNITMAN_GetUnit(static_cast<uint32_t>(s->anCortex[i])), kCortexMark);
      vnMISSION_Say(s, C3M2_Dialogue_Deployed);
      s->fFlyByTime = 0.0f;
      // The first fly-by waits 5 plus up to 10 times R() seconds.
      s->fFlyByInterval = 5.0f + 10.0f * R();
      vnC3M2_SetState(s, VN_C3M2_STATE_WAIT_ALL_BUGS_DEAD);
      break;
    case VN_C3M2_STATE_WAIT_ALL_BUGS_DEAD:
      vnC3M2_CheckAllBugsDead(s);
      if (!(s->dwFlags & VNC3M2_F_ALL_BUGS_DEAD)) break;
      vnMISSION_Say(s, C3M2_Dialogue_AllBugsDead);
      vnMISSION_HudLocaleLine(s, VNC3M2_LINE_ALL_DEAD);
      // The zone closed below sets its own line before the HUD draws: this one covers it.
      vnMISSION_TimedHudLine(s, vnLOCALE_GetLine(VNC3M2_LINE_ALL_DEAD), VNC3M2_ALL_DEAD_LINE_SECONDS);
      if (s->pRZone) {
        // Pointer slot 0 is placed only if it is empty (-1).
        if (s->anPointers[0] == -1) vnMISSION_PutZonePointer(s, 0, s->pRZone->vCentre);
        vnMISSCONT_DisableRZone(s->pRZone);
      }
      vnC3M2_SetState(s, VN_C3M2_STATE_WAIT_RETRIEVAL_LAND);
      break;
    case VN_C3M2_STATE_WAIT_RETRIEVAL_LAND:
      if (!(s->dwFlags & VNC3M2_F_BOAT_LANDED)) break;
      if (s->pRZone) vnMISSCONT_UnlockRZoneDoor(s->pRZone);
      // The team still outside when the boat lands: vnC3M2_NameTheWaited names stragglers only
      // once some have boarded.
      s->nTeamAtBoat = vnUNITMAN_CountLivePlatoonUnits(kTeamExclude, kTeamInclude);
      vnC3M2_SetState(s, VN_C3M2_STATE_WAIT_RETRIEVAL_ALL_INSIDE);
      break;
    case VN_C3M2_STATE_WAIT_RETRIEVAL_ALL_INSIDE:
      // With no human player the count is 0, and the boat leaves.
      s->nLiveTeam = vnUNITMAN_GetHumanPlayer()
                         ? vnUNITMAN_CountLivePlatoonUnits(kTeamExclude, kTeamInclude)
                         : 0;
      if (s->nLiveTeam != 0) break;
      s->dwFlags |= VNC3M2_F_ALL_INSIDE;
      vnMISSCONT_PlayEndgameMusic();
      vnMISSION_StartSequence(s, VNC3M2_SEQ_RET_OUT);
      vnC3M2_SetState(s, VN_C3M2_STATE_WAIT_RETRIEVAL_GONE);
      break;
    case VN_C3M2_STATE_WAIT_RETRIEVAL_GONE:
      if (!(s->dwFlags & VNC3M2_F_BOAT_GONE)) break;
      // NUMSTATES does nothing in vnC3M2_UpdateState, so the machine rests there.
      vnC3M2_SetState(s, VN_C3M2_STATE_NUMSTATES);
      vnMISSION_HoldWin(s);
      break;
    default: break;
  }
}

int32_t vnC3M2_SpawnType(int32_t type) {
  // Rhinos, Cortexes and workers come back as blister bombers; any other type respawns as itself.
  return type == VN_UNIT_TYPE_BUG_RHINO || type == VN_UNIT_TYPE_BUG_CORTEX ||
                 type == VN_UNIT_TYPE_BUG_WORKER
             ? VN_UNIT_TYPE_BUG_BLISTERBOMBER
             : type;
}

void vnC3M2_BugKilled(VNC3M2_STATE* s, int32_t id, int32_t type) {
  for (int32_t i = 0; i < VNC3M2_ISLANDS; ++i) {
    // A dead Cortex frees its slot and pointer; Spawn then creates nothing for that island.
    if (s->anCortex[i] != id) continue;
    s->anCortex[i] = -1;
    vnMISSION_Unmark(s, -1, VNC3M2_CORTEX_POINTER + i);
  }
  for (int32_t i = 0; i < VNC3M2_ISLANDS; ++i) {
    if (!vnMISSCONT_IsUnitNearNode(static_cast<uint32_t>(id), kIslands[i].pszNear, nullptr,
                                   kIslands[i].fNear))
      continue;
    // Set even when the stack is full, so later spawns go to the last island the kill matched.
    s->nSpawnIsland = i;
    if (s->dwSpawnCount >= VNC3M2_SPAWN_LIMIT) continue;
    // Two entries for each kill: one dead bug queues two new ones.
    s->anSpawnStack[s->dwSpawnCount++] = type;
    s->anSpawnStack[s->dwSpawnCount++] = type;
    s->bSpawnPending = 1;
    s->fSpawnTime = 0.0f;
  }
}

void vnC3M2_CheckAllBugsDead(VNC3M2_STATE* s) {
  VNPLAYER* computer = Computer();
  // Without a computer player the flag is not set.
  if (!computer) return;
  for (const VNUNIT* u : SGE_ListRecords<VNUNIT>(&computer->units))
    if (Counts(u)) return;
  s->dwFlags |= VNC3M2_F_ALL_BUGS_DEAD;
}

uint32_t vnC3M2_WhatIsLeft(const VNC3M2_STATE* s) {
  uint32_t left = 0;
  for (int32_t i = 0; i < VNC3M2_ISLANDS; ++i)
    if (!(s->dwFlags & kGongs[i].dwFlag)) left |= VNC3M2_LEFT_GONG_1 << i;
  if (VNPLAYER* computer = Computer())
    for (const VNUNIT* u : SGE_ListRecords<VNUNIT>(&computer->units))
      if (Counts(u))
        if (const int32_t island = IslandOf(s, u); island >= 0) left |= VNC3M2_LEFT_ISLAND_1 << island;
  return left;
}

void vnC3M2_ShowWhatIsLeft(VNC3M2_STATE* s) {
  const uint32_t left = vnC3M2_WhatIsLeft(s);
  // Unchanged results write nothing, so the HUD line is only refreshed on a change.
  if (left == s->dwLeft) return;
  s->dwLeft = left;
  // An empty set is stored but leaves the last line on the HUD.
  if (!left) return;
  std::string line;
  if (left & VNC3M2_LEFT_GONGS) line = Numbers(VNC3M2_LINE_GONGS_LEFT, left, VNC3M2_LEFT_GONG_1);
  // With gongs 2 and 3 left and bugs on island 1, this is the gongs line naming 2 and 3, a space,
  // then the islands line naming 1.
  if (left & VNC3M2_LEFT_ISLANDS)
    line += (line.empty() ? "" : " ") + Numbers(VNC3M2_LINE_ISLANDS_LEFT, left, VNC3M2_LEFT_ISLAND_1);
  // Kept in the state's own buffer, cut to its size.
  std::snprintf(s->szLeft, sizeof s->szLeft, "%s", line.c_str());
  vnMISSION_HudLine(s, s->szLeft);
}

int32_t vnC3M2_NameSoldiers(const VNC3M2_STATE* s, int32_t line, std::span<const uint32_t> ids,
                            std::string* out) {
  std::string names;
  int32_t named = 0;
  for (const uint32_t id : ids) {
    const VNUNIT* unit = vnUNITMAN_GetUnit(id);
    // Ids whose unit no longer exists are skipped and not counted.
    if (!unit) continue;
    const VNPLATOON_UNIT* soldier =
        vnPLATMAN_FindStrikeTeamUnit(vnMISSCONT_GetPlatoon(), static_cast<int32_t>(id));
    // A soldier missing from the strike team, or with an empty name, is given the locale's
    // nameless line.
    const char* name =
        soldier && soldier->szName[0] ? soldier->szName : vnLOCALE_GetLine(VNC3M2_LINE_NAMELESS);
    const int32_t island = IslandOf(s, unit);
    AddToList(&names, island >= 0 ? Filled(VNC3M2_LINE_ISLAND, {name, std::to_string(island + 1)}) : name);
    ++named;
  }
  *out = named ? Filled(line, {names}) : std::string();
  return named;
}

void vnC3M2_LeftBehind(const VNC3M2_STATE* s, const VNTELEPORTER_LEFT* left) {
  if (!left || left->nCount <= 0) return;
  // No more than VNTELEPORTER_MAX_UNITS ids are read.
  const auto count = static_cast<size_t>(std::min(left->nCount, VNTELEPORTER_MAX_UNITS));
  std::string line;
  if (!vnC3M2_NameSoldiers(s, VNC3M2_LINE_LEFT_BEHIND, {left->adwUnits, count}, &line)) return;
  vnMISSION_TimedHudLine(s, line.c_str(), kSoldiersLineSeconds);
}

void vnC3M2_NameTheWaited(VNC3M2_STATE* s, float delta) {
  uint32_t out[VNPLATOON_FIELDED];
  // The list is clamped to what the buffers hold.
  const int32_t n = std::min(vnUNITMAN_ListLivePlatoonUnits(kTeamExclude, kTeamInclude, out), VNPLATOON_FIELDED);
  // Any change in who is outside restarts the wait and allows a new line.
  if (n != s->nWaited || !std::equal(out, out + n, s->adwWaited)) {
    s->nWaited = n;
    std::copy(out, out + n, s->adwWaited);
    s->fWaitedTime = 0.0f;
    s->bWaitedNamed = 0;
    return;
  }
  s->fWaitedTime += delta;
  // With nobody aboard yet the zone's own line tells the team to walk in.
  if (s->bWaitedNamed || n == 0 || n >= s->nTeamAtBoat || s->fWaitedTime < VNC3M2_WAIT_LINE_SECONDS) return;
  s->bWaitedNamed = 1;
  std::string line;
  if (vnC3M2_NameSoldiers(s, VNC3M2_LINE_BOAT_WAITS, {out, static_cast<size_t>(n)}, &line))
    vnMISSION_HudLine(s, line.c_str());
}

void vnC3M2_FindSpecialUnits(VNC3M2_STATE* s) {
  VNPLAYER* computer = Computer();
  if (!computer) return;
  for (const VNUNIT* u : SGE_ListRecords<VNUNIT>(&computer->units)) {
    if (u->nType == VN_UNIT_TYPE_PE_TELEPORTER && u->pController) {
      const auto* pads =
          SGE_Ask<VNTELEPORTER_PADS>(u->pController, SGM_TELEPORTER_STATE, 0, 0);
      // Stops at the pad count the teleporter gave and at VNTELEPORTER_MAX_SWITCHES.
      for (uint32_t i = 0; pads && i < pads->dwCount && i < VNTELEPORTER_MAX_SWITCHES; ++i) {
        const int32_t index = pads->aPads[i].nIndex;
        // Pad indexes outside this mission's table are ignored.
        if (index < 0 || index >= VNC3M2_PADS) continue;
        s->adwPads[index] = pads->aPads[i].dwPad;
        s->adwPadUnits[index] = u->dwId;
      }
    } else if (u->nType == VN_UNIT_TYPE_BUG_CORTEX && s->nCortexes < VNC3M2_ISLANDS) {
      s->anCortex[s->nCortexes++] = static_cast<int32_t>(u->dwId);
    } else if (u->nType == VN_UNIT_TYPE_PE_BUGHOLE) {
      // If there are several bug holes, the last one listed is kept.
      s->dwBugHole = u->dwId;
    }
  }
}

void vnC3M2_EnableTeleporters(VNC3M2_STATE* s) {
  constexpr uint32_t all = VNC3M2_F_GONG_1 | VNC3M2_F_GONG_2 | VNC3M2_F_GONG_3;
  // Pads open only when all three gongs have rung.
  if ((s->dwFlags & all) == all) SendPads(s, 1);
}

void vnC3M2_DisableTeleporters(VNC3M2_STATE* s) { SendPads(s, 0); }

// The frame reaches all of this mission's code through this row: create, frame, destroy, messages,
// areas and sequence ends.
const VNMISSION_ROW VNMISSION_C3M2 = {
    .nTypeId = VNTT_C3M2, .nStateBytes = static_cast<int32_t>(sizeof(VNC3M2_STATE)),
    .pszCode = kName, .dwSoundGroup = kSoundGroup, .sequences = kSequenceFiles,
    .preload = kPreload, .areas = kAreas, .dialogues = VNMISSION_EVERY_END_FREES,
    .sequenceEnds = kSequenceEnds, .steps = kSteps, .create = Create, .frame = Frame,
    .destroy = Destroy, .own = Own};
