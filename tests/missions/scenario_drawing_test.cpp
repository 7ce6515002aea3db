// The Cortex mission with its script, stepped through the drop ship's landing and the disembark hold twice from
// the same start: once with every frame drawn, as the program plays, and once with none drawn,
// as long headless runs play. Drawing must not move the world: the random sequence, and every
// unit's place and health, come out the same frame by frame.
#include <string>
#include <vector>

#include "platform/random.h"
#include "terran/terunit.h"
#include "tests/missions/scenario_fixture.h"
#include "tools/mkcontent/c1m2.h"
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
    StartProgram();
    if (HasFatalFailure()) return;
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

class SpeechScenario : public Scenario {
 protected:
  // The strike team's soldier whose spoken line plays, none while nobody speaks.
  static const VNTERUNIT* Speaking() {
    for (const Soldier& s : StrikeTeam())
      if (s.unit->pController && SGE_TaskData<VNTERUNIT>(s.unit->pController)->lineChannel >= 0)
        return SGE_TaskData<VNTERUNIT>(s.unit->pController);
    return nullptr;
  }
  // The strike team taken with a box once nobody speaks: the soldier who answers with a line
  // begun in the last frame, none when nobody does.
  const VNTERUNIT* Select() {
    drawn = true;
    SPW_VECTOR centre{};
    if (!FramesUntil([] { return Speaking() == nullptr; }, 50) || !BoxStrikeTeam(&centre)) return nullptr;
    FramesUntil([] { return Speaking() != nullptr; }, 3);
    return Speaking();
  }
};

// A soldier's next line waits for his last one to end. On frames that are not drawn, as long
// headless runs play, the line still ends when it has played its length on the game's clock: the
// demo's lines are tones of 0.2 s, ten frames.
TEST_F(SpeechScenario, ALineSaidOnFramesNotDrawnEndsAtItsLength) {
  PlayMission();
  if (HasFatalFailure()) return;
  const VNTERUNIT* speaker = Select();
  ASSERT_NE(speaker, nullptr) << "nobody answered the selection";
  drawn = false;
  int32_t frames = 0;
  for (; speaker->lineChannel >= 0 && frames < 50 && !HasFatalFailure(); ++frames) Frame();
  ASSERT_LT(frames, 50) << "the line never ended on frames that were not drawn";
  EXPECT_GE(frames, 9) << "the line ended before it had played";
  EXPECT_LE(frames, 11) << "the line ended late";
}

}  // namespace

}  // namespace VN_UNITY_ID
