#pragma once
// The Mist soldier: the sniper specialist. An unsuited soldier with a sniper rifle and a revolver
// who can cloak for a while and aim through the sniper view, where the player steers the aim and
// the camera looks from the rifle. Its instance is the infantry's followed by its own fields; it
// answers as the infantry does but for its own messages, and every message ends in the common
// handler.
#include <cstdint>

#include "effects/weapons/sniper.h"  // the rifle's messages the class sends
#include "terran/infantry.h"

// Class messages.
constexpr int32_t SGM_MIST_SNIPER_AIM = 594;     // p1 horizontal step, p2 vertical step
constexpr int32_t SGM_MIST_FORCE_TARGET = 595;   // passed to the rifle in the sniper view
constexpr int32_t SGM_MIST_ZOOM = 596;           // passed to the rifle in the sniper view
constexpr int32_t SGM_MIST_CLOAK = 605;          // p1 on/off, p2 non-zero toggles
constexpr int32_t SGM_MIST_SNIPER_VIEW = 629;    // p1 on/off; p2 non-zero: fire instead

// The cloak: a full charge in seconds, the seconds regained a second, the fade it shows at, and
// its sounds on and off.
struct VNMIST_CLOAKING {
  float fSeconds;
  float fRecharge;
  float fFade;
  int32_t nSoundOn;
  int32_t nSoundOff;
};
constexpr VNMIST_CLOAKING VNMIST_CLOAK{.fSeconds = 30.0f,
                                       .fRecharge = 3.0f,
                                       .fFade = 0.17f,
                                       .nSoundOn = 404,
                                       .nSoundOff = 405};
constexpr float VNMIST_AIM_STEPS = 500.0f;  // pointer steps per radian at sensitivity 1
constexpr uint32_t VNMIST_VOICE_SPECIAL = 256;
constexpr const char* VNMIST_SHARED_SET = "EXPORT/Pows/TCapMaMAnims.pow";

struct VNMIST {
  VNINFANTRY foot;    // the treatment glow, helmet lights, hold count and shadow among it
  float cloakEnergy;  // seconds of cloak left, 0 to VNMIST_CLOAK.fSeconds
  VNUNIT* sniperItem;  // the rifle while the sniper view is on
  int32_t savedItemId;  // the item in hand before the sniper view
};

// The model of a Mist type: its own with "fe" or "ma"; any other type the male Mist's.
void vnMIST_ModelFor(int32_t type, uint32_t rowFlags, VNINFANTRY_MODEL* out);

SGE_RESULT vnTERUNIT_MistHandler(SGE_TASK* task, SGE_DATAREF* data, int32_t msg, SGE_PARAM p1,
                                 SGE_PARAM p2);

inline constexpr VNUNIT_CLASSROW VNMIST_CLASSROW{VNTT_TERRAN_MIST, vnTERUNIT_MistHandler,
                                                 sizeof(VNMIST), "Mist"};
