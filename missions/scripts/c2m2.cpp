// The burning oil field as a row over the mission frame: the wells' fires and their repairs, the
// oil workers behind the fence and their boat, the derrick's blast, the retrieval and the loss of
// the last engineer.
#include "missions/scripts/c2m2.h"

#include <cmath>
#include <cstdio>

#include "creatures/bughole.h"
#include "effects/services/effectclass.h"
#include "effects/services/particlejet.h"
#include "effects/setpieces/weather.h"
#include "engine/collide/collide.h"
#include "engine/dobject/dobject.h"
#include "engine/feature/feature.h"
#include "engine/kernel/frametime.h"
#include "engine/kernel/tasktypes.h"
#include "engine/object/object.h"
#include "engine/sprite/sprite.h"
#include "interface/hud/services.h"
#include "interface/talkhead/talkhead.h"
#include "missions/control/services/rzone.h"
#include "missions/control/services/services.h"
#include "missions/control/services/striketeam.h"
#include "missions/control/vehicles/vehicles.h"
#include "missions/scripts/frame.h"
#include "platform/random.h"
#include "platform/trace.h"
#include "shell/locale.h"
#include "shell/sound/sound.h"
#include "shell/state.h"
#include "terran/engineer.h"
#include "world/bstar/bstar.h"
#include "world/bstar/search.h"
#include "world/combat/combat.h"
#include "world/grid/grid.h"
#include "world/mission/accessors.h"
#include "world/mission/context.h"
#include "world/mission/effecttexture.h"
#include "world/mission/misscont.h"
#include "world/mission/missionevents.h"
#include "world/mission/missiontasks.h"
#include "world/platoon/platman.h"
#include "world/unitman/unitman.h"
#include "world/unitman/unitmsg.h"
#include "world/unittype/attributes.h"
#include "world/unittype/unittype.h"

// These pin the unit type ids that the worker, engineer and bug-hole checks below compare against,
// so a renumbered type stops the build instead of silently matching the wrong units.
static_assert(VN_UNIT_TYPE_TERRAN_CIVILIAN3 == 114);
static_assert(VN_UNIT_TYPE_TERRAN_COMBATENG == 116 && VN_UNIT_TYPE_TERRAN_COMBATENG_FEM == 117);
static_assert(VN_UNIT_TYPE_PE_BUGHOLE == 34);
// The sequence slots must fit the head's sequence array and the fence's channel slot must fit its
// channel array, since both are indexed by these constants.
static_assert(VNC2M2_SEQUENCES <= VNMISSION_SEQUENCES && VNC2M2_CH_FENCE < VNMISSION_CHANNELS);

