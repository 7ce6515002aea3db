#pragma once
// What the trail manager and the trail drawing share.
#include "effects/smoketrail.h"

struct SPW_DISPLAYNODE;

// A point at the head of a trail known to be live.
VNSMOKETRAIL_POINT* vnSmokeTrail_AddPointTo(VNSMOKETRAIL* trail, const SPW_VECTOR* pos,
                                            const SPW_VECTOR* vector);
// Asks the trail's manager to end it.
void vnSmokeTrail_End(VNSMOKETRAIL* trail);
// Sweeps the trail into the view whose matrices the draw list has pushed; a one-draw trail ends
// afterwards.
void vnSmokeTrail_Draw(VNSMOKETRAIL* trail, SPW_DISPLAYNODE* view);
// The sines and cosines of the ring tables, filled once.
void vnSmokeTrail_FillRingTables();
