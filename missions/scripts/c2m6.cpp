// The volcano rescue: its steps, its per-frame phase routine, the eruption's volleys and fire
// balls, and the three officers who must live.
#include "missions/scripts/c2m6.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "effects/services/effectclass.h"
#include "effects/setpieces/scriptfx.h"
#include "engine/collide/collide.h"
#include "engine/dobject/dobject.h"
#include "engine/feature/feature.h"
#include "engine/kernel/frametime.h"
#include "engine/kernel/tasktypes.h"
#include "engine/object/object.h"
#include "engine/sprite/sprite.h"
#include "interface/camera/camstate.h"
#include "interface/eventicon/eventicon.h"
#include "interface/hud/services.h"
#include "interface/tactmap/mappointer.h"
#include "interface/talkhead/talkhead.h"
#include "missions/control/controller/controller.h"
#include "missions/control/controller/state.h"
#include "missions/control/seqtasks/sstask.h"
#include "missions/control/services/rzone.h"
#include "missions/control/services/services.h"
#include "missions/control/services/spawncap.h"
#include "missions/control/services/striketeam.h"
#include "missions/control/vehicles/vehicles.h"
#include "missions/scripts/frame.h"
#include "missions/scripts/frameverbs.h"
#include "platform/random.h"
#include "platform/trace.h"
#include "shell/locale.h"
#include "shell/sound/sound.h"
#include "shell/state.h"
#include "terran/handler.h"
#include "world/bstar/bstar.h"
#include "world/mission/accessors.h"
#include "world/mission/context.h"
#include "world/mission/misscont.h"
#include "world/mission/missionevents.h"
#include "world/mission/missiontasks.h"
#include "world/platoon/platman.h"
#include "world/unitman/unitman.h"
#include "world/unitman/unitmsg.h"
#include "world/unittype/unittype.h"

static_assert(VN_UNIT_TYPE_BUG_PLASMA == 21);
static_assert(VN_UNIT_TYPE_TERRAN_MIST == 124);
static_assert(VN_UNIT_TYPE_TERRAN_ZR_DRAVIK == 128);
static_assert(VN_UNIT_TYPE_TERRAN_ZR_QUELLIN == 211);