namespace {

// Used both as the prefix for node lookups and as the tag of every trace line.
constexpr char kName[] = "C2M2";

// Indexed by the VNC2M2_SEQ_* slots, so the order of the files must follow that enum; the farmer
// boat's two files come from the c2m4 directory.
constexpr const char* kSequenceFiles[VNC2M2_SEQUENCES] = {
    "Export/SSE/c2m2/c2m2_DropShip.SSE", "Export/SSE/c2m4/c2m4_FarmerIN.SSE",
    "Export/SSE/c2m4/c2m4_FarmerOUT.SSE", "Export/SSE/c2m2/c2m2_SS1.SSE",
    "Export/SSE/c2m2/c2m2_RetIN.SSE",    "Export/SSE/c2m2/c2m2_RetOUT.SSE",
    "Export/SSE/c2m2/c2m2_INIT.SSE"};
constexpr const char* kPreload[] = {
    "Export/Pows/retboat.pow",     "Export/Pows/Dropship.pow",    "Export/Pows/Tacfighter.pow",
    "Export/Pows/MedEvacBoat.pow", "Export/Pows/captureboat.pow", "Export/Pows/DS10.pow",
    "Export/Pows/retboat.pow",     "Export/Pows/TMar1Explode.pow"};

// Timing.
constexpr float kLandedSeconds = 8.0f;
constexpr float kLossDelay = 5.0f;
// TerranKilled sets the step time to this value. Because 10 is already past kLossDelay (5),
// Outcome's losing case fires the loss on the very next frame instead of waiting five seconds.
constexpr float kLossArmed = 10.0f;  // past the loss's delay: it goes out next frame
constexpr float kWinDelay = 4.0f;
// Blast zeroes the step time when the SS1 sequence starts, so the haze flash comes 7 s after that.
constexpr float kWeatherDelay = 7.0f;  // after the blast's sequence started
// StartRepair zeroes the step time when the repair at site index 2 ("REP4") begins, and the SS1
// sequence starts 24 s later.
constexpr float kSs1Delay = 24.0f;     // after the fourth well's repair began
// Frame plays an ambient sound when a random number modulo 23 equals 1, which is roughly one frame
// in 23.
constexpr int32_t kAmbientOdds = 23;

// The oil workers and the boat that takes them.
constexpr char kBoatName[] = "OilWorkersBoat";
// Workers stand in a row along x from the OILW1 node's centre. For example, worker 2 stands at
// that centre's x plus 6.
constexpr float kWorkerSpacing = 3.0f;
constexpr int32_t kBoatSound = 771;
// The boat's animation is restarted from time 0 in BoatLanded and plays through once.
constexpr uint32_t kBoatAnimFlags = SPW_ANIM_ONCE_FLAGS;  // 9: from its start, once
// Who may be ordered about and seen: the workers and a busy engineer lose it for a while.
constexpr uint32_t kCommandable =
    VNUNIT_F_SELECTABLE | VNUNIT_F_SELECTED | VNUNIT_F_OBSERVABLE | VNUNIT_F_OBSERVER;
// WorkersGain gives only these two flags back to the workers. They become seen and seeing again,
// but never selectable.
constexpr uint32_t kSeenAndSeeing = VNUNIT_F_OBSERVABLE | VNUNIT_F_OBSERVER;
// Soldiers still on the field: selectable, neither out of play nor never sighted.
constexpr uint32_t kLiveInclude = VNUNIT_F_SELECTABLE;
// Passed to the live-unit count as its exclusion mask, with kLiveInclude as its inclusion mask.
constexpr uint32_t kLiveExclude = VNUNIT_F_NEVER_SIGHTED | VNUNIT_F_OUT_OF_PLAY;

// The fence: its node's links open, its laser hidden.
constexpr char kFenceNode[] = "inFEN";
// The scene item that ShowItem hides once the fence opens.
constexpr char kFenceLaser[] = "c2m2Laser01";

// Repairs and fires.
constexpr int32_t kCreditPoints = 100;
constexpr int32_t kFireOutSound = 402;
constexpr int32_t kWellSound = 194;
// Applied each time a unit enters a burning well's fire area, as negative health and armour.
constexpr float kFireDamage = -1000.0f, kFireArmour = -10.0f;
constexpr float kFlameLift = 10.0f, kFixedFlameSize = 10.0f;
// Each flame starts on a random frame out of 16, so the flames do not flicker in step.
constexpr int32_t kFlameFrames = 16;
constexpr int32_t kIconKind = 4;
constexpr float kIconLift = 2.0f;
constexpr int32_t kPointerKind = 18;
constexpr uint32_t kPointerColour = 0xffffff00u;

// The derrick arms: where the INIT sequence shows them, and the fourth arm's head start.
constexpr char kArmObject[] = "Export/Pows/derrickSwingArm.POW";
// ORed into each arm's object flags.
constexpr uint32_t kSequenceObject = 0x8000000;  // moved by its animation, not by a unit
// StopArms later swaps these flags for SPW_ANIM_ONCE, so a stopped arm no longer loops.
constexpr uint32_t kArmAnimFlags = 3;  // playing, looping
// Arm index 4 starts its animation at 70 s worth of ticks, while every other arm starts at time 0.
constexpr int32_t kLateArm = 4;
constexpr float kLateArmSeconds = 70.0f;
// BlastEnded destroys this arm and stops this sound channel after the SS1 sequence ends.
constexpr int32_t kBlastArm = 1;   // the derrick the blast brings down
constexpr int32_t kBlastWell = 1;  // its well's sound stops with it

// The derrick blast.
constexpr char kBlastNode[] = "SS1";
// Both the radius of the grid query and the distance at which the impulse falls to zero. For
// example, a unit 45 away gets an impulse scaled by 1 - 45/90 = 0.5.
constexpr float kBlastReach = 90.0f;
// Added to the unit's z before the direction is taken, which tilts the push slightly upward.
constexpr float kBlastLift = 2.0f;
// The second damage record removes 95% of a soldier's current health, so a soldier at 60 health is
// left with 3.
constexpr float kBlastHealthLeft = 0.95f;  // a soldier keeps a twentieth
// Hidden when the blast happens. The "c2m2Nuked" items are shown in their place.
constexpr const char* kBlastHidden[] = {
    "c2m2DerrikHut03", "c2m3PipeInt07",   "c2m3PipeInt06",   "c2m3Pipe32",
    "c2m2Silo06",      "c2m2Silo03",      "c2m2PipeJoin35",  "c2m2PipeBroke05",
    "c2m2PipeBroke04", "c2m2LightTower03", "c2m2DerrTower03", "valve03",
    "c2m2DerrHole03",  "c2m2DerrBase03"};
// ShowNuked builds the names as this prefix plus a two-digit number, starting at 01.
constexpr char kNukedPrefix[] = "c2m2Nuked";

// The blast's weather: a haze flash in, held, out (seconds).
constexpr float kFlashIn = 0.5f, kFlashHold = 1.0f, kFlashOut = 1.0f;

// The smoke of the fire columns.
constexpr char kSmokeTexture[] = "sprites/effects/AlphaSmoke2.ppm";
// The sprite set is freed by pointer in Destroy, not by this id.
constexpr uint32_t kSmokeSetId = 1638;
constexpr float kSmokeScale = 16.0f;
constexpr int32_t kWellSmokeClass = 6;
constexpr uint32_t kJetKind =
    VNJET_F_LIFE | VNJET_F_SPIN | VNJET_F_GROWTH | VNJET_F_FADE | VNJET_F_PLAIN;

// One looping sound position per channel. Channels 0 to 4 belong to wells 0 to 4, and the sixth
// channel sits near well 3 and is stopped along with it.
constexpr SPW_VECTOR kWellSounds[VNC2M2_WELL_SOUNDS] = {
    {80.0f, 699.0f, 20.0f},   {836.0f, 822.0f, 20.0f},  {832.0f, 439.0f, 11.0f},
    {106.0f, 215.0f, 24.0f},  {628.0f, 209.0f, 24.0f},  {79.0f, 271.0f, 26.0f}};
// FireOut on this well also stops channel VNC2M2_WELL_SOUNDS - 1, which is channel 5.
constexpr int32_t kSecondSoundWell = 3;  // channel 5 is that well's as well

// The row's state size is sizeof(VNC2M2_STATE), and that is the ground this cast rests on.
VNC2M2_STATE* S(VNMISSION_HEAD* h) { return static_cast<VNC2M2_STATE*>(h); }

// Can return null, so every caller checks the result before sending to it.
SGE_TASK* Jets() { return vnMISSCONT_GetParticleJetTask(); }

// Looks up line n of the objective text, where n follows nObjective from 0 to 3.
void ObjectiveLine(VNC2M2_STATE* s, int32_t n) {
  vnMISSION_HudLine(s, vnLOCALE_GetString(VNC2M2_LINE_OBJECTIVE, n));
}

// Returns the channel that the effect plays on. Create stores it in anChannels so the sound can be
// stopped later.
int32_t PlayAt(int32_t sound, const SPW_VECTOR& at) { return vnSOUND_PlayEffect(sound, &at.x); }

// A value of -1 marks an empty slot. The slot is reset after stopping, so a second call does
// nothing.
void StopChannel(VNC2M2_STATE* s, int32_t slot) {
  if (s->anChannels[slot] != -1) vnSOUND_StopChannel(s->anChannels[slot]);
  s->anChannels[slot] = -1;
}

// Returns null both when there is no scene and when no item has this name, and traces the miss.
SPW_FEATUREINST* SceneItem(const char* name) {
  SPW_SCENE* scene = vnMISSCONT_GetScene();
  SPW_FEATUREINST* item = scene ? SPW_CollideFindByName(scene, name) : nullptr;
  if (!item) PLAT_Trace("%s: no scene item \"%s\"; it is left as it is\n", kName, name);
  return item;
}
// Hiding sets SPW_FINST_IGNORED and showing clears it. A missing item is left untouched.
void ShowItem(const char* name, bool shown) {
  if (SPW_FEATUREINST* item = SceneItem(name)) {
    if (shown)
      item->dwFlags &= ~SPW_FINST_IGNORED;
    else
      item->dwFlags |= SPW_FINST_IGNORED;
  }
}
// Create hides these items and DerrickBlast shows them, so the wreckage only appears after the
// blast.
void ShowNuked(bool shown) {
  for (int32_t n = 1; n <= VNC2M2_NUKED_ITEMS; ++n) {
    char name[32];
    std::snprintf(name, sizeof name, "%s%02d", kNukedPrefix, n);
    ShowItem(name, shown);
  }
}

// Gives null for id 0, for a unit the manager no longer has, and for a unit with no controller.
SGE_TASK* Controller(uint32_t id) {
  const VNUNIT* unit = id ? vnUNITMAN_GetUnit(id) : nullptr;
  return unit ? unit->pController : nullptr;
}

// Both the male and female combat engineer types count. A null unit counts as no engineer.
bool IsEngineer(const VNUNIT* unit) {
  return unit && (unit->nType == VN_UNIT_TYPE_TERRAN_COMBATENG ||
                  unit->nType == VN_UNIT_TYPE_TERRAN_COMBATENG_FEM);
}

// Id 0 never matches, so slots already cleared by a pick-up or a death are never found.
int32_t WorkerSlot(const VNC2M2_STATE* s, uint32_t id) {
  for (int32_t i = 0; id && i < VNC2M2_WORKERS; ++i)
    if (s->adwWorkers[i] == id) return i;
  return -1;
}
// Also true when MakeWorkers made no workers at all.
bool AllWorkersGone(const VNC2M2_STATE* s) {
  for (uint32_t id : s->adwWorkers)
    if (id) return false;
  return true;
}
// ORs the flags onto every worker still listed; the second argument clears nothing.
void WorkersGain(const VNC2M2_STATE* s, uint32_t flags) {
  for (uint32_t id : s->adwWorkers)
    if (VNUNIT* unit = id ? vnUNITMAN_GetUnit(id) : nullptr) vnUNIT_SetFlags(unit, flags, 0);
}

// The farm boat's record: its object and where it comes down; the sequence task copies it.
void StartBoat(VNC2M2_STATE* s, int32_t slot) {
  // The record points at s->vPickUp. The offset puts the boat's sequence at the same pick-up
  // point.
  const VNSS_FARM_RECORD farm{kBoatName, &s->vPickUp.x, {0, 0}, 0.0f};
  if (SGE_TASK* runner = vnMISSION_StartSequence(s, slot, SGE_PtrParam(&farm)))
    vnSS_SetOffset(runner, &s->vPickUp);
}

// ---- Set-up.

void MakeSmokeSet(VNC2M2_STATE* s) {
  // Each sprite frame covers a quarter of the texture in u and in v, starting at its corner.
  const SPW_UV origin{0.0f, 0.0f}, size{0.25f, 0.25f}, frame{0.25f, 0.25f};
  s->pSmokeSet = SPW_CreateSpriteSet(vnMISSCONT_GetEffectTextureID(kSmokeTexture), kSmokeSetId,
                                     &origin, &size, &frame, &frame, kSmokeScale);
  if (!s->pSmokeSet) PLAT_Trace("%s: no smoke sprites; the wells burn without columns\n", kName);
}

// Makes a smoke plume of effect class 6 at a site's smoke point. The returned jet is kept as
// well.pSmoke, and StartRepair removes it.
VNJET* WellSmoke(const SPW_VECTOR& at) {
  static constexpr VNMISSION_PLUME kSmoke{kJetKind, 5.4f, 0.4f, 0.5f, 0.3f, 16,
                                          25.0f, 1.5f, 1.0f, 0.8f};
  return vnMISSION_Plume(kSmoke, vnEFFECT_GetClass(kWellSmokeClass), at);
}

// Gives values from 0 to 0.999 in steps of 0.001.
float Fraction() { return static_cast<float>(PLAT_Rand() % 1000) * 0.001f; }
// Spreads Fraction over the interval from low up to just below high.
float Between(float low, float high) { return low + (high - low) * Fraction(); }

// Fixed flames go at the site's fixed points, raised by 10, and each gets a fire column. The rest
// are placed at random inside the site's box, which spans those points. If the flame set cannot be
// made, the well has neither flames nor columns.
void LightWell(VNC2M2_STATE* s, int32_t i) {
  const VNC2M2_SITE& site = VNC2M2_SITES[i];
  VNC2M2_WELL& well = s->aWells[i];
  if (!vnFLAMESET_Create(&well.flames, VNC2M2_FLAMES)) return;
  for (int32_t k = 0; k < VNC2M2_FIXED_FLAMES; ++k) {
    const SPW_VECTOR at{site.avFixed[k].x, site.avFixed[k].y, site.avFixed[k].z + kFlameLift};
    const float size[2] = {kFixedFlameSize, kFixedFlameSize};
    vnFLAMESET_SetFlame(&well.flames, k, &at, size, PLAT_Rand() % kFlameFrames);
    well.apColumns[k] = vnMISSION_FireColumn(at, s->pSmokeSet);
  }
  for (int32_t k = VNC2M2_FIXED_FLAMES; k < VNC2M2_FLAMES; ++k) {
    SPW_VECTOR at{Between(site.vLow.x, site.vHigh.x), Between(site.vLow.y, site.vHigh.y),
                  Between(site.vLow.z, site.vHigh.z)};
    // Widths run from 7 to 27 and heights from 5 to 25. The flame is then raised by its own
    // height; for example, a flame 15 high is placed at the box point's z plus 15.
    const float size[2] = {7.0f + 20.0f * Fraction(), 5.0f + 20.0f * Fraction()};
    at.z += size[1];
    vnFLAMESET_SetFlame(&well.flames, k, &at, size, PLAT_Rand() % kFlameFrames);
  }
}

// Reads the INIT sequence's definition from its slot, which is why Create starts that sequence
// first. An arm whose "swingArmNN" component is missing is skipped and its slot stays null.
void MakeArms(VNC2M2_STATE* s) {
  SPW_SCENE* scene = vnMISSCONT_GetScene();
  int32_t type = -1;
  if (!scene || !SPW_LoadObject(kArmObject, vnMAIN_GetDisplay(), &type, 1.0f)) {
    PLAT_Trace("%s: no derrick arm \"%s\"; the derricks stand still\n", kName, kArmObject);
    return;
  }
  VNSS_DEF* init = s->apSequences[VNC2M2_SEQ_INIT];
  for (int32_t i = 0; i < VNC2M2_ARMS; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "swingArm%02d", i + 1);
    const VNSS_COMPONENT* at = init ? vnSS_FindComponent(init, name) : nullptr;
    if (!at) {
      PLAT_Trace("%s: no component \"%s\" in the INIT sequence; its arm is left out\n", kName, name);
      continue;
    }
    const SPW_TRANSFORM where = vnSS_Transform(*at);
    SPW_DOBJECT* arm = SPW_CreateDynamicObject(scene, type, nullptr, 0, &where, 0);
    if (!arm) continue;
    arm->fFlags |= kSequenceObject;
    // Arm index 4 starts at kLateArmSeconds times the ticks per second; the others start at tick
    // 0.
    SPW_SetAnimationTime(arm, 0, i == kLateArm ? kLateArmSeconds * SPW_TICKS_PER_SECOND : 0.0f);
    SPW_SetAnimationFlags(arm, 0, kArmAnimFlags);
    SPW_PlayAnimation(arm, 0, -1, SPW_DefaultNodeProc, 0, kArmAnimFlags, 1.0f);
    s->apArms[i] = arm;
  }
}

