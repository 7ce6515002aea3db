// The night rescue: the wounded, the plasma bugs and the retrieval as steps; the fires' flicker
// and the bombardment as the frame's work.
#include "missions/scripts/c1m3.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>

#include "effects/services/effectclass.h"
#include "effects/services/particlejet.h"
#include "effects/setpieces/ambient.h"
#include "effects/weapons/firespot.h"
#include "engine/kernel/frametime.h"
#include "engine/kernel/tasktypes.h"
#include "engine/scene/scene.h"
#include "engine/sprite/sprite.h"
#include "interface/hud/services.h"
#include "interface/tactmap/tactmap.h"
#include "interface/talkhead/talkhead.h"
#include "missions/control/services/rzone.h"
#include "missions/control/services/services.h"
#include "missions/control/services/spawncap.h"
#include "missions/control/services/striketeam.h"
#include "missions/scripts/frame.h"
#include "platform/random.h"
#include "platform/trace.h"
#include "shell/locale.h"
#include "shell/sound/sound.h"
#include "terran/handler.h"
#include "world/bstar/bstar.h"
#include "world/bstar/search.h"
#include "world/mission/accessors.h"
#include "world/mission/context.h"
#include "world/mission/misscont.h"
#include "world/mission/missionevents.h"
#include "world/mission/missiontasks.h"
#include "world/mission/ssdef.h"
#include "world/platoon/platman.h"
#include "world/unitman/unitman.h"
#include "world/unitman/unitmsg.h"
#include "world/unittype/attributes.h"
#include "world/unittype/unittype.h"

// Both asserts pin the unit type values the script compares against, so a renumbered enum stops
// the build here instead of matching the wrong units.
static_assert(VN_UNIT_TYPE_BUG_PLASMA == 21 && VN_UNIT_TYPE_PROJECTILE_FLAME_MANAGER == 79);
// The sequence slots must fit the head's sequence table, and the bug pointers indexed 0 to
// C1M3_MAX_PLASMA_BUGS minus one must lie inside the head's pointer slots.
static_assert(VNC1M3_SEQUENCES <= VNMISSION_SEQUENCES && C1M3_MAX_PLASMA_BUGS < VNMISSION_POINTERS);

