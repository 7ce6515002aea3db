#pragma once
// The demo tree's end game, ENDGAME: a ground four times as wide as the other missions' (the
// end sequence plays far from the landing area, around the point the credits' camera circles),
// the closing sequence "Export/SSE/theend/endseq.SSE" in which a camera follows two fighters
// over it, and the save slot "platoons/sg6.plt" whose platoon goes into it, also written as the
// mission's own, "platoons/ENDGAME.plt".
#include <cstdint>
#include <string>

constexpr char VNMKCONTENT_ENDGAME_MISSION[] = "ENDGAME";
constexpr char VNMKCONTENT_ENDGAME_SLOT[] = "platoons/sg6.plt";
constexpr int VNMKCONTENT_ENDGAME_SLOT_NUMBER = 6;
constexpr int32_t VNMKCONTENT_ENDGAME_CELL = 800;  // file units: 8 world units a cell
// The sequence's length: 30 s of ticks of 1/4800 s.
constexpr int32_t VNMKCONTENT_ENDGAME_TICKS = 30 * 4800;

