// The farms of mission C2M4: their settlers, boats, domes and screams, over the mission's state.
#include "missions/scripts/c2m4farms.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string_view>

#include "engine/dobject/dobject.h"
#include "engine/kernel/frametime.h"
#include "engine/object/object.h"
#include "missions/control/services/services.h"
#include "missions/control/controller/state.h"
#include "missions/control/services/striketeam.h"
#include "missions/control/vehicles/vehicles.h"
#include "missions/scripts/c2m4.h"
#include "missions/scripts/frame.h"
#include "platform/random.h"
#include "platform/text.h"
#include "platform/trace.h"
#include "shell/sound/sound.h"
#include "shell/state.h"
#include "terran/handler.h"
#include "terran/infantry.h"
#include "world/bstar/bstar.h"
#include "world/bstar/search.h"
#include "world/mission/accessors.h"
#include "world/mission/context.h"
#include "world/mission/misscont.h"
#include "world/mover/mover.h"
#include "world/platoon/platman.h"
#include "world/unitman/unitman.h"
#include "world/unitman/unitmsg.h"
#include "world/unittype/attributes.h"
#include "world/unittype/unittype.h"

namespace {

// Prefix that the farm traces carry.
constexpr char kName[] = "C2M4";
// Every farm loads its own copy of this arrival sequence and of the departure one below, in
// vnC2M4_LoadFarmSequences.
constexpr char kArrivalFile[] = "Export/SSE/c2m4/c2m4_FarmerIN.SSE";
constexpr char kDepartureFile[] = "Export/SSE/c2m4/c2m4_FarmerOUT.SSE";
// Attack nodes are named with the 1-based farm number: "farmA3" belongs to farm index 2.
constexpr char kAttackFormat[] = "farmA%d";
constexpr char kAttackPrefix[] = "farmA";
// The ship's shared door animation.
constexpr char kDoorAnimation[] = "dooropen";
constexpr uint32_t kDoorAnimationFlags = 9;

// After each scream, Waiting sets the next interval to 1.5 s plus 2.5 s times vnMISSION_Rand01();
// a farm's first interval is the bare 1.5 s.
constexpr float kScreamInterval = 1.5f, kScreamSpread = 2.5f;
// A scattered scream moves its x and y each by 16 times a random sign and a random factor away
// from the farm's centre.
constexpr float kScreamScatter = 16.0f;
// Seconds between bug dispatches to a domed farm, counted only once SGF_C2M4_WAVE3 is done.
constexpr float kAttackPeriod = 5.0f;
// Only computer units within this distance of the farm's centre are sent; the test compares
// squared distances.
constexpr float kBugReach = 60.0f;
// Ferrand must come within this distance of the farm's beacon node before the greeting farm opens
// its boat door.
constexpr float kFerrandReach = 20.0f;
constexpr float kHouseReach = 1.5f;  // times the house region's radius
// Steady shimmer: fShimmer wraps at 2 s and the cosine's argument is fShimmer times pi. At 0 s,
// cos is 1 and the level is 0.85 - 2 * 0.3 = 0.25. At 1 s, cos is -1 and the level is 0.85. So the
// steady floor equals the wave's own minimum.
constexpr float kShimmerPeriod = 2.0f;
constexpr float kShimmerTop = 0.85f, kShimmerSwing = 0.3f, kShimmerSteadyFloor = 0.25f;
// Settlers get link type 4 twice: as their unit attribute and as their mover's link type.
constexpr float kSettlerPathAbility = 4.0f;
// Settlers led to Ferrand aim at his position plus 2 * (1 + sign * factor) in x and y. With sign
// -1 and factor 0.25, the offset is 2 * 0.75 = 1.5.
constexpr float kAroundFerrand = 2.0f;
// A settler waits hidden and out of the player's hands: neither selectable nor selected; its
// model trades object flag 0x80 for its near detail.
constexpr uint32_t kSettlerNotPlayers = VNUNIT_F_SELECTABLE | VNUNIT_F_SELECTED;
constexpr uint32_t kSettlerObjectDropped = 0x80;
// What a bug sent to a farm is not: an item, a weapon, a projectile or out of play.
constexpr uint32_t kNotABug = VNUNIT_F_WEAPON | VNUNIT_F_ITEM | VNUNIT_F_PROJECTILE;

// The farm's own delays (strict greater-than).
constexpr float kDropshipDelay = 10.0f;
// Each delay counts from fTimer, which every vnC2M4_FarmStep and every lead resets to zero.
constexpr float kDoorDelay = 2.0f;
// The first settler out waits 2 s after the door step; each one after it waits 1 s after the
// previous lead.
constexpr float kFirstOut = 2.0f, kNextOut = 1.0f;
constexpr float kTakeOffDelay = 5.0f;
constexpr float kDomeDelay = 2.0f;
constexpr float kGreetingDelay = 2.0f;

// F and D do no bounds check; public entry points test the farm with Valid first.
VNC2M4_FARM& F(VNC2M4_STATE* s, int32_t farm) { return s->aFarms[farm]; }
const VNC2M4_FARMDEF& D(int32_t farm) { return VNC2M4_FARM_TABLE[farm]; }
bool Valid(int32_t farm) { return farm >= 0 && farm < VNC2M4_FARMS; }

// Returns null when no network is current or no node has the name.
BSTAR_Node* Node(const char* name) {
  BSTAR_Network* network = BSTAR_CurrentNetwork;
  return network ? BSTAR_FindNodeByName(network, name) : nullptr;
}

// Points the unit's mover heading along +x; a missing unit or mover is skipped.
void Face(uint32_t id) {
  if (VNUNIT* unit = vnMISSION_Unit(id); unit && unit->pMove) unit->pMove->vHeading = {1.0f, 0.0f, 0.0f};
}

bool IsChild(int32_t type) { return type == VN_UNIT_TYPE_TERRAN_CHILD; }
// The civilians alternate: even male, odd female.
bool IsFemale(int32_t type) { return !IsChild(type) && (type - VN_UNIT_TYPE_TERRAN_CIVILIAN) % 2; }

// Scales all four components, alpha included, by level, so level 0 zeroes the colour entirely. It
// also sets SPW_DOBJ_OWN_COLOUR so that colourA is the one used.
void SetObjectColour(SPW_DOBJECT* object, const SPW_COLOUR& base, float level) {
  if (!object) return;
  object->colourA = {base.r * level, base.g * level, base.b * level, base.a * level};
  object->fFlags |= SPW_DOBJ_OWN_COLOUR;
}

// A farm's beacon icon is VNC2M4_ICON_BEACON + farm, so farm 2 uses icon 6; -1 leaves the map
// pointer alone.
void Beacon(VNC2M4_STATE* s, int32_t farm, bool flash) {
  if (flash)
    vnMISSION_FlashMark(s, VNC2M4_ICON_BEACON + farm, -1);
  else
    vnMISSION_DimMark(s, VNC2M4_ICON_BEACON + farm, -1);
}

// Visitor for BSTAR_ForEachNamedNode; it returns 1 on every path. It compares the name's first
// five characters without case, then parses the number after the prefix; sizeof(kAttackPrefix) - 1
// is the prefix length without its terminator. Numbers outside 1..VNC2M4_FARMS are ignored.
int32_t AttackNode(BSTAR_Network*, BSTAR_Node* node, void* user) {
  auto* s = static_cast<VNC2M4_STATE*>(user);
  const std::string_view name = node->szName;
  constexpr std::string_view prefix = kAttackPrefix;
  if (!PLAT_EqualNoCase(name.substr(0, prefix.size()), prefix)) return 1;
  int32_t n = 0;
  if (std::sscanf(node->szName + sizeof(kAttackPrefix) - 1, "%d", &n) != 1 || n < 1 ||
      n > VNC2M4_FARMS)
    return 1;
  vnC2M4_AddAttackNode(s, n - 1, node);
  return 1;
}

// Visits every node named "farmA1" up to "farmA<VNC2M4_FARMS>". Several nodes with one name all go
// to that farm, until vnC2M4_AddAttackNode's cap drops the rest.
void CollectAttackNodes(VNC2M4_STATE* s) {
  BSTAR_Network* network = BSTAR_CurrentNetwork;
  if (!network) return;
  for (int32_t n = 1; n <= VNC2M4_FARMS; ++n) {
    char name[BSTAR_NAME_SIZE + 8];
    std::snprintf(name, sizeof name, kAttackFormat, n);
    BSTAR_ForEachNamedNode(network, name, AttackNode, s);
  }
}

// Dome sounds at the farm's centre.
int32_t DomeSound(VNC2M4_STATE* s, int32_t farm, int32_t sound, bool own) {
  return vnC2M4_PlaySound(s, sound, nullptr, &D(farm).vCentre, own);
}

// Owned, so the rising sound's end reaches vnC2M4_FarmSoundEnded, which swaps in the steady sound.
// The dome appears at colour level 0 and Shimmer brings it up from the next frame.
void RaiseDome(VNC2M4_STATE* s, int32_t farm) {
  VNC2M4_FARM& f = F(s, farm);
  f.dwFlags |= VNC2M4_FARM_DOME_RISING;
  f.nDomeChannel = DomeSound(s, farm, VNC2M4_SOUND_DOME_RISING, true);
  if (f.pDome) {
    f.pDome->fFlags &= ~SPW_DOBJ_HIDDEN;
    SetObjectColour(f.pDome, f.domeColour, 0.0f);
  }
}

// Final state of a lowered dome: no channel held, the DOME and FALLING bits cleared, the object
// hidden, and the shimmer restarted from 0 for the next raise.
void DomeDown(VNC2M4_FARM& f) {
  f.nDomeChannel = -1;
  f.fShimmer = 0.0f;
  f.dwFlags &= ~(VNC2M4_FARM_DOME | VNC2M4_FARM_DOME_FALLING);
  if (f.pDome) f.pDome->fFlags |= SPW_DOBJ_HIDDEN;
}

// The dome is down when its sound ends; a sound that found no channel would hold the settlers
// under it for good, so without one it is down at once.
void LowerDome(VNC2M4_STATE* s, int32_t farm) {
  VNC2M4_FARM& f = F(s, farm);
  f.dwFlags |= VNC2M4_FARM_DOME_FALLING;
  // The steady sound this farm still names is stopped before the falling sound takes a channel.
  if (f.nDomeChannel != -1) vnSOUND_StopChannel(f.nDomeChannel);
  f.nDomeChannel = DomeSound(s, farm, VNC2M4_SOUND_DOME_FALLING, true);
  if (f.nDomeChannel == -1) DomeDown(f);
}

// While the dome rises or falls, its level flickers randomly between 0 and 0.85 each frame. Once
// settled, it follows the 2 s cosine wave between 0.25 and 0.85.
void Shimmer(VNC2M4_FARM& f) {
  f.fShimmer += SGE_GetFrameTime();
  const bool moving = f.dwFlags & (VNC2M4_FARM_DOME_RISING | VNC2M4_FARM_DOME_FALLING);
  float level;
  if (moving) {
    level = kShimmerTop * vnMISSION_Rand01();
  } else {
    if (f.fShimmer > kShimmerPeriod) f.fShimmer -= kShimmerPeriod;
    level = kShimmerTop - (std::cos(f.fShimmer * 0.5f * 2.0f * 3.14159265f) + 1.0f) * kShimmerSwing;
  }
  level = std::clamp(level, moving ? 0.0f : kShimmerSteadyFloor, kShimmerTop);
  SetObjectColour(f.pDome, f.domeColour, level);
}

// The start record of a farm's boats: the ship, its pad, its heading.
struct BoatStart {
  VNSS_FARM_RECORD record;
  SPW_VECTOR pad;
};

// Builds the boat's start record from the farm's ship name, pad centre and heading, starts the
// sequence, and offsets it to the pad. With no pad or no definition it returns null and leaves
// *runner untouched.
SGE_TASK* StartBoat(int32_t farm, VNSS_DEF* def, VNSS_HANDLE* runner) {
  const BSTAR_Node* pad = Node(D(farm).pszPad);
  if (!pad) {
    PLAT_Trace("%s: no pad \"%s\"; farm %d's boat stays away\n", kName, D(farm).pszPad, farm + 1);
    return nullptr;
  }
  if (!def) {
    PLAT_Trace("%s: no boat sequence for farm %d\n", kName, farm + 1);
    return nullptr;
  }
  // The boat reads its record while its runner starts.
  const VNSS_FARM_RECORD record{D(farm).pszShip, &pad->vCentre.x, {0, 0}, D(farm).fHeading};
  SGE_TASK* task = vnSS_Start(def, SGE_PtrParam(&record), 0);
  *runner = task ? vnSS_Handle(task) : VNSS_HANDLE{};
  if (task) vnSS_SetOffset(task, &pad->vCentre);
  return task;
}

// Rewinds the ship's door animation to frame 0 before playing it, so a second opening on retrieval
// starts from closed. The door sound plays at the pad node even when the scene or ship is not
// found.
void OpenDoor(VNC2M4_STATE* s, int32_t farm) {
  SPW_SCENE* scene = vnMISSCONT_GetScene();
  if (SPW_DOBJECT* ship = scene ? SPW_FindObjectByName(scene, D(farm).pszShip) : nullptr) {
    const int32_t anim = SPW_FindAnimationByName(ship, kDoorAnimation);
    SPW_SetAnimationTimeFrames(ship, anim, 0.0f);
    SPW_PlayAnimation(ship, anim, -1, SPW_DefaultNodeProc, 0, kDoorAnimationFlags, 1.0f);
  }
  vnC2M4_PlaySound(s, VNC2M4_SOUND_SHIP_DOOR, D(farm).pszPad, nullptr, false);
}

// A farm's runners: an ended one is forgotten, the arrival's end lands the boat. The frame hands
// a sequence's end only to the head's slots; the farms' twelve runners are watched here.
void WatchBoats(VNC2M4_STATE* s, int32_t farm) {
  VNC2M4_FARM& f = F(s, farm);
  // A runner that no longer resolves has ended. The arrival's end sets LANDED once, through
  // vnC2M4_FarmStep, which also resets the timer and stops the beacon sound.
  if (f.arrivalRunner.pTask && !vnSS_Resolve(f.arrivalRunner)) {
    f.arrivalRunner = {};
    if (!(f.dwFlags & VNC2M4_FARM_LANDED)) vnC2M4_FarmStep(s, VNC2M4_FARM_LANDED, farm);
  }
  if (f.departureRunner.pTask && !vnSS_Resolve(f.departureRunner)) f.departureRunner = {};
}

// Items 4 and 5 of the arrival: the boat leaves once empty, the dome rises over the settlers.
// The dome waits for the boat: sealed first, the farm would finish with its boat on the pad.
// Settlers who died aboard leave nobody to lead out, and the boat goes.
void TakeOffAndSeal(VNC2M4_STATE* s, int32_t farm) {
  VNC2M4_FARM& f = F(s, farm);
  // The boat leaves 5 s after the farm's last step or lead, once nobody is left aboard or nobody
  // is alive.
  if (!(f.dwFlags & VNC2M4_FARM_TAKE_OFF) && (f.nOnBoard == 0 || f.nAlive == 0) &&
      f.fTimer > kTakeOffDelay)
    vnC2M4_FarmStep(s, VNC2M4_FARM_TAKE_OFF, farm);
  // The dome waits until every living settler is counted in the house, and 2 s after both the
  // take-off step and the last arrival, since each resets fTimer. With 4 alive and 4 in the house,
  // it rises 2 s later.
  if (!(f.dwFlags & VNC2M4_FARM_DOME_UP) && f.nInHouse == f.nAlive && f.fTimer > kDomeDelay &&
      (f.dwFlags & VNC2M4_FARM_TAKE_OFF)) {
    if (f.nAlive) vnC2M4_FarmStep(s, VNC2M4_FARM_DOME_UP, farm);
    // Finished even with nobody alive to seal, so the next vnC2M4_UpdateFarm clears ENABLED.
    f.nKind = VNC2M4_FARM_FINISHED;
  }
}

void Greeting(VNC2M4_STATE* s, int32_t farm) {
  VNC2M4_FARM& f = F(s, farm);
  // In this path the door opens only here, once Ferrand stands near the beacon after landing. The
  // settlers stay aboard until he comes.
  if (!(f.dwFlags & VNC2M4_FARM_FERRAND_AT_PAD) && (f.dwFlags & VNC2M4_FARM_LANDED) &&
      vnMISSCONT_IsUnitNearNode(s->dwFerrand, D(farm).pszBeacon, nullptr, kFerrandReach)) {
    Beacon(s, farm, false);
    vnMISSION_DimMark(s, -1, VNC2M4_POINTER_FARM);
    vnC2M4_FarmStep(s, VNC2M4_FARM_DOOR, farm);
    f.dwFlags |= VNC2M4_FARM_FERRAND_AT_PAD;
  }
  // Until vnC2M4_GreetingEnded sets MOVE_ON, settlers are led one by one from the pad toward
  // Ferrand, each placed at the pad first.
  if (!(f.dwFlags & VNC2M4_FARM_MOVE_ON) && f.nOnBoard && (f.dwFlags & VNC2M4_FARM_DOOR) &&
      f.fTimer > (f.nOnBoard == f.nAlive ? kFirstOut : kNextOut)) {
    vnC2M4_LeadSettler(s, farm, 1, VNC2M4_TO_FERRAND, &f.nOnBoard);
    f.fTimer = 0.0f;
  }
  // Two seconds after the last settler leaves the boat, the greeting plays and the house trigger
  // is switched on.
  if (!(f.dwFlags & VNC2M4_FARM_GREETED) && f.nOnBoard == 0) {
    if (f.fTimer > kGreetingDelay) {
      vnC2M4_FarmStep(s, VNC2M4_FARM_GREETED, farm);
      vnC2M4_SwitchNode(D(farm).pszHouse, 1);
    }
  } else if (f.nOnBoard && (f.dwFlags & VNC2M4_FARM_MOVE_ON) && f.fTimer > kNextOut) {
    vnC2M4_LeadSettler(s, farm, 0, VNC2M4_PAD_TO_HOUSE, &f.nOnBoard);
    f.fTimer = 0.0f;
  }
  TakeOffAndSeal(s, farm);
}

// The boat is called 10 s after the beacon step, and its door opens 2 s after it lands.
void DropshipAndDoor(VNC2M4_STATE* s, int32_t farm) {
  VNC2M4_FARM& f = F(s, farm);
  if (!(f.dwFlags & VNC2M4_FARM_DROPSHIP) && (f.dwFlags & VNC2M4_FARM_BEACON) &&
      f.fTimer > kDropshipDelay)
    vnC2M4_FarmStep(s, VNC2M4_FARM_DROPSHIP, farm);
  if (!(f.dwFlags & VNC2M4_FARM_DOOR) && (f.dwFlags & VNC2M4_FARM_LANDED) && f.fTimer > kDoorDelay)
    vnC2M4_FarmStep(s, VNC2M4_FARM_DOOR, farm);
}

void Arrival(VNC2M4_STATE* s, int32_t farm) {
  VNC2M4_FARM& f = F(s, farm);
  DropshipAndDoor(s, farm);
  // Every settler is placed at the pad and walked to the house, the first 2 s after the door and
  // the rest 1 s apart.
  if (f.nOnBoard && (f.dwFlags & VNC2M4_FARM_DOOR) &&
      f.fTimer > (f.nOnBoard == f.nAlive ? kFirstOut : kNextOut)) {
    vnC2M4_LeadSettler(s, farm, 1, VNC2M4_PAD_TO_HOUSE, &f.nOnBoard);
    f.fTimer = 0.0f;
  }
  TakeOffAndSeal(s, farm);
}

void Retrieval(VNC2M4_STATE* s, int32_t farm) {
  VNC2M4_FARM& f = F(s, farm);
  DropshipAndDoor(s, farm);
  // The dome is lowered 2 s after the door opens.
  if (!(f.dwFlags & VNC2M4_FARM_DOME_DOWN) && (f.dwFlags & VNC2M4_FARM_DOOR) &&
      f.fTimer > kDoorDelay)
    vnC2M4_FarmStep(s, VNC2M4_FARM_DOME_DOWN, farm);
  // Settlers leave the house only once DomeDown has cleared the DOME bit. Each is placed at the
  // house centre and walked to the pad.
  if (f.nInHouse && !(f.dwFlags & VNC2M4_FARM_DOME) && (f.dwFlags & VNC2M4_FARM_DOOR) &&
      f.fTimer > (f.nInHouse == f.nAlive ? kFirstOut : kNextOut)) {
    vnC2M4_LeadSettler(s, farm, 1, VNC2M4_HOUSE_TO_PAD, &f.nInHouse);
    f.fTimer = 0.0f;
  }
  // Here nOnBoard counts boardings reported by vnC2M4_FarmArea, upward from 0. If every settler
  // dies, 0 >= 0 lets the boat go.
  if (!(f.dwFlags & VNC2M4_FARM_TAKE_OFF) && f.nOnBoard >= f.nAlive && f.fTimer > kTakeOffDelay) {
    vnC2M4_FarmStep(s, VNC2M4_FARM_TAKE_OFF, farm);
    f.nKind = VNC2M4_FARM_FINISHED;
    f.dwFlags |= VNC2M4_FARM_RETRIEVED;
  }
}

void Waiting(VNC2M4_STATE* s, int32_t farm) {
  VNC2M4_FARM& f = F(s, farm);
  f.fScreamTimer += SGE_GetFrameDelta();
  // Screams start only after SGF_C2M4_COMMS_ONLINE. There is at most one per interval, and never
  // more at once than the farm has living settlers.
  if (f.nScreaming < f.nAlive && vnMISSION_Done(s, SGF_C2M4_COMMS_ONLINE) &&
      f.fScreamTimer > f.fScreamInterval) {
    vnC2M4_SettlerScream(s, farm, 1);
    f.fScreamTimer = 0.0f;
    f.fScreamInterval = kScreamInterval + kScreamSpread * vnMISSION_Rand01();
  }
}

// A zero id returns -1 at once, so the zeroed slots of killed settlers never match.
int32_t FarmOf(const VNC2M4_STATE* s, uint32_t unitId) {
  for (int32_t farm = 0; unitId && farm < VNC2M4_FARMS; ++farm)
    for (uint32_t id : s->aFarms[farm].adwSettlers)
      if (id == unitId) return farm;
  return -1;
}

// Children say nothing. Each sex alternates between two thanks sounds, base + 0 then base + 1,
// through its own cycle counter.
void Thanks(VNC2M4_STATE* s, const VNUNIT* settler) {
  if (IsChild(settler->nType)) return;
  const bool female = IsFemale(settler->nType);
  uint32_t& cycle = s->anCycles[female ? VNC2M4_CYCLE_FEMALE_THANKS : VNC2M4_CYCLE_MALE_THANKS];
  const int32_t sound =
      (female ? VNC2M4_SOUND_FEMALE_THANKS : VNC2M4_SOUND_MALE_THANKS) + static_cast<int32_t>(cycle);
  cycle = (cycle + 1) % 2;
  vnC2M4_PlaySound(s, sound, nullptr, &settler->vPos, false);
}

// Called with 1 when the greeting farm starts and with 0 when its greeting ends.
void Protect(VNC2M4_STATE* s, int32_t farm, int32_t on) {
  for (uint32_t id : F(s, farm).adwSettlers) vnMISSION_ToUnit(id, SGM_TERUNIT_SET_FLAG10000, on);
}

}  // namespace

