// A demo opening that its mission's script lays a black cover over shows the team under the
// bars for a while once the cover has lifted, as the other openings do.
#include <gtest/gtest.h>

#include <string>

#include "missions/scripts/c3m1.h"
#include "tools/mkcontent/c3m1.h"
#include "tools/mkcontent/missionrow.h"
#include "tools/mkcontent/sequences.h"

namespace VN_UNITY_ID {

namespace {

const VNMKCONTENT_MISSIONROW* Row(const std::string& code) {
  for (const VNMKCONTENT_MISSIONROW* row : vnMKCONTENT_MissionRows())
    if (row->code == code) return row;
  return nullptr;
}

TEST(Openings, C3M1sOpeningOutlastsTheScriptsBlackCoverByThreeSeconds) {
  const VNMKCONTENT_MISSIONROW* row = Row(VNMKCONTENT_BLAST_MISSION);
  ASSERT_NE(row, nullptr);
  const VNMKCONTENT_CONTENT content = vnMKCONTENT_BuildContent(*row);
  const VNMKCONTENT_SEQUENCE* intro = nullptr;
  for (const VNMKCONTENT_SEQUENCE& s : content.sequences)
    if (s.sse.name == "Ss_Intro") intro = &s;
  ASSERT_NE(intro, nullptr);
  const float cover = VNC3M1_COVER_IN + VNC3M1_COVER_HOLD + VNC3M1_COVER_OUT;
  EXPECT_GE(intro->sse.ticks, vnMKCONTENT_Ticks(cover + 3.0f));
}

}  // namespace

}  // namespace VN_UNITY_ID
