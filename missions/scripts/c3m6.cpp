// The outpost under the storm as a row over the mission frame: the outpost's soldiers and its
// shield dome, the plasma fire and the lightning, the bugs to kill in time and the way out.
#include "missions/scripts/c3m6.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/dobject/dobject.h"
#include "engine/driver/sppd.h"
#include "engine/kernel/frametime.h"
#include "engine/kernel/tasktypes.h"
#include "engine/display/display.h"
#include "engine/math/vecops.h"
#include "engine/object/object.h"
#include "interface/hud/services.h"
#include "interface/tactmap/tactmap.h"
#include "interface/talkhead/talkhead.h"
#include "missions/control/seqtasks/sstask.h"
#include "missions/control/services/services.h"
#include "missions/scripts/frame.h"
#include "creatures/plasma.h"
#include "platform/random.h"
#include "platform/trace.h"
#include "shell/locale.h"
#include "shell/sound/sound.h"
#include "shell/state.h"
#include "world/bstar/bstar.h"
#include "world/bstar/search.h"
#include "world/formation/formnode.h"
#include "world/mover/mover.h"
#include "world/unitman/orders.h"
#include "world/mission/misscont.h"
#include "world/mission/missionevents.h"
#include "world/mission/missiontasks.h"
#include "world/unitman/unitman.h"
#include "world/unitman/unitmsg.h"
#include "terran/infantry.h"
#include "world/unittype/unittype.h"

// The build stops unless the plasma, cortex and tanker bug type ids keep these values; the counts
// in Create and the kill handling in BugKilled compare unit types against these constants.
static_assert(VN_UNIT_TYPE_BUG_PLASMA == 21 && VN_UNIT_TYPE_BUG_CORTEX == 13 &&
              VN_UNIT_TYPE_BUG_TANKER == 25);