// Turns the node's VNMOVER_REGION_TRIGGER bit on or off; a missing node is only traced.
void vnC2M4_SwitchNode(const char* name, int32_t on) {
  BSTAR_Node* node = Node(name);
  if (!node) {
    PLAT_Trace("%s: no node \"%s\" to switch %s\n", kName, name, on ? "on" : "off");
    return;
  }
  if (on)
    node->dwFlags |= VNMOVER_REGION_TRIGGER;
  else
    node->dwFlags &= ~VNMOVER_REGION_TRIGGER;
}

// Nodes beyond VNC2M4_MAX_ATTACK_NODES are traced and dropped. The stored pointers point into the
// current network.
bool vnC2M4_AddAttackNode(VNC2M4_STATE* s, int32_t farm, const BSTAR_Node* node) {
  if (!Valid(farm) || !node) return false;
  VNC2M4_FARM& f = F(s, farm);
  if (f.nAttackNodes >= VNC2M4_MAX_ATTACK_NODES) {
    PLAT_Trace("C2M4: Ignoring attack node for farm %d\n", farm + 1);
    return false;
  }
  f.apAttackNodes[f.nAttackNodes++] = node;
  return true;
}

void vnC2M4_CreateSettlers(VNC2M4_STATE* s, int32_t farm) {
  VNC2M4_FARM& f = F(s, farm);
  // k is 0 to 2, so a farm gets 3 to 5 settlers and 0 to k + 1 children, which leaves at least two
  // adults. With k = 1 there are 4 settlers and 0 to 2 children, and the children take the lowest
  // slots.
  const int32_t k = PLAT_Rand() % 3;
  const int32_t count = k + 3;
  const int32_t children = PLAT_Rand() % (k + 2);
  const VNPLAYER* human = vnUNITMAN_GetHumanPlayer();
  bool firstAdult = true;
  f.nCreated = 0;
  for (int32_t slot = 0; slot < count; ++slot) {
    int32_t type = VN_UNIT_TYPE_TERRAN_CHILD;
    if (slot >= children) {
      // Adults roll one of six civilian types, which alternate male and female as IsFemale
      // expects.
      type = VN_UNIT_TYPE_TERRAN_CIVILIAN + PLAT_Rand() % 6;
      // The greeting farm's women are the two Ferrand's crew can film: its first adult is one.
      if (farm == VNC2M4_GREETING_FARM) {
        if (firstAdult)
          type = VN_UNIT_TYPE_TERRAN_CIVILIAN2_FEM;
        else if (type == VN_UNIT_TYPE_TERRAN_CIVILIAN2_FEM)
          type = VN_UNIT_TYPE_TERRAN_CIVILIAN_FEM;
      }
      firstAdult = false;
    }
    VNUNIT_CREATE create{};
    create.nType = type;
    // Settlers belong to the human player, or player 0 when there is none.
    create.dwPlayer = human ? human->dwId : 0;
    create.nBinding = 1;
    create.vDir = {0.0f, 1.0f, 0.0f};
    VNUNIT* unit = vnUNITMAN_CreateUnit(&create, nullptr);
    f.adwSettlers[slot] = unit ? unit->dwId : 0;
    ++f.nCreated;
    if (!unit) {
      PLAT_Trace("%s: settler %d of farm %d not made\n", kName, slot, farm + 1);
      continue;
    }
    unit->dwFlags &= ~kSettlerNotPlayers;
    if (unit->pController) {
      if (auto* object = SGE_Ask<SPW_DOBJECT>(unit->pController, SGM_UNIT_GET_OBJECT, 0, 0)) {
        object->fFlags &= ~kSettlerObjectDropped;
        object->fFlags |= SPW_DOBJ_KEEP_NEAR;
      }
    }
    // Each settler starts dormant and invisible, to be woken by vnC2M4_LeadSettler.
    vnMISSION_ToUnit(unit->dwId, SGM_UNIT_SET_DORMANT, 1);
    vnMISSION_ToUnit(unit->dwId, SGM_UNIT_SET_VISIBLE, 0);
    vnUNIT_SetAttrFloat(unit, VN_ATTR_LINK_TYPE, kSettlerPathAbility);
    vnMISSION_ToMover(unit->dwId, SGM_MOVER_SET_LINK_TYPE, static_cast<SGE_PARAM>(kSettlerPathAbility));
  }
}

