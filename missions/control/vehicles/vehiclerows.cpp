// The sequence vehicles as rows: names, sub-messages, models, animations, sounds and thrusters.
#include "missions/control/vehicles/vehiclerows.h"

#include <iterator>

#include "engine/dobject/dobject.h"
#include "engine/kernel/tasktypes.h"

namespace {

// N builds a node found by name; the index slot is set to -1, so the name alone identifies it.
// Being constexpr, it can be used in the constant initializers of kShipBottom and the thrust
// models.
constexpr VNTHRUST_NODE N(const char* name) { return {name, -1}; }
constexpr VNTHRUST_NODE I(int32_t index) { return {nullptr, index}; }
// kNone has neither a name nor an index. kBoatThrust uses it as the second node of each back pair,
// so each of those back thrusters has only one node.
constexpr VNTHRUST_NODE kNone = {nullptr, -1};
constexpr uint32_t kWhite = 0xFFFFFFFFu;
// kDim is the tint of kEngineGlow, the only glow shape that does not use kWhite.
constexpr uint32_t kDim = 0xFF404040u;
// kNoAnim fills the animation slot of an effect entry, and kSilent fills its sound slot; both are
// -1. kSilent also fills the row slots where other rows give an engine sound number.
constexpr int32_t kNoAnim = -1;
constexpr int32_t kSilent = -1;

// One light pulse for each kind.
float g_retboatPhase = 0.0f;
// g_dropPhase is pointed to by both kDropThrust and VNSS_DROPSHIP_ENDGAME_THRUST, so those two
// models share one pulse.
float g_dropPhase = 0.0f;
float g_cargoPhase = 0.0f;
float g_ds10Phase = 0.0f;
// kBoatThrust points here, and both the medevac and capture rows use that model, so those two
// vehicles share this pulse.
float g_boatPhase = 0.0f;

constexpr VNTHRUST_GLOWSHAPE kBoatGlow = {VNTHRUST_GLOW_ALONG, 1.5f, 0.8f, 0.0f, 0, kWhite};
// kShipGlow differs from kBoatGlow in its two sizes (2.5 and 1.5 against 1.5 and 0.8) and in its
// integer field (1 against 0).
constexpr VNTHRUST_GLOWSHAPE kShipGlow = {VNTHRUST_GLOW_ALONG, 2.5f, 1.5f, 0.0f, 1, kWhite};
// kCargoGlow matches kShipGlow in every field except the integer field, which is 0 here and 1
// there.
constexpr VNTHRUST_GLOWSHAPE kCargoGlow = {VNTHRUST_GLOW_ALONG, 2.5f, 1.5f, 0.0f, 0, kWhite};
// kEngineGlow is the only column-shaped glow and the only one with a nonzero third float. It is
// used only as the glowPass of kDS10Thrust.
constexpr VNTHRUST_GLOWSHAPE kEngineGlow = {VNTHRUST_GLOW_COLUMN, 2.5f, 1.5f, 1.0f, 1, kDim};

// kRetboatThrust has two bottom nodes and three back pairs, all given by name. The retrieval boat
// row and both farm rows point to it, so all three advance g_retboatPhase together.
const VNTHRUST_MODEL kRetboatThrust = {
    .aBottom = {N("thrustbrake2"), N("thrustbrake4")},
    .nBottom = 2,
    .aBack = {{N("ThrustMain1"), N("ThrustMain02")},
              {N("thrustMain2"), N("thrustMain05")},
              {N("thrustMain3"), N("thrustMain04")}},
    .nBack = 3,
    .fBottomDrop = 4.0f,
    .nBottomLength = 4,
    .nBackLength = 7,
    .glow = kBoatGlow,
    .bLightsTestBlocking = 1,
    .pLightPhase = &g_retboatPhase,
};

// kDropThrust gives its nodes by index. Its back pairs are 9 with 11 and 10 with 12, and its
// bottom drop of 20 is five times the boats' value of 4.
const VNTHRUST_MODEL kDropThrust = {
    .aBottom = {I(5), I(6), I(7), I(8)},
    .nBottom = 4,
    .aBack = {{I(9), I(11)}, {I(10), I(12)}},
    .nBack = 2,
    .fBottomDrop = 20.0f,
    .nBottomLength = 7,
    .nBackLength = 7,
    .glow = kShipGlow,
    .bLightsTestBlocking = 1,
    .pLightPhase = &g_dropPhase,
};

// kShipBottom holds the eight brake nodes shared by the cargo and DS10 models. Each model copies
// them element by element because aBottom is an array member.
constexpr VNTHRUST_NODE kShipBottom[] = {N("thrustbrake1"), N("thrustbrake2"), N("thrustbrake3"),
                                         N("thrustbrake4"), N("thrustbrake5"), N("thrustbrake6"),
                                         N("thrustbrake7"), N("thrustbrake8")};

// kCargoThrust uses the same bottom and back nodes as kDS10Thrust. It differs in using kCargoGlow,
// having no separate glow nodes, no glowPass, and lights that test blocking.
const VNTHRUST_MODEL kCargoThrust = {
    .aBottom = {kShipBottom[0], kShipBottom[1], kShipBottom[2], kShipBottom[3], kShipBottom[4],
                kShipBottom[5], kShipBottom[6], kShipBottom[7]},
    .nBottom = 8,
    .aBack = {{N("thrustmain1"), N("thrustmain4")}, {N("thrustmain2"), N("thrustmain3")}},
    .nBack = 2,
    .fBottomDrop = 20.0f,
    .nBottomLength = 7,
    .nBackLength = 7,
    .glow = kCargoGlow,
    .bLightsTestBlocking = 1,
    .pLightPhase = &g_cargoPhase,
};

// kDS10Thrust adds two glow nodes, which are the first node of each back pair, plus the extra
// kEngineGlow pass. It is also the only ship model with bLightsTestBlocking set to 0.
const VNTHRUST_MODEL kDS10Thrust = {
    .aBottom = {kShipBottom[0], kShipBottom[1], kShipBottom[2], kShipBottom[3], kShipBottom[4],
                kShipBottom[5], kShipBottom[6], kShipBottom[7]},
    .nBottom = 8,
    .aBack = {{N("thrustmain1"), N("thrustmain4")}, {N("thrustmain2"), N("thrustmain3")}},
    .nBack = 2,
    .aGlow = {N("thrustmain1"), N("thrustmain2")},
    .nGlow = 2,
    .fBottomDrop = 20.0f,
    .nBottomLength = 7,
    .nBackLength = 7,
    .glow = kShipGlow,
    .glowPass = kEngineGlow,
    .bLightsTestBlocking = 0,
    .pLightPhase = &g_ds10Phase,
};

// One node per back thruster: the flame runs along the node's own axis.
const VNTHRUST_MODEL kBoatThrust = {
    .aBottom = {N("thrustbrake2"), N("thrustbrake4")},
    .nBottom = 2,
    .aBack = {{N("ThrustMain1"), kNone}, {N("thrustMain2"), kNone}, {N("thrustMain3"), kNone}},
    .nBack = 3,
    .fBottomDrop = 4.0f,
    .nBottomLength = 4,
    .nBackLength = 7,
    .glow = kBoatGlow,
    .bLightsTestBlocking = 0,
    .pLightPhase = &g_boatPhase,
};

// Each name carries the position of its entry in kRetboatEffects. For example, "GearDown" maps to
// 4, which is PLAY_ONCE with animation 0 and sound 768.
constexpr VNSS_MSGNAME kRetboatNames[] = {
    {"StartBackThrusters", 0}, {"StopBackThrusters", 1}, {"StartBottomThrusters", 2},
    {"StopBottomThrusters", 3}, {"GearDown", 4}, {"GearUp", 5}, {"DoorOpen", 6},
    {"DoorClose", 7}, {"Fly", 8}, {"Land", 9}, {"RetrievalBoatDie", 10}, {"CreateDObject", 11},
    {"DestroyDObject", 12}, {"CreateSmoke", 13}};
// Only "DoorOpen" uses DOOR_OPEN; "DoorClose" is a plain PLAY_ONCE. "Land" reuses animation 1, the
// same one "GearUp" plays.
constexpr VNSS_VEHICLEMSG kRetboatEffects[] = {
    {VNSS_VA_BACK_ON, kNoAnim, kSilent},     {VNSS_VA_BACK_OFF, kNoAnim, kSilent},
    {VNSS_VA_BOTTOM_ON, kNoAnim, kSilent},   {VNSS_VA_BOTTOM_OFF, kNoAnim, kSilent},
    {VNSS_VA_PLAY_ONCE, 0, 768},             {VNSS_VA_PLAY_ONCE, 1, 767},
    {VNSS_VA_DOOR_OPEN, 2, 771},             {VNSS_VA_PLAY_ONCE, 3, 772},
    {VNSS_VA_FLY, 4, kSilent},               {VNSS_VA_LAND, 1, kSilent},
    {VNSS_VA_DIE_FORGET, kNoAnim, kSilent},  {VNSS_VA_CREATE_DOBJECT, kNoAnim, kSilent},
    {VNSS_VA_DESTROY_DOBJECT, kNoAnim, kSilent}, {VNSS_VA_CREATE_SMOKE, kNoAnim, kSilent}};
// The static_assert keeps the two tables the same length. It does not check that each name's
// number is in range or that the numbers are distinct.
static_assert(std::size(kRetboatNames) == std::size(kRetboatEffects));

// The farm boats: the retrieval boat's table with "UnbindDObject" for "CreateSmoke"; "DoorOpen"
// leaves the engine alone and "Land" only reports.
constexpr VNSS_MSGNAME kFarmNames[] = {
    {"StartBackThrusters", 0}, {"StopBackThrusters", 1}, {"StartBottomThrusters", 2},
    {"StopBottomThrusters", 3}, {"GearDown", 4}, {"GearUp", 5}, {"DoorOpen", 6},
    {"DoorClose", 7}, {"Fly", 8}, {"Land", 9}, {"RetrievalBoatDie", 10}, {"CreateDObject", 11},
    {"DestroyDObject", 12}, {"UnbindDObject", 13}};
// Both the FarmIN row and the FarmOUT row share this table and kFarmNames.
constexpr VNSS_VEHICLEMSG kFarmEffects[] = {
    {VNSS_VA_BACK_ON, kNoAnim, kSilent},     {VNSS_VA_BACK_OFF, kNoAnim, kSilent},
    {VNSS_VA_BOTTOM_ON, kNoAnim, kSilent},   {VNSS_VA_BOTTOM_OFF, kNoAnim, kSilent},
    {VNSS_VA_PLAY_ONCE, 0, 768},             {VNSS_VA_PLAY_ONCE, 1, 767},
    {VNSS_VA_PLAY_ONCE, 2, 771},             {VNSS_VA_PLAY_ONCE, 3, 772},
    {VNSS_VA_FLY, 4, kSilent},               {VNSS_VA_LAND_REPORT, kNoAnim, kSilent},
    {VNSS_VA_DIE_FORGET, kNoAnim, kSilent},  {VNSS_VA_CREATE_DOBJECT, kNoAnim, kSilent},
    {VNSS_VA_DESTROY_DOBJECT, kNoAnim, kSilent}, {VNSS_VA_UNBIND_DOBJECT, kNoAnim, kSilent}};
static_assert(std::size(kFarmNames) == std::size(kFarmEffects));

// The drop ship adds camera, naming, keep-object, sound-off and endgame entries, for sixteen in
// all. Its gear entries list "GearUp" before "GearDown".
constexpr VNSS_MSGNAME kDropNames[] = {
    {"StartBackThrusters", 0}, {"StopBackThrusters", 1}, {"StartBottomThrusters", 2},
    {"StopBottomThrusters", 3}, {"CameraLock", 4}, {"CameraTrack", 5}, {"DropShipGearUp", 6},
    {"DropShipGearDown", 7}, {"DropShipDoorOpen", 8}, {"DropShipDoorClose", 9},
    {"DropShipFly", 10}, {"DropShipDie", 11}, {"DropShipSetName", 12},
    {"DropShipSetNotDestroy", 13}, {"DropShipSoundOff", 14}, {"DropShipEndGameCreate", 15}};
// "DropShipGearUp" plays animation 1 and "DropShipGearDown" plays animation 0. These line up with
// "gearup" and "geardown" in the drop ship's animation names.
constexpr VNSS_VEHICLEMSG kDropEffects[] = {
    {VNSS_VA_BACK_ON, kNoAnim, kSilent},      {VNSS_VA_BACK_OFF, kNoAnim, kSilent},
    {VNSS_VA_BOTTOM_ON, kNoAnim, kSilent},    {VNSS_VA_BOTTOM_OFF, kNoAnim, kSilent},
    {VNSS_VA_CAMERA_LOCK, kNoAnim, kSilent},  {VNSS_VA_CAMERA_TRACK, kNoAnim, kSilent},
    {VNSS_VA_PLAY_ONCE, 1, 761},              {VNSS_VA_PLAY_ONCE, 0, 762},
    {VNSS_VA_DOOR_OPEN, 2, 765},              {VNSS_VA_DOOR_CLOSE_LANDED, 3, 766},
    {VNSS_VA_FLY, 4, kSilent},                {VNSS_VA_DIE_UNBIND, kNoAnim, kSilent},
    {VNSS_VA_SET_NAME, kNoAnim, kSilent},     {VNSS_VA_KEEP_OBJECT, kNoAnim, kSilent},
    {VNSS_VA_SOUND_OFF, kNoAnim, kSilent},    {VNSS_VA_ENDGAME_CREATE, kNoAnim, kSilent}};
static_assert(std::size(kDropNames) == std::size(kDropEffects));

// The cargo ship lists "GearUp" before "GearDown", which is the reverse of the retrieval boat's
// order. Its death message is named "Die2".
constexpr VNSS_MSGNAME kCargoNames[] = {
    {"StartBackThrusters", 0}, {"StopBackThrusters", 1}, {"StartBottomThrusters", 2},
    {"StopBottomThrusters", 3}, {"GearUp", 4}, {"GearDown", 5}, {"DoorOpen", 6},
    {"DoorClose", 7}, {"Fly", 8}, {"Die2", 9}, {"DropShipSetName", 10}, {"CreateDObject", 11},
    {"DestroyDObject", 12}, {"DropShipSetNotDestroy", 13}};
// With kShipAnims, animation 4 lines up with "gearUp" and animation 0 with "fly". That is why
// "GearUp" and "Fly" use those numbers here, where the drop ship uses other numbers.
constexpr VNSS_VEHICLEMSG kCargoEffects[] = {
    {VNSS_VA_BACK_ON, kNoAnim, kSilent},     {VNSS_VA_BACK_OFF, kNoAnim, kSilent},
    {VNSS_VA_BOTTOM_ON, kNoAnim, kSilent},   {VNSS_VA_BOTTOM_OFF, kNoAnim, kSilent},
    {VNSS_VA_PLAY_ONCE, 4, 773},             {VNSS_VA_PLAY_ONCE, 1, 774},
    {VNSS_VA_DOOR_OPEN, 2, 776},             {VNSS_VA_PLAY_ONCE, 3, 777},
    {VNSS_VA_FLY, 0, kSilent},               {VNSS_VA_DIE, kNoAnim, kSilent},
    {VNSS_VA_SET_NAME, kNoAnim, kSilent},    {VNSS_VA_CREATE_DOBJECT, kNoAnim, kSilent},
    {VNSS_VA_DESTROY_DOBJECT, kNoAnim, kSilent}, {VNSS_VA_KEEP_OBJECT, kNoAnim, kSilent}};
static_assert(std::size(kCargoNames) == std::size(kCargoEffects));

// The DS10 table has the same sixteen-entry layout as the drop ship's, but uses the plain names
// and adds "Land" and "Die".
constexpr VNSS_MSGNAME kDS10Names[] = {
    {"StartBackThrusters", 0}, {"StopBackThrusters", 1}, {"StartBottomThrusters", 2},
    {"StopBottomThrusters", 3}, {"CameraLock", 4}, {"CameraTrack", 5}, {"GearUp", 6},
    {"GearDown", 7}, {"DoorOpen", 8}, {"DoorClose", 9}, {"Fly", 10}, {"Land", 11}, {"Die", 12},
    {"SetName", 13}, {"CreateDObject", 14}, {"DestroyDObject", 15}};
// "Land" plays animation 4, the same one "GearUp" plays.
constexpr VNSS_VEHICLEMSG kDS10Effects[] = {
    {VNSS_VA_BACK_ON, kNoAnim, kSilent},     {VNSS_VA_BACK_OFF, kNoAnim, kSilent},
    {VNSS_VA_BOTTOM_ON, kNoAnim, kSilent},   {VNSS_VA_BOTTOM_OFF, kNoAnim, kSilent},
    {VNSS_VA_CAMERA_LOCK, kNoAnim, kSilent}, {VNSS_VA_CAMERA_TRACK, kNoAnim, kSilent},
    {VNSS_VA_PLAY_ONCE, 4, 773},             {VNSS_VA_PLAY_ONCE, 1, 774},
    {VNSS_VA_DOOR_OPEN, 2, 776},             {VNSS_VA_DOOR_CLOSE_LANDED, 3, 777},
    {VNSS_VA_FLY, 0, kSilent},               {VNSS_VA_LAND, 4, kSilent},
    {VNSS_VA_DIE, kNoAnim, kSilent},         {VNSS_VA_SET_NAME, kNoAnim, kSilent},
    {VNSS_VA_CREATE_DOBJECT, kNoAnim, kSilent}, {VNSS_VA_DESTROY_DOBJECT, kNoAnim, kSilent}};
static_assert(std::size(kDS10Names) == std::size(kDS10Effects));

// The last entry stops the bottom thrusters; its own name makes it reachable.
constexpr VNSS_MSGNAME kMedevacNames[] = {
    {"Fly", 0}, {"Land", 1}, {"DoorOpen", 2}, {"DoorClose", 3}, {"LiftOff", 4}, {"Die", 5},
    {"PickUp", 6}, {"MedevacStartBackThrust", 7}, {"MedevacStopBackThrust", 8},
    {"MedevacStartBottomThrust", 9}, {"MedevacStopBottomThrust", 10}};
// All medevac entries are silent. Unlike the other tables, its four thruster entries come last, at
// positions 7 to 10.
constexpr VNSS_VEHICLEMSG kMedevacEffects[] = {
    {VNSS_VA_FLY, 0, kSilent},              {VNSS_VA_PLAY_ONCE, 1, kSilent},
    {VNSS_VA_PLAY_ONCE, 2, kSilent},        {VNSS_VA_DOOR_CLOSE_HANDOVER, 3, kSilent},
    {VNSS_VA_PLAY_ONCE, 4, kSilent},        {VNSS_VA_DIE, kNoAnim, kSilent},
    {VNSS_VA_PICK_UP, kNoAnim, kSilent},    {VNSS_VA_BACK_ON, kNoAnim, kSilent},
    {VNSS_VA_BACK_OFF, kNoAnim, kSilent},   {VNSS_VA_BOTTOM_ON, kNoAnim, kSilent},
    {VNSS_VA_BOTTOM_OFF, kNoAnim, kSilent}};
static_assert(std::size(kMedevacNames) == std::size(kMedevacEffects));

// The capture ship has no gear or door messages. Its only animated actions are fly, deploy and
// pick-up-bug.
constexpr VNSS_MSGNAME kCaptureNames[] = {
    {"CapShipFly", 0}, {"CapShipDeploy", 1}, {"CapShipDie", 2}, {"CapShipPickUpBug", 3},
    {"CaptureStartBackThrust", 4}, {"CaptureStopBackThrust", 5},
    {"CaptureStartBottomThrust", 6}, {"CaptureStopBottomThrust", 7}};
// The entries use only animations 0 to 2. These match the three non-null animation names in the
// capture row.
constexpr VNSS_VEHICLEMSG kCaptureEffects[] = {
    {VNSS_VA_FLY_PLAYING, 0, kSilent},      {VNSS_VA_DEPLOY, 1, kSilent},
    {VNSS_VA_DIE, kNoAnim, kSilent},        {VNSS_VA_PICK_UP_BUG, 2, kSilent},
    {VNSS_VA_BACK_ON, kNoAnim, kSilent},    {VNSS_VA_BACK_OFF, kNoAnim, kSilent},
    {VNSS_VA_BOTTOM_ON, kNoAnim, kSilent},  {VNSS_VA_BOTTOM_OFF, kNoAnim, kSilent}};
static_assert(std::size(kCaptureNames) == std::size(kCaptureEffects));

// kDropAnims and kShipAnims list their names in different orders and letter cases. The animation
// numbers in each effect table line up with the list its rows use.
constexpr const char* kDropAnims[] = {"geardown", "gearup", "dooropen", "doorclose", "flight"};
constexpr const char* kShipAnims[] = {"fly", "gearDown", "doorOpen", "doorClose", "gearUp"};
// kFxGlow is passed as the last field of the farm, drop ship, medevac and capture rows. The
// retrieval boat, cargo and DS10 rows pass nullptr there.
constexpr const char* kFxGlow = "sprites/effects/fx_01.ppm";

// kDropEngine is used by both the drop ship and the cargo rows. kDS10ObjectEngine is used only by
// the DS10 rows.
constexpr int32_t kDropEngine = 763;
constexpr int32_t kDS10Engine = 743;
constexpr int32_t kDS10ObjectEngine = 775;
constexpr int32_t kBoatEngine = 769;

// The drop ship sets both DOORS and CAMERA, which matches its CameraLock and CameraTrack messages.
constexpr uint32_t kDropBehave = VNSS_VB_FIND_ON_CREATE | VNSS_VB_ENGINE_GATED | VNSS_VB_DOORS |
                                 VNSS_VB_CAMERA | VNSS_VB_DESTROYS_OBJECT | VNSS_VB_RADIUS;
// The cargo flags leave out DOORS and CAMERA and add THRUST_SOUND. The cargo tables have no camera
// messages.
constexpr uint32_t kCargoBehave = VNSS_VB_FIND_ON_CREATE | VNSS_VB_ENGINE_GATED |
                                  VNSS_VB_THRUST_SOUND | VNSS_VB_DESTROYS_OBJECT | VNSS_VB_RADIUS;
// The DS10 flags leave out FIND_ON_CREATE, ENGINE_GATED, DESTROYS_OBJECT and RADIUS. They add
// GLOW_NODE, which matches the aGlow nodes in kDS10Thrust.
constexpr uint32_t kDS10Behave = VNSS_VB_DOORS | VNSS_VB_DOORS_RIGHT_FIRST | VNSS_VB_GLOW_NODE |
                                 VNSS_VB_CAMERA;

}  // namespace

