#pragma once
// What the tanker's two files share.
#include "creatures/tanker.h"

// The post-move step: tilt, head, walk and the animation by mode.
void vnTanker_PostMove(VNTANKER* t);
// Plays the animation of the state from the frame at that speed, once or looped.
void vnTanker_Play(VNTANKER* t, int32_t state, bool once, float speed, float fromFrame = 0.0f);
void vnTanker_Sound(const VNTANKER* t, int32_t id);
// The burst: explosion model, gib units, gibs model and flash.
void vnTanker_Burst(VNTANKER* t);
