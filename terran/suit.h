#pragma once
// The powered suit classes: the Brakkar suit and the command suit, and what every suit class
// shares (the scout suit is built the same way). A suit is an infantry soldier that the infantry
// handler serves wherever the suit does not differ: its instance starts with the infantry
// class's, followed by the thruster flame the jump jets draw. What a suit adds: tier-dependent
// models and shadows, the jump, an exploding death on armour for tiers 0 and 1, the double
// weapon of tier-0 suits and the revolver of the others.
//
// A suit class keeps VNSUIT first in its instance, describes itself in a VNSUIT_CLASS and lets
// vnSUIT_Handler answer every message it does not answer itself:
//
//   constexpr VNSUIT_CLASS kMine{"my suit", MyModel, nullptr, 0.45f, 0, 0, nullptr, nullptr};
//   SGE_RESULT MyHandler(SGE_TASK* t, SGE_DATAREF* d, int32_t msg, SGE_PARAM a, SGE_PARAM b) {
//     if (msg == MY_MESSAGE) { ...; return vnTERUNIT_CommonHandler(t, d, msg, a, b); }
//     return vnSUIT_Handler(&kMine, t, d, msg, a, b);
//   }
#include <cstdint>

#include "engine/kernel/kernel.h"
#include "engine/kernel/tasktypes.h"
#include "terran/draw.h"
#include "terran/infantry.h"
#include "world/bstar/search.h"
#include "world/unitman/unitclass.h"
#include "world/unitman/unitmsg.h"

struct VNFX_ATTACHNODE;

// Class messages.
constexpr int32_t SGM_SUIT_JUMP = SGM_UNIT_BOUNCE_TO_POINT;  // p1 the target point, 3 floats
constexpr int32_t SGM_SUIT_ROCKET_ATTACK = 636;             // p1 target unit id; Brakkar only
// The command suit's dome (SGM_SUIT_SHIELD_EXPIRED, p1).
constexpr int32_t VNSUIT_DOME_DOWN = 0;
constexpr int32_t VNSUIT_DOME_UP = 1;

// Voice events a suit tells itself.
constexpr uint32_t VNSUIT_VOICE_ENGAGEMENT = 0x80000;
constexpr uint32_t VNSUIT_VOICE_JUMP = 0x40000;

// The thruster draw node's pass: the attachment display sends it as the draw value.
constexpr int32_t VNSUIT_DRAW_THRUSTERS = 1;

// The death model and the pool of shockwaves that tiers 0 and 1 blow up with.
constexpr const char* VNSUIT_DEATH_MODEL = "Export/Pows/TMar1Explode.pow";

// The model a suit type wears.
struct VNSUIT_MODEL {
  char path[128];     // "Export/POWs/<prefix><infix>manims.pow"
  const char* set;    // the shared animation set, loaded first
  int32_t exploding;  // the death model and the shockwave pool
  int32_t startAnim;  // the animation the object starts with
};
// A row of a class's model table: unit types first..last. Types outside every row take the
// class's last row, built for its type `buildFor`.
struct VNSUIT_MODELROW {
  int32_t first, last;
  int32_t sexed;      // infix "fe" for the female row flag, else "ma"; otherwise none
  const char* set;
  int32_t exploding;
  int32_t startAnim;
  int32_t buildFor;   // -1: the unit's own type
};
void vnSUIT_ModelFromRows(const VNSUIT_MODELROW* rows, int32_t count, int32_t type,
                          uint32_t rowFlags, VNSUIT_MODEL* out);
void vnSUIT_BrakkarModel(int32_t type, uint32_t rowFlags, VNSUIT_MODEL* out);
void vnSUIT_CommandModel(int32_t type, uint32_t rowFlags, VNSUIT_MODEL* out);

// The instance every suit class starts with.
struct VNSUIT {
  VNINFANTRY infantry;             // soldier record, helmet lights, treatment glow, holds, shadow
  VNFX_ATTACHNODE* thrusterNode;   // in the attachment display while the jets burn
  VNTERUNIT_THRUSTER thruster;     // the flame's texture, timer and frame, shared by all flames
};

