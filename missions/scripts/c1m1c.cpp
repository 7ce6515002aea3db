// The capture exercise as a row over the mission frame: the line-up and the opening flight, the
// tag check each frame, the objectives, the retrieval, and the tag table the HUD reads.
#include "missions/scripts/c1m1c.h"

#include <algorithm>
#include <cstdio>

#include "creatures/bugai.h"
#include "engine/collide/collide.h"
#include "engine/dobject/dobject.h"
#include "engine/feature/feature.h"
#include "engine/kernel/tasktypes.h"
#include "interface/hud/hudtask.h"
#include "interface/hud/refresh.h"
#include "interface/hud/services.h"
#include "interface/talkhead/talkhead.h"
#include "missions/control/controller/controller.h"
#include "missions/control/services/rzone.h"
#include "missions/control/services/services.h"
#include "missions/control/services/striketeam.h"
#include "missions/control/vehicles/vehicles.h"
#include "missions/scripts/frame.h"
#include "platform/random.h"
#include "platform/trace.h"
#include "shell/locale.h"
#include "terran/handler.h"
#include "world/bstar/bstar.h"
#include "world/bstar/search.h"
#include "world/formation/rank.h"
#include "world/mission/accessors.h"
#include "world/mission/context.h"
#include "world/mission/misscont.h"
#include "world/mission/missionevents.h"
#include "world/mission/missiontasks.h"
#include "world/platoon/platman.h"
#include "world/unitman/unitman.h"
#include "world/unitman/unitmsg.h"
#include "world/unittype/attributes.h"
#include "world/unittype/unittype.h"

static_assert(VN_UNIT_TYPE_BUG_CORTEX == 13 && VN_UNIT_TYPE_BUG_PSYCHO_WORKER == 28);
static_assert(VN_UNIT_TYPE_SUIT_COMMAND_0 == 92 && VN_UNIT_TYPE_TERRAN_CHILD == 142);
static_assert(VN_UNIT_TYPE_WEAPON_SPECIMENCAPTURE_0 == 186);

