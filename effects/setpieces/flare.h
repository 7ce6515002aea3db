#pragma once
// Flares of scripted sequences: a glowing sprite at the sequence component the flare belongs
// to, following it each frame; the sequence may resize it ("SetSize"). The second kind also
// trails smoke through a particle-jet emitter that follows the component. Each flare makes its
// own sprite sets and frees them, by pointer, when it ends.
#include <cstdint>

#include "engine/kernel/kernel.h"

struct SPW_SPRITE;
struct SPW_SPRITESET;
struct VNJET;
struct VNSS_COMPONENT;
struct VNSS_DEF;

constexpr uint32_t VNFLARE_SET_ID = 1639;
constexpr uint32_t VNFLARE_SMOKE_SET_ID = 1638;
// The sequence's sub-message that resizes the sprite; its argument is the new size.
constexpr int32_t VNSS_MESS_SETSIZE = 0;

struct VNFLARE {
  SGE_TASK* pTask;
  SGE_TIMER* pTimer;
  VNSS_DEF* pDef;
  VNSS_COMPONENT* pComponent;  // null when created outside a sequence
  SPW_SPRITESET* pSet;
  SPW_SPRITESET* pSmokeSet;    // the smoking kind's
  SPW_SPRITE* pSprite;
  VNJET* pJet;                 // the smoking kind's emitter
  int32_t bSmoke;
};

int32_t vnFLARE_Register();
int32_t vnFLARE2_Register();
