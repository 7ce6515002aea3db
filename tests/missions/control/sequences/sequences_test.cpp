// Sequence files as the writer makes them, read back into definitions, and damaged files that
// fail whole.
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <utility>
#include <vector>

#include "engine/memory/memblock.h"
#include "missions/control/sequences/sequences.h"
#include "platform/files.h"
#include "platform/ini.h"
#include "tests/support/support.h"
#include "tools/writers/sse_writer.h"
#include "world/mission/context.h"

namespace {

class SequenceFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(SGE_InitMemory(0), 1);
    PLAT_IniFlushCache();
  }
  void TearDown() override {
    vnSS_FreeAll();
    vnMISSION_ClearContext();
    SGE_ShutdownMemory();
  }
  uint32_t UsedChunks() {
    SGE_MEMSTATS stats{};
    SGE_GetMemBlockStats(&stats, SGE_GameMem);
    return stats.dwUsedChunks;
  }
  std::string Write(const std::string& name, const VNWRITE_SSE& sse) {
    std::string text;
    EXPECT_TRUE(vnWRITE_SseText(sse, &text));
    dir.write(name, text);
    return name;
  }

  vntest::TempDir dir;
  vntest::ScopedWorkingDir cwd{dir.path()};
};

// A camera flying two keys with a turn, looking at a marker that carries commands.
VNWRITE_SSE Flight() {
  VNWRITE_SSE sse;
  sse.name = "Flight";
  sse.ticks = 4800;
  VNWRITE_SSE_COMPONENT camera;
  camera.name = "Camera";
  camera.target = "Marker";
  camera.positions = {{0, {0, 0, 0}, {0, 0, 0}, {100, 200, 300}},
                      {2400, {-50, 0, 0}, {50, 0, 0}, {-400, 0, 1000}}};
  camera.rotations = {{0, {0, 0, 0, 1}, {0.5f, 0.5f, 0.5f, 0.5f}}};
  VNWRITE_SSE_COMPONENT marker;
  marker.name = "Marker";
  marker.commands = {{0,
                      {{8, {"Boat", "SetUnitMode", "3"}},
                       {12, {"ignored"}},
                       {1, {}, 1},
                       {7, {"FlareEffect", "Boat", ""}}}},
                     {4800, {{9, {}, 0}, {0, {"a note"}}}}};
  sse.components = {camera, marker};
  return sse;
}

std::vector<VNSS_COMMAND*> Commands(VNSS_CMDKEY& key) {
  std::vector<VNSS_COMMAND*> out;
  for (VNSS_COMMAND* c : SGE_ListRecords<VNSS_COMMAND>(&key.commands)) out.push_back(c);
  return out;
}