namespace {

// The mission's code: it prefixes every trace, names the mission for the node lookups and link
// switches, and is the row's pszCode.
constexpr char kName[] = "C3M6";
// One sequence file per sequence slot, in slot order, handed to the frame as the row's sequences;
// the slots used are DROP, SS1, SS2, SS3 and SS5.
constexpr const char* kSequenceFiles[VNC3M6_SEQUENCES] = {
    "Export/SSE/c3m6/c3m6_Drop.SSE", "Export/SSE/c3m6/c3m6_ss1.SSE", "Export/SSE/c3m6/c3m6_ss2.SSE",
    "Export/SSE/c3m6/c3m6_ss3.SSE", "Export/SSE/c3m6/c3m6_ss5.SSE"};
// Boat models handed to the frame as the row's preload list.
constexpr const char* kPreload[] = {"Export/Pows/retboat.pow", "Export/Pows/Dropship.pow",
                                    "Export/Pows/MedEvacBoat.pow", "Export/Pows/captureboat.pow",
                                    "Export/Pows/DS10.pow"};

// Wait after the drop sequence ends before the briefing and SS1 start: 5000 ms, or 5 s, set in the
// DROP sequence end and answered in Own's timer case.
constexpr uint32_t kDelayMs = 5000;
// Seconds of fStepTime after which Frame sends one outpost soldier to a post.
constexpr float kMillSeconds = 5.0f;
// Storm calls vnLIGHTNING_Stop each time fStrikeStop passes this many seconds, so a strike shows
// for at most 0.7 s.
constexpr float kStrikeLength = 0.7f;
// Terrain ambient colour that Create gives the display driver, when the driver has that entry.
constexpr uint32_t kAmbientColour = 0xFFAFAFAF;
constexpr uint8_t kBaseGrey = 175;
// Music streams: kStartStream from Create, kPlayStream once SS1 ends, and kStormStream on landing
// and again when the bugs are cleared.
constexpr int32_t kStormStream = 28, kStartStream = 0, kPlayStream = 7;
// Shield level limits used by vnC3M6_ShieldLevel; the pulse mode swings between kLevelLow and
// kLevelHigh over kPulsePeriod seconds.
constexpr float kPulsePeriod = 2.0f, kLevelHigh = 0.85f, kLevelLow = 0.25f, kPulseSwing = 0.3f;
constexpr uint32_t kTimerRed = 0xFFFF0000;
// Countdown restarted by Retry after a time-out: 120 s while retries remain, 60 s once none are
// left.
constexpr float kRetryTimer = 120.0f, kLastRetryTimer = 60.0f;

// The dome over the outpost.
constexpr char kDomeObject[] = "Export/Pows/c3m6shield.pow";
// Scale passed to SPW_LoadObject for the dome model.
constexpr float kDomeScale = 1.015f;
// Place of the dome; the hum and failure sounds also play from this point.
constexpr SPW_VECTOR kDomeAt{1056.6f, 108.1f, 64.6f};

// The outpost's soldiers: type, place, facing and weapon.
struct Post {
  int32_t nType;
  SPW_VECTOR vPos, vDir;
  // Weapon type equipped into the soldier's hand with SGM_UNIT_EQUIP_HAND.
  int32_t nWeapon;
};
constexpr int32_t kRifleman = VN_UNIT_TYPE_TERRAN_ZR_0, kRiflewoman = VN_UNIT_TYPE_TERRAN_ZR_0_FEM;
constexpr int32_t kPlasma = VN_UNIT_TYPE_WEAPON_PLASMAGUN_1, kChain = VN_UNIT_TYPE_WEAPON_CHAINCANNON_1;
// Entry i fills adwOutpost[i]. Entry 0, the command suit, is the commander: FormOutpost stands him
// at the gate, Evacuate walks him out, and the other soldiers fill formation slots 1 and up.
constexpr Post kOutpost[VNC3M6_OUTPOST] = {
    {VN_UNIT_TYPE_SUIT_COMMAND_1, {1046.68f, 128.69f, 61.92f}, {0.1663f, 0.9861f, 0}, kPlasma},
    {kRifleman, {1077.2f, 127.44f, 61.92f}, {0.9001f, 0.4356f, 0}, kChain},
    {kRiflewoman, {1059.11f, 128.4f, 61.92f}, {0.6674f, 0.7447f, 0}, VN_UNIT_TYPE_WEAPON_SMARTRIFLE_1},
    {kRiflewoman, {1054.49f, 88.12f, 61.92f}, {0.4218f, -0.9067f, 0}, kChain},
    {kRiflewoman, {1076.55f, 87.89f, 61.92f}, {0.8148f, -0.5798f, 0}, kPlasma},
    {kRifleman, {1065.98f, 116.86f, 58.24f}, {0.9696f, 0.2448f, 0}, kPlasma},
    {kRiflewoman, {1077.68f, 101.04f, 61.92f}, {0.9577f, -0.2877f, 0}, kPlasma},
    {kRifleman, {1033.52f, 100.55f, 61.93f}, {0.9951f, 0.0989f, 0}, VN_UNIT_TYPE_WEAPON_LIGHTRIFLE_1},
    {kRifleman, {1035.53f, 88.27f, 61.94f}, {0.9131f, -0.4077f, 0}, kChain},
    {kRiflewoman, {1049.22f, 98.94f, 58.24f}, {0.9999f, 0.0127f, 0}, VN_UNIT_TYPE_WEAPON_LIGHTCANNON_1},
    {kRifleman, {1079.36f, 117.57f, 61.92f}, {-0.2936f, -0.9559f, 0}, kPlasma},
    {kRifleman, {1064.06f, 106.24f, 58.24f}, {-0.4965f, -0.868f, 0}, kPlasma},
};
// The outpost's soldiers may not be picked out, and stand their ground.
constexpr uint32_t kOutpostClear = VNUNIT_F_SELECTABLE, kOutpostSet = 0x600000;
// Each pair is a tanker's position, then its facing; MakeOutpost makes one tanker per pair for the
// computer player.
constexpr SPW_VECTOR kTankers[2][2] = {{{1120.4371f, 124.0404f, 56.7056f}, {-0.866f, -0.5f, 0}},
                                       {{1107.1923f, 146.6812f, 56.1225f}, {-0.7126f, -0.7015f, 0}}};
// The way out: the commander leads from the gate.
constexpr SPW_VECTOR kLeadFrom{1058.2f, 109.7f, 58.2f}, kLeadTo{1087.8f, 108.8f, 58.2f};
// Formation looked up by name with SGM_UNITMAN_FIND_FORMATION when the outpost forms at the gate.
constexpr char kOutpostFormation[] = "launch_v";

// The cast is valid only for a head that really is a C3M6 state; every callback of this row gets
// such a head.
VNC3M6_STATE* S(VNMISSION_HEAD* h) { return static_cast<VNC3M6_STATE*>(h); }

// The standard generator's fraction, as the storm's timings are drawn.
float R() { return static_cast<float>(PLAT_Rand()) * 0.00003051851f; }

// Counts the living units of one type. The unit manager runs the callback on each unit, and the
// pair carries the wanted type and the tally. With no unit manager task the count stays 0.
int32_t Count(int32_t type) {
  VNUNIT_FUNC count = [](VNUNIT* unit, SGE_PARAM user) -> int32_t {
    auto* c = SGE_ParamPtr<std::pair<int32_t, int32_t>>(user);
    if (unit->nType == c->first && !vnUNIT_IsDeadUnit(unit)) ++c->second;
    return 1;
  };
  std::pair<int32_t, int32_t> c{type, 0};
  if (SGE_TASK* manager = vnUNITMAN_GetTask())
    SGE_Send(manager, SGM_UNITMAN_FOR_EACH, reinterpret_cast<SGE_PARAM>(count), SGE_PtrParam(&c));
  return c.second;
}

// Thin wrapper that traces the type when vnMISSION_MakeUnit returns null, so a missing unit never
// passes silently.
VNUNIT* Make(int32_t type, uint32_t player, const SPW_VECTOR& at, const SPW_VECTOR& dir) {
  VNUNIT* unit = vnMISSION_MakeUnit(type, player, at, dir);
  if (!unit) PLAT_Trace("%s: no unit of type %d\n", kName, type);
  return unit;
}

// Builds the outpost. With no human player, or when a unit cannot be made, that slot's id is 0,
// and every later use checks for 0. For each soldier made, the code sets the outpost flags, places
// the soldier again at its post and facing, puts it in turret mode and equips its weapon.
void MakeOutpost(VNC3M6_STATE* s) {
  const VNPLAYER* human = vnUNITMAN_GetHumanPlayer();
  for (int32_t i = 0; i < VNC3M6_OUTPOST; ++i) {
    const Post& p = kOutpost[i];
    VNUNIT* unit = human ? Make(p.nType, human->dwId, p.vPos, p.vDir) : nullptr;
    s->adwOutpost[i] = unit ? unit->dwId : 0;
    if (!unit) continue;
    vnUNIT_SetFlags(unit, kOutpostSet, kOutpostClear);
    vnUNITMAN_SetUnitPositionDirection(vnUNITMAN_GetTask(), unit, &p.vPos, &p.vDir);
    vnUNITMAN_SendToUnit(unit->dwId, SGM_INFANTRY_TURRET, VNINFANTRY_TURRET_WANTED, 0);
    vnUNITMAN_SendToUnit(unit->dwId, SGM_UNIT_EQUIP_HAND, p.nWeapon, 0);
  }
  // The tankers' ids are not kept. The tankers only matter through nTankers, which BugKilled
  // decrements and TimeOut reads.
  for (const auto& tanker : kTankers) Make(VN_UNIT_TYPE_BUG_TANKER, vnUNITMAN_GetComputerPlayerId(), tanker[0], tanker[1]);
  // The tankers made here count with those placed: a living one makes a time-out a loss.
  s->nTankers = Count(VN_UNIT_TYPE_BUG_TANKER);
}

// Loads and places the dome. Its starting alpha is saved in fDomeAlpha as the base for Flicker;
// the dome is then unhidden, set to pulse, and its hum is started on channel slot 0. On any
// failure pDome stays null, and Flicker and ShieldOff skip it.
void MakeDome(VNC3M6_STATE* s) {
  SPW_SCENE* scene = vnMISSCONT_GetScene();
  int32_t type = -1;
  if (!scene || !SPW_LoadObject(kDomeObject, nullptr, &type, kDomeScale)) {
    PLAT_Trace("%s: no shield dome \"%s\"\n", kName, kDomeObject);
    return;
  }
  const SPW_TRANSFORM at{kDomeAt, {0.0f, 0.0f, 0.0f, 1.0f}, 1.0f};
  s->pDome = SPW_CreateDynamicObject(scene, type, nullptr, 0, &at, 0);
  if (!s->pDome) return;
  s->fDomeAlpha = s->pDome->colourA.a;
  s->pDome->fFlags &= ~SPW_DOBJ_HIDDEN;
  s->nFlicker = VNC3M6_FLICKER_PULSE;
  s->anChannels[0] = vnSOUND_PlayEffect(VNC3M6_HUM_SOUND, &kDomeAt.x);
}

// The dome shows at the flicker's level of its type's alpha.
void Flicker(VNC3M6_STATE* s) {
  // With no dome, or with flicker off, the dome keeps whatever alpha it last had.
  if (!s->pDome || s->nFlicker == VNC3M6_FLICKER_OFF) return;
  const float level = vnC3M6_ShieldLevel(s->nFlicker, &s->fFlickerTime, SGE_GetFrameTime(), R());
  s->pDome->fFlags |= SPW_DOBJ_OWN_COLOUR;
  // For example, a level of 0.25 shows the dome at a quarter of the alpha it was created with.
  s->pDome->colourA.a = level * s->fDomeAlpha;
}

// Shield failure: enables the MAJOR node links that Create disabled, stops the hum and marks its
// slot as -1, switches to random flicker and plays the failure sound. When Own gets that sound's
// finished message, it calls ShieldOff.
void ShieldFails(VNC3M6_STATE* s) {
  vnMISSION_SetNodeLinksEnabled(kName, "MAJOR", 1);
  if (s->anChannels[0] != -1) vnSOUND_StopChannel(s->anChannels[0]);
  s->anChannels[0] = -1;
  s->nFlicker = VNC3M6_FLICKER_RANDOM;
  const int32_t channel = vnSOUND_PlayEffect(VNC3M6_FAIL_SOUND, &kDomeAt.x);
  if (channel >= 0) vnSOUND_SetChannelOwner(channel, s->pTask);
}

// Stops the flicker and hides the dome. It can run twice, from Cleared and from the sound's end,
// with the same result both times.
void ShieldOff(VNC3M6_STATE* s) {
  s->nFlicker = VNC3M6_FLICKER_OFF;
  s->fFlickerTime = 0.0f;
  if (s->pDome) s->pDome->fFlags |= SPW_DOBJ_HIDDEN;
}

// Plasma falls about the camera's focus.
void PlasmaFire(VNC3M6_STATE* s) {
  // Picks a start 120 units up around the camera's focus. The start sits at a random angle, 50 to
  // 149 units out along each axis; for example, with angle 0 and dx 80 it is at focus.x + 80,
  // focus.y. The aim is 40 units further along x and y, plus or minus up to 9 on each, and is
  // dropped to the surface.
  const SPW_VECTOR focus = vnMISSION_CameraAt();
  const float angle = 6.2831853f * R();
  const float dx = 50.0f + static_cast<float>(PLAT_Rand() % 100);
  const float dy = 50.0f + static_cast<float>(PLAT_Rand() % 100);
  SPW_VECTOR from{focus.x + std::cos(angle) * dx, focus.y + std::sin(angle) * dy, 120.0f};
  const auto jitter = [] {
    const float step = static_cast<float>(PLAT_Rand() % 10);
    return (PLAT_Rand() & 1) ? step : -step;
  };
  SPW_VECTOR aim{from.x + 40.0f + jitter(), from.y + 40.0f + jitter(), from.z};
  vnEFFECT_DropPointToSurface(&aim);
  // The fire effect is a child task of the mission's task; only its latest handle is kept.
  s->pPlasmaFire = SGE_CreateTask(VNTT_PLASMAFIREEFFECT, s->pTask, nullptr, SGE_PtrParam(&from),
                                  SGE_PtrParam(&aim));
}

// Both timers run every frame. A new strike resets both, and the next strike is drawn 1 to 11
// seconds ahead.
void Storm(VNC3M6_STATE* s, float delta) {
  s->fStrikeStop += delta;
  s->fStrikeTime += delta;
  if (s->fStrikeStop > kStrikeLength) {
    vnLIGHTNING_Stop(&s->lightning);
    s->fStrikeStop = 0.0f;
  }
  if (s->fStrikeTime > s->fNextStrike) {
    vnLIGHTNING_Strike(&s->lightning);
    s->fStrikeTime = s->fStrikeStop = 0.0f;
    s->fNextStrike = 1.0f + 10.0f * R();
  }
  vnLIGHTNING_Update(&s->lightning);
  // On average one frame in 51 tries a random ambient sound.
  if (PLAT_Rand() % 51 == 0) vnEFFECT_PlayRandomAmbientSoundB(&s->ambient);
}

// Counts the bugs already placed and starts in the kill stage. The first plasma fire comes after
// 10 to 20 s. The MAJOR links stay closed until the shield fails, and medevac, airstrike and bug
// pickup stay off until the last plasma bug dies.
void Create(VNMISSION_HEAD* h) {
  VNC3M6_STATE* s = S(h);
  s->nStage = VN_C3M6_KILL;
  s->nPlasma = Count(VN_UNIT_TYPE_BUG_PLASMA);
  s->nCortex = Count(VN_UNIT_TYPE_BUG_CORTEX);
  s->nTankers = Count(VN_UNIT_TYPE_BUG_TANKER);
  s->nHoles = Count(VN_UNIT_TYPE_PE_BUGHOLE);
  s->bContinue = 1;
  s->fBombInterval = 10.0f + 10.0f * R();
  s->fNextStrike = 1.0f + 10.0f * R();
  s->ambient.nChannel = -1;
  s->nFlicker = VNC3M6_FLICKER_OFF;
  vnSOUND_LoadEffect(VNC3M6_FAIL_SOUND);
  vnSOUND_LoadEffect(VNC3M6_HUM_SOUND);
  vnSOUND_PlayStream(kStartStream);
  vnMISSION_Open(h, VNC3M6_SEQ_DROP);
  if (SPW_DISPLAY* display = vnMAIN_GetDisplay())
    if (SPPD_DRIVERTABLE* driver = SPW_GetDisplayDriver(display); driver && driver->SPPD_SetTerrainAmbientColour)
      driver->SPPD_SetTerrainAmbientColour(kAmbientColour);
  vnMISSION_SetNodeLinksEnabled(kName, "MAJOR", 0);
  vnHUD_EnableMedevac(0);
  vnHUD_EnableAirstrike(0);
  vnHUD_EnablePickUpBug(0);
  // The plasma bugs keep their aim from one attack to the next.
  if (SGE_TASK* manager = vnUNITMAN_GetTask()) {
    VNUNITMAN_MSG hold{SGM_PLASMA_HOLD_CYCLE, 1, 0};
    VNUNITMAN_PLAYERTYPE plasma{vnUNITMAN_GetComputerPlayerId(), VN_UNIT_TYPE_BUG_PLASMA};
    SGE_Send(manager, SGM_UNITMAN_SEND_PLAYER_TYPE, SGE_PtrParam(&hold), SGE_PtrParam(&plasma));
  }
  // MakeOutpost recounts the tankers after adding its two, overwriting the count taken above.
  MakeOutpost(s);
  vnLIGHTNING_Create(&s->lightning);
  s->lightning.byBaseGrey = kBaseGrey;
  // The countdown stays hidden until the SS1 sequence ends.
  vnTactMap_HideTimer();
  MakeDome(s);
}

// Kills the briefing delay if it is still pending, then frees the lightning, both sound effects
// and the dome.
void Destroy(VNMISSION_HEAD* h) {
  VNC3M6_STATE* s = S(h);
  if (s->pDelay) SGE_KillTimer(s->pDelay);
  s->pDelay = nullptr;
  vnLIGHTNING_Free(&s->lightning);
  vnSOUND_FreeEffect(VNC3M6_HUM_SOUND);
  vnSOUND_FreeEffect(VNC3M6_FAIL_SOUND);
  if (s->pDome) SPW_DestroyDynamicObject(s->pDome);
  s->pDome = nullptr;
}

// Flicker and storm run in every phase. A landing first moves the phase to PLAY and switches to
// the storm music. The rest runs only in PLAY and only until an evacuation or ending sequence
// starts.
void Frame(VNMISSION_HEAD* h) {
  VNC3M6_STATE* s = S(h);
  const float delta = SGE_GetFrameDelta();
  s->fElapsed += delta;
  Flicker(s);
  Storm(s, delta);
  if (s->nPhase == VN_C3M6_LANDED) {
    vnMISSION_SetPhase(s, VN_C3M6_PLAY);
    vnSOUND_StopMusic();
    vnSOUND_PlayStream(kStormStream);
  }
  if (s->nPhase != VN_C3M6_PLAY || s->bEvacuating) return;
  // While plasma bugs live, plasma falls every 20 to 30 s after the first shot.
  if (s->nPlasma > 0) {
    s->fBombTime += delta;
    if (s->fBombTime > s->fBombInterval) {
      PlasmaFire(s);
      s->fBombTime = 0.0f;
      s->fBombInterval = 20.0f + 10.0f * R();
    }
  }
  // bContinue is cleared only by a time-out with no retries left. The shield then fails, and SS2
  // plays if plasma bugs remain, otherwise SS3; both sequences end in a loss. bEvacuating stops
  // this branch from running again.
  if (!s->bContinue) {
    ShieldFails(s);
    vnMISSION_StartSequence(s, s->nPlasma > 0 ? VNC3M6_SEQ_SS2 : VNC3M6_SEQ_SS3);
    s->bEvacuating = 1;
    return;
  }
  // The outpost mills about its posts.
  if (s->fStepTime > kMillSeconds) {
    // Sends a random soldier to a random post, which may be its own; empty slots and dead soldiers
    // are skipped.
    const int32_t who = PLAT_Rand() % VNC3M6_OUTPOST, where = PLAT_Rand() % VNC3M6_OUTPOST;
    if (s->adwOutpost[who] && !vnUNIT_IsDead(s->adwOutpost[who]))
      vnUNITMAN_SendToUnit(s->adwOutpost[who], SGM_UNIT_GOTO_POINT, SGE_PtrParam(&kOutpost[where].vPos), 0);
    s->fStepTime = 0.0f;
  }
}

// Shows a blinking red countdown of the given seconds on the tactical map.
void StartTimer(float seconds) {
  vnTactMap_SetTimer(seconds, 0.0f, nullptr, 1, kTimerRed);
  vnTactMap_BlinkTimer(1);
  vnTactMap_StartTimer();
  vnTactMap_ShowTimer();
}

const VNTH_DEF C3M6_Dialogue_Briefing[2] = {{7, 374, 901}, VNMISSION_END};
const VNTH_DEF C3M6_Dialogue_Cleared[2] = {{7, 375, 901}, VNMISSION_END};
// Once the evacuation sequence reports with SGM_SS_REPORT_2, this line is said, and its end wins
// the mission through kDialogues.
const VNTH_DEF C3M6_Dialogue_Evacuation[2] = {{14, 376, 908}, VNMISSION_END};

// All plasma and cortex bugs are dead: the timer goes, the stage moves to evacuation, and B2 gets
// a map icon. The shield fails and is hidden at once, while its failure sound still plays.
void Cleared(VNC3M6_STATE* s) {
  vnTactMap_StopTimer();
  vnTactMap_HideTimer();
  s->nStage = VN_C3M6_EVACUATE;
  vnMISSION_HudLocaleLine(s, VNC3M6_LINE_CLEARED);
  vnSOUND_StopMusic();
  vnSOUND_PlayStream(kStormStream);
  vnMISSION_Say(s, C3M6_Dialogue_Cleared);
  if (const BSTAR_Node* b2 = vnMISSION_FindNode(kName, "B2"))
    vnMISSION_PutIcon(s, 0, 0, b2->vCentre, 1);
  ShieldFails(s);
  ShieldOff(s);
}

// p2 carries the killed bug's type. nPlasma is decremented only while above 0, so the HUD aids
// come on once, at the last plasma bug. For example, with nPlasma 1 and nCortex 0, that kill turns
// on the aids and calls Cleared. Tankers never block clearing, and the stage check makes Cleared
// run once.
void BugKilled(VNC3M6_STATE* s, SGE_PARAM type) {
  if (type == VN_UNIT_TYPE_BUG_TANKER) --s->nTankers;
  if (type == VN_UNIT_TYPE_BUG_PLASMA && s->nPlasma > 0 && --s->nPlasma == 0) {
    vnHUD_EnableMedevac(1);
    vnHUD_EnableAirstrike(1);
    vnHUD_EnablePickUpBug(1);
  }
  if (type == VN_UNIT_TYPE_BUG_CORTEX) --s->nCortex;
  if (s->nStage == VN_C3M6_KILL && s->nPlasma <= 0 && s->nCortex <= 0) Cleared(s);
}

// The outpost's place of the i-th slot of the shape about its commander at the gate, facing
// west; a place beyond a wall is where a straight line from him first meets it.
SPW_VECTOR OutpostPlace(const VNRANK_PROGRAM& shape, int32_t i, const VNUNIT* unit,
                        const SPW_VECTOR& facing) {
  // The shape's forward is the opposite of its vDir. Turning it onto the facing about the up axis
  // rotates the slot's offset, which is then added to the gate point.
  static const SPW_VECTOR kUp{0.0f, 0.0f, 1.0f};
  const SPW_VECTOR ahead = SPW_VScale(shape.vDir, -1.0f);
  SPW_QUAT turn;
  SPW_QuatFromVectorsAxis(&ahead, &facing, &kUp, &turn);
  SPW_VECTOR offset;
  SPW_QuatRotateVector(&turn, &shape.pSlots[i].vOffset, &offset);
  SPW_VECTOR place = SPW_VAdd(kLeadFrom, offset);
  BSTAR_Network* network = BSTAR_CurrentNetwork;
  BSTAR_Node* from = network ? BSTAR_FindNodeAtPoint(network, &kLeadFrom) : nullptr;
  int32_t blocked = 0;
  SPW_VECTOR reached;
  // Sweeps from the gate along the offset for this unit's link type; only a blocked sweep replaces
  // the place with the point reached. Without a network or a node at the gate, the unswept place
  // stands.
  if (from && vnMOVER_SweepSegment(network, from, vnFORMNODE_UnitLinkType(unit), &kLeadFrom,
                                   &offset, &reached, &blocked, VNMOVER_SWEEP_WALLS_AND_GATES) &&
      blocked)
    place = reached;
  return place;
}

// The outpost takes its launch formation behind its commander, who stands at the gate.
void FormOutpost(const VNC3M6_STATE* s) {
  // The commander is placed at the gate facing west before the others are given their places
  // around that point.
  const SPW_VECTOR west{-1.0f, 0.0f, 0.0f};
  if (VNUNIT* lead = s->adwOutpost[0] ? vnUNITMAN_GetUnit(s->adwOutpost[0]) : nullptr)
    vnUNITMAN_SetUnitPositionDirection(vnUNITMAN_GetTask(), lead, &kLeadFrom, &west);
  SGE_TASK* manager = vnUNITMAN_GetTask();
  const auto* shape = manager ? SGE_Ask<VNRANK_PROGRAM>(manager, SGM_UNITMAN_FIND_FORMATION,
                                                        SGE_PtrParam(kOutpostFormation), 0)
                              : nullptr;
  if (!shape || !shape->pSlots) {
    PLAT_Trace("%s: no formation \"%s\"; the outpost stays where it stands\n", kName,
               kOutpostFormation);
    return;
  }
  // Slot 0 belongs to the commander, so soldiers start at 1; the loop stops at whichever is
  // smaller, the outpost or the formation.
  for (int32_t i = 1; i < VNC3M6_OUTPOST && i < shape->nCount; ++i)
    if (const VNUNIT* unit = s->adwOutpost[i] ? vnUNITMAN_GetUnit(s->adwOutpost[i]) : nullptr) {
      const SPW_VECTOR at = OutpostPlace(*shape, i, unit, west);
      vnUNITMAN_SendToUnit(unit->dwId, SGM_UNIT_GOTO_POINT, SGE_PtrParam(&at), 0);
    }
}

// Into an evacuation area in stage 2, once: the outpost forms behind its commander at the gate,
// he walks out and the evacuation's sequence follows him.
void Evacuate(VNMISSION_HEAD* h, const VNUNIT*) {
  VNC3M6_STATE* s = S(h);
  // Runs only after Cleared and before any evacuation or ending sequence, so the first area
  // entered starts it and later entries do nothing.
  if (s->nStage != VN_C3M6_EVACUATE || s->bEvacuating) return;
  vnMISSION_Unmark(s, 0, -1);
  FormOutpost(s);
  VNUNIT* lead = s->adwOutpost[0] ? vnUNITMAN_GetUnit(s->adwOutpost[0]) : nullptr;
  if (lead) vnUNITMAN_SendToUnit(lead->dwId, SGM_UNIT_GOTO_POINT, SGE_PtrParam(&kLeadTo), 0);
  // The SS5 sequence is given the commander's id; it is 0 if he was never made.
  vnMISSION_StartSequence(h, VNC3M6_SEQ_SS5, s->adwOutpost[0]);
  s->bEvacuating = 1;
}

// With every plasma, cortex and tanker bug dead, a time-out costs nothing. Otherwise a retry is
// offered while retries remain; with none left, bContinue is cleared and Frame plays the losing
// ending.
void TimeOut(VNC3M6_STATE* s) {
  s->bTimeOut = 1;
  vnTactMap_HideTimer();
  if (s->nPlasma <= 0 && s->nCortex <= 0 && s->nTankers <= 0) return;
  if (vnMISSCONT_GetRetriesLeft() > 0)
    vnMISSION_Lose(s, vnLOCALE_GetLine(VNC3M6_LINE_TIME_RETRY));
  else
    s->bContinue = 0;
}

// bTimeOut tells whether the loss came from the countdown; only then is a new countdown started.
void Retry(VNC3M6_STATE* s) {
  vnMISSION_Resume(s);
  if (!s->bTimeOut) return;
  s->bTimeOut = 0;
  StartTimer(vnMISSCONT_GetRetriesLeft() > 0 ? kRetryTimer : kLastRetryTimer);
}

// Returns true for the messages it handles, with answer 0 unless stated. A landing sets LANDED,
// which Frame turns into PLAY on its next pass.
bool Own(VNMISSION_HEAD* h, int32_t msg, SGE_PARAM p1, SGE_PARAM p2, SGE_RESULT* answer) {
  VNC3M6_STATE* s = S(h);
  *answer = 0;
  switch (msg) {
    case SGM_TASK_TIMER:
      // Only the mission's own pending delay timer starts the briefing; any other timer is left to
      // other handlers.
      if (SGE_ParamPtr<SGE_TIMER>(p1) != s->pDelay || !s->pDelay) return false;
      s->pDelay = nullptr;
      vnMISSION_Say(s, C3M6_Dialogue_Briefing);
      vnMISSION_StartSequence(s, VNC3M6_SEQ_SS1);
      return true;
    case SGM_VN_MISSCONT_EVENT_BUG_KILLED: BugKilled(s, p2); return true;
    // Leaving an area is answered with 1.
    case SGM_VN_MISSCONT_EVENT_AREA_LEFT: *answer = 1; return true;
    case SGM_VN_MISSCONT_EVENT_DROPSHIP_LANDED: vnMISSION_SetPhase(s, VN_C3M6_LANDED); return true;
    case SGM_VN_MISSCONT_EVENT_LT_KILLED: vnMISSION_Halt(s); return true;
    case SGM_VN_MISSCONT_EVENT_TACTMAP_TIMER_EXPIRED: TimeOut(s); return true;
    case SGM_VN_MISSCONT_EVENT_DROPSHIP_DISEMBARK:
      vnMISSION_Disembark(s, VNC3M6_SEQ_DROP, p1, p2);
      return true;
    case SGM_VN_MISSCONT_EVENT_RESURRECT: Retry(s); return true;
    case SGM_SS_REPORT_2: vnMISSION_Say(s, C3M6_Dialogue_Evacuation); return true;
    case SGM_SOUND_FINISHED:
      if (p2 == VNC3M6_FAIL_SOUND) ShieldOff(s);
      return true;
    default: return false;
  }
}

// All three evacuation areas lead to the same handler.
const VNMISSION_AREA kAreas[] = {{"B1", 0, Evacuate}, {"B2", 0, Evacuate}, {"B3", 0, Evacuate}};

const VNMISSION_SEQEND kSequenceEnds[] = {
    {VNC3M6_SEQ_DROP, 0,
     [](VNMISSION_HEAD* h) {
       vnMISSION_HudLocaleLine(h, VNC3M6_LINE_LANDED);
       // Starts the 5 s wait for the briefing; Own clears pDelay when the wait ends, and Destroy
       // kills it if it is still pending.
       S(h)->pDelay = SGE_AddTimer(h->pTask, kDelayMs, nullptr, 0);
     }},
    {VNC3M6_SEQ_SS1, 0,
     [](VNMISSION_HEAD*) {
       vnSOUND_StopMusic();
       vnSOUND_PlayStream(kPlayStream);
       StartTimer(VNC3M6_TIMER);
     }},
    {VNC3M6_SEQ_SS2, 0,
     [](VNMISSION_HEAD* h) { vnMISSION_Lose(h, vnLOCALE_GetLine(VNC3M6_LINE_PLASMA_ENDING)); }},
    {VNC3M6_SEQ_SS3, 0,
     [](VNMISSION_HEAD* h) { vnMISSION_Lose(h, vnLOCALE_GetLine(VNC3M6_LINE_ENDING)); }},
};

// The evacuation line's end records the done stage, wins, and moves the phase to the row's end
// phase.
const VNMISSION_DIALOGUE kDialogues[] = {
    {C3M6_Dialogue_Evacuation, 0,
     [](VNMISSION_HEAD* h) {
       S(h)->nStage = VN_C3M6_DONE;
       vnMISSION_Win(h);
       h->nPhase = VN_C3M6_ENDED;
     }},
    {VNMISSION_ANY_DIALOGUE},
};

}  // namespace

