#pragma once
// The bug AI record at the front of every bug class instance, the bug message protocol that
// bug holes, zones, scripts and other bugs steer bugs with, and the routines the bug classes
// share: the common handler, the per-frame AI step, targets, noises, leaps and turning.
#include <cstddef>
#include <cstdint>

#include "engine/kernel/kernel.h"
#include "engine/math/vecmath.h"
#include "engine/memory/lists.h"
#include "world/unitman/unitman.h"
#include "world/unitman/unitmsg.h"

struct BSTAR_Node;
struct SPW_DOBJECT;
struct SPW_SPRITE;
struct VNAMBUSHZONE;
struct VNDAMAGE;
struct VNMARKER;
struct VNMOVER_REQUEST;
struct VNPATROLZONE;
struct VNSHADOW;
struct VNUNIT;
struct VNUNIT_GROUP;

// The bug protocol: what a bug's common handler answers (the class handler passes it every
// message it does not handle itself).
constexpr int32_t SGM_BUG_ARRIVED = 44;              // from the mover: the walk ended
constexpr int32_t SGM_BUG_COMPARE_RESISTANCE = 47;   // p2 a record naming a task; 0 or 1
constexpr int32_t SGM_BUG_CHECK_NAME = 48;           // p2 a named record; 0 or 1
constexpr int32_t SGM_BUG_RUN_REQUEST = 53;          // from the mover: p1 the leap's request
constexpr int32_t SGM_BUG_APPLY_TEXT = 300;  // p1 the VNPLACE_COMMANDBLOCK of the bug text file
constexpr int32_t SGM_BUG_GET_POSITION = 532;        // the address of `newPosition`
constexpr int32_t SGM_BUG_GET_FIRST_ATTACHMENT = 534;
constexpr int32_t SGM_BUG_GET_FACING = 536;          // p1 3 floats out
constexpr int32_t SGM_BUG_DAMAGED = 537;
constexpr int32_t SGM_BUG_IS_DEAD = 540;
constexpr int32_t SGM_BUG_IS_AIRBORNE = 541;
constexpr int32_t SGM_BUG_TARGETED = 554;            // to a unit the bug takes as its target
constexpr int32_t SGM_BUG_RELEASED = 555;            // to a unit the bug no longer targets
constexpr int32_t SGM_BUG_HIT = 556;                 // p1 amount (float bits)
constexpr int32_t SGM_BUG_HAND_OVER = 560;           // p1 the object
constexpr int32_t SGM_BUG_CHANGE_SIDE = 561;         // p1 amount (float bits), p2 player bit
constexpr int32_t SGM_BUG_SET_HOME_HOLE = 571;       // p1 the bug hole's unit id
constexpr int32_t SGM_BUG_GET_HOME_HOLE = 572;
constexpr int32_t SGM_BUG_DYING_AT = 586;            // p1 the body's position; answered 1
constexpr int32_t SGM_BUG_GET_CARRIED = 588;         // the unit id of what holds the bug, 0 none
constexpr int32_t SGM_BUG_GET_AIM_POINT = 589;       // p1 3 floats out
constexpr int32_t SGM_BUG_SET_AIRBORNE = 590;        // p1 1 on
constexpr int32_t SGM_BUG_HOLD = 608;                // p1 1 on, p2 seconds (float bits)
constexpr int32_t SGM_BUG_SET_TARGET = 612;          // p1 unit id
constexpr int32_t SGM_BUG_GOTO = 614;                // p1 point
constexpr int32_t SGM_BUG_GOTO_ALT = 616;            // p1 point
constexpr int32_t SGM_BUG_NOISE_AT = 644;            // p1 VNBUG_NOISE in, mouth position out
constexpr int32_t SGM_BUG_BIND_COMMANDER = 787;      // p1 unit id or 0
constexpr int32_t SGM_BUG_GET_COMMANDER = 788;
constexpr int32_t SGM_BUG_REPORT_NOISE = 789;        // p1 sender's unit id, p2 VNBUG_NOISE
constexpr int32_t SGM_BUG_HEAR_NOISE = 790;          // p2 VNBUG_NOISE
constexpr int32_t SGM_BUG_SET_REGION = 791;          // p1 BSTAR_Node
constexpr int32_t SGM_BUG_PLAY_ANIM = 792;           // p1 VNBUG_ANIMPLAY
constexpr int32_t SGM_BUG_SET_MODE_HELD = 793;       // p1 mode, p2 return mode
constexpr int32_t SGM_BUG_SET_MODE = 794;            // p1 mode
constexpr int32_t SGM_BUG_RELEASE = 795;
constexpr int32_t SGM_BUG_GET_NOISE = 797;
constexpr int32_t SGM_BUG_IS_COMMANDER = 798;        // p1 unit id
constexpr int32_t SGM_BUG_TRIGGER_30 = 799;
constexpr int32_t SGM_BUG_RESET_GOALS = 801;
constexpr int32_t SGM_BUG_SET_PATH = 802;            // p1 path, p2 second path (start nodes)
constexpr int32_t SGM_BUG_NEAREST_PATH = 803;
constexpr int32_t SGM_BUG_GET_PATH = 804;
constexpr int32_t SGM_BUG_GET_PATH2 = 805;
constexpr int32_t SGM_BUG_SET_CALLBACK = 806;        // p1 VNBUG_OWNERCALLBACK
constexpr int32_t SGM_BUG_SET_PATH_END_FLAGS = 807;
constexpr int32_t SGM_BUG_SWITCH_QUIET = 808;        // p1 1 on
constexpr int32_t SGM_BUG_SELECT_GOAL_LIST = 809;    // p1 state 1 or 2
constexpr int32_t SGM_BUG_SWITCH_NO_CONSULT = 810;   // p1 1 on
constexpr int32_t SGM_BUG_SWITCH_SCRIPT = 811;       // p1 1 on
constexpr int32_t SGM_BUG_GO_HOME = 812;             // p1 1 also sets VNBUG_F2_HOMEWARD
constexpr int32_t SGM_BUG_LEAVE_HOLE = 813;
constexpr int32_t SGM_BUG_GET_SIGHT_SCALE = 814;     // truncated to an integer
constexpr int32_t SGM_BUG_SET_SIGHT_SCALE = 815;     // p1 pointer to a float
constexpr int32_t SGM_BUG_DAZE = 816;                // p1 pointer to seconds (float)
constexpr int32_t SGM_BUG_SWITCH_ATTACK_ANYONE = 817;     // p1 1 on
constexpr int32_t SGM_BUG_SWITCH_ATTACK_CONSORTS = 818;   // p1 1 on
constexpr int32_t SGM_BUG_GET_ATTACK_CONSORTS = 819;
constexpr int32_t SGM_BUG_SWITCH_HOMEWARD = 820;     // p1 1 on
constexpr int32_t SGM_BUG_FIRE_TRIGGER = 821;        // p1 the trigger type
constexpr int32_t SGM_BUG_LEAP_ENDED = 822;          // to the bug's own controller
constexpr int32_t SGM_BUG_JOIN_PATROL_ZONE = 823;  // p1 zone, p2 1: by the zone's join rule
constexpr int32_t SGM_BUG_LEAVE_PATROL_ZONE = 824;
constexpr int32_t SGM_BUG_ZONE_ALERTED = 825;
constexpr int32_t SGM_BUG_GO_TO_CHILD_ZONE = 826;  // p1 the child zone
constexpr int32_t SGM_BUG_SCOUT_ZONES = 827;       // p1 the zone
constexpr int32_t SGM_BUG_LAUNCH = 828;
constexpr int32_t SGM_BUG_ATTACK_POINT = 829;      // p1 point or null
constexpr int32_t SGM_BUG_ZONE_MOVED = 830;
constexpr int32_t SGM_BUG_COMMUNICATE = 831;       // p1 1 on (and the return mode), p2 seconds
constexpr int32_t SGM_BUG_SWITCH_NAME_CHECK_OFF = 832;  // p1 1 on
constexpr int32_t SGM_BUG_NOISE_TO_COMMANDER = 864;  // p1 sender's unit id, p2 VNBUG_NOISE
constexpr int32_t SGM_BUG_REPORT_ATTACKER = 866;  // to a commander: p1 the enemy's unit id
constexpr int32_t SGM_BUG_LEAD_ZONE = 868;    // p1 the zone the bug now leads
constexpr int32_t SGM_BUG_UNLEAD_ZONE = 869;  // p1 the zone it leads no more

