// Bug paths: the marked start and end nodes, the nearest start and the walk along a path.
#include "creatures/bugpath.h"

#include <string>

#include "tests/world/bstar/bstar_fixture.h"
#include "world/bstar/search.h"

namespace {

class BugPathTest : public BstarFixture {
 protected:
  // The text as the one network of the test, replacing what it held.
  BSTAR_Network* Load(const std::string& text) {
    if (!net) net = Empty();
    BSTAR_NetworkClear(net);
    BSTAR_Network* n = net;
    dir.write("net.txt", text);
    EXPECT_EQ(BSTAR_NetworkLoadFile(nullptr, n, "net.txt"), 1);
    vnBugPath_Collect(&set, n);
    return n;
  }
  BSTAR_Node* Node(BSTAR_Network* n, uint32_t id) { return BSTAR_FindNodeById(n, id); }
  static std::string Named(int id, const std::string& name, float x = 0) {
    return "N " + std::to_string(id) + " 0 (" + std::to_string(x) + ",0,0) 1\n A " +
           std::to_string(id) + " " + name + "\n";
  }
  VNBUGPATH_SET set{};
  BSTAR_Network* net = nullptr;
};

TEST_F(BugPathTest, MarkedNodesFillTheirSlotsAndBadNumbersAreRefused) {
  struct Case {
    const char* name;
    int slot;  // -1: refused
    const char* trace;
  };
  const Case cases[] = {
      {"PS_29", 29, "[PATH] Path [29] Created."},
      {"ps_3", 3, "[PATH] Path [3] Created."},
      {"PS_30", -1, "Path number is greater than array size"},
      {"PS_-1", -1, "negative"},
      {"PS_", -1, "Path start node note could not be read"},
      {"PS_x", -1, "Path start node note could not be read"},
      {"PS_010", 10, "[PATH] Path [10] Created."},
      {"PS_0x1", -1, "Path start node note could not be read"},
      {"PS_2x", -1, "Path start node note could not be read"},
  };
  for (const Case& c : cases) {
    vntest::TraceCapture trace;
    BSTAR_Network* n = Load(Named(1, c.name));
    for (int i = 0; i < VNBUGPATH_MAX_PATHS; ++i)
      EXPECT_EQ(set.apStart[i], i == c.slot ? Node(n, 1) : nullptr) << c.name << " slot " << i;
    EXPECT_TRUE(trace.contains(c.trace)) << c.name;
  }
}

TEST_F(BugPathTest, EndNodesFillTheEndTableAndALaterNodeReplacesAnEarlierOne) {
  vntest::TraceCapture trace;
  BSTAR_Network* n = Load(Named(1, "PE_4") + Named(2, "PE_4", 5) + Named(3, "PE_31") + Named(4, "PE_"));
  EXPECT_EQ(set.apEnd[4], Node(n, 2));
  EXPECT_EQ(set.apStart[4], nullptr);
  EXPECT_TRUE(trace.contains("[PATH] Error: [end] Path number is greater than array size"));
  EXPECT_TRUE(trace.contains("[PATH] Error: Path End node note could not be read"));
}

TEST_F(BugPathTest, GetPathAnswersOnlyInsideTheTable) {
  BSTAR_Network* n = Load(Named(1, "PS_0") + Named(2, "PS_29", 5));
  EXPECT_EQ(vnBugPath_GetPath(set.apStart, 0), Node(n, 1));
  EXPECT_EQ(vnBugPath_GetPath(set.apStart, 29), Node(n, 2));
  EXPECT_EQ(vnBugPath_GetPath(set.apStart, 30), nullptr);
  EXPECT_EQ(vnBugPath_GetPath(set.apStart, -1), nullptr);
  EXPECT_EQ(vnBugPath_GetPath(nullptr, 0), nullptr);
}

TEST_F(BugPathTest, NearestStartTakesTheLowestNumberOnTiesAndIgnoresFarNodes) {
  BSTAR_Network* n =
      Load(Named(1, "PS_7", 10) + Named(2, "PS_2", -10) + Named(3, "PS_5", 3) + Named(4, "PS_1", 20000));
  const SPW_VECTOR origin{0, 0, 0};
  EXPECT_EQ(vnBugPath_Nearest(set.apStart, &origin), Node(n, 3));
  const SPW_VECTOR between{0, 0, 0};
  set.apStart[5] = nullptr;
  // 7 and 2 lie 10 away each: the lower number wins.
  EXPECT_EQ(vnBugPath_Nearest(set.apStart, &between), Node(n, 2));
  // Only path 1 is left, 20000 away: beyond the range.
  set.apStart[2] = set.apStart[7] = nullptr;
  EXPECT_EQ(vnBugPath_Nearest(set.apStart, &origin), nullptr);
}

TEST_F(BugPathTest, AWalkFromStartToEndStepsThroughEachNode) {
  // A (PS_0) - B - C (PE_0).
  BSTAR_Network* n = Load("N 1 0 (0,0,0) 1\n L 1 2 0 5 1\n A 1 PS_0\n"
                          "N 2 0 (10,0,0) 1\n L 2 3 0 5 1\n"
                          "N 3 0 (20,0,0) 1\n A 3 PE_0\n");
  BSTAR_Node *a = Node(n, 1), *b = Node(n, 2), *c = Node(n, 3);
  EXPECT_EQ(vnBugPath_FindByNote(set.apStart, a, VNBUGPATH_TOWARDS_END), b);
  EXPECT_EQ(vnBugPath_FindByNode(set.apStart, b, a), c);
  EXPECT_EQ(vnBugPath_FindByNote(set.apStart, c, VNBUGPATH_TOWARDS_END), nullptr);
  EXPECT_EQ(vnBugPath_FindByNode(set.apStart, c, b), nullptr);
  // Backwards: the end gives its neighbour, the start nothing; a middle node searches.
  EXPECT_EQ(vnBugPath_FindByNote(set.apStart, c, VNBUGPATH_TOWARDS_START), b);
  EXPECT_EQ(vnBugPath_FindByNote(set.apStart, a, VNBUGPATH_TOWARDS_START), nullptr);
  EXPECT_EQ(vnBugPath_FindByNote(set.apStart, b, VNBUGPATH_TOWARDS_END), c);
  EXPECT_EQ(vnBugPath_FindByNote(set.apStart, b, VNBUGPATH_TOWARDS_START), a);
}

TEST_F(BugPathTest, TheSearchForAnEndEndsOnACycleWithoutOne) {
  // 1 - 2 - 3 - 1 is a ring with the end hanging off 3; 1's links are 2 then 3, and the search
  // through 2 reaches 3 and the end first.
  BSTAR_Network* n = Load("N 1 0 (0,0,0) 1\n L 1 2 0 5 1\n L 1 3 0 5 1\n"
                          "N 2 0 (10,0,0) 1\n L 2 3 0 5 1\n"
                          "N 3 0 (10,10,0) 1\n L 3 4 0 5 1\n"
                          "N 4 0 (20,10,0) 1\n A 4 PE_2\n"
                          "N 5 0 (50,50,0) 1\n L 5 6 0 5 1\n L 5 7 0 5 1\n"
                          "N 6 0 (60,50,0) 1\n L 6 7 0 5 1\nN 7 0 (60,60,0) 1\n");
  EXPECT_EQ(vnBugPath_FindByNote(set.apStart, Node(n, 1), VNBUGPATH_TOWARDS_END), Node(n, 2));
  // The ring 5 - 6 - 7 holds no end: the search ends with nothing.
  EXPECT_EQ(vnBugPath_FindByNote(set.apStart, Node(n, 5), VNBUGPATH_TOWARDS_END), nullptr);
}

}  // namespace
