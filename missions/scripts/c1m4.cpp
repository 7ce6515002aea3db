// The convoy as a row over the mission frame: its trucks made, bound to the transports sequence and
// driven by the mission-hook button, the convoy's reports, the marker over the last truck, the
// retrieval and the result.
#include "missions/scripts/c1m4.h"

#include "creatures/bughole.h"
#include "engine/dobject/dobject.h"
#include "engine/kernel/frametime.h"
#include "engine/kernel/tasktypes.h"
#include "engine/sprite/sprite.h"
#include "interface/hud/services.h"
#include "interface/talkhead/talkhead.h"
#include "missions/control/controller/controller.h"
#include "missions/control/sequences/sequences.h"
#include "missions/control/services/rzone.h"
#include "missions/control/services/services.h"
#include "missions/scripts/frame.h"
#include "platform/trace.h"
#include "shell/locale.h"
#include "shell/sound/sound.h"
#include "world/attach/attach.h"
#include "world/bstar/bstar.h"
#include "world/fobj/transport.h"
#include "world/mission/misscont.h"
#include "world/mission/missionevents.h"
#include "world/mission/overlay.h"
#include "world/mission/context.h"
#include "world/unitman/unitman.h"
#include "world/unittype/unittype.h"

// The sequence slot enums index the head's sequence table, so compilation stops if this mission
// has more slots than that table holds.
static_assert(VNC1M4_SEQUENCES <= VNMISSION_SEQUENCES);
// Compilation stops if the unit type numbers that CreateTruck makes and WakeHole matches against
// ever change.
static_assert(VN_UNIT_TYPE_VEHICLE_TRANSPORT == 201 && VN_UNIT_TYPE_PE_BUGHOLE == 34);