namespace {

constexpr char kName[] = "C2M6";
constexpr float kCoolDown = 2.0f;
constexpr float kSs1Delay = 16.0f;         // Moriven speaks this long after the landing
constexpr float kLeftDropzoneDelay = 15.0f;  // after the disembark, the drop zone counts as left
constexpr float kSs2Delay = 1.0f;
constexpr float kEruptionDelay = 5.0f;     // after Brannoch's rescue
constexpr float kSs4bDelay = 3.0f;         // after the eruption
constexpr float kFinalVolleyDelay = 3.0f;  // after the boat left
constexpr float kWinDelay = 7.0f;
constexpr float kVolleyPeriod = 1.0f;
constexpr float kRumbleLeast = 22.5f, kRumbleSpread = 67.5f;
constexpr float kFireballLand = 0.985f;  // of the flight
constexpr float kFireballLeast = 5.0f, kFireballSpread = 5.0f;
constexpr float kFireballSize = 20.0f, kFireballSizeSpread = 15.0f;
constexpr int32_t kFireballClassOdd = 35, kFireballClassEven = 36;
constexpr int32_t kImpactSoundOdd = 789, kImpactSoundEven = 791;
constexpr uint32_t kImpactSpriteFlags = 0x180a88;
constexpr uint32_t kRockHidden = SPW_DOBJ_HIDDEN;
constexpr float kRockScale = 0.65f;
constexpr float kMistScale = 1.2f;

// An officer stands by, unseen and out of the player's hands, until he joins; joined he can be
// seen and is selected.
constexpr uint32_t kJoinedFlags = VNUNIT_F_OBSERVABLE | VNUNIT_F_SELECTED;
constexpr uint32_t kStandbyState = 0xc0000;
// What a special-character search passes by: items, weapons and units out of play.
constexpr uint32_t kNotACharacter = VNUNIT_F_OUT_OF_PLAY | VNUNIT_F_ITEM | VNUNIT_F_WEAPON;
// Soldiers still on the field: selectable, neither out of play nor never sighted.
constexpr uint32_t kLiveInclude = VNUNIT_F_SELECTABLE;
constexpr uint32_t kLiveExclude = VNUNIT_F_NEVER_SIGHTED | VNUNIT_F_OUT_OF_PLAY;

// The drop ship's disembark: the platoon leaves it, the camera is let go after.
constexpr uint32_t kDisembarkFlags = VNSS_DISEMBARK_PLATOON | VNSS_DISEMBARK_RELEASE_CAMERA;

// Sequences, by slot.
constexpr const char* kSequenceFiles[VNC2M6_SEQUENCES] = {
    "Export/SSE/C2M6/dropplusone.SSE", nullptr, nullptr, nullptr, nullptr, nullptr,
    "Export/SSE/C2M6/c2m6s3.SSE",      "Export/SSE/C2M6/c2m6s4.SSE",
    "Export/SSE/C2M6/c2m6s5.SSE",      "Export/SSE/C2M6/ret_in.SSE",
    "Export/SSE/C2M6/ret_out.SSE"};
constexpr char kTransportExit[] = "TransportExit";

constexpr const char* kVehicleObjects[] = {
    "Export/Pows/retboat.pow",     "Export/Pows/Dropship.pow",    "Export/Pows/Tacfighter.pow",
    "Export/Pows/MedEvacBoat.pow", "Export/Pows/captureboat.pow", "Export/Pows/DS10.pow",
    "Export/Pows/brokenbridge1.pow", "Export/Pows/brokenbridge2.pow",
    "Export/Pows/brokenbridge3.pow", "Export/Pows/rock.pow"};
constexpr char kMistObject[] = "Export/Pows/TMistMaMAnims.pow";
constexpr char kRockObject[] = "Export/Pows/volcrock.pow";
// The broken bridges stay out of the way until a rock breaks their bridge.
constexpr const char* kBrokenBridges[] = {"c2m8BridgeBroke08", "c2m8BridgeBroke05",
                                          "c2m8BridgeBroke01"};

// The officers.
struct Officer {
  const char* pszName;
  int32_t nType, nProfile, nRank;
  SPW_VECTOR vPos, vDir;
  int32_t nVisible;  // 552 at set-up: the officers found in the mist start unseen
};
constexpr Officer kOfficers[VNC2M6_OFFICERS] = {
    {"Aleron Dravik", VN_UNIT_TYPE_TERRAN_ZR_DRAVIK, 110, 7, {0.0f, 0.0f, 0.0f},
     {-0.544f, 0.839f, 0.0f}, -1},
    {"Tavia Quellin", VN_UNIT_TYPE_TERRAN_ZR_QUELLIN, 116, 8, {1034.9f, 1081.0f, 26.4f},
     {0.367f, 0.93f, 0.0f}, 0},
    {"Orrin Brannoch", VN_UNIT_TYPE_TERRAN_MIST, 113, 4, {151.5f, 133.4f, 28.2f},
     {0.367f, 0.93f, 0.0f}, 0},
};

// The ambient sounds about the map.
constexpr SPW_VECTOR kAmbient[3] = {
    {216.0f, 543.8f, 82.1f}, {700.0f, 404.2f, 66.3f}, {785.0f, 827.0f, 79.0f}};
constexpr SPW_VECTOR kVolcano{358.1f, 903.0f, 120.5f};

// Camera flights: the eruption's two legs and the crash site's.
constexpr SPW_QUAT kQ1{0.6311f, -0.1486f, -0.1746f, 0.7411f};
constexpr SPW_QUAT kQ2{0.4314f, -0.2804f, -0.4673f, 0.719f};
constexpr SPW_QUAT kQ3{0.4044f, 0.1013f, 0.2208f, 0.8817f};
constexpr SPW_QUAT kQ4{0.425f, -0.2574f, -0.4496f, 0.7423f};
constexpr SPW_VECTOR kEruptionFrom{115.031f, 338.592f, 155.159f};
constexpr SPW_VECTOR kEruptionMid{287.331f, 702.88f, 182.159f};
constexpr SPW_VECTOR kEruptionTo{178.304f, 815.398f, 266.159f};
constexpr SPW_VECTOR kCrashFrom{1032.182f, 1017.821f, 54.162f};
constexpr SPW_VECTOR kCrashTo{987.642f, 1029.94f, 46.162f};
constexpr float kFirstLeg = 9.5f, kSecondLeg = 9.0f, kCrashFlight = 15.0f;
constexpr int32_t kFirstLegTag = 0, kSecondLegTag = 1, kCrashTag = 3;

// The crash-site walk: who goes where, after how long.
struct WalkLeg {
  int32_t nOfficer;
  uint32_t dwBit;
  float fAfter;
  SPW_VECTOR vTo;
};
constexpr WalkLeg kWalk[3] = {
    {VNC2M6_DRAVIK, VNC2M6_WALK_DRAVIK, 2.0f, {1014.7f, 1045.5f, 26.4f}},
    {VNC2M6_QUELLIN, VNC2M6_WALK_QUELLIN, 5.5f, {1020.7f, 1044.2f, 26.4f}},
    {VNC2M6_BRANNOCH, VNC2M6_WALK_BRANNOCH, 7.0f, {1018.5f, 1041.6f, 26.4f}},
};

// The explosion volleys.
struct Blast {
  SPW_VECTOR vB;  // set B
  SPW_VECTOR vA;  // set A
};
constexpr Blast kCycled[3] = {
    {{464.0f, 952.0f, 104.0f}, {352.0f, 907.4f, 94.8f}},
    {{366.0f, 872.9f, 127.5f}, {360.0f, 904.0f, 103.0f}},
    {{370.5f, 908.7f, 116.6f}, {430.0f, 809.0f, 104.0f}},
};
constexpr Blast kFixed{{864.0f, 650.0f, 102.4f}, {841.5f, 694.0f, 89.0f}};

VNC2M6_STATE* State(SGE_TASK* task) { return SGE_TaskData<VNC2M6_STATE>(task); }

float Random01() { return static_cast<float>(PLAT_Rand()) / 32767.0f; }

void Say(SGE_TASK* task, VNC2M6_STATE* s, const VNTH_DEF* dialogue) {
  vnMISSION_SayDialogue(task, s, dialogue);
}

void ObjectiveLine(const VNC2M6_STATE* s) {
  vnHUD_Message(vnLOCALE_GetString(VNC2M6_LINE_OBJECTIVE, s->nPhase), 1);
}

// The objective of the plasma-bug phase with the count left.
void PlasmaBugsLine(const VNC2M6_STATE* s) {
  char line[256];
  std::snprintf(line, sizeof line, "%s (%d %s)",
                vnLOCALE_GetString(VNC2M6_LINE_OBJECTIVE, VN_C2M6_PLASMA_BUGS), s->nPlasmaBugs,
                vnLOCALE_GetLine(VNC2M6_LINE_LEFT));
  vnHUD_Message(line, 1);
}

SGE_TASK* Runner(const VNC2M6_STATE* s, int32_t slot) { return vnSS_Resolve(s->aRunners[slot]); }

// Starts the slot's sequence; a missing definition was traced at load and starts nothing.
void StartSequence(VNC2M6_STATE* s, int32_t slot, SGE_PARAM user1, SGE_PARAM user2) {
  SGE_TASK* runner = s->apDefs[slot] ? vnSS_Start(s->apDefs[slot], user1, user2) : nullptr;
  if (!runner)
    PLAT_Trace("%s: sequence \"%s\" did not start\n", kName, kSequenceFiles[slot]);
  s->aRunners[slot] = vnSS_Handle(runner);
}

int32_t PlayAt(int32_t sound, const SPW_VECTOR& at) { return vnSOUND_PlayEffect(sound, &at.x); }

VNUNIT* OfficerUnit(const VNC2M6_STATE* s, int32_t officer) {
  return s->adwOfficers[officer] ? vnUNITMAN_GetUnit(s->adwOfficers[officer]) : nullptr;
}
SGE_TASK* OfficerController(const VNC2M6_STATE* s, int32_t officer) {
  const VNUNIT* unit = OfficerUnit(s, officer);
  return unit ? unit->pController : nullptr;
}
void ToOfficer(const VNC2M6_STATE* s, int32_t officer, int32_t msg, SGE_PARAM p1) {
  if (SGE_TASK* controller = OfficerController(s, officer)) SGE_Send(controller, msg, p1, 0);
}
int32_t OfficerOf(const VNC2M6_STATE* s, uint32_t id) {
  for (int32_t i = 0; id && i < VNC2M6_OFFICERS; ++i)
    if (s->adwOfficers[i] == id) return i;
  return -1;
}

// The officer is the player's from now on.
void ActivateSpecialUnit(VNC2M6_STATE* s, int32_t officer) {
  VNUNIT* unit = OfficerUnit(s, officer);
  if (!unit) return;
  unit->dwFlags |= kJoinedFlags;
  ToOfficer(s, officer, SGM_UNIT_SET_DORMANT, 0);
  if (!s->apSoldiers[officer] || (s->dwHandedOver & (1u << officer))) return;
  vnMISSCONT_AddUnitToStrikeTeam(s->apSoldiers[officer]);
  s->dwHandedOver |= 1u << officer;
}

// Event icons and map pointers of the two sites.
void FlashSite(const VNC2M6_STATE* s, int32_t site) {
  if (s->anIcons[site + 1] != -1) vnEventIcon_Show(s->anIcons[site + 1]);
  if (s->anPointers[site] != -1) {
    vnTactMap_ShowPointerBlip(s->anPointers[site]);
    vnTactMap_SetPointerRing(s->anPointers[site], 1);
  }
}
void StopFlashing(const VNC2M6_STATE* s, int32_t site) {
  if (s->anIcons[site + 1] != -1) vnEventIcon_Hide(s->anIcons[site + 1]);
  if (s->anPointers[site] != -1) {
    vnTactMap_SetPointerRing(s->anPointers[site], 0);
    vnTactMap_HidePointerBlip(s->anPointers[site]);
  }
}
constexpr int32_t kSs4 = 0, kSs5 = 1;

// The eruption.
void BeginEruption(SGE_TASK* task, VNC2M6_STATE* s) {
  s->dwSteps |= SGF_C2M6_IN_ERUPTION;
  int32_t& channel = s->anChannels[VNC2M6_CH_ERUPTION_RUMBLE];
  channel = PlayAt(C2M6_MISSION_SOUND_VOLCANO_ERRUPT_RUMBLE, vnMISSION_CameraAt());
  if (channel >= 0) vnSOUND_SetChannelOwner(channel, task);
  vnMISSION_Flight(kFirstLegTag, kEruptionFrom, kQ1, kEruptionMid, kQ1, kFirstLeg);
}

void Erupt(SGE_TASK* task, VNC2M6_STATE* s) {
  int32_t& channel = s->anChannels[VNC2M6_CH_ERUPTION];
  channel = PlayAt(C2M6_MISSION_SOUND_VOLCANO_ERUPT, vnMISSION_CameraAt());
  if (channel >= 0) vnSOUND_SetChannelOwner(channel, task);
  vnC2M6_ExplosionVolley(s, 0);
}

void Rumble(VNC2M6_STATE* s) {
  if (!(s->dwWalk & VNC2M6_WALK_RUNNING)) vnMISSION_Shake(3.0f);
  s->anChannels[VNC2M6_CH_RUMBLE] = PlayAt(C2M6_MISSION_SOUND_VOLCANO_ERRUPT_RUMBLE, kVolcano);
}

void RandomRumble(VNC2M6_STATE* s) {
  if (!(s->dwSteps & SGF_C2M6_DROPSHIP_CLEAR) || (s->dwSteps & SGF_C2M6_IN_ERUPTION)) return;
  s->fRumbleTime += SGE_GetFrameDelta();
  if (s->fRumbleTime <= s->fRumbleDelay) return;
  s->fRumbleTime = 0.0f;
  s->fRumbleDelay = kRumbleLeast + kRumbleSpread * Random01();
  Rumble(s);
}

// Fire balls: a rock from one of the volcano's mouths to its impact.
void PlaceRock(VNC2M6_STATE* s, const SPW_VECTOR& at) {
  if (s->pRock) s->pRock->t.vPos = at;
}

void StartFireball(VNC2M6_STATE* s) {
  if (s->dwSteps & SGF_C2M6_FIREBALL_IN_FLIGHT) return;
  s->dwSteps |= SGF_C2M6_FIREBALL_IN_FLIGHT;
  s->nFireball = PLAT_Rand() % VNC2M6_FIREBALLS;
  const SPW_VECTOR& from = VNC2M6_FIREBALL_START[s->nFireball];
  const SPW_VECTOR& to = VNC2M6_FIREBALL_IMPACT[s->nFireball];
  SPW_VECTOR d{to.x - from.x, to.y - from.y, to.z - from.z};
  s->fFireballLength = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
  if (s->fFireballLength > 0.0f)
    d = {d.x / s->fFireballLength, d.y / s->fFireballLength, d.z / s->fFireballLength};
  s->vFireballDir = d;
  if (s->pRock) s->pRock->fFlags &= ~kRockHidden;
  PlaceRock(s, from);
  s->anChannels[VNC2M6_CH_FIREBALL] = PlayAt(VNC2M6_SOUND_FIREBALL, from);
  s->fFireballTime = 0.0f;
}

void FireballImpact(VNC2M6_STATE* s) {
  s->dwSteps &= ~SGF_C2M6_FIREBALL_IN_FLIGHT;
  if (s->pRock) s->pRock->fFlags |= kRockHidden;
  const SPW_VECTOR& at = VNC2M6_FIREBALL_IMPACT[s->nFireball];
  const bool odd = PLAT_Rand() & 1;
  SPW_SCENE* scene = vnMISSCONT_GetScene();
  if (SPW_SPRITESET* set = vnEFFECT_GetClass(odd ? kFireballClassOdd : kFireballClassEven);
      scene && set) {
    const float size = kFireballSize + kFireballSizeSpread * Random01();
    const SPW_SPRITEPLACE place{at.x, at.y, at.z, 0.0f, {0.0f, 0.0f}, 1.0f};
    SPW_CreateSprite(scene, set, &place, size, size, VNC2M6_FIREBALL_FLIGHT, nullptr,
                     kImpactSpriteFlags);
  }
  PlayAt((PLAT_Rand() & 1) ? kImpactSoundOdd : kImpactSoundEven, at);
  vnMISSION_Shake(1.0f);
  s->fFireballTime = 0.0f;
  s->fFireballDelay = kFireballLeast + kFireballSpread * Random01();
}

void FlyFireball(VNC2M6_STATE* s) {
  const float t = std::fmin(s->fFireballTime, VNC2M6_FIREBALL_FLIGHT);
  const float c = std::fmax(0.0f, std::fmin(1.0f, t / VNC2M6_FIREBALL_FLIGHT));
  const SPW_VECTOR& from = VNC2M6_FIREBALL_START[s->nFireball];
  const float along = c * s->fFireballLength;
  const SPW_VECTOR at{from.x + along * s->vFireballDir.x, from.y + along * s->vFireballDir.y,
                      from.z + along * s->vFireballDir.z};
  PlaceRock(s, at);
  if (s->anChannels[VNC2M6_CH_FIREBALL] >= 0)
    vnSOUND_SetChannelPosition(s->anChannels[VNC2M6_CH_FIREBALL], &at.x);
  if (c > kFireballLand) FireballImpact(s);
}

// Set-up.
void LoadSequences(VNC2M6_STATE* s) {
  for (int32_t i = 0; i < VNC2M6_SEQUENCES; ++i) {
    if (!kSequenceFiles[i]) continue;
    s->apDefs[i] = vnSS_LoadDefinition(kSequenceFiles[i]);
    if (!s->apDefs[i])
      PLAT_Trace("%s: no sequence \"%s\"; its step is skipped\n", kName, kSequenceFiles[i]);
  }
}

void Preload() {
  SPW_DISPLAY* display = vnMAIN_GetDisplay();
  int32_t slot = -1;
  for (const char* file : kVehicleObjects) SPW_LoadObject(file, display, &slot, 1.0f);
  SPW_LoadObject(kMistObject, display, &slot, kMistScale);
}

void CreateOfficers(VNC2M6_STATE* s) {
  const VNPLAYER* human = vnUNITMAN_GetHumanPlayer();
  for (int32_t i = 0; i < VNC2M6_OFFICERS; ++i) {
    const Officer& o = kOfficers[i];
    VNMISSCONT_NEWUNIT create{};
    create.nType = o.nType;
    create.nRank = o.nRank;
    create.nProfile = o.nProfile;
    create.pszName = o.pszName;
    create.bJoin = 0;
    create.bInWorld = 1;
    create.vPos = o.vPos;
    create.vDir = o.vDir;
    create.dwPlayer = human ? human->dwId : 0;
    s->apSoldiers[i] = vnMISSCONT_CreateUnit(&create);
    const uint32_t id = s->apSoldiers[i] ? static_cast<uint32_t>(s->apSoldiers[i]->nRosterId) : 0;
    s->adwOfficers[i] = id && vnUNITMAN_GetUnit(id) ? id : 0;
    if (!s->adwOfficers[i])
      PLAT_Trace("%s: no character \"%s\"; his steps are skipped\n", kName, o.pszName);
  }
}

void CreateRock(VNC2M6_STATE* s) {
  int32_t type = -1;
  SPW_SCENE* scene = vnMISSCONT_GetScene();
  if (!scene || !SPW_LoadObject(kRockObject, vnMAIN_GetDisplay(), &type, kRockScale)) {
    PLAT_Trace("%s: no volcano rock \"%s\"; fire balls fly unseen\n", kName, kRockObject);
    return;
  }
  const SPW_TRANSFORM at{{0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f, 1.0f}, 1.0f};
  s->pRock = SPW_CreateDynamicObject(scene, type, nullptr, 0, &at, 0);
  if (s->pRock) s->pRock->fFlags |= kRockHidden;
}

int32_t FindSpecialUnit(VNUNIT* unit, SGE_PARAM user) {
  auto* s = SGE_ParamPtr<VNC2M6_STATE>(user);
  if (!(unit->dwFlags & VNUNIT_F_SOLDIER)) {
    if (unit->nType == VN_UNIT_TYPE_BUG_PLASMA) ++s->nPlasmaBugs;
    return 1;
  }
  if (unit->dwFlags & kNotACharacter) return 1;
  const int32_t officer = OfficerOf(s, unit->dwId);
  if (officer < 0 || !unit->pController) return 1;
  SGE_TASK* c = unit->pController;
  SGE_Send(c, SGM_UNIT_SET_DORMANT, 1, 0);
  SGE_Send(c, SGM_TERUNIT_SET_FLAGS, kStandbyState, 0);
  SGE_Send(c, SGM_UNIT_SET_DORMANT_ACTIVITY, officer == VNC2M6_DRAVIK ? 0 : 1, 0);
  if (kOfficers[officer].nVisible >= 0)
    SGE_Send(c, SGM_UNIT_SET_VISIBLE, kOfficers[officer].nVisible, 0);
  return 1;
}

void FindSpecialUnits(VNC2M6_STATE* s) {
  if (SGE_TASK* manager = vnMISSCONT_GetUnitManager())
    SGE_Send(manager, SGM_UNITMAN_FOR_EACH, reinterpret_cast<SGE_PARAM>(&FindSpecialUnit),
             SGE_PtrParam(s));
  SPW_SCENE* scene = vnMISSCONT_GetScene();
  for (const char* name : kBrokenBridges)
    if (SPW_FEATUREINST* item = scene ? SPW_CollideFindByName(scene, name) : nullptr)
      item->dwFlags |= SPW_FINST_IGNORED;
}

void MarkSites(VNC2M6_STATE* s) {
  if (const BSTAR_Node* ss4 = vnMISSION_FindNode(kName, "SS4")) {
    s->anIcons[1] = vnEventIcon_AddIcon(2, nullptr, nullptr, &ss4->vCentre, 0);
    s->anPointers[kSs4] = vnTactMap_AddPointer(&ss4->vCentre, 0, 17, 0x400, 0xFFFF0000u, 0);
  }
  if (const BSTAR_Node* ss5 = vnMISSION_FindNode(kName, "SS5")) {
    s->anIcons[2] = vnEventIcon_AddIcon(0, nullptr, nullptr, &ss5->vCentre, 0);
    s->anPointers[kSs5] = vnTactMap_AddPointer(&ss5->vCentre, 0, 15, 0x400, 0xFFFFA800u, 0);
  }
}

void Create(SGE_TASK* task, VNC2M6_STATE* s) {
  std::memset(static_cast<void*>(s), 0, sizeof *s);
  s->pRZone = vnMISSION_FindNode(kName, VNMISSCONT_RZONE_NAME);
  if (s->pRZone) vnMISSCONT_AddRZone(s->pRZone, 1, 0);
  for (int32_t& channel : s->anChannels) channel = -1;
  for (int32_t& icon : s->anIcons) icon = -1;
  for (int32_t& pointer : s->anPointers) pointer = -1;
  s->pExplosions = SGE_CreateTask(VNTT_EXPLOSIONEFFECT, task, nullptr, 0, 0);
  s->vFireballDir = {0.0f, 0.0f, -1.0f};
  vnSOUND_ResetStateRecord(vnSOUND_GetStateRecord());
  vnSOUND_LoadGroup(VNC2M6_SOUND_GROUP);
  s->pTimer = SGE_AddFrameTimer(task, 1, nullptr, SGE_TIMER_REPEAT);
  LoadSequences(s);
  Preload();
  if (s->apDefs[VNC2M6_SEQ_TRANSPORTS])
    s->transports = vnSS_Handle(vnSS_Start(s->apDefs[VNC2M6_SEQ_TRANSPORTS], 0, 0));
  vnMISSCONT_SetMusicFlag(1);
  SGE_ResetFrameTiming();
  CreateOfficers(s);
  CreateRock(s);
  FindSpecialUnits(s);
  MarkSites(s);
  vnMISSCONT_RefreshBugHoles();
  vnHUD_EnableRetrievalZone(0);
  vnHUD_EnableCallRetrieval(0);
  vnHUD_EnableMedevac(0);
  vnHUD_EnableAirstrike(0);
  vnHUD_EnablePickUpBug(0);
  vnHUD_SetLockFlag8000(1);
}

void Begin(VNC2M6_STATE* s) {
  if (const BSTAR_Node* bridge = vnMISSION_FindNode(kName, "br_03")) {
    int32_t enable = 1;
    BSTAR_ForEachNodeLink(vnMISSION_Context().pNetwork, const_cast<BSTAR_Node*>(bridge),
                          vnMISSION_SetLinkEnabledFromArgs, &enable);
  }
  StartSequence(s, VNC2M6_SEQ_DROPSHIP, 0, 0);
  for (int32_t i = 0; i < 3; ++i)
    s->anChannels[VNC2M6_CH_AMBIENT + i] = PlayAt(VNC2M6_SOUND_AMBIENT, kAmbient[i]);
  s->nPhase = VN_C2M6_LANDED;
  ObjectiveLine(s);
  s->fStepTime = 0.0f;
}

// Phase work.
bool Talking(const VNC2M6_STATE* s) { return s->dwSteps & SGF_C2M6_DIALOGUE_PLAYING; }
bool Clear(const VNC2M6_STATE* s, uint32_t step) { return !(s->dwSteps & step); }

// Dravik and Brannoch both stand by Quellin's site.
bool AtQuellin(const VNC2M6_STATE* s) {
  const BSTAR_Node* ss5 = vnMISSION_FindNode(kName, "SS5");
  if (!ss5) return false;
  for (int32_t officer : {VNC2M6_DRAVIK, VNC2M6_BRANNOCH}) {
    const VNUNIT* unit = OfficerUnit(s, officer);
    if (!unit) return false;
    const float dx = unit->vPos.x - ss5->vCentre.x, dy = unit->vPos.y - ss5->vCentre.y,
                dz = unit->vPos.z - ss5->vCentre.z;
    if (dx * dx + dy * dy + dz * dz > VNC2M6_FIND_RANGE * VNC2M6_FIND_RANGE) return false;
  }
  return true;
}

void CrashSiteWalk(VNC2M6_STATE* s) {
  s->fWalkTime += SGE_GetFrameDelta();
  for (const WalkLeg& leg : kWalk) {
    if (s->dwWalk & leg.dwBit) continue;
    if (s->fWalkTime <= leg.fAfter) return;  // each leg after the one before
    s->dwWalk |= leg.dwBit;
    if (leg.nOfficer == VNC2M6_QUELLIN) {
      ToOfficer(s, leg.nOfficer, SGM_UNIT_SET_VISIBLE, 1);
      ToOfficer(s, leg.nOfficer, SGM_UNIT_SET_DORMANT, 0);
    }
    SPW_VECTOR to = leg.vTo;
    ToOfficer(s, leg.nOfficer, SGM_UNIT_GOTO_POINT, SGE_PtrParam(&to));
  }
}

void Landed(SGE_TASK* task, VNC2M6_STATE* s) {
  if (Clear(s, SGF_C2M6_SS1_DIALOGUE) && s->fStepTime > kSs1Delay)
    vnC2M6_PlayStep(task, s, SGF_C2M6_SS1_DIALOGUE);
  if (s->dwSteps & SGF_C2M6_DISEMBARK_COMPLETE) {
    s->fLeftDropzoneTime += SGE_GetFrameDelta();
    if (s->fLeftDropzoneTime > kLeftDropzoneDelay) s->dwSteps |= SGF_C2M6_LEFT_DROPZONE;
  }
  if (Clear(s, SGF_C2M6_SS2_DIALOGUE) && (s->dwSteps & SGF_C2M6_LEFT_DROPZONE) &&
      (s->dwSteps & SGF_C2M6_SS1_DIALOGUE) && !Talking(s) && s->fStepTime > kSs2Delay)
    vnC2M6_PlayStep(task, s, SGF_C2M6_SS2_DIALOGUE);
}

void CrashSite(SGE_TASK* task, VNC2M6_STATE* s) {
  if (Clear(s, SGF_C2M6_ERUPTION_BEGUN) && (s->dwSteps & SGF_C2M6_BRANNOCH_RESCUED) &&
      s->fStepTime > kEruptionDelay)
    vnC2M6_PlayStep(task, s, SGF_C2M6_ERUPTION_BEGUN);
  if (Clear(s, SGF_C2M6_SS4B_DIALOGUE) && (s->dwSteps & SGF_C2M6_ERUPTION_ENDED) &&
      s->fStepTime > kSs4bDelay)
    vnC2M6_PlayStep(task, s, SGF_C2M6_SS4B_DIALOGUE);
}

void FindQuellin(SGE_TASK* task, VNC2M6_STATE* s) {
  if (Clear(s, SGF_C2M6_QUELLIN_FOUND) && AtQuellin(s)) {
    vnC2M6_PlayStep(task, s, SGF_C2M6_QUELLIN_FOUND);
    if (Clear(s, SGF_C2M6_SS5_DIALOGUE)) vnC2M6_PlayStep(task, s, SGF_C2M6_SS5_DIALOGUE);
  }
  if (s->dwWalk & VNC2M6_WALK_RUNNING) CrashSiteWalk(s);
}

void Retrieval(SGE_TASK* task, VNC2M6_STATE* s) {
  if (Clear(s, SGF_C2M6_RETRIEVAL_OUT) && (s->dwSteps & SGF_C2M6_RETBOAT_LANDED) &&
      vnUNITMAN_CountLivePlatoonUnits(kLiveExclude, kLiveInclude) == 0)
    vnC2M6_PlayStep(task, s, SGF_C2M6_RETRIEVAL_OUT);
  if (Clear(s, SGF_C2M6_FINAL_VOLLEY) && (s->dwSteps & SGF_C2M6_RETRIEVAL_OUT) &&
      s->fStepTime > kFinalVolleyDelay)
    vnC2M6_PlayStep(task, s, SGF_C2M6_FINAL_VOLLEY);
  if (Clear(s, SGF_C2M6_MISSION_COMPLETE) && (s->dwSteps & SGF_C2M6_RETRIEVAL_OUT) &&
      s->fStepTime > kWinDelay)
    vnC2M6_PlayStep(task, s, SGF_C2M6_MISSION_COMPLETE);
}

void Frame(SGE_TASK* task, VNC2M6_STATE* s) {
  const float delta = SGE_GetFrameDelta();
  s->fStepTime += delta;
  if (s->dwSteps & SGF_C2M6_DIALOGUE_ENDED) {
    s->fCoolDown += delta;
    if (s->fCoolDown > kCoolDown) {
      s->dwSteps &= ~(SGF_C2M6_DIALOGUE_PLAYING | SGF_C2M6_DIALOGUE_ENDED);
      s->fCoolDown = 0.0f;
    }
  }
  vnC2M6_UpdatePhase(task, s);
  // The controller's frame runs the scripted camera.
  if (s->dwSteps & SGF_C2M6_ERUPTION_ENDED) {
    s->fFireballTime += delta;
    if (s->dwSteps & SGF_C2M6_FIREBALL_IN_FLIGHT) {
      FlyFireball(s);
    } else if (s->fFireballTime > s->fFireballDelay) {
      s->fFireballTime = 0.0f;
      StartFireball(s);
    }
  }
  if ((s->dwSteps & SGF_C2M6_ERUPTING) && Clear(s, SGF_C2M6_ERUPTION_ENDED)) {
    s->fVolleyTime += delta;
    if (s->fVolleyTime > kVolleyPeriod) {
      s->fVolleyTime = 0.0f;
      vnC2M6_ExplosionVolley(s, 0);
    }
  }
}

// Events.
void BugKilled(VNC2M6_STATE* s, SGE_TASK* task, SGE_PARAM type) {
  if (type != VN_UNIT_TYPE_BUG_PLASMA) return;
  if (--s->nPlasmaBugs == 0) {
    if (Clear(s, SGF_C2M6_PLASMA_BUGS_KILLED))
      vnC2M6_PlayStep(task, s, SGF_C2M6_PLASMA_BUGS_KILLED);
    ObjectiveLine(s);
  } else if (s->nPhase == VN_C2M6_PLASMA_BUGS) {
    PlasmaBugsLine(s);
  }
}

void AreaEntered(SGE_TASK* task, VNC2M6_STATE* s, SGE_PARAM area, SGE_PARAM unitParam) {
  const auto* node = SGE_ParamPtr<const BSTAR_Node>(area);
  const VNUNIT* unit = vnMISSION_AreaUnit(unitParam);
  if (!node || !unit) return;
  if (vnMISSION_EqualName(node->szName, "SS2")) {
    s->dwSteps |= SGF_C2M6_LEFT_DROPZONE;
  } else if (vnMISSION_EqualName(node->szName, "SS4")) {
    if ((s->dwSteps & SGF_C2M6_CRASH_SITE_REVEALED) && Clear(s, SGF_C2M6_BRANNOCH_FOUND) &&
        unit->dwId != s->adwOfficers[VNC2M6_BRANNOCH]) {
      s->dwFinder = unit->dwId;
      vnC2M6_PlayStep(task, s, SGF_C2M6_BRANNOCH_FOUND);
    }
  }
}

void DialogueEnded(SGE_TASK* task, VNC2M6_STATE* s, const VNTH_DEF* d) {
  if (d == C2M6_Dialogue_SS1) {
    s->nPhase = VN_C2M6_LANDED;
    ObjectiveLine(s);
    s->fStepTime = 0.0f;
  } else if (d == C2M6_Dialogue_SS2) {
    s->nPhase = VN_C2M6_PLASMA_BUGS;
    PlasmaBugsLine(s);
  } else if (d == C2M6_Dialogue_SS3) {
    if (Clear(s, SGF_C2M6_TRANSPORTS_LEAVE)) vnC2M6_PlayStep(task, s, SGF_C2M6_TRANSPORTS_LEAVE);
    if (Clear(s, SGF_C2M6_CRASH_SITE_REVEALED) && (s->dwSteps & SGF_C2M6_TRANSPORTS_LEAVE))
      vnC2M6_PlayStep(task, s, SGF_C2M6_CRASH_SITE_REVEALED);
    s->nPhase = VN_C2M6_CRASH_SITE;
    ObjectiveLine(s);
  } else if (d == C2M6_Dialogue_SS4A) {
    s->dwSteps |= SGF_C2M6_BRANNOCH_RESCUED;
    s->fStepTime = 0.0f;
  } else if (d == C2M6_Dialogue_SS4B) {
    FlashSite(s, kSs5);
    s->nPhase = VN_C2M6_FIND_QUELLIN;
    ObjectiveLine(s);
    s->fStepTime = 0.0f;
  } else if (d == C2M6_Dialogue_SS5) {
    s->dwWalk &= ~VNC2M6_WALK_RUNNING;
    vnMISSCONT_CameraControlEnd();
    ActivateSpecialUnit(s, VNC2M6_QUELLIN);
    if (Clear(s, SGF_C2M6_CLEARED_FOR_RETRIEVAL))
      vnC2M6_PlayStep(task, s, SGF_C2M6_CLEARED_FOR_RETRIEVAL);
    s->nPhase = VN_C2M6_RETRIEVAL;
    ObjectiveLine(s);
    s->fStepTime = 0.0f;
  }
  s->fCoolDown = 0.0f;
  s->dwSteps |= SGF_C2M6_DIALOGUE_ENDED;
}

// A second call while the boat comes in, or once it stands, would bring another boat and lose
// the first one's runner.
void CallRetrieval(SGE_TASK* task, VNC2M6_STATE* s) {
  if (Runner(s, VNC2M6_SEQ_RET_IN) || (s->dwSteps & SGF_C2M6_RETBOAT_LANDED)) return;
  vnC2M6_PlayStep(task, s, SGF_C2M6_RETRIEVAL_START);
  s->nPhase = VN_C2M6_RETRIEVAL;
}

void CloseRZones(SGE_TASK* task, VNC2M6_STATE* s) {
  if (Talking(s)) return;
  if (Clear(s, SGF_C2M6_CLEARED_FOR_RETRIEVAL))
    vnC2M6_PlayStep(task, s, SGF_C2M6_CLEARED_FOR_RETRIEVAL);
  s->nPhase = VN_C2M6_RETRIEVAL;
  ObjectiveLine(s);
  s->fStepTime = 0.0f;
}

// The disembark: Dravik joins, and the platoon leaves the ship.
void Disembark(VNC2M6_STATE* s, SGE_TASK* task, SGE_PARAM doors, SGE_PARAM ship) {
  if (s->nPhase != VN_C2M6_BEGIN && s->nPhase != VN_C2M6_LANDED) return;
  ActivateSpecialUnit(s, VNC2M6_DRAVIK);
  SGE_TASK* dropship = Runner(s, VNC2M6_SEQ_DROPSHIP);
  if (!dropship) return;
  VNSS_DISEMBARK_REQUEST request{};
  request.pDoors = SGE_ParamPtr<const float>(doors);
  request.pSequence = dropship;
  request.dwFlags = kDisembarkFlags;
  request.pCameraShip = SGE_ParamPtr<SGE_TASK>(ship);
  SGE_CreateTask(VNTT_SSDROPSHIPLEAVE, task, nullptr, SGE_PtrParam(&request), doors);
}

void SequenceEnded(SGE_TASK* task, VNC2M6_STATE* s, const VNSS_DEF* def) {
  if (!def) return;
  if (def == s->apDefs[VNC2M6_SEQ_DROPSHIP]) {
    if (Clear(s, SGF_C2M6_DROPSHIP_CLEAR)) vnC2M6_PlayStep(task, s, SGF_C2M6_DROPSHIP_CLEAR);
    s->aRunners[VNC2M6_SEQ_DROPSHIP] = {};
  } else if (def == s->apDefs[VNC2M6_SEQ_REVEAL]) {
    ActivateSpecialUnit(s, VNC2M6_BRANNOCH);
  } else if (def == s->apDefs[VNC2M6_SEQ_RET_IN]) {
    if (Clear(s, SGF_C2M6_RETBOAT_LANDED)) vnC2M6_PlayStep(task, s, SGF_C2M6_RETBOAT_LANDED);
    s->nPhase = VN_C2M6_RETRIEVAL;
    ObjectiveLine(s);
  }
}

void CameraFlightEnded(SGE_TASK* task, VNC2M6_STATE* s, SGE_PARAM tag) {
  if (tag == kFirstLegTag) {
    vnMISSION_Flight(kSecondLegTag, kEruptionMid, kQ1, kEruptionTo, kQ2, kSecondLeg);
  } else if (tag == kSecondLegTag) {
    if (Clear(s, SGF_C2M6_ERUPTION_ENDED)) vnC2M6_PlayStep(task, s, SGF_C2M6_ERUPTION_ENDED);
    vnMISSCONT_CameraControlEnd();
  }
}

void SoundEnded(SGE_TASK* task, VNC2M6_STATE* s, SGE_PARAM sound) {
  if (sound == C2M6_MISSION_SOUND_VOLCANO_ERRUPT_RUMBLE) {
    s->anChannels[VNC2M6_CH_ERUPTION_RUMBLE] = -1;
    if (Clear(s, SGF_C2M6_ERUPTING)) vnC2M6_PlayStep(task, s, SGF_C2M6_ERUPTING);
  } else if (sound == C2M6_MISSION_SOUND_VOLCANO_ERUPT) {
    s->anChannels[VNC2M6_CH_ERUPTION] = -1;
  }
}

// A retry resumes where the mission stopped.
void Halt(VNC2M6_STATE* s) {
  s->fSavedStepTime = s->fStepTime;
  s->nSavedPhase = s->nPhase;
  s->nPhase = VN_C2M6_ENDED;
}

void Lost(VNC2M6_STATE* s, int32_t officer) {
  vnMISSCONT_SetFailureText(vnLOCALE_GetLine(VNC2M6_LINE_FAILED[officer]));
  vnMISSION_SendResult(VNMISSCONT_EXIT_LOST, 0);
  Halt(s);
}

void Resurrect(VNC2M6_STATE* s) {
  for (int32_t i = 0; i < VNC2M6_OFFICERS; ++i) {
    SGE_TASK* controller = OfficerController(s, i);
    if (controller && SGE_Send(controller, SGM_UNIT_IS_DEAD, 0, 0) == 1)
      vnMISSCONT_ResurrectUnit(s->adwOfficers[i]);
  }
  s->fStepTime = s->fSavedStepTime;
  s->nPhase = s->nSavedPhase;
}

void Destroy(VNC2M6_STATE* s) {
  for (int32_t& channel : s->anChannels) {
    if (channel != -1) vnSOUND_StopChannel(channel);
    channel = -1;
  }
  vnSOUND_FreeGroup(VNC2M6_SOUND_GROUP);
  vnSOUND_StopMusic();
  // The definitions are the sequence store's; the mission's end frees them.
  for (VNSS_DEF*& def : s->apDefs) def = nullptr;
  for (int32_t& icon : s->anIcons) {
    if (icon != -1) vnEventIcon_Remove(icon);
    icon = -1;
  }
  for (int32_t& pointer : s->anPointers) {
    if (pointer != -1) vnTactMap_RemovePointer(pointer);
    pointer = -1;
  }
  if (s->pExplosions) SGE_PostMessage(s->pExplosions, nullptr, SGM_TASK_DESTROY, 0, 0);
  s->pExplosions = nullptr;
  if (s->pRock) SPW_DestroyDynamicObject(s->pRock);
  s->pRock = nullptr;
  for (int32_t i = 0; i < VNC2M6_OFFICERS; ++i) {
    if (s->apSoldiers[i] && !(s->dwHandedOver & (1u << i))) vnPLATMAN_FreeUnit(s->apSoldiers[i]);
    s->apSoldiers[i] = nullptr;
  }
  if (s->pTimer) SGE_KillTimer(s->pTimer);
  s->pTimer = nullptr;
}

bool Playing() { return vnMISSCONT_GetPlayState() != 0; }

void SendBlast(const VNC2M6_STATE* s, int32_t msg, const SPW_VECTOR& at, float size, float scale) {
  VNEXPLOSIONFX_REQUEST request{at, {0.0f, 0.0f, 0.0f}, size, scale};
  SGE_Send(s->pExplosions, msg, SGE_PtrParam(&request), 0);
}

}  // namespace