// What tells the suit classes apart; each class hands its own to vnSUIT_Handler.
struct VNSUIT_CLASS {
  const char* name;  // for traces
  void (*modelFor)(int32_t type, uint32_t rowFlags, VNSUIT_MODEL* out);
  float (*lightRadius)(int32_t type);  // null: 25.0
  float raise;             // the model starts this far above the creation point
  int32_t microRockets;    // carries micro-rocket rounds; a jump ends a rocket attack request
  int32_t twinFlamesTier1;  // tier-1 suits burn two jets as tier-0 ones do
  // Both deaths, once the helmet lights are off and before the death state is set; may be null.
  void (*beforeDeath)(SGE_TASK* task, VNSUIT* suit);
  // The living suit's frame, after the jets recharge; may be null.
  void (*liveFrame)(SGE_TASK* task, VNSUIT* suit);
};

// The shared handler: every suit message a class does not answer itself; it ends in the infantry
// handler or the soldier common handler.
SGE_RESULT vnSUIT_Handler(const VNSUIT_CLASS* cls, SGE_TASK* task, SGE_DATAREF* data, int32_t msg,
                          SGE_PARAM p1, SGE_PARAM p2);

// Pieces of the shared handler a class may run itself.
// The jump order to the point (SGM_SUIT_JUMP).
void vnSUIT_Jump(const VNSUIT_CLASS* cls, VNSUIT* suit, SGE_TASK* task, const SPW_VECTOR* point);
// Hold (p1 3) and release (p1 4) of SGM_TERUNIT_HOLD; 0 when refused (dying, jumping, thrown).
int32_t vnSUIT_MayHold(const VNSUIT* suit);
void vnSUIT_Hold(VNSUIT* suit, SGE_PARAM what);
// The shadow by suit tier (tier 0 kind 8, tier 1 kind 7, others 6), or none.
void vnSUIT_Shadow(VNSUIT* suit, int32_t on);
// Draws the flames of the jets: at "tL" and "tR" for two, "t" for one.
void vnSUIT_DrawThrusters(VNSUIT* suit, const VNFX_ATTACHNODE* node, int32_t flames);
// How many jets the type burns in the class: 2 tier 0, 1 tier 1, 0 others.
int32_t vnSUIT_Flames(const VNSUIT_CLASS* cls, int32_t type);
// Alive: armour left for tiers 0 and 1, health for the others.
int32_t vnSUIT_IsAlive(const VNTERUNIT* record);

SGE_RESULT vnTERUNIT_BrakkarSuitHandler(SGE_TASK* task, SGE_DATAREF* data, int32_t msg, SGE_PARAM p1,
                                        SGE_PARAM p2);
SGE_RESULT vnTERUNIT_CommandSuitHandler(SGE_TASK* task, SGE_DATAREF* data, int32_t msg, SGE_PARAM p1,
                                        SGE_PARAM p2);

struct VNBRAKKARSUIT {
  VNSUIT suit;
};

struct VNCOMMANDSUIT {
  VNSUIT suit;
  VNUNIT* dome;            // the dome unit, made with the suit
  uint32_t domeId;         // its id: the dome is used only while the manager still knows it
  BSTAR_HELDNODE domeBlocker;  // keeps walkers off the raised dome
  int32_t domeChannel;     // the dome's loop sound, -1 none
};

// The instances start zeroed: destruction reads what a failed creation never set.
inline constexpr VNUNIT_CLASSROW VNBRAKKARSUIT_CLASSROW{VNTT_SUIT_BRAKKAR,
                                                        vnTERUNIT_BrakkarSuitHandler,
                                                        sizeof(VNBRAKKARSUIT), "BrakkarSuit"};
inline constexpr VNUNIT_CLASSROW VNCOMMANDSUIT_CLASSROW{VNTT_SUIT_COMMAND,
                                                        vnTERUNIT_CommandSuitHandler,
                                                        sizeof(VNCOMMANDSUIT), "CommandSuit"};

// The command suit's dome charge for the frame: drains while up (40 s tier 0, 20 s tier 1),
// refills while down (20 s, 10 s); an empty charge lowers the dome.
void vnTERUNIT_UpdateDomeCharge(VNCOMMANDSUIT* self, SGE_TASK* task);
