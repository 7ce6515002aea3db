// The consort battle as a row over the mission frame: Tovar's team and its posts, the battle's
// rounds on the arena's nodes, the victor's walk to the ramp and its re-creation on a retry.
#include "missions/scripts/c3m4.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <strings.h>

#include "creatures/bugai.h"
#include "creatures/bughole.h"
#include "creatures/bugpath.h"
#include "creatures/consort.h"
#include "engine/dobject/dobject.h"
#include "engine/kernel/frametime.h"
#include "engine/kernel/tasktypes.h"
#include "interface/hud/services.h"
#include "interface/hud/uniticon.h"
#include "interface/talkhead/talkhead.h"
#include "missions/control/controller/state.h"
#include "missions/control/seqtasks/sstask.h"
#include "missions/control/services/rzone.h"
#include "missions/control/services/services.h"
#include "missions/control/services/spawncap.h"
#include "missions/control/services/striketeam.h"
#include "missions/control/vehicles/vehicles.h"
#include "missions/scripts/characters.h"
#include "missions/scripts/frame.h"
#include "platform/random.h"
#include "platform/trace.h"
#include "shell/locale.h"
#include "shell/sound/sound.h"
#include "terran/engineer.h"
#include "terran/handler.h"
#include "terran/infantry.h"
#include "world/bstar/bstar.h"
#include "world/bstar/search.h"
#include "world/mission/accessors.h"
#include "world/mission/misscont.h"
#include "world/mission/missionevents.h"
#include "world/mission/missiontasks.h"
#include "world/mover/mover.h"
#include "world/platoon/platman.h"
#include "world/unitman/unitman.h"
#include "world/unitman/unitmsg.h"
#include "world/unittype/attributes.h"
#include "world/unittype/unittype.h"

// The build stops if any of these unit type constants differs from the number written beside it;
// the script compares unit types against these constants throughout.
static_assert(VN_UNIT_TYPE_BUG_PLASMA == 21 && VN_UNIT_TYPE_BUG_CONSORT == 18);
static_assert(VN_UNIT_TYPE_PE_BUGHOLE == 34 && VN_UNIT_TYPE_TERRAN_ZR_COL_TOVAR == 132);
static_assert(VN_UNIT_TYPE_TERRAN_COMBATENG == 116 && VN_UNIT_TYPE_TERRAN_COMBATENG_FEM == 117);
// The patrol limit must be at least each of the battle, repair and bounce limits. The turret limit
// is not checked here.
static_assert(C3M4_MAX_PATROL_NODES >= C3M4_MAX_BATTLE_NODES &&
              C3M4_MAX_PATROL_NODES >= C3M4_MAX_REPAIR_NODES &&
              C3M4_MAX_PATROL_NODES >= C3M4_MAX_BOUNCE_NODES);

// There is one row per node kind, read by kind index in vnC3M4_FindUserNodes and AddNode. Each row
// gives the name searched on the network, the most nodes kept, and the limit's name traced on
// overflow. Row order must follow the kind constants; RotatePost's trace table assumes the same
// order (battle, patrol, repair, turret, bounce).
const VNC3M4_NODELIST_DEF VNC3M4_NODELISTS[VNC3M4_NODEKINDS] = {
    {"Battle", C3M4_MAX_BATTLE_NODES, "C3M4_MAX_BATTLE_NODES"},
    {"Patrol", C3M4_MAX_PATROL_NODES, "C3M4_MAX_PATROL_NODES"},
    {"Repair", C3M4_MAX_REPAIR_NODES, "C3M4_MAX_REPAIR_NODES"},
    {"Turret", C3M4_MAX_TURRET_NODES, "C3M4_MAX_TURRET_NODES"},
    {"Bounce", C3M4_MAX_BOUNCE_NODES, "C3M4_MAX_BOUNCE_NODES"},
};
// This is how many consorts each round wants fighting. vnC3M4_StartBattle fills up to the current
// round's count, and vnC3M4_ConsortKilled tops back up to it. NextRound cycles the index 0, 1, 2,
// 0.
const int32_t VNC3M4_ROUND_CONSORTS[VNC3M4_ROUNDS] = {3, 3, 4};

// Each script holds one entry followed by the end marker. kDialogues below runs a follow-up when
// each one ends.
const VNTH_DEF C3M4_Dialogue_SS1[2] = {{7, 361, 901}, VNMISSION_END};
const VNTH_DEF C3M4_Dialogue_SS2[2] = {{7, 362, 901}, VNMISSION_END};
const VNTH_DEF C3M4_Dialogue_SS3[2] = {{0, 363, 894}, VNMISSION_END};
const VNTH_DEF C3M4_Dialogue_SS4[2] = {{0, 364, 894}, VNMISSION_END};
const VNTH_DEF C3M4_Dialogue_SS5[2] = {{0, 365, 894}, VNMISSION_END};

