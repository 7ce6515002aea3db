#pragma once
// The running mission's small services to the game and its scripts.
#include <cstdint>

// To the controller: p1 VNMISSCONT_LETTERBOX_OFF takes the letterbox bars away, any other value
// shows them.
constexpr int32_t SGM_VN_MISSCONT_LETTERBOX = 2342;
constexpr int32_t VNMISSCONT_LETTERBOX_ON = 0;
constexpr int32_t VNMISSCONT_LETTERBOX_OFF = 1;

void vnMISSCONT_SetLetterbox(int32_t value);
