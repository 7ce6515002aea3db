#pragma once
// The weather task's pieces: emission and the particles' step, the camera's axes, and what is
// drawn over the view (lens flare, rain sky, flash).
#include "effects/setpieces/weather.h"
#include "engine/math/vecmath.h"

struct SPW_VDISPLAY;

// Where the camera stands and looks; false without a camera object.
struct VNWEATHER_EYE {
  SPW_VECTOR vPos;
  SPW_VECTOR vForward;  // the view axis: minus the rotation's third row
  SPW_VECTOR vUp;       // the rotation's second row
};
bool vnWEATHER_Eye(VNWEATHER_EYE* eye);

// Uniform in [0, 1] from the platform's rand().
float vnWEATHER_Random();

// Emits a frame's particles with the parameters, their centre already set.
void vnWEATHER_Emit(VNWEATHER_STATE* self, const VNWEATHER_PARAMS& p);
// The preset of a precipitation state around the camera; false without a camera.
bool vnWEATHER_Preset(int32_t state, VNWEATHER_PARAMS* out);
// The parameter block's centre for this frame: ahead of and above the camera.
void vnWEATHER_CentreParams(VNWEATHER_PARAMS* p);
// The draw pass's step of every slot below the count; with a view, drops outside it are hidden.
void vnWEATHER_StepParticles(VNWEATHER_STATE* self, float dt, const SPW_VDISPLAY* view);
// Every slot reset: no sprite, not yet started, no sway period.
void vnWEATHER_ResetSlots(VNWEATHER_STATE* self);

// The lens flare's ten sprites made (hidden until placed) or destroyed.
void vnWEATHER_FlareOn(VNWEATHER_STATE* self);
void vnWEATHER_FlareOff(VNWEATHER_STATE* self);
// Each draw: the flare pieces, the rain sky and the flash placed in the view (the sky and the
// flash also step without one).
void vnWEATHER_PlaceFlare(VNWEATHER_STATE* self, const SPW_VDISPLAY* view, float widthPx, float dt);
void vnWEATHER_PlaceSky(VNWEATHER_STATE* self, const SPW_VDISPLAY* view);
void vnWEATHER_StepFlash(VNWEATHER_STATE* self, const SPW_VDISPLAY* view, float dt);
// Starts a flash from a sender's record; ignored while one runs.
void vnWEATHER_StartFlash(VNWEATHER_STATE* self, const VNWEATHER_FLASH* request);
// The rain sky at its full alpha, unless it exists.
void vnWEATHER_Darken(VNWEATHER_STATE* self);
// The sky's colour and alpha onto its sprite; the colour is grey 0..255.
void vnWEATHER_ColourSky(VNWEATHER_STATE* self, float grey);
