// The campaign map drawn through the driver's code over the demo tree: the mission's texts laid
// out in their boxes, however long a damaged or careless mission text makes them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/display/display.h"
#include "frontend/missiontext.h"
#include "tests/frontend/missionpages_fixture.h"
#include "tests/support/support.h"
#include "tools/writers/missiontext_writer.h"

namespace screentest {
namespace {

constexpr uint32_t kClearColour = 0xFF000000;
constexpr size_t kStory = 3, kTime = 4;  // the writer's sections

class CampaignMap : public PlatoonFrontEnd {
 protected:
  void TearDown() override {
    if (map) SGE_Send(map, SGM_TASK_DESTROY, VNFE_CAMPAIGN_BACK, 0);
    PlatoonFrontEnd::TearDown();
  }
  void Open(const VNWRITE_MISSIONTEXT& text) {
    ASSERT_TRUE(vnWRITE_MissionTextFile(dir.path(), "C1M2", "eng", text));
    map = SGE_CreateTask(VNTT_FE_CAMPAIGN, fe, nullptr, SGE_PtrParam(root), 0);
    ASSERT_NE(map, nullptr);
    ASSERT_NE(SGE_TaskData<VNFE_SCREEN>(map)->hub.pText, nullptr) << "the mission text was read";
  }
  void DrawFrame() {
    Clear(kClearColour);
    SPW_RenderDisplays();
    EndFrame();
  }
  SGE_TASK* map = nullptr;
};

// A hundred lines of 900 characters in the Time section: the map draws what its box holds, frame
// after frame, and the driver neither runs dry nor says so once a frame.
TEST_F(CampaignMap, ALongTimeSectionIsLaidOutInItsBoxEveryFrame) {
  std::string line;
  while (line.size() < 900) line += "Dawn ";
  VNWRITE_MISSIONTEXT text;
  text.sections[kStory] = {"The swarm moves at night."};
  text.sections[kTime] = std::vector<std::string>(100, line);
  Open(text);
  if (HasFatalFailure()) return;
  vntest::TraceCapture trace;
  for (int frame = 0; frame < 3; ++frame) DrawFrame();
  EXPECT_TRUE(trace.lines().empty()) << trace.lines().size() << " lines, the first: " << trace.lines().front();
}

}  // namespace
}  // namespace screentest