#define C2M6_END {-1, -1, 0}
const VNTH_DEF C2M6_Dialogue_SS1[2] = {{8, 262, 902}, C2M6_END};
const VNTH_DEF C2M6_Dialogue_SS2[5] = {
    {10, 263, 904}, {12, 264, 906}, {10, 265, 904}, {12, 266, 906}, C2M6_END};
const VNTH_DEF C2M6_Dialogue_SS3[4] = {{12, 267, 906}, {10, 268, 904}, {12, 269, 906}, C2M6_END};
const VNTH_DEF C2M6_Dialogue_SS4A[2] = {{11, 270, 905}, C2M6_END};
const VNTH_DEF C2M6_Dialogue_SS4B[2] = {{12, 271, 906}, C2M6_END};
const VNTH_DEF C2M6_Dialogue_SS5[6] = {
    {12, 272, 906}, {10, 273, 904}, {11, 274, 905}, {10, 275, 904}, {12, 276, 906}, C2M6_END};
#undef C2M6_END

const SPW_VECTOR VNC2M6_FIREBALL_START[VNC2M6_FIREBALLS] = {
    {905, 800, 240}, {700, 800, 240}, {750, 820, 240},  {750, 820, 240},  {650, 600, 240},
    {710, 800, 240}, {550, 740, 240}, {550, 740, 240},  {490, 480, 240},  {310, 720, 240},
    {700, 760, 240}, {1140, 585, 240}, {1140, 585, 240}, {850, 670, 240}, {975, 435, 240},
    {1075, 850, 240}, {560, 405, 240}, {935, 390, 240}};
