// Why the selected units will not walk to a point, and the HUD's line that tells the player so:
// the reason, and how far and which way from there the nearest ground lies that the team can
// reach from where it stands. The path search answers both, by the rule its walks follow.
#include <cmath>
#include <cstring>
#include <string>

#include "interface/hud/services.h"
#include "interface/input/internal.h"
#include "platform/trace.h"
#include "shell/locale.h"
#include "world/bstar/bstar.h"
#include "world/bstar/search.h"
#include "world/fobj/teleporter.h"
#include "world/mover/mover.h"
#include "world/unitman/unitman.h"
#include "world/unittype/unittype.h"

namespace {

// A selected unit as the path search sees it: the region it stands in, the highest link type its
// mover may use and its size. A flier, or a unit without a mover to plan, is not held to the
// ground's ways.
struct WALKER {
  BSTAR_Node* pRegion;
  uint32_t dwLinkType;
  float fRadius;
  bool bFree;
};

struct TEAM {
  WALKER aWalkers[VNUI_MAX_BOX_UNITS];
  int32_t nWalkers = 0;
  int32_t nLead = -1;  // the HUD's current unit when he walks, else the first walker
};

BSTAR_Network* Network() {
  VNMOVER_PLANNER* planner = vnMOVER_GetPathPlanner();
  return planner ? planner->pNetwork : nullptr;
}

BSTAR_SearchSpace* SearchSpace() {
  VNMOVER_PLANNER* planner = vnMOVER_GetPathPlanner();
  return planner ? planner->pSearch : nullptr;
}

// As the mover plans from it: its region, or the region at its place when it has none.
WALKER WalkerOf(BSTAR_Network* network, VNUNIT* u) {
  if (!u->pMover || (u->dwFlags & VNUNIT_F_FLIGHT)) return {nullptr, 0, 0.0f, true};
  BSTAR_Node* region = SGE_Ask<BSTAR_Node>(u->pMover, SGM_MOVER_REGION_RECORD, 0, 0);
  if (!region) region = BSTAR_FindNodeAtPoint(network, &u->vPos);
  const auto type = static_cast<uint32_t>(SGE_Send(u->pMover, SGM_MOVER_GET_LINK_TYPE, 0, 0));
  return {region, type, u->fRadius, false};
}

TEAM Team(BSTAR_Network* network) {
  VNUNIT* selected[VNUI_MAX_BOX_UNITS];
  const int32_t n = vnUI_ListSelected(selected, VNUI_MAX_BOX_UNITS);
  const VNUNIT* current = vnUI_CurrentUnit();
  TEAM team;
  for (int32_t i = 0; i < n; ++i) {
    team.aWalkers[team.nWalkers] = WalkerOf(network, selected[i]);
    if (team.nLead < 0 || selected[i] == current) team.nLead = team.nWalkers;
    ++team.nWalkers;
  }
  return team;
}

// The path search's answer for one walker; one who stands on no ground reaches nothing.
BSTAR_REACHANSWER Reach(const WALKER& w, const SPW_VECTOR& point) {
  BSTAR_REACHANSWER answer{w.bFree ? BSTAR_REACH::Reached : BSTAR_REACH::CutOff, point};
  if (!w.bFree && w.pRegion)
    BSTAR_FindReach(SearchSpace(), w.pRegion, &point, w.dwLinkType, w.fRadius, &answer);
  return answer;
}

// Whether the point is ground that a teleporter's pads lead the walker to: reached from the
// region of some pad's destination.
bool PadsLeadThere(BSTAR_Network* network, const WALKER& w, const SPW_VECTOR& point) {
  struct LOOK {
    BSTAR_Network* network;
    const WALKER* walker;
    const SPW_VECTOR* point;
    bool found;
  } look{network, &w, &point, false};
  const VNUNIT_FUNC visit = [](VNUNIT* u, SGE_PARAM user) -> int32_t {
    auto* l = reinterpret_cast<LOOK*>(user);
    if (u->nType != VN_UNIT_TYPE_PE_TELEPORTER || !u->pController) return 1;
    const auto* pads = SGE_Ask<VNTELEPORTER_PADS>(u->pController, SGM_TELEPORTER_STATE, 0, 0);
    for (uint32_t i = 0; pads && i < pads->dwCount && i < VNTELEPORTER_MAX_SWITCHES; ++i) {
      const int32_t id = pads->aPads[i].nIndex;
      WALKER there = *l->walker;
      there.pRegion = id >= 0 ? BSTAR_FindNodeById(l->network, static_cast<uint32_t>(id)) : nullptr;
      if (there.pRegion && Reach(there, *l->point).eReach == BSTAR_REACH::Reached) {
        l->found = true;
        return 0;
      }
    }
    return 1;
  };
  if (SGE_TASK* manager = vnUNITMAN_GetTask())
    SGE_Send(manager, SGM_UNITMAN_FOR_EACH, reinterpret_cast<SGE_PARAM>(visit), reinterpret_cast<SGE_PARAM>(&look));
  return look.found;
}

VNUI_REFUSAL RefusalOf(BSTAR_REACH reach) {
  switch (reach) {
    case BSTAR_REACH::Reached: return VNUI_REFUSAL::None;
    case BSTAR_REACH::NoRegion: return VNUI_REFUSAL::NoGround;
    case BSTAR_REACH::Closed: return VNUI_REFUSAL::Closed;
    case BSTAR_REACH::Barred: return VNUI_REFUSAL::TooRough;
    case BSTAR_REACH::CutOff: return VNUI_REFUSAL::CutOff;
  }
  return VNUI_REFUSAL::CutOff;
}

// One of eight compass words for the way from a to b; the world's y runs north.
const char* Compass(const SPW_VECTOR& a, const SPW_VECTOR& b) {
  constexpr double kTurn = 6.283185307179586;
  const double turns = std::atan2(b.y - a.y, b.x - a.x) / kTurn;
  const int sector = static_cast<int>(std::lround(turns * VNUI_COMPASS_WAYS)) & (VNUI_COMPASS_WAYS - 1);
  return vnLOCALE_GetLine(VNUI_LINE_COMPASS + sector);
}

int32_t WhyLine(VNUI_REFUSAL why) {
  switch (why) {
    case VNUI_REFUSAL::NoGround: return VNUI_LINE_NO_GROUND;
    case VNUI_REFUSAL::Closed: return VNUI_LINE_CLOSED;
    case VNUI_REFUSAL::TooRough: return VNUI_LINE_TOO_ROUGH;
    case VNUI_REFUSAL::CutOff: return VNUI_LINE_CUT_OFF;
    case VNUI_REFUSAL::PadsOnly: return VNUI_LINE_PADS_ONLY;
    case VNUI_REFUSAL::Nobody: return VNUI_LINE_NOBODY;
    default: return 0;
  }
}

}  // namespace