// Uses one icon slot and one pointer slot per well, both numbered from VNC2M2_MARK_WELL, each on
// that site's repair node.
void MarkRepairSpots(VNC2M2_STATE* s) {
  constexpr VNMISSION_MARK kSpot{kIconKind, kIconLift, kPointerKind, 0, kPointerColour, true};
  for (int32_t i = 0; i < VNC2M2_WELLS; ++i)
    vnMISSION_MarkNode(s, VNC2M2_MARK_WELL + i, VNC2M2_MARK_WELL + i, VNC2M2_SITES[i].pszRepair,
                       kSpot);
}

void UnmarkRepairSpot(VNC2M2_STATE* s, int32_t i) {
  vnMISSION_Unmark(s, VNC2M2_MARK_WELL + i, VNC2M2_MARK_WELL + i);
}

// Makes no workers at all without a human player. A worker that fails to be made leaves its slot
// at 0.
void MakeWorkers(VNC2M2_STATE* s) {
  const VNPLAYER* human = vnUNITMAN_GetHumanPlayer();
  for (int32_t i = 0; i < VNC2M2_WORKERS && human; ++i) {
    const SPW_VECTOR at{s->vWorkersAt.x + kWorkerSpacing * static_cast<float>(i), s->vWorkersAt.y,
                        s->vWorkersAt.z};
    VNUNIT* worker = vnMISSION_MakeUnit(VN_UNIT_TYPE_TERRAN_CIVILIAN3, human->dwId, at, {0.0f, 1.0f, 0.0f});
    if (!worker) continue;
    // Workers start neither selectable nor seen. WorkersGain later gives back only the seeing
    // flags.
    vnUNIT_SetFlags(worker, 0, kCommandable);
    s->adwWorkers[i] = worker->dwId;
  }
}