const SPW_VECTOR VNC2M6_FIREBALL_IMPACT[VNC2M6_FIREBALLS] = {
    {904.893f, 988.249f, 39.27f},   {807.528f, 989.79f, 46.7f},    {795.386f, 1091.394f, 41.042f},
    {606.15f, 828.774f, 92.741f},   {612.648f, 731.151f, 91.835f}, {794.769f, 732.615f, 82.072f},
    {663.601f, 544.447f, 104.851f}, {719.964f, 587.517f, 86.113f}, {779.003f, 597.795f, 69.762f},
    {195.316f, 563.035f, 71.02f},   {974.036f, 735.534f, 48.431f}, {1037.659f, 753.616f, 41.424f},
    {1150.138f, 823.601f, 28.998f}, {1088.837f, 735.376f, 38.095f}, {953.055f, 663.492f, 70.431f},
    {902.057f, 779.406f, 65.742f},  {799.667f, 556.923f, 75.252f}, {710.918f, 520.595f, 76.26f}};

void vnC2M6_ExplosionVolley(VNC2M6_STATE* s, int32_t kind) {
  if (!s || !s->pExplosions || (kind != 0 && kind != 1)) return;
  if (kind == 0) {
    const Blast& b = kCycled[s->nVolley];
    const float sizeB = static_cast<float>(150 + PLAT_Rand() % 75);
    const float scaleB = 1.0f + Random01();
    SendBlast(s, SGM_EXPLOSIONFX_B, b.vB, sizeB, scaleB);
    const float sizeA = static_cast<float>(160 + PLAT_Rand() % 50);
    const float scaleA = 1.0f + 0.75f * Random01();
    SendBlast(s, SGM_EXPLOSIONFX_A_OFFSET, b.vA, sizeA, scaleA);
    s->nVolley = (s->nVolley + 1) % 3;
  }
  SendBlast(s, SGM_EXPLOSIONFX_B, kFixed.vB, 40.0f, 1.0f);
  SendBlast(s, SGM_EXPLOSIONFX_A_OFFSET, kFixed.vA, 50.0f, 0.5f);
}

