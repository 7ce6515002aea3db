// The nodes' labels in the network's drawing, rebuilt after the editor changes regions.
#include <cstdio>

#include "engine/memory/memblock.h"
#include "world/bstar/bstar.h"

namespace {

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

int32_t BSTAR_BuildDebugLabels(BSTAR_Network* network) {
  if (!network) return 0;
  if (network->pLabels) SGE_MemFree(network->pLabels);
  network->pLabels = nullptr;
  network->nLabels = 0;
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

const char* BSTAR_DebugLabel(const BSTAR_Network* network, const BSTAR_Node* node) {
  for (int32_t i = 0; network && i < network->nLabels; ++i)
    if (network->pLabels[i].pNode == node) return network->pLabels[i].szText;
  return "";
}
