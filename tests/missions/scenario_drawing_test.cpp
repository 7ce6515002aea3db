// C1M2 with its script, stepped through the drop ship's landing and the disembark hold twice from
// the same start: once with every frame drawn, as the program plays, and once with none drawn,
// as long headless runs play. Drawing must not move the world: the random sequence, and every
// unit's place and health, come out the same frame by frame.
#include <string>
#include <vector>

#include "platform/random.h"
#include "tests/missions/scenario_fixture.h"
#include "tools/mkcontent/cortexmission.h"
#include "world/unittype/attributes.h"

namespace VN_UNITY_ID {

namespace {

using namespace vnscenario;

struct Snapshot {
  uint32_t rand;
  std::vector<float> units;  // x, y, z, health of each unit, in the players' lists' order
};

Snapshot Take() {
  Snapshot s{PLAT_RandState(), {}};
  VNUNITMAN* manager = vnUNITMAN_Get();
  if (!manager) return s;
  for (VNPLAYER* p : SGE_ListRecords<VNPLAYER>(&manager->players))
    for (VNUNIT* u : SGE_ListRecords<VNUNIT>(&p->units))
      s.units.insert(s.units.end(),
                     {u->vPos.x, u->vPos.y, u->vPos.z, vnUNIT_AttrFloat(u, VN_ATTR_HEALTH)});
  return s;
}

class DrawingScenario : public Scenario {
 protected:
  void BeforeStart() override {
    loadSlot = VNMKCONTENT_CORTEX_SLOT_NUMBER;
    commandLine = "";
  }
  // From the mission's first running frame, frames of a tenth of a second. The program seeds
  // its random numbers with the calendar's second at start; both plays take the same seed.
  std::vector<Snapshot> Play(bool draw, int32_t frames) {
    std::vector<Snapshot> out;
    if (!FramesUntil([] { return vnMISSCONT_IsRunning() != 0; }, 200)) return out;
    PLAT_SRand(kSeed);
    drawn = draw;
    frameMs = 100;
    for (int32_t f = 0; f < frames && !HasFatalFailure(); ++f) {
      Frame();
      out.push_back(Take());
    }
    return out;
  }
  // The program stopped and started again on the same tree, into the same mission.
  void Restart() {
    vnMAIN_Stop();
    started = false;
    g_clockMs = 1000;
    drawn = true;
    frameMs = kFrameMs;
    ASSERT_EQ(vnMAIN_Start(commandLine), 1);
    started = true;
    EnterMission();
  }
  static constexpr uint32_t kSeed = 4242;
};

// 16 s: the ship comes down, the soldiers leave it and the sequence holds while the swarm holes
// send their bugs out; the ship's beams and the fly-bys flicker on every drawn frame.
TEST_F(DrawingScenario, AFrameDrawnStepsTheWorldAsASkippedOneDoes) {
  constexpr int32_t kFrames = 160;
  const std::vector<Snapshot> drawnPlay = Play(true, kFrames);
  ASSERT_EQ(drawnPlay.size(), static_cast<size_t>(kFrames));
  Restart();
  if (HasFatalFailure()) return;
  const std::vector<Snapshot> skipped = Play(false, kFrames);
  ASSERT_EQ(skipped.size(), static_cast<size_t>(kFrames));
  for (int32_t f = 0; f < kFrames; ++f) {
    ASSERT_EQ(drawnPlay[f].rand, skipped[f].rand) << "the random sequence parted at frame " << f;
    ASSERT_EQ(drawnPlay[f].units, skipped[f].units) << "the units parted at frame " << f;
  }
  EXPECT_GT(drawnPlay.back().units.size(), drawnPlay.front().units.size()) << "the swarms are out";
}

}  // namespace

}  // namespace VN_UNITY_ID
