// C3M3's set pieces: its own units, zones and marks, the truck, the bug holes it drives, the egg
// fall, the dome and the hand.
#include "missions/scripts/c3m3setpieces.h"

#include <cmath>

#include "creatures/bughole.h"
#include "effects/services/airexplode.h"
#include "effects/services/shockwave.h"
#include "effects/setpieces/weather.h"
#include "engine/collide/collide.h"
#include "engine/dobject/dobject.h"
#include "engine/feature/feature.h"
#include "engine/kernel/frametime.h"
#include "engine/sprite/sprite.h"
#include "interface/hud/services.h"
#include "interface/tactmap/tactmap.h"
#include "missions/control/controller/controller.h"
#include "missions/control/controller/state.h"
#include "missions/control/sequences/sequences.h"
#include "missions/control/services/rzone.h"
#include "missions/control/services/services.h"
#include "missions/control/services/spawncap.h"
#include "missions/control/services/striketeam.h"
#include "missions/scripts/characters.h"
#include "missions/scripts/frame.h"
#include "platform/random.h"
#include "platform/trace.h"
#include "shell/sound/sound.h"
#include "shell/state.h"
#include "terran/handler.h"
#include "terran/infantry.h"
#include "world/attach/attach.h"
#include "world/bstar/bstar.h"
#include "world/fobj/transport.h"
#include "world/mover/mover.h"
#include "world/mission/accessors.h"
#include "world/mission/misscont.h"
#include "world/mission/missiontasks.h"
#include "world/mission/overlay.h"
#include "world/mission/ssdef.h"
#include "world/platoon/platman.h"
#include "world/unitman/unitman.h"
#include "world/unitman/unitmsg.h"
#include "world/unittype/attributes.h"
#include "world/unittype/unittype.h"

// Builds and runs C3M3's scripted pieces on one shared VNC3M3_STATE. Set-up calls make the zones,
// marks, units, dome, egg and hand; per-frame calls release people on timers, drive the truck,
// spawn bug waves, move the egg and pulse the dome; event calls react to boarding, arrival and
// loss of the truck. Units are kept as ids and looked up with vnMISSION_Unit where used, with each
// result checked for null. Bits in dwB, dwC and dwE mark one-shot steps, and calls that check
// their bit do nothing the second time. The truck rides sequence TRUCK_A to the pickup and TRUCK_B
// to the zone, bound to each sequence's truck component between BindTruck and UnbindTruck.
static_assert(VN_UNIT_TYPE_TERRAN_ZR_COL_TOVAR == 132 && VN_UNIT_TYPE_VEHICLE_TRANSPORT == 201);
static_assert(VN_UNIT_TYPE_TERRAN_CIVILIAN == 110 && VN_UNIT_TYPE_TERRAN_PSYCHIC == 126);
static_assert(VN_UNIT_TYPE_BUG_WARRIOR == 26 && VN_UNIT_TYPE_BUG_BLISTERBOMBER == 17);

