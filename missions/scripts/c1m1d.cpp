// The squad drill: the instructor's orders and replies as steps, each order's check as the frame's
// phase work, and the party's area drawn on the ground while the party is sent there.
#include "missions/scripts/c1m1d.h"

#include <algorithm>

#include "engine/display/display.h"
#include "engine/kernel/frametime.h"
#include "engine/kernel/tasktypes.h"
#include "engine/tess/viewstack.h"
#include "interface/hud/services.h"
#include "interface/talkhead/talkhead.h"
#include "missions/control/services/services.h"
#include "missions/scripts/frame.h"
#include "platform/trace.h"
#include "shell/locale.h"
#include "terran/handler.h"
#include "world/attach/attach.h"
#include "world/bstar/bstar.h"
#include "world/mission/misscont.h"
#include "world/mission/missionevents.h"
#include "world/mission/overlay.h"
#include "world/platoon/platman.h"
#include "world/unitman/unitman.h"
#include "world/unitman/unitmsg.h"
#include "world/unittype/unittype.h"

// IsMissile tests an inclusive range from the first missile type to the last nuke-missile type, so
// the build stops here if those four type numbers (170 to 173) ever stop being the ones that range
// covers.
static_assert(VN_UNIT_TYPE_WEAPON_MISSILE_0 == 170 && VN_UNIT_TYPE_WEAPON_NUKEMISSILE_1 == 173);

