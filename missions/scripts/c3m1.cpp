// The nova blast and the zombies as a row over the mission frame: a phase table whose entries
// may wait before they become current, the blast's glow spheres, the zombie spots and pointers
// and the flares of the retrieval.
#include "missions/scripts/c3m1.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

#include "effects/services/glowsphere.h"
#include "effects/services/particlejet.h"
#include "effects/setpieces/weather.h"
#include "engine/collide/collide.h"
#include "engine/dobject/dobject.h"
#include "engine/feature/feature.h"
#include "engine/kernel/frametime.h"
#include "engine/kernel/tasktypes.h"
#include "engine/object/object.h"
#include "engine/scene/scene.h"
#include "engine/sprite/sprite.h"
#include "interface/hud/refresh.h"
#include "interface/hud/services.h"
#include "interface/talkhead/talkhead.h"
#include "missions/control/controller/controller.h"
#include "missions/control/sequences/ssbind.h"
#include "missions/control/seqtasks/sstask.h"
#include "missions/control/services/rzone.h"
#include "missions/control/services/services.h"
#include "missions/control/services/striketeam.h"
#include "missions/scripts/frame.h"
#include "platform/trace.h"
#include "shell/locale.h"
#include "shell/state.h"
#include "shell/sound/sound.h"
#include "terran/infantry.h"
#include "world/bstar/bstar.h"
#include "world/mission/accessors.h"
#include "world/mission/effecttexture.h"
#include "world/mission/misscont.h"
#include "world/mission/missionevents.h"
#include "world/mission/missiontasks.h"
#include "world/unitman/unitman.h"
#include "world/unitman/unitmsg.h"
#include "world/unittype/unittype.h"

// Runs mission C3M1 on the shared mission frame, which calls Create, then Frame once per tick,
// then Destroy, and passes events to Own. Events from areas, sequence ends and engine messages set
// bits in dwEvents. StepPhase reads those bits to decide when the current phase moves on.
// vnC3M1_GotoPhase either switches phase at once or, when the row in VNC3M1_PHASE_TABLE has a
// delay, sets VNC3M1_P_DELAY; Frame counts that delay down before applying the target phase. In
// this file IsZombie treats the type range from 135 to 138 as zombies, and the static_assert fixes
// those type numbers at compile time.
static_assert(VN_UNIT_TYPE_TERRAN_ZOMBIE_ACTIVE == 135 && VN_UNIT_TYPE_TERRAN_ZOMBIE_FEM == 138 &&
              VN_UNIT_TYPE_PE_BUGHOLE == 34);

