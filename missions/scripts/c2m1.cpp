// The frozen outpost as a row over the mission frame: the base's destruction after the
// evacuation's timer, its waves of explosions, fires and blasts, the wrecks and the fire columns.
#include "missions/scripts/c2m1.h"

#include <string>

#include "effects/services/particlejet.h"
#include "effects/services/shockwave.h"
#include "effects/setpieces/ambient.h"
#include "effects/weapons/firespot.h"
#include "engine/collide/collide.h"
#include "engine/feature/feature.h"
#include "engine/kernel/frametime.h"
#include "engine/kernel/tasktypes.h"
#include "engine/sprite/sprite.h"
#include "effects/services/effectclass.h"
#include "interface/tactmap/tactmap.h"
#include "missions/control/services/rzone.h"
#include "missions/control/services/services.h"
#include "missions/scripts/frameverbs.h"
#include "platform/random.h"
#include "platform/trace.h"
#include "shell/sound/sound.h"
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

void Sprite(const VNC2M1_STATE* s, int32_t set, const SPW_VECTOR& at, float size) {
  SPW_SCENE* scene = vnMISSCONT_GetScene();
  if (!scene || !s->apSets[set]) return;
  const SPW_SPRITEPLACE place{at.x, at.y, at.z, 0.0f, {0.0f, 0.0f}, 1.0f};
  SPW_CreateSprite(scene, s->apSets[set], &place, size, size, kSpriteSpeed, nullptr, kSpriteFlags);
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
  if (SGE_TASK* camera = vnMISSCONT_GetCameraStateTask()) {
    VNCAMERA_SHAKE_REQUEST shake{at, 1.0f, 0.7f, 1, 100.0f, 50};
    SGE_Send(camera, SGM_CAMERA_SHAKE, SGE_PtrParam(&shake), 0);
  }
}

void Fire(VNC2M1_STATE* s, const SPW_VECTOR& centre) {
  SPW_VECTOR at = centre;
  vnEFFECT_DropPointToSurface(&at);
  VNUNIT_CREATE create{};
  create.nType = VN_UNIT_TYPE_PROJECTILE_FLAME_MANAGER;
  create.dwPlayer = vnUNITMAN_GetComputerPlayerId();
  create.vPos = at;
  create.vDir = {0.0f, 1.0f, 0.0f};
  create.nBinding = 1;
  VNUNIT* manager = vnUNITMAN_CreateUnit(&create, nullptr);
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

void Create(VNMISSION_HEAD* h) {
  VNC2M1_STATE* s = S(h);
  for (int32_t i = 0; i < VNC2M1_SETS; ++i) {
    const SetRow& r = kSets[i];
    s->apSets[i] = SPW_CreateSpriteSet(vnMISSCONT_GetEffectTextureID(r.pszTexture), r.dwId,
                                       &r.origin, &r.size, &r.frame, &r.step, r.fScale);
  }
  if (!vnShockwave_CreatePool(&s->pShockwaves, VNC2M1_SHOCKWAVES))
    PLAT_Trace("%s: no shockwaves; the explosions go without them\n", kName);
  if (const BSTAR_Node* rzone = vnMISSION_FindNode(kName, VNMISSCONT_RZONE_NAME))
    vnMISSCONT_AddRZone(rzone, 1, 0);
  s->fCountdown = VNC2M1_DESTRUCTION_SECONDS;
  ShowWrecks(kBaseGroup, false);
  ShowWrecks(kGroup1, false);
  ShowWrecks(kGroup2, false);
  ShowWrecks(kGroup3, false);
}

void Destroy(VNMISSION_HEAD* h) {
  VNC2M1_STATE* s = S(h);
  vnShockwave_FreePool(&s->pShockwaves, VNC2M1_SHOCKWAVES);
  // Two sets share an id: each goes by its own pointer.
  for (SPW_SPRITESET*& set : s->apSets) {
    if (set) SPW_FreeSpriteSet(set);
    set = nullptr;
  }
}

void Frame(VNMISSION_HEAD* h) {
  VNC2M1_STATE* s = S(h);
  if (s->nPhase == VN_C2M1_EVACUATION && s->bDestruction)
    vnC2M1_Destruction(s, SGE_GetFrameDelta());
  if (s->pShockwaves) vnShockwave_UpdatePool(s->pShockwaves, VNC2M1_SHOCKWAVES);
}

// The evacuation's timer ran out: the destruction begins.
void TimerExpired(VNC2M1_STATE* s) {
  if (s->nPhase != VN_C2M1_EVACUATION || s->bDestruction) return;
  s->bDestruction = 1;
  vnTactMap_HideTimer();
}

bool Own(VNMISSION_HEAD* h, int32_t msg, SGE_PARAM, SGE_PARAM, SGE_RESULT* answer) {
  VNC2M1_STATE* s = S(h);
  *answer = 0;
  switch (msg) {
    case SGM_VN_MISSCONT_EVENT_TACTMAP_TIMER_EXPIRED: TimerExpired(s); return true;
    case SGM_TASK_DRAW: vnShockwave_DrawPool(s->pShockwaves, VNC2M1_SHOCKWAVES); return true;
    default: return false;
  }
}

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

const VNMISSION_ROW VNMISSION_C2M1 = {
    .nTypeId = VNTT_C2M1, .nStateBytes = static_cast<int32_t>(sizeof(VNC2M1_STATE)),
    .pszCode = kName, .dwSoundGroup = VNC2M1_SOUND_GROUP, .nEndPhase = VN_C2M1_LOST,
    .dwSetup = VNMISSION_SETUP_MUSIC_LATER | VNMISSION_SETUP_OVERLAY,
    .create = Create, .frame = Frame, .destroy = Destroy, .own = Own};
