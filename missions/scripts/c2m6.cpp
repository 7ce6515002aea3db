// The volcano rescue as a row over the mission frame: its steps, its per-frame phase work, the
// eruption's volleys and fire balls, and the three officers who must live.
#include "missions/scripts/c2m6.h"

#include <cmath>

#include "effects/services/effectclass.h"
#include "effects/setpieces/scriptfx.h"
#include "engine/collide/collide.h"
#include "engine/dobject/dobject.h"
#include "engine/feature/feature.h"
#include "engine/kernel/frametime.h"
#include "engine/kernel/tasktypes.h"
#include "engine/object/object.h"
#include "engine/sprite/sprite.h"
#include "interface/hud/services.h"
#include "interface/talkhead/talkhead.h"
#include "missions/control/controller/controller.h"
#include "missions/control/seqtasks/sstask.h"
#include "missions/control/services/rzone.h"
#include "missions/control/services/services.h"
#include "missions/control/services/spawncap.h"
#include "missions/control/services/striketeam.h"
#include "missions/control/vehicles/vehicles.h"
#include "missions/scripts/frame.h"
#include "platform/random.h"
#include "platform/trace.h"
#include "shell/locale.h"
#include "shell/sound/sound.h"
#include "shell/state.h"
#include "terran/handler.h"
#include "world/bstar/bstar.h"
#include "world/bstar/search.h"
#include "world/mission/accessors.h"
#include "world/mission/context.h"
#include "world/mission/misscont.h"
#include "world/mission/missionevents.h"
#include "world/mission/missiontasks.h"
#include "world/platoon/platman.h"
#include "world/unitman/unitman.h"
#include "world/unitman/unitmsg.h"
#include "world/unittype/unittype.h"

// Pins the unit type ids that this script compares against: plasma bugs in FindSpecialUnit and
// BugKilled, and the officers' types in kOfficers.
static_assert(VN_UNIT_TYPE_BUG_PLASMA == 21);
static_assert(VN_UNIT_TYPE_TERRAN_MIST == 124);
static_assert(VN_UNIT_TYPE_TERRAN_ZR_DRAVIK == 128);
static_assert(VN_UNIT_TYPE_TERRAN_ZR_QUELLIN == 211);
// This mission's channel and sequence slots must fit inside the frame's shared arrays, or
// anChannels and the sequence runners would be indexed past their ends.
static_assert(VNC2M6_CHANNELS <= VNMISSION_CHANNELS && VNC2M6_SEQUENCES <= VNMISSION_SEQUENCES);