// Advances the caller's timer by delta and returns a level within 0.85 at most. Random mode gives
// r × 0.85, and its timer keeps growing. Pulse mode wraps the timer to two seconds: at t = 0, cos
// is 1 and the level is 0.85 − 0.6 = 0.25; at t = 1, cos is −1 and the level is 0.85.
float vnC3M6_ShieldLevel(int32_t mode, float* timer, float delta, float r) {
  *timer += delta;
  float level = 0.0f;
  if (mode == VNC3M6_FLICKER_RANDOM) {
    level = std::max(r * kLevelHigh, 0.0f);
  } else {
    *timer = std::fmod(*timer, kPulsePeriod);
    level = std::max(kLevelHigh - (std::cos(3.14159265f * *timer) + 1.0f) * kPulseSwing, kLevelLow);
  }
  return std::min(level, kLevelHigh);
}

// The mission's row: the frame creates a state of nStateBytes and calls these handlers. The
// mission ends at VN_C3M6_ENDED.
const VNMISSION_ROW VNMISSION_C3M6 = {
    .nTypeId = VNTT_C3M6, .nStateBytes = static_cast<int32_t>(sizeof(VNC3M6_STATE)),
    .pszCode = kName, .dwSoundGroup = VNC3M6_SOUND_GROUP, .nEndPhase = VN_C3M6_ENDED,
    .sequences = kSequenceFiles, .preload = kPreload, .areas = kAreas, .dialogues = kDialogues,
    .sequenceEnds = kSequenceEnds, .create = Create, .frame = Frame,
    .destroy = Destroy, .own = Own};