// Counts the human player's living engineers into the int32_t behind user, and returns 1 for every
// unit.
int32_t CountEngineer(VNUNIT* unit, SGE_PARAM user) {
  const VNPLAYER* human = vnUNITMAN_GetHumanPlayer();
  if (human && unit->dwPlayer == human->dwId && IsEngineer(unit) && !vnUNIT_IsDeadUnit(unit))
    ++*SGE_ParamPtr<int32_t>(user);
  return 1;
}

// The count is reset before the walk, so calling this again does not double it.
void CountEngineers(VNC2M2_STATE* s) {
  s->nEngineers = 0;
  if (SGE_TASK* manager = vnMISSCONT_GetUnitManager())
    SGE_Send(manager, SGM_UNITMAN_FOR_EACH, reinterpret_cast<SGE_PARAM>(&CountEngineer),
             SGE_PtrParam(&s->nEngineers));
}

// The order of steps matters here. INIT starts before MakeArms reads it. The smoke set exists
// before LightWell hands it to the fire columns. The OILW1 and OILW2 nodes are read before
// MakeWorkers places the workers.
void Create(VNMISSION_HEAD* h) {
  VNC2M2_STATE* s = S(h);
  s->nFiresLeft = VNC2M2_WELLS;
  s->ambient.nChannel = -1;
  vnMISSION_StartSequence(h, VNC2M2_SEQ_INIT);
  MakeArms(s);
  vnMISSION_Open(h, VNC2M2_SEQ_DROPSHIP);
  MakeSmokeSet(s);
  for (int32_t i = 0; i < VNC2M2_WELLS; ++i) LightWell(s, i);
  for (int32_t i = 0; i < VNC2M2_WELL_SOUNDS; ++i)
    s->anChannels[i] = PlayAt(kWellSound, kWellSounds[i]);
  MarkRepairSpots(s);
  s->pRZone = vnMISSION_AddRetrievalZone(kName);
  if (const BSTAR_Node* n = vnMISSION_FindNode(kName, "OILW2")) s->vPickUp = n->vCentre;
  if (const BSTAR_Node* n = vnMISSION_FindNode(kName, "OILW1")) s->vWorkersAt = n->vCentre;
  MakeWorkers(s);
  ShowNuked(false);
  CountEngineers(s);
  // Both retrieval controls start off.
  vnHUD_EnableCallRetrieval(0);
  vnHUD_EnableRetrievalZone(0);
  // One smoke plume per well. StartRepair takes it down when that well's repair begins.
  for (int32_t i = 0; i < VNC2M2_WELLS; ++i) s->aWells[i].pSmoke = WellSmoke(VNC2M2_SITES[i].vSmoke);
}

// Frees the flames, the arms still standing and the smoke set. BlastEnded nulls the arm it
// destroys, so that arm is not destroyed twice.
void Destroy(VNMISSION_HEAD* h) {
  VNC2M2_STATE* s = S(h);
  for (VNC2M2_WELL& well : s->aWells) vnFLAMESET_Free(&well.flames);
  for (SPW_DOBJECT*& arm : s->apArms) {
    if (arm) SPW_DestroyDynamicObject(arm);
    arm = nullptr;
  }
  // Freed by pointer: another set may share the id.
  if (s->pSmokeSet) SPW_FreeSpriteSet(s->pSmokeSet);
  s->pSmokeSet = nullptr;
}

// ---- The fence and the workers.

int32_t OpenLink(BSTAR_Network* network, BSTAR_Node*, BSTAR_Link* link, void*) {
  // Sets every link of the fence node to type 1 and returns 1 for each link.
  BSTAR_SetLinkType(network, link, 1);
  return 1;
}

// The fence's channel was never started: stopping it must not stop channel 0.
void OpenFence(VNC2M2_STATE* s) {
  // The flag is set first. Both callers check it before calling FreeTheWorkers, so the fence opens
  // only once.
  s->dwFlags |= VNC2M2_F_FENCE_OPEN;
  if (BSTAR_Node* fence = vnMISSION_FindNode(kName, kFenceNode))
    BSTAR_ForEachNodeLink(BSTAR_CurrentNetwork, fence, OpenLink, nullptr);
  StopChannel(s, VNC2M2_CH_FENCE);
  ShowItem(kFenceLaser, false);
}

const VNTH_DEF C2M2_Dialogue_E[6] = {
    {6, 181, 900}, {18, 182, 912}, {6, 183, 900}, {18, 184, 912}, {6, 185, 900}, VNMISSION_END};
const VNTH_DEF C2M2_Dialogue_F5[2] = {{6, 186, 900}, VNMISSION_END};
const VNTH_DEF C2M2_Dialogue_F4[2] = {{6, 187, 900}, VNMISSION_END};
const VNTH_DEF C2M2_Dialogue_F3[2] = {{6, 188, 900}, VNMISSION_END};
const VNTH_DEF C2M2_Dialogue_F2[2] = {{6, 189, 900}, VNMISSION_END};
const VNTH_DEF C2M2_Dialogue_F1[2] = {{6, 190, 900}, VNMISSION_END};
const VNTH_DEF C2M2_Dialogue_W1[2] = {{6, 191, 900}, VNMISSION_END};
const VNTH_DEF C2M2_Dialogue_W2[2] = {{6, 192, 900}, VNMISSION_END};
const VNTH_DEF C2M2_Dialogue_W3[2] = {{6, 193, 900}, VNMISSION_END};

void FreeTheWorkers(VNC2M2_STATE* s) {
  WorkersGain(s, kSeenAndSeeing);
  vnMISSION_Say(s, C2M2_Dialogue_W1);
  OpenFence(s);
}