namespace {

// Serves both as the prefix of every trace line and as the code passed to vnMISSION_FindNode and
// vnMISSION_AddRetrievalZone.
constexpr char kName[] = "C2M6";
constexpr float kCoolDown = 2.0f;  // after a dialogue
// Measured on the step timer, so it counts from the last step that reset it, not from the mission
// start.
constexpr float kSs1Delay = 16.0f;         // Moriven speaks this long after the landing
constexpr float kLeftDropzoneDelay = 15.0f;  // after the disembark, the drop zone counts as left
constexpr float kSs2Delay = 1.0f;
constexpr float kEruptionDelay = 5.0f;     // after Brannoch's rescue
constexpr float kSs4bDelay = 3.0f;         // after the eruption
constexpr float kFinalVolleyDelay = 3.0f;  // after the boat left
constexpr float kWinDelay = 7.0f;
constexpr float kVolleyPeriod = 1.0f;
// A new random rumble waits kRumbleLeast plus up to kRumbleSpread seconds; for example, a draw of
// 0.5 gives 22.5 + 33.75 = 56.25 s.
constexpr float kRumbleLeast = 22.5f, kRumbleSpread = 67.5f;
// The impact fires once the flight passes 98.5% of its time, so the rock is hidden just short of
// the impact point rather than at it.
constexpr float kFireballLand = 0.985f;  // of the flight
constexpr float kFireballLeast = 5.0f, kFireballSpread = 5.0f;
constexpr float kFireballSize = 20.0f, kFireballSizeSpread = 15.0f;
constexpr int32_t kFireballClassOdd = 35, kFireballClassEven = 36;
constexpr int32_t kImpactSoundOdd = 789, kImpactSoundEven = 791;
constexpr uint32_t kImpactSpriteFlags = 0x180a88;
// Cleared when a fire ball starts and set again at its impact, so the rock is only seen in flight.
constexpr uint32_t kRockHidden = SPW_DOBJ_HIDDEN;
constexpr float kRockScale = 0.65f;

// An officer stands by, unseen and out of the player's hands, until he joins; joined he can be
// seen and is selected.
constexpr uint32_t kJoinedFlags = VNUNIT_F_OBSERVABLE | VNUNIT_F_SELECTED;
// Sent with SGM_TERUNIT_SET_FLAGS to each officer found at set-up, together with dormancy, to hold
// him on standby.
constexpr uint32_t kStandbyState = 0xc0000;
// What a special-character search passes by: items, weapons and units out of play.
constexpr uint32_t kNotACharacter = VNUNIT_F_OUT_OF_PLAY | VNUNIT_F_ITEM | VNUNIT_F_WEAPON;
// Soldiers still on the field: selectable, neither out of play nor never sighted.
constexpr uint32_t kLiveInclude = VNUNIT_F_SELECTABLE;
// Retrieval counts these; at zero, every soldier still in play has boarded the boat.
constexpr uint32_t kLiveExclude = VNUNIT_F_NEVER_SIGHTED | VNUNIT_F_OUT_OF_PLAY;

// Sequences, by slot.
constexpr const char* kSequenceFiles[VNC2M6_SEQUENCES] = {
    "Export/SSE/C2M6/dropplusone.SSE", nullptr, nullptr, nullptr, nullptr, nullptr,
    "Export/SSE/C2M6/c2m6s3.SSE",      "Export/SSE/C2M6/c2m6s4.SSE",
    "Export/SSE/C2M6/c2m6s5.SSE",      "Export/SSE/C2M6/ret_in.SSE",
    "Export/SSE/C2M6/ret_out.SSE"};
// The name of the task inside the transports' sequence that TransportsLeave wakes to send the
// transports off.
constexpr char kTransportExit[] = "TransportExit";

// Object files named to the row for loading ahead of use, so the sequences' vehicles and bridges
// don't load mid-mission.
constexpr const char* kPreload[] = {
    "Export/Pows/retboat.pow",     "Export/Pows/Dropship.pow",    "Export/Pows/Tacfighter.pow",
    "Export/Pows/MedEvacBoat.pow", "Export/Pows/captureboat.pow", "Export/Pows/DS10.pow",
    "Export/Pows/brokenbridge1.pow", "Export/Pows/brokenbridge2.pow",
    "Export/Pows/brokenbridge3.pow", "Export/Pows/rock.pow"};
// Loaded once in Create at kMistScale; the slot it returns is not kept.
constexpr char kMistObject[] = "Export/Pows/TMistMaMAnims.pow";
constexpr char kRockObject[] = "Export/Pows/volcrock.pow";
constexpr float kMistScale = 1.2f;
// The broken bridges stay out of the way until a rock breaks their bridge.
constexpr const char* kBrokenBridges[] = {"c2m8BridgeBroke08", "c2m8BridgeBroke05",
                                          "c2m8BridgeBroke01"};

// The officers.
// The officers, unlabelled: the script keeps them by their ids.
constexpr VNMISSION_PLACED kOfficers[VNC2M6_OFFICERS] = {
    {{VN_UNIT_TYPE_TERRAN_ZR_DRAVIK, 110, 7, "Aleron Dravik", nullptr}, {0.0f, 0.0f, 0.0f},
     {-0.544f, 0.839f, 0.0f}},
    {{VN_UNIT_TYPE_TERRAN_ZR_QUELLIN, 116, 8, "Tavia Quellin", nullptr}, {1034.9f, 1081.0f, 26.4f},
     {0.367f, 0.93f, 0.0f}},
    {{VN_UNIT_TYPE_TERRAN_MIST, 113, 4, "Orrin Brannoch", nullptr}, {151.5f, 133.4f, 28.2f},
     {0.367f, 0.93f, 0.0f}},
};
// 552 at set-up, -1 none: the officers found in the mist start unseen.
constexpr int32_t kOfficerVisible[VNC2M6_OFFICERS] = {-1, 0, 0};

// The ambient sounds about the map.
constexpr SPW_VECTOR kAmbient[3] = {
    {216.0f, 543.8f, 82.1f}, {700.0f, 404.2f, 66.3f}, {785.0f, 827.0f, 79.0f}};
// Where the random and scripted rumbles are heard from; the eruption's own sounds play at the
// camera instead.
constexpr SPW_VECTOR kVolcano{358.1f, 903.0f, 120.5f};

// Camera flights: the eruption's two legs and the crash site's.
constexpr SPW_QUAT kQ1{0.6311f, -0.1486f, -0.1746f, 0.7411f};
// Each flight eases from one orientation to another: the first eruption leg holds kQ1, the second
// turns from kQ1 to kQ2, and the crash flight turns from kQ3 to kQ4.
constexpr SPW_QUAT kQ2{0.4314f, -0.2804f, -0.4673f, 0.719f};
constexpr SPW_QUAT kQ3{0.4044f, 0.1013f, 0.2208f, 0.8817f};
constexpr SPW_QUAT kQ4{0.425f, -0.2574f, -0.4496f, 0.7423f};
constexpr SPW_VECTOR kEruptionFrom{115.031f, 338.592f, 155.159f};
constexpr SPW_VECTOR kEruptionMid{287.331f, 702.88f, 182.159f};
constexpr SPW_VECTOR kEruptionTo{178.304f, 815.398f, 266.159f};
constexpr SPW_VECTOR kCrashFrom{1032.182f, 1017.821f, 54.162f};
constexpr SPW_VECTOR kCrashTo{987.642f, 1029.94f, 46.162f};
// Flight durations in seconds; the tags come back in SGM_VN_MISSCONT_EVENT_CAMERA_CONTROL_END so
// that CameraFlightEnded can chain the legs.
constexpr float kFirstLeg = 9.5f, kSecondLeg = 9.0f, kCrashFlight = 15.0f;
constexpr int32_t kFirstLegTag = 0, kSecondLegTag = 1, kCrashTag = 3;

// The crash-site walk: who goes where, after how long.
struct WalkLeg {
  // Index into adwOfficers of the officer who walks.
  int32_t nOfficer;
  // Set in dwWalk once this leg has been ordered, so each leg is ordered only once.
  uint32_t dwBit;
  // Seconds of fWalkTime after which the leg starts; the legs must be in rising order, because
  // CrashSiteWalk stops at the first leg that is not yet due.
  float fAfter;
  SPW_VECTOR vTo;
};
// Dravik leaves at 2.0 s, Quellin at 5.5 s and Brannoch at 7.0 s of the walk; for example, at
// fWalkTime 6.0 only Brannoch is still waiting.
constexpr WalkLeg kWalk[3] = {
    {VNC2M6_DRAVIK, VNC2M6_WALK_DRAVIK, 2.0f, {1014.7f, 1045.5f, 26.4f}},
    {VNC2M6_QUELLIN, VNC2M6_WALK_QUELLIN, 5.5f, {1020.7f, 1044.2f, 26.4f}},
    {VNC2M6_BRANNOCH, VNC2M6_WALK_BRANNOCH, 7.0f, {1018.5f, 1041.6f, 26.4f}},
};

// The explosion volleys.
struct Blast {
  SPW_VECTOR vB;  // set B
  SPW_VECTOR vA;  // set A
};
// ExplosionVolley steps through these three in turn with nVolley, one per kind-0 volley.
constexpr Blast kCycled[3] = {
    {{464.0f, 952.0f, 104.0f}, {352.0f, 907.4f, 94.8f}},
    {{366.0f, 872.9f, 127.5f}, {360.0f, 904.0f, 103.0f}},
    {{370.5f, 908.7f, 116.6f}, {430.0f, 809.0f, 104.0f}},
};
// Blasted by every volley of either kind, after any cycled pair.
constexpr Blast kFixed{{864.0f, 650.0f, 102.4f}, {841.5f, 694.0f, 89.0f}};

// The head is this mission's state, sized by the row's nStateBytes.
VNC2M6_STATE* S(VNMISSION_HEAD* h) { return static_cast<VNC2M6_STATE*>(h); }

// Returns the sound channel; callers treat a negative channel as no channel.
int32_t PlayAt(int32_t sound, const SPW_VECTOR& at) { return vnSOUND_PlayEffect(sound, &at.x); }

void Objective(VNMISSION_HEAD* h) { vnMISSION_Objective(h, VNC2M6_LINE_OBJECTIVE); }

// An id of 0 means the officer was never placed; a live id can still give null once the unit is
// gone.
VNUNIT* OfficerUnit(const VNC2M6_STATE* s, int32_t officer) {
  // Only looks the unit up when an id is stored.
  return s->adwOfficers[officer] ? vnUNITMAN_GetUnit(s->adwOfficers[officer]) : nullptr;
}
// Null when there is no unit, so every order to an officer is dropped rather than sent to a
// missing controller.
SGE_TASK* OfficerController(const VNC2M6_STATE* s, int32_t officer) {
  const VNUNIT* unit = OfficerUnit(s, officer);
  return unit ? unit->pController : nullptr;
}
void ToOfficer(const VNC2M6_STATE* s, int32_t officer, int32_t msg, SGE_PARAM p1) {
  if (SGE_TASK* controller = OfficerController(s, officer)) SGE_Send(controller, msg, p1, 0);
}
// Returns the officer's index, or -1 for an id that is not an officer's.
int32_t OfficerOf(const VNC2M6_STATE* s, uint32_t id) {
  // The id check in the loop condition makes id 0 return -1 at once, so unplaced officers (stored
  // as 0) never match.
  for (int32_t i = 0; id && i < VNC2M6_OFFICERS; ++i)
    if (s->adwOfficers[i] == id) return i;
  return -1;
}

// The officer is the player's from now on.
void ActivateSpecialUnit(VNC2M6_STATE* s, int32_t officer) {
  // Makes an officer the player's: visible, selected and awake, and added to the strike team at
  // most once.
  VNUNIT* unit = OfficerUnit(s, officer);
  if (!unit) return;
  unit->dwFlags |= kJoinedFlags;
  ToOfficer(s, officer, SGM_UNIT_SET_DORMANT, 0);
  // The dwHandedOver bit guards against a second add when an officer is activated again, for
  // example by both a sequence end and a dialogue end.
  if (!s->apSoldiers[officer] || (s->dwHandedOver & (1u << officer))) return;
  vnMISSCONT_AddUnitToStrikeTeam(s->apSoldiers[officer]);
  // Once this bit is set the strike team owns the platoon unit, and Destroy no longer frees it.
  s->dwHandedOver |= 1u << officer;
}

// Event icons and map pointers of the two sites: the icon's slot is the pointer's + 1.
constexpr int32_t kSs4 = 0, kSs5 = 1;
// For site 0 (SS4) this flashes icon slot 1 and pointer slot 0; for site 1 (SS5), icon slot 2 and
// pointer slot 1, matching MarkSites.
void FlashSite(const VNC2M6_STATE* s, int32_t site) { vnMISSION_FlashMark(s, site + 1, site); }
void StopFlashing(const VNC2M6_STATE* s, int32_t site) { vnMISSION_StopMark(s, site + 1, site); }

// The eruption: its rumble and its blast are the script's own, heard back when they end.
int32_t PlayOwned(VNMISSION_HEAD* h, int32_t sound) {
  // Played at the camera rather than at the volcano so that the eruption is heard fully while the
  // camera flies.
  const int32_t channel = PlayAt(sound, vnMISSION_CameraAt());
  // Owning the channel makes the sound's end come back to this task as SGM_SOUND_FINISHED, which
  // SoundEnded turns into the next eruption step.
  if (channel >= 0) vnSOUND_SetChannelOwner(channel, h->pTask);
  return channel;
}

void Rumble(VNC2M6_STATE* s) {
  // No screen shake while the crash-site walk and its camera flight are running.
  if (!(s->dwWalk & VNC2M6_WALK_RUNNING)) vnMISSION_Shake(3.0f);
  s->anChannels[VNC2M6_CH_RUMBLE] = PlayAt(C2M6_MISSION_SOUND_VOLCANO_ERRUPT_RUMBLE, kVolcano);
}

void RandomRumble(VNC2M6_STATE* s) {
  // Rumbles only after the drop ship has cleared and not during the eruption; since EruptionEnded
  // clears SGF_C2M6_IN_ERUPTION, random rumbles resume after it.
  if (!vnMISSION_Done(s, SGF_C2M6_DROPSHIP_CLEAR) || vnMISSION_Done(s, SGF_C2M6_IN_ERUPTION))
    return;
  s->fRumbleTime += SGE_GetFrameDelta();
  if (s->fRumbleTime <= s->fRumbleDelay) return;
  s->fRumbleTime = 0.0f;
  // The next wait is drawn each time a rumble plays, so the gaps differ between rumbles.
  s->fRumbleDelay = kRumbleLeast + kRumbleSpread * vnMISSION_Rand01();
  Rumble(s);
}

// Fire balls: a rock from one of the volcano's mouths to its impact.
void PlaceRock(VNC2M6_STATE* s, const SPW_VECTOR& at) {
  // Without a rock object the fire ball still flies and lands, only unseen.
  if (s->pRock) s->pRock->t.vPos = at;
}

void StartFireball(VNC2M6_STATE* s) {
  // Only one fire ball flies at a time; a second start is ignored until the impact clears the bit.
  if (s->dwSteps & SGF_C2M6_FIREBALL_IN_FLIGHT) return;
  s->dwSteps |= SGF_C2M6_FIREBALL_IN_FLIGHT;
  // The start and impact tables are paired by this index.
  s->nFireball = PLAT_Rand() % VNC2M6_FIREBALLS;
  const SPW_VECTOR& from = VNC2M6_FIREBALL_START[s->nFireball];
  const SPW_VECTOR& to = VNC2M6_FIREBALL_IMPACT[s->nFireball];
  SPW_VECTOR d{to.x - from.x, to.y - from.y, to.z - from.z};
  // The length is kept so that FlyFireball can place the rock by distance along a unit direction.
  s->fFireballLength = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
  // A zero-length path keeps d at zero, and the rock then stays at its start until the impact.
  if (s->fFireballLength > 0.0f)
    d = {d.x / s->fFireballLength, d.y / s->fFireballLength, d.z / s->fFireballLength};
  s->vFireballDir = d;
  if (s->pRock) s->pRock->fFlags &= ~kRockHidden;
  PlaceRock(s, from);
  s->anChannels[VNC2M6_CH_FIREBALL] = PlayAt(VNC2M6_SOUND_FIREBALL, from);
  // The flight is timed from here; Frame adds the frame delta while the fire ball is in flight.
  s->fFireballTime = 0.0f;
}

void FireballImpact(VNC2M6_STATE* s) {
  // Clearing the bit lets Frame count toward the next fire ball.
  s->dwSteps &= ~SGF_C2M6_FIREBALL_IN_FLIGHT;
  if (s->pRock) s->pRock->fFlags |= kRockHidden;
  const SPW_VECTOR& at = VNC2M6_FIREBALL_IMPACT[s->nFireball];
  // The sprite class and the impact sound are picked by two separate draws, so they need not
  // match.
  const bool odd = PLAT_Rand() & 1;
  SPW_SCENE* scene = vnMISSCONT_GetScene();
  if (SPW_SPRITESET* set = vnEFFECT_GetClass(odd ? kFireballClassOdd : kFireballClassEven);
      scene && set) {
    // As wide and high as `size`: the engine takes half its extents.
    const float size = kFireballSize + kFireballSizeSpread * vnMISSION_Rand01();
    // The sprite stands at the impact point and lives for VNC2M6_FIREBALL_FLIGHT, the same time as
    // a flight.
    const SPW_SPRITEPLACE place{at.x, at.y, at.z, 0.0f, {0.0f, 0.0f}, 1.0f};
    SPW_CreateSprite(scene, set, &place, 0.5f * size, 0.5f * size, VNC2M6_FIREBALL_FLIGHT, nullptr,
                     kImpactSpriteFlags);
  }
  PlayAt((PLAT_Rand() & 1) ? kImpactSoundOdd : kImpactSoundEven, at);
  vnMISSION_Shake(1.0f);
  s->fFireballTime = 0.0f;
  // The next fire ball waits 5 to 10 s; Frame compares fFireballTime, reset here, against this
  // delay.
  s->fFireballDelay = kFireballLeast + kFireballSpread * vnMISSION_Rand01();
}

void FlyFireball(VNC2M6_STATE* s) {
  // Both clamps hold the fraction within 0 to 1 even if a frame overshoots the flight time.
  const float t = std::fmin(s->fFireballTime, VNC2M6_FIREBALL_FLIGHT);
  const float c = std::fmax(0.0f, std::fmin(1.0f, t / VNC2M6_FIREBALL_FLIGHT));
  const SPW_VECTOR& from = VNC2M6_FIREBALL_START[s->nFireball];
  // For example, halfway through a 100-unit flight the rock sits 50 units along vFireballDir from
  // the start.
  const float along = c * s->fFireballLength;
  const SPW_VECTOR at{from.x + along * s->vFireballDir.x, from.y + along * s->vFireballDir.y,
                      from.z + along * s->vFireballDir.z};
  PlaceRock(s, at);
  // The fire ball's sound follows the rock.
  if (s->anChannels[VNC2M6_CH_FIREBALL] >= 0)
    vnSOUND_SetChannelPosition(s->anChannels[VNC2M6_CH_FIREBALL], &at.x);
  // Checked after the move, so the rock's last drawn place is just short of the impact point.
  if (c > kFireballLand) FireballImpact(s);
}

// Set-up.
void CreateOfficers(VNC2M6_STATE* s) {
  // Places the three officers from kOfficers and records their ids and platoon units;
  // FindSpecialUnits relies on these ids being set.
  vnMISSION_PlaceCharacters(s, kOfficers, s->adwOfficers, s->apSoldiers);
}

void CreateRock(VNC2M6_STATE* s) {
  int32_t type = -1;
  SPW_SCENE* scene = vnMISSCONT_GetScene();
  // A failed load is traced, and pRock stays null, which every rock helper checks.
  if (!scene || !SPW_LoadObject(kRockObject, vnMAIN_GetDisplay(), &type, kRockScale)) {
    PLAT_Trace("%s: no volcano rock \"%s\"; fire balls fly unseen\n", kName, kRockObject);
    return;
  }
  const SPW_TRANSFORM at{{0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f, 1.0f}, 1.0f};
  // Created at the origin and hidden until a fire ball starts and moves it.
  s->pRock = SPW_CreateDynamicObject(scene, type, nullptr, 0, &at, 0);
  if (s->pRock) s->pRock->fFlags |= kRockHidden;
}

// Called by the unit manager for each unit; returning 1 keeps the walk going in every case.
int32_t FindSpecialUnit(VNUNIT* unit, SGE_PARAM user) {
  auto* s = SGE_ParamPtr<VNC2M6_STATE>(user);
  if (!(unit->dwFlags & VNUNIT_F_SOLDIER)) {
    // Counts the plasma bugs at set-up; BugKilled counts down from this number.
    if (unit->nType == VN_UNIT_TYPE_BUG_PLASMA) ++s->nPlasmaBugs;
    return 1;
  }
  // Items, weapons and out-of-play units are passed by even when they carry the soldier flag.
  if (unit->dwFlags & kNotACharacter) return 1;
  const int32_t officer = OfficerOf(s, unit->dwId);
  // Only placed officers with a controller are put on standby.
  if (officer < 0 || !unit->pController) return 1;
  SGE_TASK* c = unit->pController;
  SGE_Send(c, SGM_UNIT_SET_DORMANT, 1, 0);
  SGE_Send(c, SGM_TERUNIT_SET_FLAGS, kStandbyState, 0);
  // Dravik gets dormant activity 0 and the other two get 1.
  SGE_Send(c, SGM_UNIT_SET_DORMANT_ACTIVITY, officer == VNC2M6_DRAVIK ? 0 : 1, 0);
  // Dravik's -1 leaves his visibility alone; Quellin and Brannoch are hidden until they are
  // revealed.
  if (kOfficerVisible[officer] >= 0) SGE_Send(c, SGM_UNIT_SET_VISIBLE, kOfficerVisible[officer], 0);
  return 1;
}

void FindSpecialUnits(VNC2M6_STATE* s) {
  // Runs FindSpecialUnit over every unit, with the state as its user pointer.
  if (SGE_TASK* manager = vnMISSCONT_GetUnitManager())
    SGE_Send(manager, SGM_UNITMAN_FOR_EACH, reinterpret_cast<SGE_PARAM>(&FindSpecialUnit),
             SGE_PtrParam(s));
  SPW_SCENE* scene = vnMISSCONT_GetScene();
  // The broken bridge pieces are made ignored by collision so that they don't block anything while
  // the whole bridges stand.
  for (const char* name : kBrokenBridges)
    if (SPW_FEATUREINST* item = scene ? SPW_CollideFindByName(scene, name) : nullptr)
      item->dwFlags |= SPW_FINST_IGNORED;
}

void MarkSites(VNC2M6_STATE* s) {
  if (const BSTAR_Node* ss4 = vnMISSION_FindNode(kName, "SS4")) {
    // The SS4 icon goes in slot 1 and its pointer in slot 0, as FlashSite expects; a missing node
    // simply leaves no mark.
    vnMISSION_PutIcon(s, kSs4 + 1, 2, ss4->vCentre, 0);
    vnMISSION_PutPointer(s, kSs4, ss4->vCentre, 17, 0x400, 0xFFFF0000u, 0);
  }
  if (const BSTAR_Node* ss5 = vnMISSION_FindNode(kName, "SS5")) {
    vnMISSION_PutIcon(s, kSs5 + 1, 0, ss5->vCentre, 0);
    vnMISSION_PutPointer(s, kSs5, ss5->vCentre, 15, 0x400, 0xFFFFA800u, 0);
  }
}

// Builds the mission when the row is created; the officers must be placed before FindSpecialUnits
// so that OfficerOf can recognise them.
void Create(VNMISSION_HEAD* h) {
  VNC2M6_STATE* s = S(h);
  s->pRZone = vnMISSION_AddRetrievalZone(kName);
  // The explosion effect task is a child of the mission task; ExplosionVolley sends all of its
  // blasts to it.
  s->pExplosions = SGE_CreateTask(VNTT_EXPLOSIONEFFECT, h->pTask, nullptr, 0, 0);
  // A downward default direction until the first fire ball sets its own.
  s->vFireballDir = {0.0f, 0.0f, -1.0f};
  int32_t slot = -1;
  SPW_LoadObject(kMistObject, vnMAIN_GetDisplay(), &slot, kMistScale);
  // The transports wait for the script's word.
  vnMISSION_StartSequence(h, VNC2M6_SEQ_TRANSPORTS);
  CreateOfficers(s);
  CreateRock(s);
  FindSpecialUnits(s);
  MarkSites(s);
  vnMISSCONT_RefreshBugHoles();
  vnHUD_SetLockFlag8000(1);
}

// Tears down what Create made; officers already handed to the strike team are left to it.
void Destroy(VNMISSION_HEAD* h) {
  VNC2M6_STATE* s = S(h);
  // Posted rather than sent, so the effect task is destroyed outside this call.
  if (s->pExplosions) SGE_PostMessage(s->pExplosions, nullptr, SGM_TASK_DESTROY, 0, 0);
  s->pExplosions = nullptr;
  if (s->pRock) SPW_DestroyDynamicObject(s->pRock);
  s->pRock = nullptr;
  for (int32_t i = 0; i < VNC2M6_OFFICERS; ++i) {
    // Only units never handed over are still owned here and freed; every slot is cleared either
    // way.
    if (s->apSoldiers[i] && !(s->dwHandedOver & (1u << i))) vnPLATMAN_FreeUnit(s->apSoldiers[i]);
    s->apSoldiers[i] = nullptr;
  }
}

// Phase work.
void Begin(VNC2M6_STATE* s) {
  // Enables every link of the "br_03" node by passing the enable flag to each link.
  if (const BSTAR_Node* bridge = vnMISSION_FindNode(kName, "br_03")) {
    int32_t enable = 1;
    BSTAR_ForEachNodeLink(BSTAR_CurrentNetwork, const_cast<BSTAR_Node*>(bridge),
                          vnMISSION_SetLinkEnabledFromArgs, &enable);
  }
  // Begin runs for one frame only, since it ends by moving the phase to LANDED.
  vnMISSION_Open(s, VNC2M6_SEQ_DROPSHIP);
  for (int32_t i = 0; i < 3; ++i)
    s->anChannels[VNC2M6_CH_AMBIENT + i] = PlayAt(VNC2M6_SOUND_AMBIENT, kAmbient[i]);
  vnMISSION_SetPhase(s, VN_C2M6_LANDED);
  Objective(s);
}

// Dravik and Brannoch both stand by Quellin's site. Asked every frame: a missing "SS5" was
// traced once at set-up.
bool AtQuellin(const VNC2M6_STATE* s) {
  // Looked up again every frame, so a missing node only makes the check fail.
  const BSTAR_Node* ss5 = BSTAR_FindNodeByName(BSTAR_CurrentNetwork, "SS5");
  if (!ss5) return false;
  for (int32_t officer : {VNC2M6_DRAVIK, VNC2M6_BRANNOCH}) {
    const VNUNIT* unit = OfficerUnit(s, officer);
    // Either officer missing means Quellin is not counted as found.
    if (!unit) return false;
    const float dx = unit->vPos.x - ss5->vCentre.x, dy = unit->vPos.y - ss5->vCentre.y,
                dz = unit->vPos.z - ss5->vCentre.z;
    // Squared distances are compared, so no square root is needed; both officers must be within
    // VNC2M6_FIND_RANGE of SS5's centre.
    if (dx * dx + dy * dy + dz * dz > VNC2M6_FIND_RANGE * VNC2M6_FIND_RANGE) return false;
  }
  return true;
}

void CrashSiteWalk(VNC2M6_STATE* s) {
  // fWalkTime is reset by QuellinFound, so the legs are timed from Quellin's discovery.
  s->fWalkTime += SGE_GetFrameDelta();
  for (const WalkLeg& leg : kWalk) {
    if (s->dwWalk & leg.dwBit) continue;
    // Stops at the first leg that is not yet due, so a later leg never starts before an earlier
    // one.
    if (s->fWalkTime <= leg.fAfter) return;  // each leg after the one before
    s->dwWalk |= leg.dwBit;
    // Quellin was hidden at set-up, so he is shown and woken before he is sent walking.
    if (leg.nOfficer == VNC2M6_QUELLIN) {
      ToOfficer(s, leg.nOfficer, SGM_UNIT_SET_VISIBLE, 1);
      ToOfficer(s, leg.nOfficer, SGM_UNIT_SET_DORMANT, 0);
    }
    // Copied so that the goto order gets a pointer to a writable vector.
    SPW_VECTOR to = leg.vTo;
    ToOfficer(s, leg.nOfficer, SGM_UNIT_GOTO_POINT, SGE_PtrParam(&to));
  }
}

// Waits for the landing dialogue, for the platoon to leave the drop zone (by time here, or by
// entering "SS2" through kAreas), and then for the second dialogue.
void Landed(VNC2M6_STATE* s) {
  if (s->fStepTime > kSs1Delay) vnMISSION_FireOnce(s, SGF_C2M6_SS1_DIALOGUE);
  if (vnMISSION_Done(s, SGF_C2M6_DISEMBARK_COMPLETE)) {
    s->fLeftDropzoneTime += SGE_GetFrameDelta();
    // Leaving the drop zone is assumed 15 s after the disembark even if nobody has walked into
    // "SS2".
    if (s->fLeftDropzoneTime > kLeftDropzoneDelay) vnMISSION_FireOnce(s, SGF_C2M6_LEFT_DROPZONE);
  }
  // SS2 waits for SS1 to be done and silent, and for a further second on the step timer.
  if (vnMISSION_Done(s, SGF_C2M6_LEFT_DROPZONE) && vnMISSION_Done(s, SGF_C2M6_SS1_DIALOGUE) &&
      !vnMISSION_Talking(s) && s->fStepTime > kSs2Delay)
    vnMISSION_FireOnce(s, SGF_C2M6_SS2_DIALOGUE);
}

void CrashSite(VNC2M6_STATE* s) {
  // The eruption starts 5 s after Brannoch's rescue, and SS4B comes 3 s after the eruption has
  // ended, both on the step timer.
  if (vnMISSION_Done(s, SGF_C2M6_BRANNOCH_RESCUED) && s->fStepTime > kEruptionDelay)
    vnMISSION_FireOnce(s, SGF_C2M6_ERUPTION_BEGUN);
  if (vnMISSION_Done(s, SGF_C2M6_ERUPTION_ENDED) && s->fStepTime > kSs4bDelay)
    vnMISSION_FireOnce(s, SGF_C2M6_SS4B_DIALOGUE);
}

void FindQuellin(VNC2M6_STATE* s) {
  // Fires only once: the Done check keeps later frames from firing the discovery again.
  if (!vnMISSION_Done(s, SGF_C2M6_QUELLIN_FOUND) && AtQuellin(s)) {
    vnMISSION_Fire(s, SGF_C2M6_QUELLIN_FOUND);
    vnMISSION_FireOnce(s, SGF_C2M6_SS5_DIALOGUE);
  }
  // Moves the officers along their legs while the crash flight runs; the SS5 dialogue end clears
  // the running bit.
  if (s->dwWalk & VNC2M6_WALK_RUNNING) CrashSiteWalk(s);
}

void Retrieval(VNC2M6_STATE* s) {
  // The boat leaves once it has landed and no selectable soldier remains in play, that is, once
  // all have boarded.
  if (vnMISSION_Done(s, SGF_C2M6_RETBOAT_LANDED) &&
      vnUNITMAN_CountLivePlatoonUnits(kLiveExclude, kLiveInclude) == 0)
    vnMISSION_FireOnce(s, SGF_C2M6_RETRIEVAL_OUT);
  if (!vnMISSION_Done(s, SGF_C2M6_RETRIEVAL_OUT)) return;
  // After the boat leaves, the final volley comes after 3 s and the win after 7 s of the step
  // timer.
  if (s->fStepTime > kFinalVolleyDelay) vnMISSION_FireOnce(s, SGF_C2M6_FINAL_VOLLEY);
  if (s->fStepTime > kWinDelay) vnMISSION_FireOnce(s, SGF_C2M6_MISSION_COMPLETE);
}

// The phase's work, the random rumble, then the eruption's fire balls and volleys. The
// controller's frame runs the scripted camera.
void Frame(VNMISSION_HEAD* h) {
  // Runs each frame; the phase handlers come first, so the rumble, fire ball and volley timers all
  // see this frame's steps.
  VNC2M6_STATE* s = S(h);
  switch (s->nPhase) {
    case VN_C2M6_BEGIN: Begin(s); break;
    case VN_C2M6_LANDED: Landed(s); break;
    case VN_C2M6_CRASH_SITE: CrashSite(s); break;
    case VN_C2M6_FIND_QUELLIN: FindQuellin(s); break;
    // The unused phase is folded into retrieval if it is ever reached.
    case VN_C2M6_UNUSED: s->nPhase = VN_C2M6_RETRIEVAL; break;
    case VN_C2M6_RETRIEVAL: Retrieval(s); break;
    default: break;
  }
  RandomRumble(s);
  const float delta = SGE_GetFrameDelta();
  // Fire balls fall only after the eruption's camera flight has ended, and they keep falling from
  // then on.
  if (vnMISSION_Done(s, SGF_C2M6_ERUPTION_ENDED)) {
    s->fFireballTime += delta;
    if (vnMISSION_Done(s, SGF_C2M6_FIREBALL_IN_FLIGHT)) {
      FlyFireball(s);
    } else if (s->fFireballTime > s->fFireballDelay) {
      s->fFireballTime = 0.0f;
      StartFireball(s);
    }
  }
  // While erupting, a cycled volley fires each time more than a second has passed, until the
  // eruption ends.
  if (vnMISSION_Done(s, SGF_C2M6_ERUPTING) && !vnMISSION_Done(s, SGF_C2M6_ERUPTION_ENDED)) {
    s->fVolleyTime += delta;
    if (s->fVolleyTime > kVolleyPeriod) {
      s->fVolleyTime = 0.0f;
      vnC2M6_ExplosionVolley(s, 0);
    }
  }
}

// Each line is a VNTH_DEF entry, and each list ends with VNMISSION_END.
const VNTH_DEF C2M6_Dialogue_SS1[2] = {{8, 262, 902}, VNMISSION_END};
const VNTH_DEF C2M6_Dialogue_SS4A[2] = {{11, 270, 905}, VNMISSION_END};
const VNTH_DEF C2M6_Dialogue_SS4B[2] = {{12, 271, 906}, VNMISSION_END};

// Steps.
void DropshipClear(VNMISSION_HEAD*) { vnMISSCONT_PlayMissionMusic(); }
// Each dialogue's end is handled by its row in kDialogues.
void Ss1(VNMISSION_HEAD* h) { vnMISSION_Say(h, C2M6_Dialogue_SS1); }
void Ss2(VNMISSION_HEAD* h) { vnMISSION_Say(h, C2M6_Dialogue_SS2); }

// With every plasma bug dead, the air services and bug pick-up are enabled again.
void PlasmaBugsKilled(VNMISSION_HEAD* h) {
  vnMISSION_Say(h, C2M6_Dialogue_SS3);
  vnHUD_EnableMedevac(1);
  vnHUD_EnableAirstrike(1);
  vnHUD_EnablePickUpBug(1);
}

void TransportsLeave(VNMISSION_HEAD* h) {
  // Without the exit task the transports never leave, and this is traced.
  if (SGE_TASK* exit = vnSS_FindTask(vnMISSION_Runner(h, VNC2M6_SEQ_TRANSPORTS), kTransportExit))
    SGE_Send(exit, SGM_SS_TASK_GO, 0, 0);
  else
    PLAT_Trace("%s: no task \"%s\"; the transports stay\n", kName, kTransportExit);
}

// Flashes the SS4 marks until BrannochFound stops them.
void CrashSiteRevealed(VNMISSION_HEAD* h) { FlashSite(S(h), kSs4); }

void BrannochFound(VNMISSION_HEAD* h) {
  VNC2M6_STATE* s = S(h);
  // The reveal's member reads the officer from the first start value.
  if (vnUNITMAN_GetUnit(s->dwFinder))
    vnMISSION_StartSequence(h, VNC2M6_SEQ_REVEAL, s->adwOfficers[VNC2M6_BRANNOCH], s->dwFinder);
  vnMISSION_Say(h, C2M6_Dialogue_SS4A);
  StopFlashing(s, kSs4);
}

void EruptionBegun(VNMISSION_HEAD* h) {
  // Sets the bit that silences RandomRumble until EruptionEnded clears it.
  h->dwSteps |= SGF_C2M6_IN_ERUPTION;
  // The end of this rumble comes back to SoundEnded, which fires SGF_C2M6_ERUPTING.
  h->anChannels[VNC2M6_CH_ERUPTION_RUMBLE] = PlayOwned(h, C2M6_MISSION_SOUND_VOLCANO_ERRUPT_RUMBLE);
  // The first camera leg; its end is chained to the second leg in CameraFlightEnded.
  vnMISSION_Flight(kFirstLegTag, kEruptionFrom, kQ1, kEruptionMid, kQ1, kFirstLeg);
}

void Erupting(VNMISSION_HEAD* h) {
  h->anChannels[VNC2M6_CH_ERUPTION] = PlayOwned(h, C2M6_MISSION_SOUND_VOLCANO_ERUPT);
  // One volley at once; Frame adds a further volley every second after this.
  vnC2M6_ExplosionVolley(S(h), 0);
}

void EruptionEnded(VNMISSION_HEAD* h) { h->dwSteps &= ~SGF_C2M6_IN_ERUPTION; }
// Kind 1 fires only the fixed pair of blasts.
void FinalVolley(VNMISSION_HEAD* h) { vnC2M6_ExplosionVolley(S(h), 1); }
void Ss4b(VNMISSION_HEAD* h) { vnMISSION_Say(h, C2M6_Dialogue_SS4B); }

void QuellinFound(VNMISSION_HEAD* h) {
  VNC2M6_STATE* s = S(h);
  // The crash flight's tag has no branch in CameraFlightEnded; the SS5 dialogue's end hands the
  // camera back instead.
  vnMISSION_Flight(kCrashTag, kCrashFrom, kQ3, kCrashTo, kQ4, kCrashFlight);
  s->dwWalk |= VNC2M6_WALK_RUNNING;
  StopFlashing(s, kSs5);
  s->fWalkTime = 0.0f;
}

void Ss5(VNMISSION_HEAD* h) { vnMISSION_Say(h, C2M6_Dialogue_SS5); }

void ClearedForRetrieval(VNMISSION_HEAD* h) {
  // Retrieval zones are shut here, and RetboatLanded opens the landed boat's zone door.
  if (S(h)->pRZone) vnMISSCONT_DisableRZone(S(h)->pRZone);
}

void RetboatLanded(VNMISSION_HEAD* h) {
  if (S(h)->pRZone) vnMISSCONT_UnlockRZoneDoor(S(h)->pRZone);
}

void RetrievalOut(VNMISSION_HEAD* h) { vnMISSION_RetrievalOut(h, VNC2M6_SEQ_RET_OUT); }

void MissionComplete(VNMISSION_HEAD* h) {
  // The phase is set to the row's end phase so that Frame's switch no longer does any work.
  vnMISSION_Win(h, 5);
  h->nPhase = VN_C2M6_ENDED;
}

// Events.
void BugKilled(VNC2M6_STATE* s, SGE_PARAM type) {
  // Only plasma bug deaths count toward the objective.
  if (type != VN_UNIT_TYPE_BUG_PLASMA) return;
  // Reaching exactly zero fires the step once; while bugs remain in the bug phase, the objective
  // shows the count left.
  if (--s->nPlasmaBugs == 0) {
    vnMISSION_FireOnce(s, SGF_C2M6_PLASMA_BUGS_KILLED);
    Objective(s);
  } else if (s->nPhase == VN_C2M6_PLASMA_BUGS) {
    vnMISSION_ObjectiveCount(s, VNC2M6_LINE_OBJECTIVE, s->nPlasmaBugs, VNC2M6_LINE_LEFT);
  }
}

// Another trooper than Brannoch himself finds him, once the site was revealed.
void CrashSiteEntered(VNMISSION_HEAD* h, const VNUNIT* unit) {
  VNC2M6_STATE* s = S(h);
  // Entry before the reveal, after Brannoch is found, or by Brannoch himself does nothing.
  if (!vnMISSION_Done(s, SGF_C2M6_CRASH_SITE_REVEALED) ||
      vnMISSION_Done(s, SGF_C2M6_BRANNOCH_FOUND) || unit->dwId == s->adwOfficers[VNC2M6_BRANNOCH])
    return;
  // The finder is kept for BrannochFound, which starts the reveal sequence with him.
  s->dwFinder = unit->dwId;
  vnMISSION_Fire(s, SGF_C2M6_BRANNOCH_FOUND);
}

// One boat, however often the lieutenant calls: none while it comes in or once it stands.
void CallRetrieval(VNC2M6_STATE* s) {
  // A refused call leaves the phase and the steps as they were.
  if (vnMISSION_CallBoat(s, VNC2M6_SEQ_RET_IN, SGF_C2M6_RETBOAT_LANDED) == VNMISSION_BOAT::REFUSED)
    return;
  vnMISSION_Fire(s, SGF_C2M6_RETRIEVAL_START);
  s->nPhase = VN_C2M6_RETRIEVAL;
}

void CloseRZones(VNC2M6_STATE* s) {
  // While someone is talking the event is dropped here and nothing changes.
  if (vnMISSION_Talking(s)) return;
  vnMISSION_FireOnce(s, SGF_C2M6_CLEARED_FOR_RETRIEVAL);
  vnMISSION_SetPhase(s, VN_C2M6_RETRIEVAL);
  Objective(s);
}

// The disembark: Dravik joins, and the platoon leaves the ship.
void Disembark(VNC2M6_STATE* s, SGE_PARAM doors, SGE_PARAM ship) {
  // Only before or just after the landing; a disembark in any later phase is ignored.
  if (s->nPhase != VN_C2M6_BEGIN && s->nPhase != VN_C2M6_LANDED) return;
  // Dravik becomes the player's before the platoon leaves the ship.
  ActivateSpecialUnit(s, VNC2M6_DRAVIK);
  vnMISSION_Disembark(s, VNC2M6_SEQ_DROPSHIP, doors, ship);
}

void CameraFlightEnded(VNC2M6_STATE* s, SGE_PARAM tag) {
  // The first leg's end flies the camera on from the midpoint to the crater.
  if (tag == kFirstLegTag) {
    vnMISSION_Flight(kSecondLegTag, kEruptionMid, kQ1, kEruptionTo, kQ2, kSecondLeg);
  } else if (tag == kSecondLegTag) {
    // The second leg's end ends the eruption, which starts the fire balls and stops the timed
    // volleys.
    vnMISSION_FireOnce(s, SGF_C2M6_ERUPTION_ENDED);
    vnMISSCONT_CameraControlEnd();
  }
}

void SoundEnded(VNC2M6_STATE* s, SGE_PARAM sound) {
  // Only the owned eruption sounds come here; each clears its stored channel, and the rumble's end
  // also starts the eruption proper.
  if (sound == C2M6_MISSION_SOUND_VOLCANO_ERRUPT_RUMBLE) {
    s->anChannels[VNC2M6_CH_ERUPTION_RUMBLE] = -1;
    vnMISSION_FireOnce(s, SGF_C2M6_ERUPTING);
  } else if (sound == C2M6_MISSION_SOUND_VOLCANO_ERUPT) {
    s->anChannels[VNC2M6_CH_ERUPTION] = -1;
  }
}

void Resurrect(VNC2M6_STATE* s) {
  for (int32_t i = 0; i < VNC2M6_OFFICERS; ++i) {
    SGE_TASK* controller = OfficerController(s, i);
    // A controller that answers 1 to the dead query marks a dead officer, who is brought back
    // before the mission resumes.
    if (controller && SGE_Send(controller, SGM_UNIT_IS_DEAD, 0, 0) == 1)
      vnMISSCONT_ResurrectUnit(s->adwOfficers[i]);
  }
  vnMISSION_Resume(s);
}

// Handles this mission's events; returning false leaves the message to the frame, and *answer is 0
// in every case.
bool Own(VNMISSION_HEAD* h, int32_t msg, SGE_PARAM p1, SGE_PARAM p2, SGE_RESULT* answer) {
  VNC2M6_STATE* s = S(h);
  *answer = 0;
  switch (msg) {
    case SGM_VN_MISSCONT_EVENT_BUG_KILLED: BugKilled(s, p2); return true;
    case SGM_VN_MISSCONT_EVENT_TERRAN_AWAKE:
      // An awakened terran becomes visible and selected.
      if (VNUNIT* unit = vnUNITMAN_GetUnit(static_cast<uint32_t>(p1))) unit->dwFlags |= kJoinedFlags;
      return true;
    case SGM_VN_MISSCONT_EVENT_LT_CALL_RETRIEVAL: CallRetrieval(s); return true;
    case SGM_VN_MISSCONT_EVENT_CLOSE_RZONES: CloseRZones(s); return true;
    case SGM_VN_MISSCONT_EVENT_DROPSHIP_DISEMBARK: Disembark(s, p1, p2); return true;
    case SGM_SS_DISEMBARK_DONE: vnMISSION_FireOnce(s, SGF_C2M6_DISEMBARK_COMPLETE); return true;
    case SGM_SS_REPORT_4: vnMISSION_FireOnce(s, SGF_C2M6_SS5_DIALOGUE); return true;
    case SGM_VN_MISSCONT_EVENT_CAMERA_CONTROL_END: CameraFlightEnded(s, p1); return true;
    case SGM_SOUND_FINISHED: SoundEnded(s, p2); return true;
    case SGM_VN_MISSCONT_EVENT_TERRAN_KILLED:
      // Any officer's death loses the mission, with the failure line indexed by which officer
      // died.
      if (const int32_t officer = OfficerOf(s, static_cast<uint32_t>(p1)); officer >= 0)
        vnMISSION_Lose(s, vnLOCALE_GetLine(VNC2M6_LINE_FAILED[officer]));
      return true;
    // The lieutenant's death halts the mission.
    case SGM_VN_MISSCONT_EVENT_LT_KILLED: vnMISSION_Halt(s); return true;
    case SGM_VN_MISSCONT_EVENT_RESURRECT: Resurrect(s); return true;
    // Swallowed, so the frame does nothing more with it.
    case SGM_VN_MISSCONT_EVENT_BUGHOLE_DESTROYED: return true;
    default: return false;
  }
}

void SendBlast(const VNC2M6_STATE* s, int32_t msg, const SPW_VECTOR& at, float size, float scale) {
  // The request lives on the stack; it is passed by pointer through a direct send, so the effect
  // task reads it before this returns.
  VNEXPLOSIONFX_REQUEST request{at, {0.0f, 0.0f, 0.0f}, size, scale};
  SGE_Send(s->pExplosions, msg, SGE_PtrParam(&request), 0);
}

// Entering "SS2" fires the drop-zone step; entering "SS4" calls CrashSiteEntered.
const VNMISSION_AREA kAreas[] = {
    {"SS2", SGF_C2M6_LEFT_DROPZONE},
    {"SS4", 0, CrashSiteEntered},
};

// Each entry gives the step bit set when a sequence ends and an optional extra action: the
// reveal's end gives Brannoch to the player, and the boat's arrival moves to retrieval.
const VNMISSION_SEQEND kSequenceEnds[] = {
    {VNC2M6_SEQ_DROPSHIP, SGF_C2M6_DROPSHIP_CLEAR},
    {VNC2M6_SEQ_REVEAL, 0, [](VNMISSION_HEAD* h) { ActivateSpecialUnit(S(h), VNC2M6_BRANNOCH); }},
    {VNC2M6_SEQ_RET_IN, SGF_C2M6_RETBOAT_LANDED,
     [](VNMISSION_HEAD* h) {
       h->nPhase = VN_C2M6_RETRIEVAL;
       Objective(h);
     }},
};

// The eruption's flights, the boat and the marks that only gate others keep the step timer.
const VNMISSION_STEP kSteps[] = {
    {SGF_C2M6_DROPSHIP_CLEAR, DropshipClear, false},
    {SGF_C2M6_SS1_DIALOGUE, Ss1, false},
    {SGF_C2M6_LEFT_DROPZONE, nullptr, VNMISSION_KEEPS_TIME},
    {SGF_C2M6_SS2_DIALOGUE, Ss2, false},
    {SGF_C2M6_PLASMA_BUGS_KILLED, PlasmaBugsKilled, false},
    {SGF_C2M6_TRANSPORTS_LEAVE, TransportsLeave, false},
    {SGF_C2M6_CRASH_SITE_REVEALED, CrashSiteRevealed, false},
    {SGF_C2M6_BRANNOCH_FOUND, BrannochFound, false},
    {SGF_C2M6_ERUPTION_BEGUN, EruptionBegun, VNMISSION_KEEPS_TIME},
    {SGF_C2M6_ERUPTING, Erupting, VNMISSION_KEEPS_TIME},
    {SGF_C2M6_ERUPTION_ENDED, EruptionEnded, false},
    {SGF_C2M6_FINAL_VOLLEY, FinalVolley, VNMISSION_KEEPS_TIME},
    {SGF_C2M6_SS4B_DIALOGUE, Ss4b, false},
    {SGF_C2M6_QUELLIN_FOUND, QuellinFound, false},
    {SGF_C2M6_SS5_DIALOGUE, Ss5, false},
    {SGF_C2M6_CLEARED_FOR_RETRIEVAL, ClearedForRetrieval, false},
    {SGF_C2M6_RETRIEVAL_START, nullptr, VNMISSION_KEEPS_TIME},
    {SGF_C2M6_RETBOAT_LANDED, RetboatLanded, VNMISSION_KEEPS_TIME},
    {SGF_C2M6_RETRIEVAL_OUT, RetrievalOut, false},
    {SGF_C2M6_MISSION_COMPLETE, MissionComplete, false},
    {SGF_C2M6_DISEMBARK_COMPLETE, nullptr, VNMISSION_KEEPS_TIME},
};

}  // namespace

