// The sequence tasks of the third campaign: the platoon on stage, the sergeant who joins it, the
// falling egg, the burning base with its strikes and tankers, the salute, mission seven's start.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iterator>

#include "creatures/bugai.h"
#include "effects/setpieces/flameset.h"
#include "engine/dobject/dobject.h"
#include "engine/kernel/frametime.h"
#include "interface/hud/services.h"
#include "missions/control/seqtasks/seqtasks.h"
#include "missions/control/services/striketeam.h"
#include "platform/trace.h"
#include "shell/sound/sound.h"
#include "terran/handler.h"
#include "terran/infantry.h"
#include "terran/terunit.h"
#include "world/combat/combat.h"
#include "world/formation/formnode.h"
#include "world/grid/grid.h"
#include "world/mission/misscont.h"
#include "world/mover/mover.h"
#include "world/platoon/platman.h"
#include "world/unitman/unitman.h"
#include "world/unitman/unitmsg.h"
#include "world/unittype/unittype.h"

namespace {

// Gives the table's length as an int32_t, the type the task rows expect.
template <typename T>
constexpr int32_t Count(const T& table) {
  return static_cast<int32_t>(std::size(table));
}

// Both SSC3M1SS1 and SSC3M7SS1 use these names; GuardedTerranMode acts only on id 0, so
// SetTerranLights does nothing.
constexpr VNSS_MSGNAME kTerranLightsNames[] = {{"SetTerranMode", 0}, {"SetTerranLights", 1}};

// The soldier of fielded slot i (0-20), or null.
VNUNIT* FieldedSoldier(int32_t i) {
  // Returns null for a missing platoon, an empty slot or a roster id that has no unit.
  const VNPLATOON* platoon = vnMISSCONT_GetPlatoon();
  const VNPLATOON_UNIT* soldier = platoon ? platoon->apUnits[VNPLATOON_FIRST_FIELDED + i] : nullptr;
  return soldier ? vnUNITMAN_GetUnit(static_cast<uint32_t>(soldier->nRosterId)) : nullptr;
}

// Sends SGM_INFANTRY_END_POSE for each fielded slot from 0 to VNPLATOON_FIELDED - 1, with whatever
// FieldedSoldier returns.
void ReleaseFielded() {
  for (int32_t i = 0; i < VNPLATOON_FIELDED; i++)
    vnSSTask_SendUnit(FieldedSoldier(i), SGM_INFANTRY_END_POSE);
}

// The name of the component of fielded slot i: "Point01" to "Point21".
void PointName(int32_t i, char (&name)[16]) { std::snprintf(name, sizeof name, "Point%02d", i + 1); }

void GuardedTerranMode(VNSS_TASK*, int32_t id, VNSS_COMPONENT* c, const char* argument) {
  if (id == 0) vnSS_SetTerranMode(c, argument, true);
}

// ---- "SSC3M1SS1": the platoon on stage.
void PlatoonCreate(VNSS_TASK* t) {
  // Slot i is matched to component PointName(i). A missing component is skipped; otherwise pUnit
  // is set, even to null, and bound only when a soldier exists.
  for (int32_t i = 0; i < VNPLATOON_FIELDED; i++) {
    char name[16];
    PointName(i, name);
    VNSS_COMPONENT* c = t->pDef ? vnSS_FindComponent(t->pDef, name) : nullptr;
    if (!c) continue;
    c->pUnit = FieldedSoldier(i);
    if (c->pUnit) vnSSTask_BindUnit(c, c->pUnit);
  }
}
void PlatoonEnded(VNSS_TASK*) { vnSSTask_Report(SGM_SS_REPORT_2); }
void PlatoonDestroy(VNSS_TASK* t) {
  // First ends the pose of each unit bound to a Point component, then ReleaseFielded ends every
  // fielded soldier's pose as well.
  for (int32_t i = 0; i < VNPLATOON_FIELDED && t->pDef; i++) {
    char name[16];
    PointName(i, name);
    if (const VNSS_COMPONENT* c = vnSS_FindComponent(t->pDef, name))
      vnSSTask_SendUnit(c->pUnit, SGM_INFANTRY_END_POSE);
  }
  ReleaseFielded();
}

// ---- "SSC3M1SS2": the sergeant joins the lieutenant.
constexpr VNSS_MSGNAME kSergeantNames[] = {
    {"SetTerranMode", 0}, {"SetTerranLights", 1}, {"SetDunwellMode", 2}, {"Talk", 3}};
struct SERGEANT {
  VNSS_TASK t;
  // Holds the unit id of the temporary character, which SergeantDestroy removes.
  uint32_t dwCharacter;
};
constexpr int32_t kSergeantRank = 3, kSergeantProfile = 112;
void SergeantCreate(VNSS_TASK* t) {
  vnSSTask_BindNamed(t, "Point01", vnSSTask_StartUnit(t, 0));
  // The character is created at (0, 0, -100) facing +Y, and vnSSTask_ShowNear is then called on
  // it.
  VNUNIT* sergeant = vnSSTask_CreateUnit(VN_UNIT_TYPE_TERRAN_ZR_SGT_DUNWELL, vnSSTask_HumanPlayer(),
                                         {0.0f, 0.0f, -100.0f}, {0.0f, 1.0f, 0.0f});
  if (!sergeant) return;
  reinterpret_cast<SERGEANT*>(t)->dwCharacter = sergeant->dwId;
  vnSSTask_ShowNear(sergeant);
  sergeant->dwFlags &= ~(VNUNIT_F_SELECTED | VNUNIT_F_OBSERVER | VNUNIT_F_OBSERVABLE | VNUNIT_F_SELECTABLE);
  vnSSTask_BindNamed(t, "Sgt_Dunwell", sergeant);
}
void SergeantMessage(VNSS_TASK*, int32_t id, VNSS_COMPONENT* c, const char* argument) {
  if (id == 0) vnSS_SetTerranMode(c, argument, true);
  // SetDunwellMode (id 2) sets the character state and Talk (id 3) reports SGM_SS_REPORT_7;
  // SetTerranLights (id 1) is ignored.
  if (id == 2) vnSSTask_CharacterState(c, argument);
  if (id == 3) vnSSTask_Report(SGM_SS_REPORT_7);
}
// The character goes; the sergeant stays as a soldier of the platoon where he stood.
void SergeantDestroy(VNSS_TASK* t) {
  // Looks up the component "Point1"; when it has no unit, the start unit's pose is ended instead.
  const VNSS_COMPONENT* first = t->pDef ? vnSS_FindComponent(t->pDef, "Point1") : nullptr;
  if (first && first->pUnit) vnSSTask_SendUnit(first->pUnit, SGM_INFANTRY_END_POSE);
  else vnSSTask_SendUnit(vnSSTask_StartUnit(t, 0), SGM_INFANTRY_END_POSE);
  // The timer is killed and cleared before the character is destroyed.
  if (t->pTimer) SGE_KillTimer(t->pTimer);
  t->pTimer = nullptr;
  vnSSTask_DestroyUnitById(reinterpret_cast<SERGEANT*>(t)->dwCharacter);
  // The new soldier appears at the Sgt_Dunwell component's position, or at the origin when that
  // component is not found.
  const VNSS_COMPONENT* at = t->pDef ? vnSS_FindComponent(t->pDef, "Sgt_Dunwell") : nullptr;
  // His portrait is profile 112; ranks go 0 to 8, he is a sergeant of rank 3.
  VNMISSCONT_NEWUNIT made{.nType = VN_UNIT_TYPE_TERRAN_ZR_0, .nRank = kSergeantRank,
                          .nProfile = kSergeantProfile, .pszName = "Arlen Dunwell", .bJoin = 1,
                          .bInWorld = 1, .vPos = at ? at->vPos : SPW_VECTOR{},
                          .vDir = {0.0f, -1.0f, 0.0f}, .dwPlayer = vnSSTask_HumanPlayer(),
                          .nWeapon = 0};
  // On success the new soldier's roster id goes out with SGM_SS_REPORT_4; when creation fails,
  // nothing is reported.
  if (const VNPLATOON_UNIT* soldier = vnMISSCONT_CreateUnit(&made))
    vnSSTask_Report(SGM_SS_REPORT_4, soldier->nRosterId);
}

// ---- "SSC3M3SS6": the egg's fall, its sound following it.
constexpr VNSS_MSGNAME kEggNames[] = {{"EggFallSound", 0}, {"CollapseHand", 1}};
constexpr int32_t kEggFallSound = 359;
struct EGG {
  VNSS_TASK t;
  // Comes from the start record; EggDestroy stops only the sound and leaves this object in place.
  SPW_DOBJECT* pEgg;
  int32_t nChannel;
  // Guards both the per-frame position update and the stop, so neither touches a channel that was
  // never started.
  bool bPlaying;
};
void EggCreate(VNSS_TASK* t) {
  auto* s = reinterpret_cast<EGG*>(t);
  s->pEgg = vnSSTask_StartRecord<SPW_DOBJECT>(t, 0);
  if (s->pEgg) vnSSTask_BindObject(vnSSTask_Component(t, "EggFallPoint"), s->pEgg);
}
void EggFrame(VNSS_TASK* t) {
  auto* s = reinterpret_cast<EGG*>(t);
  // Moves the channel to the egg's current position every frame, so the sound follows the fall.
  if (s->bPlaying && s->pEgg) vnSOUND_SetChannelPosition(s->nChannel, &s->pEgg->t.vPos.x);
}
void EggMessage(VNSS_TASK* t, int32_t id, VNSS_COMPONENT* c, const char*) {
  auto* s = reinterpret_cast<EGG*>(t);
  if (id != 0 || !c) return;
  // EggFallSound (id 0) starts the sound at the component's position; CollapseHand (id 1) is
  // ignored.
  s->nChannel = vnSOUND_PlayEffectAt(kEggFallSound, &c->vPos.x);
  s->bPlaying = true;
}
void EggDestroy(VNSS_TASK* t) {
  auto* s = reinterpret_cast<EGG*>(t);
  if (s->bPlaying) vnSOUND_StopChannel(s->nChannel);
  s->bPlaying = false;
}

// ---- "SSC3M6SS2", "SSC3M6SS3": the burning base.
constexpr VNSS_MSGNAME kBaseNames[] = {{"BaseExplode", 0}};
// Both points share z = 58.235, so every random flame starts at that height before it is raised.
constexpr SPW_VECTOR kP1{1065.975f, 116.857f, 58.235f};
constexpr SPW_VECTOR kP2{1064.059f, 106.236f, 58.235f};
constexpr int32_t kFlames = 22;

struct FIRE_ROW {
  float fRaise;          // of the two fixed flames
  float afFixedSize[2];
  float fSpread1, fBase1;  // a random flame: size = rand share x spread + base
  float fSpread2, fBase2;
};
constexpr FIRE_ROW kSmallFire{2.0f, {2.0f, 2.0f}, 5.0f, 2.0f, 5.0f, 2.0f};
constexpr FIRE_ROW kBigFire{6.0f, {10.0f, 6.0f}, 20.0f, 7.0f, 20.0f, 5.0f};

// Returns 0.000 to 0.999 in steps of 0.001, drawn from std::rand.
float Share() { return static_cast<float>(std::rand() % 1000) * 0.001f; }

void LightBase(VNFLAMESET* set, const FIRE_ROW& fire) {
  // If the flame set cannot be created, no flames are placed.
  if (!vnFLAMESET_Create(set, kFlames)) return;
  for (int32_t i = 0; i < 2; i++) {
    // Flames 0 and 1 sit at kP1 and kP2, raised by fRaise, with the sizes from afFixedSize.
    SPW_VECTOR at = i == 0 ? kP1 : kP2;
    at.z += fire.fRaise;
    vnFLAMESET_SetFlame(set, i, &at, fire.afFixedSize, 0);
  }
  for (int32_t i = 2; i < kFlames; i++) {
    // Each axis draws its own share, so the flame lands anywhere in the box spanned by kP1 and
    // kP2, not only on the line between them.
    SPW_VECTOR at{kP1.x + Share() * (kP2.x - kP1.x), kP1.y + Share() * (kP2.y - kP1.y),
                  kP1.z + Share() * (kP2.z - kP1.z)};
    const float size[2] = {Share() * fire.fSpread1 + fire.fBase1, Share() * fire.fSpread2 + fire.fBase2};
    // The flame is raised by its second size. For example, kBigFire with every share at 0.5 gives
    // sizes {17, 15} and a flame 15 above z.
    at.z += size[1];
    vnFLAMESET_SetFlame(set, i, &at, size, 0);
  }
}

struct BASE {
  VNSS_TASK t;
  VNFLAMESET flames;
  // bChain is set by BaseMessage and cleared by the last strike; fClock adds up the frame deltas.
  bool bChain;
  float fClock;
};

// The strikes: the first row whose threshold the clock passes fires, then puts the clock on the
// next row's threshold, so they follow one another frame by frame.
struct STRIKE {
  float fAbove;
  SPW_VECTOR from, to;
  float fNextClock;  // < 0: the chain goes idle
  bool bBlast;
};
// The rows run in falling fAbove order. After BaseMessage the first positive clock fires the last
// row and sets the clock to 2. On each following frame it then fires the rows above 2, 4, 6 (the
// blast), 7, 8 and 9 in turn, and the row above 10 ends the chain.
constexpr STRIKE kStrikes[] = {
    {10, {1043.4f, 157.9f, 120.0f}, kP1, -1, false},
    {9, {1019.2f, 141.4f, 120.0f}, {1046.677f, 128.694f, 61.918f}, 10, false},
    {8, {1040.4f, 167.9f, 120.0f}, {1055.7f, 114.1f, 58.2f}, 9, false},
    {7, {1042.4f, 160.0f, 120.0f}, {1050.3f, 111.4f, 58.2f}, 8, false},
    {6, {1001.5f, 105.8f, 120.0f}, {1077.196f, 127.435f, 61.918f}, 7, true},
    {4, {1001.5f, 105.8f, 120.0f}, {1059.109f, 128.398f, 61.92f}, 6, false},
    {2, {1019.2f, 141.4f, 120.0f}, {1054.487f, 88.121f, 61.922f}, 4, false},
    {0, {1043.4f, 157.9f, 120.0f}, {1076.553f, 87.886f, 61.918f}, 2, false},
};

constexpr float kBlastReach = 150.0f;
constexpr float kBlastFalloff = 0.006666667f;  // 1 / kBlastReach
constexpr float kBlastDamage = 300.0f;
// These are passed to the grid query as its include and exclude masks.
constexpr uint32_t kBlastInclude = 0x400000;
constexpr uint32_t kBlastExclude = 0xc8;

int32_t BlastUnit(void* data, VNUNIT* unit, void*) {
  const auto* at = static_cast<const SPW_VECTOR*>(data);
  // The blast aims 2 units above the unit's position.
  const SPW_VECTOR p{unit->vPos.x, unit->vPos.y, unit->vPos.z + 2.0f};
  const SPW_VECTOR d{p.x - at->x, p.y - at->y, p.z - at->z};
  const float dist = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
  // The grid answers a square: its corners reach past the blast, where the falloff would turn
  // to healing and a pull.
  if (dist > kBlastReach) return 1;
  const SPW_VECTOR dir = dist > 0.0f ? SPW_VECTOR{d.x / dist, d.y / dist, d.z / dist} : SPW_VECTOR{0, 0, 1};
  // The falloff is linear. At dist 75, f is 0.5, so health and armour each take -150 and the
  // impulse is 150 away from the centre. At dist 0 the full 300 pushes straight up.
  const float f = 1.0f - dist * kBlastFalloff;
  VNDAMAGE damage{};
  damage.fHealth = -kBlastDamage * f;
  damage.fArmour = -kBlastDamage * f;
  damage.vImpulse = {dir.x * kBlastDamage * f, dir.y * kBlastDamage * f, dir.z * kBlastDamage * f};
  damage.vHit = p;
  damage.vDir = dir;
  damage.nSourceType = -1;
  vnUNIT_ApplyDamage(unit, &damage, 0);
  // The damage is applied first, then the unit is told with SGM_UNIT_DAMAGED, pointing at the same
  // record.
  vnSSTask_SendUnit(unit, SGM_UNIT_DAMAGED, 0, SGE_PtrParam(&damage));
  return 1;
}

void Blast(const SPW_VECTOR& at) {
  VNUNITMAN* manager = vnUNITMAN_Get();
  if (!manager || !manager->pGrid) return;
  SPW_VECTOR centre = at;
  vnGrid_QueryRadius(BlastUnit, nullptr, manager->pGrid, &centre, &centre, kBlastReach,
                     kBlastInclude, kBlastExclude);
}

void BaseFrame(VNSS_TASK* t) {
  auto* s = reinterpret_cast<BASE*>(t);
  // The clock advances on every frame; strikes are checked only while the chain runs and the clock
  // is positive.
  s->fClock += SGE_GetFrameDelta();
  if (!s->bChain || s->fClock <= 0.0f) return;
  for (const STRIKE& strike : kStrikes) {
    if (s->fClock <= strike.fAbove) continue;
    // Each strike starts a plasma fire effect task under this task, running from the strike's from
    // point to its to point.
    SGE_CreateTask(VNTT_PLASMAFIREEFFECT, t->pTask, nullptr, SGE_PtrParam(&strike.from),
                   SGE_PtrParam(&strike.to));
    if (strike.fNextClock < 0.0f) s->bChain = false;
    else s->fClock = strike.fNextClock;
    // Only the strike above 6 has bBlast set; it blasts at its target point.
    if (strike.bBlast) Blast(strike.to);
    return;
  }
}
void SmallBaseCreate(VNSS_TASK* t) { LightBase(&reinterpret_cast<BASE*>(t)->flames, kSmallFire); }
void BaseMessage(VNSS_TASK* t, int32_t, VNSS_COMPONENT*, const char*) {
  auto* s = reinterpret_cast<BASE*>(t);
  // BaseExplode restarts the chain at 0, so the first strike fires on the next frame with a
  // positive delta.
  s->fClock = 0.0f;
  s->bChain = true;
}
void BaseDestroy(VNSS_TASK* t) { vnFLAMESET_Free(&reinterpret_cast<BASE*>(t)->flames); }

struct TANKER_AT {
  SPW_VECTOR pos, dir;
};
constexpr TANKER_AT kTankers[] = {{{1061.6f, 142.684f, 56.336f}, {-0.398f, -0.917f, 0.0f}},
                                  {{1022.393f, 103.653f, 57.548f}, {0.844f, 0.537f, 0.0f}},
                                  {{1094.926f, 89.492f, 58.235f}, {-0.885f, 0.465f, 0.0f}}};
constexpr int32_t kAttacking = 4;
// The big base has no message or frame handler in its row, so it gets no strikes, only flames and
// three tankers.
void BigBaseCreate(VNSS_TASK* t) {
  LightBase(&reinterpret_cast<BASE*>(t)->flames, kBigFire);
  for (const TANKER_AT& at : kTankers) {
    VNUNIT* tanker = vnSSTask_CreateUnit(VN_UNIT_TYPE_BUG_TANKER, vnSSTask_ComputerPlayer(), at.pos, at.dir, 2);
    // Each tanker is held in mode kAttacking, passed as both parameters.
    vnSSTask_SendUnit(tanker, SGM_BUG_SET_MODE_HELD, kAttacking, kAttacking);
  }
}

// ---- "SSC3M6SS5": the salute.
constexpr VNSS_MSGNAME kSaluteNames[] = {{"Salute", 0}, {"Talk", 1}};
constexpr SPW_VECTOR kSalutePoint{1087.8f, 108.8f, 58.2f};
struct SALUTE {
  VNSS_TASK t;
  uint32_t dwSoldier;
  bool bStarted;
};
int32_t HaltUnit(VNUNIT* unit, SGE_PARAM) {
  if (unit->pMover) SGE_Send(unit->pMover, SGM_MOVER_STOP, 0, 0);
  return 1;
}
void SaluteCreate(VNSS_TASK* t) {
  if (VNUNIT* soldier = vnSSTask_StartUnit(t, 0)) reinterpret_cast<SALUTE*>(t)->dwSoldier = soldier->dwId;
  // Every unit of the human player has its mover stopped as the task starts.
  if (const VNPLAYER* human = vnUNITMAN_GetHumanPlayer())
    for (VNUNIT* unit : SGE_ListRecords<VNUNIT>(const_cast<SGE_DLLNODE*>(&human->units))) HaltUnit(unit, 0);
}
void SaluteFrame(VNSS_TASK* t) {
  auto* s = reinterpret_cast<SALUTE*>(t);
  // The body runs on the first frame only: all human units are ordered to wait, and the stored
  // soldier walks to kSalutePoint.
  if (s->bStarted) return;
  s->bStarted = true;
  vnUNITMAN_SendToHumanUnits(SGM_TERUNIT_ORDER_WAIT, 0, 0);
  vnSSTask_SendUnit(vnUNITMAN_GetUnit(s->dwSoldier), SGM_UNIT_GOTO_POINT, SGE_PtrParam(&kSalutePoint));
}
void SaluteMessage(VNSS_TASK* t, int32_t id, VNSS_COMPONENT*, const char*) {
  auto* s = reinterpret_cast<SALUTE*>(t);
  // Talk (id 1) reports SGM_SS_REPORT_2. Salute (id 0) gives the stored soldier the "Salute" state
  // for both halves, unless either index is unknown.
  if (id == 1) vnSSTask_Report(SGM_SS_REPORT_2);
  if (id != 0) return;
  const int32_t lower = vnTERUNIT_StateIndexA("Salute");
  const int32_t upper = vnTERUNIT_StateIndexB("Salute");
  if (lower >= 0 && upper >= 0)
    vnSSTask_SendUnit(vnUNITMAN_GetUnit(s->dwSoldier), SGM_INFANTRY_SET_POSE, lower, upper);
}

// ---- "SSC3M7INIT": where the queen stands.
void QueenCreate(VNSS_TASK* t) {
  if (const VNSS_COMPONENT* c = vnSSTask_Component(t, "QueenPoint")) {
    // The QueenPoint component's transform is copied and sent with SGM_SS_REPORT_3.
    const SPW_TRANSFORM copy = vnSS_Transform(*c);
    vnSSTask_ReportTo(t, 1, SGM_SS_REPORT_3, SGE_PtrParam(&copy));
  }
}

// ---- "SSC3M7SS1": the platoon in its launch formation.
constexpr float kLaunchScale = 1.8f;
void LaunchCreate(VNSS_TASK* t) {
  // Without a "CAM TARG" component, neither the formation nor the HUD is set.
  const VNSS_COMPONENT* c = vnSSTask_Component(t, "CAM TARG");
  if (!c) return;
  const SPW_QUAT rot{c->afRot[0], c->afRot[1], c->afRot[2], c->afRot[3]};
  const SPW_VECTOR ahead{0.0f, 1.0f, 0.0f};
  VNFORMNODE_ORDER order{};
  order.vPoint = c->vPos;
  // The component's rotation turns local +Y into the formation direction; the HUD gets the same
  // point and direction with scale 1.8.
  SPW_QuatRotateVector(&rot, &ahead, &order.vDir);
  vnUNITMAN_ApplyFormation("launch_v", &order);
  const float scale = kLaunchScale;
  vnHUD_SetInitialFormation(&order.vPoint.x, &order.vDir.x, &scale);
}
void LaunchEnded(VNSS_TASK*) { vnSSTask_Report(SGM_SS_REPORT_1); }
// Releases every fielded soldier from its sequence pose.
void LaunchDestroy(VNSS_TASK*) { ReleaseFielded(); }

}  // namespace