namespace {

constexpr char kName[] = "C3M1";
constexpr uint32_t kSoundGroup = 0x80000;
// GotoPhase shows the line kLinePhase + phase, so phase 1 shows 817 and phase 9 shows 825. The
// sergeant's death uses 816 itself.
constexpr int32_t kLinePhase = 816, kLineSergeantDied = 816, kLineBombAstray = 831;
constexpr int32_t kLineSergeantCall = 821, kLineBlast = 820;
constexpr int32_t kLineTally = 829, kLineTallyTail = 830;
constexpr int32_t kBlastSound = 700;
constexpr int32_t kNovaBomb = 196;
constexpr int32_t kSpotIconKind = 6;
constexpr int32_t kPointerKind = 17;
constexpr uint32_t kZombieFlags = 0x10600000;
constexpr float kShown = 4.0f, kHidden = 1.0f;  // seconds the pointers stay shown and hidden
constexpr float kFlareScale = 2.0f, kFlareRadius = 60.0f, kFlareJetLift = 1.5625f;
constexpr uint32_t kFlareColour = 0xFFFFC8FFu;
constexpr char kFlareObject[] = "Export/Pows/flare.pow";
constexpr SPW_VECTOR kFlarePoints[VNC3M1_FLARES] = {{231.8f, 869.0f, 14.9f},
                                                    {209.4f, 848.5f, 15.1f}};
// SetItemFlag picks the scene item nearest this point that has the given name, for both the gate
// and the building.
constexpr SPW_VECTOR kGateNear = {937.0f, 81.0f, 15.0f};
constexpr char kGate[] = "Horizontal Gate", kBuilding[] = "Building";
constexpr uint32_t kSmokeSetId = 1638, kAlphaSmokeSetId = 1641, kFlareSetId = 1640;
constexpr char kSmokeTexture[] = "sprites/effects/smoke.ppm";
constexpr char kAlphaSmokeTexture[] = "sprites/effects/AlphaSmoke2.ppm";

constexpr const char* kSequenceFiles[] = {"Export/SSE/C3M1/Ss_Intro.sse",
                                          "Export/SSE/C3M1/ss_dunwell.sse"};

// The blast's glow spheres: radii across then up, from start to end.
struct Glow {
  float afRadii[4];
};
// Glows starts one interpolator task for each entry. Its four radii go, in order, into the first
// four fields of the sphere it creates.
constexpr Glow kGlows[2] = {{{5.0f, 25.0f, 25.0f, 8.0f}}, {{25.0f, 5.0f, 8.0f, 25.0f}}};
constexpr float kGlowSeconds = 30.0f, kGlowTolerance = 0.7f;
constexpr int32_t kGlowSegments = 128;
// vnC3M1_BlastPath uses these to raise each sphere by up to 20 along a sine of 0.1 times the
// elapsed time.
constexpr float kGlowRise = 20.0f, kGlowRate = 0.1f;

// The frame gives back the head of a block that is nStateBytes long, which the row sets to
// sizeof(VNC3M1_STATE).
VNC3M1_STATE* S(VNMISSION_HEAD* h) { return static_cast<VNC3M1_STATE*>(h); }

// The range is inclusive, so four consecutive types count as zombies.
bool IsZombie(int32_t type) {
  return type >= VN_UNIT_TYPE_TERRAN_ZOMBIE_ACTIVE && type <= VN_UNIT_TYPE_TERRAN_ZOMBIE_FEM;
}

VNPLAYER* Computer() { return vnMISSION_ComputerPlayer(); }

// Every zombie of the human and the computer player.
template <typename F>
void ForEachZombie(F&& f) {
  // Zombies are looked for among both players' units, and a missing player is skipped.
  for (VNPLAYER* player : {vnUNITMAN_GetHumanPlayer(), Computer()})
    if (player)
      for (VNUNIT* u : SGE_ListRecords<VNUNIT>(&player->units))
        if (IsZombie(u->nType)) f(u);
}

// Returns null when the texture id is 0. Otherwise it makes a one-frame set that covers the whole
// texture.
SPW_SPRITESET* SmokeSet(const char* file, uint32_t id) {
  const int32_t texture = vnMISSCONT_GetEffectTextureID(file);
  if (!texture) {
    PLAT_Trace("%s: no smoke texture \"%s\"\n", kName, file);
    return nullptr;
  }
  const SPW_UV start{0.0f, 0.0f}, end{1.0f, 1.0f}, step{1.0f, 1.0f}, size{1.0f, 1.0f};
  return SPW_CreateSpriteSet(texture, id, &start, &end, &step, &size, 1.0f);
}

// The pointer is nulled every time, so Destroy can call this on sets that never loaded.
void FreeSet(SPW_SPRITESET*& set) {
  if (set) SPW_FreeSpriteSet(set);
  set = nullptr;
}

// The smoke that grows and fades, and is gone once faded.
int32_t GrowSmoke(SPW_SPRITE* sprite, void*) {
  sprite->fHalfWidth += 0.17f;
  sprite->fHalfHeight += 0.17f;
  const float alpha = static_cast<float>(sprite->adwColour[0] >> 24) - 0.05625f * 255.0f;
  if (alpha <= 0.0f) return 0;
  const uint32_t a = static_cast<uint32_t>(alpha) << 24;
  for (uint32_t& c : sprite->adwColour) c = (c & 0x00FFFFFFu) | a;
  return 1;
}

// Makes an opaque white square of half size half. It does nothing without a scene or a set, for
// example when the texture is missing. Only sprites marked as growing get GrowSmoke.
void Sprite(SPW_SPRITESET* set, const SPW_VECTOR& at, float half, bool grows) {
  SPW_SCENE* scene = vnMISSCONT_GetScene();
  if (!scene || !set) return;
  const uint32_t colours[4] = {0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu};
  const SPW_SPRITEPLACE place{at.x, at.y, at.z, 0.0f, {0.0f, 0.0f}, 1.0f};
  SPW_SPRITE* sprite = SPW_CreateSprite(scene, set, &place, half, half, 1.0f, colours, 0);
  if (sprite && grows) SPW_SetSpriteUserData(sprite, GrowSmoke, nullptr);
}

// Alpha smoke 15 by 15 at +10, smoke 10 by 10 at +18 that grows, alpha smoke 13 by 13 aside.
void BlastSmoke(const VNC3M1_STATE* s, const SPW_VECTOR& at) {
  Sprite(s->pAlphaSmoke, {at.x, at.y, at.z + 10.0f}, 7.5f, false);
  Sprite(s->pSmoke, {at.x, at.y, at.z + 18.0f}, 5.0f, true);
  Sprite(s->pAlphaSmoke, {at.x + 3.0f, at.y - 3.0f, at.z}, 6.5f, false);
}

// Create hides the gate from collision with SPW_FINST_IGNORED. Blast clears that flag on the gate
// and sets it on the building. If no item is found, the call only traces.
void SetItemFlag(const char* name, bool on) {
  SPW_SCENE* scene = vnMISSCONT_GetScene();
  SPW_TREENODE* node = nullptr;
  if (!scene || !SPW_CollideNearestByNameEx(scene, name, &kGateNear, &node) || !node ||
      !node->pItem) {
    PLAT_Trace("%s: no scene item \"%s\"\n", kName, name);
    return;
  }
  if (on) node->pItem->dwFlags |= SPW_FINST_IGNORED;
  else node->pItem->dwFlags &= ~SPW_FINST_IGNORED;
}

// Does nothing when the interpolator task type is missing. The blast's height travels in the
// SGE_PARAM as raw float bits. The param is zeroed first so any bytes beyond the float stay 0, and
// vnC3M1_BlastPath copies the float back out.
void Glows(const SPW_VECTOR& at) {
  if (!SGE_GetTaskType(VNTT_INTERPOLATOR)) return;
  const SPW_TRANSFORM place{at, {0.0f, 0.0f, 0.0f, 1.0f}, 1.0f};
  SGE_PARAM base = 0;
  std::memcpy(&base, &at.z, sizeof at.z);
  for (const Glow& g : kGlows) {
    VNGLOWSPHERE_CREATE c{g.afRadii[0], g.afRadii[1], g.afRadii[2], g.afRadii[3],
                          {255.0f, 255.0f, 255.0f, 255.0f}, {255.0f, 255.0f, 255.0f, 255.0f},
                          kGlowSeconds, 0, kGlowTolerance, kGlowSegments, &place,
                          vnC3M1_BlastPath, base, VNGLOW_F_RADII | VNGLOW_F_COLOUR};
    SGE_CreateTask(VNTT_INTERPOLATOR, nullptr, nullptr, SGE_PtrParam(&c), 0);
  }
}

// The first armed bug hole of the computer player is wrecked.
void DestroyArmedBugHoles(const VNC3M1_STATE* s) {
  VNPLAYER* computer = Computer();
  if (!computer) return;
  for (VNUNIT* u : SGE_ListRecords<VNUNIT>(&computer->units)) {
    if (u->nType != VN_UNIT_TYPE_PE_BUGHOLE || !u->pController) continue;
    // Only a hole that answers 2 to the wave query is wrecked. The loop returns after the first
    // such hole, so at most one is hit per blast.
    if (SGE_Send(u->pController, SGM_BUGHOLE_GET_WAVE, 0, 0) != 2) continue;
    BlastSmoke(s, u->vPos);
    SGE_Send(u->pController, SGM_BUGHOLE_TRIGGER_B, 0, 0);
    SGE_Send(u->pController, SGM_BUGHOLE_TRIGGER_A, 0, 0);
    return;
  }
}

// Glow, sound and smoke need the "Blast" node. The rest always runs: the hill links that Create
// disabled are enabled again, and the gate becomes solid while the building is ignored. Phase 4
// then waits for VNC3M1_E_BUGHOLE, which Own sets when a bug hole is destroyed.
void Blast(VNC3M1_STATE* s) {
  vnMISSION_Shake(2.0f);
  if (const BSTAR_Node* blast = vnMISSION_FindNode(kName, "Blast")) {
    Glows(blast->vCentre);
    vnSOUND_PlayEffect(kBlastSound, &blast->vCentre.x);
    BlastSmoke(s, blast->vCentre);
  }
  SetItemFlag(kBuilding, true);
  SetItemFlag(kGate, false);
  vnMISSION_SetNodeLinksEnabled(kName, "Hill", 1);
  DestroyArmedBugHoles(s);
}

// Both phase 10 and the CLOSE_RZONES event call this. Objects and lights are made only for empty
// slots, so a second call adds no duplicates, but it starts a new jet at each point. If the object
// fails to load, only the flare objects are missing; the lights are still made.
void LightFlares(VNC3M1_STATE* s) {
  SPW_SCENE* scene = vnMISSCONT_GetScene();
  int32_t type = -1;
  const bool loaded = scene && SPW_LoadObject(kFlareObject, vnMAIN_GetDisplay(), &type, kFlareScale);
  if (!loaded) PLAT_Trace("%s: no object \"%s\"\n", kName, kFlareObject);
  for (int32_t i = 0; i < VNC3M1_FLARES; ++i) {
    const SPW_VECTOR& at = kFlarePoints[i];
    if (loaded && !s->apFlares[i]) {
      const SPW_TRANSFORM t{at, {0.0f, 0.0f, 0.0f, 1.0f}, 1.0f};
      s->apFlares[i] = SPW_CreateDynamicObject(scene, type, nullptr, 0, &t, 0);
    }
    if (scene && !s->apFlareLights[i])
      s->apFlareLights[i] = SPW_CreateLight(scene, &at, kFlareRadius, kFlareColour, 0, 1);
    const SPW_VECTOR jet{at.x, at.y, at.z + kFlareJetLift}, up{0.0f, 0.0f, 1.0f};
    vnMISSION_FlareJet(kName, s->pFlareSet, &jet, &up, 5.0f, 0.1f);
  }
}

// On every frame each lit flare gets a new radius between 15 and 60, and FlareSmoke sizes its
// smoke by that radius.
void FlickerFlares(VNC3M1_STATE* s) {
  for (int32_t i = 0; i < VNC3M1_FLARES; ++i)
    if (SPW_LIGHT* light = s->apFlareLights[i]) {
      s->afFlareRadius[i] = 15.0f + 45.0f * vnMISSION_Rand01();
      SPW_SetLightRadius(light, s->afFlareRadius[i]);
    }
}

// Smoke over each lit flare, as large and as thick as its flicker.
void FlareSmoke(VNC3M1_STATE* s) {
  for (int32_t i = 0; i < VNC3M1_FLARES; ++i)
    if (s->apFlareLights[i])
      vnMISSION_FlareGlow(s->pSmoke, kFlarePoints[i], s->afFlareRadius[i], &s->apFlareSmoke[i]);
}

// Sets VNC3M1_E_NO_UNITS when no selectable platoon unit lives but never clears it, so phase 11
// clears it before recounting.
void CountLiveUnits(VNC3M1_STATE* s) {
  s->nLiveUnits = vnUNITMAN_GetHumanPlayer() ? vnUNITMAN_CountLivePlatoonUnits(0, VNUNIT_F_SELECTABLE)
                                             : 0;
  if (s->nLiveUnits == 0) s->dwEvents |= VNC3M1_E_NO_UNITS;
}

void RemovePointers(VNC3M1_STATE* s) {
  for (int32_t i = 0; i < s->nPointers; ++i) vnMISSION_Unmark(s, -1, VNC3M1_POINTER_ZOMBIE + i);
  s->nPointers = 0;
}

// Toggles on each call. When the pointers were shown, they are removed and the next toggle waits
// fBlink = 4 seconds. Otherwise pointers go on each zombie that has a controller and is not dead,
// and on each spot whose icon is not -1, and the next toggle comes after 1 second. Pointers beyond
// VNC3M1_POINTERS are traced and left out.
void BlinkZombiePointers(VNC3M1_STATE* s) {
  if (s->bPointersShown) {
    RemovePointers(s);
    s->fBlink = kShown;
  } else {
    ForEachZombie([s](VNUNIT* u) {
      if (!u->pController || SGE_Send(u->pController, SGM_UNIT_IS_DEAD, 0, 0) == 1) return;
      vnC3M1_AddPointer(s, u->vPos);
    });
    for (int32_t i = 0; i < s->nSpots; ++i)
      if (s->anIcons[VNC3M1_ICON_SPOT + i] != -1) vnC3M1_AddPointer(s, s->aSpots[i].vPos);
    s->fBlink = kHidden;
  }
  s->bPointersShown = !s->bPointersShown;
}

// Does nothing when the mission has no weather task.
void Weather() {
  SGE_TASK* weather = vnMISSCONT_GetWeatherTask();
  if (!weather) return;
  // The flash's phase is zero: it fades in from the start.
  VNWEATHER_FLASH flash{VNWEATHER_FLASH_PLAIN, 0, VNC3M1_COVER_IN, VNC3M1_COVER_HOLD, VNC3M1_COVER_OUT, 0.0f};
  SGE_Send(weather, SGM_WEATHER_FLASH, SGE_PtrParam(&flash), 0);
}

const VNTH_DEF C3M1_Dialogue_A[2] = {{6, 319, 900}, VNMISSION_END};
const VNTH_DEF C3M1_Dialogue_B[2] = {{19, 322, 913}, VNMISSION_END};
const VNTH_DEF C3M1_Dialogue_D[2] = {{6, 323, 900}, VNMISSION_END};

// One phase's work: true when it moved on.
bool StepPhase(VNC3M1_STATE* s) {
  const uint32_t e = s->dwEvents;
  switch (s->nPhase) {
    case 1:
      Weather();
      vnMISSION_Open(s, VNC3M1_SEQ_OPENING);
      vnC3M1_GotoPhase(s, 2);
      return true;
    case 2:
      if (!(e & VNC3M1_E_OPENING_ENDED)) return false;
      vnMISSION_FlashMark(s, VNC3M1_ICON_BLAST, -1);
      vnC3M1_GotoPhase(s, 3);
      return true;
    case 3:
      if (!(e & VNC3M1_E_BLAST)) return false;
      Blast(s);
      vnC3M1_GotoPhase(s, 4);
      return true;
    case 4:
      if (!(e & VNC3M1_E_BUGHOLE)) return false;
      vnC3M1_GotoPhase(s, 5);
      return true;
    case 5:
      vnMISSION_HudLocaleLine(s, kLineSergeantCall);
      vnMISSION_Say(s, C3M1_Dialogue_A);
      vnMISSION_FlashMark(s, VNC3M1_ICON_SERGEANT, VNC3M1_POINTER_SERGEANT);
      vnC3M1_GotoPhase(s, 6);
      return true;
    case 6:
      if (!(e & VNC3M1_E_SERGEANT_FOUND)) return false;
      vnMISSION_Unmark(s, VNC3M1_ICON_SERGEANT, VNC3M1_POINTER_SERGEANT);
      vnUNITMAN_SetSightingSuppressed(1);
      vnMISSION_StartSequence(s, VNC3M1_SEQ_SERGEANT, s->dwFinder);
      vnC3M1_GotoPhase(s, 7);
      return true;
    case 7:
      if (!(e & VNC3M1_E_SERGEANT_JOINED)) return false;
      vnC3M1_GotoPhase(s, 8);
      return true;
    case 8: vnC3M1_GotoPhase(s, 9); return true;
    case 9:
      if (!(e & VNC3M1_E_ZOMBIES_DONE)) {
        // fTimer grows in Frame and is reset here, so the pointers blink for as long as zombies
        // remain.
        if (s->fTimer > s->fBlink) {
          s->fTimer = 0.0f;
          BlinkZombiePointers(s);
        }
        return false;
      }
      vnMISSION_Say(s, C3M1_Dialogue_D);
      vnC3M1_GotoPhase(s, 10);
      return true;
    case 10:
      vnUNITMAN_SetSightingSuppressed(0);
      if (s->pRZone) vnMISSCONT_DisableRZone(s->pRZone);
      LightFlares(s);
      vnC3M1_GotoPhase(s, 11);
      return true;
    case 11:
      s->dwEvents &= ~VNC3M1_E_NO_UNITS;  // a loss and its retry may have left it set
      CountLiveUnits(s);
      // The mission is won only once the live count reaches zero. Phases 11 and 12 have no delay,
      // so the win and the halt happen within the same RunPhases.
      if (!(s->dwEvents & VNC3M1_E_NO_UNITS)) return false;
      vnMISSCONT_PlayEndgameMusic();
      vnC3M1_GotoPhase(s, 12);
      return true;
    case 12:
      vnMISSION_Win(s, 10);
      // Setting nPhase directly to the halted value stops both RunPhases and Frame's unit
      // counting.
      s->nPhase = VNC3M1_HALTED;
      return false;
    default: return false;
  }
}

// A line of 0 loses without a text.
void Lost(VNC3M1_STATE* s, int32_t line) {
  vnMISSION_Keep(s);
  vnMISSION_Lose(s, line ? vnLOCALE_GetLine(line) : nullptr);
}

void Create(VNMISSION_HEAD* h) {
  VNC3M1_STATE* s = S(h);
  s->pSmoke = SmokeSet(kSmokeTexture, kSmokeSetId);
  s->pAlphaSmoke = SmokeSet(kAlphaSmokeTexture, kAlphaSmokeSetId);
  // -1 keeps Frame's loss countdown, which starts at a count of 0, from starting before the first
  // count.
  s->nLiveUnits = -1;
  s->fLossTime = -1.0f;
  s->dwPhaseWord = 2;
  // The hill stays unlinked and the gate ignored until Blast reverses both.
  vnMISSION_SetNodeLinksEnabled(kName, "Hill", 0);
  SetItemFlag(kGate, true);
  vnMISSION_MarkNode(s, VNC3M1_ICON_BLAST, -1, "Blast", {1, 0.0f, 0, 0, 0, false});
  if (const BSTAR_Node* lz = vnMISSION_FindNode(kName, "LZ")) s->vLZ = lz->vCentre;
  if (const BSTAR_Node* ss1 = vnMISSION_FindNode(kName, "SS1")) s->vSS1 = ss1->vCentre;
  s->pRZone = vnMISSION_AddRetrievalZone(kName, 1, 1);
  vnMISSION_MarkNode(s, VNC3M1_ICON_SERGEANT, VNC3M1_POINTER_SERGEANT, "SgtDun",
                     {2, 0.0f, kPointerKind, 0x400, 0xFFFF0000u, false});
  s->pFlareSet = SmokeSet(kSmokeTexture, kFlareSetId);
  // The frame's locks leave the bounce command; this mission locks it too.
  vnHUD_EnableBounce(0);
  // Own answers by going to phase 1 and running phases. Phase 1 starts the opening and goes
  // straight to phase 2, whose row has no delay, and phase 2 waits there for the opening to end.
  SGE_Send(s->pTask, SGM_VN_MISSION_OWN, 0, 0);
}

// The order matters: a finished delay applies its target phase before RunPhases steps it. Lines
// are not shown on this path, but every delayed row in the table has a line of 0.
void Frame(VNMISSION_HEAD* h) {
  VNC3M1_STATE* s = S(h);
  const float delta = SGE_GetFrameDelta();
  s->fTimer += delta;
  FlickerFlares(s);
  FlareSmoke(s);
  if (s->dwPhaseWord & VNC3M1_P_DELAY) {
    s->fDelay -= delta;
    if (s->fDelay <= 0.0f) {
      s->dwPhaseWord = VNC3M1_PHASE_TABLE[s->nTarget].dwWord;
      vnMISSION_SetPhase(s, s->nTarget);
    }
  }
  vnC3M1_RunPhases(s);
  if (s->nPhase != VNC3M1_HALTED) CountLiveUnits(s);
  if (s->dwEvents & VNC3M1_E_SERGEANT_FOUND) vnC3M1_AccountZombies(s);
  // The countdown fires Lost once. bLossFired blocks a restart until a resurrect clears it, and a
  // zero count in phase 12 or after the halt starts no countdown.
  if (s->fLossTime >= 0.0f) {
    s->fLossTime += delta;
    if (s->fLossTime >= VNC3M1_LOSS_SECONDS) {
      s->fLossTime = -1.0f;
      s->bLossFired = 1;
      if (s->nPhase != VNC3M1_HALTED) Lost(s, 0);
    }
  } else if (s->nLiveUnits == 0 && s->nPhase != 12 && s->nPhase != VNC3M1_HALTED &&
             !s->bLossFired) {
    s->fLossTime = 0.0f;
  }
}

// Phase 6 suppresses sightings, so they are released here too. The flare smoke pointers are only
// cleared, while the three sprite sets are freed.
void Destroy(VNMISSION_HEAD* h) {
  VNC3M1_STATE* s = S(h);
  for (int32_t i = 0; i < VNC3M1_FLARES; ++i) {
    if (s->apFlareLights[i]) SPW_FreeLight(s->apFlareLights[i]);
    if (s->apFlares[i]) SPW_DestroyDynamicObject(s->apFlares[i]);
    s->apFlareLights[i] = nullptr;
    s->apFlares[i] = nullptr;
  }
  vnUNITMAN_SetSightingSuppressed(0);
  for (SPW_SPRITE*& smoke : s->apFlareSmoke) smoke = nullptr;
  FreeSet(s->pSmoke);
  FreeSet(s->pAlphaSmoke);
  FreeSet(s->pFlareSet);
}

// The finder is the unit the sergeant sequence starts with and the unit SergeantEnded halts. The
// found bit also starts zombie accounting in Frame.
void SergeantArea(VNMISSION_HEAD* h, const VNUNIT* unit) {
  VNC3M1_STATE* s = S(h);
  s->dwEvents |= VNC3M1_E_SERGEANT_FOUND;
  s->dwFinder = unit->dwId;
}

// Speaks once, only in phase 9, and never after the sergeant has died.
void SS3Area(VNMISSION_HEAD* h, const VNUNIT*) {
  VNC3M1_STATE* s = S(h);
  if (s->nPhase != 9 || (s->dwPhaseWord & (VNC3M1_P_SGT_DEAD | VNC3M1_P_SS3_SAID))) return;
  vnMISSION_Say(s, C3M1_Dialogue_B);
  s->dwPhaseWord |= VNC3M1_P_SS3_SAID;
}

const VNMISSION_AREA kAreas[] = {{"SgtDun", 0, SergeantArea, false, true},
                                 {"SS3", 0, SS3Area, false, true}};

// The row's VNMISSION_SETUP_MUSIC_LATER leaves the mission music to this point. SGM_SS_REPORT_2
// sets the same event bit without the lock or the music.
void OpeningEnded(VNMISSION_HEAD* h) {
  S(h)->dwEvents |= VNC3M1_E_OPENING_ENDED;
  vnHUD_LockFormation();
  vnMISSCONT_PlayMissionMusic();
}

// Each zombie of either player is made dormant and visible, gets kZombieFlags, and adds one to
// nZombiesLeft. vnC3M1_AccountZombies then takes one off for each spot reached.
void SergeantEnded(VNMISSION_HEAD* h) {
  VNC3M1_STATE* s = S(h);
  if (const VNUNIT* finder = s->dwFinder ? vnUNITMAN_GetUnit(s->dwFinder) : nullptr;
      finder && finder->pController)
    SGE_Send(finder->pController, SGM_INFANTRY_HALT, 0, 0);
  vnUNITMAN_SetSightingSuppressed(0);
  ForEachZombie([s](VNUNIT* u) {
    if (u->pController) {
      SGE_Send(u->pController, SGM_UNIT_SET_DORMANT, 0, 0);
      SGE_Send(u->pController, SGM_UNIT_SET_VISIBLE, 1, 0);
    }
    vnUNIT_SetFlags(u, kZombieFlags, 0);
    ++s->nZombiesLeft;
  });
}

const VNMISSION_SEQEND kSequenceEnds[] = {{VNC3M1_SEQ_OPENING, 0, OpeningEnded},
                                          {VNC3M1_SEQ_SERGEANT, 0, SergeantEnded}};

// A zombie's death leaves a spot for the platoon to reach. The sergeant is checked only after a
// sequence has reported his id, since an id of 0 never matches.
void TerranKilled(VNC3M1_STATE* s, uint32_t id) {
  const VNUNIT* unit = vnUNITMAN_GetUnit(id);
  if (!unit) return;
  if (IsZombie(unit->nType)) {
    PLAT_Trace("C3M1: Zombie Killed\n");
    vnC3M1_AddZombieSpot(s, unit->vPos);
  } else if (s->dwSergeant && id == s->dwSergeant) {
    s->dwPhaseWord |= VNC3M1_P_SGT_DEAD;
    Lost(s, kLineSergeantDied);
  }
}

// Only the first nova bomb that has a position counts. Landing at VNC3M1_BLAST_REACH or farther
// from SS1 loses, even before the opening ends. A bomb within reach but before the opening ends is
// ignored, and one after it triggers the blast in phase 3.
void TechUsed(VNC3M1_STATE* s, SGE_PARAM tech, SGE_PARAM where) {
  const auto* at = SGE_ParamPtr<const SPW_VECTOR>(where);
  if (tech != kNovaBomb || !at || (s->dwEvents & VNC3M1_E_BLAST)) return;
  const float dx = at->x - s->vSS1.x, dy = at->y - s->vSS1.y, dz = at->z - s->vSS1.z;
  if (std::sqrt(dx * dx + dy * dy + dz * dz) >= VNC3M1_BLAST_REACH) {
    Lost(s, kLineBombAstray);
    return;
  }
  if (!(s->dwEvents & VNC3M1_E_OPENING_ENDED)) return;
  vnMISSION_Unmark(s, VNC3M1_ICON_BLAST, -1);
  vnMISSION_HudLocaleLine(s, kLineBlast);
  s->dwEvents |= VNC3M1_E_BLAST;
}

// Returns true for handled messages, and answer stays 0 except for a left area, which answers 1.
bool Own(VNMISSION_HEAD* h, int32_t msg, SGE_PARAM p1, SGE_PARAM p2, SGE_RESULT* answer) {
  VNC3M1_STATE* s = S(h);
  *answer = 0;
  switch (msg) {
    case SGM_VN_MISSCONT_EVENT_AREA_LEFT: *answer = 1; return true;
    case SGM_VN_MISSCONT_EVENT_BUGHOLE_DESTROYED: s->dwEvents |= VNC3M1_E_BUGHOLE; return true;
    case SGM_VN_MISSCONT_EVENT_TERRAN_KILLED: TerranKilled(s, static_cast<uint32_t>(p1)); return true;
    case SGM_VN_MISSCONT_EVENT_TECH_USED: TechUsed(s, p1, p2); return true;
    // Does phase 10's zone and flare work, then jumps to phase 11, which has no delay. Frame's
    // next RunPhases steps it.
    case SGM_VN_MISSCONT_EVENT_CLOSE_RZONES:
      if (s->pRZone) vnMISSCONT_DisableRZone(s->pRZone);
      LightFlares(s);
      vnC3M1_GotoPhase(s, 11);
      return true;
    // Revives a dead sergeant, resumes a halted mission and resets the loss countdown so it can
    // fire again.
    case SGM_VN_MISSCONT_EVENT_RESURRECT:
      if (s->dwPhaseWord & VNC3M1_P_SGT_DEAD) {
        vnMISSCONT_ResurrectUnit(s->dwSergeant);
        s->dwPhaseWord &= ~VNC3M1_P_SGT_DEAD;
      }
      if (s->nPhase == VNC3M1_HALTED) vnMISSION_Resume(s);
      s->fLossTime = -1.0f;
      s->bLossFired = 0;
      return true;
    case SGM_VN_MISSION_OWN:
      vnC3M1_GotoPhase(s, 1);
      vnC3M1_RunPhases(s);
      return true;
    case SGM_SS_REPORT_2: s->dwEvents |= VNC3M1_E_OPENING_ENDED; return true;
    // The sergeant's id comes from the sequence. Phase 7 moves on as soon as the joined bit is
    // set, even when no unit has that id.
    case SGM_SS_REPORT_4:
      s->dwSergeant = static_cast<uint32_t>(p1);
      if (!vnUNITMAN_GetUnit(s->dwSergeant))
        PLAT_Trace("%s: no character \"Sergeant\" (unit %u); his death goes unseen\n", kName,
                   s->dwSergeant);
      s->dwEvents |= VNC3M1_E_SERGEANT_JOINED;
      vnHUD_Refresh();
      return true;
    case SGM_SS_REPORT_7: vnMISSION_Say(s, C3M1_Dialogue_C); return true;
    default: return false;
  }
}

}  // namespace

