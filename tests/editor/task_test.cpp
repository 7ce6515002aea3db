// The editor's task as a mission opens and closes it: hidden, with the file cache open while it
// lives.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <iterator>
#include <filesystem>
#include <string>
#include <vector>

#include "editor/aiedit.h"
#include "engine/input/koinput.h"
#include "engine/kernel/kernel.h"
#include "engine/kernel/tasktypes.h"
#include "engine/memory/memblock.h"
#include "interface/text/textpanel.h"
#include "world/bstar/bstar.h"
#include "world/bstar/search.h"
#include "world/mission/missiondef.h"
#include "platform/window/msgbox.h"
#include "tests/support/support.h"
#include "tools/writers/bstar_writer.h"

namespace {

class EditorTask : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(SGE_InitMemoryAndKernel(0), 1);
    ASSERT_EQ(vnAIEDIT_Register(), 1);
  }
  void TearDown() override {
    vnAIEDIT_Close();
    SGE_DispatchMessages();
    SGE_ShutdownKernelAndMemory();
  }
};

TEST_F(EditorTask, OpeningMakesAHiddenTaskWithTheCacheOpenAndClosingEndsBoth) {
  vnAIEDIT_SetDisplay(1);
  const int32_t before = SGE_GetTaskCount();
  vnAIEDIT_Open();
  SGE_TASK* task = vnAIEDIT_GetTask();
  ASSERT_NE(task, nullptr);
  EXPECT_EQ(task->nTypeId, VNTT_AIEDIT);
  EXPECT_EQ(task->pParent, nullptr);
  EXPECT_EQ(vnAIEDIT_IsFileCacheOpen(), 1);
  EXPECT_EQ(vnAIEDIT_IsDisplayOn(), 0) << "it starts hidden";
  EXPECT_EQ(SGE_GetTaskCount(), before + 1);

  vnAIEDIT_Close();
  EXPECT_EQ(vnAIEDIT_IsFileCacheOpen(), 0);
  EXPECT_EQ(vnAIEDIT_GetTask(), nullptr);
  SGE_DispatchMessages();
  EXPECT_EQ(SGE_GetTaskCount(), before) << "its task ended";
}

// Mission after mission, one editor stands at a time, even when a mission was never closed.
TEST_F(EditorTask, OpeningAgainLeavesOneEditor) {
  const int32_t before = SGE_GetTaskCount();
  for (int32_t mission = 0; mission < 3; ++mission) {
    vnAIEDIT_Open();
    SGE_DispatchMessages();
    EXPECT_EQ(SGE_GetTaskCount(), before + 1) << mission;
  }
  vnAIEDIT_Close();
  vnAIEDIT_Close();  // a second close finds nothing to end
  SGE_DispatchMessages();
  EXPECT_EQ(SGE_GetTaskCount(), before);
}

// The editor as a designer's build shows it: keys from a keyboard device, status lines on the
// root's text panel (one that is printed into but not drawn).
class EditorKeys : public EditorTask {
 protected:
  void SetUp() override {
    EditorTask::SetUp();
    ASSERT_NE(vnTEXT_CreateRootPanel(nullptr), nullptr);
    vnAIEDIT_Open();
    task = vnAIEDIT_GetTask();
    ASSERT_NE(task, nullptr);
    keyboard.nType = KOINPUT_TYPE_KEYBOARD;
    keyboard.pKeys = keyboard.keyBuffers[0];
    keyboard.pLastKeys = keyboard.keyBuffers[1];
  }
  void TearDown() override {
    vnAIEDIT_SetDisplay(0);
    PLAT_SetMessageBoxDriver(nullptr, nullptr);
    vnTEXT_FreeRootPanel();
    EditorTask::TearDown();
  }
  // The key goes down (with `held` down all along), then up.
  void Press(int32_t key, int32_t held = -1) {
    std::memset(keyboard.keyBuffers, 0, sizeof keyboard.keyBuffers);
    if (held >= 0) keyboard.pKeys[held] = keyboard.pLastKeys[held] = KOINPUT_KEY_DOWN;
    keyboard.pKeys[key] = KOINPUT_KEY_DOWN;
    SGE_Send(task, SGM_TASK_INPUT, 0, SGE_PtrParam(&keyboard));
    std::swap(keyboard.pKeys, keyboard.pLastKeys);
    std::memset(keyboard.pKeys, 0, KOINPUT_NUM_KEYS);
    SGE_Send(task, SGM_TASK_INPUT, 0, SGE_PtrParam(&keyboard));
  }
  // The panel's lines after one frame of the editor.
  std::vector<std::string> Frame() {
    VNTEXT_PANEL* panel = vnTEXT_GetRootPanel();
    vnTEXT_ClearLines(panel);
    SGE_Send(task, SGM_TASK_FRAME, 0, 0);
    std::vector<std::string> lines;
    for (int32_t i = 0; i <= VNAIEDIT_LINE_SWITCHES; ++i) lines.emplace_back(vnTEXT_GetLine(panel, i));
    return lines;
  }
  static std::vector<std::string> Status(const char* mode, const char* bindings, const char* type,
                                         const char* switches) {
    std::vector<std::string> lines(VNAIEDIT_LINE_SWITCHES + 1);
    lines[0] = mode;
    lines[VNAIEDIT_LINE_BINDINGS] = bindings;
    lines[VNAIEDIT_LINE_LINKTYPE] = type;
    lines[VNAIEDIT_LINE_SWITCHES] = switches;
    return lines;
  }

