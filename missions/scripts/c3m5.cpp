// The stampede and the lair as a row over the mission frame: Tovar's escort, the stampeding bugs
// on their paths, the consort's walk to the lair and its respawn on a retry, the nova strike and
// the one retrieval boat.
#include "missions/scripts/c3m5.h"

#include "creatures/bugai.h"
#include "creatures/bughole.h"
#include "creatures/bugpath.h"
#include "effects/setpieces/weather.h"
#include "engine/dobject/dobject.h"
#include "engine/kernel/frametime.h"
#include "engine/kernel/tasktypes.h"
#include "interface/hud/services.h"
#include "interface/talkhead/talkhead.h"
#include "missions/control/controller/state.h"
#include "missions/control/seqtasks/sstask.h"
#include "missions/control/services/rzone.h"
#include "missions/control/services/services.h"
#include "missions/control/services/spawncap.h"
#include "missions/control/services/striketeam.h"
#include "missions/scripts/characters.h"
#include "missions/scripts/frame.h"
#include "platform/random.h"
#include "platform/trace.h"
#include "shell/locale.h"
#include "shell/sound/sound.h"
#include "terran/handler.h"
#include "world/bstar/bstar.h"
#include "world/formation/formnode.h"
#include "world/mission/accessors.h"
#include "world/mission/cammsg.h"
#include "world/mission/misscont.h"
#include "world/mission/missionevents.h"
#include "world/mission/missiontasks.h"
#include "world/mover/mover.h"
#include "world/platoon/platman.h"
#include "world/unitman/unitman.h"
#include "world/unitman/unitmsg.h"
#include "world/unittype/attributes.h"
#include "world/unittype/unittype.h"

// Pins the bug type ids that Steady compares against, so a renumbering of the unit types stops the
// build here rather than letting the stampede treat other types as steady.
static_assert(VN_UNIT_TYPE_BUG_CONSORT == 18 && VN_UNIT_TYPE_BUG_HOPPER == 19 &&
              VN_UNIT_TYPE_BUG_PLASMA == 21 && VN_UNIT_TYPE_BUG_ROYALWARRIOR == 23 &&
              VN_UNIT_TYPE_BUG_TANKER == 25);

// Each table plays its lines in order up to VNMISSION_END, so each array holds its line count plus
// one; SS3 is the only one with two lines.
const VNTH_DEF C3M5_Dialogue_SS1[2] = {{0, 366, 894}, VNMISSION_END};
const VNTH_DEF C3M5_Dialogue_SS2[2] = {{0, 367, 894}, VNMISSION_END};
const VNTH_DEF C3M5_Dialogue_SS3[3] = {{14, 368, 908}, {0, 369, 894}, VNMISSION_END};
const VNTH_DEF C3M5_Dialogue_SS4[2] = {{7, 370, 901}, VNMISSION_END};
const VNTH_DEF C3M5_Dialogue_SS5[2] = {{0, 371, 894}, VNMISSION_END};
const VNTH_DEF C3M5_Dialogue_SS6[2] = {{0, 372, 894}, VNMISSION_END};
const VNTH_DEF C3M5_Dialogue_SS7[2] = {{0, 373, 894}, VNMISSION_END};