namespace {

// Used as the mission code in the row, in the node and character lookups and at the head of every
// trace line.
constexpr char kName[] = "C1M1D";
constexpr uint32_t kSoundGroup = 0x20000000;
constexpr int32_t kHead = 14, kSubtitle = 908;
constexpr float kCoolDown = 2.0f;
constexpr float kIntroDelay = 1.0f;
// OrderPhase fires an order's step only once the phase's time has passed this, so each order,
// including one that Warn or Retry reopens, is said two seconds after the time restarts.
constexpr float kOrderDelay = 2.0f;  // from the phase's start to its order
// Seconds an order may run after OrderSaid before Warn is called; only the party-area order gets
// the longer limit.
constexpr float kOrderLimit = 12.0f, kAreaLimit = 30.0f;

// The instructor stands by: neither selectable nor seen as a target.
constexpr uint32_t kKasdenHidden =
    VNUNIT_F_SELECTABLE | VNUNIT_F_SELECTED | VNUNIT_F_OBSERVABLE | VNUNIT_F_OBSERVER;
// Create already clears all four bits of kKasdenHidden; Begin clears these three again after the
// squads are deployed.
constexpr uint32_t kKasdenStandsBy = VNUNIT_F_SELECTABLE | VNUNIT_F_SELECTED | VNUNIT_F_OBSERVABLE;
// Soldiers on the field: not items, weapons or projectiles, neither out of play nor unsighted.
constexpr uint32_t kNotOnField =
    VNUNIT_F_NEVER_SIGHTED | VNUNIT_F_OUT_OF_PLAY | VNUNIT_F_WEAPON | VNUNIT_F_ITEM | VNUNIT_F_PROJECTILE;

// Where the squads line up, facing south.
constexpr SPW_VECTOR kSquadStart[2] = {{305.0f, 220.0f, 10.0f}, {290.0f, 220.0f, 10.0f}};
constexpr SPW_VECTOR kSouth{0.0f, -1.0f, 0.0f};
// Multiples of each soldier's radius. For a squad of radius-1 soldiers starting at (305, 220): the
// leader stands there, the next at (303.25, 222.25), the next at (301.5, 222.25), and so on; only
// the leader's step adds the 2.25 in y.
constexpr float kStepAlong = 1.75f, kStepBack = 2.25f;  // unit radii
// The strike-team slot whose soldier leads the demolition party.
constexpr int32_t kPartyLead = 6;

// The view held over the squads while the instructor introduces the drill.
constexpr SPW_VECTOR kView{290.0f, 260.0f, 20.5f};
constexpr SPW_QUAT kViewRot{-0.0154f, 0.6053f, 0.7956f, -0.0202f};
constexpr float kViewHold = 1.0f;
constexpr int32_t kViewTag = 1;

// The area marker: green, pulsing over 1.5 s, a little above the ground.
constexpr float kPulse = 1.5f;
constexpr float kMarkerHeight = 10.5f;
// Puts 150 in the colour's second byte; DrawArea ors the pulse's alpha into the top byte.
constexpr uint32_t kMarkerGreen = 150u << 8;
constexpr uint32_t kClipAll = 0xFFFFFFFFu;
constexpr int32_t kNoTexture = 0, kTexturePairs = 1;
constexpr int32_t kAttachValue = 1;

// Valid only for heads made from this mission's row, whose nStateBytes is sizeof(VNC1M1D_STATE).
VNC1M1D_STATE* S(VNMISSION_HEAD* h) { return static_cast<VNC1M1D_STATE*>(h); }


// Strike-team slot k is platoon slot VNPLATOON_FIRST_FIELDED + k. A null platoon, an empty slot,
// or a roster id that names no unit gives null.
VNUNIT* UnitOf(const VNPLATOON* platoon, int32_t teamSlot) {
  const VNPLATOON_UNIT* soldier = platoon ? platoon->apUnits[VNPLATOON_FIRST_FIELDED + teamSlot] : nullptr;
  return soldier ? vnUNITMAN_GetUnit(static_cast<uint32_t>(soldier->nRosterId)) : nullptr;
}

bool Selected(const VNUNIT* unit) { return unit && (unit->dwFlags & VNUNIT_F_SELECTED); }

bool IsMissile(int32_t type) {
  return type >= VN_UNIT_TYPE_WEAPON_MISSILE_0 && type <= VN_UNIT_TYPE_WEAPON_NUKEMISSILE_1;
}

// The party's member of that place; none for a place no one fills.
const VNUNIT* Member(const VNC1M1D_STATE* s, int32_t k) {
  return s->adwParty[k] ? vnUNITMAN_GetUnit(s->adwParty[k]) : nullptr;
}

// Bounds are inclusive and height is ignored; a null unit is outside, so a party place no one
// fills fails PartyInArea.
bool InArea(const VNUNIT* unit) {
  return unit && unit->vPos.x >= VNC1M1D_AREA_X0 && unit->vPos.x <= VNC1M1D_AREA_X1 &&
         unit->vPos.y >= VNC1M1D_AREA_Y0 && unit->vPos.y <= VNC1M1D_AREA_Y1;
}

// Callback for SGM_UNITMAN_FOR_EACH. It adds one to the int32_t behind user for each selected
// on-field soldier of the human player, and returns 1 for every unit.
int32_t CountSelectedSoldier(VNUNIT* unit, SGE_PARAM user) {
  const VNPLAYER* human = vnUNITMAN_GetHumanPlayer();
  if (human && unit->dwPlayer == human->dwId && (unit->dwFlags & VNUNIT_F_SOLDIER) &&
      !(unit->dwFlags & kNotOnField) && (unit->dwFlags & VNUNIT_F_SELECTED))
    ++*SGE_ParamPtr<int32_t>(user);
  return 1;
}

// The party selected, and nobody else of the player's on the field.
bool PartyAloneSelected(const VNC1M1D_STATE* s) {
  // A place no one fills gives a null member, and Selected(null) is false, so a party of fewer
  // than three never passes.
  for (int32_t k = 0; k < C1M1D_MAX_PARTY; ++k)
    if (!Selected(Member(s, k))) return false;
  int32_t selected = 0;
  if (SGE_TASK* manager = vnUNITMAN_GetTask())
    SGE_Send(manager, SGM_UNITMAN_FOR_EACH, reinterpret_cast<SGE_PARAM>(&CountSelectedSoldier),
             SGE_PtrParam(&selected));
  // The count includes the party's own three. Three selected soldiers means nobody else is; the
  // party plus one more gives 4, which fails.
  return selected == C1M1D_MAX_PARTY;
}

// The orders' checks: whether the order is met this frame.
bool Squad1(VNC1M1D_STATE*) { return vnC1M1D_SquadSelected(vnMISSCONT_GetPlatoon(), 0); }
bool Squad2(VNC1M1D_STATE*) { return vnC1M1D_SquadSelected(vnMISSCONT_GetPlatoon(), 1); }

// A formation given to any other selection does not count later: the mask is taken.
bool SquadInFormation(int32_t squad, uint32_t formation) {
  // The mask is also taken when the squad is selected but the formation is not yet in it, so the
  // formation must be chosen while the squad is exactly selected.
  if (vnC1M1D_SquadSelected(vnMISSCONT_GetPlatoon(), squad) && vnHUD_IsFormationUsed(formation))
    return true;
  vnHUD_TakeFormationsUsed();
  return false;
}
bool Squad1Spearhead(VNC1M1D_STATE*) { return SquadInFormation(0, VNC1M1D_SPEARHEAD); }
bool Squad2Arrowhead(VNC1M1D_STATE*) { return SquadInFormation(1, VNC1M1D_ARROWHEAD); }

// Each half is kept in the step word once seen, so the squads can be reformed one after the other.
// ReopenOrder clears both halves on the swap phases.
bool Swapped(VNC1M1D_STATE* s) {
  const VNPLATOON* platoon = vnMISSCONT_GetPlatoon();
  if (vnC1M1D_SquadSelected(platoon, 0) && vnHUD_IsFormationUsed(VNC1M1D_ARROWHEAD))
    s->dwSteps |= SGF_C1M1D_SQUAD1_FINAL;
  if (vnC1M1D_SquadSelected(platoon, 1) && vnHUD_IsFormationUsed(VNC1M1D_SPEARHEAD))
    s->dwSteps |= SGF_C1M1D_SQUAD2_FINAL;
  return vnMISSION_Done(s, SGF_C1M1D_SQUAD1_FINAL) && vnMISSION_Done(s, SGF_C1M1D_SQUAD2_FINAL);
}

bool PartyInArea(VNC1M1D_STATE* s) {
  for (int32_t k = 0; k < C1M1D_MAX_PARTY; ++k)
    if (!InArea(Member(s, k))) return false;
  return true;
}

bool PartyGrouped(VNC1M1D_STATE* s) {
  return PartyAloneSelected(s) && vnHUD_IsFormationUsed(VNC1M1D_PARTY_GROUP);
}
bool GroupInLine(VNC1M1D_STATE* s) {
  return PartyAloneSelected(s) && vnHUD_IsFormationUsed(VNC1M1D_EXTENDED_LINE);
}

// Each order phase: its order, its time, its check and the reply when it is met.
struct Order {
  int32_t nPhase;
  uint32_t dwOrder;
  float fLimit;
  bool (*met)(VNC1M1D_STATE* s);
  uint32_t dwReply;
};
// Both swap phases share the SWAP order bit, its check and its reply. OrderOf finds an entry by
// phase.
constexpr Order kOrders[] = {
    {VN_C1M1D_SELECT_SQUAD1, SGF_C1M1D_SELECT_SQUAD1, kOrderLimit, Squad1, SGF_C1M1D_GOOD},
    {VN_C1M1D_SQUAD1_SPEARHEAD, SGF_C1M1D_SQUAD1_SPEARHEAD, kOrderLimit, Squad1Spearhead,
     SGF_C1M1D_CORRECT},
    {VN_C1M1D_SELECT_SQUAD2, SGF_C1M1D_SELECT_SQUAD2, kOrderLimit, Squad2, SGF_C1M1D_GOOD},
    {VN_C1M1D_SQUAD2_ARROWHEAD, SGF_C1M1D_SQUAD2_ARROWHEAD, kOrderLimit, Squad2Arrowhead,
     SGF_C1M1D_WELL_DONE},
    {VN_C1M1D_SWAP, SGF_C1M1D_SWAP, kOrderLimit, Swapped, SGF_C1M1D_EXCELLENT},
    {VN_C1M1D_SWAP_AGAIN, SGF_C1M1D_SWAP, kOrderLimit, Swapped, SGF_C1M1D_EXCELLENT},
    {VN_C1M1D_PARTY_AREA, SGF_C1M1D_PARTY_AREA, kAreaLimit, PartyInArea, SGF_C1M1D_GOOD},
    {VN_C1M1D_PARTY_GROUP, SGF_C1M1D_PARTY_GROUP, kOrderLimit, PartyGrouped, SGF_C1M1D_CORRECT},
    {VN_C1M1D_GROUP_LINE, SGF_C1M1D_GROUP_LINE, kOrderLimit, GroupInLine, SGF_C1M1D_PASSED},
};

// BEGIN, INTRO and ENDED have no entry and get null, so PhaseStep does no order work in them.
const Order* OrderOf(int32_t phase) {
  for (const Order& o : kOrders)
    if (o.nPhase == phase) return &o;
  return nullptr;
}

bool IsSwap(int32_t phase) { return phase == VN_C1M1D_SWAP || phase == VN_C1M1D_SWAP_AGAIN; }

// The phase's order is given again: its time stops and its bit is cleared.
void ReopenOrder(VNC1M1D_STATE* s) {
  s->dwSteps &= ~(SGF_C1M1D_ORDER_LIVE | SGF_C1M1D_ORDER_MET);
  // With its bit cleared, OrderPhase fires the order again once fStepTime passes kOrderDelay.
  // Callers reset fStepTime for that reason.
  if (const Order* o = OrderOf(s->nPhase)) s->dwSteps &= ~o->dwOrder;
  if (IsSwap(s->nPhase)) s->dwSteps &= ~(SGF_C1M1D_SQUAD1_FINAL | SGF_C1M1D_SQUAD2_FINAL);
}

// A missed order: the next warning, and the order again while fewer than two were given before.
// The third ends the drill: its order no longer runs, so that no reply cuts the warning short.
void Warn(VNC1M1D_STATE* s) {
  static constexpr uint32_t kWarnings[3] = {SGF_C1M1D_WARNING1, SGF_C1M1D_WARNING2,
                                            SGF_C1M1D_WARNING3};
  // After the third warning no more warnings are given.
  if (s->nWarnings >= 3) return;
  vnHUD_TakeFormationsUsed();
  // First miss: given is 0, WARNING1 fires, nWarnings becomes 1 and the order is reopened. Third
  // miss: given is 2, WARNING3 fires, and the order's bit stays set, so OrderPhase never says it
  // again.
  const int32_t given = s->nWarnings++;
  vnMISSION_Fire(s, kWarnings[given]);
  if (given < 2)
    ReopenOrder(s);
  else
    s->dwSteps &= ~(SGF_C1M1D_ORDER_LIVE | SGF_C1M1D_ORDER_MET);
  // A reopened order is said again kOrderDelay seconds from now.
  s->fStepTime = 0.0f;
}

void OrderPhase(VNC1M1D_STATE* s, const Order& o) {
  // Recomputed every frame, so the order is met only while its check holds.
  if (o.met(s))
    s->dwSteps |= SGF_C1M1D_ORDER_MET;
  else
    s->dwSteps &= ~SGF_C1M1D_ORDER_MET;
  // Not yet said: fire the order's step once the phase is past its delay, and do nothing else this
  // frame.
  if (!vnMISSION_Done(s, o.dwOrder)) {
    if (s->fStepTime > kOrderDelay) vnMISSION_Fire(s, o.dwOrder);
    return;
  }
  // ORDER_LIVE is set by OrderSaid when the order's dialogue ends and cleared by Reply. While the
  // order is being said, and while the reply plays, there is no time limit and no further reply.
  if (!vnMISSION_Done(s, SGF_C1M1D_ORDER_LIVE)) return;
  // The time counts from OrderSaid's restart. For the area order, 30 s after it was said with the
  // party still outside gives a warning.
  if (s->fStepTime > o.fLimit) {
    Warn(s);
    return;
  }
  if (!vnMISSION_Done(s, SGF_C1M1D_ORDER_MET)) return;
  // The swap is praised once.
  if (o.dwReply == SGF_C1M1D_EXCELLENT && vnMISSION_Done(s, SGF_C1M1D_EXCELLENT)) return;
  vnMISSION_Fire(s, o.dwReply);
}

// Set-up and the opening.
void Create(VNMISSION_HEAD* h) {
  VNC1M1D_STATE* s = S(h);
  if (const BSTAR_Node* rzone = vnMISSION_FindNode(kName, "RZone")) s->vRZone = rzone->vCentre;
  // The attach node brings the script SGM_TASK_DRAW messages, which Own passes to DrawArea.
  s->pAttach = vnFX_AttachTask(vnMISSCONT_GetAttachDisplay(), h->pTask, nullptr, kAttachValue);
  s->dwKasden = vnMISSION_FindCharacter(kName, "Kasden");
  // A missing character (id 0) or a unit not found leaves the instructor's flags untouched.
  if (VNUNIT* kasden = s->dwKasden ? vnUNITMAN_GetUnit(s->dwKasden) : nullptr)
    kasden->dwFlags &= ~kKasdenHidden;
  vnHUD_SetFlag80000(1);
}

void Destroy(VNMISSION_HEAD* h) {
  VNC1M1D_STATE* s = S(h);
  // Nulled after release so that a later Destroy, or DrawArea's node comparison, never uses the
  // released node.
  if (s->pAttach) vnFX_AttachNodeRelease(s->pAttach);
  s->pAttach = nullptr;
}

// Each squad in a line facing south, its leader a step ahead.
void DeploySquads() {
  const VNPLATOON* platoon = vnMISSCONT_GetPlatoon();
  // Squad 0 is strike-team slots 0-5 and squad 1 is slots 6-11.
  for (int32_t squad = 0; squad < 2; ++squad) {
    SPW_VECTOR at = kSquadStart[squad];
    for (int32_t k = 0; k < VNC1M1D_SQUAD_SIZE; ++k) {
      VNUNIT* unit = UnitOf(platoon, squad * VNC1M1D_SQUAD_SIZE + k);
      // An empty slot is skipped without moving the line on, so the next soldier takes its place.
      if (!unit) continue;
      SPW_VECTOR pos = at, dir = kSouth;
      if (unit->pController) {
        SGE_Send(unit->pController, SGM_UNIT_SET_POSITION_FACING, SGE_PtrParam(&pos),
                 SGE_PtrParam(&dir));
        SGE_Send(unit->pController, SGM_TERUNIT_SET_FLAG10000, 1, 0);
      }
      // Every deployed soldier starts selected.
      unit->dwFlags |= VNUNIT_F_SELECTED;
      at.x -= kStepAlong * unit->fRadius;
      if (k == 0) at.y += kStepBack * unit->fRadius;
    }
  }
}

void Begin(VNC1M1D_STATE* s) {
  DeploySquads();
  // Runs after deployment. The party is read from the platoon's slots and weapons, not from
  // positions.
  vnC1M1D_FindParty(vnMISSCONT_GetPlatoon(), s->adwParty);
  if (VNUNIT* kasden = s->dwKasden ? vnUNITMAN_GetUnit(s->dwKasden) : nullptr)
    kasden->dwFlags &= ~kKasdenStandsBy;
  vnHUD_LockFormation();
  vnMISSCONT_GiveInterfaceBack();
  vnMISSION_Flight(kViewTag, kView, kViewRot, kView, kViewRot, kViewHold);
  // INTRO waits kIntroDelay before the introduction's step fires. The introduction's end sets the
  // first order phase.
  vnMISSION_SetPhase(s, VN_C1M1D_INTRO);
  vnMISSION_HudLocaleLine(s, VNC1M1D_LINE_START);
}

void PhaseStep(VNC1M1D_STATE* s) {
  switch (s->nPhase) {
    case VN_C1M1D_BEGIN: Begin(s); break;
    case VN_C1M1D_INTRO:
      if (s->fStepTime > kIntroDelay) vnMISSION_FireOnce(s, SGF_C1M1D_INTRO);
      break;
    default:
      if (const Order* o = OrderOf(s->nPhase)) OrderPhase(s, *o);
      break;
  }
}

void Frame(VNMISSION_HEAD* h) {
  VNC1M1D_STATE* s = S(h);
  if (s->nPhase == VN_C1M1D_PARTY_AREA) {
    // The pulse runs only while the party-area order is live. Once it passes 1.5 s it wraps to 0,
    // so the alpha climbs back to 50.
    s->fDrawTime += SGE_GetFrameDelta();
    if (s->fDrawTime > kPulse) s->fDrawTime = 0.0f;
  }
  PhaseStep(s);
}

// The party's area on the ground, pulsing, while the party is sent there.
void DrawArea(const VNC1M1D_STATE* s, const VNFX_ATTACHNODE* node) {
  // Only the script's own attach node draws, and only during the party-area phase.
  if (s->nPhase != VN_C1M1D_PARTY_AREA || !node || node != s->pAttach) return;
  SPW_DISPLAYNODE* view = vnFX_AttachNodeGetDrawRecord(node);
  SPW_DISPLAY* display = view ? view->pDisplay : nullptr;
  SPPD_DRIVERTABLE* drv = display ? SPW_GetDisplayDriver(display) : nullptr;
  // Without a driver able to render an FVF polygon, nothing is drawn.
  if (!drv || !drv->SPPD_RenderFVFPolygon) return;
  // Alpha from the pulse: at t = 0 it is 50, at 0.75 s it is 30, at 1.5 s it is 10.
  const uint32_t colour = vnC1M1D_MarkerAlpha(s->fDrawTime) << 24 | kMarkerGreen;
  const SPW_VECTOR corners[4] = {{VNC1M1D_AREA_X0, VNC1M1D_AREA_Y0, kMarkerHeight},
                                 {VNC1M1D_AREA_X0, VNC1M1D_AREA_Y1, kMarkerHeight},
                                 {VNC1M1D_AREA_X1, VNC1M1D_AREA_Y1, kMarkerHeight},
                                 {VNC1M1D_AREA_X1, VNC1M1D_AREA_Y0, kMarkerHeight}};
  // The corners are world positions at marker height; the top of the view stack takes them to view
  // space before the driver draws them.
  const SPW_MATRIX* toView = SPW_MatStackTop(&SPW_ViewStack);
  SPPD_VERTEX v[4];
  for (int32_t k = 0; k < 4; ++k) {
    SPW_VECTOR p;
    SPW_MatTransformPoint(toView, &corners[k], &p);
    v[k] = {0, colour, p.x, p.y, p.z, 0.0f, 0.0f};
  }
  drv->SPPD_RenderFVFPolygon(display, v, 4, kTexturePairs, kNoTexture, 0, kClipAll);
}

// Steps.
template <const VNTH_DEF* Dialogue>
void Say(VNMISSION_HEAD* h) {
  vnMISSION_Say(h, Dialogue);
}

// An order: formations used before it do not count, it is said and shown.
template <const VNTH_DEF* Dialogue>
void GiveOrder(VNMISSION_HEAD* h) {
  // Formations used before the order is given never count toward it.
  vnHUD_TakeFormationsUsed();
  vnMISSION_Say(h, Dialogue);
  vnMISSION_HudLocaleLine(h, VNC1M1D_LINE_ORDER + h->nPhase);
}

// A reply to a met order: the order's time stops.
template <const VNTH_DEF* Dialogue>
void Reply(VNMISSION_HEAD* h) {
  // The time limit stops while the reply plays. The reply's end, Advance, moves on to the next
  // phase.
  h->dwSteps &= ~SGF_C1M1D_ORDER_LIVE;
  vnMISSION_Say(h, Dialogue);
}

void Won(VNMISSION_HEAD* h) {
  vnMISSION_Win(h);
  // ENDED is the row's end phase and has no order entry.
  h->nPhase = VN_C1M1D_ENDED;
}

// Events.
void Retry(VNC1M1D_STATE* s) {
  // Back to the phase kept in nSavedPhase, with the warnings reset so three more misses are
  // allowed. The order is reopened and is said again after kOrderDelay.
  s->nPhase = s->nSavedPhase;
  s->nWarnings = 0;
  ReopenOrder(s);
  s->fStepTime = 0.0f;
}

bool Own(VNMISSION_HEAD* h, int32_t msg, SGE_PARAM p1, SGE_PARAM, SGE_RESULT* answer) {
  VNC1M1D_STATE* s = S(h);
  *answer = 0;
  switch (msg) {
    // The draw message carries the attach node in p1; DrawArea ignores any node but the script's
    // own.
    case SGM_TASK_DRAW: DrawArea(s, SGE_ParamPtr<const VNFX_ATTACHNODE>(p1)); return true;
    case SGM_VN_MISSCONT_EVENT_RESURRECT: Retry(s); return true;
    default: return false;
  }
}

// Each step bit runs its handler. Warnings use Say, not Reply, so they leave ORDER_LIVE as Warn or
// ReopenOrder set it.
const VNMISSION_STEP kSteps[] = {
    {SGF_C1M1D_INTRO, Say<C1M1D_Dialogue_SS1>},
    {SGF_C1M1D_SELECT_SQUAD1, GiveOrder<C1M1D_Dialogue_SS2>},
    {SGF_C1M1D_GOOD, Reply<C1M1D_Dialogue_SS3>},
    {SGF_C1M1D_SQUAD1_SPEARHEAD, GiveOrder<C1M1D_Dialogue_SS4>},
    {SGF_C1M1D_CORRECT, Reply<C1M1D_Dialogue_SS5>},
    {SGF_C1M1D_SELECT_SQUAD2, GiveOrder<C1M1D_Dialogue_SS6>},
    {SGF_C1M1D_SQUAD2_ARROWHEAD, GiveOrder<C1M1D_Dialogue_SS7>},
    {SGF_C1M1D_WELL_DONE, Reply<C1M1D_Dialogue_SS8>},
    {SGF_C1M1D_SWAP, GiveOrder<C1M1D_Dialogue_SS9>},
    {SGF_C1M1D_EXCELLENT, Reply<C1M1D_Dialogue_SS10>},
    {SGF_C1M1D_PARTY_AREA, GiveOrder<C1M1D_Dialogue_SS11>},
    {SGF_C1M1D_PARTY_GROUP, GiveOrder<C1M1D_Dialogue_SS12>},
    {SGF_C1M1D_GROUP_LINE, GiveOrder<C1M1D_Dialogue_SS13>},
    {SGF_C1M1D_PASSED, Reply<C1M1D_Dialogue_SS14>},
    {SGF_C1M1D_WARNING1, Say<C1M1D_Dialogue_SS15>},
    {SGF_C1M1D_WARNING2, Say<C1M1D_Dialogue_SS16>},
    {SGF_C1M1D_WARNING3, Say<C1M1D_Dialogue_SS17>},
    {SGF_C1M1D_WON, Won},
};

}  // namespace

