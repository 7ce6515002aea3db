#pragma once
// The psychic class: officers without a suit who carry a psychic energy store and four powers:
// freeing or seizing a mind, sensing bug holes and chameleons, a protective dome and a
// concealment aura. Its instance is the infantry's followed by its own fields; the messages it
// shares with the infantry are the infantry's, and every message ends in the common handler.
#include <cstdint>

#include "terran/infantry.h"
#include "world/bstar/search.h"

struct SPW_SPRITE;
struct SPW_SPRITESET;

constexpr int32_t SGM_PSYCHIC_MIND = 601;   // p1 the target's unit id; 0 for a mind it cannot touch
constexpr int32_t SGM_PSYCHIC_SENSE = 602;
// The dome: SGM_UNIT_SHIELD_EXPIRED, p1 on/off, p2 non-zero toggles.
constexpr int32_t SGM_PSYCHIC_AURA = 604;   // p1 on/off, p2 non-zero toggles
// What the powers send: a creature seized (p1 the seconds it changes side, p2 the player bit),
// a hidden bug sensed (p1 the strength left, p2 the player bit).
constexpr int32_t SGM_PSYCHIC_SEIZE = 561;
constexpr int32_t SGM_PSYCHIC_SENSED = 556;

// The energy: attribute 16 now, base attribute 5 at most.
constexpr float VNPSYCHIC_DRAIN = 0.033333335f;  // of the most a second, for the dome or the aura
constexpr float VNPSYCHIC_REGAIN = 0.2f;         // of the most a second, with neither
constexpr float VNPSYCHIC_MIND_RANGE = 150.0f;
constexpr float VNPSYCHIC_SENSE_RANGE = 200.0f;
constexpr float VNPSYCHIC_AURA_RANGE = 10.0f;
constexpr int32_t VNPSYCHIC_AURA_SECONDS = 30;  // p1 of the concealment sent to a friend
constexpr int32_t VNPSYCHIC_SEIZE_POINTS = 25;
constexpr const char* VNPSYCHIC_SHARED_SET = "EXPORT/Pows/TCapMaMAnims.pow";
// The flares shown above a psychic and what it touches: a 16-frame set, 2.0 above the unit.
struct VNPSYCHIC_FLARES {
  const char* pszTexture;
  float fFrames;
  float fHeight;
};
constexpr VNPSYCHIC_FLARES VNPSYCHIC_FLARE{
    .pszTexture = "sprites/effects/Flare01.ppm", .fFrames = 16.0f, .fHeight = 2.0f};

struct VNPSYCHIC {
  VNINFANTRY foot;       // the helmet lights, treatment glow, hold count and shadow among it
  uint32_t domeId;       // the computer's dome unit, made with the psychic; found by id, as the
                         // manager may free it first when the mission ends
  BSTAR_HELDNODE domeNode;  // the path-network node that keeps walkers off the standing dome
  SPW_SPRITESET* flares;
  int32_t flareShown;    // sensing put a flare up
};

// The psychic's dome unit, null when it is gone.
VNUNIT* vnPSYCHIC_Dome(const VNPSYCHIC* self);
// The model of a psychic type: its own with "fe" or "ma", the others the male psychic's.
void vnPSYCHIC_ModelFor(int32_t type, uint32_t rowFlags, VNINFANTRY_MODEL* out);

SGE_RESULT vnTERUNIT_PsychicHandler(SGE_TASK* task, SGE_DATAREF* data, int32_t msg, SGE_PARAM p1,
                                    SGE_PARAM p2);

inline constexpr VNUNIT_CLASSROW VNPSYCHIC_CLASSROW{VNTT_TERRAN_PSYCHIC, vnTERUNIT_PsychicHandler,
                                                    sizeof(VNPSYCHIC), "Psychic"};

// The powers (psychic_powers.cpp).
// The frame's energy step: the dome and the aura drain, with neither it comes back.
void vnTERUNIT_PsychicEnergy(VNPSYCHIC* self);
// Conceals the friends within reach: each adds the psychic to its attackers.
void vnTERUNIT_VeilAura(VNPSYCHIC* self);
// Message 601: 0 for a target no psychic can touch, -1 when it goes on to the common handler.
SGE_RESULT vnPSYCHIC_Mind(VNPSYCHIC* self, SGE_PARAM targetId);
void vnPSYCHIC_Sense(VNPSYCHIC* self);
void vnPSYCHIC_Aura(VNPSYCHIC* self, SGE_PARAM on, SGE_PARAM toggle);
// A flare above the unit that follows it while it exists.
void vnPSYCHIC_Flare(VNPSYCHIC* self, const VNUNIT* over);
// The sprite follow routine of a flare (user: the unit id).
int32_t vnTERUNIT_FlareFollow(SPW_SPRITE* sprite, void* user);