// Row n is phase n and row 0 is unused. Delays of 1000 to 22000 ms sit on phases 3 to 8. The
// nonzero lines on phases 1, 2 and 9 to 12 each equal kLinePhase plus the phase.
const VNC3M1_PHASE VNC3M1_PHASE_TABLE[VNC3M1_PHASES + 1] = {
    {0, 0, 0},     {0, 0, 817},    {0, 2, 818},    {1000, 2, 0}, {1000, 2, 0},
    {4000, 2, 0},  {22000, 2, 0},  {1000, 2, 0},   {20000, 2, 0}, {0, 2, 825},
    {0, 2, 826},   {0, 2, 827},    {0, 0, 828}};

const VNTH_DEF C3M1_Dialogue_C[2] = {{19, 320, 913}, VNMISSION_END};

void vnC3M1_GotoPhase(VNC3M1_STATE* s, int32_t phase) {
  if (phase < 1 || phase > VNC3M1_PHASES) return;
  s->nTarget = phase;
  const VNC3M1_PHASE& row = VNC3M1_PHASE_TABLE[phase];
  if (row.nDelayMs != 0) {
    s->dwPhaseWord |= VNC3M1_P_DELAY;
    s->fDelay = static_cast<float>(row.nDelayMs) * 0.001f;
    return;
  }
  vnMISSION_SetPhase(s, phase);
  s->dwPhaseWord = row.dwWord;
  if (row.nLine) vnMISSION_HudLocaleLine(s, kLinePhase + phase);
}