// vnSS_ResetVehicleLights zeroes all five pulse phases. Because models share phases, this also
// resets the pulse of VNSS_DROPSHIP_ENDGAME_THRUST through g_dropPhase.
void vnSS_ResetVehicleLights() {
  for (float* phase : {&g_retboatPhase, &g_dropPhase, &g_cargoPhase, &g_ds10Phase, &g_boatPhase})
    *phase = 0.0f;
}

// VNSS_TABLE expands to three row fields: the names array, the effects array, and the count of
// names. The static_asserts make that count equal the effects count. std::size accepts only real
// arrays, so a pointer argument fails to compile.
#define VNSS_TABLE(names, effects) names, effects, static_cast<int32_t>(std::size(names))

// The retrieval boat is the only row with the SMOKE flag, which matches its "CreateSmoke" message.
// It gives kBoatEngine in the later engine slot and silence in the earlier one.
const VNSS_VEHICLEROW VNSS_RETBOAT_ROW = {
    VNTT_SSRETRIEVALBOAT, "SSRetrievalBoat", VNSS_VB_SOUND_AT_OBJECT | VNSS_VB_SMOKE,
    VNSS_TABLE(kRetboatNames, kRetboatEffects), "Export/Pows/retboat.pow",
    {"geardown", "gearup", "dooropen", "doorclose", "flight"}, nullptr, 2, kSilent, kBoatEngine,
    SPW_ANIM_LOOP_FLAGS, 1.0f, 4.0f, &kRetboatThrust, nullptr};