namespace {

// Prefix of every trace line, and the mission name passed to node and zone lookups by name.
constexpr char kName[] = "C3M3";

// Fixed points.
constexpr SPW_VECTOR kTechsAt[VNC3M3_TECHNICIANS] = {{322.0f, 428.0f, 32.7f},
                                                     {324.0f, 430.0f, 32.7f},
                                                     {324.0f, 424.0f, 32.7f},
                                                     {321.0f, 423.0f, 32.7f},
                                                     {325.0f, 423.0f, 32.7f}};
// Where technician i walks once released; vnC3M3_ReleaseTechnicians sends the highest index first
// and index 0 last.
constexpr SPW_VECTOR kTechsWalk[VNC3M3_TECHNICIANS] = {{314.33f, 393.29f, 32.0f},
                                                       {315.63f, 394.79f, 32.0f},
                                                       {312.33f, 394.29f, 32.0f},
                                                       {316.33f, 393.29f, 32.0f},
                                                       {312.63f, 391.99f, 32.0f}};
// A released technician is first put at kTechsEven when his index is even and at kTechsOdd when it
// is odd, then walks on to his kTechsWalk point.
constexpr SPW_VECTOR kTechsEven{303.3f, 404.7f, 32.6f}, kTechsOdd{296.7f, 404.7f, 32.6f};
// Students stand here, shifted by kStudentsRaise in y when made.
constexpr SPW_VECTOR kStudentsAt[VNC3M3_STUDENTS] = {
    {337.0f, 702.0f, 35.3f}, {335.0f, 704.0f, 35.3f}, {333.0f, 702.0f, 35.3f},
    {322.0f, 703.0f, 35.3f}, {319.0f, 704.0f, 35.3f}, {327.0f, 703.5f, 35.3f},
    {324.0f, 705.0f, 35.3f}};
constexpr float kStudentsRaise = 4.0f;
// Fixed points that found bug holes are matched against by vnC3M3_HoleSlot, in x and y only; index
// i here becomes slot i for student holes and slot VNC3M3_HOLES + i for retrieval holes.
constexpr SPW_VECTOR kStudentHoles[VNC3M3_HOLES] = {
    {166.4f, 707.1f, 35.1f}, {392.3f, 799.2f, 35.1f}, {324.3f, 950.7f, 37.3f}};
constexpr SPW_VECTOR kRetrievalHoles[VNC3M3_HOLES] = {
    {269.8f, 861.1f, 43.9f}, {100.3f, 854.7f, 33.7f}, {45.2f, 909.5f, 31.0f}};
// Each bug from a student hole runs to one of these seven points, picked at random by SendBug.
constexpr SPW_VECTOR kStudentTargets[] = {{357.6f, 896.0f, 35.1f}, {340.6f, 876.1f, 36.8f},
                                          {316.5f, 907.2f, 39.8f}, {307.0f, 866.0f, 39.8f},
                                          {312.4f, 823.6f, 36.7f}, {241.3f, 887.9f, 44.3f},
                                          {283.1f, 889.0f, 43.1f}};
// Each bug from a retrieval hole runs to one of these three.
constexpr SPW_VECTOR kRetrievalTargets[] = {
    {108.2f, 896.0f, 35.5f}, {76.3f, 901.7f, 31.0f}, {105.6f, 917.5f, 34.9f}};
// The truck's first place, and its facing in its model's frame; OpenTruck and
// vnC3M3_TruckDestroyed turn kTruckDir by the model's rotation to get the world facing.
constexpr SPW_VECTOR kTruckAt{274.0f, 651.0f, 35.0f}, kTruckDir{-1.0f, 0.0f, 0.0f};
constexpr SPW_VECTOR kTovarAt{987.412f, 281.293f, 27.78f}, kTovarDir{-0.164f, -0.986f, 0.0f};
// Centre of the dome object and of its hum.
constexpr SPW_VECTOR kDomeHum{319.6f, 649.2f, 35.0f};
// The egg flies in a straight line from kEggStart to kEggTarget; that offset is about 567.6 long
// and is covered in kEggTime.
constexpr SPW_VECTOR kEggStart{500.0f, 650.0f, 300.2f}, kEggTarget{953.0f, 845.0f, 19.2f};
constexpr SPW_VECTOR kEggCamera{601.81f, 926.357f, 84.045f};
constexpr SPW_QUAT kEggCameraRot{0.422f, -0.576f, -0.565f, 0.414f};

// Seconds of flight, the blast radius both explosions are sized from, and seconds the camera is
// held on the fall.
constexpr float kEggTime = 1.8f, kEggBlast = 150.0f, kEggCameraSeconds = 7.0f;
// Seconds after the start of the fall at which vnC3M3_EggFall hands the selection and camera back.
constexpr float kEggOver = 6.0f;
constexpr float kHoleReach2 = 100.0f;  // 10.0 squared
// kTruckCruise caps the speed the player reaches in TRUCK_B, kTruckToStudents is TRUCK_A's fixed
// speed, and kTruckHealth scales a new truck's health.
constexpr float kTruckCruise = 0.5f, kTruckToStudents = 0.625f, kTruckHealth = 2.5f;
// Height above the truck and size of the move or stop sign drawn while the player drives.
constexpr float kSignLift = 10.0f, kSignWidth = 16.0f, kSignHeight = 12.0f;


constexpr int32_t kDomeSound = 360, kEggSound = 359, kTruckLostSound = 782;
// Written into the bug-hole table entry of each hole vnC3M3_AssignBugHoles takes over.
constexpr int32_t kHoleWave = 5;
constexpr int32_t kZoneAbility = VNC3M3_ZONE_ABILITY;

// Flags Prepare clears from each technician and student as made; vnC3M3_EnableStudents clears them
// again when the students are freed.
constexpr uint32_t kClearedAtCreation =
    VNUNIT_F_SELECTABLE | VNUNIT_F_OBSERVABLE | VNUNIT_F_OBSERVER;
constexpr uint32_t kObjectShown = SPW_DOBJ_KEEP_NEAR;
// ShowItem hides a scene item by setting this flag and shows it by clearing it.
constexpr uint32_t kItemHidden = SPW_FINST_IGNORED;

// Scene items DestroyPowerStation hides when the egg lands.
constexpr const char* kStationItems[] = {
    "c3m5PowerTerm",   "c3m5PowerPipes01", "c3m5PowerPipes",  "c3m5PowerDrum10",
    "c3m5PowerDrum09", "c3m5PowerDrum08",  "c3m5PowerDrum07", "c3m5PowerDrum06",
    "c3m5PowerDrum05", "c3m5PowerDrum04",  "c3m5PowerDrum03", "c3m5PowerDrum02",
    "c3m5PowerDrum01", "c1m5PowerMain01",  "c1m5PowerMain",   "c1m5PowerGen01",
    "c1m5PowerGen",    "c3m6BugPlug"};

// Posts the destroy request to the unit manager; nothing is posted when either the manager or the
// unit is null.
void PostDestroy(VNUNIT* unit) {
  if (SGE_TASK* manager = vnUNITMAN_GetTask(); manager && unit)
    SGE_Post(manager, SGM_UNITMAN_DESTROY_UNIT, SGE_PtrParam(unit), 0);
}

// Scene items, each missing one named once when used.
SPW_FEATUREINST* Item(const char* name) {
  SPW_SCENE* scene = vnMISSCONT_GetScene();
  SPW_FEATUREINST* item = scene ? SPW_CollideFindByName(scene, name) : nullptr;
  if (!item) PLAT_Trace("%s: no scene item \"%s\"; it is left as it is\n", kName, name);
  return item;
}
// A missing item is traced by Item and left alone; otherwise only the hidden flag changes.
void ShowItem(const char* name, bool shown) {
  if (SPW_FEATUREINST* item = Item(name)) {
    if (shown) item->dwFlags &= ~kItemHidden;
    else item->dwFlags |= kItemHidden;
  }
}

// Loads the model file at the given scale and places a new dynamic object at the transform;
// returns null after a trace when there is no scene or the load fails. A hidden object appears
// only once SPW_DOBJ_HIDDEN is cleared, as vnC3M3_StartEggFall and DestroyPowerStation do.
SPW_DOBJECT* MakeObject(const char* file, float scale, const SPW_TRANSFORM& at, bool shown) {
  int32_t type = -1;
  SPW_SCENE* scene = vnMISSCONT_GetScene();
  if (!scene || !SPW_LoadObject(file, vnMAIN_GetDisplay(), &type, scale)) {
    PLAT_Trace("%s: no object \"%s\"\n", kName, file);
    return nullptr;
  }
  SPW_DOBJECT* object = SPW_CreateDynamicObject(scene, type, nullptr, 0, &at, 0);
  if (object && !shown) object->fFlags |= SPW_DOBJ_HIDDEN;
  return object;
}
// Takes the pointer by reference and nulls it, so a second call on the same field, such as
// vnC3M3_TakeDown after Impact has destroyed the egg, does nothing.
void DestroyObject(SPW_DOBJECT*& object) {
  if (object) SPW_DestroyDynamicObject(object);
  object = nullptr;
}

// ---- Units.

// A technician or student as made: not the player's to pick or see until the script frees him.
void Prepare(VNUNIT* unit) {
  // The flags are cleared whatever happens next; a unit without a controller keeps its model flags
  // and gets no dormant or visibility message.
  unit->dwFlags &= ~kClearedAtCreation;
  if (unit->pController) {
    if (auto* model = SGE_Ask<SPW_DOBJECT>(unit->pController, SGM_UNIT_GET_OBJECT, 0, 0)) {
      model->fFlags &= ~0x80u;
      model->fFlags |= kObjectShown;
    }
    // Dormant and hidden until vnC3M3_EnableStudents or vnC3M3_ReleaseTechnicians wakes and shows
    // him.
    SGE_Send(unit->pController, SGM_UNIT_SET_DORMANT, 1, 0);
    SGE_Send(unit->pController, SGM_UNIT_SET_VISIBLE, 0, 0);
  }
}

// Makes a unit owned by the human player and listed in that player's units; returns null when
// there is no human player or the manager makes none.
VNUNIT* MakeUnit(int32_t type, const SPW_VECTOR& at, const SPW_VECTOR& dir) {
  VNPLAYER* human = vnUNITMAN_GetHumanPlayer();
  if (!human) return nullptr;
  VNUNIT_CREATE create{};
  create.nType = type;
  create.dwPlayer = human->dwId;
  create.vPos = at;
  create.vDir = dir;
  create.pTargetList = &human->units;
  create.nBinding = 1;
  return vnUNITMAN_CreateUnit(&create, nullptr);
}

void CreateTovar(VNC3M3_STATE* s) {
  s->dwTovar = vnMISSION_PlaceCharacter(s, VNMISSION_TOVAR, kTovarAt, kTovarDir, &s->pTovarRecord);
}

void CreatePeople(VNC3M3_STATE* s) {
  const SPW_VECTOR facing{0.0f, -1.0f, 0.0f};
  for (int32_t i = 0; i < VNC3M3_TECHNICIANS; ++i) {
    // Six consecutive type ids from the civilian one: a roll of 3 gives type 113, since the assert
    // above pins the civilian id at 110.
    const int32_t type = VN_UNIT_TYPE_TERRAN_CIVILIAN + PLAT_Rand() % 6;
    VNUNIT* tech = MakeUnit(type, kTechsAt[i], facing);
    // A unit not made leaves 0 in its slot, which vnC3M3_IsTechnician and vnC3M3_IsStudent never
    // match.
    s->adwTechs[i] = tech ? tech->dwId : 0;
    if (tech) Prepare(tech);
    else PLAT_Trace("%s: technician %d not made\n", kName, i);
  }
  for (int32_t i = 0; i < VNC3M3_STUDENTS; ++i) {
    const SPW_VECTOR at{kStudentsAt[i].x, kStudentsAt[i].y + kStudentsRaise, kStudentsAt[i].z};
    // Odd indices get the female type: student 0 is VN_UNIT_TYPE_TERRAN_PSYCHIC, student 1
    // VN_UNIT_TYPE_TERRAN_PSYCHIC_FEM.
    const int32_t type = i % 2 ? VN_UNIT_TYPE_TERRAN_PSYCHIC_FEM : VN_UNIT_TYPE_TERRAN_PSYCHIC;
    VNUNIT* student = MakeUnit(type, at, facing);
    s->adwStudents[i] = student ? student->dwId : 0;
    if (student) Prepare(student);
    else PLAT_Trace("%s: student %d not made\n", kName, i);
  }
  // The counters start full whether or not every unit was made; release and boarding count them
  // down, release taking the highest index first.
  s->nTechsLeft = s->nTechsToSend = VNC3M3_TECHNICIANS;
  s->nStudentsLeft = s->nStudentsToSend = VNC3M3_STUDENTS;
}

void CreateTruck(VNC3M3_STATE* s, const SPW_VECTOR& at, const SPW_VECTOR& dir) {
  VNUNIT* truck = MakeUnit(VN_UNIT_TYPE_VEHICLE_TRANSPORT, at, dir);
  s->dwTruck = truck ? truck->dwId : 0;
  if (!truck) {
    PLAT_Trace("%s: the truck not made\n", kName);
    return;
  }
  // Scales the truck's own health by kTruckHealth: a health of 400 becomes 1000.
  vnUNIT_SetAttrFloat(truck, VN_ATTR_HEALTH, kTruckHealth * vnUNIT_AttrFloat(truck, VN_ATTR_HEALTH));
  // The player can neither pick nor observe the truck; SetTruckUserControl later toggles only the
  // observable flag.
  truck->dwFlags &= ~(VNUNIT_F_SELECTABLE | VNUNIT_F_OBSERVABLE);
  // Player control off, with the 0 that SetTruckUserControl sends for off, and hidden until
  // BindTruck or SetTruckUserControl shows it.
  vnMISSION_ToUnit(s->dwTruck, SGM_TRANSPORT_CONTROL, 0, 0);
  vnMISSION_ToUnit(s->dwTruck, SGM_UNIT_SET_VISIBLE, 0, 0);
}

void CreateDome(VNC3M3_STATE* s) {
  PLAT_Trace("%s: Create dome\n", kName);
  const SPW_TRANSFORM at{kDomeHum, {0.0f, 0.0f, 0.0f, 1.0f}, 1.0f};
  s->pDome = MakeObject("Export/Pows/c3m3shield.pow", 1.0f, at, true);
  // The model's starting alpha is kept as the base DomeShimmer scales; 1 when the dome was not
  // made.
  s->fDomeAlpha = s->pDome ? s->pDome->colourA.a : 1.0f;
  // Impact stops this hum channel when the station falls.
  s->anChannels[VNC3M3_CH_DOME] = vnSOUND_PlayEffectAt(kDomeSound, &kDomeHum.x);
}

// Anim-end callback for the hand's collapse, also called directly when there is no animation:
// swaps the moving hand for the fallen scene item. The user pointer is the mission state given
// when the breakpoint was set.
void HandFallen(void* user, uint32_t*) {
  auto* s = static_cast<VNC3M3_STATE*>(user);
  ShowItem("c3m5HandFallen", true);
  if (s->pHand) s->pHand->fFlags |= SPW_DOBJ_HIDDEN;
}

void CreateHand(VNC3M3_STATE* s) {
  SPW_TRANSFORM at{{}, {0.0f, 0.0f, 0.0f, 1.0f}, 1.0f};
  SPW_SCENE* scene = vnMISSCONT_GetScene();
  // The hand stands where its item stood, upright.
  if (const SPW_FEATUREINST* hand = scene ? SPW_CollideFindByName(scene, "c3m5Hand") : nullptr)
    at.vPos = {hand->mObjectToWorld.m[3][0], hand->mObjectToWorld.m[3][1],
               hand->mObjectToWorld.m[3][2]};
  else
    PLAT_Trace("%s: no scene item \"c3m5Hand\"; the hand falls at the origin\n", kName);
  // Made hidden; DestroyPowerStation shows it when the egg lands.
  s->pHand = MakeObject("Export/Pows/hand.pow", 1.0f, at, false);
  // -1 when the object or its animation is missing; that value makes DestroyPowerStation call
  // HandFallen itself.
  s->nHandAnim = s->pHand ? SPW_FindAnimationByName(s->pHand, "collapse") : -1;
  if (s->pHand && s->nHandAnim < 0)
    PLAT_Trace("%s: the hand has no animation \"collapse\"; it falls at once\n", kName);
  if (s->nHandAnim < 0) return;
  // Calls HandFallen, with the state as user data, when the collapse reaches its end.
  SPW_AddAnimEndBreakpoint(s->pHand, 0, s->nHandAnim, HandFallen,
                           reinterpret_cast<const uint32_t*>(s));
  // Posed at time 0 with 0.0f as the last argument; DestroyPowerStation restarts it once with
  // 1.0f, and that run ends in HandFallen.
  SPW_PlayAnimation(s->pHand, s->nHandAnim, -1, nullptr, 0, SPW_ANIM_LOOP_FLAGS, 0.0f);
  SPW_SetAnimationTime(s->pHand, s->nHandAnim, 0.0f);
}

struct Finder {
  VNC3M3_STATE* s;
};
// Called by the unit manager for each unit. A soldier of Tovar's type replaces the id CreateTovar
// stored in dwTovar and is sent dormant; each non-soldier rhino adds one to nRhinos, which nothing
// here resets.
int32_t FindSpecialUnit(VNUNIT* unit, SGE_PARAM user) {
  VNC3M3_STATE* s = SGE_ParamPtr<Finder>(user)->s;
  const bool soldier = (unit->dwFlags & VNUNIT_F_SOLDIER) != 0;
  if (soldier && unit->nType == VN_UNIT_TYPE_TERRAN_ZR_COL_TOVAR) {
    s->dwTovar = unit->dwId;
    if (SGE_TASK* c = unit->pController) {
      SGE_Send(c, SGM_UNIT_SET_DORMANT, 1, 0);
      SGE_Send(c, SGM_TERUNIT_SET_FLAGS, 0xC0000, 0);
      SGE_Send(c, SGM_UNIT_SET_DORMANT_ACTIVITY, 1, 0);
    }
  } else if (!soldier && unit->nType == VN_UNIT_TYPE_BUG_RHINO) {
    ++s->nRhinos;
  }
  return 1;
}

// ---- The truck.

VNSS_COMPONENT* TruckComponent(const VNC3M3_STATE* s, int32_t slot) {
  // A slot with no loaded sequence gives null quietly; a loaded one without the named component is
  // traced and also gives null.
  VNSS_DEF* def = s->apSequences[slot];
  VNSS_COMPONENT* c = def ? vnSS_FindComponent(def, VNC3M3_TRUCK_COMPONENT) : nullptr;
  if (def && !c)
    PLAT_Trace("%s: no component \"%s\" in sequence \"%s\"; the truck stands\n", kName,
               VNC3M3_TRUCK_COMPONENT, VNC3M3_SSE_FILES[slot]);
  return c;
}

// Mode bits a sequence component can carry; binding the truck leaves only VNSS_COMP_UNIT of them
// set, and unbinding clears all three.
constexpr uint32_t kComponentModes = VNSS_COMP_CAMERA | VNSS_COMP_DOBJECT | VNSS_COMP_UNIT;

void BindTruck(VNC3M3_STATE* s, int32_t slot) {
  VNUNIT* truck = vnMISSION_Unit(s->dwTruck);
  // Binds only while the slot's sequence is running and the truck exists; the truck is woken and
  // shown before the component is pointed at it.
  if (!vnMISSION_Runner(s, slot) || !truck) return;
  vnMISSION_ToUnit(s->dwTruck, SGM_UNIT_SET_DORMANT, 0, 0);
  vnMISSION_ToUnit(s->dwTruck, SGM_UNIT_SET_VISIBLE, 1, 0);
  if (VNSS_COMPONENT* c = TruckComponent(s, slot)) {
    c->pUnit = truck;
    c->dwFlags = (c->dwFlags & ~kComponentModes) | VNSS_COMP_UNIT;
  }
}

void UnbindTruck(VNC3M3_STATE* s) {
  // TRUCK_A while its runner exists, else TRUCK_B, so the same call serves the pickup leg and the
  // zone leg.
  const int32_t slot = vnMISSION_Runner(s, VNC3M3_SSE_TRUCK_A) ? VNC3M3_SSE_TRUCK_A : VNC3M3_SSE_TRUCK_B;
  if (VNSS_COMPONENT* c = TruckComponent(s, slot)) {
    c->pUnit = nullptr;
    c->dwFlags &= ~kComponentModes;
  }
}

// Wakes and shows the truck either way. On makes it observable, turns the HUD mission hook on and
// sets VNC3M3_E_DRIVEN, which vnC3M3_DriveTruck and vnC3M3_DrawTruckSign require; off undoes all
// three.
void SetTruckUserControl(VNC3M3_STATE* s, bool on) {
  PLAT_Trace("%s: Enable Truck (user control %s)\n", kName, on ? "ON" : "OFF");
  vnMISSION_ToUnit(s->dwTruck, SGM_UNIT_SET_DORMANT, 0, 0);
  vnMISSION_ToUnit(s->dwTruck, SGM_UNIT_SET_VISIBLE, 1, 0);
  vnMISSION_ToUnit(s->dwTruck, SGM_TRANSPORT_CONTROL, 0, on ? 1 : 0);
  VNUNIT* truck = vnMISSION_Unit(s->dwTruck);
  if (on) {
    if (truck) truck->dwFlags |= VNUNIT_F_OBSERVABLE;
    vnHUD_EnableMissionHook(1);
    s->dwE |= VNC3M3_E_DRIVEN;
  } else {
    if (truck) truck->dwFlags &= ~VNUNIT_F_OBSERVABLE;
    vnHUD_EnableMissionHook(0);
    s->dwE &= ~VNC3M3_E_DRIVEN;
  }
}

// Opens the truck to the students and sets vPickup, the point vnC3M3_SendStudents walks them to.
void OpenTruck(VNC3M3_STATE* s) {
  VNUNIT* truck = vnMISSION_Unit(s->dwTruck);
  if (!truck || !truck->pController) return;
  const VNUNIT* first = vnMISSION_Unit(s->adwStudents[0]);
  // Boarding reach is 1.25 times the first student's radius, so 0.8 gives 1.0; 2.0 when that
  // student cannot be found.
  const float radius = first ? first->fRadius * 1.25f : 2.0f;
  VNTRANSPORT_BOARDING boarding{s->adwStudents, VNC3M3_STUDENTS, radius};
  SGE_Send(truck->pController, SGM_TRANSPORT_BOARD, 1, SGE_PtrParam(&boarding));
  // kTruckDir turned by the model's rotation gives the truck's world facing; without a model the
  // unturned direction is used.
  SPW_VECTOR facing = kTruckDir;
  if (auto* model = SGE_Ask<SPW_DOBJECT>(truck->pController, SGM_UNIT_GET_OBJECT, 0, 0))
    SPW_QuatRotateVector(&model->t.qRot, &kTruckDir, &facing);
  // Behind the truck by its radius: at (274, 651) facing (-1, 0, 0) with radius 3 the point is
  // (277, 651), at the truck's height.
  s->vPickup = {truck->vPos.x - facing.x * truck->fRadius, truck->vPos.y - facing.y * truck->fRadius,
                truck->vPos.z};
}

// ---- Bug holes.

void Spawn(uint32_t hole, int32_t n, int32_t type) {
  const VNUNIT* unit = vnMISSION_Unit(hole);
  // Nothing spawns from a missing or controller-less hole, or when the hole's reply to the dead
  // query is nonzero.
  if (!unit || !unit->pController || SGE_Send(unit->pController, SGM_UNIT_IS_DEAD, 0, 0) != 0)
    return;
  // One spawn message per bug; n of 0 or less sends none.
  for (int32_t k = 0; k < n; ++k) SGE_Send(unit->pController, SGM_BUGHOLE_SPAWN, type, 0);
}

void Release(uint32_t hole) {
  vnMISSION_ToUnit(hole, SGM_BUGHOLE_ERUPT);
  vnMISSION_ToUnit(hole, SGM_BUGHOLE_ACTIVATE);
}

template <size_t N>
void SendBug(VNUNIT* bug, const SPW_VECTOR (&targets)[N]) {
  if (!bug || !bug->pController) return;
  // Only the target's address goes into the message, so it is copied out of the constant table
  // first.
  SPW_VECTOR target = targets[PLAT_Rand() % N];
  SGE_Send(bug->pController, SGM_UNIT_GOTO_POINT, SGE_PtrParam(&target), 0);
}
// Bug-hole callbacks set by vnC3M3_AssignBugHoles: each bug a hole makes is sent to a random point
// of that hole's group, and the first two arguments are ignored.
void StudentHoleBug(VNUNIT*, int32_t, VNUNIT* bug) { SendBug(bug, kStudentTargets); }
void RetrievalHoleBug(VNUNIT*, int32_t, VNUNIT* bug) { SendBug(bug, kRetrievalTargets); }

// ---- The egg fall.

void Shockwaves(VNC3M3_STATE* s) {
  // Two shockwaves at the egg's target from one request: with R = 150 the sphere is 300 and the
  // ring 450. The first has 10 pieces at 1.5 above the target, the second 20 smaller, slower
  // pieces at 2.0 above. The trace prints even with no pool.
  constexpr float R = kEggBlast;
  PLAT_Trace("%s: Create egg fall explosion radius = %8.4f\n", kName, R);
  if (!s->pShockwaves) return;
  VNSHOCKWAVE_REQUEST r{};
  r.pOwner = s->pTask;
  r.dwPass = 3;
  r.fSphereSize = 2.0f * R;
  r.fSphereRate = 4.0f;
  r.fRingSize = 3.0f * R;
  r.fRingRate = 4.0f;
  r.dwPieces = 10;
  r.fPieceSize = 2.0f;
  r.fPieceSpeed = 25.0f;
  r.dwFlags = 0x8ce;
  r.vPos = {kEggTarget.x, kEggTarget.y, kEggTarget.z + 1.5f};
  vnShockwave_Start(s->pShockwaves, &r, VNC3M3_SHOCKWAVES);
  // The second start reuses the owner, pass, sizes and rates set above, changing only pieces, fire
  // time, flags and height.
  r.dwPieces = 20;
  r.fPieceSize = 1.0f;
  r.fPieceSpeed = 10.0f;
  r.fFireTime = 0.0f;
  r.dwFlags = 8;
  r.vPos.z = kEggTarget.z + 2.0f;
  vnShockwave_Start(s->pShockwaves, &r, VNC3M3_SHOCKWAVES);
}

void AirBlast() {
  // Radius 1.25 times the blast radius: 187.5.
  constexpr float r = 1.25f * kEggBlast;
  PLAT_Trace("%s: Create egg fall explosion 2 radius = %8.4f\n", kName, r);
  SGE_TASK* task = vnMISSCONT_GetAirExplosionTask();
  if (!task) return;
  // Two rolls from 0 to 0.99: puff size runs from r/3 = 62.5 up to 62.5 * 1.99, about 124.4, and
  // height from 2.0 to 3.98 above the target.
  const float u1 = static_cast<float>(PLAT_Rand() % 100) * 0.01f;
  const float u2 = static_cast<float>(PLAT_Rand() % 100) * 0.01f;
  VNAIREXPLODE_REQUEST blast{};
  blast.dwFlags = 71;
  blast.dwTextureMask = 45;
  blast.nPuffs = 2;
  blast.fSize = r / 3.0f * (1.0f + u1);
  blast.fInterval = 0.5f;
  blast.fDuration = 1.0f;
  blast.fScatter = 3.0f;
  blast.fRingScale = r;
  blast.fRingSpeed = 0.5f;
  blast.vPos = {kEggTarget.x, kEggTarget.y, kEggTarget.z + 2.0f * (1.0f + u2)};
  SGE_Send(task, SGM_AIREXPLODE_START, SGE_PtrParam(&blast), 0);
}

void DestroyPowerStation(VNC3M3_STATE* s) {
  PLAT_Trace("%s: Destroy PowerStation\n", kName);
  for (const char* name : kStationItems) ShowItem(name, false);
  ShowItem("Eggfall01", true);
  // The hidden hand object is shown and played once from the start; the end breakpoint set in
  // CreateHand then calls HandFallen.
  if (s->pHand) {
    s->pHand->fFlags &= ~SPW_DOBJ_HIDDEN;
    if (s->nHandAnim >= 0) {
      SPW_SetAnimationTime(s->pHand, s->nHandAnim, 0.0f);
      SPW_PlayAnimation(s->pHand, s->nHandAnim, -1, nullptr, 0, SPW_ANIM_ONCE_FLAGS, 1.0f);
    }
  }
  // Also covers a missing hand object, whose nHandAnim is -1; HandFallen checks pHand before
  // hiding it.
  if (s->nHandAnim < 0) HandFallen(s, nullptr);
  // The static hand item gives way to the moving object.
  ShowItem("c3m5Hand", false);
}

// May be called again: the second egg destroy does nothing, and the explosions and the station
// tear-down each run only the first time, guarded by their own bits.
void Impact(VNC3M3_STATE* s) {
  PLAT_Trace("%s: Egg fall impact\n", kName);
  s->dwC |= VNC3M3_C_IMPACT;
  DestroyObject(s->pEgg);
  if (!(s->dwC & VNC3M3_C_EXPLOSIONS)) {
    s->dwC |= VNC3M3_C_EXPLOSIONS;
    Shockwaves(s);
    AirBlast();
  }
  if (!(s->dwC & VNC3M3_C_STATION_DOWN)) {
    s->dwC |= VNC3M3_C_STATION_DOWN;
    DestroyPowerStation(s);
    // -1 marks the hum channel as stopped.
    int32_t& hum = s->anChannels[VNC3M3_CH_DOME];
    if (hum != -1) vnSOUND_StopChannel(hum);
    hum = -1;
    // vnC3M3_DomeShimmer stops touching the dome once VNC3M3_C_STATION_DOWN is set.
    if (s->pDome) s->pDome->fFlags |= SPW_DOBJ_HIDDEN;
  }
}

}  // namespace

