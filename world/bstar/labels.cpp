// The network for the editor's display: its nodes' labels, rebuilt after the editor changes regions,
// and its lines and sprites.
#include <cstdio>
#include <initializer_list>

#include "engine/memory/memblock.h"
#include "world/bstar/bstar.h"

namespace {

// Builds each node's display label in the network's block and turns the network into lines and
// sprites for the editor's view, handing each one to a callback. BSTAR_BuildDebugLabels must run
// again after nodes change. The labels hold node addresses in node order, and BSTAR_DebugLabel and
// BSTAR_DrawSprites match them by address. The draw settings live in one file-level record that
// the editor sets and reads back, while the draw functions take theirs as an argument.
void Label(const BSTAR_Node* node, char* out, size_t size) {
  const uint32_t kind = BSTAR_NodeKind(node);
  char name[BSTAR_NAME_SIZE + 4] = "";
  if (node->szName[0]) std::snprintf(name, sizeof name, "\"%.*s\"", BSTAR_NAME_SIZE - 1, node->szName);
  if (kind == BSTAR_KIND_VERTEX || kind == BSTAR_KIND_OBSTACLE)
    std::snprintf(out, size, "%s", name);
  else if (kind == BSTAR_KIND_REGION)
    std::snprintf(out, size, "ID%x%s%s", node->dwId, *name ? ":" : "", name);
  else
    std::snprintf(out, size, "(%u:%x)%s%s", kind, node->dwId, *name ? ":" : "", name);
}

}  // namespace

// The old labels go before the count and allocation, so a failed allocation leaves no labels
// rather than stale ones. An empty network answers 1 with none.
int32_t BSTAR_BuildDebugLabels(BSTAR_Network* network) {
  if (!network) return 0;
  if (network->pLabels) SGE_MemFree(network->pLabels);
  network->pLabels = nullptr;
  network->nLabels = 0;
  // The first pass only counts, so one allocation of exactly that many records holds them all.
  int32_t count = 0;
  for (BSTAR_Node* node : BSTAR_NetworkNodes(&network->lNodes)) {
    (void)node;
    ++count;
  }
  if (count == 0) return 1;
  auto* labels = static_cast<BSTAR_DEBUGLABEL*>(
      SGE_MemAlloc(network->pBlock, static_cast<uint32_t>(count) * sizeof(BSTAR_DEBUGLABEL)));
  if (!labels) return 0;
  int32_t i = 0;
  for (BSTAR_Node* node : BSTAR_NetworkNodes(&network->lNodes)) {
    labels[i].pNode = node;
    Label(node, labels[i].szText, sizeof labels[i].szText);
    ++i;
  }
  network->pLabels = labels;
  network->nLabels = count;
  return 1;
}

// Searches linearly by node address. A null network, or a node added since the last build, gives
// "".
const char* BSTAR_DebugLabel(const BSTAR_Network* network, const BSTAR_Node* node) {
  for (int32_t i = 0; network && i < network->nLabels; ++i)
    if (network->pLabels[i].pNode == node) return network->pLabels[i].szText;
  return "";
}

namespace {

// By default regions and labels are shown and bindings hidden, at scale 1, with no highlight and
// no pointer point.
BSTAR_DRAWSETTINGS g_draw = {1, 0, 1.0f, 1, nullptr, nullptr, 0, {}, nullptr};

uint32_t KindColour(uint32_t kind) {
  switch (kind) {
    case BSTAR_KIND_REGION: return BSTAR_DRAW_RED;
    case BSTAR_KIND_VERTEX: return BSTAR_DRAW_GREEN;
    case BSTAR_KIND_OBSTACLE: return BSTAR_DRAW_BLUE;
    default: return BSTAR_DRAW_USER;
  }
}

// Highlight wins over disabled, and disabled over one-way.
uint32_t GateColour(const BSTAR_Link* link, const BSTAR_DRAWSETTINGS& settings) {
  if (link == settings.pGate) return BSTAR_DRAW_HIGHLIGHT;
  if (link->dwFlags & BSTAR_LINK_DISABLED) return BSTAR_DRAW_INACTIVE;
  if (link->dwFlags & (BSTAR_LINK_ONEWAY_XY | BSTAR_LINK_ONEWAY_YX)) return BSTAR_DRAW_ONEWAY;
  return BSTAR_DRAW_GATE;
}

}  // namespace