namespace {

// Serves as the row's code and as the prefix for node lookups, such as the SS5 node in
// SendTeamToPosts, and for the retrieval zone.
constexpr char kName[] = "C3M4";
constexpr float kCoolDown = 2.0f;
// These are compared against s->fStepTime, which the dialogue follow-ups, BugKilled and the
// disembark report zero, so each delay counts from that step's start.
constexpr float kSs1Delay = 5.0f, kSs2Delay = 3.0f, kTovarDelay = 3.0f, kOrdersDelay = 1.5f;
// Once the exit sequence is fired, completion waits until the step time passes this many seconds.
constexpr float kPanSeconds = 8.0f;
// Each period feeds a Past timer in Frame. Each expiry moves one holder of that post kind.
constexpr float kPatrolPeriod = 10.0f, kRepairPeriod = 15.0f, kBouncePeriod = 25.0f;
// Every 10 s the fighters are re-sent to random battle nodes, every 2 s their attack switch is
// rechecked against the arena, and every 20 s one consort is spawned while too few live.
constexpr float kBattlePeriod = 10.0f, kRangePeriod = 2.0f, kSpawnPeriod = 20.0f;
// After a resurrection, the victor is held and hidden this long before ResendToRamp sets it going
// again.
constexpr float kRespawnPeriod = 10.0f;
// Squared so no square root is taken: 20 × 20 = 400, and 50 × 50 = 2500 on the next line.
constexpr float kRampReachSq = 400.0f;   // Tovar within 20 of the ramp
constexpr float kArenaReachSq = 2500.0f; // a consort within 50 of the arena's centre
// Tovar's goal is the SS5 node's centre lowered by 4. Each arena icon sits 2 above its SS3 node.
constexpr float kSs5Lower = 4.0f, kArenaIconLift = 2.0f;
constexpr int32_t kWinFade = 5;
// Only bug holes of this wave are kept as consort holes.
constexpr int32_t kConsortHoleWave = 5;
// These are link-type values for the team and the retrieval zone. kTeamOut is applied when Tovar's
// ship unloads, and kTeamWalk after his ship's sequence ends and when Tovar joins.
constexpr int32_t kTeamOut = 5, kTeamWalk = 1;
// Matches the integer 5 that VictorTreatment sends to the victor's mover, so the stored attribute
// and the mover agree.
constexpr float kVictorPathAbility = 5.0f;
// Tovar is first placed at the origin facing +y. The map walk and his dropship sequence move him
// from there.
constexpr SPW_VECTOR kTovarAt{0.0f, 0.0f, 0.0f}, kTovarDir{0.0f, 1.0f, 0.0f};
// vnMISSION_RemakeBug falls back to this place and direction when no saved place is available.
constexpr SPW_VECTOR kVictorDefaultAt{183.5f, 1072.0f, 43.1f}, kVictorDefaultDir{1.0f, 0.0f, 0.0f};
// These are flag masks handed to vnUNIT_SetFlags. Which of its two words a mask goes in decides
// its effect; the repair and hidden masks are passed in either word depending on the case.
constexpr uint32_t kJoinedFlags = VNUNIT_F_OBSERVABLE | VNUNIT_F_SELECTED;
// This state word is sent to Tovar and his passengers at set-up, and to Tovar again when he gets
// his orders.
constexpr uint32_t kStandbyState = 0xc0000;
constexpr uint32_t kRepairFlags = VNUNIT_F_OBSERVER | VNUNIT_F_OBSERVABLE;
constexpr uint32_t kHiddenFlags = VNUNIT_F_NEVER_SIGHTED | VNUNIT_F_OBSERVABLE;
// Played at an engineer's position whenever he is pulled off a repair post.
constexpr int32_t kRepairSound = 402;

// Indexed by the VNC3M4_SEQ_* constants used with vnMISSION_Open and vnMISSION_StartSequence, so
// the order must follow them.
constexpr const char* kSequenceFiles[VNC3M4_SEQUENCES] = {
    "Export/SSE/c3m4/c3m4_DropShip.SSE", "Export/SSE/c3m4/c3m4_TovarDrop.SSE",
    "Export/SSE/c3m4/c3m4_SS3.SSE", "Export/SSE/c3m4/c3m4_Exit.SSE"};
constexpr const char* kPreload[] = {"Export/Pows/Tacfighter.pow", "Export/Pows/MedEvacBoat.pow",
                                    "Export/Pows/captureboat.pow", "Export/Pows/DS10.pow"};

// The static_cast holds because the mission state derives from the head.
VNC3M4_STATE* S(VNMISSION_HEAD* h) { return static_cast<VNC3M4_STATE*>(h); }
// The running script's state, for the callbacks units and holes call.
VNC3M4_STATE* Running() {
  // Null when no C3M4 is running, so bug hole callbacks arriving after the mission has gone change
  // nothing.
  VNMISSION_HEAD* h = vnMISSION_RunningHead(VNMISSION_C3M4);
  return h ? S(h) : nullptr;
}

// A null unit counts as not alive, so Alive(vnMISSION_Unit(id)) also covers an id that no longer
// resolves.
bool Alive(const VNUNIT* unit) { return unit && !vnUNIT_IsDeadUnit(unit); }
bool IsEngineer(int32_t type) {
  return type == VN_UNIT_TYPE_TERRAN_COMBATENG || type == VN_UNIT_TYPE_TERRAN_COMBATENG_FEM;
}
// The light suits of tiers 0 and 1, who bounce between their posts.
bool IsLightSuit(int32_t type) {
  // Three blocks of four type numbers count as light suits. SendTeamToPosts sends these to bounce
  // posts when any exist.
  return (type >= 92 && type <= 95) || (type >= 98 && type <= 101) || (type >= 104 && type <= 107);
}
float DistSq(const SPW_VECTOR& a, const SPW_VECTOR& b) {
  const float dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
  return dx * dx + dy * dy + dz * dz;
}
// Across the ground: the ramp's height is the map's, not the fixed point's.
float GroundDistSq(const SPW_VECTOR& a, const SPW_VECTOR& b) {
  const float dx = a.x - b.x, dy = a.y - b.y;
  return dx * dx + dy * dy;
}

// The lambda captures nothing, so it converts to the unit manager's plain function pointer. The
// address of fn travels in the user parameter and is turned back into Fn inside. The lambda
// returns 1 for every unit. Nothing is done when there is no unit manager.
template <typename Fn>
void ForEachUnit(Fn fn) {
  SGE_TASK* manager = vnMISSCONT_GetUnitManager();
  if (!manager) return;
  auto call = [](VNUNIT* unit, SGE_PARAM user) -> int32_t {
    (*SGE_ParamPtr<Fn>(user))(unit);
    return 1;
  };
  VNUNIT_FUNC walk = call;
  SGE_Send(manager, SGM_UNITMAN_FOR_EACH, reinterpret_cast<SGE_PARAM>(walk), SGE_PtrParam(&fn));
}
// The computer's live consorts.
template <typename Fn>
void ForEachConsort(Fn fn) {
  // Counts only consorts that belong to the computer player and are not dead. Every consort tally
  // in the script goes through this filter.
  const uint32_t computer = vnUNITMAN_GetComputerPlayerId();
  ForEachUnit([&](VNUNIT* unit) {
    if (unit->nType == VN_UNIT_TYPE_BUG_CONSORT && unit->dwPlayer == computer && Alive(unit))
      fn(unit);
  });
}
// CountConsorts is the live count that Resynchronise and Resurrect compare against the kept
// counter.
int32_t CountConsorts() {
  int32_t n = 0;
  ForEachConsort([&](VNUNIT*) { ++n; });
  return n;
}

// Tovar, then each passenger.
template <typename Fn>
void ForTeam(VNC3M4_STATE* s, Fn fn) {
  // Tovar is skipped while his id is 0. Passenger ids are stored signed and cast back to unit ids.
  if (s->dwTovar) fn(s->dwTovar);
  for (int32_t i = 0; i < s->nPassengers; ++i) fn(static_cast<uint32_t>(s->anPassengers[i]));
}
void ToTeam(VNC3M4_STATE* s, int32_t msg, SGE_PARAM p1) {
  ForTeam(s, [&](uint32_t id) { vnMISSION_ToUnit(id, msg, p1); });
}
// The link-type attribute and the mover are set together, so the stored value and the movement
// stay in step. Units that no longer resolve are skipped.
void SetTeamAbility(VNC3M4_STATE* s, int32_t ability) {
  PLAT_Trace("C3M4: Set camera crew ability to %d\n", ability);
  ForTeam(s, [&](uint32_t id) {
    VNUNIT* unit = vnMISSION_Unit(id);
    if (!unit) return;
    vnUNIT_SetAttrFloat(unit, VN_ATTR_LINK_TYPE, static_cast<float>(ability));
    if (unit->pMover) SGE_Send(unit->pMover, SGM_MOVER_SET_LINK_TYPE, ability, 0);
  });
}
// Does nothing without a zone or a current network.
void SetZoneAbility(const BSTAR_Node* zone, int32_t ability) {
  if (!zone || !BSTAR_CurrentNetwork) return;
  PLAT_Trace("C3M4: Set retrieval zone %s ability %d\n", zone->szName, ability);
  vnMISSION_SetNodeAbility(zone, ability);
}

// A consort kept out of play: it neither walks its paths nor asks its fellows.
void HoldConsort(VNUNIT* unit) {
  // Link type 0 and the no-consult switch keep the consort still until Fight or VictorTreatment
  // gives it other orders.
  vnUNIT_SetAttrFloat(unit, VN_ATTR_LINK_TYPE, 0.0f);
  if (unit->pMover) SGE_Send(unit->pMover, SGM_MOVER_SET_LINK_TYPE, 0, 0);
  if (unit->pController) SGE_Send(unit->pController, SGM_BUG_SWITCH_NO_CONSULT, 1, 0);
}

// s->nConsorts is kept by counting up in the hole callbacks and down in BugKilled. When it
// disagrees with the live count, both are traced and the live count wins. For example, a kept 4
// against 3 live becomes 3.
void Resynchronise(VNC3M4_STATE* s) {
  const int32_t counted = CountConsorts();
  if (counted == s->nConsorts) return;
  PLAT_Trace("C3M4: ERROR - pTaskData->dwNumConsorts out of sync with computer player list\n");
  PLAT_Trace("C3M4: ERROR - pTaskData->dwNumConsorts = %d  computer player list = %d\n",
             s->nConsorts, counted);
  s->nConsorts = counted;
}

// Set-up.
void CreateUnits(VNC3M4_STATE* s) {
  PLAT_Trace("C3M4: Create in game units\n");
  // The record returned through pTovar is freed in Destroy unless Ss5 has handed it to the strike
  // team.
  s->dwTovar = vnMISSION_PlaceCharacter(s, VNMISSION_TOVAR, kTovarAt, kTovarDir, &s->pTovar);
}

// Appends id once. A repeated id is ignored, and when the list already holds max ids the limit's
// name is traced and the id dropped.
void Record(uint32_t* list, int32_t* count, int32_t max, uint32_t id, const char* limit) {
  for (int32_t i = 0; i < *count; ++i)
    if (list[i] == id) return;
  if (*count >= max) {
    PLAT_Trace("C3M4: ERROR - increment %s\n", limit);
    return;
  }
  list[(*count)++] = id;
}
void RecordTrooper(VNC3M4_STATE* s, const VNUNIT* unit) {
  if (IsEngineer(unit->nType))
    Record(s->adwEngineers, &s->nEngineers, C3M4_MAX_SB16_ENGINEERS, unit->dwId,
           "C3M4_MAX_SB16_ENGINEERS");
  else
    Record(s->adwSoldiers, &s->nSoldiers, C3M4_MAX_SB16_SOLDIERS, unit->dwId,
           "C3M4_MAX_SB16_SOLDIERS");
}

// Non-soldiers are sorted first: plasma bugs are counted, consorts are held and counted, and bug
// holes get the hold callback so that consorts they later spawn are held too. Among soldiers,
// Tovar and the TovarDS passengers fall through to the standby messages at the end. SB16 troopers
// are only recorded.
void SpecialUnit(VNC3M4_STATE* s, VNUNIT* unit) {
  if (!(unit->dwFlags & VNUNIT_F_SOLDIER)) {
    if (unit->nType == VN_UNIT_TYPE_BUG_PLASMA) {
      ++s->nPlasmaBugs;
    } else if (unit->nType == VN_UNIT_TYPE_BUG_CONSORT) {
      HoldConsort(unit);
      ++s->nConsorts;
    } else if (unit->nType == VN_UNIT_TYPE_PE_BUGHOLE && unit->pController) {
      SGE_Send(unit->pController, SGM_BUGHOLE_SET_CALLBACK,
               reinterpret_cast<SGE_PARAM>(&vnC3M4_HoleBugCallback), 0);
    }
    return;
  }
  if (unit->nType == VN_UNIT_TYPE_TERRAN_ZR_COL_TOVAR) {
    // The id found here replaces the one CreateUnits stored. His icon stays hidden until Disembark
    // shows the team.
    s->dwTovar = unit->dwId;
    vnUnitIcon_Hide(unit->dwId);
  } else if (vnMISSION_EqualName(unit->szLabel, "TovarDS")) {
    bool known = false;
    // A passenger met twice is kept once. Past C3M4_MAX_TOVAR_PASSENGERS the extra one is traced
    // and left out of the team.
    for (int32_t i = 0; i < s->nPassengers; ++i) known |= s->anPassengers[i] == static_cast<int32_t>(unit->dwId);
    if (known) return;
    if (s->nPassengers >= C3M4_MAX_TOVAR_PASSENGERS) {
      PLAT_Trace("C3M4: ERROR - increment C3M4_MAX_TOVAR_PASSENGERS\n");
      return;
    }
    s->anPassengers[s->nPassengers++] = static_cast<int32_t>(unit->dwId);
    RecordTrooper(s, unit);
    if (IsEngineer(unit->nType)) vnUnitIcon_Hide(unit->dwId);
  } else {
    if (vnMISSION_EqualName(unit->szLabel, "SB16")) RecordTrooper(s, unit);
    return;
  }
  // Tovar and his passengers wait dormant and unseen. Disembark makes them visible, and
  // DisembarkOrders wakes Tovar's activity.
  if (SGE_TASK* c = unit->pController) {
    SGE_Send(c, SGM_UNIT_SET_DORMANT, 1, 0);
    SGE_Send(c, SGM_TERUNIT_SET_FLAGS, kStandbyState, 0);
    SGE_Send(c, SGM_UNIT_SET_VISIBLE, 0, 0);
    SGE_Send(c, SGM_TERUNIT_SET_FLAG10000, 1, 0);
    SGE_Send(c, SGM_UNIT_SET_DORMANT_ACTIVITY, 1, 0);
  }
}

void FindSpecialUnits(VNC3M4_STATE* s) {
  PLAT_Trace("C3M4: Find Special Units\n");
  ForEachUnit([s](VNUNIT* unit) { SpecialUnit(s, unit); });
  PLAT_Trace("C3M4: %d plasma bugs, %d consorts, %d soldiers, %d engineers, %d passengers\n",
             s->nPlasmaBugs, s->nConsorts, s->nSoldiers, s->nEngineers, s->nPassengers);
  // Holds and counts made during the walk are checked against the live consorts before any
  // callback runs.
  Resynchronise(s);
  // The list Tovar receives points into the state itself, so it stays valid for as long as the
  // mission's state does.
  vnMISSION_ToUnit(s->dwTovar, SGM_TERUNIT_SET_ID_LIST, SGE_PtrParam(s->anPassengers),
         static_cast<SGE_PARAM>(s->nPassengers));
}

struct NodeWalk {
  VNC3M4_STATE* s;
  int32_t kind;
};
// Called once per network node carrying the kind's name. The node is appended to that kind's list.
// Past the list's limit the kind's overflow bit is set so the limit is traced once, for example
// once for a twelfth node as for a twentieth. Returning 1 keeps the walk going either way.
int32_t AddNode(BSTAR_Network*, BSTAR_Node* node, void* user) {
  const NodeWalk* walk = static_cast<const NodeWalk*>(user);
  VNC3M4_STATE* s = walk->s;
  const VNC3M4_NODELIST_DEF& list = VNC3M4_NODELISTS[walk->kind];
  int32_t& count = s->anNodes[walk->kind];
  if (count >= list.nMax) {
    // One line names the limit however many nodes lie past it.
    if (!(s->dwNodeOverflow & (1u << walk->kind)))
      PLAT_Trace("C3M4: ERROR - increment %s\n", list.pszLimit);
    s->dwNodeOverflow |= 1u << walk->kind;
    return 1;
  }
  s->apNodes[walk->kind][count++] = node;
  return 1;
}

// Returns 0 at the first linked node named RepDir, after writing it through user. Every other link
// returns 1.
int32_t FindRepDir(BSTAR_Network*, BSTAR_Node* other, BSTAR_Link*, void* user) {
  if (!other || !vnMISSION_EqualName(other->szName, "RepDir")) return 1;
  *static_cast<BSTAR_Node**>(user) = other;
  return 0;
}

// Icon ids run consecutively from VNC3M4_ICON_ARENA, so Ss3 and SS5's follow-up can reach each one
// by counting up to nArenaIcons. Past C3M4_MAX_ARENA_ICONS a node gets no icon.
void ArenaIcon(VNC3M4_STATE* s, const BSTAR_Node* node) {
  if (s->nArenaIcons >= C3M4_MAX_ARENA_ICONS) {
    PLAT_Trace("C3M4: ERROR - increment C3M4_MAX_ARENA_ICONS\n");
    return;
  }
  const SPW_VECTOR at{node->vCentre.x, node->vCentre.y, node->vCentre.z + kArenaIconLift};
  vnMISSION_PutIcon(s, VNC3M4_ICON_ARENA + s->nArenaIcons++, 0, at, false);
}

// The SS5 node and the ramp get a mark each, and every node named SS3 gets an arena icon. The SS5
// mark flashes when SS2 ends, and the ramp mark flashes when a consort reaches it.
void InitMarks(VNC3M4_STATE* s) {
  PLAT_Trace("C3M4: Initialise Event icons\n");
  constexpr VNMISSION_MARK kPlace{0, 0.0f, 15, 0x400, 0xFFFFA800u, false};
  vnMISSION_MarkNode(s, VNC3M4_MARK_SS5, VNC3M4_MARK_SS5, "SS5", kPlace);
  vnMISSION_Mark(s, VNC3M4_MARK_RAMP, VNC3M4_MARK_RAMP, VNC3M4_RAMP, kPlace);
  if (BSTAR_CurrentNetwork)
    BSTAR_ForEachNamedNode(
        BSTAR_CurrentNetwork, "SS3",
        [](BSTAR_Network*, BSTAR_Node* node, void* user) -> int32_t {
          ArenaIcon(static_cast<VNC3M4_STATE*>(user), node);
          return 1;
        },
        s);
}

// Bug holes are read by index until the lookup returns null. The scan stops as soon as
// C3M4_MAX_CONSORT_HOLES wave-5 holes are kept. Each kept hole reports the consorts it makes to
// vnC3M4_ConsortCreatedCallback, which counts them.
void FindConsortHoles(VNC3M4_STATE* s) {
  vnMISSCONT_RefreshBugHoles();
  for (int32_t i = 0; const VNUNITMAN_BUGHOLE* hole = vnMISSCONT_GetBugHole(i); ++i) {
    if (hole->nWave != kConsortHoleWave) continue;
    if (s->nConsortHoles >= C3M4_MAX_CONSORT_HOLES) break;
    s->adwConsortHoles[s->nConsortHoles++] = hole->dwId;
    vnMISSION_ToUnit(hole->dwId, SGM_BUGHOLE_SET_CALLBACK,
           reinterpret_cast<SGE_PARAM>(&vnC3M4_ConsortCreatedCallback));
  }
  PLAT_Trace("C3M4: Consort bug holes = %d\n", s->nConsortHoles);
}

// Create runs the steps in order. Tovar is placed before the unit walk so the walk can find him
// and put him on standby. The passenger list filled by that walk must exist before ToTeam turns
// the team's shadows off. Spawning is on from the start.
void Create(VNMISSION_HEAD* h) {
  VNC3M4_STATE* s = S(h);
  PLAT_Trace("C3M4: Create\n");
  s->dwSteps = SGF_C3M4_SPAWNING;
  PLAT_Trace("C3M4: Set retrieval zone\n");
  s->pRZone = vnMISSION_AddRetrievalZone(kName, 0);
  s->victorPlace.vDir = kVictorDefaultDir;
  CreateUnits(s);
  FindSpecialUnits(s);
  vnC3M4_FindUserNodes(s);
  InitMarks(s);
  ToTeam(s, SGM_INFANTRY_SHADOW, 0);
  FindConsortHoles(s);
  vnHUD_SetLockFlag8000(1);
}

void Destroy(VNMISSION_HEAD* h) {
  VNC3M4_STATE* s = S(h);
  PLAT_Trace("C3M4: Destroy\n");
  // Bit 0 of dwHandedOver is set once Ss5 gives Tovar to the strike team. After that, the strike
  // team keeps his record and it is not freed here.
  if (s->pTovar && !(s->dwHandedOver & 1u)) vnPLATMAN_FreeUnit(s->pTovar);
  s->pTovar = nullptr;
}

// Posts.
int32_t FreePost(const VNC3M4_STATE* s, int32_t kind) {
  for (int32_t i = 0; i < s->anNodes[kind]; ++i)
    if (!s->adwHeld[kind][i]) return i;
  return -1;
}
// Claims the first free post of a kind and sends the unit to its node's centre. Bounce posts use
// the bounce order, every other kind a plain go-to. Returns false with no order sent when none is
// free.
bool TakePost(VNC3M4_STATE* s, int32_t kind, uint32_t id) {
  const int32_t post = FreePost(s, kind);
  if (post < 0) return false;
  s->adwHeld[kind][post] = id;
  const BSTAR_Node* node = s->apNodes[kind][post];
  vnMISSION_ToUnit(id, kind == VNC3M4_BOUNCE ? SGM_UNIT_BOUNCE_TO_POINT : SGM_UNIT_GOTO_POINT,
         SGE_PtrParam(const_cast<SPW_VECTOR*>(&node->vCentre)));
  return true;
}

// Ends the engineer's scripted work, calls vnUNIT_SetFlags with the repair mask in the opposite
// word to RepairEntered's call, and plays the repair sound where he stands.
void StopRepairing(uint32_t id) {
  VNUNIT* unit = vnMISSION_Unit(id);
  if (!unit) return;
  vnMISSION_ToUnit(id, SGM_ENGINEER_SCRIPTED, 0, VNENGINEER_SCRIPTED_END);
  vnUNIT_SetFlags(unit, kRepairFlags, 0);
  vnSOUND_PlayEffect(kRepairSound, &unit->vPos.x);
}

// Tovar heads to SS5, lowered. Engineers take repair posts. Light suits take bounce posts when the
// map has any, and everyone else takes patrol posts. A passenger whose post kind is full gets no
// order.
void SendTeamToPosts(VNC3M4_STATE* s) {
  if (const BSTAR_Node* ss5 = vnMISSION_FindNode(kName, "SS5")) {
    SPW_VECTOR at = ss5->vCentre;
    at.z -= kSs5Lower;
    vnMISSION_ToUnit(s->dwTovar, SGM_UNIT_GOTO_POINT, SGE_PtrParam(&at));
  }
  for (int32_t i = 0; i < s->nPassengers; ++i) {
    const uint32_t id = static_cast<uint32_t>(s->anPassengers[i]);
    const VNUNIT* unit = vnMISSION_Unit(id);
    if (!unit) continue;
    if (IsEngineer(unit->nType))
      TakePost(s, VNC3M4_REPAIR, id);
    else if (IsLightSuit(unit->nType) && s->anNodes[VNC3M4_BOUNCE] > 0)
      TakePost(s, VNC3M4_BOUNCE, id);
    else
      TakePost(s, VNC3M4_PATROL, id);
  }
}

// Picks a random start and goes round the posts from there, for example n = 4 and start 2 checks
// 2, 3, 0, 1. The first holder found moves to a free post. His old post is cleared only after
// TakePost, so he cannot pick it again. Repairers stop repairing before they move.
void RotatePost(VNC3M4_STATE* s, int32_t kind) {
  const int32_t n = s->anNodes[kind];
  if (n == 0) return;
  const int32_t start = PLAT_Rand() % n;
  for (int32_t k = 0; k < n; ++k) {
    const int32_t post = (start + k) % n;
    const uint32_t id = s->adwHeld[kind][post];
    if (!id) continue;
    constexpr const char* kTraces[VNC3M4_NODEKINDS] = {
        nullptr, "C3M4: Changing patrol node %d\n", "C3M4: Changing repair node %d\n", nullptr,
        "C3M4: Changing bounce node %d\n"};
    if (kTraces[kind]) PLAT_Trace(kTraces[kind], post);
    if (kind == VNC3M4_REPAIR) StopRepairing(id);
    TakePost(s, kind, id);
    s->adwHeld[kind][post] = 0;
    return;
  }
}

// An engineer at his own repair post sets to work.
void RepairEntered(VNMISSION_HEAD* h, const VNUNIT* unit) {
  VNC3M4_STATE* s = S(h);
  if (!IsEngineer(unit->nType)) return;
  for (int32_t i = 0; i < s->anNodes[VNC3M4_REPAIR]; ++i) {
    if (s->adwHeld[VNC3M4_REPAIR][i] != unit->dwId) continue;
    // The area's event names no node to the row: the engineer's own is the one nearest him.
    const BSTAR_Node* own = s->apNodes[VNC3M4_REPAIR][i];
    for (int32_t k = 0; k < s->anNodes[VNC3M4_REPAIR]; ++k)
      if (DistSq(s->apNodes[VNC3M4_REPAIR][k]->vCentre, unit->vPos) <
          DistSq(own->vCentre, unit->vPos))
        return;
    PLAT_Trace("C3M4: Repair node entered %d (%08x)\n", i, unit->dwId);
    vnMISSION_ToUnit(unit->dwId, SGM_ENGINEER_SCRIPTED, 0, VNENGINEER_SCRIPTED_REPAIR);
    vnUNIT_SetFlags(const_cast<VNUNIT*>(unit), 0, kRepairFlags);
    return;
  }
}

// The battle.
void Spawn(VNC3M4_STATE* s) {
  PLAT_Trace("C3M4: Spawn consort\n");
  if (s->nConsortHoles == 0) return;
  vnMISSION_ToUnit(s->adwConsortHoles[PLAT_Rand() % s->nConsortHoles], SGM_BUGHOLE_SPAWN,
         VN_UNIT_TYPE_BUG_CONSORT);
}

// Records the consort at the node, bounds it to the node, and stores the node index as its kept
// word, which vnC3M4_ConsortKilled reads back, with -1 meaning idle. Attacking other consorts is
// turned on. The fighting list stops growing at C3M4_MAX_FIGHTING.
void Fight(VNC3M4_STATE* s, VNUNIT* consort, int32_t node) {
  vnC3M4_RecordAtBattleNode(s, node, consort->dwId);
  SGE_TASK* c = consort->pController;
  if (c) {
    SGE_Send(c, SGM_BUG_SET_REGION, SGE_PtrParam(s->apNodes[VNC3M4_BATTLE][node]), 0);
    SGE_Send(c, SGM_CONSORT_KEEP_WORD, node, 0);
    SGE_Send(c, SGM_BUG_SWITCH_ATTACK_CONSORTS, 1, 0);
  }
  if (s->nFighting < C3M4_MAX_FIGHTING) s->adwFighting[s->nFighting++] = consort->dwId;
}

// With three rounds, the round index steps 0, 1, 2, then back to 0.
void NextRound(VNC3M4_STATE* s) { s->nRound = (s->nRound + 1) % VNC3M4_ROUNDS; }

// The victor walks quartered in speed, hardier and shorter-sighted, and is heard of at the end.
void VictorTreatment(VNUNIT* victor) {
  vnUNIT_SetAttrFloat(victor, VN_ATTR_LINK_TYPE, kVictorPathAbility);
  if (victor->pMover) SGE_Send(victor->pMover, SGM_MOVER_SET_LINK_TYPE, 5, 0);
  SGE_TASK* c = victor->pController;
  if (!c) return;
  SGE_Send(c, SGM_BUG_SWITCH_ATTACK_CONSORTS, 0, 0);
  SGE_Send(c, SGM_BUG_SWITCH_NO_CONSULT, 1, 0);
  if (const VNUNIT_ATTR* base = vnUNITATTR_LoadedRow(victor->nType)) {
    vnUNIT_SetAttrFloat(victor, VN_ATTR_DIVISOR, 0.25f * vnUNITATTR_Float(*base, VN_ATTR_DIVISOR));
    vnUNIT_SetAttrFloat(victor, VN_ATTR_HEALTH, 3.0f * vnUNITATTR_Float(*base, VN_ATTR_HEALTH));
    vnUNIT_SetAttrFloat(victor, VN_ATTR_RANGE, 0.5f * vnUNITATTR_Float(*base, VN_ATTR_RANGE));
  }
  SGE_Send(c, SGM_BUG_SET_CALLBACK, reinterpret_cast<SGE_PARAM>(&vnMISSION_RouseBugCallback), 0);
  SGE_Send(c, SGM_BUG_SET_PATH_END_FLAGS, 1, 0);
}

void OnPath(VNUNIT* victor) {
  vnUNIT_SetObjectFlag10(victor, 0);
  vnUNIT_SetObjectFlag08(victor, 0);
  if (victor->pController) SGE_Send(victor->pController, SGM_BUG_SWITCH_NAME_CHECK_OFF, 1, 0);
}

// Bug path 0 to the ramp; null, traced, when the map lacks it or its end.
BSTAR_Node* RampPath() {
  BSTAR_Node* const* paths = vnBugPath_GetPaths();
  BSTAR_Node* path = paths ? vnBugPath_GetPath(paths, 0) : nullptr;
  if (!path) {
    PLAT_Trace("C3M4: no bug path 0; the victor stays\n");
    return nullptr;
  }
  // The walk a bug takes from the start: it must stop at a path's end.
  constexpr int32_t kLongestWalk = 256;
  const BSTAR_Node* previous = path;
  BSTAR_Node* at = vnBugPath_FindByNote(paths, path, VNBUGPATH_TOWARDS_END);
  for (int32_t step = 0; at && step < kLongestWalk; ++step) {
    BSTAR_Node* next = vnBugPath_FindByNode(paths, at, previous);
    if (!next) break;
    previous = at;
    at = next;
  }
  if (!at || strncasecmp(at->szName, "PE_", 3) != 0) {
    PLAT_Trace("C3M4: bug path 0 has no end; the victor stays\n");
    return nullptr;
  }
  return path;
}

// The victor sets off along bug path 0 to the ramp.
void WalkToRamp(VNC3M4_STATE* s, uint32_t victor) {
  s->dwVictor = victor;
  VNUNIT* unit = vnMISSION_Unit(victor);
  if (!unit) return;
  OnPath(unit);
  VictorTreatment(unit);
  if (unit->pController) SGE_Send(unit->pController, SGM_BUG_SET_PATH, SGE_PtrParam(RampPath()), 0);
}

// The first fighter is the victor. If it is not alive, the last live consort met takes its place.
// The fighting list is emptied, and CONSORT_TO_RAMP is fired before the walk starts.
void SendToRamp(VNC3M4_STATE* s) {
  PLAT_Trace("C3M4: Send consort to ramp\n");
  uint32_t victor = s->nFighting > 0 ? s->adwFighting[0] : 0;
  // The one left may never have fought: a round's top-up found nobody idle.
  if (!Alive(vnMISSION_Unit(victor))) ForEachConsort([&](VNUNIT* unit) { victor = unit->dwId; });
  s->nFighting = 0;
  for (uint32_t& id : s->adwFighting) id = 0;
  vnMISSION_Fire(s, SGF_C3M4_CONSORT_TO_RAMP);
  WalkToRamp(s, victor);
}

// The victor fell on its way while another consort lives: that one takes the ramp from the
// start of the path, or the mission would wait for a victor that never comes. False when none
// lives.
bool NextVictor(VNC3M4_STATE* s, uint32_t fallen) {
  uint32_t next = 0;
  ForEachConsort([&](VNUNIT* unit) {
    if (unit->dwId != fallen) next = unit->dwId;
  });
  if (!next) return false;
  PLAT_Trace("C3M4: Victor killed on its way; the next consort takes the ramp\n");
  s->dwSteps &= ~SGF_C3M4_CONSORT_KILLED;
  s->victorPlace = {};
  s->victorPlace.vDir = kVictorDefaultDir;
  WalkToRamp(s, next);
  return true;
}

// The bug's hold is released. It then rejoins its path at the saved node, with the node before it,
// or at the ramp path's start when no place was saved.
void ResendToRamp(VNC3M4_STATE* s) {
  PLAT_Trace("C3M4: Resend consort to ramp.\n");
  VNUNIT* unit = vnMISSION_Unit(s->dwVictor);
  if (!unit || !unit->pController) return;
  OnPath(unit);
  SGE_Send(unit->pController, SGM_BUG_RELEASE, 0, 0);
  if (s->victorPlace.pNode)
    SGE_Send(unit->pController, SGM_BUG_SET_PATH, SGE_PtrParam(s->victorPlace.pNode),
             SGE_PtrParam(s->victorPlace.pLast));
  else
    SGE_Send(unit->pController, SGM_BUG_SET_PATH, SGE_PtrParam(RampPath()), 0);
}

// Switching on zeroes the respawn timer and sets the step, holds the victor, cuts its range to 1,
// and puts the hidden mask in vnUNIT_SetFlags's second word. Switching off frees it, restores half
// its base range (0.5 when its row is missing), and moves the mask to the first word.
void RespawnState(VNC3M4_STATE* s, bool on) {
  VNUNIT* unit = vnMISSION_Unit(s->dwVictor);
  const VNUNIT_ATTR* base = unit ? vnUNITATTR_LoadedRow(unit->nType) : nullptr;
  if (on) {
    PLAT_Trace("C3M4: Consort respawn state set\n");
    s->fRespawnTime = 0.0f;
    s->dwSteps |= SGF_C3M4_CONSORT_RESPAWN;
  } else {
    PLAT_Trace("C3M4: Consort respawn state cleared\n");
    s->dwSteps &= ~SGF_C3M4_CONSORT_RESPAWN;
  }
  if (!unit) return;
  vnMISSION_ToUnit(s->dwVictor, SGM_BUG_HOLD, on ? 1 : 0);
  vnUNIT_SetAttrFloat(unit, VN_ATTR_RANGE,
                      on ? 1.0f : 0.5f * (base ? vnUNITATTR_Float(*base, VN_ATTR_RANGE) : 1.0f));
  vnUNIT_SetFlags(unit, on ? 0 : kHiddenFlags, on ? kHiddenFlags : 0);
}

// Each fighter goes to a random battle node and its kept word is updated to match. The per-node
// records of vnC3M4_RecordAtBattleNode are left as they are.
void UpdateBattleNodes(VNC3M4_STATE* s) {
  PLAT_Trace("C3M4: Update battle nodes\n");
  const int32_t n = s->anNodes[VNC3M4_BATTLE];
  if (n == 0) return;
  for (int32_t i = 0; i < s->nFighting; ++i) {
    const int32_t node = PLAT_Rand() % n;
    SPW_VECTOR at = s->apNodes[VNC3M4_BATTLE][node]->vCentre;
    vnMISSION_ToUnit(s->adwFighting[i], SGM_BUG_GOTO, SGE_PtrParam(&at));
    vnMISSION_ToUnit(s->adwFighting[i], SGM_CONSORT_KEEP_WORD, node);
  }
}

// A fighter attacks only when within 50 of the arena's centre across the ground. For example,
// offsets of 30 and 40 give 900 + 1600 = 2500, so attack stays on.
void UpdateBattleRange(VNC3M4_STATE* s) {
  for (int32_t i = 0; i < s->nFighting; ++i)
    if (const VNUNIT* unit = vnMISSION_Unit(s->adwFighting[i]))
      vnMISSION_ToUnit(unit->dwId, SGM_BUG_SWITCH_ATTACK_CONSORTS,
             GroundDistSq(unit->vPos, VNC3M4_ARENA_CENTRE) <= kArenaReachSq ? 1 : 0);
}

// A halt keeps where the victor was on its way, for a retry.
void SaveVictor(VNC3M4_STATE* s) {
  const VNUNIT* unit = vnMISSION_Unit(s->dwVictor);
  if (!unit) return;
  vnMISSION_KeepBugPlace(unit, &s->victorPlace);
  PLAT_Trace("C3M4: Consort saved at pos = %8.4f %8.4f %8.4f\n", unit->vPos.x, unit->vPos.y,
             unit->vPos.z);
}

void Halt(VNMISSION_HEAD* h) {
  PLAT_Trace("C3M4: Halt mission\n");
  SaveVictor(S(h));
}


// Per frame.
void UpdateObjectives(VNC3M4_STATE* s) {
  switch (s->nPhase) {
    case VN_C3M4_BEGIN:
      PLAT_Trace("C3M4: Begin mission\n");
      vnMISSION_Open(s, VNC3M4_SEQ_DROPSHIP);
      s->nPhase = VN_C3M4_PLASMA_BUGS;
      vnMISSION_Objective(s, VNC3M4_LINE_OBJECTIVE);
      break;
    case VN_C3M4_PLASMA_BUGS:
      if (vnMISSION_Done(s, SGF_C3M4_DROPSHIP_CLEAR) && s->fStepTime > kSs1Delay)
        vnMISSION_FireOnce(s, SGF_C3M4_SS1_DIALOGUE);
      if (vnMISSION_Done(s, SGF_C3M4_SS1_DIALOGUE) && s->nPlasmaBugs <= 0 &&
          !vnMISSION_Talking(s) && s->fStepTime > kSs2Delay)
        vnMISSION_FireOnce(s, SGF_C3M4_SS2_DIALOGUE);
      break;
    case VN_C3M4_TOVAR:
      if (vnMISSION_Done(s, SGF_C3M4_SS2_DIALOGUE) && s->fStepTime > kTovarDelay)
        vnMISSION_FireOnce(s, SGF_C3M4_TOVAR_DROPSHIP);
      if (vnMISSION_Done(s, SGF_C3M4_TOVAR_DISEMBARKED) && s->fStepTime > kOrdersDelay)
        vnMISSION_FireOnce(s, SGF_C3M4_DISEMBARK_ORDERS);
      break;
    case VN_C3M4_ARENA:
      if (vnMISSION_Done(s, SGF_C3M4_CONSORT_AT_RAMP) && !vnMISSION_Done(s, SGF_C3M4_SS4_DIALOGUE))
        if (const VNUNIT* tovar = vnMISSION_Unit(s->dwTovar); tovar && GroundDistSq(tovar->vPos, VNC3M4_RAMP) <= kRampReachSq)
          vnMISSION_Fire(s, SGF_C3M4_SS4_DIALOGUE);
      break;
    case VN_C3M4_PASS: s->nPhase = VN_C3M4_PAN; break;
    case VN_C3M4_PAN:
      if (vnMISSION_Done(s, SGF_C3M4_CAMERA_PAN) && s->fStepTime > kPanSeconds)
        vnMISSION_FireOnce(s, SGF_C3M4_COMPLETED);
      break;
    default: break;
  }
}

// Adds delta and reports true only when the total strictly passes the period. It then restarts
// from 0 and drops the excess: with period 10 and 0.5 s frames, it fires on the 21st frame, at
// 10.5.
bool Past(float* timer, float delta, float period) {
  *timer += delta;
  if (*timer <= period) return false;
  *timer = 0.0f;
  return true;
}

// Posts rotate in every play state. Battle, spawning and respawn timers advance only in play state
// 1. The spawn timer runs only while fewer than VNC3M4_SPAWN_WHILE_BELOW consorts live. Spawning
// stops for good once SS3 has played and at least VNC3M4_BATTLE_LEAST consorts live.
void Frame(VNMISSION_HEAD* h) {
  VNC3M4_STATE* s = S(h);
  const float delta = SGE_GetFrameDelta();
  UpdateObjectives(s);
  if (Past(&s->fPatrolTime, delta, kPatrolPeriod)) RotatePost(s, VNC3M4_PATROL);
  if (Past(&s->fRepairTime, delta, kRepairPeriod)) RotatePost(s, VNC3M4_REPAIR);
  if (Past(&s->fBounceTime, delta, kBouncePeriod)) RotatePost(s, VNC3M4_BOUNCE);
  if (vnMISSCONT_GetPlayState() != 1) return;
  if (vnMISSION_Done(s, SGF_C3M4_BATTLE_RUNNING)) {
    if (Past(&s->fBattleTime, delta, kBattlePeriod)) UpdateBattleNodes(s);
    if (Past(&s->fRangeTime, delta, kRangePeriod)) UpdateBattleRange(s);
  }
  if (vnMISSION_Done(s, SGF_C3M4_SPAWNING)) {
    if (s->nConsorts < VNC3M4_SPAWN_WHILE_BELOW && Past(&s->fSpawnTime, delta, kSpawnPeriod))
      Spawn(s);
    if (vnMISSION_Done(s, SGF_C3M4_SS3_DIALOGUE) && s->nConsorts >= VNC3M4_BATTLE_LEAST)
      s->dwSteps &= ~SGF_C3M4_SPAWNING;
  }
  if (vnMISSION_Done(s, SGF_C3M4_CONSORT_RESPAWN) && Past(&s->fRespawnTime, delta, kRespawnPeriod)) {
    ResendToRamp(s);
    RespawnState(s, false);
  }
}

// Steps.
void DropshipClear(VNMISSION_HEAD*) { vnMISSCONT_PlayMissionMusic(); }
void Ss1(VNMISSION_HEAD* h) { vnMISSION_Say(h, C3M4_Dialogue_SS1); }
void Ss2(VNMISSION_HEAD* h) {
  vnMISSION_Say(h, C3M4_Dialogue_SS2);
  vnHUD_EnableMedevac(1);
  vnHUD_EnableAirstrike(1);
  vnHUD_EnablePickUpBug(1);
}
void TovarDropship(VNMISSION_HEAD* h) { vnMISSION_StartSequence(h, VNC3M4_SEQ_TOVAR); }
// Tovar's dormant activity ends and he gets the standby state again before the whole team is sent
// to posts.
void DisembarkOrders(VNMISSION_HEAD* h) {
  VNC3M4_STATE* s = S(h);
  vnMISSION_ToUnit(s->dwTovar, SGM_UNIT_SET_DORMANT_ACTIVITY, 0);
  vnMISSION_ToUnit(s->dwTovar, SGM_TERUNIT_SET_FLAGS, kStandbyState);
  SendTeamToPosts(s);
}
// Tovar is given to the strike team only once, guarded by bit 0 of dwHandedOver, which also keeps
// Destroy from freeing him.
void Ss5(VNMISSION_HEAD* h) {
  VNC3M4_STATE* s = S(h);
  vnMISSION_Say(h, C3M4_Dialogue_SS5);
  vnMISSION_StopMark(h, VNC3M4_MARK_SS5, VNC3M4_MARK_SS5);
  if (VNUNIT* tovar = vnMISSION_Unit(s->dwTovar)) {
    vnUNIT_SetFlags(tovar, kJoinedFlags, 0);
    vnMISSION_ToUnit(s->dwTovar, SGM_UNIT_SET_DORMANT, 0);
    vnMISSION_ToUnit(s->dwTovar, SGM_TERUNIT_SET_FLAG10000, 0);
    if (s->pTovar && !(s->dwHandedOver & 1u)) {
      vnMISSCONT_AddUnitToStrikeTeam(s->pTovar);
      s->dwHandedOver |= 1u;
    }
  }
  SetTeamAbility(s, kTeamWalk);
}
// The arena icons stop before the battle starts, because the SS3 step fires when Tovar enters the
// arena.
void Ss3(VNMISSION_HEAD* h) {
  VNC3M4_STATE* s = S(h);
  vnMISSION_Say(h, C3M4_Dialogue_SS3);
  for (int32_t i = 0; i < s->nArenaIcons; ++i) vnMISSION_StopMark(s, VNC3M4_ICON_ARENA + i, -1);
  vnC3M4_StartBattle(s);
}
void AtRamp(VNMISSION_HEAD* h) {
  PLAT_Trace("C3M4: Consort reached ramp\n");
  vnMISSION_FlashMark(h, VNC3M4_MARK_RAMP, VNC3M4_MARK_RAMP);
}
void Ss4(VNMISSION_HEAD* h) {
  vnMISSION_Say(h, C3M4_Dialogue_SS4);
  vnMISSION_StopMark(h, VNC3M4_MARK_RAMP, VNC3M4_MARK_RAMP);
}
void CameraPan(VNMISSION_HEAD* h) {
  vnMISSION_StartSequence(h, VNC3M4_SEQ_EXIT);
  vnMISSCONT_PlayEndgameMusic();
}
// Setting VN_C3M4_ENDED matches the row's end phase.
void Completed(VNMISSION_HEAD* h) {
  vnMISSION_Win(h, kWinFade);
  h->nPhase = VN_C3M4_ENDED;
}

// Each step flag maps to the handler run when that flag fires.
const VNMISSION_STEP kSteps[] = {
    {SGF_C3M4_DROPSHIP_CLEAR, DropshipClear},
    {SGF_C3M4_SS1_DIALOGUE, Ss1},
    {SGF_C3M4_SS2_DIALOGUE, Ss2},
    {SGF_C3M4_TOVAR_DROPSHIP, TovarDropship},
    {SGF_C3M4_DISEMBARK_ORDERS, DisembarkOrders},
    {SGF_C3M4_SS5_DIALOGUE, Ss5},
    {SGF_C3M4_SS3_DIALOGUE, Ss3},
    {SGF_C3M4_CONSORT_AT_RAMP, AtRamp, VNMISSION_KEEPS_TIME},
    {SGF_C3M4_SS4_DIALOGUE, Ss4},
    {SGF_C3M4_CAMERA_PAN, CameraPan},
    {SGF_C3M4_COMPLETED, Completed},
};

// Events.
void TovarArena(VNMISSION_HEAD* h, const VNUNIT* unit) {
  VNC3M4_STATE* s = S(h);
  if (s->nPhase == VN_C3M4_ARENA && unit->dwId == s->dwTovar)
    vnMISSION_FireOnce(s, SGF_C3M4_SS3_DIALOGUE);
}

const VNMISSION_AREA kAreas[] = {
    {"SS3", 0, TovarArena},
    {"Repair", 0, RepairEntered},
};

// Plasma kills count down to the objective. At zero the count is clamped and the step time
// restarts, so SS2's 3 s delay runs from the last kill. Consort kills lower and resynchronise the
// count. Before a consort reaches the ramp they go to vnC3M4_ConsortKilled; after that, the
// mission is lost only when none is left.
void BugKilled(VNC3M4_STATE* s, SGE_PARAM id, SGE_PARAM type) {
  if (type == VN_UNIT_TYPE_BUG_PLASMA) {
    if (--s->nPlasmaBugs <= 0) {
      s->nPlasmaBugs = 0;
      vnMISSION_Objective(s, VNC3M4_LINE_OBJECTIVE);
      s->fStepTime = 0.0f;
    } else {
      vnMISSION_ObjectiveCount(s, VNC3M4_LINE_OBJECTIVE, s->nPlasmaBugs, VNC3M4_LINE_LEFT);
    }
    return;
  }
  if (type != VN_UNIT_TYPE_BUG_CONSORT) return;
  --s->nConsorts;
  Resynchronise(s);
  if (!vnMISSION_Done(s, SGF_C3M4_CONSORT_AT_RAMP)) {
    vnC3M4_ConsortKilled(s, static_cast<uint32_t>(id));
  } else if (s->nConsorts == 0) {
    s->dwSteps |= SGF_C3M4_CONSORT_KILLED;
    vnMISSION_Lose(s, vnLOCALE_GetLine(VNC3M4_LINE_CONSORT_KILLED));
  }
}

// In the first two phases this is the opening dropship. In the Tovar phase the team is unlocked,
// shown and given shadows, and unloads with Tovar first in the id list, followed by each
// passenger. In any other phase the event is ignored.
void Disembark(VNC3M4_STATE* s, SGE_PARAM doors, SGE_PARAM ship) {
  if (s->nPhase == VN_C3M4_BEGIN || s->nPhase == VN_C3M4_PLASMA_BUGS) {
    vnMISSION_Disembark(s, VNC3M4_SEQ_DROPSHIP, doors, ship);
    return;
  }
  if (s->nPhase != VN_C3M4_TOVAR) return;
  SetTeamAbility(s, kTeamOut);
  if (s->pRZone) {
    vnMISSCONT_UnlockRZoneDoor(s->pRZone);
    SetZoneAbility(s->pRZone, kTeamOut);
  }
  PLAT_Trace("C3M4: Enable Col Tovar's DropShip team\n");
  ForTeam(s, [](uint32_t id) { vnUnitIcon_Show(id); });
  ToTeam(s, SGM_UNIT_SET_VISIBLE, 1);
  ToTeam(s, SGM_INFANTRY_SHADOW, 1);
  int32_t ids[1 + C3M4_MAX_TOVAR_PASSENGERS] = {static_cast<int32_t>(s->dwTovar)};
  for (int32_t i = 0; i < s->nPassengers; ++i) ids[1 + i] = s->anPassengers[i];
  vnMISSION_Disembark(s, VNC3M4_SEQ_TOVAR, doors, ship,
                      std::span(ids, static_cast<size_t>(s->nPassengers + 1)));
}

// A dead Tovar is revived. With no consorts left, enough are spawned before the battle has begun;
// after it has begun, the victor is remade at its saved place once it has been killed. A living
// victor already sent to the ramp is held for the respawn period, and re-sent when it has not yet
// arrived.
void Resurrect(VNC3M4_STATE* s) {
  if (vnMISSION_ToUnit(s->dwTovar, SGM_UNIT_IS_DEAD) == 1) vnMISSCONT_ResurrectUnit(s->dwTovar);
  if (CountConsorts() == 0) {
    if (!vnMISSION_Done(s, SGF_C3M4_BATTLE_BEGUN)) {
      for (int32_t i = 0; i < VNC3M4_BATTLE_LEAST; ++i) Spawn(s);
    } else if (vnMISSION_Done(s, SGF_C3M4_CONSORT_KILLED)) {
      PLAT_Trace("C3M4: Respawn victorious consort\n");
      s->dwVictor = vnMISSION_RemakeBug(s, s->dwVictor, VN_UNIT_TYPE_BUG_CONSORT, s->victorPlace,
                                        kVictorDefaultAt, kVictorDefaultDir);
      if (VNUNIT* victor = vnMISSION_Unit(s->dwVictor)) {
        ++s->nConsorts;
        VictorTreatment(victor);
      }
    }
  }
  if (vnMISSION_Done(s, SGF_C3M4_CONSORT_TO_RAMP) && Alive(vnMISSION_Unit(s->dwVictor))) {
    RespawnState(s, true);
    if (!vnMISSION_Done(s, SGF_C3M4_CONSORT_AT_RAMP)) ResendToRamp(s);
  }
  s->dwSteps &= ~SGF_C3M4_CONSORT_KILLED;
  vnMISSION_Resume(s);
}

// After Tovar's ship sequence, the retrieval zone is enabled and given the walking link type.
void TovarDropshipEnded(VNMISSION_HEAD* h) {
  VNC3M4_STATE* s = S(h);
  if (!s->pRZone) return;
  vnMISSCONT_EnableRZone(s->pRZone);
  SetZoneAbility(s->pRZone, kTeamWalk);
}

const VNMISSION_SEQEND kSequenceEnds[] = {
    {VNC3M4_SEQ_DROPSHIP, SGF_C3M4_DROPSHIP_CLEAR},
    {VNC3M4_SEQ_TOVAR, 0, TovarDropshipEnded},
};

// The answer is zeroed first. True means the event was handled here, and false leaves it to the
// caller.
bool Own(VNMISSION_HEAD* h, int32_t msg, SGE_PARAM p1, SGE_PARAM p2, SGE_RESULT* answer) {
  VNC3M4_STATE* s = S(h);
  *answer = 0;
  switch (msg) {
    case SGM_VN_MISSCONT_EVENT_BUGHOLE_DESTROYED:
      PLAT_Trace("C3M4: Bug hole destroyed wave=%d\n", static_cast<int32_t>(p1));
      return true;
    case SGM_VN_MISSCONT_EVENT_LT_KILLED: vnMISSION_Halt(s); return true;
    case SGM_VN_MISSCONT_EVENT_TERRAN_KILLED:
      if (s->dwTovar && static_cast<uint32_t>(p1) == s->dwTovar)
        vnMISSION_Lose(s, vnLOCALE_GetLine(VNC3M4_LINE_TOVAR_KILLED));
      return true;
    case SGM_VN_MISSCONT_EVENT_BUG_KILLED: BugKilled(s, p1, p2); return true;
    case SGM_VN_MISSCONT_EVENT_TERRAN_AWAKE:
      // A waking Tovar fires SS5, which joins him to the player's units.
      if (VNUNIT* unit = vnMISSION_Unit(static_cast<uint32_t>(p1))) vnUNIT_SetFlags(unit, kJoinedFlags, 0);
      if (s->dwTovar && static_cast<uint32_t>(p1) == s->dwTovar)
        vnMISSION_FireOnce(s, SGF_C3M4_SS5_DIALOGUE);
      return true;
    case SGM_VN_MISSCONT_EVENT_LT_CALL_RETRIEVAL:
      PLAT_Trace("C3M4: SGF_C3M4_CLEARED_FOR_RETRIEVAL\n");
      PLAT_Trace("C3M4: SGF_C3M4_RETRIEVAL_START\n");
      return true;
    case SGM_VN_MISSCONT_EVENT_DROPSHIP_DISEMBARK: Disembark(s, p1, p2); return true;
    case SGM_VN_MISSCONT_EVENT_RZONE_LOCKED:
      // Only this mission's zone counts. Its lock is recorded and its closed state is cleared.
      if (s->pRZone && SGE_ParamPtr<const BSTAR_Node>(p1) == s->pRZone) {
        s->dwSteps |= SGF_C3M4_ZONE_LOCKED;
        vnMISSCONT_ClearRZoneClosed(s->pRZone);
      }
      return true;
    case SGM_VN_MISSCONT_EVENT_RESURRECT: Resurrect(s); return true;
    case SGM_SS_REPORT_1: vnMISSION_FireOnce(s, SGF_C3M4_CONSORT_AT_RAMP); return true;
    // The disembark step is marked and its step time zeroed, so the orders follow 1.5 s later.
    case SGM_SS_DISEMBARK_DONE:
      if (s->nPhase == VN_C3M4_TOVAR) {
        s->dwSteps |= SGF_C3M4_TOVAR_DISEMBARKED;
        s->fStepTime = 0.0f;
      }
      return true;
    default: return false;
  }
}

// These run when each script ends, and drive the phases: SS1 starts the plasma count, SS2 moves to
// the Tovar phase, SS5 to the arena, SS3 shows the arena line, and SS4 fires the exit pan.
const VNMISSION_DIALOGUE kDialogues[] = {
    {C3M4_Dialogue_SS1, 0,
     [](VNMISSION_HEAD* h) {
       h->nPhase = VN_C3M4_PLASMA_BUGS;
       vnMISSION_ObjectiveCount(h, VNC3M4_LINE_OBJECTIVE, S(h)->nPlasmaBugs, VNC3M4_LINE_LEFT);
       h->fStepTime = 0.0f;
     }},
    {C3M4_Dialogue_SS2, 0,
     [](VNMISSION_HEAD* h) {
       VNC3M4_STATE* s = S(h);
       vnMISSION_FlashMark(h, VNC3M4_MARK_SS5, VNC3M4_MARK_SS5);
       if (s->pRZone) vnMISSCONT_DisableRZone(s->pRZone);
       vnMISSION_SetPhase(h, VN_C3M4_TOVAR);
       vnMISSION_Objective(h, VNC3M4_LINE_OBJECTIVE);
     }},
    {C3M4_Dialogue_SS3, 0,
     [](VNMISSION_HEAD* h) {
       vnMISSION_HudLocaleLine(h, VNC3M4_LINE_ARENA);
       h->fStepTime = 0.0f;
     }},
    {C3M4_Dialogue_SS4, 0,
     [](VNMISSION_HEAD* h) {
       vnMISSION_FireOnce(h, SGF_C3M4_CAMERA_PAN);
       vnMISSION_StopMark(h, VNC3M4_MARK_RAMP, VNC3M4_MARK_RAMP);
       vnMISSION_SetPhase(h, VN_C3M4_PAN);
     }},
    {C3M4_Dialogue_SS5, 0,
     [](VNMISSION_HEAD* h) {
       VNC3M4_STATE* s = S(h);
       for (int32_t i = 0; i < s->nArenaIcons; ++i) vnMISSION_FlashMark(s, VNC3M4_ICON_ARENA + i, -1);
       vnMISSION_SetPhase(h, VN_C3M4_ARENA);
       vnMISSION_Objective(h, VNC3M4_LINE_OBJECTIVE);
     }},
    {VNMISSION_ANY_DIALOGUE},
};

}  // namespace