// Only a unit that is not a worker triggers this, and only while the workers are neither walking
// nor done. The first time opens the fence if needed and sends the boat.
void WorkersReached(VNMISSION_HEAD* h, const VNUNIT* unit) {
  VNC2M2_STATE* s = S(h);
  // Once the workers are gone, coming back finds nobody: no second boat, and the walking flag
  // that holds back the retrieval zone stays clear.
  if (WorkerSlot(s, unit->dwId) >= 0 ||
      (s->dwFlags & (VNC2M2_F_WORKERS_WALKING | VNC2M2_F_WORKERS_DONE)))
    return;
  s->dwFlags |= VNC2M2_F_WORKERS_WALKING;
  WorkersGain(s, kSeenAndSeeing);
  if (!(s->dwFlags & VNC2M2_F_FENCE_OPEN)) FreeTheWorkers(s);
  // Found is set only here and cleared only by WorkersDone, so the farmer boat's IN sequence
  // starts once.
  if (s->dwFlags & VNC2M2_F_WORKERS_FOUND) return;
  s->dwFlags |= VNC2M2_F_WORKERS_FOUND;
  ObjectiveLine(s, 1);
  StartBoat(s, VNC2M2_SEQ_FARMER_IN);
}

void FenceReached(VNMISSION_HEAD* h, const VNUNIT*) {
  VNC2M2_STATE* s = S(h);
  if (!(s->dwFlags & VNC2M2_F_FENCE_OPEN)) FreeTheWorkers(s);
}

// The worker objective is over: the boat takes off with whoever it has.
void WorkersDone(VNC2M2_STATE* s, const VNTH_DEF* dialogue) {
  // Clearing ZONE_SET and WALKING lets Zones raise the retrieval objective once the fires and
  // holes allow it. Setting DONE stops WorkersReached, PickUpReached and TerranKilled from ending
  // this objective again.
  s->dwFlags &= ~(VNC2M2_F_ZONE_SET | VNC2M2_F_WORKERS_WALKING);
  vnMISSION_Say(s, dialogue);
  s->dwFlags = (s->dwFlags & ~VNC2M2_F_WORKERS_FOUND) | VNC2M2_F_WORKERS_DONE;
  StartBoat(s, VNC2M2_SEQ_FARMER_OUT);
  // Reprints the current objective's line over the worker dialogue.
  ObjectiveLine(s, s->nObjective);
}

// Ignores any unit that is not a worker. Each arriving worker has its slot cleared and is sent
// away. The last one earns the medal and the W2 dialogue, unless the objective had already ended.
void PickUpReached(VNMISSION_HEAD* h, const VNUNIT* unit) {
  VNC2M2_STATE* s = S(h);
  const int32_t slot = WorkerSlot(s, unit->dwId);
  if (slot < 0) return;
  s->adwWorkers[slot] = 0;
  if (SGE_TASK* manager = vnMISSCONT_GetUnitManager())
    SGE_Post(manager, SGM_UNITMAN_DESTROY_UNIT, SGE_PtrParam(const_cast<VNUNIT*>(unit)), 0);
  if (!AllWorkersGone(s) || (s->dwFlags & VNC2M2_F_WORKERS_DONE)) return;
  vnPLATMAN_SetLieutenantMedal5(vnMISSCONT_GetPlatoon());
  WorkersDone(s, C2M2_Dialogue_W2);
}

// ---- Wells.

void StartRepair(VNC2M2_STATE* s, int32_t i, const VNUNIT* engineer) {
  VNC2M2_WELL& well = s->aWells[i];
  // Only objective 0 allows a repair, and only at a well that is still burning and not already
  // being repaired. A second engineer on the spot therefore changes nothing.
  if (s->nObjective != 0 || well.bOut || well.bRepairing) return;
  if (well.pSmoke && Jets()) SGE_Send(Jets(), SGM_EFFECT_REMOVE, SGE_PtrParam(well.pSmoke), 0);
  well.pSmoke = nullptr;
  well.bRepairing = 1;
  // Repairs counts this down each frame and puts the fire out once it drops below zero.
  well.fCountdown = VNC2M2_REPAIR_SECONDS;
  well.dwEngineer = engineer->dwId;
  if (engineer->pController)
    SGE_Send(engineer->pController, SGM_ENGINEER_SCRIPTED, 0, VNENGINEER_SCRIPTED_REPAIR);
  // The engineer stays neither selectable nor seen until FireOut gives the flags back.
  vnUNIT_SetFlags(const_cast<VNUNIT*>(engineer), 0, kCommandable);
  vnMISSCONT_SendCreditKill(engineer, kCreditPoints);
  UnmarkRepairSpot(s, i);
  // The fourth well's repair arms the derrick's blast.
  if (i == 2) {
    s->fStepTime = 0.0f;
    s->dwFlags |= VNC2M2_F_SS1_ARMED;
  }
}

// One instantiation per well. kAreas binds each one to its repair node.
template <int32_t I>
void RepairSpotReached(VNMISSION_HEAD* h, const VNUNIT* unit) {
  if (IsEngineer(unit)) StartRepair(S(h), I, unit);
}

// Until the well is out, every entry into its fire area costs 1000 health and 10 armour, and the
// damage is also reported to the unit's controller.
template <int32_t I>
void FireAreaEntered(VNMISSION_HEAD* h, const VNUNIT* unit) {
  if (S(h)->aWells[I].bOut) return;
  VNUNIT* burnt = const_cast<VNUNIT*>(unit);
  VNDAMAGE damage{};
  damage.fHealth = kFireDamage;
  damage.fArmour = kFireArmour;
  damage.nSourceType = -1;
  vnUNIT_ApplyDamage(burnt, &damage, 1);
  if (burnt->pController) SGE_Send(burnt->pController, SGM_UNIT_DAMAGED, burnt->dwId, SGE_PtrParam(&damage));
}

// Indexed by nFiresLeft - 1 before it is decremented. The first fire out (5 left) therefore plays
// F5, and the last (1 left) plays F1.
const VNTH_DEF* const kFireOut[VNC2M2_WELLS] = {C2M2_Dialogue_F1, C2M2_Dialogue_F2,
                                                C2M2_Dialogue_F3, C2M2_Dialogue_F4,
                                                C2M2_Dialogue_F5};

// Bit a of the mask stands for arm a. For example, well 3's mask 0x18 stops arms 3 and 4.
void StopArms(VNC2M2_STATE* s, uint32_t arms) {
  for (int32_t a = 0; a < VNC2M2_ARMS; ++a)
    if ((arms & (1u << a)) && s->apArms[a]) SPW_SetAnimationFlags(s->apArms[a], 0, SPW_ANIM_ONCE);
}

void FireOut(VNC2M2_STATE* s, int32_t i) {
  VNC2M2_WELL& well = s->aWells[i];
  well.bOut = 1;
  well.bRepairing = 0;
  if (VNUNIT* engineer = well.dwEngineer ? vnUNITMAN_GetUnit(well.dwEngineer) : nullptr) {
    if (engineer->pController)
      SGE_Send(engineer->pController, SGM_ENGINEER_SCRIPTED, 0, VNENGINEER_SCRIPTED_END);
    PlayAt(kFireOutSound, engineer->vPos);
    vnUNIT_SetFlags(engineer, kCommandable, 0);
  }
  // Must come before the decrement below, which would otherwise shift the dialogue by one.
  vnMISSION_Say(s, kFireOut[s->nFiresLeft - 1]);
  for (VNJET*& column : well.apColumns) {
    // The column removals are posted, not sent. The StartRepair smoke removal, by contrast, is
    // sent.
    if (column && Jets()) SGE_Post(Jets(), SGM_EFFECT_REMOVE, SGE_PtrParam(column), 1);
    column = nullptr;
  }
  vnFLAMESET_BurnOut(&well.flames);
  --s->nFiresLeft;
  vnC2M2_ShowFiresLeft(s);
  // The last fire out sets objective 2 and FIRES_OUT, which Zones waits for.
  if (s->nFiresLeft == 0) {
    s->nObjective = 2;
    ObjectiveLine(s, 2);
    s->dwFlags |= VNC2M2_F_FIRES_OUT;
  }
  StopChannel(s, i);
  if (i == kSecondSoundWell) StopChannel(s, VNC2M2_WELL_SOUNDS - 1);
  StopArms(s, VNC2M2_SITES[i].dwArms);
}