void vnC2M4_InitFarm(VNC2M4_STATE* s, int32_t farm, int32_t forRetrieval) {
  if (!Valid(farm)) return;
  VNC2M4_FARM& f = F(s, farm);
  // Retrieval reset: a farm with nobody alive is left as it is and never re-enabled. Only the DOME
  // bit survives among the flags. Everyone counts as in the house and nobody as aboard, the
  // arrival bits are cleared, and the beacon flashes with its node's trigger on.
  if (forRetrieval) {
    if (f.nAlive == 0) return;
    f.fTimer = 0.0f;
    f.dwFlags = (f.dwFlags & VNC2M4_FARM_DOME) | VNC2M4_FARM_ENABLED;
    f.fScreamTimer = 0.0f;
    f.fScreamInterval = kScreamInterval;
    f.nKind = VNC2M4_FARM_WAITING;
    f.nBeaconChannel = -1;
    f.nInHouse = f.nAlive;
    f.nOnBoard = 0;
    f.nLastLed = -1;
    f.dwArrived = 0;
    Beacon(s, farm, true);
    vnC2M4_SwitchNode(D(farm).pszBeacon, 1);
    return;
  }
  // A full reset would lose the dome object, its base colour and the loaded sequences, so they are
  // kept across it.
  SPW_DOBJECT* dome = f.pDome;
  const SPW_COLOUR colour = f.domeColour;
  VNSS_DEF* arrival = f.pArrival;
  VNSS_DEF* departure = f.pDeparture;
  f = VNC2M4_FARM{};
  f.pDome = dome, f.domeColour = colour, f.pArrival = arrival, f.pDeparture = departure;
  f.nKind = VNC2M4_FARM_ARRIVAL;
  f.fScreamInterval = kScreamInterval;
  f.nBeaconChannel = f.nDomeChannel = -1;
  for (int32_t& channel : f.anScreamChannels) channel = -1;
  f.nLastLed = -1;
  vnC2M4_CreateSettlers(s, farm);
  // Every settler starts alive and aboard.
  f.nAlive = f.nOnBoard = f.nCreated;
}