  SGE_TASK* task = nullptr;
  KOINPUT_DEVICE keyboard{};
};

constexpr int32_t kKeyB = 48, kKeyH = 35, kKeyJ = 36, kKeyK = 37, kKeyP = 25, kKeyQ = 16,
                  kKeyX = 45, kKeyO = 24, kKeyF4 = 62, kKeyF8 = 66, kPageUp = 201,
                  kPageDown = 209, kHome = 199, kEnd = 207, kKey1 = 2, kKey9 = 10, kKeyF9 = 67;

TEST_F(EditorKeys, KeysActWithTheDisplayOffButNothingIsPrinted) {
  Press(kKeyJ);
  Press(kPageUp);
  Press(kPageUp);
  Press(kHome);
  EXPECT_EQ(Frame(), std::vector<std::string>(VNAIEDIT_LINE_SWITCHES + 1)) << "the display is off";
  EXPECT_EQ(vnAIEDIT_GetState().nEditMode, VNAIEDIT_MODE_USER);
  EXPECT_EQ(vnAIEDIT_GetState().nUserKind, 2);
  EXPECT_EQ(vnAIEDIT_SetDisplay(1), 0);
  EXPECT_EQ(Frame(), Status("Edit(User 5)", "", "LinkType=2", "^DTFN"));
  EXPECT_EQ(vnAIEDIT_SetDisplay(0), 1);
}

TEST_F(EditorKeys, TheStatusLinesFollowTheKeys) {
  vnAIEDIT_SetDisplay(1);
  struct Case {
    std::vector<int32_t> keys;
    std::vector<std::string> status;
  } const cases[] = {
      {{}, Status("Edit(Red)", "", "LinkType=1", "^DTFN")},
      {{kKeyH, kEnd}, Status("Edit(Blue)", "", "LinkType=0", "^DTFN")},
      {{kKeyF4, kKeyF8}, Status("Edit(Blue)", "", "LinkType=0", "_DTFX")},
      {{kKeyK}, Status("Edit(Blue)", "+Bindings shown", "LinkType=0", "_DTFX")},
      {{kKeyK}, Status("Edit(Blue)", "+Bindings shown", "LinkType=0", "_DTFX")},
      {{kKeyK, kKeyF4, kKeyB}, Status("Edit(Red)", "", "LinkType=0", "^DTFX")},
  };
  for (const Case& c : cases) {
    for (int32_t key : c.keys) Press(key);
    EXPECT_EQ(Frame(), c.status) << c.status[0] << " " << c.status[VNAIEDIT_LINE_SWITCHES];
  }
  EXPECT_EQ(vnAIEDIT_GetState().abBindings[0], 1) << "K went round to (1, 0)";
}

TEST_F(EditorKeys, CountersStopAtTheirLimits) {
  struct Case {
    const char* what;
    int32_t mode;  // the key choosing the mode first
    int32_t key, presses;
    int32_t userKind, linkType;
  } const cases[] = {
      {"user kind up to 252", kKeyJ, kPageUp, 260, 252, 1},
      {"user kind down to 0", kKeyJ, kPageDown, 260, 0, 1},
      {"user kind only in user mode", kKeyB, kPageUp, 3, 0, 1},
      {"link type up to 4", kKeyB, kHome, 6, 0, 4},
      {"link type down to 0", kKeyB, kEnd, 6, 0, 0},
  };
  for (const Case& c : cases) {
    Press(c.mode);
    for (int32_t i = 0; i < c.presses; ++i) Press(c.key);
    EXPECT_EQ(vnAIEDIT_GetState().nUserKind, c.userKind) << c.what;
    EXPECT_EQ(vnAIEDIT_GetState().nLinkType, c.linkType) << c.what;
    // Back to the start for the next case.
    Press(kKeyJ);
    for (int32_t i = 0; i < 260; ++i) Press(kPageDown);
    Press(kEnd);
    Press(kHome);
  }
}