// FireOut clears bRepairing, so each well goes out once even though its countdown stays below
// zero.
void Repairs(VNC2M2_STATE* s) {
  const float delta = SGE_GetFrameDelta();
  for (int32_t i = 0; i < VNC2M2_WELLS; ++i) {
    VNC2M2_WELL& well = s->aWells[i];
    if (!well.bRepairing) continue;
    well.fCountdown -= delta;
    if (well.fCountdown < 0.0f) FireOut(s, i);
  }
  for (VNC2M2_WELL& well : s->aWells) vnFLAMESET_FadeSound(&well.flames);
}

// ---- Bug holes.

int32_t CountActiveHole(VNUNIT* unit, SGE_PARAM user) {
  if (unit->nType != VN_UNIT_TYPE_PE_BUGHOLE || unit->dwPlayer != vnUNITMAN_GetComputerPlayerId() ||
      !unit->pController)
    return 1;
  SGE_TASK* hole = unit->pController;
  const SGE_RESULT state = SGE_Send(hole, SGM_BUGHOLE_GET_STATE, 0, 0);
  const bool inert = SGE_Send(hole, SGM_BUGHOLE_GET_KIND, 0, 0) == VNBUGHOLE_KIND_DYNAMIC &&
                     state == VNBUGHOLE_INERT;
  if (state != VNBUGHOLE_DESTROYED && !inert) ++*SGE_ParamPtr<int32_t>(user);
  return 1;
}

int32_t ActiveHoles() {
  int32_t n = 0;
  if (SGE_TASK* manager = vnMISSCONT_GetUnitManager())
    SGE_Send(manager, SGM_UNITMAN_FOR_EACH, reinterpret_cast<SGE_PARAM>(&CountActiveHole),
             SGE_PtrParam(&n));
  return n;
}

// ---- The derrick blast.

int32_t BlastUnit(void* data, VNUNIT* unit, void*) {
  const auto* centre = static_cast<const SPW_VECTOR*>(data);
  SPW_VECTOR d{unit->vPos.x - centre->x, unit->vPos.y - centre->y,
               unit->vPos.z + kBlastLift - centre->z};
  const float length = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
  if (length > 0.0f) d = {d.x / length, d.y / length, d.z / length};
  const float f = 1.0f - length / kBlastReach;
  VNDAMAGE damage{};
  damage.vImpulse = {d.x * f, d.y * f, d.z * f};
  damage.nSourceType = -1;
  VNDAMAGE second = damage;
  const float health = vnUNIT_AttrFloat(unit, VN_ATTR_HEALTH);
  const float armour = vnUNIT_AttrFloat(unit, VN_ATTR_ARMOUR);
  // Soldiers lose all their armour in the first record and 95% of their health in the second.
  // Other units lose more health and armour than they have in a single record.
  if (unit->dwFlags & VNUNIT_F_SOLDIER) {
    damage.fArmour = -(armour + 2.0f);
    second.fHealth = -kBlastHealthLeft * health;
  } else {
    damage.fHealth = -(health + 2.0f);
    damage.fArmour = -(armour + 2.0f);
  }
  // Non-soldiers stop after the first record. Each record is applied and then reported to the
  // controller.
  for (VNDAMAGE* record : {&damage, &second}) {
    if (record == &second && !(unit->dwFlags & VNUNIT_F_SOLDIER)) break;
    vnUNIT_ApplyDamage(unit, record, 1);
    if (unit->pController) SGE_Send(unit->pController, SGM_UNIT_DAMAGED, unit->dwId, SGE_PtrParam(record));
  }
  return 1;
}

// Swaps the hidden items for the nuked ones even when the node or the grid is missing. Only the
// damage needs both.
void DerrickBlast() {
  for (const char* name : kBlastHidden) ShowItem(name, false);
  ShowNuked(true);
  const BSTAR_Node* node = vnMISSION_FindNode(kName, kBlastNode);
  VNGRID* grid = vnMISSION_Context().pGrid;
  if (!node || !grid) return;
  SPW_VECTOR centre = node->vCentre;
  // Reaches only observable units within kBlastReach of the node's centre.
  vnGrid_QueryRadius(BlastUnit, nullptr, grid, &centre, &centre, kBlastReach, VNUNIT_F_OBSERVABLE,
                     0);
}

// ---- Per frame.

void Weather() {
  SGE_TASK* weather = vnMISSCONT_GetWeatherTask();
  if (!weather) return;
  // The flash's phase is the task's to run: a sender starts it at 0.
  VNWEATHER_FLASH flash{VNWEATHER_FLASH_HAZE, 0, kFlashIn, kFlashHold, kFlashOut, 0.0f};
  SGE_Send(weather, SGM_WEATHER_FLASH, SGE_PtrParam(&flash), 0);
}

// The retrieval objective needs the fires out and the holes quiet, with the zone not yet set and
// the workers not walking. Setting it clears HOLES_QUIET, which the second test may set again.
void Zones(VNC2M2_STATE* s) {
  const uint32_t f = s->dwFlags;
  if ((f & VNC2M2_F_FIRES_OUT) && (f & VNC2M2_F_HOLES_QUIET) &&
      !(f & (VNC2M2_F_ZONE_SET | VNC2M2_F_WORKERS_WALKING))) {
    s->dwFlags = (s->dwFlags | VNC2M2_F_ZONE_SET) & ~VNC2M2_F_HOLES_QUIET;
    s->nObjective = 3;
    ObjectiveLine(s, 3);
    if (s->pRZone) vnMISSCONT_DisableRZone(s->pRZone);
  }
  // Counting the holes walks every unit, so it is done only after the fires are out and until the
  // holes have been found quiet.
  if ((s->dwFlags & VNC2M2_F_FIRES_OUT) && !(s->dwFlags & VNC2M2_F_HOLES_QUIET) &&
      ActiveHoles() == 0)
    s->dwFlags |= VNC2M2_F_HOLES_QUIET;
}

// Both stages run off the step time. SS1 starts 24 s after the repair at site index 2, which
// resets the time again. The weather follows 7 s later, and the flags make each stage happen once.
void Blast(VNC2M2_STATE* s) {
  if (s->bSs1Started && !s->bWeatherChanged && s->fStepTime > kWeatherDelay) {
    s->bWeatherChanged = 1;
    Weather();
  }
  if ((s->dwFlags & VNC2M2_F_SS1_ARMED) && !s->bSs1Started && s->fStepTime > kSs1Delay) {
    vnMISSION_StartSequence(s, VNC2M2_SEQ_SS1);
    s->bSs1Started = 1;
    s->fStepTime = 0.0f;
  }
}

