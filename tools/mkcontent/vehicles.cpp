// Sequence vehicles of the demo tree: models and the sequences that fly them.
#include "tools/mkcontent/vehicles.h"

#include "platform/files.h"
#include "platform/trace.h"
#include "tools/mkcontent/missioncontent.h"
#include "tools/models/vehicles.h"
#include "tools/writers/pow_writer.h"
#include "tools/writers/sse_writer.h"

namespace {

using namespace vnsse;

// The boat comes down over the unit (the runner's offset puts the origin there), lands, picks
// it up and leaves.
VNWRITE_SSE MedEvac() {
  const VNWRITE_SSE_COMPONENT boat = Component(
      "Boat", {At(0, {60, 0, 40}), At(3, {0, 0, 4}), At(6, {0, 0, 4}), At(8, {0, -60, 40})},
      {When(0, {Task("MEDEVACBOAT", "Medevac"), Send("Medevac", "MedevacStartBottomThrust"),
                Send("Medevac", "MedevacStartBackThrust"), Send("Medevac", "Fly")}),
       When(3, {Send("Medevac", "Land"), Send("Medevac", "DoorOpen")}),
       When(4, {Send("Medevac", "PickUp")}),
       When(5, {Send("Medevac", "DoorClose")}),
       When(6, {Send("Medevac", "LiftOff")})});
  return {"Med_Evac", 8 * kSecond, {boat, Component("WoundedZRPoint", {At(0, {0, 0, 0})})}};
}

VNWRITE_SSE Capture() {
  const VNWRITE_SSE_COMPONENT ship = Component(
      "Ship", {At(0, {60, 0, 40}), At(3, {0, 0, 8}), At(5, {0, 0, 8}), At(8, {0, -60, 40})},
      {When(0, {Task("CAPTURESHIP", "Capture"), Send("Capture", "CaptureStartBottomThrust"),
                Send("Capture", "CapShipFly")}),
       When(3, {Send("Capture", "CapShipDeploy")}),
       When(4, {Send("Capture", "CapShipPickUpBug")})});
  return {"Specimen_Capture", 8 * kSecond, {ship}};
}

// A drop ship flies in, lands, opens its doors, closes them and stays.
VNWRITE_SSE DropShip() {
  const VNWRITE_SSE_COMPONENT ship = Component(
      "Ship", {At(0, {0, 80, 40}), At(3, {0, 0, 6}), At(10, {0, 0, 6})}, vnMKCONTENT_DropShipLandingKeys());
  return {"DropShip_Land", VNMKCONTENT_DROPSHIP_TICKS, {ship}};
}

// A retrieval boat flies into the farm and sets down on the landing spot that the mission script
// hands over; it turns on the way down.
VNWRITE_SSE FarmIn() {
  const VNWRITE_SSE_COMPONENT boat = Component(
      "Boat", {At(0, {0, 60, 40}), At(4, {0, 0, 10})},
      {When(0, {Task("SSC2M4_FarmIN", "Farm"), Send("Farm", "CreateDObject", "Boat"),
                Send("Farm", "StartBottomThrusters"), Send("Farm", "StartBackThrusters"),
                Send("Farm", "Fly")}),
       When(3, {Send("Farm", "StopBackThrusters"), Send("Farm", "GearDown")}),
       When(4, {Send("Farm", "UnbindDObject"), Send("Farm", "Land")}),
       When(5, {Send("Farm", "StopBottomThrusters"), Send("Farm", "DoorOpen")})});
  return {"C2M4_FarmIn", VNMKCONTENT_FARM_TICKS, {boat}};
}

bool Write(const std::string& path, const VNWRITE_SSE& sse) { return vnWRITE_Sse(path, sse); }

}  // namespace

bool vnMKCONTENT_Vehicles(const std::string& root) {
  // The terrain made the folder "EXPORT"; the game's lookups ignore case.
  const std::string exp = root + "/EXPORT";
  // Made through the platform, which finds a folder of the same name in any letter case.
  bool ok = PLAT_MakeDirectory(exp.c_str()) && PLAT_MakeDirectory((exp + "/Pows").c_str()) &&
            PLAT_MakeDirectory((exp + "/SSE").c_str());
  for (const vnMODEL& m : vnMODELS_SequenceVehicles())
    ok = ok && vnWRITE_POW(exp + "/Pows/" + m.name + ".pow", m);
  ok = ok && Write(exp + "/SSE/Med_Evac.SSE", MedEvac());
  ok = ok && Write(exp + "/SSE/Specimen_Capture.SSE", Capture());
  ok = ok && Write(exp + std::string(VNMKCONTENT_DROPSHIP_SSE).substr(6), DropShip());
  ok = ok && Write(exp + std::string(VNMKCONTENT_FARM_SSE).substr(6), FarmIn());
  if (!ok) PLAT_Trace("vnMKCONTENT_Vehicles: could not write the sequence vehicles\n");
  return ok;
}