// Steps repeatedly so that phases that do not wait run within one call. The loop ends when a step
// waits, when phase 12 halts, or when a delay starts.
void vnC3M1_RunPhases(VNC3M1_STATE* s) {
  while (!(s->dwPhaseWord & VNC3M1_P_DELAY) && StepPhase(s)) {
  }
}

// nSpots only grows, so after VNC3M1_SPOTS kills later zombie deaths get no spot. The icon sits 2
// above the place of death.
bool vnC3M1_AddZombieSpot(VNC3M1_STATE* s, const SPW_VECTOR& at) {
  if (s->nSpots >= VNC3M1_SPOTS) {
    PLAT_Trace("%s: %d zombie spots kept already; this one is left out\n", kName, VNC3M1_SPOTS);
    return false;
  }
  const SPW_VECTOR icon{at.x, at.y, at.z + 2.0f};
  vnMISSION_PutIcon(s, VNC3M1_ICON_SPOT + s->nSpots, kSpotIconKind, icon, true);
  s->aSpots[s->nSpots++].vPos = at;
  return true;
}

// RemovePointers resets nPointers, so each blink starts again from pointer slot 0.
bool vnC3M1_AddPointer(VNC3M1_STATE* s, const SPW_VECTOR& at) {
  if (s->nPointers >= VNC3M1_POINTERS) {
    PLAT_Trace("%s: %d zombie pointers shown already; this one is left out\n", kName,
               VNC3M1_POINTERS);
    return false;
  }
  vnMISSION_PutPointer(s, VNC3M1_POINTER_ZOMBIE + s->nPointers++, at, kPointerKind, 0x400,
                       0xFFFF0000u, true);
  return true;
}