// Trigger types fired by messages and routines (the rest are evaluated per frame).
constexpr int32_t VNBUG_TRIGGER_STANDING = 0;  // rows added as goals at start and on resets
constexpr int32_t VNBUG_TRIGGER_ZONE_ALERTED = 3;  // keys of the built-in rows of 825-828
constexpr int32_t VNBUG_TRIGGER_CHILD_ZONE = 4;
constexpr int32_t VNBUG_TRIGGER_LAUNCH = 6;
constexpr int32_t VNBUG_TRIGGER_AMBUSH_ZONE = 13;  // a worker got an ambush zone
constexpr int32_t VNBUG_TRIGGER_LEAVE_WORK = 16;
constexpr int32_t VNBUG_TRIGGER_CONSULT = 17;  // also evaluated per frame
constexpr int32_t VNBUG_TRIGGER_DAMAGED = 18;  // the bug or one of its group was hurt
constexpr int32_t VNBUG_TRIGGER_AMBUSH_SPRUNG = 26;
constexpr int32_t VNBUG_TRIGGER_AMBUSH_LAUNCHED = 27;
constexpr int32_t VNBUG_TRIGGER_GOTO = 28;
constexpr int32_t VNBUG_TRIGGER_GOTO_ALT = 29;
constexpr int32_t VNBUG_TRIGGER_SCRIPT = 30;
constexpr int32_t VNBUG_TRIGGER_GO_HOME = 31;
constexpr int32_t VNBUG_TRIGGER_SCOUT_ZONES = 32;