// Referenced above through forward declarations, so they are defined outside the unnamed
// namespace.
const VNTH_DEF C2M6_Dialogue_SS2[5] = {
    {10, 263, 904}, {12, 264, 906}, {10, 265, 904}, {12, 266, 906}, VNMISSION_END};
const VNTH_DEF C2M6_Dialogue_SS3[4] = {{12, 267, 906}, {10, 268, 904}, {12, 269, 906}, VNMISSION_END};
const VNTH_DEF C2M6_Dialogue_SS5[6] = {
    {12, 272, 906}, {10, 273, 904}, {11, 274, 905}, {10, 275, 904}, {12, 276, 906}, VNMISSION_END};

// Fire balls start from these points, all at height 240; StartFireball pairs each with the impact
// at the same index.
const SPW_VECTOR VNC2M6_FIREBALL_START[VNC2M6_FIREBALLS] = {
    {905, 800, 240}, {700, 800, 240}, {750, 820, 240},  {750, 820, 240},  {650, 600, 240},
    {710, 800, 240}, {550, 740, 240}, {550, 740, 240},  {490, 480, 240},  {310, 720, 240},
    {700, 760, 240}, {1140, 585, 240}, {1140, 585, 240}, {850, 670, 240}, {975, 435, 240},
    {1075, 850, 240}, {560, 405, 240}, {935, 390, 240}};
