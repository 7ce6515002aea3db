#pragma once
// C3M3's set pieces, called only from its row: the mission's own units (Tovar, the technicians,
// the students, the truck), its retrieval zones, marks and truck signs, the truck the player
// drives, the six bug holes the script drives, the egg fall that wrecks the power station and the
// shield dome, and the falling hand.
#include <cstdint>

#include "engine/kernel/kernel.h"
#include "engine/math/vecmath.h"
#include "missions/scripts/c3m3.h"

struct VNFX_ATTACHNODE;

// Set-up, in this order at the start.
void vnC3M3_SetRetrievalZones(VNC3M3_STATE* s);
void vnC3M3_CreateUnits(VNC3M3_STATE* s);
void vnC3M3_FindSpecialUnits(VNC3M3_STATE* s);
void vnC3M3_InitMarks(VNC3M3_STATE* s);
void vnC3M3_LoadTruckSprites(VNC3M3_STATE* s);
void vnC3M3_SetStudentsMode(const VNC3M3_STATE* s, int32_t mode);
void vnC3M3_AssignBugHoles(VNC3M3_STATE* s);
// Taken down at the end: the objects the mission made, Tovar's record unless handed over.
void vnC3M3_TakeDown(VNC3M3_STATE* s);

void vnC3M3_SetRetrievalZoneAbility(const BSTAR_Node* zone, int32_t value);

// Tovar.
void vnC3M3_Shield(const VNC3M3_STATE* s, int32_t on);
void vnC3M3_JoinTovar(VNC3M3_STATE* s);

// Technicians and students.
void vnC3M3_ReleaseTechnicians(VNC3M3_STATE* s);
void vnC3M3_SendTechniciansToZone(const VNC3M3_STATE* s);
void vnC3M3_EnableStudents(const VNC3M3_STATE* s);
void vnC3M3_SendStudents(VNC3M3_STATE* s);
void vnC3M3_StudentBoarded(VNC3M3_STATE* s, SGE_PARAM vehicle, SGE_PARAM passenger);
// Every student still alive is aboard (or none is left on his way): the truck shuts, once.
void vnC3M3_AllAboard(VNC3M3_STATE* s);

// The truck.
void vnC3M3_SendTruckToStudents(VNC3M3_STATE* s);
void vnC3M3_TruckAtPickup(VNC3M3_STATE* s);
void vnC3M3_SendTruckToZone(VNC3M3_STATE* s);
void vnC3M3_TruckAtZone(VNC3M3_STATE* s);
void vnC3M3_TruckDestroyed(VNC3M3_STATE* s);
void vnC3M3_RebuildTruck(VNC3M3_STATE* s);
void vnC3M3_DriveTruck(VNC3M3_STATE* s);
void vnC3M3_TruckWaves(VNC3M3_STATE* s);
void vnC3M3_DrawTruckSign(const VNC3M3_STATE* s, const VNFX_ATTACHNODE* node);

// Bug holes: index i of each kind.
void vnC3M3_ReleaseStudentHole(VNC3M3_STATE* s, int32_t i);
void vnC3M3_ReleaseRetrievalHole(VNC3M3_STATE* s, int32_t i);
void vnC3M3_StudentHoleSpawn(const VNC3M3_STATE* s, int32_t i, int32_t n, int32_t type);
void vnC3M3_RetrievalHoleSpawn(const VNC3M3_STATE* s, int32_t i, int32_t n, int32_t type);

// The egg fall and the dome.
void vnC3M3_StartEggFall(VNC3M3_STATE* s);
void vnC3M3_EggFall(VNC3M3_STATE* s);
void vnC3M3_DomeShimmer(VNC3M3_STATE* s);
// A flash of the weather task: its kind word 0 and its phase word zeroed.
void vnC3M3_Flash(float fadeIn, float hold, float fadeOut);
