// Why the selected units will not walk to a point, and the HUD's line that tells the player so:
// the reason, and how far and which way from there the nearest ground lies that the team can
// reach from where it stands.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <unordered_set>
#include <vector>

#include "interface/hud/services.h"
#include "interface/input/internal.h"
#include "platform/trace.h"
#include "world/bstar/bstar.h"
#include "world/bstar/search.h"
#include "world/mover/mover.h"
#include "world/unitman/unitman.h"
#include "world/unittype/attributes.h"

namespace {

// Links of a type of 11 or more admit no one.
constexpr uint32_t kClosedLinkType = 11;
// A refused order's line stays long enough to be read.
constexpr float kRefusalSeconds = 4.0f;
// A walk of the regions the team can reach stops there; the demo networks hold a few hundred.
constexpr size_t kMostRegions = 20000;

// The least link type of the region's links, or kClosedLinkType when it has none below it.
uint32_t LeastLinkType(const BSTAR_Node* region) {
  uint32_t least = kClosedLinkType;
  for (BSTAR_LINKCELL* cell : BSTAR_LinkCells(const_cast<SGE_DLLNODE*>(&region->lLinks)))
    if (cell->pLink && cell->pLink->dwType < least) least = cell->pLink->dwType;
  return least;
}

BSTAR_Network* Network() {
  VNMOVER_PLANNER* planner = vnMOVER_GetPathPlanner();
  return planner ? planner->pNetwork : nullptr;
}

// The highest link type a selected unit may use; -1 with nobody selected.
float TeamLinkType(VNUNIT** first) {
  VNUNIT* selected[VNUI_MAX_BOX_UNITS];
  const int32_t n = vnUI_ListSelected(selected, VNUI_MAX_BOX_UNITS);
  float most = -1.0f;
  for (int32_t i = 0; i < n; ++i) most = std::fmax(most, vnUNIT_AttrFloat(selected[i], VN_ATTR_LINK_TYPE));
  if (first) *first = n > 0 ? selected[0] : nullptr;
  return most;
}

// The point of the region's outline nearest to p; its centre when it has none.
SPW_VECTOR NearestOf(const BSTAR_Network* network, const BSTAR_Node* region, const SPW_VECTOR& p) {
  if (region->nOutlineCount <= 0) return region->vCentre;
  BSTAR_Node* const* v = network->ppVertices + region->nOutlineFirst;
  const int32_t n = region->nOutlineCount;
  SPW_VECTOR best = region->vCentre;
  float bestSq = -1.0f;
  for (int32_t i = 0, j = n - 1; i < n; j = i++) {
    const SPW_VECTOR& a = v[j]->vCentre;
    const SPW_VECTOR& b = v[i]->vCentre;
    const float ex = b.x - a.x, ey = b.y - a.y, lengthSq = ex * ex + ey * ey;
    const float t = lengthSq > 0.0f ? std::fmin(std::fmax(((p.x - a.x) * ex + (p.y - a.y) * ey) / lengthSq, 0.0f), 1.0f)
                                    : 0.0f;
    const SPW_VECTOR at{a.x + t * ex, a.y + t * ey, a.z + t * (b.z - a.z)};
    const float sq = (at.x - p.x) * (at.x - p.x) + (at.y - p.y) * (at.y - p.y);
    if (bestSq < 0.0f || sq < bestSq) bestSq = sq, best = at;
  }
  return best;
}

// The regions the team walks to from the one it stands in, over the links its types admit:
// the point of them nearest to p. False when the team stands in none.
bool NearestReachable(BSTAR_Network* network, const SPW_VECTOR& p, SPW_VECTOR* out) {
  VNUNIT* first = nullptr;
  const float type = TeamLinkType(&first);
  VNUNIT* from = vnUI_CurrentUnit();
  if (!from || !(from->dwFlags & VNUNIT_F_SELECTED)) from = first;
  BSTAR_Node* start = from ? BSTAR_FindNodeAtPoint(network, &from->vPos) : nullptr;
  if (!start) return false;
  std::vector<BSTAR_Node*> queue{start};
  std::unordered_set<const BSTAR_Node*> seen{start};
  float best = -1.0f;
  for (size_t head = 0; head < queue.size() && queue.size() < kMostRegions; ++head) {
    BSTAR_Node* r = queue[head];
    const SPW_VECTOR at = NearestOf(network, r, p);
    const float d = std::hypot(at.x - p.x, at.y - p.y);
    if (best < 0.0f || d < best) best = d, *out = at;
    for (BSTAR_LINKCELL* cell : BSTAR_LinkCells(&r->lLinks)) {
      const BSTAR_Link* link = cell->pLink;
      if (!link || (link->dwFlags & BSTAR_LINK_DISABLED) || link->dwType >= kClosedLinkType ||
          static_cast<float>(link->dwType) > type)
        continue;
      BSTAR_Node* other = BSTAR_LinkOther(link, r);
      if (BSTAR_NodeKind(other) == BSTAR_KIND_REGION && seen.insert(other).second) queue.push_back(other);
    }
  }
  return true;
}

// One of eight compass words for the way from a to b; the world's y runs north.
const char* Compass(const SPW_VECTOR& a, const SPW_VECTOR& b) {
  static const char* const kWords[] = {"east", "north-east", "north", "north-west",
                                       "west", "south-west", "south", "south-east"};
  constexpr double kTurn = 6.283185307179586;
  const double turns = std::atan2(b.y - a.y, b.x - a.x) / kTurn;
  const int sector = static_cast<int>(std::lround(turns * 8.0)) & 7;
  return kWords[sector];
}

const char* Why(VNUI_REFUSAL why) {
  switch (why) {
    case VNUI_REFUSAL::NoGround: return "No ground to walk on there.";
    case VNUI_REFUSAL::Closed: return "The way there is closed.";
    case VNUI_REFUSAL::TooRough: return "The team cannot cross that ground.";
    default: return "";
  }
}

}  // namespace

