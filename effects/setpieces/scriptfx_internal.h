#pragma once
// What the set-piece effects share: their own sprite sets, sprites sized by width, and the
// plasma puffs that the plasma burst and the plasma fire leave behind them.
#include <cstdint>

#include "engine/kernel/kernel.h"
#include "engine/math/vecmath.h"
#include "engine/sprite/sprite.h"

// One sprite set an effect makes for itself, in the order SPW_CreateSpriteSet takes them.
struct VNSCRIPTFX_SETDEF {
  const char* pszTexture;
  uint32_t dwId;
  SPW_UV origin, size, pair1, pair2;
  float fValue;
};

// Makes count sets into sets (a null entry for one that cannot be made).
void vnSCRIPTFX_MakeSets(const VNSCRIPTFX_SETDEF* defs, int32_t count, SPW_SPRITESET** sets);
// Frees the sets by pointer and nulls them: their sprites go, those of the effect table's sets
// under the same ids stay.
void vnSCRIPTFX_FreeSets(SPW_SPRITESET** sets, int32_t count);

// A sprite of width and height size in the mission scene, or null (no scene, no set).
SPW_SPRITE* vnSCRIPTFX_Sprite(SPW_SPRITESET* set, const SPW_VECTOR& at, float size, float value,
                              const uint32_t* colour, uint32_t flags);

// The flags of the effects' additive, animated sprites that end at their last frame.
constexpr uint32_t VNSCRIPTFX_FLAGS = 0x180a88;

// A plasma puff of effect class 29 at the point with four smaller ones scattered about it,
// each shrinking by the size and rate it was made with.
void vnSCRIPTFX_PlasmaPuffs(const SPW_VECTOR& at, float size, float rate);
// The shrink step of a plasma puff; size and rate are the puff's own.
int32_t vnSCRIPTFX_Shrink(SPW_SPRITE* sprite, void* user);
// One of the five plasma sounds, at random, at the point.
void vnSCRIPTFX_PlasmaSound(const SPW_VECTOR& at);

// What the sequence-bound effects read of their sequence.
struct VNSS_COMMAND;
struct VNSS_COMPONENT;
struct VNSS_DEF;
struct VNSS_MSGNAME;
// From message 1 of a task a sequence created (p1 the definition, p2 its creation record): keeps
// the definition and the component and binds the sequence's names against the table. False,
// keeping nothing, when the task was made otherwise.
bool vnSCRIPTFX_Bind(SGE_PARAM p1, SGE_PARAM p2, VNSS_DEF** def, VNSS_COMPONENT** component,
                     const VNSS_MSGNAME* table, int32_t count);
// A named message's id in the effect's own table, -1 for what is not a SENDMESSAGE command or
// a name the table lacks.
int32_t vnSCRIPTFX_MessageId(const VNSS_COMMAND* command, const VNSS_MSGNAME* table,
                             int32_t count);
// Its argument text, or null.
const char* vnSCRIPTFX_Argument(const VNSS_COMMAND* command);
// Where the effect stands: its creator's component, else the one that sent the message (p1 of
// SGM_SS_MESSAGE); false when neither is given.
bool vnSCRIPTFX_Where(const VNSS_COMPONENT* own, SGE_PARAM sender, SPW_VECTOR* at);
