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
// code over the walkers' frame in eight runs on a quiet machine (loads 0 to 1) and in two with the
// class's handler run twice on every frame message and timer. The civilian's and the Mist
// soldier's second runs find their work done and cost no more than their runs' spread: their
// lines hold over their readings, and a run twice meets them.
constexpr uint32_t kFights = VNBENCH_MOVES | VNBENCH_ACTS | VNBENCH_HITS;
constexpr vnBENCH_CLASSCASE kCases[] = {
    // 0.18-0.23 | twice 0.32
    {"brakkar_suit", VNBRAKKARSUIT_CLASSROW, VN_UNIT_TYPE_SUIT_BRAKKAR_0, 10, false, 0.27, kFights},
    // 0.18-0.21 | 0.28
    {"command_suit", VNCOMMANDSUIT_CLASSROW, VN_UNIT_TYPE_SUIT_COMMAND_0, 10, false, 0.24, kFights},
    // 0.19-0.22 | 0.31-0.32
    {"scout_suit", VNSCOUTSUIT_CLASSROW, VN_UNIT_TYPE_SUIT_SCOUT_0, 10, false, 0.26, kFights},
    // 0.137-0.160 | 0.20-0.22
    {"psychic", VNPSYCHIC_CLASSROW, VN_UNIT_TYPE_TERRAN_PSYCHIC, 10, false, 0.18, kFights},
    // 0.040-0.049 | 0.051-0.053
    {"civilian", VNCIVILIAN_CLASSROW, VN_UNIT_TYPE_TERRAN_CIVILIAN, 7, false, 0.062, VNBENCH_MOVES},
    // 0.059-0.086 | 0.091-0.093
    {"mist", VNMIST_CLASSROW, VN_UNIT_TYPE_TERRAN_MIST, 10, false, 0.097, VNBENCH_MOVES},
    // 0.150-0.195 | 0.24
    {"engineer", VNENGINEER_CLASSROW, VN_UNIT_TYPE_TERRAN_COMBATENG, 10, false, 0.215,
     VNBENCH_MOVES | VNBENCH_ACTS},
};

void PrintGoals() { vnBENCH_ClassFightGoals("soldierclasses", kCases, std::size(kCases), kFrames); }

}  // namespace

int main(int argc, char** argv) { return vnBENCH_Main(argc, argv, PrintGoals); }