void vnC2M4_InitFarms(VNC2M4_STATE* s, int32_t forRetrieval) {
  for (int32_t farm = 0; farm < VNC2M4_FARMS; ++farm) vnC2M4_InitFarm(s, farm, forRetrieval);
  // Attack nodes are collected only by the arrival initialisation, not by the retrieval one.
  if (!forRetrieval) CollectAttackNodes(s);
}

void vnC2M4_LoadFarmSequences(VNC2M4_STATE* s) {
  for (VNC2M4_FARM& f : s->aFarms) {
    f.pArrival = vnSS_LoadDefinition(kArrivalFile);
    f.pDeparture = vnSS_LoadDefinition(kDepartureFile);
  }
}

// Each farm's dome model is loaded from "Export/Pows/" and placed at the origin with identity
// rotation and scale 1. It stays hidden until raised. Its own colourA becomes the base that
// Shimmer scales.
void vnC2M4_CreateDomes(VNC2M4_STATE* s) {
  SPW_SCENE* scene = vnMISSCONT_GetScene();
  for (int32_t farm = 0; farm < VNC2M4_FARMS; ++farm) {
    char file[64];
    std::snprintf(file, sizeof file, "Export/Pows/%s", D(farm).pszDome);
    int32_t type = -1;
    if (!scene || !SPW_LoadObject(file, vnMAIN_GetDisplay(), &type, 1.0f)) {
      PLAT_Trace("%s: no dome \"%s\"; farm %d is sealed unseen\n", kName, file, farm + 1);
      continue;
    }
    const SPW_TRANSFORM at{{0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f, 1.0f}, 1.0f};
    VNC2M4_FARM& f = F(s, farm);
    f.pDome = SPW_CreateDynamicObject(scene, type, nullptr, 0, &at, 0);
    // With no dome object, the farm still passes through its dome steps; the colour calls skip a
    // null object.
    if (!f.pDome) continue;
    f.pDome->fFlags |= SPW_DOBJ_HIDDEN;
    f.domeColour = f.pDome->colourA;
  }
}