// FarmIN and FarmOUT differ only in their type id and name. Unlike the retrieval boat row, they
// pass kSilent in both engine slots and add the glow texture.
const VNSS_VEHICLEROW VNSS_FARMIN_ROW = {
    VNTT_SSC2M4_FARMIN, "SSC2M4_FarmIN", VNSS_VB_SOUND_AT_OBJECT | VNSS_VB_FARM,
    VNSS_TABLE(kFarmNames, kFarmEffects), "Export/Pows/retboat.pow",
    {"geardown", "gearup", "dooropen", "doorclose", "flight"}, nullptr, 2, kSilent, kSilent,
    SPW_ANIM_LOOP_FLAGS, 1.0f, 4.0f, &kRetboatThrust, kFxGlow};
const VNSS_VEHICLEROW VNSS_FARMOUT_ROW = {
    VNTT_SSC2M4_FARMOUT, "SSC2M4_FarmOUT", VNSS_VB_SOUND_AT_OBJECT | VNSS_VB_FARM,
    VNSS_TABLE(kFarmNames, kFarmEffects), "Export/Pows/retboat.pow",
    {"geardown", "gearup", "dooropen", "doorclose", "flight"}, nullptr, 2, kSilent, kSilent,
    SPW_ANIM_LOOP_FLAGS, 1.0f, 4.0f, &kRetboatThrust, kFxGlow};