TEST_F(SequenceFiles, TheWritersFileLoadsScaledTurnedRoundAndInOrder) {
  VNSS_DEF* def = vnSS_LoadDefinition(Write("export/sse/flight.sse", Flight()).c_str());
  ASSERT_NE(def, nullptr);
  EXPECT_STREQ(def->Name, "Flight");
  EXPECT_EQ(def->nTicks, 4800);
  EXPECT_FLOAT_EQ(def->fSeconds, 1.0f);
  ASSERT_EQ(def->nComponents, 2);
  VNSS_COMPONENT& camera = vnSS_Components(def)[0];
  EXPECT_STREQ(camera.Name, "Camera");
  EXPECT_STREQ(camera.Target, "Marker");
  EXPECT_TRUE(camera.dwFlags & VNSS_COMP_TARGET);
  ASSERT_EQ(camera.nPosKeys, 2);
  EXPECT_FLOAT_EQ(camera.pPosKeys[0].vPos.x, 1.0f);
  EXPECT_FLOAT_EQ(camera.pPosKeys[0].vPos.y, 2.0f);
  EXPECT_FLOAT_EQ(camera.pPosKeys[0].vPos.z, 3.0f);
  EXPECT_EQ(camera.pPosKeys[1].nTick, 2400);
  EXPECT_FLOAT_EQ(camera.pPosKeys[1].vIn.x, -0.5f) << "tangents are scaled too";
  EXPECT_FLOAT_EQ(camera.pPosKeys[1].vOut.x, 0.5f);
  EXPECT_FLOAT_EQ(camera.pPosKeys[1].vPos.z, 10.0f);
  ASSERT_EQ(camera.nRotKeys, 1);
  const float control[4] = {-0.0f, -0.0f, -0.0f, 1.0f}, value[4] = {-0.5f, -0.5f, -0.5f, 0.5f};
  for (int i = 0; i < 4; i++) {
    EXPECT_FLOAT_EQ(camera.pRotKeys[0].afControl[i], control[i]) << i;
    EXPECT_FLOAT_EQ(camera.pRotKeys[0].afValue[i], value[i]) << i;
  }
  VNSS_COMPONENT* marker = vnSS_FindComponent(def, "MARKER");
  ASSERT_EQ(marker, &vnSS_Components(def)[1]);
  EXPECT_FALSE(marker->dwFlags & VNSS_COMP_TARGET);
  ASSERT_EQ(marker->nCmdKeys, 2);
  std::vector<VNSS_COMMAND*> first = Commands(marker->pCmdKeys[0]);
  ASSERT_EQ(first.size(), 3u) << "type 12 is skipped, the commands after it are read";
  EXPECT_EQ(first[0]->nType, SSCOMMAND_SENDMESSAGE);
  EXPECT_EQ(first[0]->send.nMessageId, VNSS_UNBOUND);
  EXPECT_STREQ(first[0]->send.pszTask, "Boat");
  EXPECT_STREQ(first[0]->send.pszMessage, "SetUnitMode");
  EXPECT_STREQ(first[0]->send.pszArgument, "3");
  EXPECT_EQ(first[1]->nType, SSCOMMAND_BINDCAMERA);
  EXPECT_EQ(first[1]->bOn, 1);
  EXPECT_EQ(first[2]->nType, SSCOMMAND_CREATETASK);
  EXPECT_STREQ(first[2]->apszText[0], "FlareEffect");
  EXPECT_STREQ(first[2]->apszText[2], "") << "an empty argument is a text";
  std::vector<VNSS_COMMAND*> last = Commands(marker->pCmdKeys[1]);
  ASSERT_EQ(last.size(), 2u);
  EXPECT_EQ(marker->pCmdKeys[1].nTick, 4800);
  EXPECT_EQ(last[0]->nType, SSCOMMAND_LOOP);
  EXPECT_EQ(last[0]->bOn, 0);
  EXPECT_STREQ(last[1]->apszText[0], "a note");
}

// An owner frees its sequence mid-mission, and another owner takes the memory it gave back:
// the mission's end frees only what is still loaded.
TEST_F(SequenceFiles, ASequenceItsOwnerFreedIsNotFreedAgainAtTheMissionsEnd) {
  const std::string file = Write("export/sse/flight.sse", Flight());
  const uint32_t before = UsedChunks();
  VNSS_DEF* kept = vnSS_LoadDefinition(file.c_str());
  ASSERT_NE(kept, nullptr);
  const uint32_t withOne = UsedChunks();
  VNSS_DEF* freed = vnSS_LoadDefinition(file.c_str());
  ASSERT_NE(freed, nullptr);
  vnSS_FreeDefinition(freed);
  EXPECT_EQ(UsedChunks(), withOne) << "the freed sequence left nothing behind";
  void* other = SGE_MemAlloc(SGE_GameMem, sizeof(VNSS_DEF) + 2 * sizeof(VNSS_COMPONENT));
  ASSERT_NE(other, nullptr);
  vnSS_FreeAll();
  EXPECT_EQ(UsedChunks(), before + 1) << "the other owner's chunk is still taken";
  EXPECT_EQ(SGE_MemFree(other), 1);
  EXPECT_EQ(UsedChunks(), before);
}

