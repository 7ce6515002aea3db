#pragma once
// Mission events that the world's placed objects raise: each goes to the mission controller
// (vnMISSCONT_GetTask), which passes it on to the mission script.
#include <cstdint>

#include "engine/kernel/kernel.h"

constexpr int32_t SGM_VN_MISSCONT_EVENT_BUGHOLE_DESTROYED = 2328;  // p1 its wave, p2 its unit id
// A soldier or a vehicle of the player's side was killed or destroyed: p1 its unit id.
constexpr int32_t SGM_VN_MISSCONT_EVENT_TERRAN_KILLED = 2330;
constexpr int32_t SGM_VN_MISSCONT_EVENT_BUG_KILLED = 2332;   // p1 unit id, p2 unit type
// A bug was handed over to its captor: p1 its unit id.
constexpr int32_t SGM_VN_MISSCONT_EVENT_BUG_TAKEN = 2333;
// The capture ship could not lift its creature: p1 its unit id.
constexpr int32_t SGM_VN_MISSCONT_EVENT_CAPTURE_LOST = 2334;
// A creature was lifted: to the controller p1 its type index and p2 1 (0 when lost), to the
// mission script p1 its unit id and p2 its type index.
constexpr int32_t SGM_VN_MISSCONT_EVENT_BUG_CAPTURED = 2335;
// A dormant soldier woke: p1 its unit id.
constexpr int32_t SGM_VN_MISSCONT_EVENT_TERRAN_AWAKE = 2343;
// The HUD's call-retrieval button was pressed.
constexpr int32_t SGM_VN_MISSCONT_EVENT_LT_CALL_RETRIEVAL = 2344;
// The tactical maps' mission timer reached its target.
constexpr int32_t SGM_VN_MISSCONT_EVENT_TACTMAP_TIMER_EXPIRED = 2345;
// The HUD's mission hook was switched: p1 its new state, 1 on, 0 off.
constexpr int32_t SGM_VN_MISSCONT_EVENT_MISSION_HOOK = 2347;
// Lay the retrieval point of a zone: p1 its network node.
constexpr int32_t SGM_VN_MISSCONT_EVENT_RETRIEVAL_POINTS = 2355;
// Escape: the player asks to skip what the mission script plays.
constexpr int32_t SGM_VN_MISSCONT_EVENT_SKIP = 2356;
// Close the active retrieval zones and send the selected soldiers there.
constexpr int32_t SGM_VN_MISSCONT_EVENT_CLOSE_RZONES = 2357;
// A tech item was used: p1 its unit type, p2 the nova bomb's position (0 for other types).
constexpr int32_t SGM_VN_MISSCONT_EVENT_TECH_USED = 2352;
constexpr int32_t SGM_VN_MISSCONT_EVENT_DOOR_DONE = 2337;      // p1 door id, p2 1 opened / 0 closed
constexpr int32_t SGM_VN_MISSCONT_EVENT_DOOR_CLOSING = 2338;   // p1 door id
constexpr int32_t SGM_VN_MISSCONT_EVENT_PASSENGER_PICKED_UP = 2346;  // from the transport
constexpr int32_t SGM_VN_MISSCONT_EVENT_POPTARGET_WRONG = 2354;  // hit by the wrong weapon

// Sends the event to the mission controller; its answer, 0 when no mission runs.
int32_t vnMISSCONT_RaiseEvent(int32_t event, SGE_PARAM p1, SGE_PARAM p2);