const VNSS_TASKROW VNSSROW_C3M1SS1 = {VNTT_SSC3M1SS1, "SSC3M1SS1", sizeof(VNSS_TASK),
    kTerranLightsNames, Count(kTerranLightsNames), VNSS_ROW_TIMER, PlatoonCreate,
    GuardedTerranMode, nullptr, PlatoonEnded, PlatoonDestroy, nullptr};
const VNSS_TASKROW VNSSROW_C3M1SS2 = {VNTT_SSC3M1SS2, "SSC3M1SS2", sizeof(SERGEANT), kSergeantNames,
    Count(kSergeantNames), VNSS_ROW_TIMER, SergeantCreate, SergeantMessage, nullptr, nullptr,
    SergeantDestroy, nullptr};
const VNSS_TASKROW VNSSROW_C3M3SS6 = {VNTT_SSC3M3SS6, "SSC3M3SS6", sizeof(EGG), kEggNames,
    Count(kEggNames), VNSS_ROW_TIMER, EggCreate, EggMessage, EggFrame, nullptr, EggDestroy, nullptr};
const VNSS_TASKROW VNSSROW_C3M6SS2 = {VNTT_SSC3M6SS2, "SSC3M6SS2", sizeof(BASE), kBaseNames,
    Count(kBaseNames), VNSS_ROW_TIMER, SmallBaseCreate, BaseMessage, BaseFrame, nullptr,
    BaseDestroy, nullptr};