namespace {

constexpr char kName[] = "C3M5";
constexpr float kCoolDown = 2.0f;
// Seconds, each compared in Frame against fStepTime through Ready: for example, SS3 fires once SS2
// is done and fStepTime passes 120.
constexpr float kSs2Delay = 75.0f, kSs3Delay = 120.0f, kSs4Delay = 60.0f, kNovaDelay = 20.0f;
constexpr float kNovaEndDelay = 5.0f, kAttackDelay = 3.25f, kSs7Delay = 5.0f, kWinDelay = 8.0f;
constexpr float kRespawnPeriod = 10.0f;
// Frame compares this with the squared distance, so no square root is taken: 160 × 160 = 25600.
constexpr float kOrderReachSq = 25600.0f;  // Tovar within 160 of the consort
constexpr int32_t kWinFade = 5;
// Holes of wave 5 form the lair and get the lair callback, wave 6 is triggered by ConsortAttack,
// and LairOpens spawns three royal warriors.
constexpr int32_t kLairWave = 5, kAttackWave = 6, kRoyalWarriors = 3;
constexpr float kStampedeAbility = 5.0f;
constexpr SPW_VECTOR kLandingAt{151.5f, 1200.3f, 76.8f}, kLandingDir{0.995037f, 0.099503f, 0.0f};
constexpr float kFormationScale = 1.5f;
constexpr SPW_VECTOR kTovarAt{132.953f, 1215.34f, 95.0361f}, kTovarDir{0.947545f, -0.319623f, 0.0f};
constexpr SPW_VECTOR kConsortAt{183.5f, 1072.0f, 43.1f}, kConsortDir{1.0f, 0.0f, 0.0f};
// Landed sets kJoinedFlags on Tovar; RespawnState clears kHiddenFlags while the respawn wait runs
// and sets them again when it ends.
constexpr uint32_t kJoinedFlags = VNUNIT_F_OBSERVABLE | VNUNIT_F_SELECTED;
constexpr uint32_t kHiddenFlags = VNUNIT_F_NEVER_SIGHTED | VNUNIT_F_OBSERVABLE;
// What a stampede passes by: items, weapons, projectiles, units out of play.
constexpr uint32_t kNotABug = VNUNIT_F_WEAPON | VNUNIT_F_ITEM | VNUNIT_F_PROJECTILE;
// Soldiers still on the field: selectable, neither out of play nor bugs they carry.
constexpr uint32_t kLiveExclude = 0x1004000, kLiveInclude = VNUNIT_F_SELECTABLE;

// Indexed by the sequence slots, so the order has to follow the VNC3M5_SEQ enum: intro, retrieval
// in, retrieval out.
constexpr const char* kSequenceFiles[VNC3M5_SEQUENCES] = {"Export/SSE/c3m5/c3m5_intro.SSE",
                                                          "Export/SSE/c3m5/c3m5RET_IN.SSE",
                                                          "Export/SSE/c3m5/c3m5RET_OUT.SSE"};
constexpr const char* kPreload[] = {"Export/Pows/Tacfighter.pow", "Export/Pows/MedEvacBoat.pow",
                                    "Export/Pows/captureboat.pow", "Export/Pows/DS10.pow"};

// The cast holds because the row sizes the state as VNC3M5_STATE, which derives from the head.
VNC3M5_STATE* S(VNMISSION_HEAD* h) { return static_cast<VNC3M5_STATE*>(h); }
// Returns null whenever C3M5 is not the running mission; the bug-hole callbacks use it because
// they are handed no head.
VNC3M5_STATE* Running() {
  VNMISSION_HEAD* h = vnMISSION_RunningHead(VNMISSION_C3M5);
  return h ? S(h) : nullptr;
}
// The bugs that keep to their own ways in a stampede.
bool Steady(int32_t type) {
  // CalmBug and the stampede hole callback both leave these five types alone.
  return type == VN_UNIT_TYPE_BUG_CONSORT || type == VN_UNIT_TYPE_BUG_HOPPER ||
         type == VN_UNIT_TYPE_BUG_PLASMA || type == VN_UNIT_TYPE_BUG_ROYALWARRIOR ||
         type == VN_UNIT_TYPE_BUG_TANKER;
}
// Reads an attribute from the type's loaded row, or from the unit's current value when no row is
// loaded. Scaling from this base keeps repeated calls from compounding: RespawnState sets range to
// 0.5 × base instead of halving the value again.
float Base(const VNUNIT* unit, int32_t value) {
  const VNUNIT_ATTR* row = vnUNITATTR_LoadedRow(unit->nType);
  return row ? vnUNITATTR_Float(*row, value) : vnUNIT_AttrFloat(unit, value);
}
// Does nothing when there is no unit manager; otherwise the manager calls fn on each unit with
// user.
void ForEachUnit(VNUNIT_FUNC fn, void* user) {
  if (SGE_TASK* manager = vnMISSCONT_GetUnitManager())
    SGE_Send(manager, SGM_UNITMAN_FOR_EACH, reinterpret_cast<SGE_PARAM>(fn), SGE_PtrParam(user));
}

// The consort walks slowly, hardy and short-sighted, and tells the script of the path's end.
void ConsortStartState(VNC3M5_STATE* s) {
  // Needs a controller. Path-end flags of 1 make the bug call vnC3M5_ConsortCallback, which tests
  // bit 0, when it reaches the path's end.
  VNUNIT* consort = vnMISSION_Unit(s->dwConsort);
  if (!consort || !consort->pController) return;
  vnUNIT_SetObjectFlag10(consort, 0);
  vnUNIT_SetObjectFlag08(consort, 0);
  SGE_TASK* c = consort->pController;
  SGE_Send(c, SGM_BUG_SWITCH_NAME_CHECK_OFF, 1, 0);
  SGE_Send(c, SGM_BUG_SET_CALLBACK, reinterpret_cast<SGE_PARAM>(&vnC3M5_ConsortCallback), 0);
  SGE_Send(c, SGM_BUG_SET_PATH_END_FLAGS, 1, 0);
  SGE_Send(c, SGM_BUG_SET_MODE_HELD, 1, 1);
  // The current divisor is kept before it is quartered so that LairOpens can put it back.
  s->fSavedSpeed = vnUNIT_AttrFloat(consort, VN_ATTR_DIVISOR);
  vnUNIT_SetAttrFloat(consort, VN_ATTR_DIVISOR, 0.25f * Base(consort, VN_ATTR_DIVISOR));
  // Set from the base, not multiplied onto the current value: a base health of 100 gives 300, and
  // a base range of 40 gives 20.
  vnUNIT_SetAttrFloat(consort, VN_ATTR_HEALTH, 3.0f * Base(consort, VN_ATTR_HEALTH));
  vnUNIT_SetAttrFloat(consort, VN_ATTR_RANGE, 0.5f * Base(consort, VN_ATTR_RANGE));
  SGE_Send(c, SGM_BUG_SWITCH_NO_CONSULT, 1, 0);
}

// With no saved path it falls back to bug path 0 with no second path. A missing path 0 is only
// traced, and the release and set-path messages are still sent.
void StartConsort(VNC3M5_STATE* s, BSTAR_Node* path, BSTAR_Node* path2) {
  VNUNIT* consort = vnMISSION_Unit(s->dwConsort);
  if (!consort || !consort->pController) return;
  if (!path) {
    path = vnBugPath_GetPath(vnBugPath_GetPaths(), 0);
    path2 = nullptr;
  }
  if (!path) PLAT_Trace("C3M5: no bug path 0; the consort stays\n");
  SGE_Send(consort->pController, SGM_BUG_RELEASE, 0, 0);
  SGE_Send(consort->pController, SGM_BUG_SET_PATH, SGE_PtrParam(path), SGE_PtrParam(path2));
}

// Starts the walk again from the nodes SaveConsort kept, so a retry or a respawn resumes where the
// consort was halted.
void RestartConsort(VNC3M5_STATE* s) {
  VNUNIT* consort = vnMISSION_Unit(s->dwConsort);
  if (!consort) return;
  vnUNIT_SetObjectFlag10(consort, 0);
  vnUNIT_SetObjectFlag08(consort, 0);
  vnMISSION_ToUnit(s->dwConsort, SGM_BUG_SWITCH_NAME_CHECK_OFF, 1);
  StartConsort(s, s->consortPlace.pNode, s->consortPlace.pLast);
}

// The step bit changes before the null-unit return, so Frame's respawn timer still runs without a
// unit. On holds the bug, sets range to 1.0 and clears the hidden flags; off releases it, restores
// half the base range and sets those flags.
void RespawnState(VNC3M5_STATE* s, bool on) {
  VNUNIT* consort = vnMISSION_Unit(s->dwConsort);
  if (on) {
    s->fRespawnTime = 0.0f;
    s->dwSteps |= SGF_C3M5_CONSORT_RESPAWN;
  } else {
    s->dwSteps &= ~SGF_C3M5_CONSORT_RESPAWN;
  }
  if (!consort) return;
  vnMISSION_ToUnit(s->dwConsort, SGM_BUG_HOLD, on ? 1 : 0);
  vnUNIT_SetAttrFloat(consort, VN_ATTR_RANGE, on ? 1.0f : 0.5f * Base(consort, VN_ATTR_RANGE));
  vnUNIT_SetFlags(consort, on ? 0 : kHiddenFlags, on ? kHiddenFlags : 0);
}

// Halt calls this so that RestartConsort has a place to resume from after a retry.
void SaveConsort(VNC3M5_STATE* s) { vnMISSION_KeepBugPlace(vnMISSION_Unit(s->dwConsort), &s->consortPlace); }

void Halt(VNMISSION_HEAD* h) { SaveConsort(S(h)); }

// Set-up.
int32_t SpecialUnit(VNUNIT* unit, SGE_PARAM user) {
  // Called on each unit during Create. Every soldier returns here; Tovar's type is also made
  // dormant. After that, only IMMUNE2 units that are not items, weapons or projectiles count as
  // bugs.
  auto* s = SGE_ParamPtr<VNC3M5_STATE>(user);
  if (unit->dwFlags & VNUNIT_F_SOLDIER) {
    if (unit->nType == VN_UNIT_TYPE_TERRAN_ZR_COL_TOVAR && unit->pController) {
      // Create placed Tovar before the walk, so this overwrites dwTovar with the id of whichever
      // Tovar-typed soldier the walk meets.
      s->dwTovar = unit->dwId;
      SGE_Send(unit->pController, SGM_UNIT_SET_DORMANT, 1, 0);
      SGE_Send(unit->pController, SGM_TERUNIT_SET_FLAGS, 0xc0000, 0);
      SGE_Send(unit->pController, SGM_UNIT_SET_DORMANT_ACTIVITY, 0, 0);
    }
    return 1;
  }
  if (!(unit->dwFlags & VNUNIT_F_IMMUNE2) || (unit->dwFlags & kNotABug)) return 1;
  if (unit->nType == VN_UNIT_TYPE_BUG_CONSORT && vnMISSION_EqualName(unit->szLabel, "Leader")) {
    s->dwConsort = unit->dwId;
    ConsortStartState(s);
  } else if (unit->nType == VN_UNIT_TYPE_BUG_PLASMA) {
    // BugKilled counts this total down; the support options open when it reaches zero.
    ++s->nPlasmaBugs;
  }
  return 1;
}

void CreateTovar(VNC3M5_STATE* s) {
  s->dwTovar = vnMISSION_PlaceCharacter(s, VNMISSION_TOVAR, kTovarAt, kTovarDir, &s->pTovar);
}

// The retrieval zone is added first so its centre is known, and consortPlace.vDir is seeded so
// that a remade consort has a facing.
void Create(VNMISSION_HEAD* h) {
  VNC3M5_STATE* s = S(h);
  s->pRZone = vnMISSION_AddRetrievalZone(kName);
  if (s->pRZone) s->vRZone = s->pRZone->vCentre;
  s->consortPlace.vDir = kConsortDir;
  CreateTovar(s);
  ForEachUnit(SpecialUnit, s);
  if (!s->dwConsort) PLAT_Trace("C3M5: no consort labelled \"Leader\"; its steps are skipped\n");
  // The door pointer goes into its slot only if the RDoor node exists; otherwise nothing happens.
  if (const BSTAR_Node* door = vnMISSION_FindNode(kName, "RDoor"))
    vnMISSION_PutPointer(s, VNC3M5_POINTER_RDOOR, door->vCentre, 15, 0x400, 0xFFFFA800u, 0);
  vnMISSCONT_RefreshBugHoles();
  // Holes are refreshed first so the list is current, and the loop ends at the first null hole.
  // Waves 1 to 3 get the stampede callback and wave 5 becomes the lair.
  for (int32_t i = 0; const VNUNITMAN_BUGHOLE* hole = vnMISSCONT_GetBugHole(i); ++i) {
    if (hole->nWave >= 1 && hole->nWave <= 3) {
      vnMISSION_ToUnit(hole->dwId, SGM_BUGHOLE_SET_CALLBACK,
             reinterpret_cast<SGE_PARAM>(&vnC3M5_StampedeHoleCallback));
    } else if (hole->nWave == kLairWave) {
      s->dwLairHole = hole->dwId;
      vnMISSION_ToUnit(hole->dwId, SGM_BUGHOLE_SET_CALLBACK,
             reinterpret_cast<SGE_PARAM>(&vnC3M5_LairHoleCallback));
    }
  }
  vnHUD_EnableBounce(1);
}

void Destroy(VNMISSION_HEAD* h) {
  VNC3M5_STATE* s = S(h);
  // Tovar's platoon unit is freed here only while bit 0 shows he has not been handed to the strike
  // team.
  if (s->pTovar && !(s->dwHandedOver & 1u)) vnPLATMAN_FreeUnit(s->pTovar);
  s->pTovar = nullptr;
}

// Per frame.
bool StampedeInSight(const VNC3M5_STATE* s) {
  // True for any sighted bug in play other than the consort; false when Tovar is gone or sees
  // none.
  const VNUNIT* tovar = vnMISSION_Unit(s->dwTovar);
  for (int32_t i = 0; tovar && i < tovar->nSighted; ++i) {
    const VNUNIT* other = tovar->ppSighted[i];
    if (other && !(other->dwFlags & (kNotABug | VNUNIT_F_OUT_OF_PLAY)) &&
        (other->dwFlags & VNUNIT_F_IMMUNE2) && other->nType != VN_UNIT_TYPE_BUG_CONSORT)
      return true;
  }
  return false;
}

bool Ready(const VNC3M5_STATE* s, uint32_t clear, uint32_t set, float after) {
  // Each step in the chain waits for its predecessor `set`, for itself `clear` not yet being done,
  // and for the delay `after` to pass.
  return !vnMISSION_Done(s, clear) && vnMISSION_Done(s, set) && s->fStepTime > after;
}

void Frame(VNMISSION_HEAD* h) {
  VNC3M5_STATE* s = S(h);
  switch (s->nPhase) {
    case VN_C3M5_BEGIN: {
      SPW_VECTOR at = kLandingAt, dir = kLandingDir;
      // The landed event is sent to this mission's own task before the phase changes, so Own's
      // Landed still sees BEGIN and hands Tovar over.
      SGE_Send(s->pTask, SGM_VN_MISSCONT_EVENT_DROPSHIP_LANDED, SGE_PtrParam(&at), SGE_PtrParam(&dir));
      vnMISSION_Open(s, VNC3M5_SEQ_INTRO);
      vnMISSION_Objective(s, VNC3M5_LINE_OBJECTIVE);
      vnMISSION_SetPhase(s, VN_C3M5_ESCORT);
      break;
    }
    case VN_C3M5_ESCORT: {
      // SS2 waits for the consort to start moving, then fires after 75 seconds, or sooner if Tovar
      // sights the stampede.
      if (!vnMISSION_Done(s, SGF_C3M5_SS2_DIALOGUE) && vnMISSION_Done(s, SGF_C3M5_CONSORT_MOVING) &&
          (s->fStepTime > kSs2Delay || StampedeInSight(s)))
        vnMISSION_Fire(s, SGF_C3M5_SS2_DIALOGUE);
      if (Ready(s, SGF_C3M5_SS3_DIALOGUE, SGF_C3M5_SS2_DIALOGUE, kSs3Delay))
        vnMISSION_Fire(s, SGF_C3M5_SS3_DIALOGUE);
      // The SS3 dialogue's end resets fStepTime, so these 60 seconds count from when its lines
      // finish.
      if (Ready(s, SGF_C3M5_SS4_DIALOGUE, SGF_C3M5_SS3_DIALOGUE, kSs4Delay))
        vnMISSION_Fire(s, SGF_C3M5_SS4_DIALOGUE);
      if (Ready(s, SGF_C3M5_NOVA_STRIKE, SGF_C3M5_SS4_DIALOGUE, kNovaDelay))
        vnMISSION_Fire(s, SGF_C3M5_NOVA_STRIKE);
      if (Ready(s, SGF_C3M5_NOVA_END, SGF_C3M5_NOVA_STRIKE, kNovaEndDelay))
        vnMISSION_Fire(s, SGF_C3M5_NOVA_END);
      if (!vnMISSION_Done(s, SGF_C3M5_SS6_DIALOGUE) && vnMISSION_Done(s, SGF_C3M5_CONSORT_AT_HOLE)) {
        const VNUNIT* tovar = vnMISSION_Unit(s->dwTovar);
        const VNUNIT* consort = vnMISSION_Unit(s->dwConsort);
        if (tovar && consort) {
          const float dx = tovar->vPos.x - consort->vPos.x, dy = tovar->vPos.y - consort->vPos.y,
                      dz = tovar->vPos.z - consort->vPos.z;
          // For example, dx = 100, dy = 120, dz = 0 gives 24400, which is within 25600, so SS6
          // fires.
          if (dx * dx + dy * dy + dz * dz <= kOrderReachSq) vnMISSION_Fire(s, SGF_C3M5_SS6_DIALOGUE);
        }
      }
      if (Ready(s, SGF_C3M5_CONSORT_ATTACK, SGF_C3M5_SS6_DIALOGUE, kAttackDelay))
        vnMISSION_Fire(s, SGF_C3M5_CONSORT_ATTACK);
      // ConsortDied zeroes fStepTime when it sets the killed bit, so SS7 follows the kill by 5
      // seconds.
      if (Ready(s, SGF_C3M5_SS7_DIALOGUE, SGF_C3M5_CONSORT_KILLED, kSs7Delay))
        vnMISSION_Fire(s, SGF_C3M5_SS7_DIALOGUE);
      break;
    }
    // Moves on to retrieval directly, without calling vnMISSION_SetPhase.
    case VN_C3M5_CLEARED: s->nPhase = VN_C3M5_RETRIEVAL; break;
    case VN_C3M5_RETRIEVAL:
      if (!vnMISSION_Done(s, SGF_C3M5_RETRIEVAL_OUT) && vnMISSION_Done(s, SGF_C3M5_BOAT_LANDED) &&
          vnUNITMAN_CountLivePlatoonUnits(kLiveExclude, kLiveInclude) == 0)
        vnMISSION_Fire(s, SGF_C3M5_RETRIEVAL_OUT);
      // The win comes 8 seconds after the retrieval out.
      if (Ready(s, SGF_C3M5_COMPLETED, SGF_C3M5_RETRIEVAL_OUT, kWinDelay))
        vnMISSION_Fire(s, SGF_C3M5_COMPLETED);
      break;
    default: break;
  }
  // Runs in every phase, but the timer only counts while the play state is 1. Once the frame
  // deltas sum past 10 seconds, the consort walks again and its hold ends.
  if (vnMISSION_Done(s, SGF_C3M5_CONSORT_RESPAWN) && vnMISSCONT_GetPlayState() == 1) {
    s->fRespawnTime += SGE_GetFrameDelta();
    if (s->fRespawnTime > kRespawnPeriod) {
      s->fRespawnTime = 0.0f;
      RestartConsort(s);
      RespawnState(s, false);
    }
  }
}

// Steps.
void Say(VNMISSION_HEAD* h, const VNTH_DEF* dialogue) { vnMISSION_Say(h, dialogue); }

void NovaStrike(VNMISSION_HEAD* h) {
  const SPW_VECTOR at = vnMISSION_CameraAt();
  vnMISSION_ShakeAt(at, 2.0f, 5.0f, 1000.0f);
  // The channel is stored in the head's nova slot.
  h->anChannels[VNC3M5_CH_NOVA] = vnSOUND_PlayEffectAt(VNC3M5_SOUND_NOVA, &at.x);
  // Every word of the request is set: the flash starts from its first phase.
  if (SGE_TASK* weather = vnMISSCONT_GetWeatherTask()) {
    // Zero-initialised first, so fields not set below start at zero.
    VNWEATHER_FLASH flash{};
    flash.nKind = 0;
    flash.nPhase = 0;
    flash.fFadeIn = 0.75f;
    flash.fHold = 1.5f;
    flash.fFadeOut = 3.0f;
    SGE_Send(weather, SGM_WEATHER_FLASH, SGE_PtrParam(&flash), 0);
  }
}

int32_t CalmBug(VNUNIT* unit, SGE_PARAM user) {
  const auto* s = SGE_ParamPtr<const VNC3M5_STATE>(user);
  // Only the computer player's units with a controller are touched. Holes other than the lair lose
  // their callback, so new bugs from them are no longer set up for the stampede.
  if (unit->dwPlayer != vnUNITMAN_GetComputerPlayerId() || !unit->pController) return 1;
  if (unit->nType == VN_UNIT_TYPE_PE_BUGHOLE) {
    if (unit->dwId != s->dwLairHole) SGE_Send(unit->pController, SGM_BUGHOLE_SET_CALLBACK, 0, 0);
    return 1;
  }
  if (Steady(unit->nType) || (unit->dwFlags & (kNotABug | VNUNIT_F_OUT_OF_PLAY))) return 1;
  // Stampeding bugs lose their path-end report, quiet mode and path.
  SGE_Send(unit->pController, SGM_BUG_SET_PATH_END_FLAGS, 0, 0);
  SGE_Send(unit->pController, SGM_BUG_SWITCH_QUIET, 0, 0);
  SGE_Send(unit->pController, SGM_BUG_SET_PATH, 0, 0);
  return 1;
}
// The head is passed as user data; CalmBug reads it as the state.
void NovaEnd(VNMISSION_HEAD* h) { ForEachUnit(CalmBug, h); }

// Fired from the consort's path-end report. Restores the speed saved in ConsortStartState and the
// base health; range stays at half.
void LairOpens(VNMISSION_HEAD* h) {
  VNC3M5_STATE* s = S(h);
  if (VNUNIT* consort = vnMISSION_Unit(s->dwConsort)) {
    vnUNIT_SetAttrFloat(consort, VN_ATTR_DIVISOR, s->fSavedSpeed);
    vnUNIT_SetAttrFloat(consort, VN_ATTR_HEALTH, Base(consort, VN_ATTR_HEALTH));
    vnMISSION_ToUnit(s->dwConsort, SGM_BUG_SWITCH_NO_CONSULT, 0);
  }
  vnMISSION_ToUnit(s->dwLairHole, SGM_BUGHOLE_TRIGGER_A);
  vnMISSION_ToUnit(s->dwLairHole, SGM_BUGHOLE_TRIGGER_B);
  for (int32_t i = 0; i < kRoyalWarriors; ++i)
    vnMISSION_ToUnit(s->dwLairHole, SGM_BUGHOLE_SPAWN, VN_UNIT_TYPE_BUG_ROYALWARRIOR);
}

void ConsortAttack(VNMISSION_HEAD* h) {
  VNC3M5_STATE* s = S(h);
  // The consort is sent to where Tovar stands at this moment; it is given a copied position, not
  // told to follow him.
  vnMISSION_ToUnit(s->dwConsort, SGM_BUG_SELECT_GOAL_LIST, 2);
  if (VNUNIT* tovar = vnMISSION_Unit(s->dwTovar)) {
    SPW_VECTOR at = tovar->vPos;
    vnMISSION_ToUnit(s->dwConsort, SGM_BUG_GOTO, SGE_PtrParam(&at));
  }
  vnMISSCONT_TriggerBugHoleWave(kAttackWave);
}

void Ss7(VNMISSION_HEAD* h) {
  vnMISSION_Say(h, C3M5_Dialogue_SS7);
  if (const BSTAR_Node* door = vnMISSION_FindNode(kName, "RDoor"))
    vnSOUND_PlayEffect(VNC3M5_SOUND_BEACON, &door->vCentre.x);
}

// Clearing for retrieval disables the zone, and a landed boat unlocks its door; both steps are
// skipped when there is no zone.
void Cleared(VNMISSION_HEAD* h) {
  if (S(h)->pRZone) vnMISSCONT_DisableRZone(S(h)->pRZone);
}
void BoatLanded(VNMISSION_HEAD* h) {
  if (S(h)->pRZone) vnMISSCONT_UnlockRZoneDoor(S(h)->pRZone);
}
void RetrievalOut(VNMISSION_HEAD* h) { vnMISSION_RetrievalOut(h, VNC3M5_SEQ_RET_OUT); }
void Completed(VNMISSION_HEAD* h) {
  vnMISSION_Win(h, kWinFade);
  // Matches the row's nEndPhase.
  h->nPhase = VN_C3M5_ENDED;
}

// Each entry ties a step bit to the action run when it fires; RETRIEVAL_START has no action and
// only marks the step.
const VNMISSION_STEP kSteps[] = {
    {SGF_C3M5_SS1_DIALOGUE, [](VNMISSION_HEAD* h) { Say(h, C3M5_Dialogue_SS1); }},
    {SGF_C3M5_CONSORT_MOVING, [](VNMISSION_HEAD* h) { StartConsort(S(h), nullptr, nullptr); },
     VNMISSION_KEEPS_TIME},
    {SGF_C3M5_SS2_DIALOGUE, [](VNMISSION_HEAD* h) { Say(h, C3M5_Dialogue_SS2); }},
    {SGF_C3M5_TOVAR_STEALTH, [](VNMISSION_HEAD* h) { vnMISSION_ToUnit(S(h)->dwTovar, SGM_TERUNIT_ALERT); }},
    {SGF_C3M5_SS3_DIALOGUE, [](VNMISSION_HEAD* h) { Say(h, C3M5_Dialogue_SS3); }},
    {SGF_C3M5_SS4_DIALOGUE, [](VNMISSION_HEAD* h) { Say(h, C3M5_Dialogue_SS4); }},
    {SGF_C3M5_NOVA_STRIKE, NovaStrike},
    {SGF_C3M5_NOVA_END, NovaEnd},
    {SGF_C3M5_SS5_DIALOGUE, [](VNMISSION_HEAD* h) { Say(h, C3M5_Dialogue_SS5); }},
    {SGF_C3M5_CONSORT_AT_HOLE, LairOpens},
    {SGF_C3M5_SS6_DIALOGUE, [](VNMISSION_HEAD* h) { Say(h, C3M5_Dialogue_SS6); }},
    {SGF_C3M5_CONSORT_ATTACK, ConsortAttack},
    {SGF_C3M5_SS7_DIALOGUE, Ss7},
    {SGF_C3M5_CLEARED_FOR_RETRIEVAL, Cleared},
    {SGF_C3M5_RETRIEVAL_START, nullptr, VNMISSION_KEEPS_TIME},
    {SGF_C3M5_BOAT_LANDED, BoatLanded, VNMISSION_KEEPS_TIME},
    {SGF_C3M5_RETRIEVAL_OUT, RetrievalOut},
    {SGF_C3M5_COMPLETED, Completed},
};

// Events.
void TovarAtSs5(VNMISSION_HEAD* h, const VNUNIT* unit) {
  // Only Tovar crossing the SS5 area counts; other units are ignored.
  if (unit->dwId == S(h)->dwTovar) vnMISSION_FireOnce(h, SGF_C3M5_SS5_DIALOGUE);
}
const VNMISSION_AREA kAreas[] = {{"SS5", 0, TovarAtSs5}};

void Landed(VNC3M5_STATE* s, SGE_PARAM at, SGE_PARAM dir) {
  // Any landing event outside BEGIN is ignored. Bit 0 of dwHandedOver records the handover so that
  // it happens once and Destroy no longer frees him.
  if (s->nPhase != VN_C3M5_BEGIN) return;
  if (VNUNIT* tovar = vnMISSION_Unit(s->dwTovar)) {
    vnUNIT_SetFlags(tovar, kJoinedFlags, 0);
    vnMISSION_ToUnit(s->dwTovar, SGM_UNIT_SET_DORMANT, 0);
    if (s->pTovar && !(s->dwHandedOver & 1u)) {
      vnMISSCONT_AddUnitToStrikeTeam(s->pTovar);
      s->dwHandedOver |= 1u;
    }
  }
  const auto* p = SGE_ParamPtr<const SPW_VECTOR>(at);
  const auto* d = SGE_ParamPtr<const SPW_VECTOR>(dir);
  // Without both vectors, Tovar is still joined but the formation and the HUD's starting formation
  // are skipped.
  if (!p || !d) return;
  VNFORMNODE_ORDER order{};
  order.vPoint = *p;
  order.vDir = *d;
  vnUNITMAN_ApplyFormation("launch_v", &order);
  const float scale = kFormationScale;
  vnHUD_SetInitialFormation(&p->x, &d->x, &scale);
}

void ConsortDied(VNC3M5_STATE* s) {
  // A death before SS6 loses the mission and marks the consort lost so a retry remakes it; a later
  // death starts SS7's 5-second wait.
  if (!vnMISSION_Done(s, SGF_C3M5_SS6_DIALOGUE)) {
    s->dwSteps |= SGF_C3M5_CONSORT_LOST;
    vnMISSION_Lose(s, vnLOCALE_GetLine(VNC3M5_LINE_CONSORT_KILLED));
    return;
  }
  s->fStepTime = 0.0f;
  s->dwSteps |= SGF_C3M5_CONSORT_KILLED;
}

void BugKilled(VNC3M5_STATE* s, SGE_PARAM id, SGE_PARAM type) {
  if (s->dwConsort && static_cast<uint32_t>(id) == s->dwConsort) ConsortDied(s);
  if (type != VN_UNIT_TYPE_BUG_PLASMA) return;
  // The support options open only on the step to zero: with three plasma bugs counted at set-up,
  // the third death enables them.
  if (--s->nPlasmaBugs == 0) {
    vnHUD_EnableMedevac(1);
    vnHUD_EnableAirstrike(1);
    vnHUD_EnablePickUpBug(1);
  }
}

// One boat, however often it is called: none while it comes in or once it stands.
void CallRetrieval(VNC3M5_STATE* s) {
  // On REFUSED nothing changes; otherwise the step fires and the phase goes straight to retrieval.
  if (vnMISSION_CallBoat(s, VNC3M5_SEQ_RET_IN, SGF_C3M5_BOAT_LANDED) == VNMISSION_BOAT::REFUSED)
    return;
  vnMISSION_Fire(s, SGF_C3M5_RETRIEVAL_START);
  s->nPhase = VN_C3M5_RETRIEVAL;
}

void ClearForRetrieval(VNC3M5_STATE* s) {
  // Reached from the SS7 dialogue's end and from CloseZones.
  vnMISSION_FireOnce(s, SGF_C3M5_CLEARED_FOR_RETRIEVAL);
  vnMISSION_SetPhase(s, VN_C3M5_CLEARED);
  vnMISSION_Objective(s, VNC3M5_LINE_OBJECTIVE);
}
// Only the zones' close waits for quiet: Tovar's own clearance comes as his line ends, while the
// dialogue still counts as playing.
void CloseZones(VNC3M5_STATE* s) {
  if (!vnMISSION_Talking(s)) ClearForRetrieval(s);
}

void Resurrect(VNC3M5_STATE* s) {
  // A lost consort is remade from its saved place or at kConsortAt. ConsortStartState runs after
  // RespawnState, so range ends at half the base rather than 1.0, and the speed is saved anew.
  if (vnMISSION_ToUnit(s->dwTovar, SGM_UNIT_IS_DEAD) == 1) vnMISSCONT_ResurrectUnit(s->dwTovar);
  if (vnMISSION_Done(s, SGF_C3M5_CONSORT_LOST)) {
    s->dwSteps &= ~SGF_C3M5_CONSORT_LOST;
    s->dwConsort = vnMISSION_RemakeBug(s, s->dwConsort, VN_UNIT_TYPE_BUG_CONSORT, s->consortPlace,
                                       kConsortAt, kConsortDir);
    RespawnState(s, true);
    ConsortStartState(s);
  } else {
    RespawnState(s, true);
  }
  // The moving bit is set directly, without running its step action, before the walk restarts.
  s->dwSteps |= SGF_C3M5_CONSORT_MOVING;
  RestartConsort(s);
  vnMISSION_Resume(s);
}

bool Own(VNMISSION_HEAD* h, int32_t msg, SGE_PARAM p1, SGE_PARAM p2, SGE_RESULT* answer) {
  VNC3M5_STATE* s = S(h);
  *answer = 0;
  switch (msg) {
    case SGM_VN_MISSCONT_EVENT_DROPSHIP_LANDED: Landed(s, p1, p2); return true;
    case SGM_VN_MISSCONT_EVENT_LT_KILLED: vnMISSION_Halt(s); return true;
    case SGM_VN_MISSCONT_EVENT_TERRAN_KILLED:
      if (s->dwTovar && static_cast<uint32_t>(p1) == s->dwTovar)
        vnMISSION_Lose(s, vnLOCALE_GetLine(VNC3M5_LINE_TOVAR_KILLED));
      return true;
    case SGM_VN_MISSCONT_EVENT_BUG_KILLED: BugKilled(s, p1, p2); return true;
    case SGM_VN_MISSCONT_EVENT_LT_CALL_RETRIEVAL: CallRetrieval(s); return true;
    case SGM_VN_MISSCONT_EVENT_CLOSE_RZONES: CloseZones(s); return true;
    case SGM_VN_MISSCONT_EVENT_RESURRECT: Resurrect(s); return true;
    // vnC3M5_ConsortCallback sends this when the consort reaches its path's end.
    case SGM_SS_REPORT_1: vnMISSION_FireOnce(s, SGF_C3M5_CONSORT_AT_HOLE); return true;
    case SGM_VN_MISSCONT_EVENT_BUGHOLE_DESTROYED:
    case SGM_VN_MISSCONT_EVENT_DROPSHIP_DISEMBARK: return true;
    default: return false;
  }
}

// When each sequence ends it fires the paired step: the intro fires SS1 and the retrieval-in fires
// the boat's landing.
const VNMISSION_SEQEND kSequenceEnds[] = {
    // The opening leaves the view turned its own way: the player's camera starts from yaw 0.
    {VNC3M5_SEQ_INTRO, SGF_C3M5_SS1_DIALOGUE, [](VNMISSION_HEAD*) { vnMISSION_SetCameraYaw(0.0f); }},
    {VNC3M5_SEQ_RET_IN, SGF_C3M5_BOAT_LANDED},
};

// When a dialogue ends it fires the paired step, if any, then runs the action. SS1 starts the
// consort and sets phase and objective, and SS7 gives the clearance.
const VNMISSION_DIALOGUE kDialogues[] = {
    {C3M5_Dialogue_SS1, SGF_C3M5_CONSORT_MOVING,
     [](VNMISSION_HEAD* h) {
       vnMISSION_SetPhase(h, VN_C3M5_ESCORT);
       vnMISSION_Objective(h, VNC3M5_LINE_OBJECTIVE);
     }},
    {C3M5_Dialogue_SS2, SGF_C3M5_TOVAR_STEALTH},
    {C3M5_Dialogue_SS3, 0, [](VNMISSION_HEAD* h) { h->fStepTime = 0.0f; }},
    {C3M5_Dialogue_SS6, 0,
     [](VNMISSION_HEAD* h) { vnMISSION_HudLocaleLine(h, VNC3M5_LINE_KILL_ORDER); }},
    {C3M5_Dialogue_SS7, 0, [](VNMISSION_HEAD* h) { ClearForRetrieval(S(h)); }},
    {VNMISSION_ANY_DIALOGUE},
};

}  // namespace

