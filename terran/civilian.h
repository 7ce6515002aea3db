#pragma once
// The civilian class: the people on the player's side who are not soldiers (civilians,
// scientists, a cameraman, a child and a named major). They walk, flee, take damage and die like
// soldiers, with no lights, powers or weapons and fewer orders. The instance is the infantry's;
// the messages a civilian takes are the infantry's, and every message ends in the common handler.
#include <cstdint>

#include "terran/infantry.h"

constexpr const char* VNCIVILIAN_SET = "EXPORT/Pows/TCivil1MaAnims.pow";
constexpr const char* VNCIVILIAN_CHILD_SET = "EXPORT/Pows/TChild1MAnims.pow";

struct VNCIVILIAN {
  VNINFANTRY foot;  // the hold count and shadow among it
};

// The model of a civilian type: "fe" or "ma" by the row's female flag where the type has both.
void vnCIVILIAN_ModelFor(int32_t type, uint32_t rowFlags, VNINFANTRY_MODEL* out);

SGE_RESULT vnTERUNIT_CivilianHandler(SGE_TASK* task, SGE_DATAREF* data, int32_t msg, SGE_PARAM p1,
                                     SGE_PARAM p2);

inline constexpr VNUNIT_CLASSROW VNCIVILIAN_CLASSROW{VNTT_TERRAN_CIVILIAN,
                                                     vnTERUNIT_CivilianHandler, sizeof(VNCIVILIAN),
                                                     "Civilian"};