// Clears each kind's count and holders, and the overflow bits, then refills every kind from the
// current network. Each repair node gets a unit ground direction towards a linked RepDir node, for
// example an offset of (3, 4) gives (0.6, 0.8, 0). Without a RepDir node, or at zero length, the
// direction is +x.
void vnC3M4_FindUserNodes(VNC3M4_STATE* s) {
  PLAT_Trace("C3M4: Find User Nodes\n");
  for (int32_t kind = 0; kind < VNC3M4_NODEKINDS; ++kind) {
    s->anNodes[kind] = 0;
    for (uint32_t& held : s->adwHeld[kind]) held = 0;
  }
  s->dwNodeOverflow = 0;
  BSTAR_Network* network = BSTAR_CurrentNetwork;
  for (int32_t kind = 0; kind < VNC3M4_NODEKINDS && network; ++kind) {
    NodeWalk walk{s, kind};
    BSTAR_ForEachNamedNode(network, VNC3M4_NODELISTS[kind].pszName, AddNode, &walk);
    PLAT_Trace("C3M4: %d %s Nodes found\n", s->anNodes[kind], VNC3M4_NODELISTS[kind].pszName);
  }
  for (int32_t i = 0; i < s->anNodes[VNC3M4_REPAIR]; ++i) {
    BSTAR_Node* node = s->apNodes[VNC3M4_REPAIR][i];
    BSTAR_Node* towards = nullptr;
    if (network) BSTAR_ForEachNodeLink(network, node, FindRepDir, &towards);
    SPW_VECTOR d{1.0f, 0.0f, 0.0f};
    if (towards) {
      const float dx = towards->vCentre.x - node->vCentre.x, dy = towards->vCentre.y - node->vCentre.y;
      const float length = std::sqrt(dx * dx + dy * dy);
      if (length > 0.0f) d = {dx / length, dy / length, 0.0f};
    }
    s->avRepairDir[i] = d;
    PLAT_Trace("C3M4: Repair node direction %8.4f %8.4f %8.4f\n", d.x, d.y, d.z);
  }
}

