#pragma once
// Inside the sniper rifle class: the parts of the scope and the overlay that its files share.
#include "effects/weapons/sniper.h"

struct SPW_VDISPLAY;

// The camera's fields of view for the zoom: vertical 40 - 10 x zoom degrees, the horizontal by
// the display's aspect, with the tangents of their halves.
void vnSNIPER_ApplyFov(SPW_VDISPLAY* view, float zoom);
// Scope up or down: the draw node, the zoom, the camera's fields of view saved or given back.
void vnSNIPER_ScopeOn(VNSNIPER* self, SGE_TASK* task);
void vnSNIPER_ScopeOff(VNSNIPER* self);
// A zoom step (p1 in / out, p2 hundredths; 0 a tenth); nothing while the start-up zoom runs.
void vnSNIPER_ZoomStep(VNSNIPER* self, SGE_PARAM in, SGE_PARAM hundredths);
// Per frame with the scope up: the start-up zoom, the field of view and the tracking.
void vnSNIPER_ScopeStep(VNSNIPER* self);
// The tracked unit's tint, on and off.
void vnSNIPER_Tint(VNSNIPER* self);
void vnSNIPER_Untint(VNSNIPER* self);
// The trace along the barrel over the weapon's range: 2 a unit (in *outUnit, with the node of its
// model that was hit), 1 blocked by the terrain or the scene, 0 nothing, -1 without the muzzle
// node; the point hit in *outHit.
int32_t vnSNIPER_Trace(VNSNIPER* self, SPW_VECTOR* outMuzzle, SPW_VECTOR* outAxis,
                       SPW_VECTOR* outHit, VNUNIT** outUnit, const char** outNode);
// The overlay (draw pass 3) and its colour pulse.
void vnSNIPER_DrawOverlay(VNSNIPER* self, const VNFX_ATTACHNODE* node);
void vnSNIPER_PulseStep(VNSNIPER* self, float step);
