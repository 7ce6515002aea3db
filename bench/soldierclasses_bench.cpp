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
// within the manager's 2,000 units, as for the infantry. Targets are about 1.2 times the higher
// of two runs on a quiet machine, each walker set as its class sets its units. They were set
// against walkers twice as slow: since the sighting pass reads a packed copy of the grid, the
// walkers' frame takes about 285 ms where it took 430 to 620, while each class's own part (its
// frame less the walkers') stayed where it was (the command suit's 367 ms against 372), so the
// same class code reads a higher ratio. The civilian only walks; so does the Mist soldier, whose rifle fires only
// through the scope the player aims; the engineer's projector fires, but its shock hurts bugs
// only, so no zombie's health moves.
constexpr uint32_t kFights = VNBENCH_MOVES | VNBENCH_ACTS | VNBENCH_HITS;
constexpr vnBENCH_CLASSCASE kCases[] = {
    {"brakkar_suit", VNBRAKKARSUIT_CLASSROW, VN_UNIT_TYPE_SUIT_BRAKKAR_0, 10, false, 2.7, kFights},
    {"command_suit", VNCOMMANDSUIT_CLASSROW, VN_UNIT_TYPE_SUIT_COMMAND_0, 10, false, 2.8, kFights},
    {"scout_suit", VNSCOUTSUIT_CLASSROW, VN_UNIT_TYPE_SUIT_SCOUT_0, 10, false, 2.8, kFights},
    {"psychic", VNPSYCHIC_CLASSROW, VN_UNIT_TYPE_TERRAN_PSYCHIC, 10, false, 2.7, kFights},
    {"civilian", VNCIVILIAN_CLASSROW, VN_UNIT_TYPE_TERRAN_CIVILIAN, 7, false, 2.15, VNBENCH_MOVES},
    {"mist", VNMIST_CLASSROW, VN_UNIT_TYPE_TERRAN_MIST, 10, false, 2.5, VNBENCH_MOVES},
    {"engineer", VNENGINEER_CLASSROW, VN_UNIT_TYPE_TERRAN_COMBATENG, 10, false, 2.6, VNBENCH_MOVES | VNBENCH_ACTS},
};

void PrintGoals() { vnBENCH_ClassFightGoals("soldierclasses", kCases, std::size(kCases), kFrames); }

}  // namespace

int main(int argc, char** argv) { return vnBENCH_Main(argc, argv, PrintGoals); }