// Returns false for a node outside the battle range or one already holding C3M4_MAX_NODE_CONSORTS
// consorts; otherwise the id is appended to that node's list.
bool vnC3M4_RecordAtBattleNode(VNC3M4_STATE* s, int32_t node, uint32_t consort) {
  if (node < 0 || node >= C3M4_MAX_BATTLE_NODES) return false;
  int32_t& count = s->anBattleConsorts[node];
  if (count >= C3M4_MAX_NODE_CONSORTS) {
    PLAT_Trace("C3M4: battle node %d holds %d consorts; %08x is not recorded\n", node,
               C3M4_MAX_NODE_CONSORTS, consort);
    return false;
  }
  s->adwBattleConsorts[node][count++] = consort;
  return true;
}

// Consorts spawned here are not yet alive, so they miss this assignment. Live consorts take battle
// nodes in turn, wrapping round, until the round's count is reached. The round then advances once,
// and later consorts stay idle. With no battle nodes nobody fights.
void vnC3M4_StartBattle(VNC3M4_STATE* s) {
  PLAT_Trace("C3M4: Start Consort Battle\n");
  PLAT_Trace("C3M4: %d consorts ready for battle\n", s->nConsorts);
  s->dwSteps |= SGF_C3M4_BATTLE_BEGUN | SGF_C3M4_BATTLE_RUNNING;
  for (int32_t i = s->nConsorts; i < VNC3M4_BATTLE_LEAST; ++i) Spawn(s);
  s->nFighting = 0;
  const int32_t nodes = s->anNodes[VNC3M4_BATTLE];
  if (nodes == 0) return;
  int32_t node = 0;
  bool full = false;
  ForEachConsort([&](VNUNIT* consort) {
    if (full) return;
    Fight(s, consort, node);
    node = (node + 1) % nodes;
    if (s->nFighting >= VNC3M4_ROUND_CONSORTS[s->nRound]) {
      NextRound(s);
      full = true;
    }
  });
}