// This row shares kBaseNames and BaseDestroy with SSC3M6SS2 but has only a create handler besides
// them.
const VNSS_TASKROW VNSSROW_C3M6SS3 = {VNTT_SSC3M6SS3, "SSC3M6SS3", sizeof(BASE), kBaseNames,
    Count(kBaseNames), VNSS_ROW_TIMER, BigBaseCreate, nullptr, nullptr, nullptr, BaseDestroy,
    nullptr};
const VNSS_TASKROW VNSSROW_C3M6SS5 = {VNTT_SSC3M6SS5, "SSC3M6SS5", sizeof(SALUTE), kSaluteNames,
    Count(kSaluteNames), VNSS_ROW_TIMER, SaluteCreate, SaluteMessage, SaluteFrame, nullptr,
    nullptr, nullptr};
// With no message names, a count of 0 and VNSS_ROW_NO_BIND, this task only runs QueenCreate.
const VNSS_TASKROW VNSSROW_C3M7INIT = {VNTT_SSC3M7INIT, "SSC3M7INIT", sizeof(VNSS_TASK), nullptr,
    0, VNSS_ROW_NO_BIND, QueenCreate, nullptr, nullptr, nullptr, nullptr, nullptr};
const VNSS_TASKROW VNSSROW_C3M7SS1 = {VNTT_SSC3M7SS1, "SSC3M7SS1", sizeof(VNSS_TASK),
    kTerranLightsNames, Count(kTerranLightsNames), VNSS_ROW_TIMER, LaunchCreate, GuardedTerranMode,
    nullptr, LaunchEnded, LaunchDestroy, nullptr};
