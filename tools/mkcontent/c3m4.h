#pragma once
// The demo tree's C3M4, played with its script: the first mission's ground drawn five times
// wider, so that it reaches the script's fixed points (the ramp at (1071.5, 195.5)). A course of
// regions west of the ramp holds every name the script looks for: the drop ship's landing in its
// south-west with two plasma bugs beside it, "SS5" where Tovar's ship sets his team down, the
// arena "SS3" with its battle nodes and eight consorts north of it, the posts "Patrol", "Repair"
// (its "RepDir" beside it), "Turret" and "Bounce", the retrieval zone "RZone", a consort hole of
// wave 5, and bug path 0: a corridor of two regions east from the arena, "PS_0" then "PE_0" at
// the ramp. Tovar's passengers stand by, labelled "TovarDS". Its sequences, the mission's text,
// interface file, locale lines and its platoon, "platoons/C3M4.plt", come with it.

#include "engine/math/vecmath.h"

constexpr char VNMKCONTENT_ARENA_MISSION[] = "C3M4";
constexpr int VNMKCONTENT_ARENA_CONSORTS = 8;
constexpr int VNMKCONTENT_ARENA_PLASMA_BUGS = 2;