// nConsorts has already been lowered by BugKilled. The dead consort leaves the fighting list,
// which closes the gap. A killed victor on its way passes the ramp to another consort. The last
// survivor of a begun battle is sent to the ramp, and with none left the mission is lost.
// Otherwise idle consorts top the fight up: a round count of 4 with 5 live and 2 fighting brings
// min(3, 2) = 2.
void vnC3M4_ConsortKilled(VNC3M4_STATE* s, uint32_t consort) {
  VNUNIT* dead = vnMISSION_Unit(consort);
  if (!dead) {
    PLAT_Trace("C3M4: Error - unable to find consort just killed\n");
    return;
  }
  for (int32_t i = 0; i < s->nFighting; ++i) {
    if (s->adwFighting[i] != consort) continue;
    for (int32_t k = i + 1; k < s->nFighting; ++k) s->adwFighting[k - 1] = s->adwFighting[k];
    s->adwFighting[--s->nFighting] = 0;
    break;
  }
  const bool wasFighting = vnMISSION_ToUnit(consort, SGM_CONSORT_GET_WORD) != -1;
  const bool begun = vnMISSION_Done(s, SGF_C3M4_BATTLE_BEGUN);
  if (consort == s->dwVictor) s->dwSteps |= SGF_C3M4_CONSORT_KILLED;
  if (consort == s->dwVictor && vnMISSION_Done(s, SGF_C3M4_CONSORT_TO_RAMP) &&
      NextVictor(s, consort))
    return;
  if (s->nConsorts == 1 && begun && !vnMISSION_Done(s, SGF_C3M4_CONSORT_TO_RAMP)) {
    s->dwSteps &= ~SGF_C3M4_BATTLE_RUNNING;
    PLAT_Trace("C3M4: End Consort Battle\n");
    SendToRamp(s);
    vnMISSION_HudLocaleLine(s, VNC3M4_LINE_BATTLE_OVER);
    return;
  }
  if (s->nConsorts <= 0 && begun) {
    vnMISSION_Lose(s, vnLOCALE_GetLine(VNC3M4_LINE_CONSORT_KILLED));
    return;
  }
  if (!wasFighting || vnMISSION_Done(s, SGF_C3M4_CONSORT_TO_RAMP)) return;
  const int32_t nodes = s->anNodes[VNC3M4_BATTLE];
  int32_t bring = std::min(s->nConsorts - s->nFighting, VNC3M4_ROUND_CONSORTS[s->nRound] - s->nFighting);
  if (nodes > 0)
    ForEachConsort([&](VNUNIT* idle) {
      if (bring <= 0 || idle->dwId == consort || !idle->pController ||
          SGE_Send(idle->pController, SGM_CONSORT_GET_WORD, 0, 0) != -1)
        return;
      Fight(s, idle, PLAT_Rand() % nodes);
      --bring;
    });
  NextRound(s);
}

