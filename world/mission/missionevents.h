#pragma once
// The mission events 2323-2361, every number named here once: the world's placed objects, the
// unit manager, the vehicles, the HUD and the controller's services raise them to the mission
// controller (vnMISSCONT_GetTask), which passes most on to the mission script; a few go to the
// script straight. 2362-2370 are each mission's own (SGM_VN_MISSION_OWN).
#include <cstdint>

#include "engine/kernel/kernel.h"

// A unit entered or left a named area of the path network: p1 the node, p2 the unit.
constexpr int32_t SGM_VN_MISSCONT_EVENT_AREA_ENTERED = 2323;
constexpr int32_t SGM_VN_MISSCONT_EVENT_AREA_LEFT = 2324;
// A drop ship landed: p1 the object's position (three floats), p2 its facing (three floats).
constexpr int32_t SGM_VN_MISSCONT_EVENT_DROPSHIP_LANDED = 2325;
// A drop ship's run is over.
constexpr int32_t SGM_VN_MISSCONT_EVENT_DROPSHIP_COMPLETE = 2326;
// A vehicle landed: p1 the object's position (three floats).
constexpr int32_t SGM_VN_MISSCONT_EVENT_VEHICLE_LANDED = 2327;
constexpr int32_t SGM_VN_MISSCONT_EVENT_BUGHOLE_DESTROYED = 2328;  // p1 its wave, p2 its unit id
// The lieutenant died; the controller then ends the mission itself (result 3).
constexpr int32_t SGM_VN_MISSCONT_EVENT_LT_KILLED = 2329;
// A soldier or a vehicle of the player's side was killed or destroyed: p1 its unit id.
constexpr int32_t SGM_VN_MISSCONT_EVENT_TERRAN_KILLED = 2330;
constexpr int32_t SGM_VN_MISSCONT_EVENT_FEATURE_KILLED = 2331;  // p1 unit id, p2 unit type
constexpr int32_t SGM_VN_MISSCONT_EVENT_BUG_KILLED = 2332;      // p1 unit id, p2 unit type
// A bug was handed over to its captor: p1 its unit id.
constexpr int32_t SGM_VN_MISSCONT_EVENT_BUG_TAKEN = 2333;
// The capture ship could not lift its creature: p1 its unit id.
constexpr int32_t SGM_VN_MISSCONT_EVENT_CAPTURE_LOST = 2334;
// A creature was lifted: to the controller p1 its type index and p2 1 (0 when lost), to the
// mission script p1 its unit id and p2 its type index.
constexpr int32_t SGM_VN_MISSCONT_EVENT_BUG_CAPTURED = 2335;
// A unit was taken away by a farm boat: p1 the unit id, p2 its type index (0 when it is gone).
constexpr int32_t SGM_VN_MISSCONT_EVENT_UNIT_EVACUATED = 2336;
constexpr int32_t SGM_VN_MISSCONT_EVENT_DOOR_DONE = 2337;     // p1 door id, p2 1 opened / 0 closed
constexpr int32_t SGM_VN_MISSCONT_EVENT_DOOR_CLOSING = 2338;  // p1 door id
// The mission's result, to the controller: p1 the exit code, p2 the fade-out in whole seconds
// (0 keeps it). The controller passes it on to the HUD and the tactical maps.
constexpr int32_t SGM_VN_MISSCONT_RESULT = 2340;
constexpr int32_t SGM_VN_MISSCONT_OPEN_SETTINGS = 2341;
// p1 1: bars off, 2: the interface given back without touching the bars, else bars on.
constexpr int32_t SGM_VN_MISSCONT_LETTERBOX = 2342;
// A dormant soldier woke: p1 its unit id.
constexpr int32_t SGM_VN_MISSCONT_EVENT_TERRAN_AWAKE = 2343;
// The HUD's call-retrieval button was pressed.
constexpr int32_t SGM_VN_MISSCONT_EVENT_LT_CALL_RETRIEVAL = 2344;
// The tactical maps' mission timer reached its target.
constexpr int32_t SGM_VN_MISSCONT_EVENT_TACTMAP_TIMER_EXPIRED = 2345;
constexpr int32_t SGM_VN_MISSCONT_EVENT_PASSENGER_PICKED_UP = 2346;  // from the transport
// The HUD's mission hook was switched: p1 its new state, 1 on, 0 off.
constexpr int32_t SGM_VN_MISSCONT_EVENT_MISSION_HOOK = 2347;
// Troops leave a craft: p1 16 floats (left door position and direction, right door position and
// direction, four each), p2 the ship's task.
constexpr int32_t SGM_VN_MISSCONT_EVENT_DROPSHIP_DISEMBARK = 2348;
// A teleporter sent the soldiers on its pad and left some of the strike team standing by it:
// p1 its VNTELEPORTER_LEFT (world/fobj/teleporter.h), p2 its unit id.
constexpr int32_t SGM_VN_MISSCONT_EVENT_LEFT_BEHIND = 2349;
// Two numbers of the controller's range that nothing raises; the controller drops them.
constexpr int32_t SGM_VN_MISSCONT_EVENT_UNUSED_A = 2350;
constexpr int32_t SGM_VN_MISSCONT_EVENT_UNUSED_B = 2351;
// A tech item was used: p1 its unit type, p2 the nova bomb's position (0 for other types).
constexpr int32_t SGM_VN_MISSCONT_EVENT_TECH_USED = 2352;
// To the mission script: a scripted camera flight ended (p1 the value it was to report).
constexpr int32_t SGM_VN_MISSCONT_EVENT_CAMERA_CONTROL_END = 2353;
constexpr int32_t SGM_VN_MISSCONT_EVENT_POPTARGET_WRONG = 2354;  // hit by the wrong weapon
// Lay the retrieval point of a zone: p1 its network node.
constexpr int32_t SGM_VN_MISSCONT_EVENT_RETRIEVAL_POINTS = 2355;
// Escape: the player asks to skip what the mission script plays.
constexpr int32_t SGM_VN_MISSCONT_EVENT_SKIP = 2356;
// Close the active retrieval zones and send the selected soldiers there.
constexpr int32_t SGM_VN_MISSCONT_EVENT_CLOSE_RZONES = 2357;
// The events the controller passes on to the mission script, first to last.
constexpr int32_t VNMISSCONT_EVENTS_FIRST = SGM_VN_MISSCONT_EVENT_AREA_ENTERED;
constexpr int32_t VNMISSCONT_EVENTS_LAST = SGM_VN_MISSCONT_EVENT_CLOSE_RZONES;
// To the mission script: a closed zone that is not active emptied and was locked (p1 its node),
// and a unit taken out of such a zone (p1 its id).
constexpr int32_t SGM_VN_MISSCONT_EVENT_RZONE_LOCKED = 2359;
constexpr int32_t SGM_VN_MISSCONT_EVENT_UNIT_RETRIEVED = 2360;
// To the mission script after the player chose to retry.
constexpr int32_t SGM_VN_MISSCONT_EVENT_RESURRECT = 2361;

// The nine numbers each mission gives its own meaning: reports of its sequence tasks, messages
// it sends itself. A script names its own as SGM_VN_MISSION_OWN + k, k from 0 to 8.
constexpr int32_t SGM_VN_MISSION_OWN = 2362;
constexpr int32_t VNMISSION_OWN_EVENTS = 9;

// Sends the event to the mission controller; its answer, 0 when no mission runs.
int32_t vnMISSCONT_RaiseEvent(int32_t event, SGE_PARAM p1, SGE_PARAM p2);
