// The soldier classes' frames in the demo mission against the plain walkers (bench/classfight.h):
// each class's units walk among the computer player's zombies and fire at them.
#include <benchmark/benchmark.h>

#include <iterator>

#include "bench/classfight.h"
#include "terran/civilian.h"
#include "terran/engineer.h"
#include "terran/mist.h"
#include "terran/psychic.h"
#include "terran/scoutsuit.h"
#include "terran/suit.h"

namespace {

constexpr int32_t kFrames = 40;

// A suit comes with its guns, their ammunition and rounds; one unit in seven keeps the thousand
// within the manager's 2,000 units, as for the infantry. The civilian only walks; so does the Mist
// soldier, whose rifle fires only through the scope the player aims; the engineer's projector
// fires, but its shock hurts bugs only, so no zombie's health moves. Beside each line, the class's
// code over the walkers' frame in twelve runs on a quiet machine (loads 0 to 3), and in two with
// every call into the class's code made to take as long again (VN_BENCH_TWICE=1).
constexpr uint32_t kFights = VNBENCH_MOVES | VNBENCH_ACTS | VNBENCH_HITS;
constexpr vnBENCH_CLASSCASE kCases[] = {
    // 0.18-0.23 | twice 0.39-0.42
    {"brakkar_suit", VNBRAKKARSUIT_CLASSROW, VN_UNIT_TYPE_SUIT_BRAKKAR_0, 10, false, 0.30, kFights},
    // 0.18-0.21 | 0.38-0.40
    {"command_suit", VNCOMMANDSUIT_CLASSROW, VN_UNIT_TYPE_SUIT_COMMAND_0, 10, false, 0.28, kFights},
    // 0.19-0.23 | 0.41
    {"scout_suit", VNSCOUTSUIT_CLASSROW, VN_UNIT_TYPE_SUIT_SCOUT_0, 10, false, 0.31, kFights},
    // 0.137-0.160 | 0.25-0.31
    {"psychic", VNPSYCHIC_CLASSROW, VN_UNIT_TYPE_TERRAN_PSYCHIC, 10, false, 0.20, kFights},
    // 0.040-0.052 | 0.088-0.094
    {"civilian", VNCIVILIAN_CLASSROW, VN_UNIT_TYPE_TERRAN_CIVILIAN, 7, false, 0.068, VNBENCH_MOVES},
    // 0.059-0.086 | 0.118-0.126
    {"mist", VNMIST_CLASSROW, VN_UNIT_TYPE_TERRAN_MIST, 10, false, 0.10, VNBENCH_MOVES},
    // 0.150-0.195 | 0.31-0.32
    {"engineer", VNENGINEER_CLASSROW, VN_UNIT_TYPE_TERRAN_COMBATENG, 10, false, 0.25,
     VNBENCH_MOVES | VNBENCH_ACTS},
};

void PrintGoals() { vnBENCH_ClassFightGoals("soldierclasses", kCases, std::size(kCases), kFrames); }

}  // namespace

int main(int argc, char** argv) { return vnBENCH_Main(argc, argv, PrintGoals); }