namespace {

constexpr char kName[] = "C1M1C";
constexpr uint32_t kSoundGroup = 0x10000000;
constexpr int32_t kHead = 14, kSubtitle = 908;
constexpr float kCoolDown = 2.0f;
constexpr float kIntroDelay = 5.0f;
constexpr float kFollowUpDelay = 1.0f;
constexpr float kLeaveDelay = 10.0f;  // after the final words, the boat; after the boat, the win
constexpr float kTagLift = 2.0f;      // the dog tag hangs above the mark
constexpr uint32_t kDogTag = 6;       // the event icon's kind

// Bugs that tag, and the soldiers they tag, by type.
constexpr int32_t kFirstBug = VN_UNIT_TYPE_BUG_CORTEX, kLastBug = VN_UNIT_TYPE_BUG_PSYCHO_WORKER;
constexpr int32_t kFirstTrooper = VN_UNIT_TYPE_SUIT_COMMAND_0, kLastTrooper = VN_UNIT_TYPE_TERRAN_CHILD;

// A tagged trooper leaves the player's hands (neither selectable nor seen) until a retry.
constexpr uint32_t kInPlay = VNUNIT_F_SELECTABLE | VNUNIT_F_OBSERVABLE | VNUNIT_F_OBSERVER;
constexpr uint32_t kTaggedCleared = kInPlay | VNUNIT_F_SELECTED;
// The instructor stands by, out of the fight.
constexpr uint32_t kKasdenStandby = 0x80000;
// Soldiers still on the field: selectable, neither out of play nor never sighted.
constexpr uint32_t kLiveExclude = VNUNIT_F_NEVER_SIGHTED | VNUNIT_F_OUT_OF_PLAY;
constexpr uint32_t kLiveInclude = VNUNIT_F_SELECTABLE;

constexpr const char* kSequenceFiles[] = {nullptr, "Export/SSE/C1M1c/C1M1C_ret.SSE"};
constexpr char kLoser[] = "loser";
constexpr char kRetBoat[] = "retBoat";
constexpr char kComputer[] = "Computer";

constexpr SPW_VECTOR kEast{1.0f, 0.0f, 0.0f};
// The opening flight along the line-up.
constexpr SPW_VECTOR kFlightFrom{95.656f, 128.399f, 4.365f};
constexpr SPW_VECTOR kFlightTo{95.913f, 193.204f, 4.365f};
constexpr SPW_QUAT kFlightRot{0.5018f, 0.4725f, 0.4967f, 0.5275f};
constexpr float kFlightSeconds = 25.0f;
constexpr int32_t kFlightTag = 1;

VNC1M1C_STATE* S(VNMISSION_HEAD* h) { return static_cast<VNC1M1C_STATE*>(h); }


void Lose(VNMISSION_HEAD* h, int32_t line) { vnMISSION_Lose(h, vnLOCALE_GetLine(line)); }

float Dist2(const SPW_VECTOR& a, const SPW_VECTOR& b) {
  const float dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
  return dx * dx + dy * dy + dz * dz;
}

VNPLAYER* FindComputer() {
  SGE_TASK* manager = vnUNITMAN_GetTask();
  return manager ? SGE_Ask<VNPLAYER>(manager, SGM_UNITMAN_PLAYER_BY_NAME, SGE_PtrParam(kComputer), 0)
                 : nullptr;
}
// The sides stand as long as the mission's units: found once, at set-up, for the frame's check.
VNPLAYER* Computer(VNC1M1C_STATE* s) {
  if (!s->pComputer) s->pComputer = FindComputer();
  return s->pComputer;
}
VNPLAYER* Human(VNC1M1C_STATE* s) {
  if (!s->pHuman) s->pHuman = vnUNITMAN_GetHumanPlayer();
  return s->pHuman;
}

bool Alive(const VNUNIT* unit) { return !vnUNIT_IsDeadUnit(unit); }

bool IsTrooper(const VNUNIT* unit) {
  return unit->nType >= kFirstTrooper && unit->nType <= kLastTrooper;
}

// The HUD's current unit at the line-up: the cadet.
uint32_t Cadet(VNC1M1C_STATE* s) {
  if (!s->dwCadet) s->dwCadet = vnMISSION_LeaderId();
  return s->dwCadet;
}

// The tag table.
int32_t UsedTags(const VNC1M1C_STATE* s) { return std::clamp(s->nTags, 0, VNC1M1C_TAGS); }

bool Tagged(const VNC1M1C_STATE* s, uint32_t id) {
  for (int32_t i = 0; i < UsedTags(s); ++i)
    if (s->aTags[i].dwUnitId == id) return true;
  return false;
}

void RemoveTagIcon(VNC1M1C_STATE* s, int32_t tag) {
  vnMISSION_Unmark(s, VNC1M1C_ICON_TAG + tag, -1);
}

// The line-up: the next point, east of its node; the counter wraps past the last.
SPW_VECTOR NextLineup(VNC1M1C_STATE* s) {
  if (s->nLineup < 0 || s->nLineup >= VNC1M1C_LINEUP) s->nLineup = 0;
  SPW_VECTOR at = s->avLineup[s->nLineup++];
  at.x += VNC1M1C_LINEUP_DX;
  return at;
}

// Every soldier of the human player to his line-up point, the counter from 0: walking (614), or
// put there facing east (587).
template <typename Each>
void ForEachHumanSoldier(Each each) {
  VNPLAYER* human = vnUNITMAN_GetHumanPlayer();
  if (!human) return;
  for (VNUNIT* unit : SGE_ListRecords<VNUNIT>(&human->units))
    if (unit->dwFlags & VNUNIT_F_SOLDIER) each(unit);
}

void PutAtLineup(VNC1M1C_STATE* s, VNUNIT* unit) {
  SPW_VECTOR at = NextLineup(s), facing = kEast;
  if (unit->pController)
    SGE_Send(unit->pController, SGM_UNIT_SET_POSITION_FACING, SGE_PtrParam(&at),
             SGE_PtrParam(&facing));
  vnUNITMAN_SendToUnit(unit->dwId, SGM_TERUNIT_SET_FLAG10000, 1, 0);
}

void WalkToLineup(VNC1M1C_STATE* s, VNUNIT* unit) {
  SPW_VECTOR at = NextLineup(s);
  if (unit->pController) SGE_Send(unit->pController, SGM_UNIT_GOTO_POINT, SGE_PtrParam(&at), 1);
  unit->dwFlags &= ~kTaggedCleared;
}

// Set-up.
void BuildLineup(VNC1M1C_STATE* s) {
  BSTAR_Network* network = BSTAR_CurrentNetwork;
  // Without any "loser" node the line-up stands at the start.
  SPW_VECTOR last = s->vStart;
  for (int32_t k = 0; k < VNC1M1C_LOSERS; ++k) {
    char name[16];
    std::snprintf(name, sizeof name, "%s%1d", kLoser, k + 1);
    const BSTAR_Node* node = network ? BSTAR_FindNodeByName(network, name) : nullptr;
    if (node) last = node->vCentre;
    else PLAT_Trace("%s: no node \"%s\"; its line-up point takes the one before\n", kName, name);
    s->avLineup[k] = last;
  }
  for (int32_t k = 0; k < VNC1M1C_LOSERS; ++k)
    s->avLineup[VNC1M1C_LOSERS + k] = {last.x, last.y + VNC1M1C_LINEUP_DY * (k + 1), last.z};
}

void StandKasdenBy(const VNC1M1C_STATE* s) {
  const VNUNIT* kasden = s->dwKasden ? vnUNITMAN_GetUnit(s->dwKasden) : nullptr;
  if (!kasden || !kasden->pController) return;
  SGE_Send(kasden->pController, SGM_UNIT_SET_DORMANT, 1, 0);
  SGE_Send(kasden->pController, SGM_UNIT_SET_DORMANT_ACTIVITY, 0, 0);
  SGE_Send(kasden->pController, SGM_TERUNIT_SET_FLAGS, kKasdenStandby, 0);
}

// The training's psycho workers are weaker and slower than the field's.
void WeakenPsychoWorkers() {
  VNPLAYER* computer = FindComputer();
  if (!computer) return;
  for (VNUNIT* unit : SGE_ListRecords<VNUNIT>(&computer->units)) {
    if (unit->nType != VN_UNIT_TYPE_BUG_PSYCHO_WORKER) continue;
    vnUNIT_SetAttrFloat(unit, VN_ATTR_HEALTH, 0.5f * vnUNIT_AttrFloat(unit, VN_ATTR_HEALTH));
    vnUNIT_SetAttrFloat(unit, VN_ATTR_SPEED, 0.5f * vnUNIT_AttrFloat(unit, VN_ATTR_SPEED));
  }
}

SPW_VECTOR Centre(const char* name) {
  const BSTAR_Node* node = vnMISSION_FindNode(kName, name);
  return node ? node->vCentre : SPW_VECTOR{};
}

void Create(VNMISSION_HEAD* h) {
  VNC1M1C_STATE* s = S(h);
  s->vLandingZone = Centre("LZ");
  s->vRetrievalZone = Centre(VNMISSCONT_RZONE_NAME);
  s->vStart = Centre("Start");
  BuildLineup(s);
  vnMISSION_HudLocaleLine(s, VNC1M1C_LINE_START);
  s->nTaunt = 6;
  Human(s);
  Computer(s);
  s->dwKasden = vnMISSION_FindCharacter(kName, "Kasden");
  StandKasdenBy(s);
  s->pRZone = vnMISSION_AddRetrievalZone(kName);
  vnHUD_EnableRetrievalZone(0);
  vnHUD_EnableCallRetrieval(0);
  vnHUD_EnableMedevac(0);
  vnHUD_EnableAirstrike(0);
  vnHUD_EnablePickUpBug(1);
  vnHUD_SetMissionHookBit2();
  vnMISSCONT_SetLetterbox(VNMISSCONT_LETTERBOX_ON);
  WeakenPsychoWorkers();
  vnHUD_Refresh();
}


// Per frame.
// Before a bug is picked up, somebody alive and untagged of the first six slots must still carry
// a capture gun: a dead gunner captures nothing, and counting him would leave the mission neither
// lost nor winnable.
bool CanStillCapture(const VNC1M1C_STATE* s) {
  const VNPLATOON* platoon = vnMISSCONT_GetPlatoon();
  for (int32_t slot = 0; platoon && slot < VNC1M1C_CAPTURERS; ++slot) {
    const VNPLATOON_UNIT* m = platoon->apUnits[VNPLATOON_FIRST_FIELDED + slot];
    const uint32_t id = m ? static_cast<uint32_t>(m->nRosterId) : 0;
    const VNUNIT* unit = id ? vnUNITMAN_GetUnit(id) : nullptr;
    if (!unit || !Alive(unit) || Tagged(s, id)) continue;
    for (int32_t weapon : m->anWeapons)
      if (weapon == VN_UNIT_TYPE_WEAPON_SPECIMENCAPTURE_0 ||
          weapon == VN_UNIT_TYPE_WEAPON_SPECIMENCAPTURE_1)
        return true;
  }
  return false;
}

void OpenRetrieval(VNC1M1C_STATE* s) {
  vnHUD_EnableRetrievalZone(1);
  vnMISSCONT_EnableRZoneLinks();
  vnMISSCONT_OpenDefaultRetrievalZone();
  if (s->anPointers[VNC1M1C_POINTER_RZONE] == -1)
    vnMISSION_PutZonePointer(s, VNC1M1C_POINTER_RZONE, s->vRetrievalZone);
  if (s->pRZone) {
    vnMISSCONT_DisableRZone(s->pRZone);
    vnMISSCONT_UnlockRZoneDoor(s->pRZone);
  }
  s->nPhase = VN_C1M1C_RETRIEVAL;
}

void ObjectivesCheck(VNC1M1C_STATE* s) {
  constexpr uint32_t kAll = SGF_C1M1C_PICKED_UP | SGF_C1M1C_HOLE_DESTROYED | SGF_C1M1C_NO_WORKERS;
  if ((s->dwSteps & kAll) != kAll || s->nPhase == VN_C1M1C_RETRIEVAL ||
      s->nPhase == VN_C1M1C_LEAVING)
    return;
  if (!(s->dwSteps & SGF_C1M1C_RETRIEVAL_SAID)) {
    s->dwSteps |= SGF_C1M1C_RETRIEVAL_SAID;
    vnMISSION_Say(s, C1M1C_Dialogue_SS10);
  }
  OpenRetrieval(s);
  vnMISSION_HudLocaleLine(s, VNC1M1C_LINE_RETRIEVAL);
}

void FollowUp(VNC1M1C_STATE* s) {
  if (!(s->dwSteps & SGF_C1M1C_FOLLOW_UP_DUE) || s->fStepTime <= kFollowUpDelay ||
      vnMISSION_Talking(s))
    return;
  s->dwSteps = (s->dwSteps & ~SGF_C1M1C_FOLLOW_UP_DUE) | SGF_C1M1C_FOLLOW_UP_SAID;
  vnMISSION_Say(s, C1M1C_Dialogue_SS8);
}

// The tag check.
// Another trooper at a mark frees the one tagged there.
void FreeMarksNear(VNC1M1C_STATE* s, const VNUNIT* trooper) {
  for (int32_t i = 0; i < UsedTags(s); ++i) {
    VNC1M1C_TAG& tag = s->aTags[i];
    if (tag.dwUnitId == trooper->dwId || (tag.bFreed && s->anIcons[VNC1M1C_ICON_TAG + i] == -1))
      continue;
    if (Dist2(tag.vMark, trooper->vPos) >= VNC1M1C_FREE * VNC1M1C_FREE) continue;
    RemoveTagIcon(s, i);
    tag.vMark = {};
    tag.bFreed = 1;
    vnHUD_Refresh();
  }
}

// The bugs that may touch a trooper this frame, in the computer player's list order: those
// within a touch of the box about the troopers the check walks. Nobody moves while the check
// runs, so the box holds for all of it; a crowd past the slots is walked whole.
constexpr int32_t kNearbySlots = 64;
struct Nearby {
  const VNUNIT* apBugs[kNearbySlots];
  int32_t nBugs;
  const VNPLAYER* pAll;  // the computer player, when its whole list is walked
};

bool IsBug(const VNUNIT* unit) { return unit->nType >= kFirstBug && unit->nType <= kLastBug; }

bool TroopersBox(VNPLAYER* human, SPW_VECTOR* lo, SPW_VECTOR* hi) {
  bool any = false;
  for (const VNUNIT* t : SGE_ListRecords<VNUNIT>(&human->units)) {
    if (!IsTrooper(t)) break;
    const SPW_VECTOR& p = t->vPos;
    *lo = any ? SPW_VECTOR{std::min(lo->x, p.x), std::min(lo->y, p.y), std::min(lo->z, p.z)} : p;
    *hi = any ? SPW_VECTOR{std::max(hi->x, p.x), std::max(hi->y, p.y), std::max(hi->z, p.z)} : p;
    any = true;
  }
  return any;
}

void FindNearby(VNPLAYER* human, VNPLAYER* computer, Nearby* near) {
  near->nBugs = 0;
  near->pAll = nullptr;
  SPW_VECTOR lo{}, hi{};
  if (!computer || !TroopersBox(human, &lo, &hi)) return;
  constexpr float r = VNC1M1C_TOUCH;
  for (const VNUNIT* bug : SGE_ListRecords<VNUNIT>(&computer->units)) {
    const SPW_VECTOR& p = bug->vPos;
    if (!IsBug(bug) || p.x < lo.x - r || p.x > hi.x + r || p.y < lo.y - r || p.y > hi.y + r ||
        p.z < lo.z - r || p.z > hi.z + r)
      continue;
    if (near->nBugs == kNearbySlots) {
      near->pAll = computer;
      return;
    }
    near->apBugs[near->nBugs++] = bug;
  }
}

bool Touches(const VNUNIT* bug, const VNUNIT* trooper) {
  return IsBug(bug) && Dist2(bug->vPos, trooper->vPos) < VNC1M1C_TOUCH * VNC1M1C_TOUCH &&
         Alive(bug);
}

const VNUNIT* TouchingBug(const Nearby& near, const VNUNIT* trooper) {
  if (near.pAll) {
    for (const VNUNIT* bug : SGE_ListRecords<VNUNIT>(&near.pAll->units))
      if (Touches(bug, trooper)) return bug;
    return nullptr;
  }
  for (int32_t i = 0; i < near.nBugs; ++i)
    if (Touches(near.apBugs[i], trooper)) return near.apBugs[i];
  return nullptr;
}

void CadetTouched(VNC1M1C_STATE* s, const VNUNIT* cadet) {
  if (!(s->dwSteps & SGF_C1M1C_CADET_SAID)) {
    s->dwSteps |= SGF_C1M1C_CADET_SAID;
    vnMISSION_Say(s, C1M1C_Dialogue_SS7);
  }
  vnMISSCONT_SetLetterbox(VNMISSCONT_LETTERBOX_ON);
  ++s->nCadetTouches;
  s->dwSteps |= SGF_C1M1C_CADET_TOUCHED;
  if (s->nCadetTouches > 1) Lose(s, VNC1M1C_LINE_CADET_TOUCHED);
  // He stands in the table uncounted: the next tag takes his entry.
  if (s->nTags >= 0 && s->nTags < VNC1M1C_TAGS)
    s->aTags[s->nTags] = {{}, cadet->dwId, 0, 0};
  s->nLineup = 0;
  ForEachHumanSoldier([s](VNUNIT* unit) { WalkToLineup(s, unit); });
  vnHUD_Refresh();
}

void Taunt(VNC1M1C_STATE* s) {
  if (vnMISSION_Talking(s)) return;
  const bool even = PLAT_Rand() % 2 == 0;
  const VNTH_DEF* said;
  switch (s->nTaunt) {
    case 4: said = even ? C1M1C_Dialogue_SS6 : C1M1C_Dialogue_SS5; break;
    case 5: said = even ? C1M1C_Dialogue_SS6 : C1M1C_Dialogue_SS4; break;
    default: said = even ? C1M1C_Dialogue_SS5 : C1M1C_Dialogue_SS4; break;
  }
  s->nTaunt = said == C1M1C_Dialogue_SS6 ? 6 : said == C1M1C_Dialogue_SS5 ? 5 : 4;
  vnMISSION_Say(s, said);
}

// A trooper tagged: the taunt, back to the line-up, and his tag at the mark. A table already
// full tags nobody more.
void TrooperTagged(VNC1M1C_STATE* s, VNUNIT* trooper) {
  if (UsedTags(s) >= VNC1M1C_TAGS) {
    if (!(s->dwSteps & SGF_C1M1C_TAGS_FULL))
      PLAT_Trace("%s: ERROR - increment VNC1M1C_TAGS\n", kName);
    s->dwSteps |= SGF_C1M1C_TAGS_FULL;
    return;
  }
  Taunt(s);
  const SPW_VECTOR mark = trooper->vPos;
  WalkToLineup(s, trooper);
  vnRANK_Reset(vnUNITMAN_GetTask());
  vnHUD_Refresh();
  const SPW_VECTOR tagAt{mark.x, mark.y, mark.z + kTagLift};
  vnMISSION_PutIcon(s, VNC1M1C_ICON_TAG + s->nTags, kDogTag, tagAt, true);
  s->aTags[s->nTags++] = {mark, trooper->dwId, 0, 0};
}

// The human player's units in list order; the check stops at the first that is no trooper.
void TagCheck(VNC1M1C_STATE* s) {
  VNPLAYER* human = Human(s);
  if (!human) return;
  Nearby near;
  FindNearby(human, Computer(s), &near);
  // No bug near the troopers and no tag to free: the check has nothing to do.
  if (!near.nBugs && !near.pAll && s->nTags <= 0) return;
  const uint32_t cadet = Cadet(s);
  for (VNUNIT* trooper : SGE_ListRecords<VNUNIT>(&human->units)) {
    if (!IsTrooper(trooper)) return;
    if (s->nTags > 0) FreeMarksNear(s, trooper);
    // A touched cadet stays touched until a retry: the bug at him does not touch him again.
    const bool touchedCadet = trooper->dwId == cadet && (s->dwSteps & SGF_C1M1C_CADET_TOUCHED);
    if (touchedCadet || Tagged(s, trooper->dwId)) continue;
    const VNUNIT* bug = TouchingBug(near, trooper);
    if (!bug) continue;
    PLAT_Trace("%s: bug %u (type %d) touches trooper %u\n", kName, bug->dwId, bug->nType, trooper->dwId);
    if (trooper->dwId == cadet) {
      CadetTouched(s, trooper);
      return;
    }
    TrooperTagged(s, trooper);
  }
}

// Phases.
void LineUp(VNC1M1C_STATE* s) {
  const VNPLATOON* platoon = vnMISSCONT_GetPlatoon();
  for (int32_t slot = 0; platoon && slot < VNPLATOON_FIELDED; ++slot) {
    const VNPLATOON_UNIT* m = platoon->apUnits[VNPLATOON_FIRST_FIELDED + slot];
    if (VNUNIT* unit = m ? vnUNITMAN_GetUnit(static_cast<uint32_t>(m->nRosterId)) : nullptr)
      PutAtLineup(s, unit);
  }
  Cadet(s);
  vnMISSION_Flight(kFlightTag, kFlightFrom, kFlightRot, kFlightTo, kFlightRot, kFlightSeconds);
  vnHUD_LockFormation();
  vnMISSION_SetPhase(s, VN_C1M1C_PLAY);
}

void RetrievalCheck(VNC1M1C_STATE* s) {
  if (vnMISSCONT_GetPlayState() != 1 || !vnUNITMAN_GetHumanPlayer() ||
      (s->dwSteps & SGF_C1M1C_CADET_TOUCHED) ||
      vnUNITMAN_CountLivePlatoonUnits(kLiveExclude, kLiveInclude) != 0)
    return;
  if (!(s->dwSteps & SGF_C1M1C_FINAL_SAID)) {
    s->dwSteps |= SGF_C1M1C_FINAL_SAID;
    vnMISSION_Say(s, C1M1C_Dialogue_SS11);
    s->fStepTime = 0.0f;
  }
  if (s->fStepTime <= kLeaveDelay) return;
  vnMISSION_StartSequence(s, VNC1M1C_SEQ_RETRIEVAL);
  vnMISSION_SetPhase(s, VN_C1M1C_LEAVING);
  SPW_SCENE* scene = vnMISSCONT_GetScene();
  if (SPW_FEATUREINST* boat = scene ? SPW_CollideFindByName(scene, kRetBoat) : nullptr)
    boat->dwFlags |= SPW_FINST_IGNORED;
  else
    PLAT_Trace("%s: no scene item \"%s\"\n", kName, kRetBoat);
}

void PhaseStep(VNC1M1C_STATE* s) {
  switch (s->nPhase) {
    case VN_C1M1C_LINEUP: LineUp(s); break;
    case VN_C1M1C_PLAY:
      if (s->fStepTime > kIntroDelay && !(s->dwSteps & SGF_C1M1C_INTRO)) {
        s->dwSteps |= SGF_C1M1C_INTRO;
        vnMISSION_Say(s, C1M1C_Dialogue_SS1);
      }
      break;
    case VN_C1M1C_RETRIEVAL: RetrievalCheck(s); break;
    case VN_C1M1C_LEAVING:
      if (s->fStepTime > kLeaveDelay) {
        vnMISSION_Win(s);
        s->nPhase = VN_C1M1C_ENDED;
      }
      break;
    default: break;
  }
}

// The frame has run the step timer and the dialogue pacing; the controller runs the flight.
void Frame(VNMISSION_HEAD* h) {
  VNC1M1C_STATE* s = S(h);
  if (!(s->dwSteps & SGF_C1M1C_PICKED_UP) && vnMISSCONT_GetPlayState() == 1 &&
      s->nPhase != VN_C1M1C_ENDED && !CanStillCapture(s))
    Lose(s, VNC1M1C_LINE_NO_CAPTURER);
  ObjectivesCheck(s);
  FollowUp(s);
  if (!(s->dwSteps & SGF_C1M1C_HOLE_DESTROYED)) TagCheck(s);
  PhaseStep(s);
}

// Events.
void BugKilled(VNC1M1C_STATE* s, uint32_t id) {
  if (!(s->dwSteps & (SGF_C1M1C_PICKED_UP | SGF_C1M1C_FIRST_KILL))) {
    s->dwSteps |= SGF_C1M1C_FIRST_KILL;
    vnMISSION_Say(s, C1M1C_Dialogue_SS2);
  }
  VNPLAYER* computer = Computer(s);
  if (!computer) return;
  for (const VNUNIT* bug : SGE_ListRecords<VNUNIT>(&computer->units))
    if (bug->nType == VN_UNIT_TYPE_BUG_PSYCHO_WORKER && bug->dwId != id && Alive(bug)) return;
  vnMISSION_HudLocaleLine(s, VNC1M1C_LINE_RETRIEVAL);
  s->dwSteps |= SGF_C1M1C_NO_WORKERS;
}

void Captured(VNC1M1C_STATE* s) {
  if (s->dwSteps & (SGF_C1M1C_PICKED_UP | SGF_C1M1C_CAPTURE)) return;
  s->dwSteps |= SGF_C1M1C_CAPTURE;
  vnMISSION_Say(s, C1M1C_Dialogue_SS3);
  vnMISSION_HudLocaleLine(s, VNC1M1C_LINE_CAPTURE);
}

void PickedUp(VNC1M1C_STATE* s) {
  if (s->dwSteps & (SGF_C1M1C_PICKED_UP | SGF_C1M1C_PICKUP_SAID)) return;
  s->dwSteps |= SGF_C1M1C_PICKED_UP | SGF_C1M1C_PICKUP_SAID;
  vnMISSION_HudLocaleLine(s, VNC1M1C_LINE_PICKUP);
  vnMISSION_Say(s, C1M1C_Dialogue_SS9);
}

void TerranKilled(VNC1M1C_STATE* s, uint32_t id) {
  for (int32_t i = 0; i < UsedTags(s); ++i)
    if (s->aTags[i].dwUnitId == id) s->aTags[i].bFreed = 1;
}

// A retry: everybody back at the line-up and in play, the tags gone. The cadet's touches stay.
void Retry(VNC1M1C_STATE* s) {
  s->dwSteps &= ~(SGF_C1M1C_CADET_TOUCHED | SGF_C1M1C_CADET_AT_START);
  s->nLineup = 0;
  ForEachHumanSoldier([s](VNUNIT* unit) {
    PutAtLineup(s, unit);
    unit->dwFlags |= kInPlay;
    vnMISSCONT_ResurrectUnit(unit->dwId);
  });
  vnMISSCONT_SetLetterbox(VNMISSCONT_LETTERBOX_OFF);
  for (int32_t i = 0; i < UsedTags(s); ++i) RemoveTagIcon(s, i);
  for (VNC1M1C_TAG& tag : s->aTags) tag = {{}, 0, 0, 0};
  s->nTags = 0;
  s->dwSteps &= ~SGF_C1M1C_TAGS_FULL;
  if (s->nPhase == VN_C1M1C_ENDED) vnMISSION_Resume(s);
  vnHUD_Refresh();
}

bool Own(VNMISSION_HEAD* h, int32_t msg, SGE_PARAM p1, SGE_PARAM p2, SGE_RESULT* answer) {
  VNC1M1C_STATE* s = S(h);
  *answer = 0;
  switch (msg) {
    case SGM_VN_MISSCONT_EVENT_BUGHOLE_DESTROYED: s->dwSteps |= SGF_C1M1C_HOLE_DESTROYED; return true;
    case SGM_VN_MISSCONT_EVENT_TERRAN_KILLED: TerranKilled(s, static_cast<uint32_t>(p1)); return true;
    case SGM_VN_MISSCONT_EVENT_BUG_KILLED: BugKilled(s, static_cast<uint32_t>(p1)); return true;
    case SGM_VN_MISSCONT_EVENT_BUG_TAKEN: Captured(s); return true;
    case SGM_VN_MISSCONT_EVENT_BUG_CAPTURED: PickedUp(s); return true;
    case SGM_VN_MISSCONT_EVENT_DROPSHIP_DISEMBARK:
      // No sequence of the mission waits for the craft.
      vnMISSION_Disembark(s, VNMISSION_NO_SEQUENCE, p1, p2);
      return true;
    case SGM_VN_MISSCONT_EVENT_CLOSE_RZONES: OpenRetrieval(s); return true;
    case SGM_VN_MISSCONT_EVENT_RESURRECT: Retry(s); return true;
    case SGM_VN_MISSCONT_EVENT_CAMERA_CONTROL_END:
      if (p1 == kFlightTag) vnMISSCONT_CameraControlEnd();
      return true;
    case SGM_VN_MISSCONT_EVENT_TERRAN_AWAKE: return true;
    default: return false;
  }
}

// The touched cadet back at the start; every soldier's entry may be his retrieval.
void StartEntered(VNMISSION_HEAD* h, const VNUNIT* unit) {
  VNC1M1C_STATE* s = S(h);
  if (unit->dwId != s->dwKasden && unit->dwId == Cadet(s) && (s->dwSteps & SGF_C1M1C_CADET_TOUCHED))
    s->dwSteps |= SGF_C1M1C_CADET_AT_START;
}
void RetrievalEntry(VNMISSION_HEAD* h, const VNUNIT* unit) {
  vnMISSCONT_CheckRetrievalAreaEntry(const_cast<VNUNIT*>(unit), S(h)->pRZone);
}

const VNMISSION_AREA kAreas[] = {
    {"START", 0, StartEntered},
    {VNMISSCONT_RZONE_NAME, 0, RetrievalEntry},
};

// The introduction's end gives the player the view and opens the pens.
void IntroEnded(VNMISSION_HEAD* h) {
  vnMISSCONT_SetLetterbox(VNMISSCONT_LETTERBOX_OFF);
  for (SPW_DOBJECT* door : S(h)->apDoors) {
    const int32_t open = door ? SPW_LookupAnimationByName(door, "open") : -1;
    if (open >= 0) SPW_PlayAnimation(door, open, -1, nullptr, 0, SPW_ANIM_ONCE_FLAGS, 1.0f);
  }
  vnMISSCONT_CameraControlEnd();
}

void FollowUpDue(VNMISSION_HEAD* h) {
  if (h->dwSteps & SGF_C1M1C_FOLLOW_UP_SAID) return;
  h->dwSteps |= SGF_C1M1C_FOLLOW_UP_DUE;
  h->fStepTime = 0.0f;
}

// The first touch loses when its words end; a retry clears the mark so that the next end loses
// again.
void CadetWordsEnded(VNMISSION_HEAD* h) {
  if (h->dwSteps & SGF_C1M1C_CADET_LOST) {
    h->dwSteps &= ~SGF_C1M1C_CADET_LOST;
    return;
  }
  h->dwSteps |= SGF_C1M1C_CADET_LOST | SGF_C1M1C_CADET_TOUCHED | SGF_C1M1C_CADET_AT_START;
  Lose(h, VNC1M1C_LINE_CADET_TOUCHED);
}

}  // namespace

