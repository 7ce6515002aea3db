#pragma once
// Mission C3M3: the strike team lands, finds Colonel Tovar, who joins it, destroys the egg
// cluster, sees the egg fall wreck the power station, reaches the psychic academy, drives the
// seven students out in a truck, rescues five technicians, and is taken off by the retrieval boat
// while a nova countdown runs. Losing Tovar, the truck or the seventh student loses; so does the
// countdown running out. The set pieces are in c3m3setpieces.h.
#include <cstdint>

#include "engine/math/vecmath.h"
#include "missions/scripts/frame.h"

struct BSTAR_Node;
struct SPW_DOBJECT;
struct SPW_SPRITESET;
struct VNFX_ATTACHNODE;
struct VNPLATOON_UNIT;
struct VNSHOCKWAVE;
constexpr int32_t VNC3M3_SHOCKWAVES = 2;  // the egg fall's pool

// Objectives: the phase of the head.
enum VNC3M3_PHASE : int32_t {
  VN_C3M3_BEGIN,
  VN_C3M3_FIND_TOVAR,
  VN_C3M3_EGG_CLUSTER,
  VN_C3M3_APPROACH,
  VN_C3M3_ACADEMY,
  VN_C3M3_STUDENTS,
  VN_C3M3_TO_NOVA,
  VN_C3M3_NOVA,
  VN_C3M3_ENDED,
};

// Steps (bits 0x1 and 0x2 are the frame's talking bits).
enum VNC3M3_STEP : uint32_t {
  SGF_C3M3_DROPSHIP_CLEAR = 0x4,
  SGF_C3M3_SS1 = 0x8,
  SGF_C3M3_SS2 = 0x10,
  SGF_C3M3_SS3 = 0x20,
  SGF_C3M3_SS4 = 0x40,
  SGF_C3M3_SS5 = 0x80,
  SGF_C3M3_SS6 = 0x100,
  SGF_C3M3_EGG_FALL = 0x200,
  SGF_C3M3_SS7 = 0x400,
  SGF_C3M3_SS8 = 0x800,
  SGF_C3M3_SS9 = 0x1000,
  SGF_C3M3_SS11 = 0x2000,
  SGF_C3M3_SS12 = 0x4000,
  SGF_C3M3_SS13 = 0x8000,
  SGF_C3M3_STUDENTS_IN = 0x10000,
  SGF_C3M3_STUDENTS_LANDED = 0x20000,
  SGF_C3M3_STUDENTS_OUT = 0x40000,
  SGF_C3M3_STUDENTS_GONE = 0x100000,
  SGF_C3M3_TECHS_IN = 0x200000,
  SGF_C3M3_TECHS_LANDED = 0x400000,
  SGF_C3M3_TECHS_OUT = 0x800000,
  SGF_C3M3_TECHS_GONE = 0x1000000,
  SGF_C3M3_WAVE_4 = 0x2000000,
  SGF_C3M3_CLEARED_FOR_RETRIEVAL = 0x8000000,
  SGF_C3M3_RETRIEVAL_START = 0x10000000,
  SGF_C3M3_BOAT_LANDED = 0x20000000,
  SGF_C3M3_RETRIEVAL_OUT = 0x40000000,
  SGF_C3M3_COMPLETED = 0x80000000,
};