void vnC3M1_AccountZombies(VNC3M1_STATE* s) {
  VNPLAYER* human = vnUNITMAN_GetHumanPlayer();
  if (!human) return;
  constexpr float kFar = std::numeric_limits<float>::max();
  for (const VNUNIT* u : SGE_ListRecords<VNUNIT>(&human->units)) {
    // A fallen zombie lies on its own spot: only the living soldiers count.
    if (IsZombie(u->nType) || vnUNIT_IsDeadUnit(u)) continue;
    for (int32_t i = 0; i < s->nSpots; ++i) {
      VNC3M1_SPOT& spot = s->aSpots[i];
      if (spot.vPos.x == kFar) continue;
      const float dx = u->vPos.x - spot.vPos.x, dy = u->vPos.y - spot.vPos.y,
                  dz = u->vPos.z - spot.vPos.z;
      if (std::sqrt(dx * dx + dy * dy + dz * dz) >= VNC3M1_SPOT_REACH) continue;
      vnMISSION_Unmark(s, VNC3M1_ICON_SPOT + i, -1);
      spot.vPos = {kFar, kFar, kFar};
      --s->nZombiesLeft;
      std::snprintf(s->szTally, sizeof s->szTally, "%s (%d %s)", vnLOCALE_GetLine(kLineTally),
                    s->nZombiesLeft, vnLOCALE_GetLine(kLineTallyTail));
      vnMISSION_HudLine(s, s->szTally);
      if (s->nZombiesLeft <= 0) s->dwEvents |= VNC3M1_E_ZOMBIES_DONE;
    }
  }
}