TEST_F(EditorKeys, ScaleAndCounterKeys) {
  Press(kKeyX);
  EXPECT_EQ(vnAIEDIT_GetState().fDrawScale, 0.2f);
  Press(kKeyX);
  EXPECT_EQ(vnAIEDIT_GetState().fDrawScale, 1.0f);
  Press(kKeyO);
  Press(kKeyO);
  EXPECT_EQ(vnAIEDIT_GetState().nDrawCounter, 2);
  Press(kKeyO, kKeyX);  // a key held from before does not act again
  EXPECT_EQ(vnAIEDIT_GetState().fDrawScale, 1.0f);
}

TEST_F(EditorKeys, NoToAPlacementQuestionChangesNothing) {
  vntest::TempDir dir;
  vntest::ScopedWorkingDir cwd(dir.path());
  std::vector<std::string> asked;
  PLAT_SetMessageBoxDriver(
      [](const char* text, const char*, PLAT_MsgBoxButtons, PLAT_MsgBoxIcon, PLAT_MsgBoxAnswer* answer,
         void* user) {
        static_cast<std::vector<std::string>*>(user)->emplace_back(text);
        *answer = PLAT_MsgBoxAnswer::No;
        return true;
      },
      &asked);
  vntest::TraceCapture trace;
  Press(kKeyP);
  Press(kKeyQ);
  EXPECT_EQ(asked, (std::vector<std::string>{
                       "Are you sure you want to IMPORT the placement file for []?",
                       "Are you sure you want to EXPORT the placement file for []?"}));
  // The two questions are in the log; nothing else is.
  for (const auto& line : trace.lines())
    EXPECT_EQ(std::string(line).rfind("PLATWIN: box ", 0), 0u) << line;
  EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

// The mission "m" as the editor finds it: its network read from the file text into a mission
// block of its own, in a working directory of its own.
struct MissionNetwork {
  static constexpr uint32_t kBlockSize = 4u << 20;
  explicit MissionNetwork(const std::string& networkText) {
    dir.write("missions/m/bstarnetwork.txt", networkText);
    block = SGE_FormatMemBlock(memory, kBlockSize, "mission");
    network = BSTAR_NetworkConstruct(block, 1u << 20, nullptr, "m");
    def.pszName = "m";
    BSTAR_CurrentNetwork = network;
    vnMISSION_Context().pDef = &def;
  }
  ~MissionNetwork() {
    BSTAR_CurrentNetwork = nullptr;
    vnMISSION_Context().pDef = nullptr;
    if (network) BSTAR_NetworkDestroy(network);
    SGE_ReleaseMemBlock(block);
    std::free(memory);
  }
  vntest::TempDir dir;
  vntest::ScopedWorkingDir cwd{dir.path()};
  void* memory = std::malloc(kBlockSize);
  SGE_MEMBLOCK* block = nullptr;
  BSTAR_Network* network = nullptr;
  VNMISSION_DEF def{};
};

TEST_F(EditorKeys, OneSavesTheNetworkBesideTheOldFileAndNineLoadsItBack) {
  MissionNetwork mission("N 1 0 (0,0,0) 5\n\tL 1 2 0 10 1\nN 2 65536 (10,0,0) 2\n");
  BSTAR_Network* network = mission.network;
  ASSERT_NE(network, nullptr);

  BSTAR_FindNodeById(network, 1)->fRadius = 7.0f;
  Press(kKey1);
  BSTAR_FindNodeById(network, 1)->fRadius = 9.0f;
  BSTAR_FindNodeById(network, 2)->dwFlags = 2u << BSTAR_KIND_SHIFT;
  Press(kKey9);
  EXPECT_EQ(BSTAR_FindNodeById(network, 1)->fRadius, 7.0f) << "as saved";
  EXPECT_EQ(BSTAR_NodeKind(BSTAR_FindNodeById(network, 2)), 1u);
  EXPECT_NE(BSTAR_FindLink(BSTAR_FindNodeById(network, 1), BSTAR_FindNodeById(network, 2)), nullptr);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(mission.dir.file("missions/m")),
                          std::filesystem::directory_iterator{}),
            1) << "nothing left beside the network file";
}