// Acts only at objective 4 while the game plays. Without a human player the boat leaves at once
// and no win is set. Otherwise it waits until no live soldier is left. Objective 5 makes either
// path run once.
void RetrievalOut(VNC2M2_STATE* s) {
  if (s->nObjective != 4 || vnMISSCONT_GetPlayState() == 0) return;
  if (!vnUNITMAN_GetHumanPlayer()) {
    vnMISSION_StartSequence(s, VNC2M2_SEQ_RET_OUT);
    s->nObjective = 5;
    return;
  }
  if (vnUNITMAN_CountLivePlatoonUnits(kLiveExclude, kLiveInclude) != 0) return;
  vnMISSION_SetPhase(s, VN_C2M2_WINNING);
  vnMISSION_StartSequence(s, VNC2M2_SEQ_RET_OUT);
  s->nObjective = 5;
  vnMISSCONT_PlayEndgameMusic();
}

// Each timed phase goes back to PLAYING after it acts, so the loss or the win is sent only once.
void Outcome(VNC2M2_STATE* s) {
  switch (s->nPhase) {
    case VN_C2M2_LANDED:
      if (s->fStepTime > kLandedSeconds) vnMISSION_SetPhase(s, VN_C2M2_PLAYING);
      break;
    case VN_C2M2_LOSING:
      if (s->fStepTime > kLossDelay) {
        vnMISSION_Lose(s, vnLOCALE_GetLine(VNC2M2_LINE_FAILED));
        vnMISSION_SetPhase(s, VN_C2M2_PLAYING);
      }
      break;
    case VN_C2M2_WINNING:
      if (s->fStepTime > kWinDelay) {
        vnMISSION_Win(s);
        vnMISSION_SetPhase(s, VN_C2M2_PLAYING);
      }
      break;
    default: break;
  }
}

// Repairs may set FIRES_OUT after Zones has run, so Zones sees it on the next frame.
void Frame(VNMISSION_HEAD* h) {
  VNC2M2_STATE* s = S(h);
  if (PLAT_Rand() % kAmbientOdds == 1) vnEFFECT_PlayRandomAmbientSoundA(&s->ambient);
  Zones(s);
  Blast(s);
  Repairs(s);
  RetrievalOut(s);
  Outcome(s);
}

// ---- Events.

void Landed(VNC2M2_STATE* s) {
  vnMISSION_SetPhase(s, VN_C2M2_LANDED);
  if (s->bLanded) return;
  s->bLanded = 1;
  vnMISSCONT_PlayMissionMusic();
  ObjectiveLine(s, s->nObjective);
}

// Engineers count toward the loss only while fires remain. The last engineer's death arms the loss
// for the next frame. A dead worker is cleared, and losing the last one after they were found ends
// the worker objective with W3.
void TerranKilled(VNC2M2_STATE* s, uint32_t id) {
  s->dwLastKilled = id;
  const VNUNIT* unit = vnUNITMAN_GetUnit(id);
  if (s->nFiresLeft != 0 && IsEngineer(unit)) {
    --s->nEngineers;
    if (s->nEngineers < 1 && !s->bLost) {
      s->bLost = 1;
      s->dwLastEngineer = id;
      s->nPhase = VN_C2M2_LOSING;
      s->dwFlags |= VNC2M2_F_LOST_ENGINEERS;
      s->fStepTime = kLossArmed;
    }
  }
  const int32_t slot = WorkerSlot(s, id);
  if (slot < 0) return;
  s->adwWorkers[slot] = 0;
  if (AllWorkersGone(s) && (s->dwFlags & VNC2M2_F_WORKERS_FOUND) &&
      !(s->dwFlags & VNC2M2_F_WORKERS_DONE))
    WorkersDone(s, C2M2_Dialogue_W3);
}

// One boat, however often the lieutenant calls.
void CallRetrieval(VNC2M2_STATE* s) {
  // Objective 4 is what lets RetrievalOut start watching for the last soldier.
  if (vnMISSION_CallBoat(s, VNC2M2_SEQ_RET_IN, SGF_C2M2_RETBOAT_LANDED) ==
      VNMISSION_BOAT::REFUSED)
    return;
  s->nObjective = 4;
}

// Sets objective 3 and ZONE_SET the same way Zones does, so Zones will not raise them again.
void CloseZones(VNC2M2_STATE* s) {
  s->nObjective = 3;
  s->dwFlags |= VNC2M2_F_ZONE_SET;
  if (s->pRZone) vnMISSCONT_DisableRZone(s->pRZone);
}

// A retry after any loss resets the phase. Only an engineer loss brings back its engineer and his
// count, and the flag is cleared so this happens once.
void Retry(VNC2M2_STATE* s) {
  s->nPhase = VN_C2M2_PLAYING;
  s->bLost = 0;
  if (!(s->dwFlags & VNC2M2_F_LOST_ENGINEERS)) return;
  s->dwFlags &= ~VNC2M2_F_LOST_ENGINEERS;
  // The engineer, not whoever fell after him in the same blast: without him the fires burn on
  // and no loss ever comes again.
  vnMISSCONT_ResurrectUnit(s->dwLastEngineer);
  ++s->nEngineers;
}

// Sets the answer to 0 and returns true for the messages it handles. It returns false for any
// other message.
bool Own(VNMISSION_HEAD* h, int32_t msg, SGE_PARAM p1, SGE_PARAM p2, SGE_RESULT* answer) {
  VNC2M2_STATE* s = S(h);
  *answer = 0;
  switch (msg) {
    case SGM_VN_MISSCONT_EVENT_DROPSHIP_LANDED: Landed(s); return true;
    case SGM_VN_MISSCONT_EVENT_DROPSHIP_COMPLETE: PLAT_Trace("%s: Dropship complete!\n", kName); return true;
    case SGM_VN_MISSCONT_EVENT_TERRAN_KILLED: TerranKilled(s, static_cast<uint32_t>(p1)); return true;
    case SGM_VN_MISSCONT_EVENT_LT_CALL_RETRIEVAL: CallRetrieval(s); return true;
    case SGM_VN_MISSCONT_EVENT_DROPSHIP_DISEMBARK:
      vnMISSION_Disembark(s, VNC2M2_SEQ_DROPSHIP, p1, p2);
      return true;
    case SGM_VN_MISSCONT_EVENT_CLOSE_RZONES: CloseZones(s); return true;
    case SGM_VN_MISSCONT_EVENT_RESURRECT: Retry(s); return true;
    default: return false;
  }
}

// ---- Sequence ends.

void BlastEnded(VNMISSION_HEAD* h) {
  VNC2M2_STATE* s = S(h);
  vnMISSCONT_SelectOnlyUnit(0, 40.0f);
  vnMISSION_Say(h, C2M2_Dialogue_E);
  DerrickBlast();
  // Nulling the slot keeps Destroy and StopArms from touching the destroyed arm.
  if (s->apArms[kBlastArm]) SPW_DestroyDynamicObject(s->apArms[kBlastArm]);
  s->apArms[kBlastArm] = nullptr;
  StopChannel(s, kBlastWell);
}