// ---- Set-up.

void vnC3M3_SetRetrievalZones(VNC3M3_STATE* s) {
  PLAT_Trace("%s: Set retrieval zones\n", kName);
  constexpr const char* kDoors[VNC3M3_ZONES] = {"RDoor", "SDoor", "TDoor"};
  // Each door name is looked up in order; a null zone skips its part of the set-up below.
  for (int32_t z = 0; z < VNC3M3_ZONES; ++z) s->apZones[z] = vnMISSION_ZoneBeside(kName, kDoors[z]);
  if (BSTAR_Node* main = s->apZones[VNC3M3_ZONE_MAIN]) {
    // Only the main zone is added with 1 as its second argument, and its centre is kept in
    // vMainZone.
    vnMISSCONT_AddRZone(main, 1, 0);
    s->vMainZone = main->vCentre;
  }
  if (BSTAR_Node* students = s->apZones[VNC3M3_ZONE_STUDENTS]) {
    vnMISSCONT_AddRZone(students, 0, 0);
    vnMISSCONT_MarkRZone(students);
  }
  if (BSTAR_Node* techs = s->apZones[VNC3M3_ZONE_TECHS]) vnMISSCONT_AddRZone(techs, 0, 0);
  // The shockwave pool, saved truck place and attach task are made here too, so this call comes
  // before any egg fall, truck loss or sign drawing, and before vnC3M3_InitMarks, which reads the
  // student zone.
  vnShockwave_CreatePool(&s->pShockwaves, VNC3M3_SHOCKWAVES);
  // vPickup and the saved place start at the truck's first place; OpenTruck and
  // vnC3M3_TruckDestroyed overwrite them.
  s->vPickup = s->vTruckSaved = kTruckAt;
  s->vTruckSavedDir = kTruckDir;
  s->pAttach = vnFX_AttachTask(vnMISSCONT_GetAttachDisplay(), s->pTask, nullptr, 0);
}