// `flags` bits.
constexpr uint32_t VNBUG_F_SCRIPTED = 0x1;  // a script or animation owns the bug: no AI
constexpr uint32_t VNBUG_F_HELD = 0x2;     // kept in its mode until the one-shot animation ends
constexpr uint32_t VNBUG_F_HEADING = 0x4;  // `heading` is valid
constexpr uint32_t VNBUG_F_CONSULT = 0x8;         // ready to consult a friend
constexpr uint32_t VNBUG_F_COMMUNICATING = 0x10;
constexpr uint32_t VNBUG_F_REPORTED = 0x20;       // a report came (789, 813)
constexpr uint32_t VNBUG_F_AMBUSH = 0x40;         // an ambush zone was assigned
constexpr uint32_t VNBUG_F_ITEM_REACHED = 0x80;
constexpr uint32_t VNBUG_F_BURROWED = 0x100;
constexpr uint32_t VNBUG_F_WANDER_PENDING = 0x200;
constexpr uint32_t VNBUG_F_RETREAT_POINT = 0x400;  // chosen by the retreat goal
constexpr uint32_t VNBUG_F_ROAMING = 0x800;  // cleared on every goal change
constexpr uint32_t VNBUG_F_OUTSIDE_WANDER = 0x1000;  // the target left the wander radius
constexpr uint32_t VNBUG_F_STAND_AND_FIGHT = 0x2000;  // no approach
constexpr uint32_t VNBUG_F_AIRBORNE = 0x4000;  // leaping or thrown
constexpr uint32_t VNBUG_F_AMBUSH_WALK = 0x8000;  // walking to its ambush hide or stand point
constexpr uint32_t VNBUG_F_MOVING = 0x10000;  // a walk order runs until arrival or a stop
constexpr uint32_t VNBUG_F_HOLD_POSITION = 0x20000;  // walk orders stop the bug instead
constexpr uint32_t VNBUG_F_BOUND = 0x40000;       // bound to its commander
constexpr uint32_t VNBUG_F_SWEEP = 0x80000;       // a grid sweep for enemies is wanted
constexpr uint32_t VNBUG_F_SWEEP_PAIR = 0x180000;  // the sweep and its partner bit, set together
constexpr uint32_t VNBUG_F_NO_DAMAGE = 0x200000;
constexpr uint32_t VNBUG_F_BALLISTIC = 0x400000;  // the class's flight record gives the position
constexpr uint32_t VNBUG_F_SIDE_CHANGED = 0x800000;
constexpr uint32_t VNBUG_F_WAS_HIT = 0x1000000;
constexpr uint32_t VNBUG_F_TARGET_CHANGED = 0x2000000;
constexpr uint32_t VNBUG_F_PATH = 0x4000000;      // a bug path is set
constexpr uint32_t VNBUG_F_QUIET = 0x8000000;     // script switch (with VNBUG_F2_NO_SWEEP)
constexpr uint32_t VNBUG_F_NO_CONSULT = 0x10000000;
constexpr uint32_t VNBUG_F_SCRIPT_SWITCH = 0x20000000;
constexpr uint32_t VNBUG_F_GOAL_CHANGED = 0x40000000;  // during this update
constexpr uint32_t VNBUG_F_STUNNED = 0x80000000;
// The bits a goal change clears.
constexpr uint32_t VNBUG_F_GOAL_STATE = VNBUG_F_HEADING | VNBUG_F_WANDER_PENDING |
                                        VNBUG_F_ROAMING | VNBUG_F_STAND_AND_FIGHT |
                                        VNBUG_F_AMBUSH_WALK;
