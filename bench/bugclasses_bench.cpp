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
// within the manager's 2,000 units. What each class must have done: the worker never fights, and
// the chariot and the plasma bug take no target among these zombies, so their goals time the
// classes idle. Beside each line, the class's code over the walkers' frame in twelve runs on a
// quiet machine (loads 0 to 3), and in two with every call into the class's code made to take as
// long again (VN_BENCH_TWICE=1). Running the handler twice instead doubles little: most of a
// bug's time is the first reads of its records in a frame, which a second run finds in the caches.
constexpr uint32_t kHits = VNBENCH_ACTS | VNBENCH_HITS;
constexpr vnBENCH_CLASSCASE kCases[] = {
    // 0.34-0.42 | twice 0.72-0.90
    {"cortex", VNCORTEX_CLASSROW, VN_UNIT_TYPE_BUG_CORTEX, 50, true, 0.55, kHits},
    // 0.20-0.25 | 0.43-0.52
    {"chameleon", VNCHAMELEON_CLASSROW, VN_UNIT_TYPE_BUG_CHAMELEON, 3, true, 0.33, kHits},
    // 0.14-0.22 | 0.26-0.44 (0.26 in a process whose host ran the class fast)
    {"chariot", VNCHARIOT_CLASSROW, VN_UNIT_TYPE_BUG_CHARIOT, 3, true, 0.24, 0},
    // 0.19-0.24 | 0.43-0.44
    {"blister_bomber", VNBLISTER_CLASSROW, VN_UNIT_TYPE_BUG_BLISTERBOMBER, 3, true, 0.32,
     VNBENCH_MOVES | VNBENCH_ACTS},
    // 0.15-0.21 | 0.38-0.39
    {"consort", VNCONSORT_CLASSROW, VN_UNIT_TYPE_BUG_CONSORT, 3, true, 0.29, VNBENCH_ACTS},
    // 0.19-0.24 | 0.42-0.47
    {"warrior", VNWARRIOR_CLASSROW, VN_UNIT_TYPE_BUG_WARRIOR, 3, true, 0.32, kHits},
    // 0.23-0.31 | 0.60-0.64
    {"worker", VNWORKER_CLASSROW, VN_UNIT_TYPE_BUG_WORKER, 3, true, 0.42, 0},
    // 0.23-0.29 | 0.53-0.62
    {"rhino", VNRHINO_CLASSROW, VN_UNIT_TYPE_BUG_RHINO, 3, true, 0.40, kHits},
    // 0.20-0.25 | 0.46-0.49
    {"royal_warrior", VNROYALWARRIOR_CLASSROW, VN_UNIT_TYPE_BUG_ROYALWARRIOR, 3, true, 0.34, kHits},
    // 0.15-0.20 | 0.34-0.38
    {"spit_bug", VNSPITBUG_CLASSROW, VN_UNIT_TYPE_BUG_SPITBUG, 3, true, 0.26, VNBENCH_MOVES | kHits},
    // 0.22-0.28 | 0.50
    {"tanker", VNTANKER_CLASSROW, VN_UNIT_TYPE_BUG_TANKER, 3, true, 0.37, VNBENCH_ACTS},
    // 0.06-0.09 | 0.15-0.20
    {"plasma", VNPLASMA_CLASSROW, VN_UNIT_TYPE_BUG_PLASMA, 3, true, 0.12, 0},
    // 0.20-0.25 | 0.47-0.55
    {"larval", VNLARVAL_CLASSROW, VN_UNIT_TYPE_BUG_LARVAL, 3, true, 0.34, kHits},
};

void PrintGoals() { vnBENCH_ClassFightGoals("bugclasses", kCases, std::size(kCases), kFrames); }

}  // namespace

int main(int argc, char** argv) { return vnBENCH_Main(argc, argv, PrintGoals); }