void vnC3M3_SetRetrievalZoneAbility(const BSTAR_Node* zone, int32_t value) {
  if (!zone) return;
  PLAT_Trace("%s: Set retrieval zone %s ability %d\n", kName, zone->szName, value);
  vnMISSION_SetNodeAbility(zone, value);
}

void vnC3M3_CreateUnits(VNC3M3_STATE* s) {
  PLAT_Trace("%s: Create in game units\n", kName);
  CreateTovar(s);
  CreatePeople(s);
  CreateTruck(s, kTruckAt, kTruckDir);
  CreateDome(s);
  const SPW_TRANSFORM egg{kEggStart, {0.0f, 0.0f, 0.0f, 1.0f}, 1.0f};
  // Made hidden at scale 1.25; vnC3M3_StartEggFall shows it at kEggStart.
  s->pEgg = MakeObject("Export/Pows/eggfallprojectile.pow", 1.25f, egg, false);
  CreateHand(s);
}

void vnC3M3_FindSpecialUnits(VNC3M3_STATE* s) {
  PLAT_Trace("%s: Find Special Units\n", kName);
  Finder finder{s};
  // The unit manager calls FindSpecialUnit for each unit with the finder as user data; nothing is
  // searched when there is no manager.
  if (SGE_TASK* manager = vnUNITMAN_GetTask())
    SGE_Send(manager, SGM_UNITMAN_FOR_EACH, reinterpret_cast<SGE_PARAM>(&FindSpecialUnit),
             SGE_PtrParam(&finder));
  // The egg-fall and fallen-hand items start hidden and appear only when the egg lands.
  for (const char* name : {"c3m5HandFallen", "Eggfall01", "EggfallDead", "EggfallDead01"})
    ShowItem(name, false);
}