// Flag word B.
constexpr uint32_t VNC3M3_B_TECH_RETRIEVED = 0x1;
constexpr uint32_t VNC3M3_B_EGG_CLUSTER = 0x4;
constexpr uint32_t VNC3M3_B_STUDENT_HOLE0 = 0x8;  // 0x10, 0x20 the next two
constexpr uint32_t VNC3M3_B_RUN_WAVE1 = 0x40;
constexpr uint32_t VNC3M3_B_RUN_WAVE3 = 0x80;
constexpr uint32_t VNC3M3_B_RUN_WAVE2 = 0x2000;
constexpr uint32_t VNC3M3_B_RET_HOLE0 = 0x100;  // 0x200, 0x400 the next two
constexpr uint32_t VNC3M3_B_COUNT_WAVE1 = 0x800;
constexpr uint32_t VNC3M3_B_COUNT_WAVE2 = 0x1000;
// Flag word C (egg fall).
constexpr uint32_t VNC3M3_C_IMPACT = 0x4;
constexpr uint32_t VNC3M3_C_EXPLOSIONS = 0x8;
constexpr uint32_t VNC3M3_C_STATION_DOWN = 0x40;
constexpr uint32_t VNC3M3_C_FLASH = 0x4000;
constexpr uint32_t VNC3M3_C_OVER = 0x8000;
// Flag word D (nova).
constexpr uint32_t VNC3M3_D_SS10A = 0x1;
constexpr uint32_t VNC3M3_D_RUNNING = 0x2;
constexpr uint32_t VNC3M3_D_CALL_200 = 0x4;
constexpr uint32_t VNC3M3_D_CALL_130 = 0x8;
constexpr uint32_t VNC3M3_D_CALL_100 = 0x10;
constexpr uint32_t VNC3M3_D_CALL_030 = 0x20;
constexpr uint32_t VNC3M3_D_EXPLOSION = 0x40;
// Flag word E (truck).
constexpr uint32_t VNC3M3_E_DRIVEN = 0x1;
constexpr uint32_t VNC3M3_E_SENT = 0x2;
constexpr uint32_t VNC3M3_E_AT_PICKUP = 0x4;
constexpr uint32_t VNC3M3_E_ALL_ABOARD = 0x8;
constexpr uint32_t VNC3M3_E_TO_ZONE = 0x10;
constexpr uint32_t VNC3M3_E_RETRIEVED = 0x20;
constexpr uint32_t VNC3M3_E_WRECKED = 0x40;
// Flag word F (zones).
constexpr uint32_t VNC3M3_F_STUDENTS_OPEN = 0x1;
constexpr uint32_t VNC3M3_F_STUDENTS_LOCKED = 0x2;
constexpr uint32_t VNC3M3_F_TECHS_OPEN = 0x4;
constexpr uint32_t VNC3M3_F_TECHS_LOCKED = 0x8;
constexpr uint32_t VNC3M3_F_CALLED = 0x10;

// Sequences by slot.
enum VNC3M3_SEQUENCE : int32_t {
  VNC3M3_SSE_DROPSHIP,
  VNC3M3_SSE_INIT,
  VNC3M3_SSE_SS6,
  VNC3M3_SSE_TECHS_IN,
  VNC3M3_SSE_TECHS_OUT,
  VNC3M3_SSE_STUDENTS_IN,
  VNC3M3_SSE_STUDENTS_OUT,
  VNC3M3_SSE_RET_IN,
  VNC3M3_SSE_RET_OUT,
  VNC3M3_SSE_TRUCK_A,
  VNC3M3_SSE_TRUCK_B,
  VNC3M3_SEQUENCES,
};
extern const char* const VNC3M3_SSE_FILES[VNC3M3_SEQUENCES];
// The truck's component in both truck sequences.
constexpr char VNC3M3_TRUCK_COMPONENT[] = "Truck";

// Slots of the head.
constexpr int32_t VNC3M3_CH_DOME = 0, VNC3M3_CH_EGG = 1, VNC3M3_CH_NOVA = 2;
constexpr int32_t VNC3M3_ICON_SS1 = 0, VNC3M3_ICON_SS11 = 1, VNC3M3_ICON_SS8 = 2;
constexpr int32_t VNC3M3_POINTER_SS8 = 0, VNC3M3_POINTER_STUDENTS = 1;

// Retrieval zones.
constexpr int32_t VNC3M3_ZONE_MAIN = 0, VNC3M3_ZONE_STUDENTS = 1, VNC3M3_ZONE_TECHS = 2;
constexpr int32_t VNC3M3_ZONES = 3;
// The link types of a side zone: open to its own walkers while its boat waits, then closed.
constexpr int32_t VNC3M3_ZONE_ABILITY = 5, VNC3M3_ZONE_CLOSED = 1;

constexpr int32_t VNC3M3_TECHNICIANS = 5;
constexpr int32_t VNC3M3_STUDENTS = 7;
constexpr int32_t VNC3M3_HOLES = 3;  // of each kind

// Locale lines: the objective of phase n is 836 + n; the academy's line; the failures.
constexpr int32_t VNC3M3_LINE_OBJECTIVE = 835;
constexpr int32_t VNC3M3_LINE_ACADEMY = 846;
constexpr int32_t VNC3M3_LINE_TOVAR_KILLED = 847;
constexpr int32_t VNC3M3_LINE_STUDENTS_LOST = 848;
constexpr int32_t VNC3M3_LINE_TIME = 849;