VNUI_REFUSAL vnUI_RefusalAt(const SPW_VECTOR* point) {
  BSTAR_Network* network = Network();
  if (!network) return VNUI_REFUSAL::None;
  const BSTAR_Node* region = BSTAR_FindNodeAtPoint(network, point);
  if (!region) return VNUI_REFUSAL::NoGround;
  const uint32_t least = LeastLinkType(region);
  if (least >= kClosedLinkType) return VNUI_REFUSAL::Closed;
  const float type = TeamLinkType(nullptr);
  if (type < 0.0f) return VNUI_REFUSAL::Nobody;
  return type >= static_cast<float>(least) ? VNUI_REFUSAL::None : VNUI_REFUSAL::TooRough;
}

int32_t vnUI_RefusalLine(VNUI_REFUSAL why, const SPW_VECTOR* point, char* out, size_t size) {
  if (!out || size == 0) return 0;
  out[0] = '\0';
  if (why == VNUI_REFUSAL::None || why == VNUI_REFUSAL::Nobody || !point) return 0;
  SPW_VECTOR near{};
  BSTAR_Network* network = Network();
  const bool found = network && NearestReachable(network, *point, &near);
  const long metres = found ? std::lround(std::hypot(near.x - point->x, near.y - point->y)) : 0;
  const int n = found && metres > 0
                    ? std::snprintf(out, size, "%s Open ground %ld m %s.", Why(why), metres, Compass(*point, near))
                    : std::snprintf(out, size, "%s", Why(why));
  return n < 0 ? 0 : static_cast<int32_t>(std::strlen(out));
}

void vnUI_SayRefused(const SPW_VECTOR* point) {
  char line[VNUI_REFUSAL_LINE_SIZE];
  const VNUI_REFUSAL why = vnUI_RefusalAt(point);
  if (vnUI_RefusalLine(why, point, line, sizeof line) == 0) return;
  PLAT_Trace("UI: order to (%.1f, %.1f) refused: %s\n", static_cast<double>(point->x),
             static_cast<double>(point->y), line);
  vnHUD_TimedMessage(line, kRefusalSeconds);
}