TEST_F(SequenceFiles, DamagedFilesFailWithATraceAndKeepNothing) {
  const std::string head = "[Definition]\nName=D\nLength=4800\nNumComponents=1\n[C0]\nName=C\n";
  struct Case {
    const char* what;
    std::string text;
    const char* trace;
  } cases[] = {
      {"no components", "[Definition]\nName=D\nLength=4800\n[C0]\nName=C\n", "misses NumComponents"},
      {"zero components", "[Definition]\nName=D\nLength=4800\nNumComponents=0\n", "no components"},
      {"negative components", "[Definition]\nName=D\nLength=9\nNumComponents=-2\n", "NumComponents"},
      {"absurd components", "[Definition]\nName=D\nLength=9\nNumComponents=2000000000\n",
       "NumComponents"},
      {"no name", "[Definition]\nLength=4800\nNumComponents=1\n[C0]\nName=C\n", "needs a name"},
      {"length 0", "[Definition]\nName=D\nLength=0\nNumComponents=1\n[C0]\nName=C\n", "needs a name"},
      {"length in letters", "[Definition]\nName=D\nLength=long\nNumComponents=1\n[C0]\nName=C\n",
       "Length"},
      {"component without name", "[Definition]\nName=D\nLength=4800\nNumComponents=1\n[C0]\nNPK=0\n",
       "has no name"},
      {"negative NPK", head + "NPK=-1\n", "NPK"},
      {"absurd NRK", head + "NRK=2147483647\n", "NRK"},
      {"NCK beyond int", head + "NCK=99999999999\n", "NCK"},
      {"count in letters", head + "NPK=four\n", "NPK"},
      {"missing fourth key", head + "NPK=4\nP0=0 0 0 0 0 0 0 0 0 0\nP1=1 0 0 0 0 0 0 0 0 0\n"
                                    "P2=2 0 0 0 0 0 0 0 0 0\n", "Invalid position key [P3]"},
      {"short position key", head + "NPK=1\nP0=0 0 0 0 0 0 0 0 0\n", "Invalid position key [P0]"},
      {"letters in a key", head + "NPK=1\nP0=0 0 0 0 0 0 0 x 0 0\n", "Invalid position key [P0]"},
      {"long rotation key", head + "NRK=1\nR0=0 0 0 0 1 0 0 0 1 5\n", "Invalid rotation key [R0]"},
      {"missing command key", head + "NCK=1\nN1=0\n", "Invalid command key [N0]"},
      {"unbalanced quote", head + "NCK=1\nN0=0\nN0C0=8 \"Boat\" \"Go \"3\n",
       "Invalid command key [N0C0]"},
      {"too few texts", head + "NCK=1\nN0=0\nN0C0=7 \"Type\" \"Name\"\n", "Invalid command key [N0C0]"},
      {"negative command", head + "NCK=1\nN0=0\nN0C0=-1 1\n", "Invalid command key [N0C0]"},
      {"camera without number", head + "NCK=1\nN0=0\nN0C0=1\n", "Invalid command key [N0C0]"},
      // Ticks whose spans or fractions would pass int32, and tangents that carry a curve's
      // control points to infinity.
      {"length of int32", "[Definition]\nName=D\nLength=2147483647\nNumComponents=1\n[C0]\nName=C\n",
       "Length"},
      {"keys spanning past int32", head + "NPK=2\nP0=-2000000000 0 0 0 0 0 0 0 0 0\n"
                                          "P1=2000000000 0 0 0 0 0 0 0 0 0\n", "Invalid position key [P0]"},
      {"rotation key past the ticks", head + "NRK=1\nR0=2147483647 0 0 0 1 0 0 0 1\n",
       "Invalid rotation key [R0]"},
      {"command key past the ticks", head + "NCK=1\nN0=-2147483648\n", "Invalid command key [N0]"},
      {"huge out-tangent", head + "NPK=2\nP0=0 0 0 0 3e38 0 0 0 0 0\nP1=4800 0 0 0 0 0 0 0 0 0\n",
       "Invalid position key [P1]"},
      {"huge in-tangent", head + "NPK=2\nP0=0 0 0 0 0 0 0 0 0 0\nP1=4800 0 0 -3e38 0 0 0 0 0 0\n",
       "Invalid position key [P1]"},
  };
  const uint32_t before = UsedChunks();
  int n = 0;
  for (const Case& c : cases) {
    const std::string name = "bad" + std::to_string(n++) + ".sse";
    dir.write(name, c.text);
    vntest::TraceCapture trace;
    EXPECT_EQ(vnSS_LoadDefinition(name.c_str()), nullptr) << c.what;
    EXPECT_TRUE(trace.contains(c.trace)) << c.what;
    EXPECT_TRUE(trace.contains("[SS]: Error in Scripted Sequence [" + name + "]!")) << c.what;
    EXPECT_EQ(UsedChunks(), before) << c.what;
  }
}