// Slots past the two squads must be unselected too, since slot / 6 for them is never 0 or 1. Empty
// slots are ignored. Example for squad 1: a selected soldier in slot 3 gives false.
bool vnC1M1D_SquadSelected(const VNPLATOON* platoon, int32_t squad) {
  if (!platoon) return false;
  for (int32_t slot = 0; slot < VNPLATOON_FIELDED; ++slot) {
    const VNUNIT* unit = UnitOf(platoon, slot);
    if (unit && Selected(unit) != (slot / VNC1M1D_SQUAD_SIZE == squad)) return false;
  }
  return true;
}

void vnC1M1D_FindParty(const VNPLATOON* platoon, uint32_t party[C1M1D_MAX_PARTY]) {
  int32_t found = 0;
  auto add = [&](const VNUNIT* unit) {
    if (!unit) return;
    if (found < C1M1D_MAX_PARTY)
      party[found++] = unit->dwId;
    else
      PLAT_Trace("%s: the party is full; soldier %u stays out\n", kName, unit->dwId);
  };
  // Every place is zeroed first, so unfilled places read 0 and Member returns null for them.
  for (int32_t k = 0; k < C1M1D_MAX_PARTY; ++k) party[k] = 0;
  // The slot-6 soldier is always first, launcher or not.
  add(UnitOf(platoon, kPartyLead));
  for (int32_t slot = 0; platoon && slot < 2 * VNC1M1D_SQUAD_SIZE; ++slot) {
    const VNPLATOON_UNIT* soldier = platoon->apUnits[VNPLATOON_FIRST_FIELDED + slot];
    const VNUNIT* unit = UnitOf(platoon, slot);
    // A soldier is added once per launcher. The slot-6 soldier carrying two launchers fills all
    // three places, and anyone past the third is traced and left out.
    for (int32_t w = 0; soldier && w < VNPLATOON_WEAPONS; ++w)
      if (IsMissile(soldier->anWeapons[w])) add(unit);
  }
}