void vnC2M4_DestroyFarms(VNC2M4_STATE* s) {
  for (VNC2M4_FARM& f : s->aFarms) {
    if (f.pDome) SPW_DestroyDynamicObject(f.pDome);
    f.pDome = nullptr;
    // The definitions are the mission's end's to free.
    f.pArrival = f.pDeparture = nullptr;
    // Runners are forgotten here, not stopped.
    f.arrivalRunner = f.departureRunner = {};
    if (f.nBeaconChannel != -1) vnSOUND_StopChannel(f.nBeaconChannel);
    if (f.nDomeChannel != -1) vnSOUND_StopChannel(f.nDomeChannel);
    for (int32_t& channel : f.anScreamChannels) {
      if (channel != -1) vnSOUND_StopChannel(channel);
      channel = -1;
    }
    f.nBeaconChannel = f.nDomeChannel = -1;
  }
}

void vnC2M4_UpdateFarm(VNC2M4_STATE* s, int32_t farm) {
  VNC2M4_FARM& f = F(s, farm);
  // Every farm delay is measured against this timer.
  f.fTimer += SGE_GetFrameDelta();
  switch (f.nKind) {
    case VNC2M4_FARM_GREETING: Greeting(s, farm); break;
    case VNC2M4_FARM_ARRIVAL: Arrival(s, farm); break;
    case VNC2M4_FARM_RETRIEVAL: Retrieval(s, farm); break;
    case VNC2M4_FARM_WAITING: Waiting(s, farm); break;
    case VNC2M4_FARM_FINISHED:
      // A finished farm is disabled, so this trace prints once and the farm no longer takes beacon
      // or pad areas.
      f.dwFlags &= ~VNC2M4_FARM_ENABLED;
      PLAT_Trace("C2M4: Farm %d disabled\n", farm + 1);
      break;
    default: PLAT_Trace("C2M4: ERROR - Invalid Farm objective %d\n", f.nKind); break;
  }
}