// Names longer than their 31 characters are cut to them with a trace, and the sequence kept: a
// component and the target naming it are cut alike and still find each other.
TEST_F(SequenceFiles, LongNamesAreCutToTheirFieldsWithATraceAndTheSequenceKept) {
  const std::string sequence(40, 'd'), component = "Camera" + std::string(30, 'c');
  dir.write("long.sse", "[Definition]\nName=" + sequence + "\nLength=4800\nNumComponents=2\n[C0]\nName=" +
                            component + "\n[C1]\nName=Marker\nTarget=" + component +
                            "\nNPK=0\nNRK=0\nNCK=0\n");
  vntest::TraceCapture trace;
  VNSS_DEF* def = vnSS_LoadDefinition("long.sse");
  ASSERT_NE(def, nullptr) << ::testing::PrintToString(trace.lines());
  EXPECT_EQ(std::string(def->Name), sequence.substr(0, 31));
  ASSERT_EQ(def->nComponents, 2);
  VNSS_COMPONENT* comps = vnSS_Components(def);
  EXPECT_EQ(std::string(comps[0].Name), component.substr(0, 31));
  EXPECT_EQ(std::string(comps[1].Target), component.substr(0, 31));
  EXPECT_EQ(vnSS_FindComponent(def, comps[1].Target), &comps[0]) << "the cut target names the cut component";
  for (const char* cut : {"[long.sse] [Definition] Name is longer than 31 characters; cut",
                          "[long.sse] [C0] Name is longer than 31 characters; cut",
                          "[long.sse] [C1] Target is longer than 31 characters; cut"})
    EXPECT_TRUE(trace.contains(cut)) << cut << ::testing::PrintToString(trace.lines());
}

// A key's commands run C0, C1, ... up to the first one missing; those numbered past a gap are
// not the key's (a file the game's tools wrote gains none), and the trace names the gap.
TEST_F(SequenceFiles, AGapInAKeysCommandNumberingEndsItsListThereWithATrace) {
  const std::string head = "[Definition]\nName=D\nLength=4800\nNumComponents=1\n[C0]\nName=C\nNCK=2\n";
  struct Case {
    const char* what;
    std::string keys;
    std::vector<int32_t> types0, types1;  // the commands' types of N0 and N1
    std::vector<std::string> traced;
  } cases[] = {
      {"whole", "N0=0\nN0C0=1 1\nN0C1=9 1\nN1=10\nN1C0=6 \"s\"\n", {1, 9}, {6}, {}},
      {"broken key line", "N0=0\nN0C0=1 1\nN0X1=9 1\nN0C2=6 \"s\"\nN1=10\nN1C0=6 \"s\"\n",
       {1}, {6}, {"[C0] N0 misses its command N0C1; the 1 after it are not read"}},
      {"first command lost", "N0=0\nn0c1=9 1\nN1=10\nN1C0=6 \"s\"\nN1C3=1 0\nN1C4=1 1\n", {}, {6},
       {"N0 misses its command N0C0; the 1 after", "N1 misses its command N1C1; the 2 after"}},
      {"empty command", "N0=0\nN0C0=1 1\nN0C1=\nN0C2=9 1\nN1=10\n", {1}, {},
       {"N0 misses its command N0C1; the 1 after"}},
      // A number far past the others costs nothing more than the keys the file holds.
      {"number far off", "N0=0\nN0C0=1 1\nN0C2000000000=9 1\nN1=10\n", {1}, {},
       {"N0 misses its command N0C1"}},
  };
  int n = 0;
  for (const Case& c : cases) {
    const std::string name = "gap" + std::to_string(n++) + ".sse";
    dir.write(name, head + c.keys);
    vntest::TraceCapture trace;
    VNSS_DEF* def = vnSS_LoadDefinition(name.c_str());
    ASSERT_NE(def, nullptr) << c.what;
    VNSS_COMPONENT& comp = vnSS_Components(def)[0];
    std::vector<int32_t> got[2];
    for (int32_t k = 0; k < 2; ++k)
      for (VNSS_COMMAND* command : Commands(comp.pCmdKeys[k])) got[k].push_back(command->nType);
    EXPECT_EQ(got[0], c.types0) << c.what;
    EXPECT_EQ(got[1], c.types1) << c.what;
    for (const std::string& t : c.traced)
      EXPECT_TRUE(trace.contains("[" + name + "] " + (t[0] == '[' ? t : "[C0] " + t)))
          << c.what << ": " << t << ::testing::PrintToString(trace.lines());
    if (c.traced.empty()) {
      EXPECT_FALSE(trace.contains("misses its command")) << c.what;
    }
  }
}