// The landing point of each fire ball, by the same index as its start.
const SPW_VECTOR VNC2M6_FIREBALL_IMPACT[VNC2M6_FIREBALLS] = {
    {904.893f, 988.249f, 39.27f},   {807.528f, 989.79f, 46.7f},    {795.386f, 1091.394f, 41.042f},
    {606.15f, 828.774f, 92.741f},   {612.648f, 731.151f, 91.835f}, {794.769f, 732.615f, 82.072f},
    {663.601f, 544.447f, 104.851f}, {719.964f, 587.517f, 86.113f}, {779.003f, 597.795f, 69.762f},
    {195.316f, 563.035f, 71.02f},   {974.036f, 735.534f, 48.431f}, {1037.659f, 753.616f, 41.424f},
    {1150.138f, 823.601f, 28.998f}, {1088.837f, 735.376f, 38.095f}, {953.055f, 663.492f, 70.431f},
    {902.057f, 779.406f, 65.742f},  {799.667f, 556.923f, 75.252f}, {710.918f, 520.595f, 76.26f}};

// Kind 0 fires the next cycled pair and then the fixed pair; kind 1 fires the fixed pair only;
// other kinds, or no effect task, do nothing.
void vnC2M6_ExplosionVolley(VNC2M6_STATE* s, int32_t kind) {
  if (!s || !s->pExplosions || (kind != 0 && kind != 1)) return;
  if (kind == 0) {
    const Blast& b = kCycled[s->nVolley];
    // The B blast's size is 150 to 224 and its scale 1 to 2; the A blast's size is 160 to 209 and
    // its scale 1 to 1.75.
    const float sizeB = static_cast<float>(150 + PLAT_Rand() % 75);
    const float scaleB = 1.0f + vnMISSION_Rand01();
    SendBlast(s, SGM_EXPLOSIONFX_B, b.vB, sizeB, scaleB);
    const float sizeA = static_cast<float>(160 + PLAT_Rand() % 50);
    const float scaleA = 1.0f + 0.75f * vnMISSION_Rand01();
    SendBlast(s, SGM_EXPLOSIONFX_A_OFFSET, b.vA, sizeA, scaleA);
    // Wraps after three volleys, so the fourth volley repeats the first pair.
    s->nVolley = (s->nVolley + 1) % 3;
  }
  SendBlast(s, SGM_EXPLOSIONFX_B, kFixed.vB, 40.0f, 1.0f);
  SendBlast(s, SGM_EXPLOSIONFX_A_OFFSET, kFixed.vA, 50.0f, 0.5f);
}