void vnC2M4_FarmsFrame(VNC2M4_STATE* s) {
  for (int32_t farm = 0; farm < VNC2M4_FARMS; ++farm) {
    VNC2M4_FARM& f = F(s, farm);
    // Boats are watched even on disabled farms, so a departure that ends after FINISHED still
    // clears its runner.
    WatchBoats(s, farm);
    if (f.dwFlags & VNC2M4_FARM_ENABLED) vnC2M4_UpdateFarm(s, farm);
    // At most one settler per farm per frame is counted into the house, while the farm is greeting
    // or arriving.
    if (f.nKind == VNC2M4_FARM_GREETING || f.nKind == VNC2M4_FARM_ARRIVAL)
      if (const uint32_t id = vnC2M4_FindArrivingSettler(s, farm))
        vnC2M4_SettlerArrived(s, farm, id, VNC2M4_INTO_HOUSE);
    // Only domed farms shimmer and draw bugs; the attack timer runs only after SGF_C2M4_WAVE3.
    if (!(f.dwFlags & VNC2M4_FARM_DOME)) continue;
    Shimmer(f);
    if (!vnMISSION_Done(s, SGF_C2M4_WAVE3)) continue;
    f.fAttackTimer += SGE_GetFrameDelta();
    if (f.fAttackTimer > kAttackPeriod) {
      f.fAttackTimer = 0.0f;
      vnC2M4_SendBugsToFarm(s, farm);
    }
  }
}

namespace {

// Ferrand's greeting: the camera follows him, panning slowly, until the greeting ends and gives
// the player back the camera and the soldiers he had picked.
void WatchFerrand(VNC2M4_STATE* s) {
  // The selection is saved before the camera check, so vnC2M4_GreetingEnded can always restore it.
  vnMISSCONT_SaveSelection();
  VNMISSCONT_CAMCONTROL* c = vnMISSCONT_GetCameraControl();
  if (!c) return;
  c->dwFlags = VNMISSCONT_CAMCTL_LIST | VNMISSCONT_CAMCTL_REFRESH | VNMISSCONT_CAMCTL_ZOOM |
               VNMISSCONT_CAMCTL_STAY;
  // The camera pans at rate 8 on its first axis and zooms to 30, following the one unit at
  // &s->dwFerrand.
  c->afPanRate[0] = 8.0f, c->afPanRate[1] = 0.0f;
  c->fZoomLevel = 30.0f;
  c->pUnits = &s->dwFerrand;
  c->nUnits = 1;
  vnMISSCONT_CameraControlApply();
}

// Restores the selection, then releases the camera.
void StopWatchingFerrand() {
  vnMISSCONT_RestoreSelection();
  vnMISSCONT_CameraControlEnd();
}

}  // namespace

void vnC2M4_FarmStep(VNC2M4_STATE* s, uint32_t step, int32_t farm) {
  if (!Valid(farm)) return;
  VNC2M4_FARM& f = F(s, farm);
  // Every step restarts the farm's timer, so each delay counts from the latest step. Step bits
  // without a case are only recorded.
  f.dwFlags |= step;
  f.fTimer = 0.0f;
  switch (step) {
    case VNC2M4_FARM_BEACON:
      // The beacon sound is unowned, plays at the beacon node, and runs until the landing stops
      // it. A waiting farm turns to retrieval here.
      f.nBeaconChannel = vnC2M4_PlaySound(s, VNC2M4_SOUND_BEACON, D(farm).pszBeacon, nullptr, false);
      Beacon(s, farm, false);
      if (f.nKind == VNC2M4_FARM_WAITING) f.nKind = VNC2M4_FARM_RETRIEVAL;
      break;
    case VNC2M4_FARM_GREETED:
      vnC2M4_SayDialogue(s, C2M4_Dialogue_SS8);
      WatchFerrand(s);
      break;
    // The arrival sequence is started from the pad; its end comes back through WatchBoats as
    // LANDED.
    case VNC2M4_FARM_DROPSHIP: StartBoat(farm, f.pArrival, &f.arrivalRunner); break;
    case VNC2M4_FARM_LANDED:
      if (f.nBeaconChannel != -1) vnSOUND_StopChannel(f.nBeaconChannel);
      f.nBeaconChannel = -1;
      // Only arriving farms switch the house trigger on at landing.
      if (f.nKind == VNC2M4_FARM_GREETING || f.nKind == VNC2M4_FARM_ARRIVAL)
        vnC2M4_SwitchNode(D(farm).pszHouse, 1);
      break;
    case VNC2M4_FARM_DOOR: OpenDoor(s, farm); break;
    case VNC2M4_FARM_TAKE_OFF: StartBoat(farm, f.pDeparture, &f.departureRunner); break;
    case VNC2M4_FARM_DOME_UP:
      // The DOME bit drives Shimmer and the bug attacks in vnC2M4_FarmsFrame. The house and pad
      // triggers go off while the dome stands.
      f.dwFlags |= VNC2M4_FARM_DOME;
      RaiseDome(s, farm);
      vnC2M4_SwitchNode(D(farm).pszHouse, 0);
      vnC2M4_SwitchNode(D(farm).pszPad, 0);
      break;
    case VNC2M4_FARM_DOME_DOWN:
      LowerDome(s, farm);
      // The pad trigger is switched back on as the settlers are led out to it.
      vnC2M4_SwitchNode(D(farm).pszPad, 1);
      break;
    default: break;
  }
}

void vnC2M4_LeadSettler(VNC2M4_STATE* s, int32_t farm, int32_t face, int32_t route,
                        uint32_t* counter) {
  VNC2M4_FARM& f = F(s, farm);
  // Takes the first slot after the last one led that still holds an id, so killed settlers are
  // skipped. With slots {a, 0, c} and nLastLed 0, slot 2 is led.
  int32_t next = f.nLastLed + 1;
  while (next < VNC2M4_MAX_SETTLERS && !f.adwSettlers[next]) ++next;
  // Settlers who died aboard or in the house leave nobody to lead: the count would hold the
  // boat and the dome for good.
  if (f.nAlive == 0 || next >= VNC2M4_MAX_SETTLERS) {
    if (counter) *counter = 0;
    return;
  }
  f.nLastLed = next;
  // The counter drops before the unit is looked up, so a missing unit still counts as led.
  if (counter && *counter) --*counter;
  const uint32_t id = f.adwSettlers[next];
  VNUNIT* unit = vnMISSION_Unit(id);
  if (!unit) return;
  // The unit is woken and shown before it is walked.
  unit->dwFlags |= VNUNIT_F_POSITION;
  vnMISSION_ToUnit(id, SGM_UNIT_SET_DORMANT, 0);
  vnMISSION_ToUnit(id, SGM_UNIT_SET_VISIBLE, 1);
  const BSTAR_Node* pad = Node(D(farm).pszPad);
  const BSTAR_Node* house = Node(D(farm).pszHouse);
  if (route == VNC2M4_TO_FERRAND) {
    unit->dwFlags &= ~(VNUNIT_F_SELECTABLE | VNUNIT_F_OBSERVABLE);
    if (face && pad) vnMISSION_ToUnit(id, SGM_UNIT_SET_POSITION_FACING, SGE_PtrParam(&pad->vCentre));
    const VNUNIT* ferrand = vnMISSION_Unit(s->dwFerrand);
    if (!ferrand) return;
    SPW_VECTOR to = ferrand->vPos;
    to.x += kAroundFerrand * (1.0f + vnMISSION_RandSign() * vnMISSION_Rand01());
    to.y += kAroundFerrand * (1.0f + vnMISSION_RandSign() * vnMISSION_Rand01());
    vnMISSION_ToUnit(id, SGM_UNIT_GOTO_POINT, SGE_PtrParam(&to), 1);
    // Ferrand is stopped and turned to +x while each settler walks up to him.
    vnMISSION_ToMover(s->dwFerrand, SGM_MOVER_STOP);
    vnMISSION_ToMover(s->dwFerrand, SGM_MOVER_STEP);
    Face(s->dwFerrand);
    return;
  }
  // PAD_TO_HOUSE walks pad to house; any other route walks house to pad. When face is set, the
  // unit is first placed at the start node.
  const BSTAR_Node* from = route == VNC2M4_PAD_TO_HOUSE ? pad : house;
  const BSTAR_Node* to = route == VNC2M4_PAD_TO_HOUSE ? house : pad;
  unit->dwFlags &= ~VNUNIT_F_SELECTABLE;
  if (face && from) vnMISSION_ToUnit(id, SGM_UNIT_SET_POSITION_FACING, SGE_PtrParam(&from->vCentre));
  if (to) vnMISSION_ToUnit(id, SGM_UNIT_GOTO_POINT, SGE_PtrParam(&to->vCentre), 1);
}