// The drop ship row and the M variant differ in two ways: the M variant adds VNSS_VB_M, and it
// passes nullptr where this row passes "DropShip".
const VNSS_VEHICLEROW VNSS_DROPSHIP_ROW = {
    VNTT_SSDROPSHIP, "SSDropShip", kDropBehave, VNSS_TABLE(kDropNames, kDropEffects),
    "Export/Pows/Dropship.pow", {kDropAnims[0], kDropAnims[1], kDropAnims[2], kDropAnims[3],
    kDropAnims[4]}, "DropShip", 0, kDropEngine, kSilent, SPW_ANIM_ONCE_FLAGS, 1.0f, 7.0f,
    &kDropThrust, kFxGlow};
const VNSS_VEHICLEROW VNSS_DROPSHIPM_ROW = {
    VNTT_SSDROPSHIPM, "SSDropShipM", kDropBehave | VNSS_VB_M, VNSS_TABLE(kDropNames, kDropEffects),
    "Export/Pows/Dropship.pow", {kDropAnims[0], kDropAnims[1], kDropAnims[2], kDropAnims[3],
    kDropAnims[4]}, nullptr, 0, kDropEngine, kSilent, SPW_ANIM_ONCE_FLAGS, 1.0f, 7.0f,
    &kDropThrust, kFxGlow};