// The nova countdown.
constexpr float VNC3M3_COUNTDOWN = 126.0f;
constexpr float VNC3M3_RETRY_LEAST = 95.0f;  // a retry's countdown starts at least here
constexpr float VNC3M3_COUNTDOWN_DELAY = 9.0f;

// The truck's sign sprite sets.
constexpr uint32_t VNC3M3_SET_MOVE = 27073;
constexpr uint32_t VNC3M3_SET_STOP = 27074;
extern const char* const VNC3M3_SIGN_TEXTURES[2];

struct VNC3M3_STATE : VNMISSION_HEAD {
  uint32_t dwB, dwC, dwD, dwE, dwF;
  uint32_t dwG;  // bit 0: Tovar's platoon record was handed to the strike team
  float afDisembark[5];
  SPW_VECTOR vMainZone;
  float fNova;          // seconds: from SS10A to the call, then since the countdown started
  float fTechTimer;
  float fDomePhase;
  float fTechRelease;
  float fStudentRelease;
  float fEggTime;
  float fSavedNova;     // seconds since the countdown started, at the halt
  float fWaveTime;
  uint32_t dwMarks;     // the countdown's marks fired (VNC3M3_NOVA_MARKS)
  uint32_t dwTovar, dwTruck;
  VNPLATOON_UNIT* pTovarRecord;
  uint32_t adwTechs[VNC3M3_TECHNICIANS];
  int32_t nTechsLeft, nTechsKilled, nTechsToSend;
  uint32_t dwTechsOut;  // bit i: technician i was taken out
  uint32_t adwStudents[VNC3M3_STUDENTS];
  int32_t nStudentsLeft, nStudentsKilled, nStudentsToSend;
  int32_t nRhinos;
  uint32_t adwStudentHoles[VNC3M3_HOLES];
  uint32_t adwRetrievalHoles[VNC3M3_HOLES];
  SPW_DOBJECT* pDome;
  SPW_DOBJECT* pEgg;
  SPW_DOBJECT* pHand;
  float fDomeAlpha;  // the dome's own alpha, which the shimmer scales
  int32_t nHandAnim;
  VNSHOCKWAVE* pShockwaves;
  BSTAR_Node* apZones[VNC3M3_ZONES];
  SPW_VECTOR vEggDir;
  float fEggDistance;
  SPW_SPRITESET* apSign[2];  // move, stop
  SPW_VECTOR vPickup;
  SPW_VECTOR vTruckSaved;
  SPW_VECTOR vTruckSavedDir;
  int32_t bTruckGo;
  float fTruckSpeed;
  VNFX_ATTACHNODE* pAttach;
};

// The countdown's marks, in order of falling time: each fires once when the timer is at or
// below its time; row k is bit k of the marks word. A call is a spoken time, which a retry plays
// again.
struct VNC3M3_MARK {
  float fAt;
  bool bCall;
};
constexpr int32_t VNC3M3_MARKS = 9;
extern const VNC3M3_MARK VNC3M3_NOVA_MARKS[VNC3M3_MARKS];
// The marks due at the timer's value t that have not fired (bits of `fired` are the marks' own:
// bit k for row k), in falling order; their count.
int32_t vnC3M3_MarksDue(uint32_t fired, float t, int32_t (&due)[VNC3M3_MARKS]);
// Where a retry's countdown starts after `elapsed` seconds of it: that, or at least 95; the
// calls that play again are cleared from the mark bits (the 2:00 call only above 120 s).
float vnC3M3_RetryCountdown(float elapsed, uint32_t* fired);
// The slot a bug hole at that point takes: the first free student slot within 10.0 on the
// ground, else the first free retrieval slot within 10.0 (k + 3 for retrieval slot k); -1 for none.
int32_t vnC3M3_HoleSlot(const SPW_VECTOR& hole, const uint32_t (&student)[VNC3M3_HOLES],
                        const uint32_t (&retrieval)[VNC3M3_HOLES]);
// The truck's rate one frame on: going rises by the delta up to 0.5, stopped falls to 0.
float vnC3M3_TruckSpeed(float speed, bool go, float delta);
// 1 when the id is one of the technicians, or of the students.
int32_t vnC3M3_IsTechnician(const VNC3M3_STATE* s, uint32_t id);
int32_t vnC3M3_IsStudent(const VNC3M3_STATE* s, uint32_t id);

extern const VNMISSION_ROW VNMISSION_C3M3;