void BSTAR_DrawLines(BSTAR_Network* network, const BSTAR_DRAWSETTINGS& settings, BSTAR_LINEFN fn,
                     void* user) {
  if (!network || !fn) return;
  // Each gate once: from the end that holds it first in the network's order.
  for (BSTAR_Node* node : BSTAR_NetworkNodes(&network->lNodes))
    for (BSTAR_LINKCELL* cell : BSTAR_LinkCells(&node->lLinks))
      if (cell->pLink->pX == node) fn(node->vCentre, cell->pLink->pY->vCentre, GateColour(cell->pLink, settings), user);
  // Gates are drawn even with both of these off; only the circles and bindings depend on them.
  if (!settings.bRegions && !settings.bBindings) return;
  for (BSTAR_Node* node : BSTAR_NetworkNodes(&network->lNodes)) {
    const SPW_VECTOR& c = node->vCentre;
    if (settings.bRegions) {
      const float r = node->fRadius * settings.fScale;
      const uint32_t colour = node == settings.pHighlight ? BSTAR_DRAW_HIGHLIGHT : KindColour(BSTAR_NodeKind(node));
      // The circle starts at angle 0, and each of the eight segments ends at the next table point,
      // the last closing on the first. For example, r 2 at (0,0) first goes from (2,0) to
      // (1.414,1.414), all at the centre's height.
      SPW_VECTOR a = {c.x + r, c.y, c.z};
      for (int32_t i = 1; i <= BSTAR_DRAW_CIRCLE_SEGMENTS; ++i) {
        const SPW_VECTOR b = {c.x + r * BSTAR_DRAW_CIRCLE[i][0], c.y + r * BSTAR_DRAW_CIRCLE[i][1], c.z};
        fn(a, b, colour, user);
        a = b;
      }
    }
    // A region's dwBValue packs two ids, so 0x00050007 draws lines to nodes 5 and 7. An id with no
    // node draws nothing.
    if (!settings.bBindings || !node->dwBValue || BSTAR_NodeKind(node) != BSTAR_KIND_REGION) continue;
    for (uint32_t id : {node->dwBValue >> 16, node->dwBValue & 0xFFFF})
      if (const BSTAR_Node* bound = BSTAR_FindNodeById(network, id)) fn(c, bound->vCentre, BSTAR_DRAW_BINDING, user);
  }
}

namespace {

// A ball over a node with features: whole when the scene gave every one of them an object.
void FeatureBall(const BSTAR_Node* node, float size, BSTAR_SPRITEFN fn, void* user) {
  const BSTAR_FEATURELIST* features = node->pFeatures;
  if (!features || features->nCount <= 0) return;
  bool found = true;
  // Stops at the first binding without a scene object, which makes the sprite an unball.
  for (int32_t i = 0; i < features->nCount && found; ++i) found = features->aBinding[i].pFeature != nullptr;
  const SPW_VECTOR at = {node->vCentre.x, node->vCentre.y, node->vCentre.z + BSTAR_DRAW_BALL_LIFT};
  fn({at, size, found ? BSTAR_Sprite::Ball : BSTAR_Sprite::Unball, BSTAR_DRAW_BINDING, ""}, user);
}

}  // namespace

void BSTAR_DrawSprites(const BSTAR_Network* network, const BSTAR_DRAWSETTINGS& settings,
                       BSTAR_SPRITEFN fn, void* user) {
  if (!network || !fn) return;
  // Scale 2 gives sprites of half width 1.5.
  const float size = BSTAR_DRAW_SPRITE_SIZE * settings.fScale;
  // The labels were built in node order: the walk looks ahead from the last one matched, past
  // those of nodes removed since. A node added since has none until the next build. A label's
  // node is only ever compared with the node in hand, never followed.
  int32_t label = 0;
  for (BSTAR_Node* node : BSTAR_NetworkNodes(&network->lNodes)) {
    const char* text = "";
    for (int32_t i = label; i < network->nLabels; ++i) {
      if (network->pLabels[i].pNode != node) continue;
      text = network->pLabels[i].szText;
      label = i + 1;
      break;
    }
    if (settings.bRegions) {
      const uint32_t kind = BSTAR_NodeKind(node);
      const uint32_t colour = node == settings.pHighlight ? BSTAR_DRAW_HIGHLIGHT : KindColour(kind);
      // The sprite stands on the node's centre.
      const SPW_VECTOR at = {node->vCentre.x, node->vCentre.y, node->vCentre.z + size};
      fn({at, size, kind == BSTAR_KIND_REGION ? BSTAR_Sprite::Region : BSTAR_Sprite::Node, colour,
          settings.bLabels ? text : ""},
         user);
    }
    if (settings.bBindings) FeatureBall(node, size, fn, user);
  }
  // The pointer's sprite comes after all nodes, whether or not regions or bindings are shown.
  if (settings.bPoint) {
    const SPW_VECTOR at = {settings.vPoint.x, settings.vPoint.y, settings.vPoint.z + size};
    fn({at, size, BSTAR_Sprite::Ball, BSTAR_DRAW_HIGHLIGHT, settings.pszPoint ? settings.pszPoint : ""}, user);
  }
}

// Copies the whole record. The reference from BSTAR_GetDrawSettings stays valid and sees the new
// values.
void BSTAR_SetDrawSettings(const BSTAR_DRAWSETTINGS& settings) { g_draw = settings; }
const BSTAR_DRAWSETTINGS& BSTAR_GetDrawSettings() { return g_draw; }