namespace {

// Used as the retrieval zone's name, as the prefix of every trace line and as the row's code.
constexpr char kName[] = "C1M3";
constexpr uint32_t kSoundGroup = 0x80;
constexpr float kCoolDown = 2.0f;
// Seconds counted by fStepTime, which Own resets on the landing, before the briefing step may
// fire.
constexpr float kBriefingDelay = 4.0f;
// Stream numbers: Countdown closes the camp stream and opens the countdown one, and RetOut closes
// that in turn.
constexpr int32_t kCampMusic = 12, kCountdownMusic = 7;
constexpr uint32_t kCountdownRed = 0xFFFF0000u;

// The landing, and the camp.
constexpr SPW_VECTOR kLanding{580.6f, 1100.5f, 5.5f};
constexpr SPW_VECTOR kLandingDir{1.0f, 0.0f, 0.0f};
// The camp pointer's place, which is also the first fixed camp fire in kCampFires.
constexpr SPW_VECTOR kCamp{547.9f, 442.6f, 14.8f};

// The wounded: made asleep, neither selectable nor seen, hurt.
struct Wounded {
  // The label is both the created unit's name and its shown label.
  const char* pszLabel;
  int32_t nType, nRank, nWeapon;
  SPW_VECTOR vPos, vDir;
  // A fraction of the unit's full health, applied once at creation.
  float fHealth;
};
// The order is binding: entry i owns bit i of dwFound, slot i of adwWounded and apWounded, and
// icon VNC1M3_ICON_WOUNDED plus i.
constexpr Wounded kWounded[VNC1M3_WOUNDED] = {
    {"Corporal", VN_UNIT_TYPE_TERRAN_ZR_0, 2, VN_UNIT_TYPE_WEAPON_CHAINCANNON_0,
     {518.9f, 449.9f, 14.8f}, {-0.8913f, 0.4534f, 0.0f}, 0.6f},
    {"Medic", VN_UNIT_TYPE_TERRAN_MEDIC, 0, 0, {508.3f, 469.6f, 14.5f}, {-0.8364f, -0.5481f, 0.0f},
     0.5f},
    {"Private1", VN_UNIT_TYPE_TERRAN_ZR_0, 0, 0, {559.0f, 432.5f, 14.3f}, {-0.8957f, -0.4447f, 0.0f},
     0.55f},
    {"Private2", VN_UNIT_TYPE_TERRAN_ZR_0, 0, 0, {540.2f, 433.2f, 13.7f}, {-0.7819f, -0.6234f, 0.0f},
     0.35f},
    {"Private3", VN_UNIT_TYPE_TERRAN_ZR_0, 0, 0, {535.5f, 454.1f, 14.0f}, {-0.3024f, -0.9532f, 0.0f},
     0.4f},
    {"Sergeant", VN_UNIT_TYPE_TERRAN_ZR_0, 3, VN_UNIT_TYPE_WEAPON_NUKEMISSILE_0,
     {501.4f, 443.9f, 13.9f}, {-0.7459f, 0.6661f, 0.0f}, 0.45f},
};
// Passed unchanged to the soldier's controller as its flags while it lies asleep.
constexpr uint32_t kAsleepState = 0xC0000;
// Cleared at creation so a wounded soldier can be neither picked nor observed until Woke sets
// these bits back.
constexpr uint32_t kWoundedHidden = VNUNIT_F_SELECTABLE | VNUNIT_F_SELECTED | VNUNIT_F_OBSERVABLE;
// Woke sets these, so a joined soldier gains the observer bit on top of what was taken away.
constexpr uint32_t kJoined = kWoundedHidden | VNUNIT_F_OBSERVER;
constexpr int32_t kWakeSound = 387;
constexpr int32_t kWoundedIconKind = 2;
// For a soldier of radius 1.2 the icon sits 6 units above its position.
constexpr float kIconLift = 5.0f;  // radii above the soldier

// Soldiers on the field: not items, weapons or projectiles, neither out of play nor unsighted.
constexpr uint32_t kNotOnField = VNUNIT_F_NEVER_SIGHTED | VNUNIT_F_OUT_OF_PLAY | VNUNIT_F_WEAPON |
                                 VNUNIT_F_ITEM | VNUNIT_F_PROJECTILE;
// The mask Retrieval passes when counting live platoon units.
constexpr uint32_t kGone = VNUNIT_F_NEVER_SIGHTED | VNUNIT_F_OUT_OF_PLAY;

// The camp fires: two in the camp scene, two fixed in the camp.
constexpr const char* kFireComponents[2] = {"Fire01", "Fire02"};
// Fallbacks for fires 0 and 1 when the camp sequence lacks Fire01 or Fire02; the first matches
// kLanding.
constexpr SPW_VECTOR kFireDefaults[2] = {{580.6f, 1100.5f, 5.5f}, {587.0f, 1103.7f, 4.6f}};
// Fires 2 and 3, and also the places of the two dynamic B-star nodes LightFires adds.
constexpr SPW_VECTOR kCampFires[2] = {{547.9f, 442.6f, 14.8f}, {497.8f, 465.4f, 14.7f}};
constexpr float kFireSize = 3.0f;
constexpr float kFireLife = -1.0f;  // until the manager goes
// Each light's radius is 3 times 20, so 60; Flicker then varies it between 15 and 60.
constexpr float kLightScale = 20.0f;
constexpr uint32_t kFireColour = 0xFFF0670Eu;
constexpr int32_t kFireSound = 135;
// Flicker redraws the light radii at most once every sixteenth of a second.
constexpr float kFlickerPeriod = 0.0625f;
constexpr int32_t kSmokeClass = 6;
constexpr uint32_t kSmokeFlags =
    VNJET_F_LIFE | VNJET_F_SPIN | VNJET_F_GROWTH | VNJET_F_FADE | VNJET_F_PLAIN;

// The bombardment.
constexpr int32_t kBlastClasses[2] = {35, 36};
// The blast sound is drawn separately from the blast class, so any class may pair with either
// sound.
constexpr int32_t kBlastSounds[2] = {789, 791};
constexpr uint32_t kBlastSpriteFlags = 0x180A88;
// Plasma bolts start at height 120 and run about 40 units along both x and y.
constexpr float kBoltHeight = 120.0f, kBoltRun = 40.0f;

// Map pointers: the camp's, flashing until the wounded are found; the plasma bugs', hidden until
// their positions are told.
constexpr int32_t kCampPointerKind = 17, kBugPointerKind = 14;
constexpr uint32_t kPointerFlags = 0x400;
constexpr uint32_t kCampColour = 0xFFFF0000u, kBugColour = 0xFFFFFF00u;

// Files loaded ahead for the retrieval boat and the drop ship.
constexpr const char* kPreload[] = {"Export/Pows/retboat.pow", "Export/Pows/Dropship.pow"};

// A plain downcast; it depends on the head being a VNC1M3_STATE, which the row's nStateBytes
// sizes.
VNC1M3_STATE* S(VNMISSION_HEAD* h) { return static_cast<VNC1M3_STATE*>(h); }

// Gives 0 when there is no human player; 0 also marks an empty slot in the id tables.
uint32_t HumanId() {
  const VNPLAYER* human = vnUNITMAN_GetHumanPlayer();
  return human ? human->dwId : 0;
}

// Does nothing without a unit manager task; the callbacks return 1 to go on, and PlaceTrooper
// returns 0 once enough troopers are placed.
void ForEachUnit(int32_t (*fn)(VNUNIT*, SGE_PARAM), void* user) {
  if (SGE_TASK* manager = vnUNITMAN_GetTask())
    SGE_Send(manager, SGM_UNITMAN_FOR_EACH, reinterpret_cast<SGE_PARAM>(fn), SGE_PtrParam(user));
}

// HUD lines: the phase's objective, with a count of what is left when one is given.
void Objective(VNMISSION_HEAD* h) { vnMISSION_Objective(h, VNC1M3_LINE_OBJECTIVE); }
// Shows the objective with the remaining count, for example 3 wounded or 2 plasma bugs left.
void Objective(VNMISSION_HEAD* h, int32_t left) {
  vnMISSION_ObjectiveCount(h, VNC1M3_LINE_OBJECTIVE, left, VNC1M3_LINE_COUNTED);
}

// An id of 0 ends the loop at once, so empty slots never match and the result is -1.
int32_t WoundedOf(const VNC1M3_STATE* s, uint32_t id) {
  for (int32_t i = 0; id && i < VNC1M3_WOUNDED; ++i)
    if (s->adwWounded[i] == id) return i;
  return -1;
}
int32_t PlasmaBugOf(const VNC1M3_STATE* s, uint32_t id) {
  for (int32_t i = 0; id && i < C1M3_MAX_PLASMA_BUGS; ++i)
    if (s->adwPlasmaBugs[i] == id) return i;
  return -1;
}

// Set-up.
void MakeWounded(VNC1M3_STATE* s) {
  // A soldier whose creation fails keeps id 0 and is not counted in nWoundedLeft, so the mission
  // needs only the ones that exist.
  for (int32_t i = 0; i < VNC1M3_WOUNDED; ++i) {
    const Wounded& w = kWounded[i];
    VNMISSCONT_NEWUNIT create{};
    create.nType = w.nType;
    create.nRank = w.nRank;
    create.pszName = w.pszLabel;
    create.bInWorld = 1;
    create.vPos = w.vPos;
    create.vDir = w.vDir;
    // Wounded belong to the human player from the start, yet stay outside the strike team until
    // they wake.
    create.dwPlayer = HumanId();
    create.nWeapon = w.nWeapon;
    s->apWounded[i] = vnMISSCONT_CreateUnit(&create);
    // The platoon unit's roster id is the unit manager id used to fetch the live unit.
    VNUNIT* unit = s->apWounded[i] ? vnUNITMAN_GetUnit(static_cast<uint32_t>(s->apWounded[i]->nRosterId))
                                   : nullptr;
    if (!unit) {
      PLAT_Trace("%s: wounded soldier \"%s\" not made\n", kName, w.pszLabel);
      continue;
    }
    s->adwWounded[i] = unit->dwId;
    ++s->nWoundedLeft;
    vnUNIT_SetLabel(unit, w.pszLabel);
    if (SGE_TASK* c = unit->pController) {
      // The four messages make the soldier dormant, idle, asleep and shown as wounded; Woke turns
      // the wounded display off.
      SGE_Send(c, SGM_UNIT_SET_DORMANT, 1, 0);
      SGE_Send(c, SGM_UNIT_SET_DORMANT_ACTIVITY, 0, 0);
      SGE_Send(c, SGM_TERUNIT_SET_FLAGS, kAsleepState, 0);
      SGE_Send(c, SGM_TERUNIT_SHOW_WOUNDED, 1, 0);
    }
    unit->dwFlags &= ~kWoundedHidden;
    // For example 0.6 of a full health of 100 leaves 60.
    vnUNIT_SetAttrFloat(unit, VN_ATTR_HEALTH, w.fHealth * vnUNIT_AttrFloat(unit, VN_ATTR_HEALTH));
    const SPW_VECTOR above{unit->vPos.x, unit->vPos.y, unit->vPos.z + kIconLift * unit->fRadius};
    vnMISSION_PutIcon(s, VNC1M3_ICON_WOUNDED + i, kWoundedIconKind, above, true);
  }
}

void MakeEmitters(VNC1M3_STATE* s) {
  // One flame manager per emitter slot; a missing unit manager or failed creation leaves id 0,
  // which LightFires skips.
  for (uint32_t& id : s->adwEmitters) {
    VNUNIT_CREATE c{};
    c.nType = VN_UNIT_TYPE_PROJECTILE_FLAME_MANAGER;
    c.dwPlayer = vnUNITMAN_GetComputerPlayerId();
    c.vDir = {1.0f, 0.0f, 0.0f};
    c.nBinding = 1;
    const VNUNIT* unit = vnUNITMAN_GetTask() ? vnUNITMAN_CreateUnit(&c, nullptr) : nullptr;
    id = unit ? unit->dwId : 0;
  }
}

// Every plasma bug is counted; the first three get a pointer each.
int32_t FindPlasmaBug(VNUNIT* unit, SGE_PARAM user) {
  auto* s = SGE_ParamPtr<VNC1M3_STATE>(user);
  if (unit->nType != VN_UNIT_TYPE_BUG_PLASMA || vnUNIT_IsDeadUnit(unit)) return 1;
  if (s->nPlasmaBugs < C1M3_MAX_PLASMA_BUGS) {
    s->adwPlasmaBugs[s->nPlasmaBugs] = unit->dwId;
    vnMISSION_PutPointer(s, s->nPlasmaBugs, unit->vPos,
                         kBugPointerKind, kPointerFlags, kBugColour, 0);
  } else {
    PLAT_Trace("%s: ERROR - increment C1M3_MAX_PLASMA_BUGS\n", kName);
  }
  ++s->nPlasmaBugs;
  return 1;
}

// Order: retrieval zone, first bombardment interval, wounded, emitters, bug census, then the camp
// pointer and a bug hole refresh.
void Create(VNMISSION_HEAD* h) {
  VNC1M3_STATE* s = S(h);
  s->pRZone = vnMISSION_AddRetrievalZone(kName);
  if (s->pRZone) s->vRZone = s->pRZone->vCentre;
  // A draw of 0.3 gives 13 seconds; the interval always lies from 10 to 20 seconds.
  s->fBombInterval = 10.0f + 10.0f * vnMISSION_Rand01();
  MakeWounded(s);
  MakeEmitters(s);
  ForEachUnit(FindPlasmaBug, s);
  vnMISSION_PutPointer(s, VNC1M3_CAMP_POINTER, kCamp,
                       kCampPointerKind, kPointerFlags, kCampColour, 1);
  vnMISSCONT_RefreshBugHoles();
}

// Frees lights and removes fire nodes, clearing each pointer so a second call does nothing.
void Destroy(VNMISSION_HEAD* h) {
  VNC1M3_STATE* s = S(h);
  for (SPW_LIGHT*& light : s->apLights) {
    if (light) SPW_FreeLight(light);
    light = nullptr;
  }
  for (BSTAR_Node*& node : s->apFireNodes) {
    if (node && BSTAR_CurrentNetwork) BSTAR_RemoveDynamicNode(BSTAR_CurrentNetwork, node);
    node = nullptr;
  }
  for (int32_t i = 0; i < VNC1M3_WOUNDED; ++i) {
    // Only soldiers never found are freed here; found ones have joined the strike team.
    if (s->apWounded[i] && !(s->dwFound & (1u << i))) vnPLATMAN_FreeUnit(s->apWounded[i]);
    s->apWounded[i] = nullptr;
  }
  // The plasma fire is a child: it ends with the script.
  s->pPlasmaFire = nullptr;
}

// The camp scene.
SPW_VECTOR FirePoint(const VNC1M3_STATE* s, int32_t k) {
  // Fires 0 and 1 come from the first position key of the camp sequence's Fire01 and Fire02
  // components; fires 2 and above come from kCampFires.
  if (k >= 2) return kCampFires[k - 2];
  VNSS_DEF* camp = s->apSequences[VNC1M3_SEQ_CAMP];
  const VNSS_COMPONENT* c = camp ? vnSS_FindComponent(camp, kFireComponents[k]) : nullptr;
  return c && c->nPosKeys > 0 ? c->pPosKeys[0].vPos : kFireDefaults[k];
}

void Smoke(const SPW_VECTOR& at) {
  static constexpr VNMISSION_PLUME kSmoke{kSmokeFlags, 5.4f, 0.3f, 1.5f, 0.4f, 16,
                                          25.0f, 1.5f, 0.8f, 1.0f};
  vnMISSION_Plume(kSmoke, vnEFFECT_GetClass(kSmokeClass), at);
}

// Each fire gets a flame spot 1 unit above its point, a light, smoke 2 units above and, except
// fire 1, a looping sound kept in anChannels.
void LightFires(VNC1M3_STATE* s) {
  SPW_SCENE* scene = vnMISSCONT_GetScene();
  for (int32_t k = 0; k < VNC1M3_FIRES; ++k) {
    const SPW_VECTOR at = FirePoint(s, k);
    const VNUNIT* emitter = s->adwEmitters[k] ? vnUNITMAN_GetUnit(s->adwEmitters[k]) : nullptr;
    if (emitter && emitter->pController) {
      VNFIRESPOT_RECORD spot{};
      spot.vPos[0] = at.x, spot.vPos[1] = at.y, spot.vPos[2] = at.z + 1.0f;
      spot.fSize = kFireSize;
      spot.fLife = kFireLife;
      SGE_Send(emitter->pController, SGM_FLAME_ADDSPOT, SGE_PtrParam(&spot), 0);
    }
    s->afLightRadius[k] = kFireSize * kLightScale;
    if (scene) s->apLights[k] = SPW_CreateLight(scene, &at, s->afLightRadius[k], kFireColour, 1, 0);
    Smoke({at.x, at.y, at.z + 2.0f});
    // The scene's second fire is heard with the first.
    if (k != 1) s->anChannels[k] = vnSOUND_PlayEffect(kFireSound, &at.x);
  }
  if (BSTAR_Network* network = BSTAR_CurrentNetwork) {
    // The nodes use the fire size as their radius; Destroy removes them from the current network.
    for (int32_t k = 0; k < 2; ++k) s->apFireNodes[k] = BSTAR_AddDynamicNode(network, &kCampFires[k], kFireSize, "");
    BSTAR_ConnectDynamicNodes(network);
  }
}

// Carries the state and the number of troopers placed so far through ForEachUnit.
struct TrooperWalk {
  VNC1M3_STATE* s;
  int32_t n;
};

// The landed soldiers stand where the camp scene puts them, selected; the wounded stay by
// their fire.
int32_t PlaceTrooper(VNUNIT* unit, SGE_PARAM user) {
  auto* walk = SGE_ParamPtr<TrooperWalk>(user);
  if (walk->n >= VNC1M3_TROOPERS) return 0;
  if (unit->dwPlayer != HumanId() || !(unit->dwFlags & VNUNIT_F_SOLDIER) ||
      (unit->dwFlags & kNotOnField) || WoundedOf(walk->s, unit->dwId) >= 0)
    return 1;
  char name[24];
  // The counter rises before the lookup, so the first soldier is Trooper01 even when its component
  // is missing.
  std::snprintf(name, sizeof name, "Trooper%02d", ++walk->n);
  VNSS_DEF* camp = walk->s->apSequences[VNC1M3_SEQ_CAMP];
  const VNSS_COMPONENT* c = camp ? vnSS_FindComponent(camp, name) : nullptr;
  if (c && c->nPosKeys > 0 && unit->pController) {
    SPW_VECTOR pos = c->pPosKeys[0].vPos, dir{1.0f, 0.0f, 0.0f};
    // The facing is the +x axis turned by the first rotation key; without one it stays +x.
    if (c->nRotKeys > 0) {
      const float* q = c->pRotKeys[0].afValue;
      const SPW_QUAT turn{q[0], q[1], q[2], q[3]};
      const SPW_VECTOR ahead{1.0f, 0.0f, 0.0f};
      SPW_QuatRotateVector(&turn, &ahead, &dir);
    }
    SGE_Send(unit->pController, SGM_UNIT_SET_POSITION_FACING, SGE_PtrParam(&pos), SGE_PtrParam(&dir));
  }
  // Every counted trooper ends up selected, whether or not it was moved.
  unit->dwFlags |= VNUNIT_F_SELECTED;
  return 1;
}

// LightFires and PlaceTrooper both read the camp sequence's components, and the interface is
// handed back only after all are placed.
void CampScene(VNC1M3_STATE* s) {
  vnMISSION_Open(s, VNC1M3_SEQ_CAMP);
  LightFires(s);
  TrooperWalk walk{s, 0};
  ForEachUnit(PlaceTrooper, &walk);
  vnMISSCONT_GiveInterfaceBack();
}

// The frame's work.
void Flicker(VNC1M3_STATE* s) {
  // Time piles up until it passes kFlickerPeriod, then resets to zero rather than keeping the
  // overshoot.
  s->fFlickerTime += SGE_GetFrameDelta();
  if (s->fFlickerTime <= kFlickerPeriod) return;
  s->fFlickerTime = 0.0f;
  for (int32_t k = 0; k < VNC1M3_FIRES; ++k)
    if (s->apLights[k])
      SPW_SetLightRadius(s->apLights[k], s->afLightRadius[k] * (0.25f + 0.75f * vnMISSION_Rand01()));
}

// A magnitude of 70 to 219 units with a random sign, so blasts never land close to the camera.
float Offset() {
  return vnMISSION_RandSign() * (70.0f + static_cast<float>(PLAT_Rand() % 150));
}

// A random offset on each axis, dropped to the ground, then raised 20 to 40 units; the sprite is
// 10 to 20 units across.
void DistantBlast() {
  const SPW_VECTOR eye = vnMISSION_CameraAt();
  SPW_VECTOR at{eye.x + Offset(), eye.y + Offset(), eye.z};
  vnEFFECT_DropPointToSurface(&at);
  at.z += 20.0f + 20.0f * vnMISSION_Rand01();
  SPW_SCENE* scene = vnMISSCONT_GetScene();
  if (SPW_SPRITESET* set = vnEFFECT_GetClass(kBlastClasses[PLAT_Rand() % 2]); scene && set) {
    const float size = 10.0f + 10.0f * vnMISSION_Rand01();
    const SPW_SPRITEPLACE place{at.x, at.y, at.z, 0.0f, {0.0f, 0.0f}, 1.0f};
    SPW_CreateSprite(scene, set, &place, size, size, 1.5f, nullptr, kBlastSpriteFlags);
  }
  vnSOUND_PlayEffect(kBlastSounds[PLAT_Rand() % 2], &at.x);
}

// The bolt starts on a circle of radius 50 to 149 round the camera at height 120 and ends 40 units
// further on x and y, shifted by up to 9 either way, on the ground.
void PlasmaFire(VNC1M3_STATE* s) {
  const SPW_VECTOR eye = vnMISSION_CameraAt();
  const float angle = 2.0f * std::numbers::pi_v<float> * vnMISSION_Rand01();
  const float reach = 50.0f + static_cast<float>(PLAT_Rand() % 100);
  SPW_VECTOR from{eye.x + std::cos(angle) * reach, eye.y + std::sin(angle) * reach, kBoltHeight};
  SPW_VECTOR to{from.x + kBoltRun + vnMISSION_RandSign() * static_cast<float>(PLAT_Rand() % 10),
                from.y + kBoltRun + vnMISSION_RandSign() * static_cast<float>(PLAT_Rand() % 10), from.z};
  vnEFFECT_DropPointToSurface(&to);
  // Each new bolt task replaces the kept pointer; it is made as a child of the mission's task.
  s->pPlasmaFire = SGE_CreateTask(VNTT_PLASMAFIREEFFECT, s->pTask, nullptr, SGE_PtrParam(&from),
                                  SGE_PtrParam(&to));
}

// Once the interval passes, one of the two effects is chosen with even odds and a fresh interval
// of 10 to 20 seconds is drawn.
void Bombardment(VNC1M3_STATE* s) {
  s->fBombTime += SGE_GetFrameDelta();
  if (s->fBombTime <= s->fBombInterval) return;
  if (PLAT_Rand() % 2)
    DistantBlast();
  else
    PlasmaFire(s);
  s->fBombTime = 0.0f;
  s->fBombInterval = 10.0f + 10.0f * vnMISSION_Rand01();
}

// The landing event is sent before the phase moves on; Own starts the camp scene only while the
// phase is still VN_C1M3_BEGIN.
void Begin(VNC1M3_STATE* s) {
  s->vLanding = kLanding;
  s->vLandingDir = kLandingDir;
  SGE_Send(s->pTask, SGM_VN_MISSCONT_EVENT_DROPSHIP_LANDED, SGE_PtrParam(&s->vLanding),
           SGE_PtrParam(&s->vLandingDir));
  vnMISSION_SetPhase(s, VN_C1M3_FIND_WOUNDED);
  Objective(s);
}

// After the door opens, the boat leaves once the count of live platoon units by kGone and
// VNUNIT_F_SELECTABLE reaches zero; the win follows when fStepTime passes VNC1M3_WIN_DELAY.
void Retrieval(VNC1M3_STATE* s) {
  if (vnMISSION_Done(s, SGF_C1M3_DOOR_OPEN) && !vnMISSION_Done(s, SGF_C1M3_RET_OUT) &&
      vnUNITMAN_CountLivePlatoonUnits(kGone, VNUNIT_F_SELECTABLE) == 0)
    vnMISSION_Fire(s, SGF_C1M3_RET_OUT);
  if (vnMISSION_Done(s, SGF_C1M3_RET_OUT) && s->fStepTime > VNC1M3_WIN_DELAY)
    vnMISSION_FireOnce(s, SGF_C1M3_WON);
}

// VN_C1M3_CLEARED lasts one frame before moving to retrieval; flicker runs every frame, and the
// bombardment only while plasma bugs remain.
void Frame(VNMISSION_HEAD* h) {
  VNC1M3_STATE* s = S(h);
  switch (s->nPhase) {
    case VN_C1M3_BEGIN: Begin(s); break;
    case VN_C1M3_FIND_WOUNDED:
    case VN_C1M3_HUNT:
      if (s->fStepTime > kBriefingDelay) vnMISSION_FireOnce(s, SGF_C1M3_BRIEFING);
      // Clearing waits for silence so the closing line never cuts into another.
      if (!vnMISSION_Talking(s) && vnMISSION_Done(s, SGF_C1M3_ALL_FOUND) &&
          vnMISSION_Done(s, SGF_C1M3_BUGS_DEAD))
        vnMISSION_FireOnce(s, SGF_C1M3_CLEARED);
      break;
    case VN_C1M3_CLEARED: s->nPhase = VN_C1M3_RETRIEVAL; break;
    case VN_C1M3_RETRIEVAL: Retrieval(s); break;
    default: break;
  }
  Flicker(s);
  if (s->nPlasmaBugs > 0) Bombardment(s);
}

// Steps.
template <const VNTH_DEF* Dialogue>
void Say(VNMISSION_HEAD* h) {
  vnMISSION_Say(h, Dialogue);
}

const VNTH_DEF C1M3_Dialogue_SS1A[2] = {{7, 128, 901}, vnMISSION_EndOf(128)};
const VNTH_DEF C1M3_Dialogue_SS1B[2] = {{9, 129, 903}, vnMISSION_EndOf(129)};
const VNTH_DEF C1M3_Dialogue_SS3[2] = {{9, 131, 903}, vnMISSION_EndOf(131)};
const VNTH_DEF C1M3_Dialogue_SS4[2] = {{9, 132, 903}, vnMISSION_EndOf(132)};

// Stops the camp pointer; the bug briefing plays only if plasma bugs are still alive.
void AllFound(VNMISSION_HEAD* h) {
  vnMISSION_StopMark(h, -1, VNC1M3_CAMP_POINTER);
  if (S(h)->nPlasmaBugs > 0) vnMISSION_Say(h, C1M3_Dialogue_SS1B);
}

void StartCountdown(float from) {
  vnTactMap_SetTimer(from, 0.0f, nullptr, 1, kCountdownRed);
  vnTactMap_ShowTimer();
  vnTactMap_StartTimer();
}

// Starts the red countdown, swaps to countdown music and disables the retrieval zone.
void Countdown(VNMISSION_HEAD* h) {
  StartCountdown(VNC1M3_COUNTDOWN);
  vnSOUND_CloseStream(kCampMusic);
  vnSOUND_PlayStream(kCountdownMusic);
  if (S(h)->pRZone) vnMISSCONT_DisableRZone(S(h)->pRZone);
}

void DoorOpen(VNMISSION_HEAD* h) {
  if (S(h)->pRZone) vnMISSCONT_UnlockRZoneDoor(S(h)->pRZone);
}

void RetOut(VNMISSION_HEAD* h) {
  vnMISSION_StartSequence(h, VNC1M3_SEQ_RET_OUT);
  vnSOUND_CloseStream(kCountdownMusic);
  vnMISSCONT_PlayEndgameMusic();
}

// Setting VN_C1M3_ENDED matches the row's nEndPhase.
void Won(VNMISSION_HEAD* h) {
  vnMISSION_Win(h, 5);
  vnMISSION_Keep(h);
  h->nPhase = VN_C1M3_ENDED;
}

// Each step flag names the handler run when that flag fires.
const VNMISSION_STEP kSteps[] = {
    {SGF_C1M3_BRIEFING, Say<C1M3_Dialogue_SS1A>},
    {SGF_C1M3_ALL_FOUND, AllFound},
    {SGF_C1M3_FIRST_BUG, Say<C1M3_Dialogue_SS3>},
    {SGF_C1M3_SECOND_BUG, Say<C1M3_Dialogue_SS4>},
    {SGF_C1M3_CLEARED, Say<C1M3_Dialogue_SS2>},
    {SGF_C1M3_COUNTDOWN, Countdown},
    {SGF_C1M3_DOOR_OPEN, DoorOpen},
    {SGF_C1M3_RET_OUT, RetOut},
    {SGF_C1M3_WON, Won},
};

// Events.
void Woke(VNC1M3_STATE* s, uint32_t id) {
  const int32_t i = WoundedOf(s, id);
  if (i < 0 || (s->dwFound & (1u << i))) return;
  if (VNUNIT* unit = vnUNITMAN_GetUnit(id)) {
    unit->dwFlags |= kJoined;
    if (unit->pController) SGE_Send(unit->pController, SGM_TERUNIT_SHOW_WOUNDED, 0, 0);
    vnSOUND_PlayEffect(kWakeSound, &unit->vPos.x);
  }
  // The soldier joins the strike team and counts as found only while the platoon unit still
  // carries this roster id.
  if (s->apWounded[i] && static_cast<uint32_t>(s->apWounded[i]->nRosterId) == id) {
    vnMISSCONT_AddUnitToStrikeTeam(s->apWounded[i]);
    s->dwFound |= 1u << i;
  }
  vnMISSION_Unmark(s, VNC1M3_ICON_WOUNDED + i, -1);
  // With 6 wounded, the fourth to wake leaves 2, and the objective shows 2.
  if (--s->nWoundedLeft > 0) {
    s->nPhase = VN_C1M3_FIND_WOUNDED;
    Objective(s, s->nWoundedLeft);
    return;
  }
  vnMISSION_FireOnce(s, SGF_C1M3_ALL_FOUND);
  // When the last one wakes the hunt starts with the bug count, or the plain objective shows if no
  // bugs are left.
  if (s->nPlasmaBugs <= 0) {
    s->nPhase = VN_C1M3_FIND_WOUNDED;
    Objective(s);
  } else {
    s->nPhase = VN_C1M3_HUNT;
    Objective(s, s->nPlasmaBugs);
  }
}

// Every plasma bug kill lowers the count, even one without a table slot; zero always fires
// BUGS_DEAD.
void PlasmaBugKilled(VNC1M3_STATE* s, uint32_t id) {
  if (const int32_t k = PlasmaBugOf(s, id); k >= 0) vnMISSION_StopMark(s, -1, k);
  --s->nPlasmaBugs;
  const bool quiet = !vnMISSION_Talking(s) && s->nPhase == VN_C1M3_HUNT;
  if (s->nPlasmaBugs == 0) vnMISSION_FireOnce(s, SGF_C1M3_BUGS_DEAD);
  // The lines at two and one left play only while hunting and silent; with 3 bugs, the first kill
  // leaves 2 and fires FIRST_BUG.
  if (s->nPlasmaBugs == 1 && quiet) vnMISSION_FireOnce(s, SGF_C1M3_SECOND_BUG);
  if (s->nPlasmaBugs == 2 && quiet) vnMISSION_FireOnce(s, SGF_C1M3_FIRST_BUG);
  if (s->nPhase != VN_C1M3_HUNT) return;
  if (s->nPlasmaBugs > 0)
    Objective(s, s->nPlasmaBugs);
  else
    Objective(s);
}

// A halt keeps the countdown where it stood.
void Halt(VNMISSION_HEAD* h) {
  if (!vnMISSION_Done(h, SGF_C1M3_COUNTDOWN)) return;
  S(h)->fKeptTimer = vnTactMap_GetTimerValue();
  vnTactMap_StopTimer();
}

void TimeOut(VNC1M3_STATE* s) {
  // Losing needs play state 1 and a boat that has not yet left.
  if (vnMISSCONT_GetPlayState() != 1 || vnMISSION_Done(s, SGF_C1M3_RET_OUT)) return;
  vnMISSION_Lose(s, vnLOCALE_GetLine(VNC1M3_LINE_TIME_OUT));
}

// The countdown resumes from the kept value but never below VNC1M3_RETRY_LEAST, and the phase
// saved at the halt returns.
void Retry(VNC1M3_STATE* s) {
  if (vnMISSION_Done(s, SGF_C1M3_COUNTDOWN)) {
    StartCountdown(vnC1M3_RetryCountdown(s->fKeptTimer));
    vnSOUND_StopMusic();
    vnSOUND_PlayStream(kCountdownMusic);
  }
  s->nPhase = s->nSavedPhase;
}

// One boat, however often the lieutenant calls; without one the door opens at once.
void CallRetrieval(VNC1M3_STATE* s) {
  // STARTED fires RET_IN; FAILED opens the door at once; REFUSED leaves the phase alone.
  switch (vnMISSION_CallBoat(s, VNC1M3_SEQ_RET_IN, SGF_C1M3_DOOR_OPEN)) {
    case VNMISSION_BOAT::STARTED: vnMISSION_Fire(s, SGF_C1M3_RET_IN); break;
    case VNMISSION_BOAT::FAILED: vnMISSION_FireOnce(s, SGF_C1M3_DOOR_OPEN); break;
    case VNMISSION_BOAT::REFUSED: return;
  }
  s->nPhase = VN_C1M3_RETRIEVAL;
}

void CloseZones(VNC1M3_STATE* s) {
  // Ignored while a dialogue plays, so the event has no effect then.
  if (vnMISSION_Talking(s)) return;
  vnMISSION_FireOnce(s, SGF_C1M3_COUNTDOWN);
  vnMISSION_SetPhase(s, VN_C1M3_CLEARED);
  Objective(s);
}

// The answer is always 0; true means the message was taken, false passes it on.
bool Own(VNMISSION_HEAD* h, int32_t msg, SGE_PARAM p1, SGE_PARAM p2, SGE_RESULT* answer) {
  VNC1M3_STATE* s = S(h);
  *answer = 0;
  switch (msg) {
    case SGM_VN_MISSCONT_EVENT_DROPSHIP_LANDED:
      if (s->nPhase == VN_C1M3_BEGIN) {
        CampScene(s);
        vnHUD_LockFormation();
        // Resetting fStepTime makes the briefing delay count from the landing.
        s->fStepTime = 0.0f;
      }
      return true;
    case SGM_VN_MISSCONT_EVENT_TERRAN_AWAKE: Woke(s, static_cast<uint32_t>(p1)); return true;
    case SGM_VN_MISSCONT_EVENT_BUG_KILLED:
      // p2 carries the killed bug's type, so other bugs leave the count alone.
      if (p2 == VN_UNIT_TYPE_BUG_PLASMA) PlasmaBugKilled(s, static_cast<uint32_t>(p1));
      return true;
    case SGM_VN_MISSCONT_EVENT_LT_KILLED: vnMISSION_Halt(s); return true;
    case SGM_VN_MISSCONT_EVENT_LT_CALL_RETRIEVAL: CallRetrieval(s); return true;
    case SGM_VN_MISSCONT_EVENT_TACTMAP_TIMER_EXPIRED: TimeOut(s); return true;
    case SGM_VN_MISSCONT_EVENT_CLOSE_RZONES: CloseZones(s); return true;
    case SGM_VN_MISSCONT_EVENT_RESURRECT: Retry(s); return true;
    default: return false;
  }
}

// When the boat's arrival sequence ends, the door-open step fires.
const VNMISSION_SEQEND kSequenceEnds[] = {{VNC1M3_SEQ_RET_IN, SGF_C1M3_DOOR_OPEN}};

}  // namespace