// `flags2` bits.
constexpr uint32_t VNBUG_F2_ATTACK_ANYONE = 0x1;
constexpr uint32_t VNBUG_F2_HOMEWARD = 0x2;
constexpr uint32_t VNBUG_F2_ATTACK_CONSORTS = 0x4;
constexpr uint32_t VNBUG_F2_BLIND = 0x8;
constexpr uint32_t VNBUG_F2_COMMUNICATING = 0x10;
constexpr uint32_t VNBUG_F2_HELD = 0x20;         // a scripted hold counts down `holdTime`
constexpr uint32_t VNBUG_F2_CALLING = 0x40;      // waiting for a call animation to end
constexpr uint32_t VNBUG_F2_NO_SWEEP = 0x80;     // a script's switch: no sweeps for enemies
constexpr uint32_t VNBUG_F2_ALL_AROUND = 0x100;  // a rhino sees behind it too
// Bumped this frame by a unit that is not a bug, or by one with more stun resistance, and
// bumped for 6 s on end.
constexpr uint32_t VNBUG_F2_BUMPED_BY_NAME = 0x400;
constexpr uint32_t VNBUG_F2_BUMPED_BY_RESISTANCE = 0x800;
constexpr uint32_t VNBUG_F2_BUMPED_LONG = 0x1000;
constexpr uint32_t VNBUG_F2_COMMUNICATE_HOLD = 0x2000;  // the AI pauses while communicating
constexpr uint32_t VNBUG_F2_NAME_CHECK_OFF = 0x4000;    // every bump counts as by name

