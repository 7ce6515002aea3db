#pragma once
// The bug hole's controller class ("Bughole"): a unit of VN_UNIT_TYPE_PE_BUGHOLE made on a bug
// hole node of the path network (the creation record's pNode). It spawns and counts its bugs,
// erupts when enemies come near, and tells the mission when it is destroyed.
#include "creatures/bughole.h"
#include "world/unitman/unitclass.h"

SGE_RESULT vnBugHole_Handler(SGE_TASK* task, SGE_DATAREF* data, int32_t msg, SGE_PARAM p1,
                             SGE_PARAM p2);

inline constexpr VNUNIT_CLASSROW VNBUGHOLE_CLASSROW{VNTT_BUGHOLE, vnBugHole_Handler,
                                                    sizeof(VNBUGHOLE), "Bughole"};
