#pragma once
// The combat engineer class: soldiers who lay mines, repair other units in a shower of sparks,
// carry the shock tool and give off a discharge when they die. Its instance is the infantry's
// followed by its own fields; the messages it shares with the infantry are the infantry's, and
// every message ends in the common handler.
#include <cstdint>

#include "terran/infantry.h"

struct VNJET;

constexpr int32_t SGM_ENGINEER_DISCHARGE_OFF = 570;
constexpr int32_t SGM_ENGINEER_LAY_MINE = 623;   // p1 the point or null: only the mine in hand
constexpr int32_t SGM_ENGINEER_REPAIR = 625;     // p1 count, p2 unit ids
constexpr int32_t SGM_ENGINEER_SCRIPTED = 626;   // p2 VNENGINEER_SCRIPTED_*
constexpr int32_t SGM_ENGINEER_TOOL_POINT = 1062;  // p1 3 floats out: the node "g"; 1 found
constexpr SGE_PARAM VNENGINEER_LIGHTS = 0;         // p1 on/off, as SGM_INFANTRY_HELMET_LIGHTS
constexpr SGE_PARAM VNENGINEER_SCRIPTED_REPAIR = 1;  // p1 the point to face, or null
constexpr SGE_PARAM VNENGINEER_SCRIPTED_END = 2;

// The repair sparks: a shower two ahead and one to the left, their sound every two seconds.
struct VNENGINEER_SPARKING {
  int32_t nSparks;
  uint32_t dwFlags;
  float fSpeed;
  float fSoundPeriod;
  int32_t nSound;
};
constexpr VNENGINEER_SPARKING VNENGINEER_SPARKS{
    .nSparks = 24, .dwFlags = 7, .fSpeed = 3.0f, .fSoundPeriod = 2.0f, .nSound = 401};
// The death model (the suit's wreck) whose pool of blasts the discharge uses.
constexpr const char* VNENGINEER_DEATH_MODEL = "Export/Pows/TMar1Explode.pow";
constexpr const char* VNENGINEER_SHARED_SET = "EXPORT/Pows/TEngineerMAnims.pow";
// The discharge shows the model in this colour, opaque.
constexpr float VNENGINEER_DISCHARGE_COLOUR = 48.0f;
constexpr float VNENGINEER_DISCHARGE_ALPHA = 255.0f;

struct VNENGINEER {
  VNINFANTRY foot;  // the helmet lights, hold count, shadow and shockwave pool among it
  int32_t sparksRunning;
  VNFX_SPARKS sparks;
  float sparkSoundTimer;
  VNJET* discharge;        // the particle jet on the body after death, null when none
  float savedColour[3];    // the model's colour while the discharge shows
};

// The model of an engineer type: "tengineermanims" and the engineers' shared set.
void vnENGINEER_ModelFor(int32_t type, VNINFANTRY_MODEL* out);

SGE_RESULT vnTERUNIT_EngineerHandler(SGE_TASK* task, SGE_DATAREF* data, int32_t msg, SGE_PARAM p1,
                                     SGE_PARAM p2);

inline constexpr VNUNIT_CLASSROW VNENGINEER_CLASSROW{VNTT_TERRAN_COMBATENG,
                                                     vnTERUNIT_EngineerHandler, sizeof(VNENGINEER),
                                                     "CombatEngineer"};

// engineer_work.cpp: the death discharge, mines and repairs.
// Starts the discharge on the dead body: a jet of sparks, the model lit and a blast; nothing
// while one shows.
void vnTERUNIT_EngineerDischarge(VNENGINEER* self);
// Ends the jet and gives the model its colour back.
void vnTERUNIT_EngineerDischargeOff(VNENGINEER* self);
void vnENGINEER_LayMine(VNENGINEER* self, const SPW_VECTOR* point);
void vnENGINEER_Repair(VNENGINEER* self, SGE_PARAM count, const int32_t* unitIds);
void vnENGINEER_Scripted(VNENGINEER* self, const SPW_VECTOR* point, SGE_PARAM mode);
// When the current order is a scripted repair: it ends, and with it the treating.
void vnTERUNIT_EndScriptedRepair(VNTERUNIT* record);
