/*
 * Builds and tears down a task's full-screen drawing surface: the node first, then its draw
 * callback, undone in reverse.
 */
#include "frontend/surface.h"

#include "shell/state.h"

namespace {
constexpr float kNodeValue = 10.0f;
}  // namespace

bool vnFRONTEND_MakeSurface(VNFE_SURFACE* surface, int32_t layer, SPW_NODEFN draw, SGE_DATAREF* data) {
  surface->pNode = SPW_CreateFullScreenNode(vnMAIN_GetDisplay(), layer, kNodeValue);
  if (!surface->pNode) return false;
  surface->pDrawCb = SPW_AddDisplayNode(surface->pNode, draw, 0, data);
  return true;
}

void vnFRONTEND_EndSurface(VNFE_SURFACE* surface) {
  // Each pointer is cleared once released, so ending twice frees nothing twice.
  if (surface->pTimer) SGE_KillTimer(surface->pTimer);
  surface->pTimer = nullptr;
  if (surface->pDrawCb) SPW_FreeDisplayCallback(surface->pDrawCb);
  surface->pDrawCb = nullptr;
  if (surface->pNode) SPW_DestroyDisplayNode(surface->pNode);
  surface->pNode = nullptr;
}