// Behaviour modes by index; mission scripts give them by name.
enum VNBUG_MODE : int32_t {
  VNBUG_MODE_PUPPET = 0,  // playing a named animation under script control
  VNBUG_MODE_NORMAL = 1,
  VNBUG_MODE_AGGRESSIVE = 2,
  VNBUG_MODE_STATIONARY_ALERT = 3,
  VNBUG_MODE_ATTACKING = 4,
  VNBUG_MODE_SELF_DESTRUCTING = 5,
  VNBUG_MODE_ERUPTING = 6,
  VNBUG_MODE_BURROWING = 7,
  VNBUG_MODE_COMMUNICATING = 8,
  VNBUG_MODE_BEING_WOUNDED = 9,
  VNBUG_MODE_BEING_THROWN = 10,
  VNBUG_MODE_DYING = 11,  // the AI no longer runs
  VNBUG_MODE_DEAD = 12,   // the AI no longer runs
  VNBUG_MODE_PICKINGUP = 13,
  VNBUG_MODE_PICKINGUP_CORPSE = 14,
  VNBUG_MODE_DROPPING = 15,
  VNBUG_MODE_STRAFE_LEFT = 16,
  VNBUG_MODE_STRAFE_RIGHT = 17,
  VNBUG_MODE_TURN_LEFT = 18,
  VNBUG_MODE_TURN_RIGHT = 19,
  VNBUG_MODE_TURN_PI = 20,
  VNBUG_MODE_PSYCHIC1 = 21,
  VNBUG_MODE_PSYCHIC2 = 22,
  VNBUG_MODE_LAUNCHING = 23,
  VNBUG_MODE_POUNCING = 24,
  VNBUG_MODE_STUNNED = 25,  // has no name: scripts cannot set it
};
constexpr int32_t VNBUG_MODES = 25;

// The index of the mode of that name, compared exactly (letter case too); -1 for any other
// name or none.
int32_t vnBug_ModeFromName(const char* name);

// No noise heard.
constexpr float VNBUG_NO_NOISE = 1e17f;

// Base AI states: the row list evaluated together with list 0.
constexpr int32_t VNBUG_AISTATE_FIRST = 1;
constexpr int32_t VNBUG_AISTATE_SECOND = 2;

constexpr float VNBUG_DEFAULT_GROUP_DIST_SQ = 225.0f;
// Goal type of a bug that has run none yet.
constexpr int32_t VNBUG_NO_GOAL = 45;
// Attacker slots of a Cortex.
constexpr int32_t VNBUG_ATTACKER_SLOTS = 25;

// A noise: passed by pointer with 789, 790 and 864. The bug's own noise fields have this layout.
constexpr int32_t VNBUG_NOISE_REPEAT = 1;  // `kind` of a noise heard again
struct VNBUG_NOISE {
  SPW_VECTOR pos;
  float age;     // seconds
  uint32_t key;  // the source's unit id, 0 none
  int32_t kind;
};

// p1 of SGM_BUG_PLAY_ANIM.
struct VNBUG_ANIMPLAY {
  const char* name;
  float speed;
  int32_t loop;
};

// Called (unit, 1) when a bug path ends and bit 0 of `pathEndFlags` is set.
using VNBUG_OWNERCALLBACK = void (*)(VNUNIT* unit, int32_t reason);
constexpr int32_t VNBUG_PATHEND_CALLBACK = 0x1;

// Room for a bug's first goals inside its record: every frame walks the goals, and goals spread
// over the manager's block cost a cache miss each. A goal past these comes from the block. A slot
// is a cache line: the slots start at the first line boundary of their room (the record itself
// is aligned to 16 bytes only), so that no goal straddles two lines.
constexpr int32_t VNBUG_GOAL_SLOTS = 6;
constexpr int32_t VNBUG_GOALSLOT_BYTES = 64;
struct alignas(8) VNBUG_GOALSLOT {
  unsigned char bytes[VNBUG_GOALSLOT_BYTES];  // a goal and its largest data
};

// The model's turn about the vertical as last made from the body's facing, kept while the facing
// stays the same bit for bit: most of a battle's bugs face the same way frame after frame.
struct VNBUG_TURN {
  uint32_t facingX, facingY;  // the facing's bits it was made from
  float sinHalf, cosHalf;
  int32_t made;  // 0 before the first
};