void vnC3M5_ConsortCallback(VNUNIT* unit, int32_t flags) {
  // Bit 0 is the path-end report. The flags are cleared afterwards, so one path's end is reported
  // once.
  if (!(flags & 1) || !unit) return;
  if (SGE_TASK* mission = vnMISSCONT_GetMissionTask()) SGE_Send(mission, SGM_SS_REPORT_1, 0, 0);
  if (unit->pController) SGE_Send(unit->pController, SGM_BUG_SET_PATH_END_FLAGS, 0, 0);
}

void vnC3M5_StampedeCallback(VNUNIT* unit, int32_t flags) {
  if (!(flags & 1) || !unit) return;
  // The destroy is posted, not sent, so it waits in the manager's queue instead of running inside
  // this callback.
  if (SGE_TASK* manager = vnMISSCONT_GetUnitManager())
    SGE_Post(manager, SGM_UNITMAN_DESTROY_UNIT, SGE_PtrParam(unit), 0);
}

void vnC3M5_StampedeHoleCallback(VNUNIT*, int32_t wave, VNUNIT* bug) {
  // Steady types and bugs from waves outside 1 to 3 are left alone.
  if (!bug || !bug->pController || Steady(bug->nType) || wave < 1 || wave > 3) return;
  SGE_TASK* c = bug->pController;
  SGE_Send(c, SGM_BUG_SET_CALLBACK, reinterpret_cast<SGE_PARAM>(&vnC3M5_StampedeCallback), 0);
  SGE_Send(c, SGM_BUG_SET_PATH_END_FLAGS, 1, 0);
  SGE_Send(c, SGM_BUG_SWITCH_QUIET, 1, 0);
  vnUNIT_SetAttrFloat(bug, VN_ATTR_LINK_TYPE, kStampedeAbility);
  if (bug->pMover) SGE_Send(bug->pMover, SGM_MOVER_SET_LINK_TYPE, 5, 0);
  int32_t path = 0;
  // Wave 1 picks path 7 or 8, wave 2 picks path 4 to 6, and wave 3 picks path 1 to 3: wave 2 with
  // a random 5 gives 4 + 5 % 3 = 6.
  if (wave == 1) path = 7 + ((PLAT_Rand() & 1) ? 1 : 0);
  else if (wave == 2) path = 4 + PLAT_Rand() % 3;
  else path = 1 + PLAT_Rand() % 3;
  SGE_Send(c, SGM_BUG_SET_PATH, SGE_PtrParam(vnBugPath_GetPath(vnBugPath_GetPaths(), path)), 0);
}