void vnC3M3_InitMarks(VNC3M3_STATE* s) {
  constexpr const char* kIconNodes[] = {"SS1", "SS11", "SS8"};
  // Icon i goes one unit above node i, and only the SS1 icon gets true as its last argument; a
  // missing node leaves its icon unplaced.
  for (int32_t i = 0; i < 3; ++i)
    if (const BSTAR_Node* node = vnMISSION_FindNode(kName, kIconNodes[i])) {
      const SPW_VECTOR at{node->vCentre.x, node->vCentre.y, node->vCentre.z + 1.0f};
      vnMISSION_PutIcon(s, i, 0, at, i == VNC3M3_ICON_SS1);
    }
  constexpr int32_t kKind = 15;
  constexpr uint32_t kFlags = 0x400, kColour = 0xFFFFA800u;
  // With no student zone only the SS8 pointer is placed.
  if (const BSTAR_Node* ss8 = vnMISSION_FindNode(kName, "SS8"))
    vnMISSION_PutPointer(s, VNC3M3_POINTER_SS8, ss8->vCentre, kKind, kFlags, kColour, 0);
  if (const BSTAR_Node* zone = s->apZones[VNC3M3_ZONE_STUDENTS])
    vnMISSION_PutPointer(s, VNC3M3_POINTER_STUDENTS, zone->vCentre, kKind, kFlags, kColour, 0);
}

void vnC3M3_LoadTruckSprites(VNC3M3_STATE* s) {
  // Set ids in the order of VNC3M3_SIGN_TEXTURES: apSign[0] is drawn while the truck goes and
  // apSign[1] while it stops.
  constexpr uint32_t kIds[2] = {VNC3M3_SET_MOVE, VNC3M3_SET_STOP};
  vnMISSION_LoadPictures(s, VNC3M3_SIGN_TEXTURES, kIds, s->apSign);
}

void vnC3M3_SetStudentsMode(const VNC3M3_STATE* s, int32_t mode) {
  // Sent to every slot, unmade ones included.
  for (uint32_t id : s->adwStudents) vnMISSION_ToUnit(id, SGM_INFANTRY_SHADOW, mode);
}

void vnC3M3_AssignBugHoles(VNC3M3_STATE* s) {
  int32_t students = 0, retrieval = 0;
  VNMISSCONT_BUGHOLES* table = vnMISSCONT_GetBugHoleTable();
  // For each hole in the table that matches a free fixed point, the entry's wave becomes
  // kHoleWave, the id is stored and a callback routes its bugs.
  for (int32_t k = 0; table && k < table->nCount; ++k) {
    VNUNITMAN_BUGHOLE& entry = table->aHoles[k];
    VNUNIT* hole = vnMISSION_Unit(entry.dwId);
    if (!hole) continue;
    // A hole at (170, 710) is 3.6 and 2.9 from the first student point, 21.37 squared, within 100,
    // so it takes slot 0. A hole near no free point gets -1 and is left alone.
    const int32_t slot = vnC3M3_HoleSlot(hole->vPos, s->adwStudentHoles, s->adwRetrievalHoles);
    if (slot < 0) continue;
    entry.nWave = kHoleWave;
    if (slot < VNC3M3_HOLES) {
      s->adwStudentHoles[slot] = hole->dwId;
      ++students;
      PLAT_Trace("%s: Assigned student   bug hole UnitID=%u\n", kName, hole->dwId);
      vnMISSION_ToUnit(hole->dwId, SGM_BUGHOLE_SET_CALLBACK, reinterpret_cast<SGE_PARAM>(&StudentHoleBug));
    } else {
      // Slots 3 to 5 map to retrieval holes 0 to 2: slot 4 fills adwRetrievalHoles[1].
      s->adwRetrievalHoles[slot - VNC3M3_HOLES] = hole->dwId;
      ++retrieval;
      PLAT_Trace("%s: Assigned retrieval bug hole UnitID=%u\n", kName, hole->dwId);
      vnMISSION_ToUnit(hole->dwId, SGM_BUGHOLE_SET_CALLBACK, reinterpret_cast<SGE_PARAM>(&RetrievalHoleBug));
    }
  }
  PLAT_Trace("%s: %d student and %d retrieval bug holes assigned\n", kName, students, retrieval);
}

