// The shield dome as a row over the mission frame: its areas and gates in phases, the dome's
// pulse, the alarm lights, the two timers and the depot's destruction.
#include "missions/scripts/c2m3.h"

#include <cmath>
#include <numbers>

#include "effects/services/effectclass.h"
#include "effects/services/particlejet.h"
#include "effects/services/shockwave.h"
#include "engine/collide/collide.h"
#include "engine/dobject/dobject.h"
#include "engine/feature/feature.h"
#include "engine/kernel/frametime.h"
#include "engine/kernel/tasktypes.h"
#include "engine/object/object.h"
#include "engine/scene/scene.h"
#include "engine/sprite/sprite.h"
#include "interface/hud/services.h"
#include "interface/tactmap/tactmap.h"
#include "interface/talkhead/talkhead.h"
#include "missions/control/controller/controller.h"
#include "missions/control/seqtasks/sstask.h"
#include "missions/control/services/rzone.h"
#include "missions/control/services/services.h"
#include "missions/control/services/striketeam.h"
#include "missions/scripts/characters.h"
#include "missions/scripts/frame.h"
#include "platform/random.h"
#include "platform/trace.h"
#include "shell/locale.h"
#include "shell/sound/sound.h"
#include "shell/state.h"
#include "terran/infantry.h"
#include "world/bstar/bstar.h"
#include "world/attach/attach.h"
#include "world/bstar/search.h"
#include "world/combat/combat.h"
#include "world/fobj/dropcapsule.h"
#include "world/formation/rank.h"
#include "world/grid/grid.h"
#include "world/mission/accessors.h"
#include "world/mission/cammsg.h"
#include "world/mission/context.h"
#include "world/mission/effecttexture.h"
#include "world/mission/missiondef.h"
#include "world/mission/misscont.h"
#include "world/mission/missionevents.h"
#include "world/mission/missiontasks.h"
#include "world/mover/mover.h"
#include "world/platoon/platman.h"
#include "world/unitman/unitman.h"
#include "world/unitman/unitmsg.h"
#include "world/unittype/unittype.h"

// Pins the unit type numbers this mission depends on, so a renumbering of the unit types stops the
// build here rather than misreading units at run time.
static_assert(VN_UNIT_TYPE_TERRAN_ZR_DRAVIK == 128);
static_assert(VN_UNIT_TYPE_PE_BUGHOLE == 34);
// Keeps every sequence slot inside the frame's sequence array, and the three power channels from
// VNC2M3_CH_POWER inside its channel array.
static_assert(VNC2M3_SEQUENCES <= VNMISSION_SEQUENCES && VNC2M3_CH_POWER + 3 <= VNMISSION_CHANNELS);

