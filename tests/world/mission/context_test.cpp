/*
 * Checks that each service of the running mission has its own field in the shared mission context,
 * and that each getter reads that field. The kSlots table gives three lambdas per service. One
 * enters a service: through vnMISSCONT_SetWorld for the controller, scene and platoon, by writing
 * the context field directly for the unit manager, path planner and HUD, and through its own
 * setter otherwise. The second calls the public getter, and the third reads the context field. The
 * fixture resets the context around every test so that no pointer carries over from another test.
 */
#include <gtest/gtest.h>

#include "interface/hud/hudtask.h"
#include "world/mission/context.h"
#include "world/mission/misscont.h"
#include "world/mission/missiondef.h"
#include "world/mission/missiontasks.h"
#include "world/mission/overlay.h"
#include "world/mission/smoketrail.h"
#include "world/mover/mover.h"
#include "world/unitman/unitman.h"

namespace {

// One service of the running mission: how it is entered (its setter, or the field itself for the
// services that enter themselves when they start), its getter and its field in the context.
struct Slot {
  const char* name;
  // Takes an untyped address and casts it to the service's own type with As, so one dummy char can
  // stand for every kind of service.
  void (*enter)(void* service);
  const void* (*get)();
  // Reads the context directly, which catches a getter that returns a correct-looking value from
  // somewhere other than the field.
  const void* (*field)(const VNMISSION_CONTEXT& c);
};

// Only a static_cast from void*; the tests never dereference the result, so any address will do.
template <typename T>
T* As(void* p) {
  return static_cast<T*>(p);
}

const Slot kSlots[] = {
    {"controller",
     [](void* p) {
       // Only the controller member is set and the other two are null, so after the per-iteration
       // reset only this slot's field may be non-null.
       const VNMISSION_WORLD w{As<SGE_TASK>(p), nullptr, nullptr};
       vnMISSCONT_SetWorld(&w);
     },
     []() -> const void* { return vnMISSCONT_GetTask(); },
     [](const VNMISSION_CONTEXT& c) -> const void* { return c.pController; }},
    {"scene",
     [](void* p) {
       const VNMISSION_WORLD w{nullptr, As<SPW_SCENE>(p), nullptr};
       vnMISSCONT_SetWorld(&w);
     },
     []() -> const void* { return vnMISSCONT_GetScene(); },
     [](const VNMISSION_CONTEXT& c) -> const void* { return c.pScene; }},
    {"platoon",
     [](void* p) {
       const VNMISSION_WORLD w{nullptr, nullptr, As<VNPLATOON>(p)};
       vnMISSCONT_SetWorld(&w);
     },
     []() -> const void* { return vnMISSCONT_GetPlatoon(); },
     [](const VNMISSION_CONTEXT& c) -> const void* { return c.pPlatoon; }},
    {"mission definition", [](void* p) { vnMISSCONT_SetMissionDef(As<VNMISSION_DEF>(p)); },
     []() -> const void* { return vnMISSCONT_GetMissionDef(); },
     [](const VNMISSION_CONTEXT& c) -> const void* { return c.pDef; }},
    {"unit manager", [](void* p) { vnMISSION_Context().pUnitManager = As<SGE_TASK>(p); },
     []() -> const void* { return vnUNITMAN_GetTask(); },
     [](const VNMISSION_CONTEXT& c) -> const void* { return c.pUnitManager; }},
    {"path planner", [](void* p) { vnMISSION_Context().pPlanner = As<VNMOVER_PLANNER>(p); },
     []() -> const void* { return vnMOVER_GetPathPlanner(); },
     [](const VNMISSION_CONTEXT& c) -> const void* { return c.pPlanner; }},
    {"retrieval boats", [](void* p) { vnMISSCONT_SetRetBoatManager(As<SGE_TASK>(p)); },
     []() -> const void* { return vnMISSCONT_GetRetBoatManager(); },
     [](const VNMISSION_CONTEXT& c) -> const void* { return c.pRetBoats; }},
    {"script", [](void* p) { vnMISSCONT_SetMissionTask(As<SGE_TASK>(p)); },
     []() -> const void* { return vnMISSCONT_GetMissionTask(); },
     [](const VNMISSION_CONTEXT& c) -> const void* { return c.pScript; }},
    {"air explosion", [](void* p) { vnMISSCONT_SetAirExplosionTask(As<SGE_TASK>(p)); },
     []() -> const void* { return vnMISSCONT_GetAirExplosionTask(); },
     [](const VNMISSION_CONTEXT& c) -> const void* { return c.pAirExplosion; }},
    {"camera", [](void* p) { vnMISSCONT_SetCameraTask(As<SGE_TASK>(p)); },
     []() -> const void* { return vnMISSCONT_GetCameraTask(); },
     [](const VNMISSION_CONTEXT& c) -> const void* { return c.pCamera; }},
    {"smoke trail", [](void* p) { vnMISSCONT_SetSmokeTrailTask(As<SGE_TASK>(p)); },
     []() -> const void* { return vnMISSCONT_GetSmokeTrailTask(); },
     [](const VNMISSION_CONTEXT& c) -> const void* { return c.pSmokeTrail; }},
    {"overlay", [](void* p) { vnMISSCONT_SetOverlayTask(As<SGE_TASK>(p)); },
     []() -> const void* { return vnMISSCONT_GetOverlayTask(); },
     [](const VNMISSION_CONTEXT& c) -> const void* { return c.pOverlay; }},
    {"effect draw list", [](void* p) { vnMISSCONT_SetAttachDisplay(As<VNFX_ATTACHLIST>(p)); },
     []() -> const void* { return vnMISSCONT_GetAttachDisplay(); },
     [](const VNMISSION_CONTEXT& c) -> const void* { return c.pAttachDisplay; }},
    {"particle jets", [](void* p) { vnMISSCONT_SetParticleJetTask(As<SGE_TASK>(p)); },
     []() -> const void* { return vnMISSCONT_GetParticleJetTask(); },
     [](const VNMISSION_CONTEXT& c) -> const void* { return c.pParticleJets; }},
    {"ambush zones", [](void* p) { vnMISSCONT_SetAmbushZoneTask(As<SGE_TASK>(p)); },
     []() -> const void* { return vnMISSCONT_GetAmbushZoneTask(); },
     [](const VNMISSION_CONTEXT& c) -> const void* { return c.pAmbushZones; }},
    {"camera object", [](void* p) { vnMISSCONT_SetCameraDObject(As<SPW_DOBJECT>(p)); },
     []() -> const void* { return vnMISSCONT_GetCameraDObject(); },
     [](const VNMISSION_CONTEXT& c) -> const void* { return c.pCameraObject; }},
    {"display", [](void* p) { vnMISSCONT_SetDisplay(As<SPW_VDISPLAY>(p)); },
     []() -> const void* { return vnMISSCONT_GetDisplay(); },
     [](const VNMISSION_CONTEXT& c) -> const void* { return c.pDisplay; }},
    {"HUD", [](void* p) { vnMISSION_Context().pHud = As<SGE_TASK>(p); },
     []() -> const void* { return vnHUD_GetObject(); },
     [](const VNMISSION_CONTEXT& c) -> const void* { return c.pHud; }},
    {"user input", [](void* p) { vnMISSCONT_SetUserInputTask(As<SGE_TASK>(p)); },
     []() -> const void* { return vnMISSCONT_GetUserInputTask(); },
     [](const VNMISSION_CONTEXT& c) -> const void* { return c.pUserInput; }},
};

class MissionContext : public ::testing::Test {
 protected:
  // Value-initialising the context nulls every service pointer, so each test starts with all 19
  // slots empty.
  void SetUp() override { vnMISSION_Context() = {}; }
  void TearDown() override { vnMISSION_Context() = {}; }
};

TEST_F(MissionContext, EachServiceHasItsOwnFieldAndItsGetterReadsIt) {
  // Its address serves only as a distinct non-null pointer to compare against.
  char service = 0;  // only addressed, never followed
  for (const Slot& entered : kSlots) {
    // Reset before each entry, so the slot entered in the previous iteration does not show up as a
    // stray non-null field.
    vnMISSION_Context() = {};
    entered.enter(&service);
    for (const Slot& s : kSlots) {
      // When "camera" is entered, for example, the camera field and getter must equal &service and
      // the other 18 slots must read null. A setter that writes a second field, or a getter that
      // reads a neighbouring one, fails here and is named in the message.
      const void* want = &s == &entered ? &service : nullptr;
      EXPECT_EQ(s.field(vnMISSION_Context()), want) << entered.name << " entered, " << s.name;
      EXPECT_EQ(s.get(), want) << entered.name << " entered, " << s.name;
    }
  }
}

TEST_F(MissionContext, ClearingTheWorldLeavesTheServices) {
  char controller = 0, overlay = 0;
  // The world carries only a controller; the overlay is entered separately through its own setter.
  const VNMISSION_WORLD w{reinterpret_cast<SGE_TASK*>(&controller), nullptr, nullptr};
  vnMISSCONT_SetWorld(&w);
  vnMISSCONT_SetOverlayTask(reinterpret_cast<SGE_TASK*>(&overlay));
  // A null world clears what SetWorld owns, so the controller reads back null, while the overlay
  // task set apart from the world keeps its value.
  vnMISSCONT_SetWorld(nullptr);
  EXPECT_EQ(vnMISSCONT_GetTask(), nullptr);
  EXPECT_EQ(vnMISSCONT_GetOverlayTask(), reinterpret_cast<SGE_TASK*>(&overlay));
}

}  // namespace