void vnC3M3_TakeDown(VNC3M3_STATE* s) {
  DestroyObject(s->pDome);
  DestroyObject(s->pEgg);
  DestroyObject(s->pHand);
  // Bit 0 of dwG is set once Tovar's record has gone to the strike team; the record is freed here
  // only when it has not.
  if (s->pTovarRecord && !(s->dwG & 1u)) vnPLATMAN_FreeUnit(s->pTovarRecord);
  s->pTovarRecord = nullptr;
  if (s->pShockwaves) vnShockwave_FreePool(&s->pShockwaves, VNC3M3_SHOCKWAVES);
  if (s->pAttach) vnFX_AttachNodeRelease(s->pAttach);
  s->pAttach = nullptr;
  // Both sign sets are destroyed, and the HUD hook and tactical-map timer stopped, whatever stage
  // the mission reached.
  for (uint32_t id : {VNC3M3_SET_MOVE, VNC3M3_SET_STOP}) SPW_DestroySpriteSet(id);
  s->apSign[0] = s->apSign[1] = nullptr;
  vnHUD_EnableMissionHook(0);
  vnTactMap_StopTimer();
}

// ---- Tovar.

void vnC3M3_Shield(const VNC3M3_STATE* s, int32_t on) { vnMISSION_ToUnit(s->dwTovar, SGM_UNIT_SHIELD_EXPIRED, on); }

void vnC3M3_JoinTovar(VNC3M3_STATE* s) {
  if (VNUNIT* tovar = vnMISSION_Unit(s->dwTovar)) tovar->dwFlags |= 0xC00000;
  vnMISSION_ToUnit(s->dwTovar, SGM_UNIT_SET_DORMANT, 0);
  // Added to the strike team at most once, and only with a record; the bit set here stops
  // vnC3M3_TakeDown from freeing it.
  if (!s->pTovarRecord || (s->dwG & 1u)) return;
  vnMISSCONT_AddUnitToStrikeTeam(s->pTovarRecord);
  s->dwG |= 1u;
}

// ---- Technicians and students.

void vnC3M3_ReleaseTechnicians(VNC3M3_STATE* s) {
  // Per frame once step SS11 is reached: one technician each time more than one second has built
  // up, from the highest index down. The time over a second is dropped when the timer resets.
  if (!(s->dwSteps & SGF_C3M3_SS11) || s->nTechsToSend <= 0) return;
  s->fTechRelease += SGE_GetFrameDelta();
  if (s->fTechRelease <= 1.0f) return;
  s->fTechRelease = 0.0f;
  const int32_t i = --s->nTechsToSend;
  const uint32_t id = s->adwTechs[i];
  if (VNUNIT* tech = vnMISSION_Unit(id)) tech->dwFlags |= 0x600000;
  vnMISSION_ToUnit(id, SGM_UNIT_SET_DORMANT, 0);
  vnMISSION_ToUnit(id, SGM_UNIT_SET_VISIBLE, 1);
  // Parity picks the start spot: technician 4, sent first of five, starts at kTechsEven.
  SPW_VECTOR near = i % 2 ? kTechsOdd : kTechsEven;
  vnMISSION_ToUnit(id, SGM_UNIT_SET_POSITION_FACING, SGE_PtrParam(&near));
  SPW_VECTOR walk = kTechsWalk[i];
  vnMISSION_ToUnit(id, SGM_UNIT_GOTO_POINT, SGE_PtrParam(&walk));
}

void vnC3M3_SendTechniciansToZone(const VNC3M3_STATE* s) {
  const BSTAR_Node* zone = s->apZones[VNC3M3_ZONE_TECHS];
  if (!zone) return;
  // The zone's links take walkers of its ability only: the technicians get it.
  for (uint32_t id : s->adwTechs) {
    VNUNIT* tech = vnMISSION_Unit(id);
    if (!tech) continue;
    // Both the attribute and the mover get the ability, the mover only when the unit has one.
    vnUNIT_SetAttrFloat(tech, VN_ATTR_LINK_TYPE, static_cast<float>(kZoneAbility));
    if (tech->pMover) SGE_Send(tech->pMover, SGM_MOVER_SET_LINK_TYPE, kZoneAbility, 0);
    SPW_VECTOR at = zone->vCentre;
    vnMISSION_ToUnit(id, SGM_UNIT_GOTO_POINT, SGE_PtrParam(&at));
  }
}

void vnC3M3_EnableStudents(const VNC3M3_STATE* s) {
  for (uint32_t id : s->adwStudents) {
    // Undoes Prepare for every student at once; technicians are freed one at a time by
    // vnC3M3_ReleaseTechnicians instead.
    if (VNUNIT* student = vnMISSION_Unit(id)) student->dwFlags &= ~kClearedAtCreation;
    vnMISSION_ToUnit(id, SGM_UNIT_SET_DORMANT, 0);
    vnMISSION_ToUnit(id, SGM_UNIT_SET_VISIBLE, 1);
  }
}

void vnC3M3_SendStudents(VNC3M3_STATE* s) {
  // Per frame once the truck is at the pickup: one student each second, from the highest index
  // down, walks to vPickup.
  if (!(s->dwE & VNC3M3_E_AT_PICKUP) || s->nStudentsToSend <= 0) return;
  s->fStudentRelease += SGE_GetFrameDelta();
  if (s->fStudentRelease <= 1.0f) return;
  s->fStudentRelease = 0.0f;
  const int32_t i = --s->nStudentsToSend;
  if (VNUNIT* student = vnMISSION_Unit(s->adwStudents[i])) student->dwFlags |= VNUNIT_F_OBSERVER;
  SPW_VECTOR at = s->vPickup;
  vnMISSION_ToUnit(s->adwStudents[i], SGM_UNIT_GOTO_POINT, SGE_PtrParam(&at));
}

void vnC3M3_StudentBoarded(VNC3M3_STATE* s, SGE_PARAM vehicle, SGE_PARAM passenger) {
  // Ignored unless the vehicle is this truck, the passenger one of the students and some are left;
  // with 7 students the seventh boarding calls vnC3M3_AllAboard and later ones do nothing.
  if (!s->dwTruck || static_cast<uint32_t>(vehicle) != s->dwTruck || s->nStudentsLeft <= 0 ||
      !vnC3M3_IsStudent(s, static_cast<uint32_t>(passenger)))
    return;
  // The boarded student is removed from the world.
  PostDestroy(vnMISSION_Unit(static_cast<uint32_t>(passenger)));
  PLAT_Trace("%s: student %u aboard\n", kName, static_cast<uint32_t>(passenger));
  if (--s->nStudentsLeft > 0) return;
  vnC3M3_AllAboard(s);
}

void vnC3M3_AllAboard(VNC3M3_STATE* s) {
  if (s->dwE & VNC3M3_E_ALL_ABOARD) return;
  s->dwE |= VNC3M3_E_ALL_ABOARD;
  // Closes boarding, the reverse of the message OpenTruck sends with 1.
  vnMISSION_ToUnit(s->dwTruck, SGM_TRANSPORT_BOARD, 0, 0);
  PLAT_Trace("%s: All students picked up\n", kName);
}

// ---- The truck.