// Nine reads the designer's network again under a running mission: its regions are found at
// their points as after the mission's load, and the nodes of its holes and domes stay, chained
// as they were, for their holders to free at their end; a file whose ids now reach theirs gives
// them fresh ones.
TEST_F(EditorKeys, NineReloadsTheDesignersNetworkAndKeepsTheRunTimeNodes) {
  constexpr float kCell = 10.0f;
  MissionNetwork mission(vnWRITE_BstarNetworkText(vnWRITE_BstarGrid(3, 2, kCell, 0.0f)));
  BSTAR_Network* network = mission.network;
  ASSERT_NE(network, nullptr);
  const SPW_VECTOR at{5, 5, 0}, inside{25, 15, 0};
  BSTAR_HELDNODE hole = BSTAR_HoldDynamicNode(network, BSTAR_AddDynamicNode(network, &at, 1.5f, "HOLE"));
  BSTAR_HELDNODE dome = BSTAR_HoldDynamicNode(network, BSTAR_AddDynamicNode(network, &at, 1.5f, "DOME"));
  ASSERT_TRUE(hole.pNode && dome.pNode);
  ASSERT_EQ(BSTAR_ConnectDynamicNodes(network), 1);
  const uint32_t holeId = hole.pNode->dwId;
  // The designer has grown the network since: its ids now reach the hole's.
  mission.dir.write("missions/m/bstarnetwork.txt", vnWRITE_BstarNetworkText(vnWRITE_BstarGrid(4, 3, kCell, 0.0f)));
  vntest::TraceCapture trace;
  Press(kKey9);
  const BSTAR_Node* region = BSTAR_FindNodeAtPoint(network, &inside);
  ASSERT_NE(region, nullptr) << "the regions have their outlines again";
  EXPECT_FALSE(BSTAR_IsRunTimeNode(region));
  const BSTAR_Node* designers = BSTAR_FindNodeById(network, holeId);
  ASSERT_NE(designers, nullptr);
  EXPECT_FALSE(BSTAR_IsRunTimeNode(designers)) << "the file's node of that id is its own";
  for (const BSTAR_HELDNODE* held : {&hole, &dome}) {
    EXPECT_GE(held->pNode->dwId, network->dwNextId - 2) << BSTAR_NodeName(held->pNode);
    EXPECT_EQ(BSTAR_FindNodeById(network, held->pNode->dwId), held->pNode) << BSTAR_NodeName(held->pNode);
  }
  EXPECT_NE(BSTAR_FindLink(hole.pNode, dome.pNode), nullptr) << "still chained";
  EXPECT_EQ(BSTAR_ReleaseHeldNode(network, &hole), 1);
  EXPECT_EQ(BSTAR_ReleaseHeldNode(network, &dome), 1);
  EXPECT_FALSE(trace.contains("outlived")) << trace.lines().front();
}

// A hole or a dome holds its run-time node until it ends and then frees it: an edit that
// deleted the node, or merged it away, before then would have it freed twice.
TEST_F(EditorTask, DeletingOrMergingARunTimeNodeIsRefusedAndItsHolderReleasesItCleanly) {
  vntest::TempDir dir;
  vntest::ScopedWorkingDir cwd(dir.path());
  dir.write("missions/m/bstarnetwork.txt",
            "N 1 0 (0,0,0) 5\n\tL 1 2 0 10 1\nN 2 131072 (10,0,0) 2\nN 3 0 (20,0,0) 5\n");
  constexpr uint32_t kBlockSize = 4u << 20;
  void* memory = std::malloc(kBlockSize);
  SGE_MEMBLOCK* block = SGE_FormatMemBlock(memory, kBlockSize, "mission");
  BSTAR_Network* network = BSTAR_NetworkConstruct(block, 1u << 20, nullptr, "m");
  ASSERT_NE(network, nullptr);
  const SPW_VECTOR at{1, 0, 0};
  BSTAR_HELDNODE hole = BSTAR_HoldDynamicNode(network, BSTAR_AddDynamicNode(network, &at, 1.5f, "HOLE"));
  ASSERT_NE(hole.pNode, nullptr);
  BSTAR_Node* one = BSTAR_FindNodeById(network, 1);
  BSTAR_Node* obstacle = BSTAR_FindNodeById(network, 2);
  BSTAR_Node* three = BSTAR_FindNodeById(network, 3);
  const uint32_t holeId = hole.pNode->dwId;

  {
    vntest::TraceCapture trace;
    EXPECT_EQ(vnAIEDIT_DeleteRegion(network, hole.pNode), 0);
    EXPECT_EQ(vnAIEDIT_MergeRegion(network, hole.pNode, one), 0);
    EXPECT_EQ(vnAIEDIT_MergeRegion(network, one, hole.pNode), 0);
    EXPECT_EQ(trace.lines().size(), 3u);
    EXPECT_TRUE(trace.contains("run-time node"));
  }
  EXPECT_EQ(BSTAR_FindNodeById(network, holeId), hole.pNode);
  EXPECT_EQ(BSTAR_FindNodeById(network, 1), one) << "a refused merge deletes nothing";
  EXPECT_EQ(SGE_ListCount(&hole.pNode->lLinks), 0) << "nor moves gates";

  // A file obstacle carries the same bit in its kind and stays the designer's to edit.
  EXPECT_EQ(vnAIEDIT_MergeRegion(network, obstacle, one), 1);
  EXPECT_EQ(BSTAR_FindNodeById(network, 2), nullptr);
  EXPECT_EQ(vnAIEDIT_DeleteRegion(network, three), 1);
  EXPECT_EQ(BSTAR_FindNodeById(network, 3), nullptr);

  EXPECT_EQ(BSTAR_ReleaseHeldNode(network, &hole), 1);
  EXPECT_EQ(BSTAR_FindNodeById(network, holeId), nullptr);
  EXPECT_EQ(BSTAR_FindNodeById(network, 1), one);

  BSTAR_NetworkDestroy(network);
  SGE_ReleaseMemBlock(block);
  std::free(memory);
}