// The cargo rows use kDropEngine for their engine sound, and pass no glow texture.
const VNSS_VEHICLEROW VNSS_CARGOSHIP_ROW = {
    VNTT_SSCARGOSHIP, "SSCargoShip", kCargoBehave, VNSS_TABLE(kCargoNames, kCargoEffects),
    "Export/Pows/Cargo.pow", {kShipAnims[0], kShipAnims[1], kShipAnims[2], kShipAnims[3],
    kShipAnims[4]}, "CargoShip", 4, kDropEngine, kSilent, SPW_ANIM_ONCE_FLAGS, 1.0f, 7.0f,
    &kCargoThrust, nullptr};
const VNSS_VEHICLEROW VNSS_CARGOSHIPM_ROW = {
    VNTT_SSCARGOSHIPM, "SSCargoShipM", kCargoBehave | VNSS_VB_M,
    VNSS_TABLE(kCargoNames, kCargoEffects), "Export/Pows/Cargo.pow",
    {kShipAnims[0], kShipAnims[1], kShipAnims[2], kShipAnims[3], kShipAnims[4]}, nullptr, 4,
    kDropEngine, kSilent, SPW_ANIM_ONCE_FLAGS, 1.0f, 7.0f, &kCargoThrust, nullptr};

// The DS10 rows are the only rows that fill both engine slots, with kDS10Engine and
// kDS10ObjectEngine.
const VNSS_VEHICLEROW VNSS_DS10SHIP_ROW = {
    VNTT_SSDS10SHIP, "SSDS10Ship", kDS10Behave, VNSS_TABLE(kDS10Names, kDS10Effects),
    "Export/Pows/DS10.pow", {kShipAnims[0], kShipAnims[1], kShipAnims[2], kShipAnims[3],
    kShipAnims[4]}, nullptr, 1, kDS10Engine, kDS10ObjectEngine, SPW_ANIM_ONCE_FLAGS, 1.0f, 7.0f,
    &kDS10Thrust, nullptr};