namespace {

// Used both as the prefix of trace lines and as the mission code that every node lookup and the
// retrieval zone go by.
constexpr char kName[] = "C2M3";
constexpr uint32_t kSoundGroup = 0x4000;
// Every dialogue definition below shares this talking head and subtitle; only the line number
// differs between them.
constexpr int32_t kHead = 12, kSubtitle = 906;

// Handed to the frame as the row's sequences and sized by VNC2M3_SEQUENCES; each entry's position
// is the slot that vnMISSION_StartSequence and the sequence-end table name.
constexpr const char* kSequenceFiles[VNC2M3_SEQUENCES] = {
    "Export/SSE/c2m3/c2m3_initialise.sse", "Export/SSE/c2m3/c2m3_DropShip.SSE",
    "Export/SSE/c2m3/c2m3_SS2.SSE",        "Export/SSE/c2m3/c2m3_SS4.SSE",
    "Export/SSE/c2m3/c2m3_SS5.SSE",        "Export/SSE/c2m3/c2m3_RetOUT.SSE",
    "Export/SSE/c2m3/c2m3_RetIN.SSE"};
// Objects the row names as preload, so they are in memory before any sequence asks for them.
constexpr const char* kPreload[] = {"Export/Pows/MedEvacBoat.pow", "Export/Pows/captureboat.pow",
                                    "Export/Pows/DS10.pow"};

// Dravik: made into the strike team, kept out of the player's hands while a gate holds him.
constexpr uint32_t kScripted = 0x10600000;  // selectable, observer, observable
// The same bits as kScripted plus 0x800000, the selected bit; it is given to the power unit once
// the power comes on.
constexpr uint32_t kPowerScripted = 0x10e00000;  // and selected
// Voice line played through the mission definition's voice type when Dravik dies, just before the
// loss.
constexpr int32_t kDeathVoiceLine = 63;

// Marks: icons raised over their area, pointers of the objective.
// The marks: an icon over a ringed red pointer, the base's of its own kind.
constexpr VNMISSION_MARK kObjectiveMark{2, 5.0f, 15, 0x400, 0xffff0000u, true};
// Differs from kObjectiveMark only in its third field; it is used only for the first goal, the
// base at "SS2".
constexpr VNMISSION_MARK kBaseMark{2, 5.0f, 16, 0x400, 0xffff0000u, true};
// How long Ss3 leaves Dravik as the only selectable unit, so the player sees him.
constexpr float kShowDravikSeconds = 17.5f;

// The power station.
constexpr float kPowerSoundsAfter = 4.0f;
// Counted on fStepTime, which GateDone zeroes when gate A closes, so the power comes on 9 s after
// that closing.
constexpr float kPowerOnAfter = 9.0f;
// Three sounds started together by Powering; when each one ends, SoundEnded plays its tail, one
// number above it, at the same place.
constexpr int32_t kPowerSoundA = 214, kPowerSoundB = 210, kPowerSoundC = 212;
// The places of the second and third power sounds; the first plays at the centre of node "SS4A".
constexpr SPW_VECTOR kPowerB{224.0f, 197.3f, 21.9f};
constexpr SPW_VECTOR kPowerC{246.2f, 219.0f, 19.5f};
// Each power sound is followed by its tail.
constexpr int32_t kPowerTailA = 215, kPowerTailB = 211, kPowerTailC = 213;
// A unit's mover: which links it may take (4 the power station's door, 1 the plain ones).
constexpr SGE_PARAM kDoorLinks = 4, kPlainLinks = 1;
// Where Dravik walks once the second gate opens.
constexpr SPW_VECTOR kBeyondGateB{551.9f, 483.5f, 27.8f};

// The dome.
constexpr char kShieldItem[] = "c2m3Shield";
// Loaded in MakeDome and placed where the scene item kShieldItem stands; that item itself is
// hidden.
constexpr char kShieldObject[] = "Export/Pows/c2m3shield.pow";
// The hum loops from creation until Ss6; the failing sound plays from Ss6, and its end hides the
// dome for good.
constexpr int32_t kHumSound = 208, kFailingSound = 209;
// One period of the cosine in vnC2M3_DomeOpacity: cos(pi * clock) repeats every 2 s, so Dome wraps
// the clock at this length.
constexpr float kDomePulse = 2.0f;  // seconds
// The wave runs from 0 to 2, so the opacity dips by up to 0.6 below VNC2M3_DOME_MOST, and is never
// let below VNC2M3_DOME_LEAST.
constexpr float kDomeSwing = 0.3f;
// Node names of the two dome gates; SetGateLinks gives both ability 0 in Create and 1 once the
// shield is down.
constexpr char kGates[2][8] = {"DGATE1", "DGATE2"};

// The alarm lights.
constexpr SPW_VECTOR kLights[VNC2M3_LIGHTS] = {{652.0f, 827.0f, 48.8f},
                                              {665.5f, 833.4f, 48.6f},
                                              {629.5f, 846.0f, 47.9f},
                                              {626.3f, 853.2f, 47.9f},
                                              {503.2f, 565.9f, 32.0f}};
// The alarm lights' radius swings between 22 and 24 at 20 units a second; Lights flips the
// direction only after a bound is passed.
constexpr uint32_t kLightColour = 0xffff4040u;
constexpr float kLightLeast = 22.0f, kLightMost = 24.0f, kLightRate = 20.0f;

// The timers.
constexpr float kTimerSeconds = 120.0f;
// The first timer's colour, then the second, which also blinks; both run for kTimerSeconds.
constexpr uint32_t kFirstTimerColour = 0xff289cffu, kSecondTimerColour = 0xffff0000u;
// Seconds left on the first timer at which the warning line is spoken, once.
constexpr float kWarningAt = 10.0f;
// The stream that replaces the music when the evacuation begins.
constexpr int32_t kEvacuationStream = 7;
// The alarm plays at the same point as explosion 0, from the first timer's end until the second's.
constexpr int32_t kAlarmSound = 798;
constexpr SPW_VECTOR kAlarmAt{551.0f, 503.0f, 37.4f};
// Loaded into fCountdown once no soldier is left in play, as the phase turns to evacuated.
constexpr float kEvacuatedCountdown = 17.0f;
// Soldiers still in play: selectable, neither out of play nor never sighted.
constexpr uint32_t kLiveInclude = VNUNIT_F_SELECTABLE;
// Evacuation counts platoon units having kLiveInclude and none of these bits; a count of zero
// means the field is empty.
constexpr uint32_t kLiveExclude = VNUNIT_F_NEVER_SIGHTED | VNUNIT_F_OUT_OF_PLAY;

// The explosions, by their index.
struct Point {
  // The index that kDestruction names, not the entry's position in kExplosions.
  int32_t nIndex;
  SPW_VECTOR vAt;
};
// Explosions 0 to 3 stand above the first points of the four burning flame sites; ExplosionPoint
// searches the table linearly by index.
constexpr Point kExplosions[] = {{0, {551.0f, 503.0f, 37.4f}},  {1, {612.0f, 542.0f, 30.0f}},
                                 {2, {494.0f, 571.0f, 30.0f}},  {3, {489.0f, 455.0f, 30.0f}},
                                 {27, {645.6f, 832.4f, 46.6f}}, {28, {631.7f, 843.7f, 46.6f}},
                                 {29, {536.6f, 502.0f, 34.6f}}, {30, {552.0f, 460.0f, 40.8f}}};
// Each explosion picks one of five consecutive sounds, 789 to 793, at random.
constexpr int32_t kExplosionSound = 789, kExplosionSounds = 5;
// Blast pushes only observable units within VNMISSION_BLAST_REACH of the explosion point.
constexpr uint32_t kBlastInclude = VNUNIT_F_OBSERVABLE;
constexpr uint32_t kBlastExclude = 0xc8;  // weapons, items, projectiles

// The destruction's steps: below each countdown value, a pair of explosions (with their blasts)
// or the fires.
struct Step {
  // The step fires on the first frame on which the countdown is below this value.
  float fBelow;
  // Two explosion indices, or -1 in the first slot to light the fires instead.
  int32_t anPair[2];  // -1: the fires
  // Whether each explosion of the pair also pushes units near it.
  bool bBlast;
};
// Steps are tracked by their position, so the pair 2 and 3 goes off twice, below 17 and again
// below 11. A frame that drops the countdown from 17.2 to 15.9 fires steps 1 and 2 together.
constexpr Step kDestruction[VNC2M3_DESTRUCTION_STEPS] = {
    {20.0f, {0, 1}, true},  {17.0f, {2, 3}, true},   {16.0f, {-1, -1}, false},
    {14.0f, {27, 28}, false}, {11.0f, {2, 3}, true}, {5.0f, {29, 30}, true}};

// The shockwaves of an explosion.
constexpr uint32_t kBigWave = VNSHOCKWAVE_F_FLASHES | VNSHOCKWAVE_F_RING | VNSHOCKWAVE_F_PIECES |
                              VNSHOCKWAVE_F_FIRE;  // 43
// The two spray waves of each explosion throw pieces only.
constexpr uint32_t kSprayWave = VNSHOCKWAVE_F_PIECES;  // 8
// Shockwaves are started on this pass, and Own draws the pool only for a draw node whose value
// matches it.
constexpr int32_t kPoolPass = 3;
// The big wave's sphere is this size and its ring one and a half times it, 180.
constexpr float kWaveScale = 120.0f;

// The sprite sets of the blasts: two share the effect classes' id, so each goes by its pointer.
struct SetDef {
  // Path of the texture, resolved to an id through vnMISSCONT_GetEffectTextureID.
  const char* pszTexture;
  uint32_t dwId;
  // The first frame's corner, the stride between frames and one frame's extent, in texture units;
  // the last frame always ends at (1, 1).
  SPW_UV start, step, size;
  float fScale;
};
// One texel of a 256-wide texture, used to inset the first set's frames.
constexpr float k256 = 1.0f / 256.0f;
// The first set starts one texel in and its frames are 0.25 - 2/256 = 0.2421875 wide, one texel
// short on each side within a 0.25 stride.
constexpr SetDef kSets[VNC2M3_SPRITE_SETS] = {
    {"sprites/effects/mushstart.ppm", 1641, {k256, k256}, {0.25f, 0.25f}, {0.2421875f, 0.2421875f},
     16.0f},
    {"sprites/effects/smoky.ppm", 1641, {0, 0}, {0.25f, 0.1875f}, {0.25f, 0.1875f}, 16.0f},
    {"sprites/effects/airexplode.ppm", 1639, {0, 0}, {0.25f, 0.25f}, {0.25f, 0.25f}, 15.0f}};
// Indices into kSets and into the state's apSets, used by Explosion.
constexpr int32_t kMushstart = 0, kSmoky = 1, kAirExplode = 2;
constexpr uint32_t kBlastSpriteFlags = 0x180a88;

// The fires: two points a site, twenty more flames in the box they span.
struct Site {
  // Two corners: a flame with a fire column stands on each, and the remaining flames fill the box
  // between them.
  SPW_VECTOR a, b;
};
// The last two sites are all zeros, and Fires lights nothing there.
constexpr Site kSites[VNC2M3_FLAME_SITES] = {
    {{551.0f, 503.0f, 27.4f}, {540.0f, 488.0f, 27.4f}},
    {{612.0f, 542.0f, 26.0f}, {600.0f, 522.0f, 26.0f}},
    {{494.0f, 571.0f, 26.0f}, {480.0f, 560.0f, 26.0f}},
    {{489.0f, 455.0f, 26.0f}, {480.0f, 470.0f, 26.0f}},
    {{0, 0, 0}, {0, 0, 0}},
    {{0, 0, 0}, {0, 0, 0}}};
// Point flames stand 6 units above their site point, fire columns 10 above it.
constexpr float kFlameRaise = 6.0f, kColumnRaise = 10.0f;
// Size of each of the two flames on a site's points.
constexpr float kPointFlame[2] = {10.0f, 6.0f};

// The state begins with the frame's head, and the row gives the frame sizeof(VNC2M3_STATE), so
// every head this row receives is this state.
VNC2M3_STATE* S(VNMISSION_HEAD* h) { return static_cast<VNC2M3_STATE*>(h); }

// Returns the channel, negative when no sound started.
int32_t PlayAt(int32_t sound, const SPW_VECTOR& at) { return vnSOUND_PlayEffect(sound, &at.x); }
// Makes the mission's task the channel's owner; the power sounds and the failing sound, whose
// endings SoundEnded acts on, are started this way.
int32_t PlayOwned(VNMISSION_HEAD* h, int32_t sound, const SPW_VECTOR& at) {
  const int32_t channel = PlayAt(sound, at);
  if (channel >= 0) vnSOUND_SetChannelOwner(channel, h->pTask);
  return channel;
}

// Null when no id is held or the unit no longer exists.
VNUNIT* Dravik(const VNC2M3_STATE* s) { return s->dwDravik ? vnUNITMAN_GetUnit(s->dwDravik) : nullptr; }
// The point is passed by address, so it is taken by value here and lives for the whole call.
void Goto(const VNUNIT* unit, SPW_VECTOR at) { vnMISSION_ToUnit(unit, SGM_UNIT_GOTO_POINT, SGE_PtrParam(&at)); }
// Does nothing when the node is not found.
void GotoNode(const VNUNIT* unit, const char* node) {
  if (const BSTAR_Node* n = vnMISSION_FindNode(kName, node)) Goto(unit, n->vCentre);
}
// Gates are held by unit id; an id of 0 or a unit that no longer exists sends nothing.
void ToGate(uint32_t gate, int32_t msg) {
  if (VNUNIT* unit = gate ? vnUNITMAN_GetUnit(gate) : nullptr) vnMISSION_ToUnit(unit, msg, 1);
}
// Select and deselect requests go to the unit manager with the unit as a pointer parameter, which
// is not const.
void ToUnitManager(int32_t msg, const VNUNIT* unit) {
  if (SGE_TASK* manager = vnUNITMAN_GetTask())
    SGE_Send(manager, msg, SGE_PtrParam(const_cast<VNUNIT*>(unit)), 0);
}

// A one-shot flag set, the step timer left running: true the first time.
bool Once(VNMISSION_HEAD* h, uint32_t flag) {
  // vnMISSION_Done tests the step bit; setting it here, rather than through a step change, leaves
  // fStepTime running.
  if (vnMISSION_Done(h, flag)) return false;
  h->dwSteps |= flag;
  return true;
}

// Both gate nodes take the same ability; a name not found passes a null node on.
void SetGateLinks(int32_t ability) {
  for (const char* gate : kGates)
    vnMISSION_SetNodeAbility(vnMISSION_FindNode(kName, gate), ability);
}

}  // namespace