// The common front of every bug class instance; the class's own fields follow it.
struct VNBUG_AI {
  SGE_DLLNODE goals;                // VNBUG_GOAL, newest first
  SGE_DLLNODE* triggerList[3];      // the three row lists of the class's goal table
  int32_t aiState;      // list 1 or 2, evaluated together with list 0
  int32_t baseAiState;  // given by the class, the bug text file or a script
  SPW_DOBJECT* sceneObject;
  SPW_VECTOR upVector;  // smoothed up direction of the body
  VNUNIT* unit;
  BSTAR_Node* regionNode;
  int32_t currentGoalType;  // VNBUG_NO_GOAL before the first
  SPW_VECTOR noisePos;  // the last noise or sighting adopted
  float noiseAge;       // seconds since it; VNBUG_NO_NOISE
  uint32_t noiseKey;    // its source's unit id, 0 none
  int32_t noiseHandled;
  int32_t aggression;
  uint32_t flags;
  uint32_t flags2;
  int32_t mode;
  int32_t returnMode;  // taken back when a one-shot animation ends
  uint32_t goalSlotsUsed;      // a bit a slot of vnBug_GoalSlots
  uint32_t goalSlotsDecaying;  // the used slots whose goal decays or is due to go
  int32_t goalsInBlock;        // goals outside the slots
  float lifeTime;
  float lifeTime2;       // seconds since the bug last shared or took a noise
  float tickDamage;      // damage of the current 200 ms tick (negative amounts)
  float lastTickDamage;  // the previous tick's
  SPW_VECTOR velocity;   // of a leap
  VNMOVER_REQUEST* moveRequest;  // held during a leap
  SPW_VECTOR newPosition;
  SPW_VECTOR heading;  // wanted facing, not normalised
  float stepTime[4];   // knock-back direction and speed
  VNUNIT_GROUP* group;  // keyed unit group of the bug text file
  float groupDistSq;
  float wanderRadiusSq;
  SGE_TIMER* msTimer;  // 200 ms
  int32_t tick;
  float alertTime;  // seconds bumped on end
  float hitTime;    // seconds since the last wounding hit
  float threatScale;
  uint32_t targetId;
  uint32_t lastTargetId;
  void* carried;
  uint32_t childUnitId;  // picked up
  SPW_VECTOR goalPoint;
  int32_t step;          // of the running goal
  uint32_t commander;    // the Cortex unit the bug reports to
  void* classRecord;     // the whole class instance
  VNSHADOW* shadow;
  VNAMBUSHZONE* ambushZone;
  VNPATROLZONE* patrolZone;
  VNPATROLZONE* lastPatrolZone;
  float hitsTaken;
  BSTAR_Node* path;   // start node of the current bug path
  BSTAR_Node* path2;
  float fade;
  VNMARKER* statusBar;  // only while VNBUG_F_SIDE_CHANGED is set
  float stunTime;
  float sightScale;  // times the type's range in searches
  float holdTime;    // of a scripted hold
  SPW_SPRITE* blob;  // glow sprite of a bound bug
  int32_t reserved4[3];
  VNUNIT_GROUNDLIGHT light;  // what the model's own colour was last taken from
  VNBUG_TURN turn;
  // Read on events only: after the fields of every frame.
  uint32_t homeHoleId;
  uint32_t lastFriend;  // the friend consulted last
  uint32_t lastPlayer;
  float damageTaken;
  VNBUG_OWNERCALLBACK ownerCallback;
  int32_t pathEndFlags;
  // The room of the goal slots (vnBug_GoalSlots): a line more than they take.
  unsigned char goalRoom[(VNBUG_GOAL_SLOTS + 1) * VNBUG_GOALSLOT_BYTES];
};
// The bug's noise fields are handed out as its noise record.
static_assert(offsetof(VNBUG_AI, noiseAge) - offsetof(VNBUG_AI, noisePos) ==
              offsetof(VNBUG_NOISE, age));