const VNSS_VEHICLEROW VNSS_DS10SHIPM_ROW = {
    VNTT_SSDS10SHIPM, "SSDS10ShipM", kDS10Behave | VNSS_VB_M, VNSS_TABLE(kDS10Names, kDS10Effects),
    "Export/Pows/DS10.pow", {kShipAnims[0], kShipAnims[1], kShipAnims[2], kShipAnims[3],
    kShipAnims[4]}, nullptr, 1, kDS10Engine, kDS10ObjectEngine, SPW_ANIM_ONCE_FLAGS, 1.0f, 7.0f,
    &kDS10Thrust, nullptr};

// The medevac and capture rows both set LATE_ENGINE and put 0.0f where every other row has 1.0f.
// They share kBoatThrust.
const VNSS_VEHICLEROW VNSS_MEDEVAC_ROW = {
    VNTT_MEDEVACBOAT, "MEDEVACBOAT", VNSS_VB_LATE_ENGINE | VNSS_VB_MEDEVAC | VNSS_VB_DESTROYS_OBJECT,
    VNSS_TABLE(kMedevacNames, kMedevacEffects), "Export/Pows/MedEvacBoat.pow",
    {"fly", "land", "dooropen", "doorclose", "liftoff"}, "MedevacBoat", 3, kSilent, kSilent,
    SPW_ANIM_ONCE_FLAGS, 0.0f, 4.0f, &kBoatThrust, kFxGlow};