namespace {

// The name prefixes every trace, is the map name for each node lookup, and is the row's code.
constexpr char kName[] = "C1M4";
constexpr uint32_t kSoundGroup = 0x100;
// The fence sound plays once at each fence node during set-up. The convoy sound starts at the last
// truck, and its channel is kept so Convoy can move it and StopEngine can end it. The loss sound
// plays at a truck that is lost.
constexpr int32_t kFenceSound = 142, kConvoySound = 781, kTruckLostSound = 782;

// The convoy's own reports (SSC1M4SS1).
constexpr int32_t SGM_C1M4_STOP_TRUCKS = SGM_VN_MISSION_OWN + 0;
constexpr int32_t SGM_C1M4_CARGO_SHIPS_LAND = SGM_VN_MISSION_OWN + 1;
constexpr int32_t SGM_C1M4_PICKUP_TRUCKS = SGM_VN_MISSION_OWN + 2;
// Own sends each of these four numbers to its own handler: TrucksStopped, CargoShipsLand,
// PickupTrucks and PickupTrucksGone.
constexpr int32_t SGM_C1M4_PICKUP_TRUCKS_GONE = SGM_VN_MISSION_OWN + 3;

// A truck is hidden from the bugs' sight until it drives: while it follows its component it is
// seen and fought over.
constexpr uint32_t kTruckObservable = VNUNIT_F_OBSERVABLE;
// Binding clears the component's camera and dobject modes and sets its unit mode. Unbinding clears
// all three modes.
constexpr uint32_t kComponentModes = VNSS_COMP_CAMERA | VNSS_COMP_DOBJECT;
constexpr uint32_t kComponentBound = VNSS_COMP_CAMERA | VNSS_COMP_DOBJECT | VNSS_COMP_UNIT;
// This is the second parameter of SGM_TRANSPORT_CONTROL. ReleaseTruck sends 0 in its place.
constexpr SGE_PARAM kPlayerDrives = 1;
// CreateTruck rotates this vector by the init component's rotation to get the truck's starting
// direction.
constexpr SPW_VECTOR kTruckFacing{0.0f, -1.0f, 0.0f};

// The bug holes that sleep while the trucks wait wake when they leave.
constexpr SGE_PARAM kConvoyWave = 2;

// Soldiers still on the field.
constexpr uint32_t kLiveExclude = VNUNIT_F_NEVER_SIGHTED | VNUNIT_F_OUT_OF_PLAY;
// A soldier counts as live when he is selectable, has been sighted and is still in play. Retrieval
// waits until no soldier counts.
constexpr uint32_t kLiveInclude = VNUNIT_F_SELECTABLE;

// The "SS1" mark and the second truck zone's pointer.
constexpr uint32_t kIconKind = 2;
// The SS1 pointer and the second truck zone's pointer both use these three pointer values.
constexpr int32_t kPointerKind = 17;
constexpr uint32_t kPointerFlags = 0x400;
constexpr uint32_t kPointerColour = 0xFFFFFF00u;

// A truck zone's links: closed to walkers while the trucks pass, open again after.
constexpr int32_t kZoneLinksOpen = 1, kZoneLinksTrucks = 5;

// Create closes the links of these nodes, and StartTrucks opens them again.
constexpr const char* kTruckNodes[] = {"truck1", "truck2", "truck3"};
constexpr const char* kFenceNodes[] = {"FEN1", "FEN2"};
// Zones pairs entry z with zone slot z, so each entry must name the door beside that slot's zone.
constexpr const char* kZoneDoors[VNC1M4_ZONES] = {"RDOOR", "T1DOOR", "T2DOOR"};

constexpr const char* kPreload[] = {"Export/Pows/retboat.pow", "Export/Pows/Dropship.pow",
                                    "Export/Pows/MedEvacBoat.pow", "Export/Pows/captureboat.pow",
                                    "Export/Pows/cargo.pow"};

// The cast holds because the state derives from the head, and the row's nStateBytes sizes each
// head as a full VNC1M4_STATE.
VNC1M4_STATE* S(VNMISSION_HEAD* h) { return static_cast<VNC1M4_STATE*>(h); }

void Objective(VNMISSION_HEAD* h) { vnMISSION_Objective(h, VNC1M4_LINE_OBJECTIVE); }

// An id of 0 marks a slot with no truck, either never made or failed to make. Any other id is
// looked up in the unit manager on every call.
VNUNIT* Truck(const VNC1M4_STATE* s, int32_t i) {
  return s->adwTrucks[i] ? vnUNITMAN_GetUnit(s->adwTrucks[i]) : nullptr;
}
// The message is dropped without a trace when the truck or its controller is missing.
void ToTruck(const VNC1M4_STATE* s, int32_t i, int32_t msg, SGE_PARAM p1, SGE_PARAM p2) {
  if (VNUNIT* truck = Truck(s, i); truck && truck->pController)
    SGE_Send(truck->pController, msg, p1, p2);
}
// The id test in the loop condition stops an id of 0 from matching an empty slot. For example,
// with trucks {0, 57, 0}, id 0 gives -1 and not 0.
int32_t TruckOf(const VNC1M4_STATE* s, uint32_t id) {
  for (int32_t i = 0; id && i < VNC1M4_TRUCKS; ++i)
    if (s->adwTrucks[i] == id) return i;
  return -1;
}

// The truck's component of a sequence; null after a trace naming it.
VNSS_COMPONENT* Component(const VNC1M4_STATE* s, int32_t slot, int32_t truck) {
  VNSS_DEF* def = s->apSequences[slot];
  VNSS_COMPONENT* c = def ? vnSS_FindComponent(def, VNC1M4_TRUCK_COMPONENTS[truck]) : nullptr;
  // A sequence that is not loaded gives null with no trace. Only a loaded sequence that lacks the
  // component is traced.
  if (!c && def)
    PLAT_Trace("%s: no component \"%s\" in sequence \"%s\"; that truck is skipped\n", kName,
               VNC1M4_TRUCK_COMPONENTS[truck], VNC1M4_SSE_FILES[slot]);
  return c;
}

void PostDestroy(VNUNIT* unit) {
  // Destruction is posted, not sent, so the unit is destroyed when the manager handles its queue.
  // A null unit, or no manager, does nothing.
  if (SGE_TASK* manager = vnUNITMAN_GetTask(); manager && unit)
    SGE_Post(manager, SGM_UNITMAN_DESTROY_UNIT, SGE_PtrParam(unit), 0);
}

// Trucks.
void CreateTruck(VNC1M4_STATE* s, int32_t i) {
  // The slot is cleared first, so any early return leaves it reading as no truck.
  s->adwTrucks[i] = 0;
  VNPLAYER* human = vnUNITMAN_GetHumanPlayer();
  const VNSS_COMPONENT* c = Component(s, VNC1M4_SSE_INIT, i);
  if (!c || !human) return;
  // The truck starts at its init-sequence component's position, turned by that component's
  // rotation.
  const SPW_TRANSFORM at = vnSS_Transform(*c);
  VNUNIT_CREATE create{};
  create.nType = VN_UNIT_TYPE_VEHICLE_TRANSPORT;
  create.dwPlayer = human->dwId;
  create.vPos = at.vPos;
  create.pTargetList = &human->units;
  create.nBinding = 1;
  SPW_QuatRotateVector(&at.qRot, &kTruckFacing, &create.vDir);
  VNUNIT* truck = vnUNITMAN_CreateUnit(&create, nullptr);
  // A failed creation leaves the slot at 0, so every later truck call skips that truck.
  if (!truck) {
    PLAT_Trace("%s: truck \"%s\" not made\n", kName, VNC1M4_TRUCK_COMPONENTS[i]);
    return;
  }
  s->adwTrucks[i] = truck->dwId;
  // The new truck is hidden from sight until BindTrucks sets the flag again.
  truck->dwFlags &= ~kTruckObservable;
  ToTruck(s, i, SGM_TRANSPORT_CONTROL, 0, kPlayerDrives);
}

void CreateTrucks(VNC1M4_STATE* s) {
  for (int32_t i = 0; i < VNC1M4_TRUCKS; ++i) CreateTruck(s, i);
  // The count of trucks left starts full for each fresh set. TruckLost counts it down.
  s->nTrucksLeft = VNC1M4_TRUCKS;
}

void DestroyTrucks(VNC1M4_STATE* s) {
  // The ids stay in adwTrucks after this. CreateTruck overwrites each one when the trucks are
  // rebuilt.
  for (int32_t i = 0; i < VNC1M4_TRUCKS; ++i) PostDestroy(Truck(s, i));
}

// The truck follows its transports component.
void BindTrucks(VNC1M4_STATE* s) {
  for (int32_t i = 0; i < VNC1M4_TRUCKS; ++i) {
    VNUNIT* truck = Truck(s, i);
    VNSS_COMPONENT* c = Component(s, VNC1M4_SSE_TRANSPORTS, i);
    if (!truck || !c) continue;
    truck->dwFlags |= kTruckObservable;
    c->pUnit = truck;
    // The camera and dobject modes give way to unit mode, so the transports sequence now drives
    // the truck through pUnit.
    c->dwFlags = (c->dwFlags & ~kComponentModes) | VNSS_COMP_UNIT;
    ToTruck(s, i, SGM_TRANSPORT_CONTROL, 0, kPlayerDrives);
  }
}

void Unbind(VNC1M4_STATE* s, int32_t i) {
  if (VNSS_COMPONENT* c = Component(s, VNC1M4_SSE_TRANSPORTS, i)) {
    // The truck itself is left alone. ReleaseTruck then hands control back with a second parameter
    // of 0.
    c->dwFlags &= ~kComponentBound;
    c->pUnit = nullptr;
  }
}

void ReleaseTruck(VNC1M4_STATE* s, int32_t i) {
  Unbind(s, i);
  ToTruck(s, i, SGM_TRANSPORT_CONTROL, 0, 0);
}

// The truck's model is hidden and it turns wreck quietly: the script tells of its loss.
void GiveUp(VNUNIT* truck) {
  // A truck with no controller is neither hidden nor given up.
  if (!truck->pController) return;
  if (auto* model = SGE_Ask<SPW_DOBJECT>(truck->pController, SGM_UNIT_GET_OBJECT, 0, 0))
    model->fFlags |= SPW_DOBJ_HIDDEN;
  SGE_Send(truck->pController, SGM_TRANSPORT_GIVE_UP, 0, 0);
}

void PlayAtTruck(const VNC1M4_STATE* s, int32_t i, int32_t sound) {
  if (const VNUNIT* truck = Truck(s, i)) vnSOUND_PlayEffectAt(sound, &truck->vPos.x);
}

void StopEngine(VNC1M4_STATE* s) {
  int32_t& channel = s->anChannels[VNC1M4_CH_ENGINE];
  // -1 means no channel. It is restored after stopping so that later calls to StopEngine or the
  // position update skip the old channel.
  if (channel != -1) vnSOUND_StopChannel(channel);
  channel = -1;
}

// The convoy.
void SetRate(const VNC1M4_STATE* s, float rate) {
  // This is the playback speed of the transports sequence. It does nothing while that sequence has
  // no runner.
  if (SGE_TASK* runner = vnMISSION_Runner(s, VNC1M4_SSE_TRANSPORTS)) vnSS_SetSpeed(runner, rate);
}

// Where the last truck stands as the convoy's mode changes: the log tells the drive.
void TraceConvoy(const VNC1M4_STATE* s, int32_t mode) {
  // Any mode other than the first three is reported as "stopped".
  const char* what = mode == VNC1M4_ACCELERATING ? "go"
                     : mode == VNC1M4_BRAKING    ? "stop"
                     : mode == VNC1M4_CRUISING   ? "cruising"
                                                 : "stopped";
  const VNUNIT* last = Truck(s, VNC1M4_LAST_TRUCK);
  // With no last truck, the zero vector is logged.
  const SPW_VECTOR at = last ? last->vPos : SPW_VECTOR{};
  PLAT_Trace("%s: convoy %s, last truck at (%.1f, %.1f)\n", kName, what, at.x, at.y);
}

void Stop(VNC1M4_STATE* s) {
  // Braking at speed 0 makes the next Ramp call switch to STOPPED and set the rate to 0. So the
  // convoy stops within one frame, with no slowing down.
  s->nSpeedMode = VNC1M4_BRAKING;
  s->fSpeed = 0.0f;
}

int32_t WakeHole(VNUNIT* unit, SGE_PARAM) {
  // Only the computer player's bug holes of the convoy wave are told to leave dormancy. Every
  // other unit is passed over.
  if (unit->nType == VN_UNIT_TYPE_PE_BUGHOLE && unit->pController &&
      unit->dwPlayer == vnUNITMAN_GetComputerPlayerId() &&
      SGE_Send(unit->pController, SGM_BUGHOLE_GET_WAVE, 0, 0) == kConvoyWave)
    SGE_Send(unit->pController, SGM_BUGHOLE_SET_DORMANT, 0, 0);
  // The callback returns 1 for every unit, whatever it did with it.
  return 1;
}

void WakeHoles() {
  if (SGE_TASK* manager = vnUNITMAN_GetTask())
    SGE_Send(manager, SGM_UNITMAN_FOR_EACH, reinterpret_cast<SGE_PARAM>(&WakeHole), 0);
}

void StartTrucks(VNC1M4_STATE* s) {
  WakeHoles();
  if (const VNUNIT* last = Truck(s, VNC1M4_LAST_TRUCK))
    s->anChannels[VNC1M4_CH_ENGINE] = vnSOUND_PlayEffectAt(kConvoySound, &last->vPos.x);
  // This flag makes SS1 and Delays ignore later triggers. It also tells Resurrect to bind the
  // rebuilt trucks.
  s->dwFlags |= VNC1M4_TRUCKS_STARTED;
  vnMISSION_StartSequence(s, VNC1M4_SSE_TRANSPORTS);
  for (const char* node : kTruckNodes) vnMISSION_SetNodeLinksEnabled(kName, node, 1);
  // The sequence runs at rate 0 in STOPPED mode, so the convoy stands still until the mission-hook
  // button sends ACCELERATING.
  SetRate(s, 0.0f);
  s->nSpeedMode = VNC1M4_STOPPED;
  vnHUD_EnableMissionHook(1);
  s->bDraw = 1;
  s->nPhase = VN_C1M4_CONVOY;
  // The trucks start to follow their components, and they become visible to the bugs.
  BindTrucks(s);
  Objective(s);
}

// Delays: a flagged one runs when none does.
void StartDelay(VNC1M4_STATE* s, int32_t k, float seconds) {
  // All delays share the single fDelay, so starting one sets the time for whichever delay runs
  // next.
  s->anDelay[k] = 1;
  s->fDelay = seconds;
}

// A delay flagged in this frame runs from the next: it counts as running already.
bool DelayRunning(const VNC1M4_STATE* s) {
  // A flag of 1 counts even before ChooseDelay has picked it.
  for (int32_t flag : s->anDelay)
    if (flag == 1) return true;
  return s->nDelay >= 0;
}

void ChooseDelay(VNC1M4_STATE* s) {
  // Once no delay is chosen, the lowest flagged slot is picked. For example, flags {0, 1, 1} with
  // nDelay -1 give 1.
  for (int32_t k = 0; s->nDelay < 0 && k < VNC1M4_DELAYS; ++k)
    if (s->anDelay[k] == 1) s->nDelay = k;
}

void Delays(VNC1M4_STATE* s) {
  ChooseDelay(s);
  if (s->nDelay < 0) return;
  // The count is by frame time and expires only below zero. For example, 0.05 s left minus a 0.1 s
  // frame gives -0.05, and the delay ends.
  s->fDelay -= SGE_GetFrameTime();
  if (s->fDelay >= 0.0f) return;
  const int32_t expired = s->nDelay;
  s->anDelay[expired] = 0;
  s->nDelay = -1;
  // The next flagged delay is picked at once and counts down from what is left in fDelay.
  ChooseDelay(s);
  if (expired == VNC1M4_DELAY_SS1 && s->nPhase != VN_C1M4_CONVOY &&
      !(s->dwFlags & VNC1M4_TRUCKS_STARTED))
    StartTrucks(s);
}

void Convoy(VNC1M4_STATE* s) {
  // Until the transports sequence runs there is nothing to drive, and the engine sound is not
  // moved.
  if (!vnMISSION_Runner(s, VNC1M4_SSE_TRANSPORTS)) return;
  VNC1M4_DRIVE drive{s->fSpeed, s->nSpeedMode};
  float rate = 0.0f;
  // Ramp returns false while cruising or stopped, so the rate is only set while speeding up or
  // braking.
  if (vnC1M4_Ramp(&drive, s->fStepTime, &rate)) SetRate(s, rate);
  s->fSpeed = drive.fSpeed;
  if (drive.nMode != s->nSpeedMode) TraceConvoy(s, drive.nMode);
  s->nSpeedMode = drive.nMode;
  if (const VNUNIT* last = Truck(s, VNC1M4_LAST_TRUCK);
      last && s->anChannels[VNC1M4_CH_ENGINE] != -1)
    vnSOUND_SetChannelPosition(s->anChannels[VNC1M4_CH_ENGINE], &last->vPos.x);
  // Once the platoon has cleared both truck zones they close and the trucks roll on.
  if (s->nPhase != VN_C1M4_TRUCK_ZONES || (s->dwFlags & VNC1M4_ZONES_LOCKED)) return;
  BSTAR_Node* one = s->apZones[VNC1M4_ZONE_TRUCK1];
  BSTAR_Node* two = s->apZones[VNC1M4_ZONE_TRUCK2];
  // The lock happens only once both truck zones are empty, and the ZONES_LOCKED flag stops it from
  // happening twice.
  if (!vnMISSCONT_IsRZoneEmpty(one) || !vnMISSCONT_IsRZoneEmpty(two)) return;
  vnMISSCONT_LockRZone(one);
  vnMISSCONT_LockRZone(two);
  s->dwFlags |= VNC1M4_ZONES_LOCKED;
  // From the next frame, Ramp takes over in ACCELERATING mode and works up from the kept fSpeed.
  SetRate(s, VNC1M4_CRUISE);
  s->nSpeedMode = VNC1M4_ACCELERATING;
}

// The boat is in and everyone aboard: won once the boat has gone.
void Retrieval(VNC1M4_STATE* s) {
  // This waits for the boat to land, for play to be running, and for every soldier to be aboard.
  // The phase change below makes it run only once.
  if (s->nPhase != VN_C1M4_BOAT_LANDED || vnMISSCONT_GetPlayState() != 1 ||
      vnUNITMAN_CountLivePlatoonUnits(kLiveExclude, kLiveInclude) != 0)
    return;
  vnMISSION_StartSequence(s, VNC1M4_SSE_RET_OUT);
  s->nEnd = VNC1M4_END_WINNING;
  // The step timer restarts so that EndState measures VNC1M4_WIN_DELAY from the boat's departure.
  s->fStepTime = 0.0f;
  vnMISSION_WinAfter(s, VNC1M4_WIN_DELAY);
  s->nPhase = VN_C1M4_LEAVING;
  vnMISSCONT_PlayEndgameMusic();
}

void EndState(VNC1M4_STATE* s) {
  switch (s->nEnd) {
    // STARTED lasts for one frame and then becomes RUNNING.
    case VNC1M4_END_STARTED: s->nEnd = VNC1M4_END_RUNNING; return;
    case VNC1M4_END_LOSING:
      // A pending result holds until the step timer is strictly past its delay. Then the end state
      // goes back to RUNNING and the timer restarts from 0.
      if (s->fStepTime <= VNC1M4_LOSE_DELAY) return;
      break;
    case VNC1M4_END_WINNING:
      if (s->fStepTime <= VNC1M4_WIN_DELAY) return;
      break;
    default: return;
  }
  s->nEnd = VNC1M4_END_RUNNING;
  s->fStepTime = 0.0f;
}

void Frame(VNMISSION_HEAD* h) {
  VNC1M4_STATE* s = S(h);
  // Each frame runs the end state first, then the delays, which may start the trucks, then the
  // convoy's ramp, then the retrieval check.
  EndState(s);
  Delays(s);
  Convoy(s);
  Retrieval(s);
}

// The marker over the last truck: moving or stopped.
void DrawMarker(const VNC1M4_STATE* s, const VNFX_ATTACHNODE* node) {
  // Braking counts as stopped, so the stop picture shows while the convoy slows down.
  const bool moving = s->nSpeedMode == VNC1M4_ACCELERATING || s->nSpeedMode == VNC1M4_CRUISING;
  const SPW_SPRITESET* set = s->apMarker[moving ? 0 : 1];
  const VNUNIT* last = Truck(s, VNC1M4_LAST_TRUCK);
  // Nothing is drawn before the trucks start, after they stop at the zones, when there is no last
  // truck, or when it is dead.
  if (!s->bDraw || !last || !last->pController ||
      SGE_Send(last->pController, SGM_UNIT_IS_DEAD, 0, 0) == 1)
    return;
  vnMISSION_DrawPictureOver(node, set, last, VNC1M4_MARKER_LIFT, VNC1M4_MARKER_WIDTH,
                            VNC1M4_MARKER_HEIGHT);
}

// Set-up.
void MarkSS1(VNC1M4_STATE* s) {
  const BSTAR_Node* ss1 = vnMISSION_FindNode(kName, "SS1");
  if (!ss1) return;
  // The icon and the pointer both mark the centre of the SS1 node.
  vnMISSION_PutIcon(s, VNC1M4_ICON_SS1, kIconKind, ss1->vCentre, 1);
  vnMISSION_PutPointer(s, VNC1M4_POINTER_SS1, ss1->vCentre,
                       kPointerKind, kPointerFlags, kPointerColour, 1);
}

void Fences() {
  // Each fence node that is found plays the sound once, and missing fences are skipped.
  for (const char* name : kFenceNodes)
    if (const BSTAR_Node* fence = vnMISSION_FindNode(kName, name))
      vnSOUND_PlayEffectAt(kFenceSound, &fence->vCentre.x);
}

void Zones(VNC1M4_STATE* s) {
  // A door with no zone beside it leaves its slot null. Each call below skips a null slot.
  for (int32_t z = 0; z < VNC1M4_ZONES; ++z) s->apZones[z] = vnMISSION_ZoneBeside(kName, kZoneDoors[z]);
  if (BSTAR_Node* main = s->apZones[VNC1M4_ZONE_MAIN]) vnMISSCONT_AddRZone(main, 1, 0);
  for (int32_t z : {VNC1M4_ZONE_TRUCK1, VNC1M4_ZONE_TRUCK2}) {
    if (!s->apZones[z]) continue;
    vnMISSCONT_AddRZone(s->apZones[z], 0, 0);
    vnMISSCONT_MarkRZone(s->apZones[z]);
  }
  // The pointer to the second truck zone is placed here and lit later by SS1's FlashMark.
  if (const BSTAR_Node* two = s->apZones[VNC1M4_ZONE_TRUCK2])
    vnMISSION_PutPointer(s, VNC1M4_POINTER_ZONE, two->vCentre,
                         kPointerKind, kPointerFlags, kPointerColour, 0);
}

void Create(VNMISSION_HEAD* h) {
  VNC1M4_STATE* s = S(h);
  s->nDelay = -1;
  s->nPhase = VN_C1M4_LANDING;
  // The init sequence is started before CreateTrucks, which takes each truck's place from that
  // sequence's components.
  vnMISSION_StartSequence(s, VNC1M4_SSE_INIT);
  CreateTrucks(s);
  vnMISSION_Open(s, VNC1M4_SSE_DROPSHIP);
  MarkSS1(s);
  Fences();
  // The truck nodes' links stay closed until StartTrucks.
  for (const char* node : kTruckNodes) vnMISSION_SetNodeLinksEnabled(kName, node, 0);
  Zones(s);
  Objective(s);
  s->nSpeedMode = VNC1M4_STOPPED;
  vnHUD_EnableCallRetrieval(0);
  vnHUD_EnableRetrievalZone(0);
  // The returned success value is not checked, and DrawMarker reads the loaded sets from apMarker.
  vnC1M4_SetupTruckSprite(s);
  // The attach node is what Own's SGM_TASK_DRAW case receives as p1 and passes on to DrawMarker.
  s->pAttach = vnFX_AttachTask(vnMISSCONT_GetAttachDisplay(), s->pTask, nullptr, 0);
}

void Destroy(VNMISSION_HEAD* h) {
  VNC1M4_STATE* s = S(h);
  // The attach node is released and cleared, both sprite sets are destroyed with their pointers,
  // truck destruction is posted, and the hook button is turned off.
  if (s->pAttach) vnFX_AttachNodeRelease(s->pAttach);
  s->pAttach = nullptr;
  for (uint32_t id : {VNC1M4_SET_MOVE, VNC1M4_SET_STOP}) SPW_DestroySpriteSet(id);
  s->apMarker[0] = s->apMarker[1] = nullptr;
  DestroyTrucks(s);
  vnHUD_EnableMissionHook(0);
}

// Each dialogue is a single entry followed by VNMISSION_END.
const VNTH_DEF C1M4_Dialogue_SS1[2] = {{17, 136, 911}, VNMISSION_END};
const VNTH_DEF C1M4_Dialogue_TwoLeft[2] = {{17, 137, 911}, VNMISSION_END};
const VNTH_DEF C1M4_Dialogue_OneLeft[2] = {{17, 138, 911}, VNMISSION_END};
const VNTH_DEF C1M4_Dialogue_Stopped[2] = {{17, 141, 911}, VNMISSION_END};

// Events.
void SS1(VNMISSION_HEAD* h, const VNUNIT* unit) {
  VNC1M4_STATE* s = S(h);
  // The area fires only once: during the landing, for a soldier and not a truck, before the SS1
  // delay is flagged and before the trucks have started.
  if (s->nPhase != VN_C1M4_LANDING || unit->nType == VN_UNIT_TYPE_VEHICLE_TRANSPORT ||
      s->anDelay[VNC1M4_DELAY_SS1] || (s->dwFlags & VNC1M4_TRUCKS_STARTED))
    return;
  vnMISSION_Say(s, C1M4_Dialogue_SS1);
  // The trucks start only when this delay ends, through Delays.
  StartDelay(s, VNC1M4_DELAY_SS1, VNC1M4_SS1_DELAY);
  vnMISSION_Unmark(s, VNC1M4_ICON_SS1, VNC1M4_POINTER_SS1);
  vnMISSION_FlashMark(s, -1, VNC1M4_POINTER_ZONE);
}

// A lost truck plays its line unless another loss's still plays; its delay runs in the slot after
// the "SS1" delay's, which alone starts the trucks.
void TruckLost(VNC1M4_STATE* s, uint32_t id) {
  // Unknown ids, and the id 0 of an empty slot, are ignored.
  const int32_t i = TruckOf(s, id);
  if (i < 0) return;
  PlayAtTruck(s, i, kTruckLostSound);
  // Losing the last truck loses the mission. The step timer restarts so that EndState measures
  // VNC1M4_LOSE_DELAY from now, and the convoy brakes.
  if (i == VNC1M4_LAST_TRUCK) {
    ReleaseTruck(s, i);
    vnMISSION_LoseAfter(s, VNC1M4_LOSE_DELAY, vnLOCALE_GetLine(VNC1M4_LINE_FAILED));
    s->fStepTime = 0.0f;
    s->nEnd = VNC1M4_END_LOSING;
    Stop(s);
    return;
  }
  // Any other truck lost counts down the number left, is released from its component, is hidden
  // from sight and is given up.
  --s->nTrucksLeft;
  ReleaseTruck(s, i);
  if (VNUNIT* truck = Truck(s, i)) {
    truck->dwFlags &= ~kTruckObservable;
    GiveUp(truck);
  }
  // While any delay is flagged or running, the loss line and its delay are skipped, so lines never
  // overlap.
  if (DelayRunning(s)) return;
  if (s->nTrucksLeft == 2) vnMISSION_Say(s, C1M4_Dialogue_TwoLeft);
  if (s->nTrucksLeft == 1) vnMISSION_Say(s, C1M4_Dialogue_OneLeft);
  // For example, losing truck 0 with no delay running: 3 becomes 2, TwoLeft plays, and delay slot
  // 1 is flagged.
  StartDelay(s, i + 1, VNC1M4_LOSS_DELAY);
}

void TrucksStopped(VNC1M4_STATE* s) {
  // The marker and the hook button go off. The phase change lets Convoy watch the truck zones, and
  // those zones are disabled until the cargo ships have gone.
  s->bDraw = 0;
  vnHUD_EnableMissionHook(0);
  s->nPhase = VN_C1M4_TRUCK_ZONES;
  SetRate(s, 0.0f);
  vnMISSION_Say(s, C1M4_Dialogue_Stopped);
  vnMISSCONT_DisableRZone(s->apZones[VNC1M4_ZONE_TRUCK1]);
  vnMISSCONT_DisableRZone(s->apZones[VNC1M4_ZONE_TRUCK2]);
}

void CargoShipsLand(VNC1M4_STATE* s) {
  for (int32_t z : {VNC1M4_ZONE_TRUCK1, VNC1M4_ZONE_TRUCK2}) {
    vnMISSCONT_UnlockRZoneDoor(s->apZones[z]);
    // The doors open, but while the trucks pass the links are set so that walkers cannot use them.
    vnMISSION_SetNodeAbility(s->apZones[z], kZoneLinksTrucks);
  }
}

// The cargo ships take the trucks.
void PickupTrucks(VNC1M4_STATE* s) {
  vnMISSION_Unmark(s, -1, VNC1M4_POINTER_ZONE);
  // All components are unbound before any truck is destroyed, so the sequence never drives a truck
  // that has been posted for destruction.
  for (int32_t i = 0; i < VNC1M4_TRUCKS; ++i) Unbind(s, i);
  for (int32_t i = 0; i < VNC1M4_TRUCKS; ++i) {
    VNUNIT* truck = Truck(s, i);
    if (!truck) continue;
    GiveUp(truck);
    truck->dwFlags &= ~kTruckObservable;
    PostDestroy(truck);
  }
  StopEngine(s);
  // This flag keeps Resurrect from rebuilding trucks that have already been taken away.
  s->dwFlags |= VNC1M4_TRUCKS_REMOVED;
}

void PickupTrucksGone(VNC1M4_STATE* s) {
  // Only the truck-zones phase moves on. A retrieval begun by CLOSE_RZONES is left as it is.
  if (s->nPhase != VN_C1M4_TRUCK_ZONES) return;
  s->nPhase = VN_C1M4_RETRIEVAL;
  Objective(s);
  vnMISSCONT_DisableRZone(s->apZones[VNC1M4_ZONE_MAIN]);
  for (int32_t z : {VNC1M4_ZONE_TRUCK1, VNC1M4_ZONE_TRUCK2}) {
    vnMISSCONT_EnableRZone(s->apZones[z]);
    // The truck zones reopen as retrieval zones, and their links reopen to walkers.
    vnMISSION_SetNodeAbility(s->apZones[z], kZoneLinksOpen);
  }
}

// A retry rebuilds the trucks while they are the mission's, also before they have left.
void Resurrect(VNC1M4_STATE* s) {
  // The comparison uses the phase enum's order, so it covers every phase up to and including the
  // truck zones.
  if (s->nPhase <= VN_C1M4_TRUCK_ZONES && !(s->dwFlags & VNC1M4_TRUCKS_REMOVED)) {
    DestroyTrucks(s);
    s->fSpeed = 0.0f;
    // The old trucks are destroyed by posting and new ones made, so every slot gets a new id.
    CreateTrucks(s);
    StopEngine(s);
    s->nSpeedMode = VNC1M4_STOPPED;
    if (s->dwFlags & VNC1M4_TRUCKS_STARTED) {
      BindTrucks(s);
      if (const VNUNIT* last = Truck(s, VNC1M4_LAST_TRUCK))
        s->anChannels[VNC1M4_CH_ENGINE] = vnSOUND_PlayEffectAt(kConvoySound, &last->vPos.x);
    }
    if (s->nPhase == VN_C1M4_TRUCK_ZONES) {
      // For example, after the zones have locked, fSpeed VNC1M4_CRUISE in ACCELERATING mode makes
      // the next Ramp switch to CRUISING at once and set the cruise rate.
      s->fSpeed = VNC1M4_CRUISE;
      s->nSpeedMode = VNC1M4_ACCELERATING;
    }
  }
  Objective(s);
  // Any pending win or loss is dropped when a retry happens.
  s->nEnd = VNC1M4_END_RUNNING;
}

void CallRetrieval(VNC1M4_STATE* s) {
  // If the boat call fails, the boat flag is still fired once, so kSteps still opens the main
  // zone's door.
  if (vnMISSION_CallBoat(s, VNC1M4_SSE_RET_IN, SGF_C1M4_BOAT_IN) == VNMISSION_BOAT::FAILED)
    vnMISSION_FireOnce(s, SGF_C1M4_BOAT_IN);
}

bool Own(VNMISSION_HEAD* h, int32_t msg, SGE_PARAM p1, SGE_PARAM p2, SGE_RESULT* answer) {
  VNC1M4_STATE* s = S(h);
  *answer = 0;
  const bool playing = vnMISSCONT_GetPlayState() == 1;
  switch (msg) {
    case SGM_TASK_DRAW: DrawMarker(s, SGE_ParamPtr<const VNFX_ATTACHNODE>(p1)); return true;
    case SGM_VN_MISSCONT_EVENT_DROPSHIP_LANDED: vnMISSCONT_PlayMissionMusic(); return true;
    // Leaving the area is answered with 1.
    case SGM_VN_MISSCONT_EVENT_AREA_LEFT: *answer = 1; return true;
    case SGM_VN_MISSCONT_EVENT_LT_KILLED:
      // Losing a soldier brakes the convoy, except at the truck zones, where the trucks are
      // already stopped.
      if (s->nPhase != VN_C1M4_TRUCK_ZONES) Stop(s);
      return true;
    case SGM_VN_MISSCONT_EVENT_TERRAN_KILLED:
      // p1 carries the id of the unit that was killed, and losses are counted only while play
      // runs.
      if (playing) TruckLost(s, static_cast<uint32_t>(p1));
      return true;
    case SGM_VN_MISSCONT_EVENT_LT_CALL_RETRIEVAL: CallRetrieval(s); return true;
    case SGM_VN_MISSCONT_EVENT_DROPSHIP_DISEMBARK:
      vnMISSION_Disembark(s, VNC1M4_SSE_DROPSHIP, p1, p2);
      return true;
    case SGM_VN_MISSCONT_EVENT_MISSION_HOOK:
      if (vnMISSION_Runner(s, VNC1M4_SSE_TRANSPORTS)) {
        // A nonzero p1 from the button starts the convoy and a zero p1 brakes it. This happens
        // only once the transports sequence runs.
        s->nSpeedMode = p1 ? VNC1M4_ACCELERATING : VNC1M4_BRAKING;
        TraceConvoy(s, s->nSpeedMode);
      }
      return true;
    case SGM_VN_MISSCONT_EVENT_CLOSE_RZONES:
      // This goes straight to retrieval, with no phase check.
      s->nPhase = VN_C1M4_RETRIEVAL;
      vnMISSCONT_DisableRZone(s->apZones[VNC1M4_ZONE_MAIN]);
      return true;
    case SGM_VN_MISSCONT_EVENT_RESURRECT: Resurrect(s); return true;
    case SGM_C1M4_STOP_TRUCKS: TrucksStopped(s); return true;
    case SGM_C1M4_CARGO_SHIPS_LAND: CargoShipsLand(s); return true;
    case SGM_C1M4_PICKUP_TRUCKS: PickupTrucks(s); return true;
    case SGM_C1M4_PICKUP_TRUCKS_GONE: PickupTrucksGone(s); return true;
    default: return false;
  }
}

// Reaching the SS1 node calls SS1 with the unit that reached it.
const VNMISSION_AREA kAreas[] = {{"SS1", 0, SS1}};

const VNMISSION_SEQEND kSequenceEnds[] = {
    // The landing's end restarts the end state only while no result is pending.
    {VNC1M4_SSE_DROPSHIP, 0,
     [](VNMISSION_HEAD* h) {
       Objective(h);
       // For example, RUNNING becomes STARTED, and EndState turns it back to RUNNING on the next
       // frame without touching the step timer. A pending win or loss is kept.
       if (S(h)->nEnd == VNC1M4_END_RUNNING) S(h)->nEnd = VNC1M4_END_STARTED;
     }},
    {VNC1M4_SSE_RET_IN, SGF_C1M4_BOAT_IN},
};

// The step timer is the mission's clock for the ramp and the result: no step resets it.
// The boat in, or no boat to come: the zone's door opens either way.
const VNMISSION_STEP kSteps[] = {{SGF_C1M4_BOAT_IN,
                                  [](VNMISSION_HEAD* h) {
                                    vnMISSCONT_UnlockRZoneDoor(S(h)->apZones[VNC1M4_ZONE_MAIN]);
                                    // Retrieval waits for this phase before it checks that
                                    // everyone is aboard.
                                    h->nPhase = VN_C1M4_BOAT_LANDED;
                                  },
                                  VNMISSION_KEEPS_TIME}};

}  // namespace