// Each says the sound of its number plus 91.
#define C1M1C_LINE(n)                                                                  \
  const VNTH_DEF C1M1C_Dialogue_SS##n[2] = {{kHead, 91 + (n), kSubtitle},               \
                                            vnMISSION_EndOf(91 + (n))}
C1M1C_LINE(1);
C1M1C_LINE(2);
C1M1C_LINE(3);
C1M1C_LINE(4);
C1M1C_LINE(5);
C1M1C_LINE(6);
C1M1C_LINE(7);
C1M1C_LINE(8);
C1M1C_LINE(9);
C1M1C_LINE(10);
C1M1C_LINE(11);
#undef C1M1C_LINE

namespace {
// Every end starts the cool-down.
const VNMISSION_DIALOGUE kDialogues[] = {
    {C1M1C_Dialogue_SS1, 0, IntroEnded},
    {C1M1C_Dialogue_SS6, 0, FollowUpDue},
    {C1M1C_Dialogue_SS7, 0, CadetWordsEnded},
    {VNMISSION_ANY_DIALOGUE},
};
}  // namespace

const VNMISSION_ROW VNMISSION_C1M1C = {
    .nTypeId = VNTT_C1M1C, .nStateBytes = static_cast<int32_t>(sizeof(VNC1M1C_STATE)),
    .pszCode = kName, .dwSoundGroup = kSoundGroup, .fCoolDown = kCoolDown,
    .nEndPhase = VN_C1M1C_ENDED, .dwSetup = VNMISSION_SETUP_MUSIC, .sequences = kSequenceFiles,
    .areas = kAreas, .dialogues = kDialogues,
    .create = Create, .frame = Frame, .own = Own};

int32_t vnC1M1C_GetButtonState(uint32_t unitId) {
  SGE_TASK* mission = vnMISSCONT_GetMissionTask();
  VNMISSION_HEAD* h = mission && mission->nTypeId == VNTT_C1M1C ? vnMISSION_HeadOf(mission) : nullptr;
  if (!h || !unitId) return VNC1M1C_BUTTON_PLAIN;
  const VNC1M1C_STATE* s = S(h);
  for (int32_t i = 0; i < UsedTags(s); ++i)
    if (s->aTags[i].dwUnitId == unitId)
      return s->aTags[i].bFreed ? VNC1M1C_BUTTON_FREED : VNC1M1C_BUTTON_TAGGED;
  return VNC1M1C_BUTTON_PLAIN;
}