void vnC2M6_PlayStep(SGE_TASK* task, VNC2M6_STATE* s, uint32_t step) {
  switch (step) {
    case SGF_C2M6_DROPSHIP_CLEAR: vnMISSCONT_PlayMissionMusic(); break;
    case SGF_C2M6_SS1_DIALOGUE: Say(task, s, C2M6_Dialogue_SS1); break;
    case SGF_C2M6_SS2_DIALOGUE: Say(task, s, C2M6_Dialogue_SS2); break;
    case SGF_C2M6_PLASMA_BUGS_KILLED:
      Say(task, s, C2M6_Dialogue_SS3);
      vnHUD_EnableMedevac(1);
      vnHUD_EnableAirstrike(1);
      vnHUD_EnablePickUpBug(1);
      break;
    case SGF_C2M6_TRANSPORTS_LEAVE:
      if (SGE_TASK* exit = vnSS_FindTask(vnSS_Resolve(s->transports), kTransportExit))
        SGE_Send(exit, SGM_SS_TASK_GO, 0, 0);
      else
        PLAT_Trace("%s: no task \"%s\"; the transports stay\n", kName, kTransportExit);
      break;
    case SGF_C2M6_CRASH_SITE_REVEALED: FlashSite(s, kSs4); break;
    case SGF_C2M6_BRANNOCH_FOUND:
      // The reveal's member reads the officer from the first start value.
      if (vnUNITMAN_GetUnit(s->dwFinder))
        StartSequence(s, VNC2M6_SEQ_REVEAL, s->adwOfficers[VNC2M6_BRANNOCH], s->dwFinder);
      Say(task, s, C2M6_Dialogue_SS4A);
      StopFlashing(s, kSs4);
      break;
    case SGF_C2M6_ERUPTION_BEGUN:
      s->dwSteps |= step;
      BeginEruption(task, s);
      return;  // the eruption's flights keep the step timer
    case SGF_C2M6_ERUPTING:
      s->dwSteps |= step;
      Erupt(task, s);
      return;
    case SGF_C2M6_ERUPTION_ENDED: s->dwSteps &= ~SGF_C2M6_IN_ERUPTION; break;
    case SGF_C2M6_FINAL_VOLLEY:
      s->dwSteps |= step;
      vnC2M6_ExplosionVolley(s, 1);
      return;
    case SGF_C2M6_SS4B_DIALOGUE: Say(task, s, C2M6_Dialogue_SS4B); break;
    case SGF_C2M6_QUELLIN_FOUND:
      vnMISSION_Flight(kCrashTag, kCrashFrom, kQ3, kCrashTo, kQ4, kCrashFlight);
      s->dwWalk |= VNC2M6_WALK_RUNNING;
      StopFlashing(s, kSs5);
      s->fWalkTime = 0.0f;
      break;
    case SGF_C2M6_SS5_DIALOGUE: Say(task, s, C2M6_Dialogue_SS5); break;
    case SGF_C2M6_CLEARED_FOR_RETRIEVAL:
      if (s->pRZone) vnMISSCONT_DisableRZone(s->pRZone);
      break;
    case SGF_C2M6_RETRIEVAL_START:
      s->dwSteps |= step;
      StartSequence(s, VNC2M6_SEQ_RET_IN, 0, 0);
      return;
    case SGF_C2M6_RETBOAT_LANDED:
      s->dwSteps |= step;
      if (s->pRZone) vnMISSCONT_UnlockRZoneDoor(s->pRZone);
      return;
    case SGF_C2M6_RETRIEVAL_OUT:
      StartSequence(s, VNC2M6_SEQ_RET_OUT, 0, 0);
      vnMISSCONT_PlayEndgameMusic();
      break;
    case SGF_C2M6_MISSION_COMPLETE:
      s->dwSteps |= step;
      vnMISSION_SendResult(VNMISSCONT_EXIT_WON, 5);
      s->nPhase = VN_C2M6_ENDED;
      break;
    default: return;
  }
  s->dwSteps |= step;
  s->fStepTime = 0.0f;
}