// Gives the dome's opacity factor: a slow pulse while the shield holds, random flicker while it
// fails.
float vnC2M3_DomeOpacity(float clock, bool failing) {
  float opacity;
  if (failing) {
    // While failing, a random value from 0 up to VNC2M3_DOME_MOST.
    opacity = std::fmax(0.0f, vnMISSION_Rand01() * VNC2M3_DOME_MOST);
  } else {
    // At clock 0 the wave is 2 and the opacity VNC2M3_DOME_MOST - 0.6; at clock 1 the wave is 0
    // and the dome is at its most.
    const float wave = std::cos(clock * 0.5f * 2.0f * std::numbers::pi_v<float>) + 1.0f;
    opacity = std::fmax(VNC2M3_DOME_LEAST, VNC2M3_DOME_MOST - wave * kDomeSwing);
  }
  // Both branches are capped at VNC2M3_DOME_MOST.
  return std::fmin(opacity, VNC2M3_DOME_MOST);
}

namespace {

// ---- Set-up.

void MakeSpriteSets(VNC2M3_STATE* s) {
  // A set that fails to load leaves its slot null; Sprite then skips that kind of sprite.
  for (int32_t i = 0; i < VNC2M3_SPRITE_SETS; ++i) {
    const SetDef& d = kSets[i];
    const SPW_UV end{1.0f, 1.0f};
    s->apSets[i] = SPW_CreateSpriteSet(vnMISSCONT_GetEffectTextureID(d.pszTexture), d.dwId,
                                       &d.start, &end, &d.step, &d.size, d.fScale);
    if (!s->apSets[i]) PLAT_Trace("%s: no sprite set of \"%s\"\n", kName, d.pszTexture);
  }
}

// Dravik joins as a recruit; bJoined tells Destroy whether his soldier still has to be freed.
void MakeDravik(VNC2M3_STATE* s) {
  const VNMISSION_CHARACTER& dravik = VNMISSION_DRAVIK;
  s->dwDravik = vnMISSION_MakeRecruit(s, dravik.nType, dravik.nProfile, dravik.nRank, dravik.pszName,
                                      &s->pDravikSoldier, &s->bJoined);
  // Keeps him out of the player's hands until Ss7 clears the bits.
  if (VNUNIT* unit = Dravik(s)) unit->dwFlags |= kScripted;
}

// Unit manager callback: collects the computer player's bug holes whose controller answers 2 to
// the wave query; every other unit returns 1 and is passed over.
int32_t FindHole(VNUNIT* unit, SGE_PARAM user) {
  auto* s = SGE_ParamPtr<VNC2M3_STATE>(user);
  if (unit->nType != VN_UNIT_TYPE_PE_BUGHOLE || unit->dwPlayer != vnUNITMAN_GetComputerPlayerId() ||
      !unit->pController || SGE_Send(unit->pController, SGM_BUGHOLE_GET_WAVE, 0, 0) != 2)
    return 1;
  // Returns 0 when the table is full, and the holes beyond it are never triggered by Ss7b.
  if (s->nHoles >= VNC2M3_MAX_HOLES) {
    PLAT_Trace("C2M3: ERROR - increment VNC2M3_MAX_HOLES\n");
    return 0;
  }
  s->adwHoles[s->nHoles++] = unit->dwId;
  return 1;
}

// Puts the dome object where the scene's shield item stands, saves that object's own alpha, and
// starts the hum there.
void MakeDome(VNC2M3_STATE* s) {
  SPW_SCENE* scene = vnMISSCONT_GetScene();
  SPW_FEATUREINST* item = scene ? SPW_CollideFindByName(scene, kShieldItem) : nullptr;
  int32_t type = -1;
  // Without the item there is no dome and no hum; Dome, Ss6 and SoundEnded all check pDome.
  if (!item) {
    PLAT_Trace("%s: no scene item \"%s\"; the mission has no dome\n", kName, kShieldItem);
    return;
  }
  item->dwFlags |= SPW_FINST_HIDDEN;
  if (!SPW_LoadObject(kShieldObject, vnMAIN_GetDisplay(), &type, 1.0f)) {
    PLAT_Trace("%s: no dome \"%s\"\n", kName, kShieldObject);
    return;
  }
  // Keeps only the item's translation, from the matrix's last row; the rotation is the identity
  // quaternion and the scale is 1.
  const SPW_TRANSFORM at{{item->mObjectToWorld.m[3][0], item->mObjectToWorld.m[3][1],
                          item->mObjectToWorld.m[3][2]},
                         {0.0f, 0.0f, 0.0f, 1.0f},
                         1.0f};
  PLAT_Trace("C2M3: Create dome %s\n", kShieldItem);
  s->pDome = SPW_CreateDynamicObject(scene, type, nullptr, 0, &at, 0);
  if (!s->pDome) return;
  // The model's own alpha becomes the full strength that Dome scales by the opacity factor each
  // frame.
  s->fDomeAlpha = s->pDome->colourA.a;
  s->pDome->fFlags &= ~SPW_DOBJ_HIDDEN;
  // Starts invisible; the first Dome call gives it its opacity.
  s->pDome->colourA.a = 0.0f;
  s->pDome->fFlags |= SPW_DOBJ_OWN_COLOUR | SPW_DOBJ_KEEP_NEAR;
  // The hum's channel is kept so Ss6 can stop it.
  s->anChannels[VNC2M3_CH_HUM] = PlayAt(kHumSound, at.vPos);
}

// Builds the mission's objects in the order the later steps need them, then opens the landing.
void Create(VNMISSION_HEAD* h) {
  VNC2M3_STATE* s = S(h);
  MakeSpriteSets(s);
  vnMISSION_MarkNode(s, VNC2M3_ICON_SS1B, -1, "SS1b", kObjectiveMark);
  // Holds Ss1c back until Ss1b clears this bit, so its line comes second.
  s->dwSteps |= SGF_C2M3_SS1C_WAITS;
  s->pRZone = vnMISSION_AddRetrievalZone(kName);
  MakeDravik(s);
  // The bug holes are gathered once, here, for Ss7b to trigger later.
  if (SGE_TASK* manager = vnUNITMAN_GetTask())
    SGE_Send(manager, SGM_UNITMAN_FOR_EACH, reinterpret_cast<SGE_PARAM>(&FindHole), SGE_PtrParam(s));
  vnShockwave_CreatePool(&s->pShockwaves, VNC2M3_SHOCKWAVES);
  // Keeps the tactical map's timer hidden until Ss7b starts the first timer.
  vnTactMap_HideTimer();
  vnMISSION_StartSequence(h, VNC2M3_SEQ_INIT, 0, SGE_PtrParam(h->pTask));
  vnMISSION_Open(h, VNC2M3_SEQ_DROPSHIP);
  MakeDome(s);
  SetGateLinks(0);
}

// Frees the mission's own objects; every pointer it frees is nulled.
void Destroy(VNMISSION_HEAD* h) {
  VNC2M3_STATE* s = S(h);
  vnShockwave_FreePool(&s->pShockwaves, VNC2M3_SHOCKWAVES);
  // Once he has joined, the platoon holds Dravik's soldier, and it is not freed here.
  if (s->pDravikSoldier && !s->bJoined) vnPLATMAN_FreeUnit(s->pDravikSoldier);
  s->pDravikSoldier = nullptr;
  for (SPW_LIGHT*& light : s->apLights) {
    if (light) SPW_FreeLight(light);
    light = nullptr;
  }
  if (s->pDome) SPW_DestroyDynamicObject(s->pDome);
  s->pDome = nullptr;
  // The fires' loop goes with the mission; a set never made holds no sound.
  for (VNFLAMESET& set : s->aFlames) {
    // Only a set that was made, lit and given a channel has a loop to stop.
    if (set.pEntries && set.bLit && set.nChannel >= 0) vnSOUND_StopChannel(set.nChannel);
    vnFLAMESET_Free(&set);
  }
  // The jets end with their manager; one still running only stops.
  for (int32_t i = 0; i < s->nColumns; ++i)
    if (s->apColumns[i] && vnMISSCONT_GetParticleJetTask())
      s->apColumns[i]->req.dwFlags |= VNJET_F_STOPPED;
  // Forgets the columns; the particle jet manager still holds them.
  s->nColumns = 0;
  // Two of the sets share their id with the effect classes': freed by id, those would go.
  for (SPW_SPRITESET*& set : s->apSets) {
    if (set) SPW_FreeSpriteSet(set);
    set = nullptr;
  }
}

// ---- The destruction.

const SPW_VECTOR* ExplosionPoint(int32_t index) {
  for (const Point& p : kExplosions)
    if (p.nIndex == index) return &p.vAt;
  return nullptr;
}

// Places one blast sprite within 3 units of the point in x and y, at half the given size in each
// direction.
void Sprite(const VNC2M3_STATE* s, int32_t set, const SPW_VECTOR& at, float size) {
  SPW_SCENE* scene = vnMISSCONT_GetScene();
  if (!scene || !s->apSets[set]) return;
  const SPW_SPRITEPLACE place{at.x + vnMISSION_RandSign() * 3.0f * vnMISSION_Rand01(),
                              at.y + vnMISSION_RandSign() * 3.0f * vnMISSION_Rand01(), at.z, 0.0f,
                              {0.0f, 0.0f}, 1.0f};
  SPW_CreateSprite(scene, s->apSets[set], &place, 0.5f * size, 0.5f * size, 1.0f, nullptr,
                   kBlastSpriteFlags);
}

// One explosion: a random sound, a big wave, two sprays, three sprites and a camera shake at the
// point.
void Explosion(VNC2M3_STATE* s, int32_t index) {
  const SPW_VECTOR* at = ExplosionPoint(index);
  if (!at) return;
  PlayAt(kExplosionSound + PLAT_Rand() % kExplosionSounds, *at);
  VNSHOCKWAVE_REQUEST big{};
  big.pOwner = s->pTask;
  big.dwPass = kPoolPass;
  big.fSphereSize = kWaveScale;
  big.fRingSize = 1.5f * kWaveScale;
  // Each rate is 0.5, 1.5 or 2.5, chosen at random.
  big.fSphereRate = static_cast<float>(PLAT_Rand() % 3) + 0.5f;
  big.fRingRate = static_cast<float>(PLAT_Rand() % 3) + 0.5f;
  big.dwPieces = 10;
  big.fPieceSize = 2.5f;
  big.fPieceSpeed = 25.0f;
  big.fFireTime = 3.0f;
  big.fSmokeSize = 100.0f;
  // A duration of -1, unlike the sprays which leave it at zero.
  big.fDuration = -1.0f;
  big.dwFlags = kBigWave;
  big.vPos = *at;
  vnShockwave_Start(s->pShockwaves, &big, VNC2M3_SHOCKWAVES);
  // Two sprays of 30 pieces, sized 3 and 1, each raised 0 to 4 units above the point.
  for (float size : {3.0f, 1.0f}) {
    VNSHOCKWAVE_REQUEST spray{};
    spray.pOwner = s->pTask;
    spray.dwPass = kPoolPass;
    spray.dwPieces = 30;
    spray.fPieceSpeed = 15.0f;
    spray.fPieceSize = size;
    spray.dwFlags = kSprayWave;
    spray.vPos = {at->x, at->y, at->z + static_cast<float>(PLAT_Rand() % 5)};
    vnShockwave_Start(s->pShockwaves, &spray, VNC2M3_SHOCKWAVES);
  }
  Sprite(s, kSmoky, *at, 20.0f);
  Sprite(s, kMushstart, *at, 25.0f);
  Sprite(s, kAirExplode, *at, 25.0f);
  vnMISSION_ShakeAt(*at, 1.0f, 0.7f, 100.0f);
}

// Adapts the grid query's callback to the frame's blast push, which takes the centre as a vector.
int32_t BlastUnit(void* data, VNUNIT* unit, void* centre) {
  return vnMISSION_BlastPushCallback(data, unit, static_cast<const SPW_VECTOR*>(centre));
}

// Pushes the units around an explosion point; no point, manager or grid, and nothing moves.
void Blast(int32_t index) {
  const SPW_VECTOR* at = ExplosionPoint(index);
  VNUNITMAN* manager = vnUNITMAN_Get();
  if (!at || !manager || !manager->pGrid) return;
  SPW_VECTOR centre = *at;
  // The same copy serves as the callback's data and as the query's centre.
  vnGrid_QueryRadius(BlastUnit, &centre, manager->pGrid, nullptr, &centre, VNMISSION_BLAST_REACH,
                     kBlastInclude, kBlastExclude);
}

// The column rises from 10 above the point, with effect class 6.
VNJET* FireColumn(const SPW_VECTOR& at) {
  return vnMISSION_FireColumn({at.x, at.y, at.z + kColumnRaise}, vnEFFECT_GetClass(6));
}

// Sites without points have no fire.
void Fires(VNC2M3_STATE* s) {
  // Each site's set is created before its points are tested, so the two empty sites still hold a
  // set that Destroy frees.
  for (int32_t k = 0; k < VNC2M3_FLAME_SITES; ++k) {
    VNFLAMESET* set = &s->aFlames[k];
    const Site& site = kSites[k];
    if (!vnFLAMESET_Create(set, VNC2M3_FLAMES) || (site.a.x == 0.0f && site.b.x == 0.0f)) continue;
    int32_t entry = 0;
    for (const SPW_VECTOR& p : {site.a, site.b}) {
      const SPW_VECTOR at{p.x, p.y, p.z + kFlameRaise};
      vnFLAMESET_SetFlame(set, entry++, &at, kPointFlame, PLAT_Rand() % 16);
      // Two columns a site, at most twelve in all, for the two points of each site.
      if (s->nColumns < VNC2M3_FLAME_SITES * 2) s->apColumns[s->nColumns++] = FireColumn(p);
    }
    // The rest of the set: each r is 0 to 0.999 in steps of 0.001. With r[0] = 0.5 the flame is 17
    // wide and stands halfway across the box in x.
    for (; entry < VNC2M3_FLAMES; ++entry) {
      const float r[3] = {(PLAT_Rand() % 1000) * 0.001f, (PLAT_Rand() % 1000) * 0.001f,
                          (PLAT_Rand() % 1000) * 0.001f};
      // r[0] and r[1] give both the place and the size in x and y, so flames further along the box
      // are larger.
      const float size[2] = {7.0f + 20.0f * r[0], 5.0f + 20.0f * r[1]};
      const SPW_VECTOR at{site.a.x + (site.b.x - site.a.x) * r[0],
                          site.a.y + (site.b.y - site.a.y) * r[1],
                          site.a.z + (site.b.z - site.a.z) * r[2] + size[1]};
      vnFLAMESET_SetFlame(set, entry, &at, size, PLAT_Rand() % 16);
    }
  }
}

// Each step once, in order, however far the countdown fell in one frame.
void Destruction(VNC2M3_STATE* s) {
  // Runs only after the second timer runs out; fCountdown was loaded with VNC2M3_COUNTDOWN when
  // the first one did.
  s->fCountdown -= SGE_GetFrameDelta();
  for (int32_t k = 0; k < VNC2M3_DESTRUCTION_STEPS; ++k) {
    const Step& step = kDestruction[k];
    // The bit per step in dwDestructionSteps keeps every step to one firing, even when the
    // countdown stays below it for many frames.
    if (s->fCountdown >= step.fBelow || (s->dwDestructionSteps & (1u << k))) continue;
    s->dwDestructionSteps |= 1u << k;
    if (step.anPair[0] < 0) {
      Fires(s);
      continue;
    }
    for (int32_t index : step.anPair) {
      Explosion(s, index);
      if (step.bBlast) Blast(index);
    }
  }
}

// ---- The frame.

void Lights(VNC2M3_STATE* s) {
  // The lights start shrinking from 22, go one step below it and turn; each then swings between
  // the two bounds.
  const float step = kLightRate * SGE_GetFrameTime();
  for (int32_t i = 0; i < VNC2M3_LIGHTS; ++i) {
    if (!s->apLights[i]) continue;
    float& r = s->afLightRadius[i];
    r += s->afLightGrow[i] * step;
    if (r < kLightLeast) s->afLightGrow[i] = 1.0f;
    if (r > kLightMost) s->afLightGrow[i] = -1.0f;
    SPW_SetLightRadius(s->apLights[i], r);
  }
}

// Advances the dome clock and sets the dome's alpha, the frame's factor times the saved alpha.
void Dome(VNC2M3_STATE* s) {
  if (!s->pDome) return;
  s->fDomeClock += SGE_GetFrameTime();
  // The clock wraps only while the shield holds; failing opacity is random and does not use it.
  if (!s->bDomeFailing && s->fDomeClock > kDomePulse) s->fDomeClock -= kDomePulse;
  s->pDome->colourA.a = vnC2M3_DomeOpacity(s->fDomeClock, s->bDomeFailing != 0) * s->fDomeAlpha;
  // Set again every frame, so the alpha is what the renderer uses.
  s->pDome->fFlags |= SPW_DOBJ_OWN_COLOUR;
}

// Lights that already exist are left alone; each new one starts at the least radius, shrinking.
void MakeLights(VNC2M3_STATE* s) {
  SPW_SCENE* scene = vnMISSCONT_GetScene();
  for (int32_t i = 0; scene && i < VNC2M3_LIGHTS; ++i) {
    if (s->apLights[i]) continue;
    s->apLights[i] = SPW_CreateLight(scene, &kLights[i], kLightLeast, kLightColour, 1, 0);
    s->afLightRadius[i] = kLightLeast;
    s->afLightGrow[i] = -1.0f;
  }
}

// The power room: the three sounds 4 s after fStepTime was last zeroed, then, once gate A is
// closed and 9 s have passed, the power comes on.
void Powering(VNC2M3_STATE* s) {
  if (s->fStepTime >= kPowerSoundsAfter && Once(s, SGF_C2M3_POWER_SOUNDS)) {
    if (const BSTAR_Node* ss4a = vnMISSION_FindNode(kName, "SS4A"))
      s->anChannels[VNC2M3_CH_POWER] = PlayOwned(s, kPowerSoundA, ss4a->vCentre);
    s->anChannels[VNC2M3_CH_POWER + 1] = PlayOwned(s, kPowerSoundB, kPowerB);
    s->anChannels[VNC2M3_CH_POWER + 2] = PlayOwned(s, kPowerSoundC, kPowerC);
  }
  // Runs on every frame of the powering phase until it returns here; the phase change below makes
  // the rest happen once.
  if (!vnMISSION_Done(s, SGF_C2M3_POWER_GATE_CLOSED) || s->fStepTime < kPowerOnAfter) return;
  if (s->pPowerUnit) s->pPowerUnit->dwFlags |= kPowerScripted;
  // The power unit's flags changed, so the ranks are rebuilt.
  vnRANK_Reset(vnUNITMAN_GetTask());
  vnMISSION_SetPhase(s, VN_C2M3_VOLUNTEER);
  vnMISSION_HudLocaleLine(s, VNC2M3_LINE_POWER_ON);
  // Reopens gate A; GateDone then sends the power unit to "SS4B", since the phase is now
  // volunteer.
  ToGate(s->dwGateA, SGM_CAPSULE_OPEN);
  MakeLights(s);
}

// Ends the mission once nobody is left in play; until then, runs the destruction once the second
// timer is out.
void Evacuation(VNC2M3_STATE* s) {
  if (vnUNITMAN_CountLivePlatoonUnits(kLiveExclude, kLiveInclude) == 0) {
    vnMISSION_StartSequence(s, VNC2M3_SEQ_RET_OUT);
    // Endgame music only plays when there is a human player.
    if (vnUNITMAN_GetHumanPlayer()) vnMISSCONT_PlayEndgameMusic();
    s->fCountdown = kEvacuatedCountdown;
    vnMISSION_SetPhase(s, VN_C2M3_EVACUATED);
    return;
  }
  if (s->bDestruction) Destruction(s);
}

// Both outcomes are cleared on the frame after they are set; in this file nothing else reads them.
void Outcome(VNC2M3_STATE* s) {
  switch (s->nOutcome) {
    case VNC2M3_OUTCOME_LANDED: s->nOutcome = VNC2M3_OUTCOME_QUIET; break;
    // The frame sent the loss.
    case VNC2M3_OUTCOME_LOST: s->nOutcome = VNC2M3_OUTCOME_QUIET; break;
    default: break;
  }
}

const VNTH_DEF C2M3_Dialogue_A[2] = {{kHead, 196, kSubtitle}, vnMISSION_EndOf(196)};
const VNTH_DEF C2M3_Dialogue_B[2] = {{kHead, 197, kSubtitle}, vnMISSION_EndOf(197)};
const VNTH_DEF C2M3_Dialogue_C[2] = {{kHead, 198, kSubtitle}, vnMISSION_EndOf(198)};
const VNTH_DEF C2M3_Dialogue_D[2] = {{kHead, 199, kSubtitle}, vnMISSION_EndOf(199)};
const VNTH_DEF C2M3_Dialogue_E[2] = {{kHead, 200, kSubtitle}, vnMISSION_EndOf(200)};
const VNTH_DEF C2M3_Dialogue_F[2] = {{kHead, 201, kSubtitle}, vnMISSION_EndOf(201)};
const VNTH_DEF C2M3_Dialogue_G[2] = {{kHead, 202, kSubtitle}, vnMISSION_EndOf(202)};
const VNTH_DEF C2M3_Dialogue_H[2] = {{kHead, 203, kSubtitle}, vnMISSION_EndOf(203)};
const VNTH_DEF C2M3_Dialogue_I[2] = {{kHead, 204, kSubtitle}, vnMISSION_EndOf(204)};
const VNTH_DEF C2M3_Dialogue_J[2] = {{kHead, 205, kSubtitle}, vnMISSION_EndOf(205)};
const VNTH_DEF C2M3_Dialogue_K[2] = {{kHead, 206, kSubtitle}, vnMISSION_EndOf(206)};

// Lights and dome run on every frame, whatever the phase; then the phase's own work, the
// shockwaves and the outcome.
void Frame(VNMISSION_HEAD* h) {
  VNC2M3_STATE* s = S(h);
  // A running clock of its own, apart from the frame's step time.
  s->fClock += SGE_GetFrameDelta();
  Lights(s);
  Dome(s);
  switch (s->nPhase) {
    case VN_C2M3_POWERING: Powering(s); break;
    case VN_C2M3_FIRST_TIMER:
      // The warning is spoken once, however many frames stay under 10 s.
      if (vnTactMap_GetTimerValue() <= kWarningAt && Once(s, SGF_C2M3_TIMER_WARNING))
        vnMISSION_Say(s, C2M3_Dialogue_K);
      break;
    case VN_C2M3_EVACUATE: Evacuation(s); break;
    default: break;
  }
  // The pool is updated here and drawn in Own on pass kPoolPass.
  if (s->pShockwaves) vnShockwave_UpdatePool(s->pShockwaves, VNC2M3_SHOCKWAVES);
  Outcome(s);
}

// ---- Areas.

bool Is(const VNC2M3_STATE* s, const VNUNIT* unit) { return unit && unit->dwId == s->dwDravik; }

// Any unit entering "SS1b" speaks the line, clears its mark and lets "SS1c" speak.
void Ss1b(VNMISSION_HEAD* h, const VNUNIT*) {
  if (!Once(h, SGF_C2M3_SS1B)) return;
  vnMISSION_Say(h, C2M3_Dialogue_B);
  vnMISSION_Unmark(h, VNC2M3_ICON_SS1B, -1);
  h->dwSteps &= ~SGF_C2M3_SS1C_WAITS;
}

// Only once "SS1b" was reached.
void Ss1c(VNMISSION_HEAD* h, const VNUNIT*) {
  // Ss1c does nothing until Ss1b has cleared the wait bit, and then speaks only once.
  if (vnMISSION_Done(h, SGF_C2M3_SS1C_WAITS) || !Once(h, SGF_C2M3_SS1C)) return;
  vnMISSION_Say(h, C2M3_Dialogue_C);
}

void Ss2(VNMISSION_HEAD* h, const VNUNIT*) {
  // Only while the platoon looks for the base; Once keeps it to one firing.
  if (h->nPhase != VN_C2M3_FIND_BASE || !Once(h, SGF_C2M3_SS2)) return;
  PLAT_Trace("Unit entering SS2 - found central base!\n");
  vnMISSION_Say(h, C2M3_Dialogue_D);
  vnMISSION_SetPhase(h, VN_C2M3_FIND_DEPOT);
  vnMISSION_MoveMark(h, VNC2M3_ICON_GOAL, VNC2M3_POINTER_GOAL, "SS3", kObjectiveMark);
  vnMISSION_HudLocaleLine(h, VNC2M3_LINE_SS2);
}

void Ss3(VNMISSION_HEAD* h, const VNUNIT*) {
  // Needs both the phase and the "SS2" bit; the phase change below keeps it to one firing.
  if (h->nPhase != VN_C2M3_FIND_DEPOT || !vnMISSION_Done(h, SGF_C2M3_SS2)) return;
  PLAT_Trace("Unit entering SS3 - find collection depot! (dialog only)\n");
  vnMISSION_Say(h, C2M3_Dialogue_E);
  // Dravik becomes the only selectable unit for kShowDravikSeconds.
  vnMISSCONT_SelectOnlyUnit(S(h)->dwDravik, kShowDravikSeconds);
  vnMISSION_SetPhase(h, VN_C2M3_FIND_POWER);
  vnMISSION_MoveMark(h, VNC2M3_ICON_GOAL, VNC2M3_POINTER_GOAL, "SS4", kObjectiveMark);
  vnMISSION_HudLocaleLine(h, VNC2M3_LINE_SS3);
}

// The first unit to enter "SS4" becomes the power unit: gate A opens, and when it is open GateDone
// sends that unit to "SS4A".
void Ss4(VNMISSION_HEAD* h, const VNUNIT* unit) {
  if (h->nPhase != VN_C2M3_FIND_POWER || !Once(h, SGF_C2M3_POWER_ON)) return;
  PLAT_Trace("Unit entering SS4 - Activating Power\n");
  VNC2M3_STATE* s = S(h);
  vnMISSION_Unmark(h, VNC2M3_ICON_GOAL, VNC2M3_POINTER_GOAL);
  ToGate(s->dwGateA, SGM_CAPSULE_OPEN);
  s->pPowerUnit = const_cast<VNUNIT*>(unit);
  // Allows the unit's mover to take the power station's door link.
  vnMISSION_ToMover(unit, SGM_MOVER_SET_LINK_TYPE, kDoorLinks);
  vnMISSION_SetPhase(h, VN_C2M3_POWERING);
}

// Closes gate A behind the power unit on its way in; only that unit counts, and only once.
void D(VNMISSION_HEAD* h, const VNUNIT* unit) {
  if (h->nPhase != VN_C2M3_POWERING || unit != S(h)->pPowerUnit ||
      !Once(h, SGF_C2M3_D))
    return;
  ToGate(S(h)->dwGateA, SGM_CAPSULE_CLOSE);
}

// The power unit back out through gate A in the volunteer phase: the gate closes, the door link is
// taken away and the goal moves to "SS5".
void Ss4b(VNMISSION_HEAD* h, const VNUNIT* unit) {
  VNC2M3_STATE* s = S(h);
  if (h->nPhase != VN_C2M3_VOLUNTEER || unit != s->pPowerUnit ||
      !Once(h, SGF_C2M3_SS4B))
    return;
  ToGate(s->dwGateA, SGM_CAPSULE_CLOSE);
  vnMISSION_ToMover(unit, SGM_MOVER_SET_LINK_TYPE, kPlainLinks);
  vnMISSION_Say(h, C2M3_Dialogue_F);
  vnMISSION_MoveMark(h, VNC2M3_ICON_GOAL, VNC2M3_POINTER_GOAL, "SS5", kObjectiveMark);
}

// Anyone but Dravik volunteers, once the power is on.
void Ss5(VNMISSION_HEAD* h, const VNUNIT* unit) {
  // Any unit but Dravik volunteers, once the power gate has closed; it is made the only selection
  // and walks the "SS5" sequence.
  VNC2M3_STATE* s = S(h);
  if (h->nPhase != VN_C2M3_VOLUNTEER || !vnMISSION_Done(h, SGF_C2M3_POWER_GATE_CLOSED) ||
      Is(s, unit))
    return;
  vnMISSION_Unmark(h, VNC2M3_ICON_GOAL, VNC2M3_POINTER_GOAL);
  if (SGE_TASK* manager = vnUNITMAN_GetTask()) SGE_Send(manager, SGM_UNITMAN_CLEAR_SELECTION, 0, 0);
  ToUnitManager(SGM_UNITMAN_SELECT, unit);
  // Holds the unit's height until the "SS5" sequence ends, when the sequence-end table frees it.
  vnMISSION_ToUnit(unit, SGM_INFANTRY_KEEP_HEIGHT);
  vnMISSION_StartSequence(h, VNC2M3_SEQ_SS5, SGE_PtrParam(const_cast<VNUNIT*>(unit)));
  vnMISSION_Say(h, C2M3_Dialogue_G);
  // TerranKilled watches this id: if the volunteer dies before reaching "SS6", the phase goes back
  // to volunteering.
  s->dwVolunteer = unit->dwId;
  vnMISSION_SetPhase(h, VN_C2M3_TO_BUTTON);
  vnMISSION_HudLocaleLine(h, VNC2M3_LINE_SS5);
  vnMISSION_MoveMark(h, VNC2M3_ICON_GOAL, VNC2M3_POINTER_GOAL, "SS6", kObjectiveMark);
}

// Reaching the button: the shield goes down, the gates' links open, the hum stops and the dome
// starts failing.
void Ss6(VNMISSION_HEAD* h, const VNUNIT*) {
  VNC2M3_STATE* s = S(h);
  if (h->nPhase != VN_C2M3_TO_BUTTON) return;
  PLAT_Trace("Unit entering SS6 - found shield button\n");
  vnMISSION_SetPhase(h, VN_C2M3_SHIELD_DOWN);
  vnMISSION_Say(h, C2M3_Dialogue_H);
  vnMISSION_MoveMark(h, VNC2M3_ICON_GOAL, VNC2M3_POINTER_GOAL, "SS7", kObjectiveMark);
  vnMISSION_HudLocaleLine(h, VNC2M3_LINE_SS6);
  SetGateLinks(1);
  if (s->anChannels[VNC2M3_CH_HUM] != -1) vnSOUND_StopChannel(s->anChannels[VNC2M3_CH_HUM]);
  s->anChannels[VNC2M3_CH_HUM] = -1;
  // Without a dome there is no failing sound, and nothing later hides a dome.
  if (!s->pDome) return;
  s->bDomeFailing = 1;
  s->anChannels[VNC2M3_CH_FAILING] = PlayOwned(h, kFailingSound, s->pDome->t.vPos);
}

// Dravik alone, once the shield is down: he is handed to the player, stopped, given the door
// links, and gate B opens, so GateDone sends him beyond it.
void Ss7(VNMISSION_HEAD* h, const VNUNIT* unit) {
  VNC2M3_STATE* s = S(h);
  if (h->nPhase != VN_C2M3_SHIELD_DOWN || !Is(s, unit) || !Once(h, SGF_C2M3_SS7))
    return;
  vnMISSION_Unmark(h, VNC2M3_ICON_GOAL, VNC2M3_POINTER_GOAL);
  const_cast<VNUNIT*>(unit)->dwFlags &= ~kScripted;
  ToUnitManager(SGM_UNITMAN_DESELECT, unit);
  vnMISSION_ToMover(unit, SGM_MOVER_STOP);
  vnMISSION_ToMover(unit, SGM_MOVER_SET_LINK_TYPE, kDoorLinks);
  ToGate(s->dwGateB, SGM_CAPSULE_OPEN);
}

// Dravik beyond gate B: gate B closes, the first timer starts and every bug hole found in Create
// gets both triggers.
void Ss7b(VNMISSION_HEAD* h, const VNUNIT* unit) {
  VNC2M3_STATE* s = S(h);
  // Once Ss7b has run, the phase moves on, so it does not fire again.
  if (h->nPhase != VN_C2M3_SHIELD_DOWN || !Is(s, unit)) return;
  vnMISSION_SetPhase(h, VN_C2M3_FIRST_TIMER);
  ToGate(s->dwGateB, SGM_CAPSULE_CLOSE);
  vnTactMap_SetTimer(kTimerSeconds, 0.0f, nullptr, 1, kFirstTimerColour);
  vnTactMap_StartTimer();
  vnTactMap_ShowTimer();
  vnMISSION_Say(h, C2M3_Dialogue_I);
  vnMISSION_HudLocaleLine(h, VNC2M3_LINE_TIMER);
  for (int32_t i = 0; i < s->nHoles; ++i)
    if (VNUNIT* hole = vnUNITMAN_GetUnit(s->adwHoles[i])) {
      vnMISSION_ToUnit(hole, SGM_BUGHOLE_TRIGGER_A);
      vnMISSION_ToUnit(hole, SGM_BUGHOLE_TRIGGER_B);
    }
}

// In the evacuation, Dravik at "SS7A": gate B opens and he walks to "SS7C".
void Ss7a(VNMISSION_HEAD* h, const VNUNIT* unit) {
  VNC2M3_STATE* s = S(h);
  if (h->nPhase != VN_C2M3_EVACUATE || !Is(s, unit) || !Once(h, SGF_C2M3_SS7A))
    return;
  ToGate(s->dwGateB, SGM_CAPSULE_OPEN);
  GotoNode(unit, "SS7C");
}

// Dravik at "SS7C": gate B closes and he is taken back under script, stopped and given the plain
// links.
void Ss7c(VNMISSION_HEAD* h, const VNUNIT* unit) {
  VNC2M3_STATE* s = S(h);
  if (h->nPhase != VN_C2M3_EVACUATE || !Is(s, unit) || !Once(h, SGF_C2M3_SS7C))
    return;
  ToGate(s->dwGateB, SGM_CAPSULE_CLOSE);
  const_cast<VNUNIT*>(unit)->dwFlags |= kScripted;
  vnRANK_Reset(vnUNITMAN_GetTask());
  vnMISSION_ToMover(unit, SGM_MOVER_STOP);
  vnMISSION_ToMover(unit, SGM_MOVER_SET_LINK_TYPE, kPlainLinks);
}

// ---- Events.

void GateReport(VNC2M3_STATE* s, SGE_PARAM gate, SGE_PARAM kind) {
  // The gate's unit comes as a pointer here, while GateDone receives gate ids.
  const auto* unit = SGE_ParamPtr<const VNUNIT>(gate);
  if (!unit) return;
  // A report of kind 1 names gate A; of the other reports, only the second names gate B.
  if (kind == 1) {
    s->dwGateA = unit->dwId;
  } else if (++s->nGateReports == 2) {
    s->dwGateB = unit->dwId;
  }
}

// Moves units once a gate finishes opening or closing, by which gate it is and the phase.
void GateDone(VNC2M3_STATE* s, SGE_PARAM gate, SGE_PARAM opened) {
  const uint32_t id = static_cast<uint32_t>(gate);
  if (!id) return;
  if (id == s->dwGateA && s->nPhase == VN_C2M3_VOLUNTEER && opened) {
    GotoNode(s->pPowerUnit, "SS4B");
  } else if (id == s->dwGateA && s->nPhase == VN_C2M3_POWERING) {
    if (opened) {
      GotoNode(s->pPowerUnit, "SS4A");
    } else {
      // Zeroing the step time here starts the 9 s that Powering waits before the power comes on.
      s->dwSteps |= SGF_C2M3_POWER_GATE_CLOSED;
      s->fStepTime = 0.0f;
    }
  } else if (id == s->dwGateB && s->nPhase == VN_C2M3_SHIELD_DOWN && opened) {
    Goto(Dravik(s), kBeyondGateB);
  }
}

// The volunteer's death during the walk to the button sends the phase back to volunteering;
// Dravik's death loses the mission, unless it is already lost.
void TerranKilled(VNC2M3_STATE* s, uint32_t id) {
  if (!id) return;
  if (id == s->dwVolunteer && s->nPhase == VN_C2M3_TO_BUTTON) {
    vnMISSION_Say(s, C2M3_Dialogue_J);
    vnMISSION_SetPhase(s, VN_C2M3_VOLUNTEER);
    vnMISSION_MoveMark(s, VNC2M3_ICON_GOAL, VNC2M3_POINTER_GOAL, "SS5", kObjectiveMark);
    vnMISSION_HudLocaleLine(s, VNC2M3_LINE_POWER_ON);
    s->dwVolunteer = 0;
    return;
  }
  if (id != s->dwDravik || s->nPhase == VN_C2M3_LOST) return;
  if (const VNMISSION_DEF* def = vnMISSCONT_GetMissionDef())
    vnSOUND_PlayVoice(def->nVoiceType, kDeathVoiceLine, nullptr);
  vnMISSION_Halt(s);
  // The loss goes out at once, with the failure line.
  vnMISSION_LoseAfter(s, 0.0f, vnLOCALE_GetLine(VNC2M3_LINE_FAILED));
  s->nOutcome = VNC2M3_OUTCOME_LOST;
}

// The first expiry, in the first-timer phase, starts the evacuation and the second timer; the
// second expiry, in the evacuation, starts the destruction.
void TimerExpired(VNC2M3_STATE* s) {
  if (s->nPhase == VN_C2M3_FIRST_TIMER && Once(s, SGF_C2M3_FIRST_TIMER_OUT)) {
    vnMISSION_Unmark(s, VNC2M3_ICON_GOAL, VNC2M3_POINTER_GOAL);
    if (s->pRZone) {
      // The goal pointer moves to the retrieval zone, and the zone is disabled until the boat's
      // landing unlocks its door.
      vnMISSION_PutZonePointer(s, VNC2M3_POINTER_GOAL, s->pRZone->vCentre);
      vnMISSCONT_DisableRZone(s->pRZone);
    }
    vnMISSION_SetPhase(s, VN_C2M3_EVACUATE);
    s->bDestruction = 0;
    vnTactMap_SetTimer(kTimerSeconds, 0.0f, nullptr, 1, kSecondTimerColour);
    vnTactMap_BlinkTimer(1);
    vnTactMap_StartTimer();
    vnSOUND_StopMusic();
    vnSOUND_PlayStream(kEvacuationStream);
    s->fCountdown = VNC2M3_COUNTDOWN;
    s->anChannels[VNC2M3_CH_ALARM] = PlayAt(kAlarmSound, kAlarmAt);
    GotoNode(Dravik(s), "SS7A");
    vnMISSION_HudLocaleLine(s, VNC2M3_LINE_EVACUATE);
  } else if (s->nPhase == VN_C2M3_EVACUATE) {
    s->bDestruction = 1;
    if (s->anChannels[VNC2M3_CH_ALARM] != -1) vnSOUND_StopChannel(s->anChannels[VNC2M3_CH_ALARM]);
    s->anChannels[VNC2M3_CH_ALARM] = -1;
  }
}

// Dravik stands at the doors as the platoon leaves the ship: once, before its landing ends.
void Disembark(VNC2M3_STATE* s, SGE_PARAM doors, SGE_PARAM ship) {
  // Ignored once the landing sequence has ended.
  if (vnMISSION_Done(s, SGF_C2M3_LANDED)) return;
  const auto* d = SGE_ParamPtr<const float>(doors);
  if (VNUNIT* dravik = Dravik(s); dravik && d) {
    vnMISSION_ToUnit(dravik, SGM_UNIT_SET_DORMANT);
    vnMISSION_ToUnit(dravik, SGM_UNIT_SET_VISIBLE, 1);
    ToUnitManager(SGM_UNITMAN_SELECT, dravik);
    // The door data holds a position in its first three values and a direction in values 4 to 6;
    // Dravik stands 5 units out along that direction, facing it.
    SPW_VECTOR at{d[0] + 5.0f * d[4], d[1] + 5.0f * d[5], d[2] + 5.0f * d[6]};
    SPW_VECTOR dir{d[4], d[5], d[6]};
    vnMISSION_ToUnit(dravik, SGM_UNIT_SET_POSITION_FACING, SGE_PtrParam(&at), SGE_PtrParam(&dir));
  }
  // The platoon disembarks through the frame whether or not Dravik could be placed.
  vnMISSION_Disembark(s, VNC2M3_SEQ_DROPSHIP, doors, ship);
}

// A retry: the frame resumes, and Dravik is raised only when his controller reports him dead.
void Resurrect(VNC2M3_STATE* s) {
  vnMISSION_Resume(s);
  s->nOutcome = VNC2M3_OUTCOME_QUIET;
  if (VNUNIT* dravik = Dravik(s); dravik && dravik->pController &&
                                  SGE_Send(dravik->pController, SGM_UNIT_IS_DEAD, 0, 0) == 1)
    vnMISSCONT_ResurrectUnit(s->dwDravik);
}

void SoundEnded(VNC2M3_STATE* s, SGE_PARAM channel, SGE_PARAM sound) {
  PLAT_Trace("C2M3: Sound finished channel=%d (soundID=%d).\n", static_cast<int32_t>(channel),
             static_cast<int32_t>(sound));
  // Every slot that held the finished channel is freed, so later stops skip it.
  for (int32_t& slot : s->anChannels)
    if (slot == static_cast<int32_t>(channel)) slot = -1;
  switch (sound) {
    case kFailingSound:
      // The failing sound's end finishes the dome: it is hidden and its clock reset.
      s->fDomeClock = 0.0f;
      s->bDomeFailing = 0;
      if (s->pDome) s->pDome->fFlags |= SPW_DOBJ_HIDDEN;
      break;
    case kPowerSoundB: PlayAt(kPowerTailB, kPowerB); break;
    case kPowerSoundC: PlayAt(kPowerTailC, kPowerC); break;
    case kPowerSoundA:
      if (const BSTAR_Node* ss4a = vnMISSION_FindNode(kName, "SS4A")) PlayAt(kPowerTailA, ss4a->vCentre);
      break;
    default: break;
  }
}

// One boat, however often the lieutenant calls.
void CallRetrieval(VNC2M3_STATE* s) {
  // The frame's boat call keeps to one boat through SGF_C2M3_BOAT_LANDED; the zone door opens when
  // the boat's sequence ends.
  vnMISSION_CallBoat(s, VNC2M3_SEQ_RET_IN, SGF_C2M3_BOAT_LANDED);
}

// Handles the mission's own messages; false hands the message back to the frame.
bool Own(VNMISSION_HEAD* h, int32_t msg, SGE_PARAM p1, SGE_PARAM p2, SGE_RESULT* answer) {
  VNC2M3_STATE* s = S(h);
  *answer = 0;
  switch (msg) {
    // Leaving an area is answered 1 and does nothing more here.
    case SGM_VN_MISSCONT_EVENT_AREA_LEFT: *answer = 1; return true;
    case SGM_VN_MISSCONT_EVENT_DROPSHIP_LANDED:
      PLAT_Trace("Dropship landed!\n");
      s->nOutcome = VNC2M3_OUTCOME_LANDED;
      // Zeroes the step time as the drop ship lands; the power sounds later count from the last
      // zeroing.
      s->fStepTime = 0.0f;
      return true;
    case SGM_VN_MISSCONT_EVENT_DROPSHIP_COMPLETE: PLAT_Trace("Dropship complete!\n"); return true;
    // The lieutenant's death halts the mission here; nothing else in this file answers it.
    case SGM_VN_MISSCONT_EVENT_LT_KILLED: vnMISSION_Halt(s); return true;
    case SGM_VN_MISSCONT_EVENT_TERRAN_KILLED: TerranKilled(s, static_cast<uint32_t>(p1)); return true;
    case SGM_VN_MISSCONT_EVENT_LT_CALL_RETRIEVAL: CallRetrieval(s); return true;
    case SGM_VN_MISSCONT_EVENT_TACTMAP_TIMER_EXPIRED: TimerExpired(s); return true;
    case SGM_VN_MISSCONT_EVENT_DROPSHIP_DISEMBARK: Disembark(s, p1, p2); return true;
    case SGM_VN_MISSCONT_EVENT_RESURRECT: Resurrect(s); return true;
    case SGM_VN_MISSCONT_EVENT_DOOR_DONE: GateDone(s, p1, p2); return true;
    case SGM_SS_REPORT_3: GateReport(s, p1, p2); return true;
    case SGM_SOUND_FINISHED: SoundEnded(s, p1, p2); return true;
    // Drawing is asked per attach node; the pool draws only for the node carrying kPoolPass.
    case SGM_TASK_DRAW:
      if (const auto* node = SGE_ParamPtr<const VNFX_ATTACHNODE>(p1);
          node && node->nValue == kPoolPass && s->pShockwaves)
        vnShockwave_DrawPool(s->pShockwaves, VNC2M3_SHOCKWAVES);
      return true;
    default: return false;
  }
}

// Area handlers by node name; each keeps its own phase and step checks.
const VNMISSION_AREA kAreas[] = {
    {"SS1b", 0, Ss1b}, {"SS1c", 0, Ss1c}, {"SS2", 0, Ss2},   {"SS3", 0, Ss3},
    {"SS4", 0, Ss4},   {"D", 0, D},       {"SS4B", 0, Ss4b}, {"SS5", 0, Ss5},
    {"SS6", 0, Ss6},   {"SS7", 0, Ss7},   {"SS7B", 0, Ss7b}, {"SS7A", 0, Ss7a},
    {"SS7C", 0, Ss7c},
};

// Run once the landing sequence ends and sets SGF_C2M3_LANDED: first line, base goal and HUD line.
void Landed(VNMISSION_HEAD* h) {
  vnMISSION_Say(h, C2M3_Dialogue_A);
  vnMISSION_SetPhase(h, VN_C2M3_FIND_BASE);
  vnMISSION_MoveMark(h, VNC2M3_ICON_GOAL, VNC2M3_POINTER_GOAL, "SS2", kBaseMark);
  vnMISSION_HudLocaleLine(h, VNC2M3_LINE_LANDED);
}

// The landing bit runs Landed.
const VNMISSION_STEP kSteps[] = {{SGF_C2M3_LANDED, Landed}};

// When a sequence ends, the frame sets its bit and runs its action, if either is given.
const VNMISSION_SEQEND kSequenceEnds[] = {
    {VNC2M3_SEQ_DROPSHIP, SGF_C2M3_LANDED},
    {VNC2M3_SEQ_SS2, SGF_C2M3_SS2},
    {VNC2M3_SEQ_SS5, 0,
     [](VNMISSION_HEAD* h) {
       // The volunteer may be gone by the time the sequence ends; only a living one has his height
       // freed.
       if (VNUNIT* volunteer = S(h)->dwVolunteer ? vnUNITMAN_GetUnit(S(h)->dwVolunteer) : nullptr)
         vnMISSION_ToUnit(volunteer, SGM_INFANTRY_FREE_HEIGHT);
     }},
    {VNC2M3_SEQ_RET_IN, SGF_C2M3_BOAT_LANDED,
     [](VNMISSION_HEAD* h) {
       // The boat is down: the retrieval zone's door opens for the evacuation.
       if (S(h)->pRZone) vnMISSCONT_UnlockRZoneDoor(S(h)->pRZone);
     }},
    {VNC2M3_SEQ_RET_OUT, 0, [](VNMISSION_HEAD* h) { vnMISSION_HoldWin(h); }},
};

}  // namespace

namespace {
// The mission music waits for the first line to end, as the row's setup asks.
const VNMISSION_DIALOGUE kDialogues[] = {
    {C2M3_Dialogue_A, 0, [](VNMISSION_HEAD*) { vnMISSCONT_PlayMissionMusic(); }},
    {VNMISSION_ANY_DIALOGUE},
};
}  // namespace

// Connects the mission to the frame: state size, sound group, the lost phase as the end, and the
// tables and callbacks above.
const VNMISSION_ROW VNMISSION_C2M3 = {
    .nTypeId = VNTT_C2M3, .nStateBytes = static_cast<int32_t>(sizeof(VNC2M3_STATE)),
    .pszCode = kName, .dwSoundGroup = kSoundGroup, .nEndPhase = VN_C2M3_LOST,
    .dwSetup = VNMISSION_SETUP_MUSIC_LATER, .sequences = kSequenceFiles, .preload = kPreload,
    .areas = kAreas, .dialogues = kDialogues, .sequenceEnds = kSequenceEnds, .steps = kSteps,
    .create = Create, .frame = Frame, .destroy = Destroy, .own = Own};
