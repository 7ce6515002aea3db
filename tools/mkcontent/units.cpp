// Writes an attribute row for every unit type, by kind, and a modifier matrix over a few damage
// and target classes.
#include "tools/mkcontent/units.h"

#include <map>
#include <string_view>

#include "engine/kernel/tasktypes.h"
#include "platform/trace.h"
#include "terran/infantry.h"
#include "tools/writers/unitattr_writer.h"
#include "world/unittype/unittype.h"

namespace {

// Unit flag bits the unit manager acts on.
constexpr uint32_t kWeapon = 0x8;
constexpr uint32_t kItem = 0x40;
constexpr uint32_t kProjectile = 0x80;
constexpr uint32_t kSoldier = 0x10000;
constexpr uint32_t kCreature = 0x20000;
constexpr uint32_t kMover = 0x80000;
constexpr uint32_t kFlight = 0x100000;
constexpr uint32_t kObserver = 0x200000;
constexpr uint32_t kObservable = 0x400000;
constexpr uint32_t kUpdate = 0x2000000;
constexpr uint32_t kPosition = 0x4000000;
constexpr uint32_t kFrameExtra = 0x8000000;
constexpr uint32_t kSelectable = 0x10000000;
// Bodies that walk on a mover: each frame they answer where the mover put them, then place and
// animate their model there.
constexpr uint32_t kBody = kPosition | kFrameExtra;

// Indices into VNWRITE_UNITATTR::floats (attribute value minus 11) and ::ints.
constexpr size_t kRank = 1;
constexpr size_t kArmour = 2, kHealth = 3, kRange = 4, kPsiEnergy = 5, kSpeed = 6, kImpulse = 7;
constexpr size_t kStunResistance = 9, kAccel = 10, kRadius = 11, kTurnRate = 13;
constexpr size_t kGateReach = 15, kArrival = 16, kLinkType = 17;
// 1.0 makes a bug a specimen the capture ship lifts (value 12).
constexpr size_t kCaptureTarget = 1;
// A weapon's shots a second and what each takes from its round; an ammunition item's rounds and
// what one round holds.
constexpr size_t kRate = 5, kShotCharge = 8, kRounds = 4, kRoundAmount = 8;
// The rounds a weapon goes out with, unsuited (value 7, the ints' index of an item's rounds).
constexpr size_t kCapacity = kRounds;
constexpr int32_t kLauncherShells = 10;
// A holder's accuracy (value 11).
constexpr size_t kAccuracy = 0;

enum Kind { kAmmo, kBug, kFeature, kShot, kSuit, kTrooper, kCivilian, kGun, kGear, kVehicle, kCam };

Kind KindOf(int32_t t) {
  if (t <= 12 || t == 210) return kAmmo;
  if (t <= 28) return kBug;
  if (t <= 71) return kFeature;
  if (t <= 91) return kShot;
  if (t <= 109) return kSuit;
  if ((t >= 110 && t <= 115) || (t >= 139 && t <= 142)) return kCivilian;
  if (t <= 138 || t >= 211) return kTrooper;
  if (t == 195 || t == 196 || (t >= 203 && t <= 209)) return kGear;
  if (t <= 200) return kGun;
  return t == 201 ? kVehicle : kCam;
}

// Weapons and the ammunition each is supplied with.
const std::map<int32_t, int32_t> kAmmoOf = {
    {156, 7}, {157, 7}, {158, 1}, {159, 1}, {160, 2}, {161, 2}, {165, 0}, {166, 0},
    {167, 7}, {168, 7}, {169, 3}, {170, 4}, {171, 4}, {172, 5}, {173, 5}, {176, 8},
    {177, 8}, {178, 8}, {179, 8}, {185, 10}, {186, 11}, {187, 11}, {188, 9}, {189, 9},
    {190, 7}, {191, 7}, {192, 210}, {197, 12}};
// The projectile a round of the ammunition launches: grenades, mines, missiles, nuclear missiles.
// The special rounds of the capture guns launch the capture net.
const std::map<int32_t, int32_t> kProjectileOf = {{2, 80}, {3, 82}, {4, 83}, {5, 86}, {11, 89}};
// Shots a second of the guns and launchers that keep to one: the chain cannon, the grenade and
// pheromone launchers, the light rifle, the revolver, the shotgun, the smart rifle and the bolt
// guns, whose bolts fly on the update too. Their clocks run on the per-frame update, which their
// rows ask for.
const std::map<int32_t, float> kShotsPerSecond = {
    {156, 10.0f}, {157, 10.0f}, {160, 1.0f}, {161, 1.5f}, {167, 4.0f}, {168, 5.0f},
    {174, 1.0f},  {175, 1.0f},  {185, 2.0f}, {188, 1.0f}, {189, 1.5f}, {190, 6.0f}, {191, 8.0f},
    // The bolt guns: the light cannon, the plasma cannon and the plasma gun.
    {165, 4.0f},  {166, 5.0f},  {176, 2.0f}, {177, 3.0f}, {178, 2.0f}, {179, 3.0f},
    // The missile launchers, the nuclear ones slower, and the capture guns.
    {170, 0.5f},  {171, 0.5f},  {172, 0.2f}, {173, 0.2f}, {186, 0.5f}, {187, 0.5f}};
// Creatures and their natural weapons.
const std::map<int32_t, std::vector<int32_t>> kBugWeapons = {
    {15, {144}}, {16, {148}}, {17, {152}}, {18, {154}}, {19, {145}}, {20, {163}}, {21, {153}},
    {22, {146, 150}}, {23, {147, 149}}, {24, {155}}, {25, {193}}, {26, {148}}, {13, {182, 181}},
    {14, {182, 181}}};
// The Cortex's two psychic attacks (the psychokinetic blow and the seizing of a mind) and the
// energy each takes.
const std::map<int32_t, float> kPsychicCost = {{182, 10.0f}, {181, 30.0f}};
// Soldiers' default weapons.
const std::map<int32_t, int32_t> kSoldierWeapon = {
    {92, 176}, {93, 176}, {94, 188}, {95, 188}, {96, 188}, {97, 188}, {98, 156}, {99, 156},
    {100, 190}, {101, 190}, {102, 190}, {103, 190}, {104, 156}, {105, 156}, {106, 165},
    {107, 165}, {108, 167}, {109, 167}, {118, 190}, {119, 190}, {120, 167}, {121, 167},
    {122, 190}, {123, 167}, {128, 190}, {129, 190}, {130, 190}, {131, 190}, {132, 190},
    {133, 190}, {134, 190},
    {124, 192}, {125, 192}, {126, 167}, {127, 167}, {211, 190}, {212, 190}, {213, 190}};

// The fighting bugs' own bodies: the rhino big and armoured, the royal warrior above the
// warrior, the spit bug small and light. The blister bomber and the consort are quick and take a
// platoon's fire for seconds, so that they reach the soldiers: the bomber to burst among them
// once half its health is gone, the consort to arc its sparks. Health, armour, scale and speed
// (km/h).
struct BugBody {
  int32_t type;
  float health, armour, radius, speedKmh;
};
constexpr BugBody kFightingBugs[] = {
    {VN_UNIT_TYPE_BUG_RHINO, 400.0f, 120.0f, 2.5f, 24.0f},
    {VN_UNIT_TYPE_BUG_ROYALWARRIOR, 250.0f, 60.0f, 1.5f, 22.0f},
    {VN_UNIT_TYPE_BUG_SPITBUG, 80.0f, 10.0f, 0.8f, 16.0f},
    {VN_UNIT_TYPE_BUG_WARRIOR, 100.0f, 20.0f, 1.0f, 20.0f},
    {VN_UNIT_TYPE_BUG_BLISTERBOMBER, 3000.0f, 0.0f, 1.0f, 40.0f},
    {VN_UNIT_TYPE_BUG_CONSORT, 4000.0f, 0.0f, 1.0f, 30.0f}};

void Body(VNWRITE_UNITATTR& r, float health, float armour, float range, float radius) {
  r.floats[kHealth] = health;
  r.floats[kArmour] = armour;
  r.floats[kRange] = range;
  r.floats[kRadius] = radius;
}

void Mover(VNWRITE_UNITATTR& r, float speedKmh) {
  r.floats[kSpeed] = speedKmh;
  r.floats[kStunResistance] = 1.0f;
  r.floats[kAccel] = 8.0f;  // up to a run in about half a second
  r.floats[kLinkType] = 1.0f;
  // A full turn a second; gates nearer than a stride are passed by; a stop within a metre of
  // the goal counts as there.
  r.floats[kTurnRate] = 6.2831855f;
  r.floats[kGateReach] = 2.0f;
  r.floats[kArrival] = 1.0f;
}

// The Cortex and the Graven: big, slow and hard to push about, with the psychic energy that
// pays for their attacks and outweighs a soldier's mind.
void CortexBody(VNWRITE_UNITATTR& r) {
  Body(r, 600.0f, 100.0f, 60.0f, 3.0f);
  r.floats[kSpeed] = 5.0f;
  r.floats[kPsiEnergy] = 100.0f;
  r.floats[kStunResistance] = 50.0f;
}

// What a weapon or a shot deals: changes to its target's health and armour, negative for harm.
void Damage(VNWRITE_UNITATTR& r, float health, float armour, float range) {
  r.floats[kHealth] = health;
  r.floats[kArmour] = armour;
  r.floats[kRange] = range;
  r.floats[kSpeed] = 1.0f;  // damage divisor
  r.floats[kImpulse] = 0.5f;
}

// The projectiles that fly themselves: which of the update (531), move (532) and after-move (533)
// messages each gets, its speed (units a second) and size (the model's scale), and the reach of
// its blast. The speed also divides what a hit deals, so the blasts' amounts are multiplied by it.
void Projectile(VNWRITE_UNITATTR& r) {
  const struct {
    int32_t type;
    uint32_t flags;
    float speed, size, reach, health;
  } kProjectiles[] = {
      {VN_UNIT_TYPE_PROJECTILE_BUGPLASMA, kUpdate | kPosition, 40.0f, 1.0f, 0.0f, 0.0f},
      {VN_UNIT_TYPE_PROJECTILE_GRENADE_0, kObserver | kUpdate | kPosition | kFrameExtra, 25.0f, 0.4f, 6.0f, -40.0f},
      {VN_UNIT_TYPE_PROJECTILE_GRENADE_1, kObserver | kUpdate | kPosition | kFrameExtra, 30.0f, 0.4f, 8.0f, -60.0f},
      {VN_UNIT_TYPE_PROJECTILE_MINE_0, kObserver | kUpdate | kPosition, 1.0f, 0.5f, 8.0f, -80.0f},
  };
  for (const auto& p : kProjectiles) {
    if (p.type != r.type) continue;
    r.flags = kProjectile | p.flags;
    r.floats[kSpeed] = p.speed;
    r.floats[kRadius] = p.size;
    r.floats[kRange] = p.reach;
    r.floats[kHealth] = p.health * p.speed;
    r.floats[kArmour] *= p.speed;
  }
}

// The guided projectiles fly on flight movers that they steer: missiles and bombs at 90 km/h,
// nuclear missiles at 60 with a wide blast; their launchers' fuel reach (value 13) carries them
// 150 units.
void Missile(VNWRITE_UNITATTR& r) {
  constexpr uint32_t kGuided = kProjectile | kMover | kFlight | kObserver | kUpdate | kPosition |
                               kFrameExtra;
  constexpr float kFuelReach = 150.0f;
  const int32_t t = r.type;
  const bool nuke = t >= VN_UNIT_TYPE_PROJECTILE_NUKE_0 && t <= VN_UNIT_TYPE_PROJECTILE_NUKE_2;
  const bool missile = (t >= VN_UNIT_TYPE_PROJECTILE_MISSILE_0 && t <= VN_UNIT_TYPE_PROJECTILE_MISSILE_2) ||
                       (t >= VN_UNIT_TYPE_PROJECTILE_BOMB_0 && t <= VN_UNIT_TYPE_PROJECTILE_BOMB_3);
  if (t >= VN_UNIT_TYPE_WEAPON_MISSILE_0 && t <= VN_UNIT_TYPE_WEAPON_NUKEMISSILE_1)
    r.floats[kArmour] = kFuelReach;
  if (!nuke && !missile) return;
  r.flags = kGuided;
  r.floats[kSpeed] = nuke ? 60.0f : 90.0f;
  r.floats[kAccel] = 1000.0f;  // at full speed from the launch
  r.floats[kTurnRate] = 2.5f;
  r.floats[kRadius] = 0.3f;
  r.floats[kRange] = nuke ? 12.0f : 6.0f;
  // The speed divides what a hit deals.
  r.floats[kHealth] = (nuke ? -200.0f : -50.0f) * r.floats[kSpeed];
  r.floats[kArmour] = -20.0f * r.floats[kSpeed];
}

// The engineer's mine layer lays a row of four mines a second, each a unit of its round; nerve
// gas hurts what stands within 8 of its bug hole every second it burns; the nova bomb blasts
// what stands within 20 of it once. They are updated each frame and deal damage as weapons do.
void Explosives(VNWRITE_UNITATTR& r) {
  if (r.type == VN_UNIT_TYPE_WEAPON_MINE) {
    r.flags |= kUpdate;
    r.floats[kRate] = 1.0f;
    r.floats[kShotCharge] = -4.0f;
  } else if (r.type == VN_UNIT_TYPE_TECH_NERVEGAS) {
    r.flags |= kWeapon | kUpdate;
    Damage(r, -10.0f, -5.0f, 8.0f);
    r.floats[kSpeed] = 0.0f;  // no divisor: the damage is per second of gas
  } else if (r.type == VN_UNIT_TYPE_TECH_NOVABOMB) {
    r.flags |= kWeapon | kUpdate;
    Damage(r, -300.0f, -100.0f, 20.0f);
  }
}

// The launchers reach beyond their nearest shots (30 for missiles, 50 for nuclear missiles) and
// within their missiles' fuel; the capture gun reaches 40. The capture net chases its bug at twice
// its speed, 48 a second, faster than a hopper's 35 at most: a slower net trailed a hopper that
// flew off and closed on it far away and high up, out of the captor's view. It closes on the bug
// as a net 100 strong that loses 2.5 a second (its value 16 in hundredths).
void Launchers(VNWRITE_UNITATTR& r) {
  const int32_t t = r.type;
  if (t == VN_UNIT_TYPE_WEAPON_MISSILE_0 || t == VN_UNIT_TYPE_WEAPON_MISSILE_1) r.floats[kRange] = 120.0f;
  if (t == VN_UNIT_TYPE_WEAPON_NUKEMISSILE_0 || t == VN_UNIT_TYPE_WEAPON_NUKEMISSILE_1) r.floats[kRange] = 140.0f;
  if (t == VN_UNIT_TYPE_WEAPON_SPECIMENCAPTURE_0 || t == VN_UNIT_TYPE_WEAPON_SPECIMENCAPTURE_1)
    r.floats[kRange] = 40.0f;
  if (t != VN_UNIT_TYPE_PROJECTILE_CAPTURE_0 && t != VN_UNIT_TYPE_PROJECTILE_CAPTURE_1) return;
  r.flags = kProjectile | kUpdate | kPosition | kFrameExtra;
  Body(r, 100.0f, 0.0f, 0.0f, 0.5f);
  r.floats[kSpeed] = 24.0f;
  r.floats[kPsiEnergy] = 250.0f;
}

// The bug explosion is updated while it fades and blasts what stands within 8 of it; the
// consort's sparks burn what they reach within 20, every frame. The rhino's charge forgets whom it
// struck on the update and strikes what it meets within 4; the spitting bug lobs within 30.
// How far past its own edge a claw strikes, and a rhino's.
constexpr float kClawReach = 2.5f, kRhinoClawReach = 4.0f;

void BugWeapons(VNWRITE_UNITATTR& r) {
  if (r.type == VN_UNIT_TYPE_WEAPON_BUGEXPLODE) {
    r.flags |= kUpdate;
    Damage(r, -60.0f, -20.0f, 8.0f);
  } else if (r.type == VN_UNIT_TYPE_WEAPON_BUGSPARK) {
    r.flags |= kUpdate;
    Damage(r, -2.0f, -1.0f, 20.0f);
  } else if (r.type == VN_UNIT_TYPE_WEAPON_BUG_RHINOCHARGE) {
    r.flags |= kUpdate;
    Damage(r, -40.0f, -20.0f, 4.0f);
  } else if (r.type == VN_UNIT_TYPE_WEAPON_BUGSPIT_0) {
    Damage(r, 0.0f, 0.0f, 30.0f);
  } else if (r.type >= VN_UNIT_TYPE_WEAPON_BUG_CLAW_CHAMELEON &&
             r.type <= VN_UNIT_TYPE_WEAPON_BUG_POUNCE_ROYALWARRIOR) {
    // A claw strikes what stands against the bug: a gun's reach let a warrior cut a soldier down
    // from twenty units off. The rhino's reach clears its own broad body.
    r.floats[kRange] = r.type == VN_UNIT_TYPE_WEAPON_BUG_CLAW_RHINO ? kRhinoClawReach : kClawReach;
  }
}

// The airstrike flies its run and the micro-rocket salvo its rockets on the per-frame update, the
// salvo's trails on the after-move; each burst hurts what stands within the range of its point.
void AirSupport(VNWRITE_UNITATTR& r) {
  if (r.type == VN_UNIT_TYPE_WEAPON_AIRSTRIKE) {
    r.flags |= kUpdate;
    Damage(r, -40.0f, -15.0f, 8.0f);
  } else if (r.type == VN_UNIT_TYPE_WEAPON_MICROROCKETS) {
    r.flags |= kUpdate | kFrameExtra;
    Damage(r, -25.0f, -10.0f, 5.0f);
  }
}

// The sniper rifle reaches far and hits hard, a shot every two seconds, updated each frame for its
// clock and scope; the Mist soldiers who carry it aim true.
void Sniper(VNWRITE_UNITATTR& r) {
  if (r.type == VN_UNIT_TYPE_WEAPON_SNIPER) {
    r.flags |= kUpdate;
    Damage(r, -60.0f, -20.0f, 150.0f);
    r.floats[kRate] = 0.5f;
  }
  if (r.type == VN_UNIT_TYPE_TERRAN_MIST || r.type == VN_UNIT_TYPE_TERRAN_MIST_FEM) r.floats[kAccuracy] = 90.0f;
}

// The flame streams move their particles each frame at their flame speed (value 17), which also
// divides what a frame's burn deals, so the amounts are multiplied by it; the trooper's flame
// thrower reports what it burns to its holder and burns a round of fuel in ten seconds.
void FlameWeapons(VNWRITE_UNITATTR& r) {
  const struct {
    int32_t type;
    uint32_t flags;
    float reach, speed, health, armour;
  } kFlames[] = {
      {VN_UNIT_TYPE_WEAPON_FLAME_0, kSoldier, 15.0f, 15.0f, -1.5f, -0.5f},
      {VN_UNIT_TYPE_WEAPON_FLAME_1, kSoldier, 18.0f, 18.0f, -2.0f, -0.7f},
      {VN_UNIT_TYPE_WEAPON_TANKERFLAME, 0, 20.0f, 12.0f, -1.5f, -0.5f},
      {VN_UNIT_TYPE_WEAPON_BUGFART, 0, 14.0f, 10.0f, -1.0f, -0.5f},
  };
  for (const auto& f : kFlames) {
    if (f.type != r.type) continue;
    r.flags |= kUpdate | f.flags;
    r.floats[kRange] = f.reach;
    r.floats[kSpeed] = f.speed;
    r.floats[kHealth] = f.health * f.speed;
    r.floats[kArmour] = f.armour * f.speed;
    r.floats[kShotCharge] = -1.0f;
  }
}

// The spitting bug's globule splashes what stands within 4 of its burst; the flame manager burns
// what stands in its spots by the second (no divisor). The larval spit reaches 15; the shock
// projector reaches 15, hurts worker bugs by the second and dazes others 3 s a second of arc.
void SpitAndShock(VNWRITE_UNITATTR& r) {
  switch (r.type) {
    case VN_UNIT_TYPE_PROJECTILE_BUGSPIT:
      r.flags = kProjectile | kPosition;
      Damage(r, -25.0f, -10.0f, 4.0f);
      break;
    case VN_UNIT_TYPE_PROJECTILE_FLAME_MANAGER:
      r.flags = kProjectile | kUpdate;
      Damage(r, -20.0f, -5.0f, 5.0f);
      r.floats[kSpeed] = 0.0f;
      break;
    case VN_UNIT_TYPE_WEAPON_LARVALSPIT_0:
    case VN_UNIT_TYPE_WEAPON_LARVALSPIT_1:
      r.flags |= kUpdate;
      Damage(r, -8.0f, -2.0f, 15.0f);
      break;
    case VN_UNIT_TYPE_WEAPON_ENGSHOCK:
      r.flags |= kUpdate;
      Damage(r, -30.0f, -10.0f, 15.0f);
      r.floats[kSpeed] = 0.0f;
      r.floats[kRate] = 3.0f;
      break;
    default: break;
  }
}

// The frame messages of the placed classes that act on them: the update (531), the position
// report (532) that keeps a unit on the grid blasts search, and the after-move (533) that puts a
// model where its unit stands. A feature's bar and fading wreck, a door's bar, a pop-up target's
// rise and fall, the teleporter's charge and jump, the ammunition dump's refill, a dome's rise and
// fall; props follow whoever lifts them; the thrown rock hurts what it sights on its way. A fort
// wall's frame does nothing.
uint32_t FrameMessagesOf(int32_t t) {
  const VNUNIT_TYPE* info = vnUNITMAN_GetTypeInfo(t);
  if (!info) return 0;
  switch (info->nClassId) {
    case VNTT_FEATURE_UNIT:
    case VNTT_PE_TELEPORTER:
    case VNTT_PE_AMMO_DUMP:
    case VNTT_DOME: return kUpdate;
    case VNTT_DROPCAPSULE:
    case VNTT_POPTARGET: return kUpdate | kPosition | kFrameExtra;
    case VNTT_PE_PROP: return kFrameExtra;
    case VNTT_BIGROCK: return kObserver | kUpdate | kPosition | kFrameExtra;
    case VNTT_WEAPON_TWINGUN: return kUpdate;
    case VNTT_VEHICLE_TRANSPORT: return kPosition;
    default: return 0;
  }
}

VNWRITE_UNITATTR Row(int32_t t) {
  VNWRITE_UNITATTR r;
  r.type = t;
  const auto weapon = kSoldierWeapon.find(t);
  switch (KindOf(t)) {
    case kAmmo:
      r.flags = kItem;
      r.supply = 1.0f;
      r.ints[kRounds] = 5;
      // A launcher's round is one grenade: each shell loads the next.
      r.floats[kRoundAmount] = t == 2 ? 1.0f : 10.0f;
      if (auto p = kProjectileOf.find(t); p != kProjectileOf.end()) r.linked = {p->second};
      break;
    case kBug:
      r.flags = kCreature | kMover | kObserver | kObservable | kUpdate | kBody |
                (t == 19 ? kFlight : 0);
      // The tanker is a big bug: its remains leave an obstacle of the path network.
      Body(r, 100.0f, 20.0f, 60.0f, t == VN_UNIT_TYPE_BUG_TANKER ? 3.0f : 1.0f);
      Mover(r, 20.0f);
      // The bugs a capture gun may net are the ones the capture ship lifts.
      if (t == VN_UNIT_TYPE_BUG_CORTEX || (t >= VN_UNIT_TYPE_BUG_CHAMELEON && t <= VN_UNIT_TYPE_BUG_LARVAL) ||
          t == VN_UNIT_TYPE_BUG_ROYALWARRIOR || t == VN_UNIT_TYPE_BUG_SPITBUG || t >= VN_UNIT_TYPE_BUG_WARRIOR)
        r.floats[kCaptureTarget] = 1.0f;
      for (const BugBody& b : kFightingBugs)
        if (b.type == t) {
          Body(r, b.health, b.armour, 60.0f, b.radius);
          r.floats[kSpeed] = b.speedKmh;
        }
      if (auto w = kBugWeapons.find(t); w != kBugWeapons.end()) r.linked = w->second;
      // A daze (a negative amount, the shock projector's) stuns by the amount over the
      // resistance; the Cortex and the Graven shrug it off.
      r.floats[kStunResistance] = -1.0f;
      if (t == 13 || t == 14) CortexBody(r);
      break;
    case kFeature:
      // A teleporter's pad takes no hurt: sighted, it would be a target no shot ends, at which a
      // soldier by it fires for good and on which an aggressive one stops whatever his order.
      // Nor are a burst bug's gibs, which come to rest around it: soldiers would fire at the
      // debris of every burst rather than at what is left to fight.
      r.flags = t == VN_UNIT_TYPE_PE_TELEPORTER || t == VN_UNIT_TYPE_PE_GIB_PLASMA ||
                        t == VN_UNIT_TYPE_PE_GIB_TANKER
                    ? 0u
                    : kObservable;
      Body(r, 200.0f, 50.0f, 0.0f, 2.0f);
      break;
    case kShot: r.flags = kProjectile | kUpdate; Damage(r, -30.0f, -10.0f, 10.0f); break;
    case kSuit:
    case kTrooper:
      r.flags = kSoldier | kMover | kObserver | kObservable | kUpdate | kBody | kSelectable;
      r.ints[kRank] = KindOf(t) == kSuit ? (t - 92) / 2 % 3 : 0;
      Body(r, KindOf(t) == kSuit ? 300.0f : 100.0f, KindOf(t) == kSuit ? 200.0f : 0.0f, 80.0f,
           KindOf(t) == kSuit ? 1.2f : 0.8f);
      Mover(r, KindOf(t) == kSuit ? 12.0f : 15.0f);
      if (weapon != kSoldierWeapon.end()) r.linked = {weapon->second};
      if (t == 126 || t == 127 || t == 132) r.floats[kPsiEnergy] = 100.0f;  // the psychics
      break;
    case kCivilian:
      r.flags = kMover | kObservable | kUpdate | kBody;
      // The scientists walk into the areas a mission waits for, as its soldiers do.
      if (t == VN_UNIT_TYPE_TERRAN_SCIENTIST || t == VN_UNIT_TYPE_TERRAN_SCIENTIST_FEM)
        r.flags |= kSoldier;
      Body(r, 50.0f, 0.0f, 40.0f, 0.8f);
      Mover(r, 10.0f);
      break;
    case kGun:
      r.flags = kWeapon;
      Damage(r, -20.0f, -10.0f, 50.0f);
      if (auto rate = kShotsPerSecond.find(t); rate != kShotsPerSecond.end()) {
        r.flags |= kUpdate;
        // The light rifle's class reads its rate as the seconds between shots.
        const bool interval = t == 167 || t == 168;
        r.floats[kRate] = interval ? 1.0f / rate->second : rate->second;
      }
      // The grenade and missile launchers are the squads' artillery: the panel offers them for
      // it, and only an artillery order takes a launcher up against a target.
      if (t == 160 || t == 161 || t == 170 || t == 171) r.supply = 1.0f;
      // A grenade launcher goes out with ten shells: a bug hole's guards take about half the
      // shells fired at it, and four launchers bring down C1M2's four holes.
      if (t == 160 || t == 161) r.ints[kCapacity] = kLauncherShells;
      r.floats[kShotCharge] = -1.0f;
      if (auto cost = kPsychicCost.find(t); cost != kPsychicCost.end()) r.floats[kPsiEnergy] = cost->second;
      if (auto a = kAmmoOf.find(t); a != kAmmoOf.end()) r.linked = {a->second};
      break;
    case kGear: r.flags = kItem; r.supply = 1.0f; break;
    case kVehicle:
      r.flags = kMover | kObservable | kUpdate;
      Body(r, 500.0f, 300.0f, 0.0f, 4.0f);
      Mover(r, 30.0f);
      break;
    case kCam:
      // The camera flies its model itself and puts the view there each frame.
      r.flags = kObserver | kUpdate | kFrameExtra;
      Body(r, 100.0f, 0.0f, 100.0f, 0.3f);
      Mover(r, 20.0f);
      break;
  }
  Projectile(r);
  Missile(r);
  Launchers(r);
  BugWeapons(r);
  Explosives(r);
  AirSupport(r);
  Sniper(r);
  FlameWeapons(r);
  SpitAndShock(r);
  r.flags |= FrameMessagesOf(t);
  // Bug holes look about them each frame, stand 400 strong and notice soldiers within 60.
  if (t == VN_UNIT_TYPE_PE_BUGHOLE) {
    r.flags |= kUpdate;
    Body(r, 400.0f, 0.0f, 60.0f, 3.0f);
  }
  // What a psychic pays to seize a creature or to sense a bug hole; the Cortex and the Graven
  // keep their own energy for their attacks.
  if (KindOf(t) == kBug && t != VN_UNIT_TYPE_BUG_CORTEX && t != VN_UNIT_TYPE_BUG_GRAVEN)
    r.floats[kPsiEnergy] = 40.0f;
  if (t == VN_UNIT_TYPE_PE_BUGHOLE) r.floats[kPsiEnergy] = 50.0f;
  // The women of the infantry and the civilians wear the "fe" models.
  const VNUNIT_TYPE* info = vnUNITMAN_GetTypeInfo(t);
  if ((KindOf(t) == kTrooper || KindOf(t) == kCivilian) && info &&
      std::string_view(info->pszName).ends_with("_FEM"))
    r.flags |= VNINFANTRY_ROW_FEMALE;
  return r;
}

// Damage classes (matrix rows) and target classes (columns).
enum DamageRow { kBullet, kPlasma, kBlast, kFlame, kClaw, kAcid };
enum TargetCol { kArmoured, kPerson, kSmallBug, kBigBug, kStructure };

int32_t DamageRowOf(int32_t t) {
  if (t == 76 || t == 153 || t == 176 || t == 177 || t == 178 || t == 179) return kPlasma;
  if ((t >= 72 && t <= 75) || (t >= 80 && t <= 88) || t == 151 || t == 160 || t == 161 ||
      (t >= 169 && t <= 173) || t == 196 || t == 197) {
    return kBlast;
  }
  if (t == 79 || t == 158 || t == 159 || t == 193) return kFlame;
  if (t >= 144 && t <= 150) return kClaw;
  if (t == 77 || t == 78 || t == 152 || t == 154 || t == 155 || t == 163 || t == 164) return kAcid;
  const Kind k = KindOf(t);
  return k == kGun || k == kShot ? kBullet : -1;
}

int32_t TargetColOf(int32_t t) {
  switch (KindOf(t)) {
    case kSuit: return kArmoured;
    case kTrooper:
    case kCivilian: return kPerson;
    case kBug: return (t == 13 || t == 22 || t == 23 || t == 25) ? kBigBug : kSmallBug;
    case kFeature:
    case kVehicle: return kStructure;
    default: return -1;
  }
}

VNWRITE_WEAPONMODS Mods() {
  VNWRITE_WEAPONMODS m;
  for (auto& row : m.matrix) row.fill(1.0f);
  m.matrix[kBullet][kArmoured] = 0.5f;
  m.matrix[kBullet][kStructure] = 0.25f;
  m.matrix[kPlasma][kBigBug] = 1.5f;
  m.matrix[kBlast][kStructure] = 2.0f;
  m.matrix[kFlame][kSmallBug] = 1.5f;
  m.matrix[kFlame][kStructure] = 0.1f;
  m.matrix[kClaw][kArmoured] = 0.75f;
  m.matrix[kClaw][kPerson] = 1.25f;
  m.matrix[kAcid][kArmoured] = 1.25f;
  for (int32_t t = 0; t < VNWRITE_UNIT_TYPES; ++t) {
    m.rowOfType[static_cast<size_t>(t)] = DamageRowOf(t);
    m.colOfType[static_cast<size_t>(t)] = TargetColOf(t);
  }
  return m;
}

// The platoon manager's bits of the rows a soldier may take: hand items, suits (with their slot
// class, the tier of the suit), specialist types and tech items; none asks a level above the
// first.
constexpr uint32_t kCarried = 0x1, kWoman = 0x2, kSuitBit = 0x4, kHand = 0x8, kSpecialist = 0x10,
                   kTech = 0x20;
constexpr int32_t kLeastLevel = 1;
constexpr size_t kMinLevel = 2;  // ints index of attribute value 4

bool IsSpecialistType(int32_t t) {
  return (t >= VN_UNIT_TYPE_TERRAN_COMBATENG && t <= VN_UNIT_TYPE_TERRAN_MEDIC_FEM) ||
         (t >= VN_UNIT_TYPE_TERRAN_MIST && t <= VN_UNIT_TYPE_TERRAN_PSYCHIC_FEM);
}
bool IsHandItem(int32_t t) {
  return KindOf(t) == kGun && t != VN_UNIT_TYPE_WEAPON_AIRSTRIKE && DamageRowOf(t) != kClaw;
}

void PlatoonBits(VNWRITE_UNITATTR& r) {
  const int32_t t = r.type;
  if (KindOf(t) == kSuit) {
    const int32_t tier = (t - VN_UNIT_TYPE_SUIT_COMMAND_0) / 2 % 3;
    r.flags |= kCarried | kSuitBit | ((t - VN_UNIT_TYPE_SUIT_COMMAND_0) % 2 ? kWoman : 0);
    r.value10 = tier;
  } else if (IsSpecialistType(t)) {
    r.flags |= kCarried | kSpecialist;
  } else if (IsHandItem(t)) {
    r.flags |= kCarried | kHand;
    r.ints[kMinLevel] = kLeastLevel;
  } else if (KindOf(t) == kGear) {
    r.flags |= kCarried | kTech;
    r.ints[kMinLevel] = kLeastLevel;
  }
}

// The seven stats among the floats (attribute values 18, 11, 15, 14, 17, 16 and 13).
constexpr size_t kStatFloats[] = {7, 0, 4, 3, 6, 5, 2};

// A suit's or a specialist's stats are what it adds to the plain soldier who wears it or trains
// for it: the unit manager and the platoon manager both add them to the soldier's own.
void StatsOverTheSoldier(VNWRITE_UNITATTR& r, const VNWRITE_UNITATTR& soldier) {
  if (!(r.flags & kSoldier) || !(r.flags & (kSuitBit | kSpecialist))) return;
  for (size_t i : kStatFloats) r.floats[i] -= soldier.floats[i];
}

}  // namespace

bool vnMKCONTENT_Units(const std::string& root) {
  std::vector<VNWRITE_UNITATTR> rows;
  const VNWRITE_UNITATTR soldier = Row(VN_UNIT_TYPE_TERRAN_ZR_0);
  for (int32_t t = 0; t < VNWRITE_UNIT_TYPES; ++t) {
    rows.push_back(Row(t));
    PlatoonBits(rows.back());
    StatsOverTheSoldier(rows.back(), soldier);
  }
  if (!vnWRITE_UnitAttrs(root, rows) || !vnWRITE_WeaponMods(root, Mods())) {
    PLAT_Trace("vnMKCONTENT_Units: the unit attribute files could not be written\n");
    return false;
  }
  return true;
}