int32_t vnC2M4_SettlerArrived(VNC2M4_STATE* s, int32_t farm, uint32_t unitId, int32_t mode) {
  // Units not of this farm are ignored and return 0.
  if (!Valid(farm) || FarmOf(s, unitId) != farm) return 0;
  VNC2M4_FARM& f = F(s, farm);
  VNUNIT* unit = vnMISSION_Unit(unitId);
  if (!unit) return 0;
  // The settler is halted, stopped, faced +x, then made dormant and invisible; it is out of the
  // world until led again.
  unit->dwFlags &= ~VNUNIT_F_POSITION;
  SPW_VECTOR zero{};
  vnMISSION_ToUnit(unitId, SGM_INFANTRY_HALT);
  vnMISSION_ToUnit(unitId, SGM_UNIT_SET_POSITION_FACING, SGE_PtrParam(&zero));
  vnMISSION_ToMover(unitId, SGM_MOVER_STOP);
  vnMISSION_ToMover(unitId, SGM_MOVER_STEP);
  Face(unitId);
  vnMISSION_ToUnit(unitId, SGM_UNIT_SET_DORMANT, 1);
  vnMISSION_ToUnit(unitId, SGM_UNIT_SET_VISIBLE, 0);
  if (mode == VNC2M4_INTO_HOUSE) {
    // The last settler into the house restarts the timer, so the dome rises 2 s later.
    if (++f.nInHouse == f.nAlive) f.fTimer = 0.0f;
    return 1;
  }
  // Boarding counts nOnBoard up again; the last one aboard restarts the timer for the 5 s
  // take-off. Each boarding thanks and calls the platoon's medal function.
  if (++f.nOnBoard == f.nAlive) f.fTimer = 0.0f;
  Thanks(s, unit);
  vnPLATMAN_SetLieutenantMedal5(vnMISSCONT_GetPlatoon());
  return 1;
}

int32_t vnC2M4_SettlerKilled(VNC2M4_STATE* s, uint32_t unitId) {
  const int32_t farm = FarmOf(s, unitId);
  if (farm < 0) return 0;
  VNC2M4_FARM& f = F(s, farm);
  // Zeroing the slot keeps the dead settler out of leads, arrivals, screams and FarmOf.
  for (uint32_t& id : f.adwSettlers)
    if (id == unitId) id = 0;
  // nOnBoard and nInHouse are left as they are. The take-off and dome tests compare against
  // nAlive, and vnC2M4_LeadSettler zeroes its counter when no slot is left.
  if (f.nAlive) --f.nAlive;
  if (f.nAlive == 0) PLAT_Trace("C2M4: All settlers killed for farm %d\n", farm + 1);
  return 1;
}

void vnC2M4_SettlerScream(VNC2M4_STATE* s, int32_t farm, int32_t scatter) {
  VNC2M4_FARM& f = F(s, farm);
  // Only the first slot with no scream playing and a living adult screams, once per call; children
  // are skipped.
  for (int32_t slot = 0; slot < VNC2M4_MAX_SETTLERS; ++slot) {
    if (f.anScreamChannels[slot] != -1) continue;
    const VNUNIT* settler = vnMISSION_Unit(f.adwSettlers[slot]);
    if (!settler || IsChild(settler->nType)) continue;
    const bool female = IsFemale(settler->nType);
    uint32_t& cycle = s->anCycles[female ? VNC2M4_CYCLE_FEMALE_SCREAM : VNC2M4_CYCLE_MALE_SCREAM];
    const int32_t sound = (female ? VNC2M4_SOUND_FEMALE_SCREAM : VNC2M4_SOUND_MALE_SCREAM) +
                          static_cast<int32_t>(cycle);
    // Each sex cycles through four scream sounds.
    cycle = (cycle + 1) % 4;
    SPW_VECTOR at = D(farm).vCentre;
    if (scatter) {
      at.x += kScreamScatter * vnMISSION_RandSign() * vnMISSION_Rand01();
      at.y += kScreamScatter * vnMISSION_RandSign() * vnMISSION_Rand01();
    }
    // Owned, so the scream's end frees this slot and nScreaming in vnC2M4_FarmSoundEnded.
    f.anScreamChannels[slot] = vnC2M4_PlaySound(s, sound, nullptr, &at, true);
    ++f.nScreaming;
    return;
  }
}

uint32_t vnC2M4_FindArrivingSettler(VNC2M4_STATE* s, int32_t farm) {
  const VNC2M4_FARM& f = F(s, farm);
  const BSTAR_Node* house = Node(D(farm).pszHouse);
  if (!house) return 0;
  // A settler counts as arrived within 1.5 times the house radius: with radius 4, within 6,
  // compared as 36 squared.
  const float reach = kHouseReach * house->fRadius;
  for (int32_t slot = 0; slot < VNC2M4_MAX_SETTLERS; ++slot) {
    if (f.dwArrived & (1u << slot)) continue;
    const VNUNIT* unit = vnMISSION_Unit(f.adwSettlers[slot]);
    if (!unit) continue;
    const float dx = unit->vPos.x - house->vCentre.x, dy = unit->vPos.y - house->vCentre.y,
                dz = unit->vPos.z - house->vCentre.z;
    if (dx * dx + dy * dy + dz * dz > reach * reach) continue;
    // The arrival bit keeps a settler from being counted twice.
    F(s, farm).dwArrived |= 1u << slot;
    return unit->dwId;
  }
  return 0;
}