// One file per sequence slot, in the slot order VNC1M3_SEQUENCES counts.
const char* const VNC1M3_SSE_FILES[VNC1M3_SEQUENCES] = {
    "Export/SSE/C1M3/c1m3init.SSE", "Export/SSE/C1M3/ret_in.SSE", "Export/SSE/C1M3/ret_out.SSE"};

// A halt kept below VNC1M3_RETRY_LEAST resumes from that least; a larger kept value is used as it
// is.
float vnC1M3_RetryCountdown(float kept) { return std::max(kept, VNC1M3_RETRY_LEAST); }

const VNTH_DEF C1M3_Dialogue_SS2[2] = {{9, 130, 903}, vnMISSION_EndOf(130)};

namespace {

// Each entry pairs a dialogue with its handler; the last entry matches any dialogue.
const VNMISSION_DIALOGUE kDialogues[] = {
    {C1M3_Dialogue_SS1A, 0,
     [](VNMISSION_HEAD* h) {
       // Skipped once every wounded soldier is found, so a late briefing cannot pull the phase
       // back.
       if (S(h)->nWoundedLeft <= 0) return;
       h->nPhase = VN_C1M3_FIND_WOUNDED;
       Objective(h, S(h)->nWoundedLeft);
     }},
    {C1M3_Dialogue_SS1B, 0,
     [](VNMISSION_HEAD* h) {
       VNC1M3_STATE* s = S(h);
       // Flashes only pointers of bugs with an id that are still alive.
       for (int32_t k = 0; k < C1M3_MAX_PLASMA_BUGS; ++k)
         if (s->adwPlasmaBugs[k] && !vnUNIT_IsDead(s->adwPlasmaBugs[k])) vnMISSION_FlashMark(s, -1, k);
       h->nPhase = VN_C1M3_HUNT;
       if (s->nPlasmaBugs > 0) Objective(h, s->nPlasmaBugs);
     }},
    {C1M3_Dialogue_SS2, 0,
     [](VNMISSION_HEAD* h) {
       // The same close as CloseZones: countdown, bug pointers off, cleared phase.
       vnMISSION_FireOnce(h, SGF_C1M3_COUNTDOWN);
       for (int32_t k = 0; k < C1M3_MAX_PLASMA_BUGS; ++k) vnMISSION_StopMark(h, -1, k);
       vnMISSION_SetPhase(h, VN_C1M3_CLEARED);
       Objective(h);
     }},
    {VNMISSION_ANY_DIALOGUE},
};

}  // namespace

// Ties name, state size, sound group, sequences, steps and callbacks into the row the mission
// frame runs.
const VNMISSION_ROW VNMISSION_C1M3 = {
    .nTypeId = VNTT_C1M3, .nStateBytes = static_cast<int32_t>(sizeof(VNC1M3_STATE)),
    .pszCode = kName, .dwSoundGroup = kSoundGroup, .fCoolDown = kCoolDown,
    .nEndPhase = VN_C1M3_ENDED, .dwSetup = VNMISSION_SETUP_MUSIC | VNMISSION_SETUP_HUD_LOCKS,
    .sequences = VNC1M3_SSE_FILES, .preload = kPreload,
    .dialogues = kDialogues, .sequenceEnds = kSequenceEnds, .steps = kSteps,
    .create = Create, .frame = Frame, .destroy = Destroy, .own = Own, .halt = Halt};