static_assert(offsetof(VNBUG_AI, noiseKey) - offsetof(VNBUG_AI, noisePos) ==
              offsetof(VNBUG_NOISE, key));
static_assert(offsetof(VNBUG_AI, noiseHandled) - offsetof(VNBUG_AI, noisePos) ==
              offsetof(VNBUG_NOISE, kind));

// What other bug modules lend the core: the goal executor and the flight of a class whose bugs
// fly. An unset entry does nothing.
struct VNBUG_HOOKS {
  void (*executeGoal)(VNBUG_AI* ai, uint32_t player, SGE_TASK* task);
  // The position of a bug in ballistic flight after this frame's step; 0 when it has none.
  int32_t (*flightStep)(VNBUG_AI* ai, SPW_VECTOR* out);
  // A scripted hold drops the target of the bug's flight order.
  void (*clearFlightTarget)(VNBUG_AI* ai);
};
// The table the modules fill when they register.
VNBUG_HOOKS* vnBug_Hooks();

// The unit manager's mode bit that shows every bug's walk orders as debug lines: a post up from
// the point and a line from the bug to it.
constexpr uint32_t VNBUG_DEBUG_WALKS = 0x20;
constexpr float VNBUG_DEBUG_POST_HEIGHT = 7.0f;
constexpr int32_t VNBUG_DEBUG_POST_BLUE = 200;
constexpr int32_t VNBUG_DEBUG_WALK_BLUE = 255;

// The goal slots of the bug's record, at the first line boundary of their room.
inline VNBUG_GOALSLOT* vnBug_GoalSlots(VNBUG_AI* ai) {
  const auto at = reinterpret_cast<uintptr_t>(ai->goalRoom);
  const uintptr_t line = VNBUG_GOALSLOT_BYTES;
  return reinterpret_cast<VNBUG_GOALSLOT*>(ai->goalRoom + (line - at % line) % line);
}
inline const VNBUG_GOALSLOT* vnBug_GoalSlots(const VNBUG_AI* ai) {
  return vnBug_GoalSlots(const_cast<VNBUG_AI*>(ai));
}

// The common handler of every bug class: the bug protocol above; what it does not answer goes
// to the kernel's default handler.
SGE_RESULT vnBug_CommonHandler(SGE_TASK* task, SGE_DATAREF* data, int32_t msg, SGE_PARAM p1,
                               SGE_PARAM p2);
// Called by each class on create once its body exists, with its own instance.
void vnBug_InitAI(VNBUG_AI* ai, void* classRecord, SGE_TASK* task);
// The per-frame AI step, from each class's update.
void vnBug_UpdateAI(VNBUG_AI* ai, uint32_t player, SGE_TASK* task);
// Asks the memory for what a bug's frame reads of its unit after the goals' first steps: the
// sighting list (last touched in the sighting pass), the mover's task and its movement record. A
// battle's bug otherwise waits on each in turn; a class handler asks as soon as it has the unit.
void vnBug_FetchUnit(const VNUNIT* unit);

// Targets. Setting one tells the old target (555) and the new one (554).
void vnBug_SetTarget(VNBUG_AI* ai, uint32_t unitId);
void vnBug_ClearTarget(VNBUG_AI* ai);
uint32_t vnBug_GetTarget(const VNBUG_AI* ai);
// VNBUG_GOAL_FLIGHT_TARGET: the enemy standing most alone within sight becomes the target.
void vnBug_FindIsolatedTarget(VNBUG_AI* ai);

// Adopts, marks or ignores a noise; a Cortex passes it to its controller.
void vnBug_HearNoise(VNBUG_AI* ai, const VNBUG_NOISE* noise);
// The bug's own noise record.
VNBUG_NOISE* vnBug_Noise(VNBUG_AI* ai);