// Shift+F9 renumbers the designer's nodes by kind as a network without holes or domes would be
// numbered, and leaves the run-time nodes their ids above them; holes and domes added later
// take fresh ids.
TEST_F(EditorKeys, RenumberingLeavesRunTimeNodesTheirIdsAndNumbersOnlyTheDesignersNodes) {
  // Regions 10 and 30, a file obstacle 20 and a planner 40, each of its own kind.
  MissionNetwork mission(
      "N 10 0 (0,0,0) 5\n\tL 10 30 0 10 1\nN 20 131072 (10,0,0) 2\n"
      "N 30 0 (20,0,0) 5\n\tL 30 10 0 10 1\nN 40 2097152 (30,0,0) 2\n");
  BSTAR_Network* network = mission.network;
  ASSERT_NE(network, nullptr);
  BSTAR_Node* first = BSTAR_FindNodeById(network, 10);
  BSTAR_Node* obstacle = BSTAR_FindNodeById(network, 20);
  BSTAR_Node* second = BSTAR_FindNodeById(network, 30);
  BSTAR_Node* planner = BSTAR_FindNodeById(network, 40);
  const SPW_VECTOR at{1, 0, 0};
  BSTAR_HELDNODE hole = BSTAR_HoldDynamicNode(network, BSTAR_AddDynamicNode(network, &at, 1.5f, "HOLE"));
  BSTAR_HELDNODE dome = BSTAR_HoldDynamicNode(network, BSTAR_AddDynamicNode(network, &at, 1.5f, "DOME"));
  ASSERT_NE(hole.pNode, nullptr);
  ASSERT_NE(dome.pNode, nullptr);
  const uint32_t holeId = hole.pNode->dwId, domeId = dome.pNode->dwId;

  Press(kKeyF9, KOINPUT_KEY_LSHIFT);
  // Kinds ascending, the first of a kind in the list taking its kind's highest id.
  const struct {
    BSTAR_Node* node;
    uint32_t id;
    const char* what;
  } cases[] = {{first, 1, "first region"}, {second, 0, "second region"}, {obstacle, 2, "obstacle"},
               {planner, 3, "planner"},    {hole.pNode, holeId, "hole"},  {dome.pNode, domeId, "dome"}};
  for (const auto& c : cases) {
    EXPECT_EQ(c.node->dwId, c.id) << c.what;
    EXPECT_EQ(BSTAR_FindNodeById(network, c.id), c.node) << c.what;
  }
  BSTAR_Node* later = BSTAR_AddDynamicNode(network, &at, 1.5f, "DOME");
  ASSERT_NE(later, nullptr);
  EXPECT_GT(later->dwId, domeId) << "a fresh id";
  EXPECT_EQ(BSTAR_RemoveDynamicNode(network, later), 1);
  EXPECT_EQ(BSTAR_ReleaseHeldNode(network, &hole), 1);
  EXPECT_EQ(BSTAR_ReleaseHeldNode(network, &dome), 1);
  EXPECT_EQ(BSTAR_FindNodeById(network, 3), planner);
}

}  // namespace