// Every cut of a good file fails whole and says, with the file's name, that it is cut short;
// only a cut that leaves its lines whole (at a line break, or between a whole value and its
// break) among the last key's commands, which are read while present, leaves a file that a
// whole one could be, and loads.
TEST_F(SequenceFiles, ATruncatedFileFailsWholeSayingItIsCutShort) {
  std::string text;
  ASSERT_TRUE(vnWRITE_SseText(Flight(), &text));
  ASSERT_TRUE(vnWRITE_Sse(dir.file("whole.sse"), Flight())) << "the writer writes the same text";
  EXPECT_EQ(vntest::readFile(dir.file("whole.sse")), text);
  const uint32_t before = UsedChunks();
  const size_t lastKey = text.rfind("N1=");
  int loaded = 0;
  for (size_t cut = 1; cut < text.size(); cut++) {
    const std::string name = "cut" + std::to_string(cut) + ".sse";
    dir.write(name, text.substr(0, cut));
    vntest::TraceCapture trace;
    if (VNSS_DEF* def = vnSS_LoadDefinition(name.c_str())) {
      loaded++;
      EXPECT_EQ(def->nComponents, 2) << cut;
      EXPECT_TRUE(cut > lastKey && (text[cut - 1] == '\n' || text[cut] == '\r' || text[cut] == '\n'))
          << cut;
      vnSS_FreeAll();
      continue;
    }
    EXPECT_EQ(UsedChunks(), before) << cut;
    bool said = false;
    for (const std::string& line : trace.lines())
      said = said || (line.find("[" + name + "]") != std::string::npos &&
                      line.find("the file is cut short") != std::string::npos);
    EXPECT_TRUE(said) << cut << ::testing::PrintToString(trace.lines());
  }
  EXPECT_GT(loaded, 0);
}

// Where the cut falls, the trace says: inside a line or a value, before a component, a count, a
// key the counts promise, a value or the commands of a key.
TEST_F(SequenceFiles, TheTraceOfACutSaysWhereTheFileEnds) {
  std::string text;
  ASSERT_TRUE(vnWRITE_SseText(Flight(), &text));
  const auto upTo = [&](const std::string& line) {
    return text.substr(0, text.find(line) + line.size());
  };
  const struct {
    std::string text;
    const char* traced;
  } cases[] = {
      {upTo("Length=4"), "ends in [Definition] before its NumComponents; the file is cut short"},
      {upTo("[C1"), "ends inside a line; the file is cut short"},
      {upTo("N1C1"), "ends inside a line; the file is cut short"},
      {upTo("N1C1="), "ends in [C1] before the value of N1C1; the file is cut short"},
      {upTo("N1C1=0 \"a"), "ends inside [C1] N1C1; the file is cut short"},
      {upTo("N1=4800"), "ends in [C1] at N1, before its commands; the file is cut short"},
      {upTo("P1=2400 -50 0 0 50"), "ends inside [C0] P1; the file is cut short"},
      {upTo("NumComponents=2\r\n"), "ends before [C0]; the file is cut short"},
      {upTo("[C1]\r\n"), "ends in [C1] before its Name; the file is cut short"},
      {upTo("Name=Marker\r\n"), "ends in [C1] before its NPK; the file is cut short"},
      {upTo("NRK=1\r\n"), "ends in [C0] before its NCK; the file is cut short"},
      {text.substr(0, text.find("P0=")), "ends in [C0] before its P0; the file is cut short"},
      {text.substr(0, text.find("[C1]")), "ends before [C1]; the file is cut short"},
      {upTo("N0C3=7 \"FlareEffect\" \"Boat\" \"\"\r\n"),
       "ends in [C1] before its N1; the file is cut short"},
  };
  int n = 0;
  for (const auto& c : cases) {
    const std::string name = "where" + std::to_string(n++) + ".sse";
    dir.write(name, c.text);
    vntest::TraceCapture trace;
    EXPECT_EQ(vnSS_LoadDefinition(name.c_str()), nullptr) << c.traced;
    EXPECT_TRUE(trace.contains("SS: [" + name + "] " + c.traced))
        << c.traced << ::testing::PrintToString(trace.lines());
  }
}