void vnC3M5_LairHoleCallback(VNUNIT*, int32_t, VNUNIT* bug) {
  VNC3M5_STATE* s = Running();
  // Lair bugs are left alone until the consort's attack step. After it, each new one is sent to
  // Tovar's position at its birth.
  if (!s || !bug || !bug->pController || !vnMISSION_Done(s, SGF_C3M5_CONSORT_ATTACK)) return;
  if (VNUNIT* tovar = vnMISSION_Unit(s->dwTovar)) {
    SPW_VECTOR at = tovar->vPos;
    SGE_Send(bug->pController, SGM_BUG_GOTO, SGE_PtrParam(&at), 0);
  }
}

// Binds the tables and handlers into the row; nStateBytes sizes the state that S casts to.
const VNMISSION_ROW VNMISSION_C3M5 = {
    .nTypeId = VNTT_C3M5, .nStateBytes = static_cast<int32_t>(sizeof(VNC3M5_STATE)),
    .pszCode = kName, .dwSoundGroup = VNC3M5_SOUND_GROUP, .fCoolDown = kCoolDown,
    .nEndPhase = VN_C3M5_ENDED, .dwSetup = VNMISSION_SETUP_MUSIC | VNMISSION_SETUP_HUD_LOCKS,
    .sequences = kSequenceFiles, .preload = kPreload,
    .areas = kAreas, .dialogues = kDialogues, .sequenceEnds = kSequenceEnds, .steps = kSteps,
    .create = Create, .frame = Frame, .destroy = Destroy, .own = Own, .halt = Halt};
