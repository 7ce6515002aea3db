#pragma once
// The blister bomber's gas: a cloud sprayed as a flame stream whose particles never leave fire
// spots. Between bursts the stream's start sound is drawn again each frame, so that every burst
// opens with one of three hisses.
#include <cstdint>

#include "effects/weapons/flamestream.h"
#include "engine/kernel/kernel.h"
#include "engine/kernel/tasktypes.h"
#include "world/unitman/unitclass.h"

constexpr int32_t VNBUGFART_START_SOUND = 634;
constexpr int32_t VNBUGFART_START_SOUNDS = 3;

struct VNBUGFART {
  VNFLAME flame;
};

SGE_RESULT vnBUGFART_Handler(SGE_TASK* task, SGE_DATAREF* data, int32_t msg, SGE_PARAM p1,
                             SGE_PARAM p2);

inline constexpr VNUNIT_CLASSROW VNBUGFART_CLASSROW{VNTT_WEAPON_BUGFART, vnBUGFART_Handler,
                                                    sizeof(VNBUGFART), "BugFart"};