// What a definition holds, key by key, to compare two loads.
std::string Describe(VNSS_DEF* def) {
  std::string s = std::string(def->Name) + " " + std::to_string(def->nTicks) + "\n";
  const auto numbers = [&s](const float* f, int n) {
    for (int i = 0; i < n; i++) s += " " + std::to_string(f[i]);
  };
  for (int32_t i = 0; i < def->nComponents; i++) {
    VNSS_COMPONENT& c = vnSS_Components(def)[i];
    s += std::string(c.Name) + " " + c.Target + " " + std::to_string(c.dwFlags) + "\n";
    for (int32_t k = 0; k < c.nPosKeys; k++) {
      s += "P" + std::to_string(c.pPosKeys[k].nTick);
      for (const SPW_VECTOR& v : {c.pPosKeys[k].vIn, c.pPosKeys[k].vOut, c.pPosKeys[k].vPos})
        numbers(&v.x, 3);
      s += "\n";
    }
    for (int32_t k = 0; k < c.nRotKeys; k++) {
      s += "R" + std::to_string(c.pRotKeys[k].nTick);
      numbers(c.pRotKeys[k].afControl, 4);
      numbers(c.pRotKeys[k].afValue, 4);
      s += "\n";
    }
    for (int32_t k = 0; k < c.nCmdKeys; k++) {
      s += "N" + std::to_string(c.pCmdKeys[k].nTick);
      for (VNSS_COMMAND* command : Commands(c.pCmdKeys[k])) {
        s += " " + std::to_string(command->nType) + ":";
        if (command->nType == SSCOMMAND_BINDCAMERA || command->nType == SSCOMMAND_LOOP)
          s += std::to_string(command->bOn);
        else if (command->nType == SSCOMMAND_SENDMESSAGE)
          s += std::string(command->send.pszTask) + "," + command->send.pszMessage + "," + command->send.pszArgument;
        else
          s += command->apszText[0];
      }
      s += "\n";
    }
  }
  return s;
}

// An editor may save a file without a line break after its last line: it loads as the same file
// with one. Every cut inside that line is refused, saying so, but one between the digits of the
// last number, which leaves a number a whole file may hold as well. A command key does nothing
// without the commands that follow it: ending a file without a break, it was cut there.
TEST_F(SequenceFiles, TheLastLineWithoutABreakIsReadAsAnyOtherAndACutInsideItIsRefused) {
  const std::string head = "[Definition]\r\nName=D\r\nLength=4800\r\nNumComponents=1\r\n[C0]\r\nName=C\r\n";
  const struct {
    const char* what;
    std::string keys, last;
    bool whole;          // the last line without its break loads
    bool endsInANumber;  // a cut between the digits of its last number loads too
  } cases[] = {
      {"a text command", "NPK=0\r\nNRK=0\r\nNCK=1\r\nN0=0\r\n", "N0C0=8 \"Boat\" \"Go\" \"31\"", true, false},
      {"a number command", "NPK=0\r\nNRK=0\r\nNCK=1\r\nN0=0\r\nN0C0=6 \"s\"\r\n", "N0C1=9 1", true, true},
      {"a position key", "NPK=1\r\nNRK=0\r\nNCK=0\r\n", "P0=4800 1 2 3 4 5 6 -400 0 1000", true, true},
      {"a rotation key", "NPK=0\r\nNRK=1\r\nNCK=0\r\n", "R0=0 0 0 0 1 0.5 0.5 0.5 0.5", true, true},
      {"the last count", "NPK=0\r\nNRK=0\r\n", "NCK=0", true, true},
      {"a command key", "NPK=0\r\nNRK=0\r\nNCK=1\r\n", "N0=4800", false, true},
  };
  int n = 0;
  for (const auto& c : cases) {
    const std::string with = "with" + std::to_string(n) + ".sse", without = "without" + std::to_string(n++) + ".sse";
    dir.write(with, head + c.keys + c.last + "\r\n");
    dir.write(without, head + c.keys + c.last);
    VNSS_DEF* whole = vnSS_LoadDefinition(with.c_str());
    ASSERT_NE(whole, nullptr) << c.what;
    VNSS_DEF* open = vnSS_LoadDefinition(without.c_str());
    EXPECT_EQ(open != nullptr, c.whole) << c.what;
    if (open) {
      EXPECT_EQ(Describe(open), Describe(whole)) << c.what;
    }
    vnSS_FreeAll();
    const size_t lastNumber = c.last.find_last_of(" =") + 1;
    for (size_t cut = 1; cut < c.last.size(); cut++) {
      const std::string name = "cut.sse";
      dir.write(name, head + c.keys + c.last.substr(0, cut));
      PLAT_IniFlushCache();
      vntest::TraceCapture trace;
      const bool loads = vnSS_LoadDefinition(name.c_str()) != nullptr;
      vnSS_FreeAll();
      EXPECT_EQ(loads, c.endsInANumber && cut > lastNumber && c.whole) << c.what << ": " << c.last.substr(0, cut);
      bool said = false;
      for (const std::string& line : trace.lines())
        said = said || (line.starts_with("SS: [cut.sse] ") && line.find("the file is cut short") != std::string::npos);
      EXPECT_EQ(said, !loads) << c.what << ": " << c.last.substr(0, cut) << ::testing::PrintToString(trace.lines());
    }
  }
}