void vnC3M3_SendTruckToStudents(VNC3M3_STATE* s) {
  // TRUCK_A runs at a fixed speed with the player's control off; vnC3M3_TruckAtPickup ends this
  // leg.
  s->dwE |= VNC3M3_E_SENT;
  if (SGE_TASK* runner = vnMISSION_StartSequence(s, VNC3M3_SSE_TRUCK_A))
    vnSS_SetSpeed(runner, kTruckToStudents);
  BindTruck(s, VNC3M3_SSE_TRUCK_A);
  SetTruckUserControl(s, false);
}

void vnC3M3_TruckAtPickup(VNC3M3_STATE* s) {
  if (s->dwE & VNC3M3_E_AT_PICKUP) return;
  PLAT_Trace("%s: Truck reached pickup point.\n", kName);
  s->dwE |= VNC3M3_E_AT_PICKUP;
  // TRUCK_A is still running, so UnbindTruck frees that sequence's component.
  UnbindTruck(s);
  OpenTruck(s);
  s->fStepTime = 0.0f;
}

void vnC3M3_SendTruckToZone(VNC3M3_STATE* s) {
  s->dwE |= VNC3M3_E_TO_ZONE;
  // TRUCK_B starts stopped; vnC3M3_DriveTruck then sets its speed from bTruckGo each frame.
  if (SGE_TASK* runner = vnMISSION_StartSequence(s, VNC3M3_SSE_TRUCK_B)) vnSS_SetSpeed(runner, 0.0f);
  BindTruck(s, VNC3M3_SSE_TRUCK_B);
  SetTruckUserControl(s, true);
}

void vnC3M3_TruckAtZone(VNC3M3_STATE* s) {
  PLAT_Trace("%s: Truck reached retrieval zone.\n", kName);
  UnbindTruck(s);
  PLAT_Trace("%s: Student truck retrieved\n", kName);
  s->dwE |= VNC3M3_E_RETRIEVED;
  // The truck itself is destroyed once it reaches the zone, and the sign stops with
  // VNC3M3_E_DRIVEN cleared.
  PostDestroy(vnMISSION_Unit(s->dwTruck));
  vnHUD_EnableMissionHook(0);
  s->dwE &= ~VNC3M3_E_DRIVEN;
}

void vnC3M3_TruckDestroyed(VNC3M3_STATE* s) {
  s->dwE &= ~VNC3M3_E_DRIVEN;
  s->dwE |= VNC3M3_E_WRECKED;
  vnMISSION_ToUnit(s->dwTruck, SGM_TRANSPORT_GIVE_UP, 0, 0);
  if (VNUNIT* truck = vnMISSION_Unit(s->dwTruck)) {
    vnSOUND_PlayEffectAt(kTruckLostSound, &truck->vPos.x);
    // The saved place and world facing are where vnC3M3_RebuildTruck makes the new truck; without
    // a model the old facing stays.
    s->vTruckSaved = truck->vPos;
    if (truck->pController)
      if (auto* model = SGE_Ask<SPW_DOBJECT>(truck->pController, SGM_UNIT_GET_OBJECT, 0, 0))
        SPW_QuatRotateVector(&model->t.qRot, &kTruckDir, &s->vTruckSavedDir);
  }
  UnbindTruck(s);
  // Input and speed are zeroed and TRUCK_B halted until vnC3M3_RebuildTruck binds a new truck.
  s->bTruckGo = 0;
  s->fTruckSpeed = 0.0f;
  if (SGE_TASK* runner = vnMISSION_Runner(s, VNC3M3_SSE_TRUCK_B)) vnSS_SetSpeed(runner, 0.0f);
  vnHUD_EnableMissionHook(0);
}

void vnC3M3_RebuildTruck(VNC3M3_STATE* s) {
  s->dwE &= ~VNC3M3_E_WRECKED;
  // The wreck is destroyed and a new truck, raised in health and hidden like the first, is made at
  // the saved place; it is bound and handed to the player only while TRUCK_B still runs.
  PostDestroy(vnMISSION_Unit(s->dwTruck));
  CreateTruck(s, s->vTruckSaved, s->vTruckSavedDir);
  PLAT_Trace("%s: the truck is made again\n", kName);
  if (!vnMISSION_Runner(s, VNC3M3_SSE_TRUCK_B)) return;
  BindTruck(s, VNC3M3_SSE_TRUCK_B);
  SetTruckUserControl(s, true);
}

void vnC3M3_DriveTruck(VNC3M3_STATE* s) {
  SGE_TASK* runner = vnMISSION_Runner(s, VNC3M3_SSE_TRUCK_B);
  if (!(s->dwE & VNC3M3_E_DRIVEN) || !runner) return;
  // Speed moves by the frame delta toward kTruckCruise while bTruckGo is 1 and toward 0 otherwise:
  // from 0.48 with a delta of 0.05 it caps at 0.5.
  s->fTruckSpeed = vnC3M3_TruckSpeed(s->fTruckSpeed, s->bTruckGo == 1, SGE_GetFrameDelta());
  vnSS_SetSpeed(runner, s->fTruckSpeed);
}

void vnC3M3_TruckWaves(VNC3M3_STATE* s) {
  // Timing starts once student hole 0 is released. Waves fire 5 seconds later, then 4 after that,
  // then 5 more; the timer resets after each and nothing happens after the third.
  if (!(s->dwB & VNC3M3_B_STUDENT_HOLE0)) return;
  s->fWaveTime += SGE_GetFrameDelta();
  constexpr int32_t kWarrior = VN_UNIT_TYPE_BUG_WARRIOR, kBomber = VN_UNIT_TYPE_BUG_BLISTERBOMBER;
  if (!(s->dwB & VNC3M3_B_RUN_WAVE1)) {
    if (s->fWaveTime <= 5.0f) return;
    s->dwB |= VNC3M3_B_RUN_WAVE1;
    // First wave: hole 0 gives two warriors, hole 1 two warriors and a bomber, hole 2 one warrior
    // and two bombers.
    vnC3M3_StudentHoleSpawn(s, 0, 2, kWarrior);
    vnC3M3_StudentHoleSpawn(s, 1, 2, kWarrior);
    vnC3M3_StudentHoleSpawn(s, 1, 1, kBomber);
    vnC3M3_StudentHoleSpawn(s, 2, 1, kWarrior);
    vnC3M3_StudentHoleSpawn(s, 2, 2, kBomber);
  } else if (!(s->dwB & VNC3M3_B_RUN_WAVE2)) {
    if (s->fWaveTime <= 4.0f) return;
    s->dwB |= VNC3M3_B_RUN_WAVE2;
    vnMISSCONT_TriggerBugHoleWave(3);
  } else if (!(s->dwB & VNC3M3_B_RUN_WAVE3)) {
    if (s->fWaveTime <= 5.0f) return;
    s->dwB |= VNC3M3_B_RUN_WAVE3;
    vnC3M3_StudentHoleSpawn(s, 1, 2, kWarrior);
    vnC3M3_StudentHoleSpawn(s, 2, 1, kWarrior);
    vnC3M3_StudentHoleSpawn(s, 2, 2, kBomber);
  } else {
    return;
  }
  s->fWaveTime = 0.0f;
}

void vnC3M3_DrawTruckSign(const VNC3M3_STATE* s, const VNFX_ATTACHNODE* node) {
  // The egg-fall shockwaves are drawn whenever there is a node, whether or not the truck is
  // driven.
  if (node && s->pShockwaves) vnShockwave_DrawPool(s->pShockwaves, VNC3M3_SHOCKWAVES);
  if (!(s->dwE & VNC3M3_E_DRIVEN) || !node) return;
  // The move picture while bTruckGo is 1, the stop picture otherwise.
  vnMISSION_DrawPictureOver(node, s->apSign[s->bTruckGo == 1 ? 0 : 1], vnMISSION_Unit(s->dwTruck),
                            kSignLift, kSignWidth, kSignHeight);
}

// ---- Bug holes.