void vnC2M4_SendBugsToFarm(VNC2M4_STATE* s, int32_t farm) {
  const VNC2M4_FARM& f = F(s, farm);
  if (f.nAttackNodes == 0) return;
  const int32_t r = PLAT_Rand();
  SGE_TASK* manager = vnMISSCONT_GetUnitManager();
  static constexpr char kComputer[] = "Computer";
  const auto* computer =
      manager ? SGE_Ask<VNPLAYER>(manager, SGM_UNITMAN_PLAYER_BY_NAME, SGE_PtrParam(kComputer), 0)
              : nullptr;
  if (!computer) return;
  // At most r % nAttackNodes bugs are sent, and never fewer than 1. With 3 nodes, r = 7 sends at
  // most 1 and r = 5 at most 2.
  const uint32_t most = std::max<uint32_t>(1, static_cast<uint32_t>(r) % f.nAttackNodes);
  const SPW_VECTOR& centre = D(farm).vCentre;
  uint32_t sent = 0;
  // The computer player's units are taken in list order. Each one near the farm with a controller
  // goes to a random attack node of the farm.
  for (VNUNIT* bug : SGE_ListRecords<VNUNIT>(&computer->units)) {
    if (sent >= most) break;
    if ((bug->dwFlags & (kNotABug)) || (bug->dwFlags & VNUNIT_F_OUT_OF_PLAY)) continue;
    const float dx = bug->vPos.x - centre.x, dy = bug->vPos.y - centre.y, dz = bug->vPos.z - centre.z;
    if (dx * dx + dy * dy + dz * dz > kBugReach * kBugReach || !bug->pController) continue;
    const BSTAR_Node* node = f.apAttackNodes[PLAT_Rand() % f.nAttackNodes];
    SPW_VECTOR to = node->vCentre;
    SGE_Send(bug->pController, SGM_UNIT_GOTO_POINT, SGE_PtrParam(&to), 0);
    ++sent;
  }
}

bool vnC2M4_FarmArea(VNC2M4_STATE* s, const char* area, uint32_t unitId) {
  for (int32_t farm = 0; farm < VNC2M4_FARMS; ++farm) {
    VNC2M4_FARM& f = F(s, farm);
    // Disabled farms ignore both their beacon and their pad.
    if (!(f.dwFlags & VNC2M4_FARM_ENABLED)) continue;
    if (vnMISSION_EqualName(area, D(farm).pszBeacon)) {
      // A beacon reached again returns true with no effect.
      if (f.dwFlags & VNC2M4_FARM_BEACON) return true;
      vnC2M4_FarmStep(s, VNC2M4_FARM_BEACON, farm);
      // Beacons reached in the waiting phase are counted apart. Otherwise the last farm reached
      // shows objective 0 and restarts the phase's step time; earlier ones in the farms phase show
      // the count left.
      if (s->nPhase == VN_C2M4_WAITING) {
        ++s->nFarmsReachedWaiting;
      } else if (++s->nFarmsReached == VNC2M4_FARMS) {
        vnC2M4_ShowObjective(s, 0);
        s->fStepTime = 0.0f;
      } else if (s->nPhase == VN_C2M4_FARMS) {
        vnC2M4_FarmCountMessage(s);
      }
      return true;
    }
    if (vnMISSION_EqualName(area, D(farm).pszPad)) {
      // The pad reports boardings only while the farm is retrieving.
      if (f.nKind == VNC2M4_FARM_RETRIEVAL) vnC2M4_SettlerArrived(s, farm, unitId, VNC2M4_BOARDED);
      return true;
    }
  }
  return false;
}

void vnC2M4_FarmSoundEnded(VNC2M4_STATE* s, int32_t channel, int32_t sound) {
  // Dome sounds are matched by channel against each farm's nDomeChannel: rising turns into steady,
  // steady's end frees the channel, and falling's end lowers the dome.
  if (sound == VNC2M4_SOUND_DOME_RISING || sound == VNC2M4_SOUND_DOME_STEADY ||
      sound == VNC2M4_SOUND_DOME_FALLING) {
    for (int32_t farm = 0; farm < VNC2M4_FARMS; ++farm) {
      VNC2M4_FARM& f = F(s, farm);
      if (f.nDomeChannel != channel || channel == -1) continue;
      if (sound == VNC2M4_SOUND_DOME_RISING) {
        f.dwFlags &= ~VNC2M4_FARM_DOME_RISING;
        // Owned, so that its end frees the farm's channel: a farm still naming a channel another
        // farm's dome took since would stop that dome's fall, which then never ends.
        f.nDomeChannel = DomeSound(s, farm, VNC2M4_SOUND_DOME_STEADY, true);
      } else if (sound == VNC2M4_SOUND_DOME_STEADY) {
        f.nDomeChannel = -1;
      } else {
        DomeDown(f);
      }
      return;
    }
    return;
  }
  // A scream is either of the old screams or one of the four male or four female screams.
  const bool scream = sound == VNC2M4_SOUND_OLD_MALE_SCREAM ||
                      sound == VNC2M4_SOUND_OLD_FEMALE_SCREAM ||
                      (sound >= VNC2M4_SOUND_MALE_SCREAM && sound < VNC2M4_SOUND_MALE_SCREAM + 4) ||
                      (sound >= VNC2M4_SOUND_FEMALE_SCREAM && sound < VNC2M4_SOUND_FEMALE_SCREAM + 4);
  if (!scream || channel == -1) return;
  // The ended scream's slot is freed and the farm's screaming count drops, never below 0.
  for (VNC2M4_FARM& f : s->aFarms)
    for (int32_t& c : f.anScreamChannels)
      if (c == channel) {
        c = -1;
        if (f.nScreaming) --f.nScreaming;
        return;
      }
}

void vnC2M4_GreetingEnded(VNC2M4_STATE* s) {
  // The camera and selection go back to the player first.
  StopWatchingFerrand();
  VNC2M4_FARM& f = F(s, VNC2M4_GREETING_FARM);
  f.dwFlags |= VNC2M4_FARM_MOVE_ON;
  // All living settlers are to be led again from the first slot, this time to the house.
  f.nOnBoard = f.nAlive;
  f.nLastLed = -1;
  Protect(s, VNC2M4_GREETING_FARM, 0);
}

void vnC2M4_FirstSettlers(VNC2M4_STATE* s) {
  VNC2M4_FARM& f = F(s, VNC2M4_GREETING_FARM);
  f.dwFlags |= VNC2M4_FARM_ENABLED;
  f.nKind = VNC2M4_FARM_GREETING;
  Protect(s, VNC2M4_GREETING_FARM, 1);
  // The beacon step plays the beacon and dims its icon. The dropship step that follows calls the
  // boat at once, without the 10 s wait after the beacon.
  vnC2M4_FarmStep(s, VNC2M4_FARM_BEACON, VNC2M4_GREETING_FARM);
  vnC2M4_FarmStep(s, VNC2M4_FARM_DROPSHIP, VNC2M4_GREETING_FARM);
}