namespace {

// Each dialogue's end; any other only starts the cool-down.
const VNMISSION_DIALOGUE kDialogues[] = {
    {C2M6_Dialogue_SS1, 0,
     [](VNMISSION_HEAD* h) {
       // Each dialogue's end moves the mission on to the next phase and shows its objective line.
       vnMISSION_SetPhase(h, VN_C2M6_LANDED);
       Objective(h);
     }},
    {C2M6_Dialogue_SS2, 0,
     [](VNMISSION_HEAD* h) {
       h->nPhase = VN_C2M6_PLASMA_BUGS;
       // The objective shows how many plasma bugs are left, counted from the set-up tally.
       vnMISSION_ObjectiveCount(h, VNC2M6_LINE_OBJECTIVE, S(h)->nPlasmaBugs, VNC2M6_LINE_LEFT);
     }},
    {C2M6_Dialogue_SS3, 0,
     [](VNMISSION_HEAD* h) {
       vnMISSION_FireOnce(h, SGF_C2M6_TRANSPORTS_LEAVE);
       // The crash site is revealed only once the transports' step counts as done.
       if (vnMISSION_Done(h, SGF_C2M6_TRANSPORTS_LEAVE))
         vnMISSION_FireOnce(h, SGF_C2M6_CRASH_SITE_REVEALED);
       h->nPhase = VN_C2M6_CRASH_SITE;
       Objective(h);
     }},
    {C2M6_Dialogue_SS4A, SGF_C2M6_BRANNOCH_RESCUED},
    {C2M6_Dialogue_SS4B, 0,
     [](VNMISSION_HEAD* h) {
       // Starts the SS5 marks flashing; QuellinFound stops them.
       FlashSite(S(h), kSs5);
       vnMISSION_SetPhase(h, VN_C2M6_FIND_QUELLIN);
       Objective(h);
     }},
    {C2M6_Dialogue_SS5, 0,
     [](VNMISSION_HEAD* h) {
       VNC2M6_STATE* s = S(h);
       // Ends the walk and the crash flight, gives Quellin to the player and opens the way to
       // retrieval.
       s->dwWalk &= ~VNC2M6_WALK_RUNNING;
       vnMISSCONT_CameraControlEnd();
       ActivateSpecialUnit(s, VNC2M6_QUELLIN);
       vnMISSION_FireOnce(h, SGF_C2M6_CLEARED_FOR_RETRIEVAL);
       vnMISSION_SetPhase(h, VN_C2M6_RETRIEVAL);
       Objective(h);
     }},
    {VNMISSION_ANY_DIALOGUE},
};

}  // namespace

// Registers the mission with the frame: its state size, its tables and the four callbacks that the
// frame runs.
const VNMISSION_ROW VNMISSION_C2M6 = {
    .nTypeId = VNTT_C2M6, .nStateBytes = static_cast<int32_t>(sizeof(VNC2M6_STATE)),
    .pszCode = kName, .dwSoundGroup = VNC2M6_SOUND_GROUP, .fCoolDown = kCoolDown,
    .nEndPhase = VN_C2M6_ENDED, .dwSetup = VNMISSION_SETUP_MUSIC_LATER | VNMISSION_SETUP_HUD_LOCKS,
    .sequences = kSequenceFiles, .preload = kPreload,
    .areas = kAreas, .dialogues = kDialogues, .sequenceEnds = kSequenceEnds, .steps = kSteps,
    .create = Create, .frame = Frame, .destroy = Destroy, .own = Own};