uint32_t vnC1M1D_MarkerAlpha(float t) {
  // At t = 0.75, d = 0.5 and the alpha is 30; past 1.5 s, d clamps to 0 and the alpha is 10.
  const float d = std::clamp(1.0f - t / kPulse, 0.0f, 1.0f);
  return static_cast<uint32_t>(10.0f + 40.0f * d);
}

// Each line is its head, sound and subtitle entry, followed by the end entry made from the same
// sound.
#define C1M1D_LINE(n, sound)                   \
  const VNTH_DEF C1M1D_Dialogue_SS##n[2] = {   \
      {kHead, sound, kSubtitle}, vnMISSION_EndOf(sound)}
// Line n plays sound n + 102; SS1 to SS17 use sounds 103 to 119.
C1M1D_LINE(1, 103);
C1M1D_LINE(2, 104);
C1M1D_LINE(3, 105);
C1M1D_LINE(4, 106);
C1M1D_LINE(5, 107);
C1M1D_LINE(6, 108);
C1M1D_LINE(7, 109);
C1M1D_LINE(8, 110);
C1M1D_LINE(9, 111);
C1M1D_LINE(10, 112);
C1M1D_LINE(11, 113);
C1M1D_LINE(12, 114);
C1M1D_LINE(13, 115);
C1M1D_LINE(14, 116);
C1M1D_LINE(15, 117);
C1M1D_LINE(16, 118);
C1M1D_LINE(17, 119);
#undef C1M1D_LINE