// Restarts the boat's animation from time 0 and plays it once, then sends each listed worker's
// controller to the pick-up. PickUpReached then removes each worker as it arrives.
void BoatLanded(VNMISSION_HEAD* h) {
  VNC2M2_STATE* s = S(h);
  SPW_SCENE* scene = vnMISSCONT_GetScene();
  if (SPW_DOBJECT* boat = scene ? SPW_FindObjectByName(scene, kBoatName) : nullptr) {
    SPW_SetAnimationTime(boat, 0, 0.0f);
    SPW_PlayAnimation(boat, 0, -1, SPW_DefaultNodeProc, 0, kBoatAnimFlags, 1.0f);
  } else {
    PLAT_Trace("%s: no object \"%s\"; the workers walk to an empty pick-up\n", kName, kBoatName);
  }
  PlayAt(kBoatSound, s->vPickUp);
  for (uint32_t id : s->adwWorkers)
    if (SGE_TASK* worker = Controller(id)) SGE_Send(worker, SGM_UNIT_GOTO_POINT, SGE_PtrParam(&s->vPickUp), 1);
}

// Site order puts "REP4" at well 2 and "REP3" at well 3, matching VNC2M2_SITES. "SS1" has no
// callback.
const VNMISSION_AREA kAreas[] = {
    {"SS1"},
    {"REP1", 0, RepairSpotReached<0>},
    {"REP2", 0, RepairSpotReached<1>},
    {"REP4", 0, RepairSpotReached<2>},
    {"REP3", 0, RepairSpotReached<3>},
    {"REP5", 0, RepairSpotReached<4>},
    {"OILW1", 0, WorkersReached},
    {"OILW2", 0, PickUpReached, true},  // the workers are no soldiers
    {"FEN", 0, FenceReached},
    {"FIRE1", 0, FireAreaEntered<0>, true},
    {"FIRE2", 0, FireAreaEntered<1>, true},
    {"FIRE3", 0, FireAreaEntered<2>, true},
    {"FIRE4", 0, FireAreaEntered<3>, true},
    {"FIRE5", 0, FireAreaEntered<4>, true},
};

// RET_OUT's end sets WINNING, so Outcome wins 4 s later. RET_IN's entry carries the boat-landed
// bit before it unlocks the zone door.
const VNMISSION_SEQEND kSequenceEnds[] = {
    {VNC2M2_SEQ_RET_OUT, 0, [](VNMISSION_HEAD* h) { h->nPhase = VN_C2M2_WINNING; }},
    {VNC2M2_SEQ_SS1, 0, BlastEnded},
    {VNC2M2_SEQ_RET_IN, SGF_C2M2_RETBOAT_LANDED,
     [](VNMISSION_HEAD* h) {
       if (S(h)->pRZone) vnMISSCONT_UnlockRZoneDoor(S(h)->pRZone);
     }},
    {VNC2M2_SEQ_FARMER_IN, 0, BoatLanded},
};

const VNMISSION_STEP kSteps[] = {{SGF_C2M2_RETBOAT_LANDED, nullptr, VNMISSION_KEEPS_TIME}};

}  // namespace

// The text is kept in the state's szLine, so the buffer outlives this call. For example, it reads
// "5" followed by the fires line.
void vnC2M2_ShowFiresLeft(VNC2M2_STATE* s) {
  std::snprintf(s->szLine, sizeof s->szLine, "%d %s", s->nFiresLeft, vnLOCALE_GetLine(VNC2M2_LINE_FIRES));
  vnMISSION_HudLine(s, s->szLine);
}

// Each site lists, in order: its repair node, its fire area, its arm mask, its smoke point, five
// fixed flame points, and the low and high corners of the box those points span, which the random
// flames fill.
const VNC2M2_SITE VNC2M2_SITES[VNC2M2_WELLS] = {
    {"REP1", "FIRE1", 1u << 5, {129.0f, 676.0f, 15.0f},
     {{300.0f, 687.0f, 0.0f}, {309.0f, 645.0f, 0.0f}, {335.0f, 648.0f, 0.0f},
      {307.0f, 611.0f, 2.5f}, {276.0f, 656.0f, 0.2f}},
     {276.0f, 611.0f, 0.0f}, {335.0f, 687.0f, 2.5f}},
    {"REP2", "FIRE2", 1u << 0, {777.0f, 817.0f, 16.0f},
     {{626.0f, 757.0f, 9.7f}, {597.4f, 725.1f, 9.8f}, {613.0f, 706.0f, 12.0f},
      {586.0f, 736.0f, 5.7f}, {573.8f, 704.0f, 9.4f}},
     {573.8f, 704.0f, 5.7f}, {626.0f, 757.0f, 12.0f}},
    {"REP4", "FIRE3", 1u << 1, {777.0f, 407.0f, 5.0f},
     {{770.0f, 392.0f, 5.8f}, {769.0f, 365.0f, 3.0f}, {786.2f, 368.0f, 3.0f},
      {755.0f, 364.0f, 6.8f}, {768.0f, 330.0f, 2.0f}},
     {755.0f, 330.0f, 2.0f}, {786.2f, 392.0f, 6.8f}},
    {"REP3", "FIRE4", (1u << 3) | (1u << 4), {152.0f, 271.0f, 19.0f},
     {{514.7f, 390.5f, 1.6f}, {517.7f, 349.0f, 1.0f}, {512.0f, 300.0f, 2.5f},
      {491.0f, 347.0f, 1.1f}, {571.0f, 346.0f, 2.7f}},
     {491.0f, 300.0f, 1.0f}, {571.0f, 390.5f, 2.7f}},
    {"REP5", "FIRE5", 1u << 2, {596.0f, 175.0f, 17.0f},
     {{505.0f, 221.0f, 10.4f}, {464.0f, 187.0f, 10.5f}, {415.4f, 155.2f, 11.8f},
      {454.0f, 201.0f, 10.5f}, {474.1f, 169.0f, 12.4f}},
     {415.4f, 169.0f, 10.4f}, {505.0f, 221.0f, 12.4f}},
};

// The state size here is what makes the cast in S valid. The end phase is PLAYING, which Outcome
// returns to after each loss or win.
const VNMISSION_ROW VNMISSION_C2M2 = {
    .nTypeId = VNTT_C2M2, .nStateBytes = static_cast<int32_t>(sizeof(VNC2M2_STATE)),
    .pszCode = kName, .dwSoundGroup = VNC2M2_SOUND_GROUP, .nEndPhase = VN_C2M2_PLAYING,
    .dwSetup = VNMISSION_SETUP_MUSIC_LATER, .sequences = kSequenceFiles, .preload = kPreload,
    .areas = kAreas, .dialogues = VNMISSION_EVERY_END_FREES, .sequenceEnds = kSequenceEnds, .steps = kSteps,
    .create = Create, .frame = Frame, .destroy = Destroy, .own = Own};
