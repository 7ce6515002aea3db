// The bug classes' frames in the demo mission against the plain walkers (bench/classfight.h):
// each class's bugs stand among the human player's zombies, see them and go for them.
#include <benchmark/benchmark.h>

#include <iterator>

#include "bench/classfight.h"
#include "creatures/blisterbomber.h"
#include "creatures/chameleon.h"
#include "creatures/chariot.h"
#include "creatures/consort.h"
#include "creatures/cortex.h"
#include "creatures/larval.h"
#include "creatures/plasma.h"
#include "creatures/rhino.h"
#include "creatures/royalwarrior.h"
#include "creatures/spitbug.h"
#include "creatures/tanker.h"
#include "creatures/warrior.h"
#include "creatures/worker.h"

namespace {

// 2 s: long enough for the bugs to see the zombies beside them and strike.
constexpr int32_t kFrames = 60;

// A bug comes with its natural weapons (up to two); one unit in three a bug keeps the thousand
// within the manager's 2,000 units. Targets are about 1.2 times the higher of two runs on a quiet
// machine, each walker set as its class sets its units (a warrior's 15 m sight, a bug's exclude
// mask); the chameleon's over its busy spread (1.80 to 2.51). They were set against walkers twice
// as slow: since the sighting pass reads a packed copy of the grid, the walkers' frame takes
// about 330 ms where it took 700, while each class's own part (its frame less the walkers') stayed
// where it was (the warrior's 321 ms against 353), so the same class code reads a higher ratio. What each
// class must have done: the worker never fights, and the chariot and the plasma bug take no
// target among these zombies, so their goals time the classes idle.
constexpr uint32_t kHits = VNBENCH_ACTS | VNBENCH_HITS;
constexpr vnBENCH_CLASSCASE kCases[] = {
    {"cortex", VNCORTEX_CLASSROW, VN_UNIT_TYPE_BUG_CORTEX, 50, true, 3.05, kHits},
    {"chameleon", VNCHAMELEON_CLASSROW, VN_UNIT_TYPE_BUG_CHAMELEON, 3, true, 2.6, kHits},
    // The idle chariots' ratio spread from 1.93 to 2.39 over three quiet runs.
    {"chariot", VNCHARIOT_CLASSROW, VN_UNIT_TYPE_BUG_CHARIOT, 3, true, 2.6, 0},
    {"blister_bomber", VNBLISTER_CLASSROW, VN_UNIT_TYPE_BUG_BLISTERBOMBER, 3, true, 2.45, VNBENCH_MOVES | VNBENCH_ACTS},
    {"consort", VNCONSORT_CLASSROW, VN_UNIT_TYPE_BUG_CONSORT, 3, true, 2.4, VNBENCH_ACTS},
    {"warrior", VNWARRIOR_CLASSROW, VN_UNIT_TYPE_BUG_WARRIOR, 3, true, 2.5, kHits},
    {"worker", VNWORKER_CLASSROW, VN_UNIT_TYPE_BUG_WORKER, 3, true, 2.6, 0},
    {"rhino", VNRHINO_CLASSROW, VN_UNIT_TYPE_BUG_RHINO, 3, true, 2.2, kHits},
    {"royal_warrior", VNROYALWARRIOR_CLASSROW, VN_UNIT_TYPE_BUG_ROYALWARRIOR, 3, true, 2.6, kHits},
    {"spit_bug", VNSPITBUG_CLASSROW, VN_UNIT_TYPE_BUG_SPITBUG, 3, true, 2.6, VNBENCH_MOVES | kHits},
    {"tanker", VNTANKER_CLASSROW, VN_UNIT_TYPE_BUG_TANKER, 3, true, 2.2, VNBENCH_ACTS},
    // Idle plasma bugs read 1.32 to 1.67 over four runs under load 5 to 37, their frame slowed by
    // a busy machine more than the walkers' (506 to 635 ms against 353 to 383): the line sits
    // about 1.2 times over that spread's top, where the 1.65 of a quiet median sat inside it; with
    // the faster walkers, 1.2 times a quiet 1.86.
    {"plasma", VNPLASMA_CLASSROW, VN_UNIT_TYPE_BUG_PLASMA, 3, true, 2.25, 0},
    {"larval", VNLARVAL_CLASSROW, VN_UNIT_TYPE_BUG_LARVAL, 3, true, 2.5, kHits},
};

void PrintGoals() { vnBENCH_ClassFightGoals("bugclasses", kCases, std::size(kCases), kFrames); }

}  // namespace

int main(int argc, char** argv) { return vnBENCH_Main(argc, argv, PrintGoals); }