namespace {

// Every end restarts the phase's time.
void RestartTime(VNMISSION_HEAD* h) { h->fStepTime = 0.0f; }

// The order has been said: its time runs from now.
void OrderSaid(VNMISSION_HEAD* h) {
  // Marks the order live and restarts its time, so fLimit counts from the end of the spoken order.
  h->dwSteps |= SGF_C1M1D_ORDER_LIVE;
  RestartTime(h);
}

// A reply has been said: on to the next order, formations used so far forgotten.
void Advance(VNMISSION_HEAD* h) {
  vnHUD_TakeFormationsUsed();
  h->dwSteps &= ~SGF_C1M1D_ORDER_MET;
  int32_t next = h->nPhase + 1;
  // After SQUAD2_ARROWHEAD (5) the next phase is SWAP (6). After either swap phase it is
  // PARTY_AREA, so SWAP_AGAIN is never reached from here.
  if (IsSwap(h->nPhase)) next = VN_C1M1D_PARTY_AREA;
  vnMISSION_SetPhase(h, next);
}

const VNMISSION_DIALOGUE kDialogues[] = {
    {C1M1D_Dialogue_SS1, 0,
     [](VNMISSION_HEAD* h) {
       // The introduction's end hands the camera back and starts the first order.
       vnMISSCONT_CameraControlEnd();
       vnMISSION_SetPhase(h, VN_C1M1D_SELECT_SQUAD1);
     }},
    {C1M1D_Dialogue_SS2, 0, OrderSaid},
    {C1M1D_Dialogue_SS4, 0, OrderSaid},
    {C1M1D_Dialogue_SS6, 0, OrderSaid},
    {C1M1D_Dialogue_SS7, 0, OrderSaid},
    {C1M1D_Dialogue_SS9, 0, OrderSaid},
    {C1M1D_Dialogue_SS11, 0, OrderSaid},
    {C1M1D_Dialogue_SS12, 0, OrderSaid},
    {C1M1D_Dialogue_SS13, 0, OrderSaid},
    {C1M1D_Dialogue_SS3, 0, Advance},
    {C1M1D_Dialogue_SS5, 0, Advance},
    {C1M1D_Dialogue_SS8, 0, Advance},
    {C1M1D_Dialogue_SS10, 0, Advance},
    {C1M1D_Dialogue_SS14, SGF_C1M1D_WON},
    // The third warning halts the drill at its order, for a retry.
    {C1M1D_Dialogue_SS17, 0,
     [](VNMISSION_HEAD* h) {
       // Halts the drill at its current order and loses at once; a resurrection comes back through
       // Retry.
       vnMISSION_Halt(h);
       vnMISSION_LoseAfter(h, 0.0f, nullptr);
       RestartTime(h);
     }},
    {VNMISSION_ANY_DIALOGUE, 0, RestartTime},
};

}  // namespace

const VNMISSION_ROW VNMISSION_C1M1D = {
    .nTypeId = VNTT_C1M1D, .nStateBytes = static_cast<int32_t>(sizeof(VNC1M1D_STATE)),
    .pszCode = kName, .dwSoundGroup = kSoundGroup, .fCoolDown = kCoolDown,
    .nEndPhase = VN_C1M1D_ENDED, .dwSetup = VNMISSION_SETUP_MUSIC | VNMISSION_SETUP_HUD_LOCKS,
    .dialogues = kDialogues, .steps = kSteps,
    .create = Create, .frame = Frame, .destroy = Destroy, .own = Own};