// The last two animation names are nullptr. The capture effects never use animations 3 or 4.
const VNSS_VEHICLEROW VNSS_CAPTURE_ROW = {
    VNTT_CAPTURESHIP, "CAPTURESHIP", VNSS_VB_LATE_ENGINE | VNSS_VB_CAPTURE | VNSS_VB_DESTROYS_OBJECT,
    VNSS_TABLE(kCaptureNames, kCaptureEffects), "Export/Pows/captureboat.pow",
    {"fly", "deploy", "retract", nullptr, nullptr}, "CaptureShip", 5, kSilent, kSilent,
    SPW_ANIM_ONCE_FLAGS, 0.0f, 4.0f, &kBoatThrust, kFxGlow};

// VNSS_DROPSHIP_ENDGAME_THRUST has the same layout as kDropThrust, but each index is one lower,
// for example I(4) where that model has I(5). Its bottom drop is 3 rather than 20. It shares
// g_dropPhase with kDropThrust.
const VNTHRUST_MODEL VNSS_DROPSHIP_ENDGAME_THRUST = {
    .aBottom = {I(4), I(5), I(6), I(7)},
    .nBottom = 4,
    .aBack = {{I(8), I(10)}, {I(9), I(11)}},
    .nBack = 2,
    .fBottomDrop = 3.0f,
    .nBottomLength = 7,
    .nBackLength = 7,
    .glow = kShipGlow,
    .bLightsTestBlocking = 1,
    .pLightPhase = &g_dropPhase,
};