void vnC3M3_ReleaseStudentHole(VNC3M3_STATE* s, int32_t i) {
  // Each hole is released at most once, marked by its own bit: hole 2 uses VNC3M3_B_STUDENT_HOLE0
  // << 2. Out-of-range indices and unassigned holes are ignored.
  if (i < 0 || i >= VNC3M3_HOLES || !s->adwStudentHoles[i]) return;
  const uint32_t bit = VNC3M3_B_STUDENT_HOLE0 << i;
  if (s->dwB & bit) return;
  s->dwB |= bit;
  Release(s->adwStudentHoles[i]);
}

void vnC3M3_ReleaseRetrievalHole(VNC3M3_STATE* s, int32_t i) {
  // Same rules as the student holes, with bits from VNC3M3_B_RET_HOLE0.
  if (i < 0 || i >= VNC3M3_HOLES || !s->adwRetrievalHoles[i]) return;
  const uint32_t bit = VNC3M3_B_RET_HOLE0 << i;
  if (s->dwB & bit) return;
  s->dwB |= bit;
  Release(s->adwRetrievalHoles[i]);
}

void vnC3M3_StudentHoleSpawn(const VNC3M3_STATE* s, int32_t i, int32_t n, int32_t type) {
  // Out-of-range indices are ignored; an unassigned or dead hole spawns nothing in Spawn.
  if (i >= 0 && i < VNC3M3_HOLES) Spawn(s->adwStudentHoles[i], n, type);
}

void vnC3M3_RetrievalHoleSpawn(const VNC3M3_STATE* s, int32_t i, int32_t n, int32_t type) {
  if (i >= 0 && i < VNC3M3_HOLES) Spawn(s->adwRetrievalHoles[i], n, type);
}

// ---- The egg fall and the dome.

void vnC3M3_Flash(float fadeIn, float hold, float fadeOut) {
  SGE_TASK* weather = vnMISSCONT_GetWeatherTask();
  if (!weather) return;
  // A haze flash with the given fade-in, hold and fade-out; nothing happens without a weather
  // task.
  VNWEATHER_FLASH flash{VNWEATHER_FLASH_HAZE, 0, fadeIn, hold, fadeOut, 0.0f};
  SGE_Send(weather, SGM_WEATHER_FLASH, SGE_PtrParam(&flash), 0);
}

void vnC3M3_StartEggFall(VNC3M3_STATE* s) {
  // The selection saved here is restored by vnC3M3_EggFall once the fall is over.
  vnMISSCONT_SaveSelection();
  PLAT_Trace("%s: egg fall\n", kName);
  SPW_VECTOR dir{kEggTarget.x - kEggStart.x, kEggTarget.y - kEggStart.y, kEggTarget.z - kEggStart.z};
  // dir is left as the direction of flight; the value kept in fEggDistance is what vnC3M3_EggFall
  // scales by the fraction of kEggTime passed.
  s->fEggDistance = SPW_VecNormalise(&dir);
  s->vEggDir = dir;
  if (s->pEgg) {
    s->pEgg->t.vPos = kEggStart;
    s->pEgg->fFlags &= ~SPW_DOBJ_HIDDEN;
  }
  s->anChannels[VNC3M3_CH_EGG] = vnSOUND_PlayEffectAt(kEggSound, &kEggStart.x);
  s->fEggTime = 0.0f;
  // The camera stays on the egg until the fall is over.
  vnMISSION_HoldShot(kEggCamera, kEggCameraRot, kEggCameraSeconds);
}

// Until impact the egg and its sound move along the line by the fraction of kEggTime passed: at
// 0.9 seconds the egg is halfway. After kEggOver seconds the selection and camera are handed back.
void vnC3M3_EggFall(VNC3M3_STATE* s) {
  s->fEggTime += SGE_GetFrameDelta();
  if (!(s->dwC & VNC3M3_C_IMPACT)) {
    const float f = std::fmin(std::fmax(s->fEggTime / kEggTime, 0.0f), 1.0f);
    const float d = s->fEggDistance * f;
    const SPW_VECTOR at{kEggStart.x + s->vEggDir.x * d, kEggStart.y + s->vEggDir.y * d,
                        kEggStart.z + s->vEggDir.z * d};
    if (s->pEgg) s->pEgg->t.vPos = at;
    if (s->anChannels[VNC3M3_CH_EGG] != -1) vnSOUND_SetChannelPosition(s->anChannels[VNC3M3_CH_EGG], &at.x);
    // The flash fires once, after 1.62 seconds of the 1.8-second flight.
    if (f > 0.9f && !(s->dwC & VNC3M3_C_FLASH)) {
      s->dwC |= VNC3M3_C_FLASH;
      vnC3M3_Flash(0.125f, 0.125f, 0.125f);
    }
    // Impact comes after about 1.773 seconds, just short of the target; it sets VNC3M3_C_IMPACT,
    // which stops the movement above.
    if (f > 0.985f) Impact(s);
  }
  if (s->fEggTime > kEggOver) {
    s->dwC |= VNC3M3_C_OVER;
    vnMISSCONT_RestoreSelection();
    vnMISSCONT_CameraControlEnd();
    s->fStepTime = 0.0f;
  }
}

void vnC3M3_DomeShimmer(VNC3M3_STATE* s) {
  if (s->dwC & VNC3M3_C_STATION_DOWN) return;
  s->fDomePhase += SGE_GetFrameTime();
  // The phase wraps in [0, 2), so one pulse takes 2 units of frame time.
  if (s->fDomePhase > 2.0f) s->fDomePhase -= 2.0f;
  if (!s->pDome) return;
  constexpr float kPi = 3.14159265f;
  // cos(pi * phase): at phase 0 a is 0.85 - 0.6 = 0.25 and at phase 1 it is 0.85, so alpha swings
  // between those bounds, which the clamp also enforces.
  const float a = 0.85f - (std::cos(s->fDomePhase * 0.5f * 2.0f * kPi) + 1.0f) * 0.3f;
  const float alpha = std::fmin(std::fmax(a, 0.25f), 0.85f);
  // Scaled by fDomeAlpha, the model's starting alpha.
  s->pDome->colourA.a = alpha * s->fDomeAlpha;
  s->pDome->fFlags |= SPW_DOBJ_OWN_COLOUR;
}

// ---- Tables.

int32_t vnC3M3_HoleSlot(const SPW_VECTOR& hole, const uint32_t (&student)[VNC3M3_HOLES],
                        const uint32_t (&retrieval)[VNC3M3_HOLES]) {
  // On the ground: a hole sits where the ground is, whatever height its point was given.
  auto near = [&](const SPW_VECTOR& p) {
    // Squared distance in x and y against kHoleReach2: points within 10 units match.
    const float dx = hole.x - p.x, dy = hole.y - p.y;
    return dx * dx + dy * dy <= kHoleReach2;
  };
  // Student points are tried first, and a slot already holding an id is skipped, so two holes
  // never share one; retrieval matches return VNC3M3_HOLES + i.
  for (int32_t i = 0; i < VNC3M3_HOLES; ++i)
    if (!student[i] && near(kStudentHoles[i])) return i;
  for (int32_t i = 0; i < VNC3M3_HOLES; ++i)
    if (!retrieval[i] && near(kRetrievalHoles[i])) return VNC3M3_HOLES + i;
  return -1;
}

float vnC3M3_TruckSpeed(float speed, bool go, float delta) {
  // One step of the ramp: never above kTruckCruise while going, never below 0 while stopping.
  return go ? std::fmin(speed + delta, kTruckCruise) : std::fmax(speed - delta, 0.0f);
}

int32_t vnC3M3_IsTechnician(const VNC3M3_STATE* s, uint32_t id) {
  // Id 0, an unmade unit, never matches.
  for (uint32_t t : s->adwTechs)
    if (id && t == id) return 1;
  return 0;
}

int32_t vnC3M3_IsStudent(const VNC3M3_STATE* s, uint32_t id) {
  for (uint32_t t : s->adwStudents)
    if (id && t == id) return 1;
  return 0;
}

// Index 0 is the move picture and 1 the stop picture, in the order vnC3M3_LoadTruckSprites gives
// its set ids.
const char* const VNC3M3_SIGN_TEXTURES[2] = {"hud/textures/64truck move.ppm",
                                             "hud/textures/64truck stop.ppm"};