// Per frame from the class: light, tilt, facing and the glow sprite.
void vnBug_UpdateOrientation(VNBUG_AI* ai);
// When the bug dies: lets go of everything and tells the mission.
void vnBug_OnDeath(VNBUG_AI* ai);

// Leaps: thrown back along minus its velocity, or a leap at the nearest enemy in sight; a leap's
// end tells the bug's controller, an aborted one does not and gives the bug back to its AI.
void vnBug_BeginKnockback(VNBUG_AI* ai);
void vnBug_BeginLeap(VNBUG_AI* ai);
void vnBug_EndLeap(VNBUG_AI* ai);
void vnBug_AbortLeap(VNBUG_AI* ai);
// The launch speed of a leap over a ground distance d to a point h higher, at the fixed launch
// angle; 0 when no such leap reaches it.
float vnBug_LeapSpeed(float d, float h, float gravity);

// Turning: by an angle over some seconds, back to the body's facing, or at once.
void vnBug_TurnBy(VNBUG_AI* ai, float angle, float seconds);
void vnBug_FaceBody(VNBUG_AI* ai);
void vnBug_SnapTurn(VNBUG_AI* ai, float angle);

// Steps of the animation-end callbacks; each acts only while its goal type runs.
// VNBUG_GOAL_ATTACK and both wanders.
void vnBug_StepAfterCall(VNBUG_AI* ai);
void vnBug_StepStrafe(VNBUG_AI* ai);    // VNBUG_GOAL_STRAFE
void vnBug_StepRetreat(VNBUG_AI* ai);   // VNBUG_GOAL_HIT_AND_RUN
void vnBug_StepCycle3(VNBUG_AI* ai);    // VNBUG_GOAL_TURN_ATTACK
void vnBug_PickIdleStep(VNBUG_AI* ai);  // VNBUG_GOAL_IDLE_ANIMATE

// The goal-change reset: step 1, the goal's state bits cleared, motion limits restored.
void vnBug_GoalChangeReset(VNBUG_AI* ai);
// The body's motion limits from the unit's own attribute values.
void vnBug_RestoreMotionLimits(VNBUG_AI* ai);

// Workers: an ambush zone given or taken, and leaving work.
void vnBug_SetAmbushZone(VNBUG_AI* ai, VNAMBUSHZONE* zone);
void vnBug_LeaveWork(VNBUG_AI* ai);
// Cortex: empties the attacker slots that are stale or whose unit is dead.
void vnBug_PruneAttackers(VNBUG_AI* ai);
// How threatening the player's enemies near the point are.
float vnBug_ThreatNear(uint32_t playerId, const SPW_VECTOR* point, float radius);

// Walk orders to the bug's mover, facing the wanted heading while one is set. A bug told to hold
// its position stops instead (answer 0).
int32_t vnBug_MoveTo(VNBUG_AI* ai, const SPW_VECTOR* point);
void vnBug_Stop(VNBUG_AI* ai);
// The body's step of a frame: a knock-back slide, the mover's step and a leap's fall.
void vnBug_MotionStep(VNBUG_AI* ai, float frameTime);
// The best goal is removed once its end condition holds.
void vnBug_FinishGoal(VNBUG_AI* ai);
// Aggression grown by an event or by damage taken (whole points, towards zero); it stops at an
// int's ends rather than wrapping, whatever a bug text file started it at.
void vnBug_AddAggression(VNBUG_AI* ai, double amount);
// The damage reaction of message 537: aggression, the group's alarm, wounds and throws; 1 when
// the bug reacted.
int32_t vnBug_TakeDamage(VNBUG_AI* ai, SGE_PARAM source, const VNDAMAGE* damage);
// Per frame: the timers of a change of side and of a hit run down.
void vnBug_DamageTimers(VNBUG_AI* ai);