VNUI_REFUSAL vnUI_RefusalAt(const SPW_VECTOR* point) {
  BSTAR_Network* network = Network();
  if (!network || !point) return VNUI_REFUSAL::None;
  const TEAM team = Team(network);
  if (team.nWalkers == 0) return VNUI_REFUSAL::Nobody;
  if (!BSTAR_FindNodeAtPoint(network, point)) return VNUI_REFUSAL::NoGround;
  // The order goes when anybody gets there: each soldier plans his own way. Soldiers who stand
  // together and walk alike get one answer.
  for (int32_t i = 0; i < team.nWalkers; ++i) {
    const WALKER& w = team.aWalkers[i];
    bool asked = false;
    for (int32_t j = 0; j < i && !asked; ++j) {
      const WALKER& o = team.aWalkers[j];
      asked = o.pRegion == w.pRegion && o.dwLinkType == w.dwLinkType && o.fRadius == w.fRadius && o.bFree == w.bFree;
    }
    if (!asked && Reach(w, *point).eReach == BSTAR_REACH::Reached) return VNUI_REFUSAL::None;
  }
  const WALKER& lead = team.aWalkers[team.nLead];
  const VNUI_REFUSAL why = RefusalOf(Reach(lead, *point).eReach);
  return why == VNUI_REFUSAL::CutOff && PadsLeadThere(network, lead, *point) ? VNUI_REFUSAL::PadsOnly : why;
}

int32_t vnUI_RefusalLine(VNUI_REFUSAL why, const SPW_VECTOR* point, char* out, size_t size) {
  if (!out || size == 0) return 0;
  out[0] = '\0';
  const int32_t line = WhyLine(why);
  if (line == 0 || !point) return 0;
  BSTAR_Network* network = Network();
  const TEAM team = Team(network);
  long metres = 0;
  SPW_VECTOR near = *point;
  if (network && team.nLead >= 0) {
    near = Reach(team.aWalkers[team.nLead], *point).vNearest;
    metres = std::lround(std::hypot(near.x - point->x, near.y - point->y));
  }
  if (metres > 0)
    vnLOCALE_Fill(out, size, vnLOCALE_GetLine(VNUI_LINE_OPEN_GROUND),
                  {vnLOCALE_GetLine(line), std::to_string(metres), Compass(*point, near)});
  else
    vnLOCALE_Fill(out, size, vnLOCALE_GetLine(line), {});
  return static_cast<int32_t>(std::strlen(out));
}

void vnUI_SayRefused(const SPW_VECTOR* point) {
  char line[VNUI_REFUSAL_LINE_SIZE];
  const VNUI_REFUSAL why = vnUI_RefusalAt(point);
  if (vnUI_RefusalLine(why, point, line, sizeof line) == 0) return;
  PLAT_Trace("UI: order to (%.1f, %.1f) refused: %s\n", static_cast<double>(point->x),
             static_cast<double>(point->y), line);
  vnHUD_TimedMessage(line, VNHUD_REFUSAL_SECONDS);
}