// Sets only z, the rotation and the scale of out, and returns 0 when out is null. At t = 0, z is
// the base height and the rotation is identity. At t ≈ 15.7, a is π/2, z is base + 20, and the
// quaternion (0, 0, 1, 0) is a half turn about z.
int32_t vnC3M1_BlastPath(SGE_TASK*, float t, SPW_TRANSFORM* out, SGE_PARAM user) {
  if (!out) return 0;
  float base = 0.0f;
  std::memcpy(&base, &user, sizeof base);
  const float a = kGlowRate * t;
  out->vPos.z = base + kGlowRise * std::sin(a);
  out->qRot = {0.0f, 0.0f, std::sin(a), std::cos(a)};
  out->fScale = 1.0f;
  return 1;
}

// nEndPhase matches the halted value that phase 12 sets. HUD_LOCKS works together with Create's
// bounce lock, and MUSIC_LATER works together with OpeningEnded.
const VNMISSION_ROW VNMISSION_C3M1 = {
    .nTypeId = VNTT_C3M1, .nStateBytes = static_cast<int32_t>(sizeof(VNC3M1_STATE)),
    .pszName = "C3M1task", .pszCode = kName, .dwSoundGroup = kSoundGroup,
    .nEndPhase = VNC3M1_HALTED, .dwSetup = VNMISSION_SETUP_MUSIC_LATER | VNMISSION_SETUP_HUD_LOCKS,
    .sequences = kSequenceFiles, .areas = kAreas, .dialogues = VNMISSION_EVERY_END_FREES,
    .sequenceEnds = kSequenceEnds, .create = Create, .frame = Frame, .destroy = Destroy,
    .own = Own};