// The list is indexed by sequence slot, so its order must follow the VNC1M4_SSE_* values.
const char* const VNC1M4_SSE_FILES[VNC1M4_SEQUENCES] = {
    "Export/SSE/c1m4/c1m4_DropShip.SSE", "Export/SSE/c1m4/c1m4_init.SSE",
    "Export/SSE/c1m4/c1m4_Transports.SSE", "Export/SSE/c1m4/c1m4_RetIN.SSE",
    "Export/SSE/c1m4/c1m4_RetOUT.SSE"};
// Entry i names truck i's component in both the init sequence and the transports sequence.
const char* const VNC1M4_TRUCK_COMPONENTS[VNC1M4_TRUCKS] = {"ZRTransport12", "ZRTransport13",
                                                           "ZRTransport15"};
// Entry 0 is the moving picture and entry 1 the stopped one, in the same order as DrawMarker's
// index and as kIds.
const char* const VNC1M4_MARKER_TEXTURES[2] = {"hud/textures/64truck move.ppm",
                                               "hud/textures/64truck stop.ppm"};

bool vnC1M4_Ramp(VNC1M4_DRIVE* d, float stepTime, float* rate) {
  // Each call moves the speed by stepTime times VNC1M4_RAMP. The rate it reports is the speed from
  // before that move.
  switch (d->nMode) {
    case VNC1M4_ACCELERATING:
      // Reaching the cruise speed clamps the speed, switches to CRUISING and reports the cruise
      // rate. A speed below 0 is raised to 0 first.
      if (d->fSpeed >= VNC1M4_CRUISE) {
        d->fSpeed = VNC1M4_CRUISE;
        d->nMode = VNC1M4_CRUISING;
        *rate = VNC1M4_CRUISE;
        return true;
      }
      if (d->fSpeed < 0.0f) d->fSpeed = 0.0f;
      *rate = d->fSpeed;
      d->fSpeed += stepTime * VNC1M4_RAMP;
      return true;
    case VNC1M4_BRAKING:
      // Braking mirrors speeding up. At 0 or below, the speed clamps to 0, the mode becomes
      // STOPPED and the rate is 0.
      if (d->fSpeed <= 0.0f) {
        d->fSpeed = 0.0f;
        d->nMode = VNC1M4_STOPPED;
        *rate = 0.0f;
        return true;
      }
      *rate = d->fSpeed;
      d->fSpeed -= stepTime * VNC1M4_RAMP;
      return true;
    // CRUISING and STOPPED leave the drive as it is and return false, so the caller keeps the
    // current rate.
    default: return false;
  }
}

int32_t vnC1M4_SetupTruckSprite(VNC1M4_STATE* s) {
  constexpr uint32_t kIds[2] = {VNC1M4_SET_MOVE, VNC1M4_SET_STOP};
  // Both marker textures load into apMarker under the two set ids that Destroy frees. The function
  // returns 1 on success and 0 otherwise.
  return vnMISSION_LoadPictures(s, VNC1M4_MARKER_TEXTURES, kIds, s->apMarker) ? 1 : 0;
}

// The row sizes each head as the full state. Because its setup plays music later, the mission
// music starts only when the dropship lands.
const VNMISSION_ROW VNMISSION_C1M4 = {
    .nTypeId = VNTT_C1M4, .nStateBytes = static_cast<int32_t>(sizeof(VNC1M4_STATE)),
    .pszCode = kName, .dwSoundGroup = kSoundGroup, .dwSetup = VNMISSION_SETUP_MUSIC_LATER,
    .sequences = VNC1M4_SSE_FILES, .preload = kPreload,
    .areas = kAreas, .dialogues = VNMISSION_EVERY_END_FREES, .sequenceEnds = kSequenceEnds, .steps = kSteps,
    .create = Create, .frame = Frame, .destroy = Destroy, .own = Own};
