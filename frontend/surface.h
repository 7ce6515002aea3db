#pragma once
// A front-end task's own full-screen surface: the node on its layer, the callback that draws it
// and, for a task that counts its frames, the frame timer.
#include <cstdint>

#include "engine/display/display.h"
#include "engine/kernel/kernel.h"

struct VNFE_SURFACE {
  SPW_DISPLAYNODE* pNode;
  SPW_DISPLAYCB* pDrawCb;
  SGE_TIMER* pTimer;
};

// Makes the node on that layer of the game's display and hangs the draw on it, which holds a
// reference on data. False headless, where there is nothing to draw on and nothing is made.
bool vnFRONTEND_MakeSurface(VNFE_SURFACE* surface, int32_t layer, SPW_NODEFN draw, SGE_DATAREF* data);
// Kills the timer, frees the callback (and the reference it holds on the record it draws, so
// the record goes with its task) and destroys the node, each where there is one.
void vnFRONTEND_EndSurface(VNFE_SURFACE* surface);