// The demo's C3M5 opening cut in half ends at its camera's name: the file is refused, and the
// trace names the file and says it is cut short, not only that the camera gives no counts.
TEST_F(SequenceFiles, TheDemoOpeningCutInHalfIsRefusedAsCutShort) {
  bool exists = false;
  const std::string whole =
      PLAT_ResolvePath((std::string(VN_DEMOTREE_PATH) + "/export/sse/c3m5/c3m5_intro.sse").c_str(), &exists);
  ASSERT_TRUE(exists) << whole;
  const std::string text = vntest::readFile(whole);
  dir.write("half.sse", text.substr(0, text.size() / 2));
  vntest::TraceCapture trace;
  EXPECT_EQ(vnSS_LoadDefinition("half.sse"), nullptr);
  EXPECT_TRUE(trace.contains("SS: [half.sse] ends in [C1] before its NPK; the file is cut short"))
      << ::testing::PrintToString(trace.lines());
  EXPECT_FALSE(trace.contains("gives no")) << ::testing::PrintToString(trace.lines());
}

// The fuzzer's seeds hold a command of every type and each count at its bounds: the reader keeps
// types 0-9 and skips the ones past them, and takes each count up to its largest value.
TEST_F(SequenceFiles, TheFuzzSeedsReachEveryCommandTypeAndEachCountsBounds) {
  ASSERT_TRUE(vnWRITE_SseSeeds(dir.path()));
  for (int32_t type : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, INT_MAX}) {
    VNSS_DEF* def = vnSS_LoadDefinition(("seed-type-" + std::to_string(type)).c_str());
    ASSERT_NE(def, nullptr) << type;
    std::vector<int32_t> types;
    for (VNSS_COMMAND* c : Commands(vnSS_Components(def)[0].pCmdKeys[0])) types.push_back(c->nType);
    std::vector<int32_t> kept = {SSCOMMAND_BINDCAMERA};
    if (type <= SSCOMMAND_LOOP) kept.push_back(type);
    EXPECT_EQ(types, kept) << type;
  }
  const struct {
    const char* count;
    int32_t largest;
  } counts[] = {{"NumComponents", VNSS_MAX_COMPONENTS}, {"NPK", VNSS_MAX_KEYS}, {"NRK", VNSS_MAX_KEYS},
                {"NCK", VNSS_MAX_KEYS}, {"Length", VNSS_MAX_TICKS}};
  for (const auto& c : counts) {
    // A count of none fails where the file needs one; the largest fails on the keys the seed lacks.
    const bool none = std::string(c.count) == "NumComponents" || std::string(c.count) == "Length";
    const bool largest = std::string(c.count) == "Length";
    for (const auto& [value, loads] : {std::pair{0, !none}, {1, true}, {c.largest, largest}, {c.largest + 1, false}}) {
      const std::string file = std::string("seed-") + c.count + "-" + std::to_string(value);
      vntest::TraceCapture trace;
      EXPECT_EQ(vnSS_LoadDefinition(file.c_str()) != nullptr, loads) << file;
      if (value > c.largest) {
        EXPECT_TRUE(trace.contains("is not a count up to")) << file;
      }
    }
  }
}

TEST_F(SequenceFiles, TheWriterRefusesTextsAFileCannotHold) {
  VNWRITE_SSE sse = Flight();
  sse.components[1].commands[0].commands[0].texts[2] = "say \"hi\"";
  std::string text;
  vntest::TraceCapture trace;
  EXPECT_FALSE(vnWRITE_SseText(sse, &text));
  sse = Flight();
  sse.name = "two\nlines";
  EXPECT_FALSE(vnWRITE_Sse(dir.file("x.sse"), sse));
}

}  // namespace