void vnC2M6_UpdatePhase(SGE_TASK* task, VNC2M6_STATE* s) {
  switch (s->nPhase) {
    case VN_C2M6_BEGIN: Begin(s); break;
    case VN_C2M6_LANDED: Landed(task, s); break;
    case VN_C2M6_CRASH_SITE: CrashSite(task, s); break;
    case VN_C2M6_FIND_QUELLIN: FindQuellin(task, s); break;
    case VN_C2M6_UNUSED: s->nPhase = VN_C2M6_RETRIEVAL; break;
    case VN_C2M6_RETRIEVAL: Retrieval(task, s); break;
    default: break;
  }
  RandomRumble(s);
}

SGE_RESULT vnC2M6_TaskHandler(SGE_TASK* task, SGE_DATAREF* data, int32_t msg, SGE_PARAM p1,
                              SGE_PARAM p2) {
  VNC2M6_STATE* s = task ? State(task) : nullptr;
  if (!s) return SGE_DefaultTaskHandler(task, data, msg, p1, p2);
  switch (msg) {
    case SGM_TASK_CREATE: Create(task, s); return 0;
    case SGM_TASK_DESTROY: Destroy(s); break;
    case SGM_TASK_FRAME: Frame(task, s); return 0;
    case SGM_VN_MISSCONT_EVENT_BUG_KILLED: BugKilled(s, task, p2); return 0;
    case SGM_VN_MISSCONT_EVENT_AREA_ENTERED:
      if (Playing()) AreaEntered(task, s, p1, p2);
      return 1;
    case SGM_VN_MISSCONT_EVENT_TERRAN_AWAKE:
      if (VNUNIT* unit = vnUNITMAN_GetUnit(static_cast<uint32_t>(p1)))
        unit->dwFlags |= kJoinedFlags;
      return 0;
    case SGM_VN_MISSCONT_EVENT_LT_CALL_RETRIEVAL: CallRetrieval(task, s); return 0;
    case SGM_VN_MISSCONT_EVENT_CLOSE_RZONES: CloseRZones(task, s); return 0;
    case SGM_VN_MISSCONT_EVENT_DROPSHIP_DISEMBARK: Disembark(s, task, p1, p2); return 0;
    case SGM_SS_DISEMBARK_DONE: s->dwSteps |= SGF_C2M6_DISEMBARK_COMPLETE; return 0;
    case SGM_SS_SEQUENCE_ENDED: SequenceEnded(task, s, SGE_ParamPtr<const VNSS_DEF>(p2)); return 0;
    case SGM_SS_REPORT_4:
      if (Clear(s, SGF_C2M6_SS5_DIALOGUE)) vnC2M6_PlayStep(task, s, SGF_C2M6_SS5_DIALOGUE);
      return 0;
    case SGM_VN_MISSCONT_EVENT_CAMERA_CONTROL_END: CameraFlightEnded(task, s, p1); return 0;
    case SGM_SOUND_FINISHED: SoundEnded(task, s, p2); return 0;
    case SGM_VN_MISSCONT_EVENT_TERRAN_KILLED:
      if (const int32_t officer = OfficerOf(s, static_cast<uint32_t>(p1)); officer >= 0)
        Lost(s, officer);
      return 0;
    case SGM_VN_MISSCONT_EVENT_LT_KILLED: Halt(s); return 0;
    case SGM_VN_MISSCONT_EVENT_RESURRECT: Resurrect(s); return 0;
    case SGM_VN_MISSCONT_EVENT_BUGHOLE_DESTROYED: return 0;
    case SGM_TALKHEAD_FINISHED:
      if (Playing()) DialogueEnded(task, s, SGE_ParamPtr<const VNTH_DEF>(p1));
      return 0;
    default: break;
  }
  return SGE_DefaultTaskHandler(task, data, msg, p1, p2);
}