// Counts each consort a consort hole makes, then checks the count against the live consorts.
void vnC3M4_ConsortCreatedCallback(VNUNIT*, int32_t, VNUNIT* bug) {
  VNC3M4_STATE* s = Running();
  if (!s || !bug || bug->nType != VN_UNIT_TYPE_BUG_CONSORT) return;
  PLAT_Trace("C3M4: Consort created\n");
  ++s->nConsorts;
  Resynchronise(s);
}

// Consorts from the other hooked holes are held as well as counted, like those found at set-up.
void vnC3M4_HoleBugCallback(VNUNIT*, int32_t, VNUNIT* bug) {
  VNC3M4_STATE* s = Running();
  if (!s || !bug || bug->nType != VN_UNIT_TYPE_BUG_CONSORT) return;
  HoldConsort(bug);
  ++s->nConsorts;
  Resynchronise(s);
}

// Ties together the mission's callbacks, tables and sizes so the mission frame can create, run,
// halt and destroy C3M4.
const VNMISSION_ROW VNMISSION_C3M4 = {
    .nTypeId = VNTT_C3M4, .nStateBytes = static_cast<int32_t>(sizeof(VNC3M4_STATE)),
    .pszCode = kName, .dwSoundGroup = VNC3M4_SOUND_GROUP, .fCoolDown = kCoolDown,
    .nEndPhase = VN_C3M4_ENDED, .dwSetup = VNMISSION_SETUP_MUSIC_LATER | VNMISSION_SETUP_HUD_LOCKS,
    .sequences = kSequenceFiles, .preload = kPreload,
    .areas = kAreas, .dialogues = kDialogues, .sequenceEnds = kSequenceEnds, .steps = kSteps,
    .create = Create, .frame = Frame, .destroy = Destroy, .own = Own, .halt = Halt};
