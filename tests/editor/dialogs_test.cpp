// The region and gate dialogs over a small network, driven as a designer would drive them,
// and the region defaults in a private settings store.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "editor/dialogs.h"
#include "engine/memory/memblock.h"
#include "platform/dialog/dialog.h"
#include "platform/registry.h"
#include "platform/window/msgbox.h"
#include "platform/window/window.h"
#include "tests/support/support.h"
#include "world/bstar/bstar.h"

namespace {

// Red 1 joined to Green 2 (a one-way X->Y gate), Blue 3, Red 4 and Green 5; Red 1 and Red 4
// joined both ways.
constexpr char kNetwork[] =
    "N 1 0 (0,0,0) 5\n"
    "\tL 1 2 0 10 1\n"
    "\tL 1 4 0 20 2\n"
    "N 2 65536 (10,0,0) 2\n"
    "N 3 131072 (0,10,0) 2\n"
    "N 4 0 (20,0,0) 5\n"
    "\tL 4 5 0 7 1\n"
    "N 5 65536 (30,0,0) 2\n";

constexpr char kKindKey[] = "software\\KOR\\AI Edit\\v1.00.000\\Vantoria\\Node Type %u";

// Steps for the dialogs as they come up: each names the dialog it expects.
struct Designer {
  // One expected dialog: the template id it must match and the action to run against that dialog
  // while it is open.
  struct Step {
    int32_t dialog;
    std::function<void(PLAT_Dialog*)> act;
  };
  // Consumed front first by Drive, so steps must be queued in the order the dialogs come up,
  // nested invalid-value and help dialogs included; TearDown fails the test if any are left.
  std::deque<Step> steps;
  // Kept in the order the steps were taken, so a test can check the exact sequence of dialogs that
  // came up.
  std::vector<int32_t> seen;  // dialogs that got a step
  // Each box is stored as "caption: text", and tests compare these whole strings.
  std::vector<std::string> boxes;
  // One answer is used per box, in order; once the queue is empty every box is answered Ok.
  std::deque<PLAT_MsgBoxAnswer> answers;

  // Only queues the step; nothing runs until the code under test opens a dialog and the driver is
  // called.
  void Then(int32_t dialog, std::function<void(PLAT_Dialog*)> act) {
    steps.push_back({dialog, std::move(act)});
  }
  // Installed as the dialog driver in SetUp, with the Designer as user data, so it is called for
  // the dialogs that come up.
  static void Drive(PLAT_Dialog* d, void* user) {
    auto* s = static_cast<Designer*>(user);
    // With no step left, or a step for another template, the failure is recorded and the dialog is
    // ended with -1 so it closes instead of staying open with nothing to click it.
    if (s->steps.empty() || s->steps.front().dialog != PLAT_DialogTemplateId(d)) {
      ADD_FAILURE() << "no step for dialog " << PLAT_DialogTemplateId(d);
      PLAT_DialogEnd(d, -1);
      return;
    }
    // The step is taken off the queue before act runs, because a click inside act can bring up
    // another dialog whose driver call must find the next step at the front.
    Step step = std::move(s->steps.front());
    s->steps.pop_front();
    // Recorded before act runs, so a dialog opened from inside act is listed after the one that
    // opened it.
    s->seen.push_back(PLAT_DialogTemplateId(d));
    step.act(d);
  }
  // Installed as the message-box driver: it records every box and picks its answer instead of
  // showing it.
  static bool Box(const char* text, const char* caption, PLAT_MsgBoxButtons, PLAT_MsgBoxIcon,
                  PLAT_MsgBoxAnswer* answer, void* user) {
    auto* s = static_cast<Designer*>(user);
    s->boxes.push_back(std::string(caption) + ": " + text);
    *answer = PLAT_MsgBoxAnswer::Ok;
    // A queued answer overrides the Ok default, so a test can cancel a confirmation box.
    if (!s->answers.empty()) {
      *answer = s->answers.front();
      s->answers.pop_front();
    }
    return true;
  }
};

// EXPECT rather than ASSERT, so a control that refuses the text or click is reported with its id
// while the rest of the step still runs.
void Type(PLAT_Dialog* d, int32_t id, const char* text) { EXPECT_TRUE(PLAT_DialogType(d, id, text)) << id; }
void Click(PLAT_Dialog* d, int32_t id) { EXPECT_TRUE(PLAT_DialogClick(d, id)) << id; }

// Each test gets a fresh memory system, a mission block holding a network built from kNetwork in a
// temporary directory, a private registry, and drivers that route every dialog and box to the
// Designer.
class EditorDialogs : public ::testing::Test {
 protected:
  void SetUp() override {
    // The dialogs are only driven, never shown, so the platform must be headless.
    ASSERT_TRUE(PLAT_IsHeadless());
    ASSERT_EQ(SGE_InitMemory(0), 1);
    // 8u << 20 is 8 MiB; the block is formatted as the "mission" memory, and the network is
    // constructed inside it.
    missionMem = std::malloc(kMissionSize);
    mission = SGE_FormatMemBlock(missionMem, kMissionSize, "mission");
    // Written relative to the temporary working directory that cwd switched to, at the path under
    // mission "m", the name the construct call below is given.
    dir.write("missions/m/bstarnetwork.txt", kNetwork);
    network = BSTAR_NetworkConstruct(mission, 1u << 20, nullptr, "m");
    ASSERT_NE(network, nullptr);
    // Reloaded so the registry reads the private store set up by the registry member.
    PLAT_RegReload();
    PLAT_DialogSetDriver(Designer::Drive, &designer);
    PLAT_SetMessageBoxDriver(Designer::Box, &designer);
  }
  // Drivers are detached first, so nothing during cleanup reaches the Designer. The network is
  // destroyed before the block it lives in is released and freed, and memory is shut down last.
  void TearDown() override {
    PLAT_DialogSetDriver(nullptr, nullptr);
    PLAT_SetMessageBoxDriver(nullptr, nullptr);
    // A step still queued here means a dialog the test expected never came up.
    EXPECT_TRUE(designer.steps.empty()) << designer.steps.size() << " steps left";
    BSTAR_NetworkDestroy(network);
    SGE_ReleaseMemBlock(mission);
    std::free(missionMem);
    SGE_ShutdownMemory();
    PLAT_RegReload();
  }
  // Ids are the node numbers from kNetwork: 1 and 4 are red, 2 and 5 green, 3 blue.
  BSTAR_Node* Node(uint32_t id) { return BSTAR_FindNodeById(network, id); }
  BSTAR_Link* Link(uint32_t a, uint32_t b) { return BSTAR_FindLink(Node(a), Node(b)); }
  // Fills the kind into the format, so kind 3 gives a path ending "Node Type 3", and creates the
  // key if it is missing. A failed create is reported but still returns the handle.
  static PLAT_RegKeyHandle Key(uint32_t kind) {
    char path[128];
    std::snprintf(path, sizeof path, kKindKey, kind);
    PLAT_RegKeyHandle key;
    EXPECT_EQ(PLAT_RegCreateKey(path, &key), PLAT_RegResult::Ok);
    return key;
  }
  // The radius is stored as the raw bits of a float inside a DWORD; memcpy turns them back, so
  // stored bits of 5.0f read as 5.0.
  static float StoredRadius(uint32_t kind) {
    uint32_t bits = 0;
    EXPECT_EQ(PLAT_RegGetDword(Key(kind).get(), "fRadius", &bits), PLAT_RegResult::Ok);
    float r = 0;
    std::memcpy(&r, &bits, sizeof r);
    return r;
  }
  // An invalid-value dialog that shows `error` for `value` and is answered with `button`.
  void ExpectInvalid(const std::string& value, const std::string& error, int32_t button) {
    // Captures by value because the step runs later, after the caller's strings may be gone.
    designer.Then(VNAIEDIT_DLG_INVALID, [=](PLAT_Dialog* d) {
      EXPECT_EQ(PLAT_DialogGetText(d, VNAIEDIT_IDC_INVALID_VALUE), value);
      EXPECT_EQ(PLAT_DialogGetText(d, VNAIEDIT_IDC_INVALID_ERROR), error);
      Click(d, button);
    });
  }

  static constexpr uint32_t kMissionSize = 8u << 20;
  // Order matters: dir exists before cwd switches into it, and teardown runs in reverse, so the
  // working directory is restored before dir is removed.
  vntest::TempDir dir;
  vntest::ScopedWorkingDir cwd{dir.path()};
  vntest::ScopedRegistry registry;
  void* missionMem = nullptr;
  SGE_MEMBLOCK* mission = nullptr;
  BSTAR_Network* network = nullptr;
  Designer designer;
};

// ---- Region defaults --------------------------------------------------------------------------

TEST_F(EditorDialogs, AKindWithoutDefaultsGetsTheBuiltInOnesWrittenBack) {
  // Each kind is paired with the built-in radius the loader is expected to apply: kind 0 gets 5,
  // kinds 1 and 2 get 2, and kinds 3 and 255 get 3.
  struct Case {
    uint32_t kind;
    float radius;
  } const cases[] = {{0, 5.0f}, {1, 2.0f}, {2, 2.0f}, {3, 3.0f}, {255, 3.0f}};
  for (const Case& c : cases) {
    BSTAR_Node node{};
    // An extra bit is set on top of the kind so the test can show the defaults replace the whole
    // flags word: only the kind bits survive.
    node.dwFlags = c.kind << BSTAR_KIND_SHIFT | 0x01000000u;
    node.fRadius = 9.0f;
    std::strcpy(node.szName, "old");
    // The three switches choose flags, radius and note, as the other tests here bear out. With all
    // three on and no key stored, the built-in values are used.
    EXPECT_EQ(vnAIEDIT_LoadNodeDefaults(&node, 1, 1, 1), 1) << c.kind;
    EXPECT_EQ(node.dwFlags, c.kind << BSTAR_KIND_SHIFT) << c.kind;
    EXPECT_EQ(node.fRadius, c.radius) << c.kind;
    EXPECT_STREQ(node.szName, "") << c.kind;
    // Loading with no stored defaults also writes the built-in values back into the store.
    EXPECT_EQ(StoredRadius(c.kind), c.radius) << c.kind;
    // Starts at 1 so that, for kind 0 where 0 is expected, the check only passes if the read
    // really wrote the value.
    uint32_t flags = 1;
    EXPECT_EQ(PLAT_RegGetDword(Key(c.kind).get(), "fFlags", &flags), PLAT_RegResult::Ok);
    EXPECT_EQ(flags, c.kind << BSTAR_KIND_SHIFT) << c.kind;
  }
}

TEST_F(EditorDialogs, APlaceholderRegionKeepsItsValuesAndWritesNothing) {
  BSTAR_Node node{};
  node.dwFlags = BSTAR_NODE_PLACEHOLDER;
  node.fRadius = 9.0f;
  EXPECT_EQ(vnAIEDIT_LoadNodeDefaults(&node, 1, 1, 1), 1);
  EXPECT_EQ(node.fRadius, 9.0f);
  EXPECT_EQ(node.dwFlags, BSTAR_NODE_PLACEHOLDER);
  PLAT_RegKeyHandle key;
  // Opened, not created, so the check itself cannot bring the key into being. NotFound shows the
  // placeholder load wrote nothing.
  EXPECT_EQ(PLAT_RegOpenKey("software\\KOR\\AI Edit\\v1.00.000\\Vantoria\\Node Type 0", &key),
            PLAT_RegResult::NotFound);
}

TEST_F(EditorDialogs, OnlyThePartsAskedForAreTaken) {
  {
    // The inner scope closes the handle before the load reads the key.
    PLAT_RegKeyHandle key = Key(0);
    PLAT_RegSetDword(key.get(), "fFlags", 0x02000000u);
    const float r = 7.5f;
    uint32_t bits;
    // Stores the float's bits the same way StoredRadius reads them back.
    std::memcpy(&bits, &r, sizeof bits);
    PLAT_RegSetDword(key.get(), "fRadius", bits);
    PLAT_RegSetString(key.get(), "szNote", "gate");
  }
  BSTAR_Node node{};
  node.fRadius = 1.0f;
  std::strcpy(node.szName, "mine");
  // The radius switch is off, so 1.0 stays although 7.5 is stored, while the flags and the note
  // are taken.
  EXPECT_EQ(vnAIEDIT_LoadNodeDefaults(&node, 1, 0, 1), 1);
  EXPECT_EQ(node.dwFlags, 0x02000000u);
  EXPECT_EQ(node.fRadius, 1.0f);
  EXPECT_STREQ(node.szName, "gate");
}

// Each case puts one bad value into an emptied key. A full load must then apply the built-in
// radius 5 and an empty note, and leave all three values stored again in their proper types.
TEST_F(EditorDialogs, DefaultsOfTheWrongTypeOrSizeGetTheBuiltInValueWrittenBack) {
  struct Case {
    const char* what;
    std::function<void(PLAT_RegKey*)> store;
    float radius;
    const char* note;
  } const cases[] = {
      {"flags as text", [](PLAT_RegKey* k) { PLAT_RegSetString(k, "fFlags", "1"); }, 5.0f, ""},
      {"radius of three bytes",
       [](PLAT_RegKey* k) {
         // Three bytes are too short for a DWORD, so the radius is rejected on its size.
         const uint8_t b[3] = {0, 0, 0x40};
         PLAT_RegSetBinary(k, "fRadius", b);
       },
       5.0f, ""},
      {"radius not positive",
       [](PLAT_RegKey* k) {
         // A well-formed DWORD whose float value is negative, so the radius is rejected on its
         // value rather than its type.
         const float r = -1.0f;
         uint32_t bits;
         std::memcpy(&bits, &r, sizeof bits);
         PLAT_RegSetDword(k, "fRadius", bits);
       },
       5.0f, ""},
      {"note as a number", [](PLAT_RegKey* k) { PLAT_RegSetDword(k, "szNote", 65); }, 5.0f, ""},
      {"note of eight characters", [](PLAT_RegKey* k) { PLAT_RegSetString(k, "szNote", "abcdefgh"); },
       5.0f, ""},
  };
  for (const Case& c : cases) {
    // Deleting the key above all the kind keys clears what the previous case stored.
    PLAT_RegDeleteKey("software\\KOR");
    c.store(Key(0).get());
    BSTAR_Node node{};
    node.fRadius = 5.0f;
    EXPECT_EQ(vnAIEDIT_LoadNodeDefaults(&node, 1, 1, 1), 1) << c.what;
    EXPECT_EQ(node.fRadius, c.radius) << c.what;
    EXPECT_STREQ(node.szName, c.note) << c.what;
    // Both start with sentinel values, so the checks below only pass if the reads replaced them.
    uint32_t flags = 1;
    std::string note = "x";
    EXPECT_EQ(PLAT_RegGetDword(Key(0).get(), "fFlags", &flags), PLAT_RegResult::Ok) << c.what;
    EXPECT_EQ(PLAT_RegGetString(Key(0).get(), "szNote", &note), PLAT_RegResult::Ok) << c.what;
    EXPECT_EQ(StoredRadius(0), 5.0f) << c.what;
    EXPECT_EQ(note, "") << c.what;
  }
}

// A seven-character note is cut to six characters plus a terminator, while the eight-character
// case above is rejected outright and becomes "".
TEST_F(EditorDialogs, ANoteOfSevenCharactersKeepsSixAndATerminator) {
  PLAT_RegSetString(Key(0).get(), "szNote", "abcdefg");
  BSTAR_Node node{};
  // Filling the name with 'z' and no terminator makes the check depend on the loader writing the
  // terminator; strnlen keeps the read inside the array.
  std::memset(node.szName, 'z', sizeof node.szName);
  // Only the note switch is on.
  EXPECT_EQ(vnAIEDIT_LoadNodeDefaults(&node, 0, 0, 1), 1);
  EXPECT_EQ(std::string(node.szName, strnlen(node.szName, sizeof node.szName)), "abcdef");
}

// With the store pointed at a folder, saving and loading both return 0, yet the load still applies
// the built-in radius.
TEST_F(EditorDialogs, DefaultsCannotBeStoredInAStoreThatIsNoFile) {
  vntest::TempDir other;
  setenv("VANTORIA_REGISTRY", other.path().c_str(), 1);  // a folder
  PLAT_RegReload();
  BSTAR_Node node{};
  node.fRadius = 4.0f;
  EXPECT_EQ(vnAIEDIT_SaveNodeDefaults(&node), 0);
  EXPECT_EQ(vnAIEDIT_LoadNodeDefaults(&node, 1, 1, 1), 0);
  EXPECT_EQ(node.fRadius, 5.0f) << "the built-in radius all the same";
  // Points the store back at the fixture's own file and reloads, so TearDown and later tests use
  // it.
  setenv("VANTORIA_REGISTRY", registry.storePath().c_str(), 1);
  PLAT_RegReload();
}

// ---- The region dialog ------------------------------------------------------------------------

TEST_F(EditorDialogs, TheRegionDialogShowsTheRegionAndOkTakesEveryEditedField) {
  // Node 1 is red, kind 0, at the origin with radius 5, and kNetwork gives it two gates.
  BSTAR_Node* red = Node(1);
  red->fZMin = -1.0f;
  red->fZMax = 4.0f;
  red->dwFlags |= 0x01000000u;  // user bit a
  designer.Then(VNAIEDIT_DLG_NODE, [](PLAT_Dialog* d) {
    // Numbers are shown with printf-style %f, so radius 5 reads "5.000000". Connections are listed
    // by hex node id, so "0x2" is node 2.
    EXPECT_STREQ(PLAT_DialogGetText(d, VNAIEDIT_IDC_TYPE), "0");
    EXPECT_STREQ(PLAT_DialogGetText(d, VNAIEDIT_IDC_RADIUS), "5.000000");
    EXPECT_STREQ(PLAT_DialogGetText(d, VNAIEDIT_IDC_POS), "0.000000,0.000000,0.000000");
    EXPECT_STREQ(PLAT_DialogGetText(d, VNAIEDIT_IDC_CONNECTION_COUNT), "2");
    EXPECT_STREQ(PLAT_DialogListText(d, VNAIEDIT_IDC_CONNECTIONS, 0), "0x2");
    EXPECT_TRUE(PLAT_DialogGetCheck(d, VNAIEDIT_IDC_USERBITS[0]));
    EXPECT_FALSE(PLAT_DialogGetCheck(d, VNAIEDIT_IDC_FORCED));
    // The binding fields stay disabled while Forced is unchecked.
    EXPECT_FALSE(PLAT_DialogIsEnabled(d, VNAIEDIT_IDC_BIND_LOW));
    Type(d, VNAIEDIT_IDC_TYPE, "7");
    // Spaces around numbers are accepted here and in the position below.
    Type(d, VNAIEDIT_IDC_RADIUS, " 2.5 ");
    Type(d, VNAIEDIT_IDC_ZMIN, "3");
    Type(d, VNAIEDIT_IDC_ZMAX, "3");  // equal bounds pass
    Type(d, VNAIEDIT_IDC_POS, " 1.5 , -2 ,3 ");
    // Eight characters are typed, but only "abcdef" is stored.
    Type(d, VNAIEDIT_IDC_NOTE, "abcdefgh");
    // Clicking bit 0 clears the bit set above and clicking bit 7 sets another. The expected flags
    // are kind 7 plus 0x80000000 alone.
    Click(d, VNAIEDIT_IDC_USERBITS[0]);
    Click(d, VNAIEDIT_IDC_USERBITS[7]);
    Click(d, PLAT_IDOK);
  });
  EXPECT_EQ(vnAIEDIT_EditNode(network, red), 1);
  EXPECT_EQ(red->dwFlags, 7u << BSTAR_KIND_SHIFT | 0x80000000u);
  EXPECT_EQ(red->fRadius, 2.5f);
  EXPECT_EQ(red->fZMin, 3.0f);
  EXPECT_EQ(red->fZMax, 3.0f);
  EXPECT_EQ(red->vCentre.x, 1.5f);
  EXPECT_EQ(red->vCentre.y, -2.0f);
  EXPECT_EQ(red->vCentre.z, 3.0f);
  EXPECT_STREQ(red->szName, "abcdef");
  // The label now carries the new kind 7 and the new note.
  EXPECT_STREQ(BSTAR_DebugLabel(network, red), "(7:1):\"abcdef\"") << "labels rebuilt";
  // A valid OK brings up no message boxes.
  EXPECT_TRUE(designer.boxes.empty());
}

// Gate 1-4 starts with weights 11 and 12. Moving node 1 from (0,0,0) to (-10,0,0) puts it 30 from
// node 4 at (20,0,0). A two-way gate gets 30 both ways; a one-way X->Y gate keeps its Y weight of
// 12, and a one-way Y->X gate keeps its X weight of 11.
TEST_F(EditorDialogs, AMovedRegionsGatesWeighTheNewDistanceButOneWayWeightsAreKept) {
  struct Case {
    uint32_t flags;
  } const cases[] = {{0}, {VNAIEDIT_LINK_ONEWAY_XY}, {VNAIEDIT_LINK_ONEWAY_YX}};
  for (const Case& c : cases) {
    // Reset on each pass because the previous case moved node 1.
    Node(1)->vCentre = {0, 0, 0};
    BSTAR_Link* gate = Link(1, 4);
    gate->dwFlags = c.flags;
    gate->fWeightX = 11.0f;
    gate->fWeightY = 12.0f;
    designer.Then(VNAIEDIT_DLG_NODE, [](PLAT_Dialog* d) {
      Type(d, VNAIEDIT_IDC_POS, "-10,0,0");
      Click(d, PLAT_IDOK);
    });
    EXPECT_EQ(vnAIEDIT_EditNode(network, Node(1)), 1);
    const float x = c.flags == VNAIEDIT_LINK_ONEWAY_YX ? 11.0f : 30.0f;
    const float y = c.flags == VNAIEDIT_LINK_ONEWAY_XY ? 12.0f : 30.0f;
    EXPECT_EQ(gate->fWeightX, x) << c.flags;
    EXPECT_EQ(gate->fWeightY, y) << c.flags;
    // Node 2 sits at (10,0,0), so from (-10,0,0) this gate now weighs 20 instead of 10.
    EXPECT_EQ(Link(1, 2)->fWeightX, 20.0f) << "every gate of the region";
  }
}

TEST_F(EditorDialogs, TheRegionDialogIsDrawnWhole) {
  const std::string png = dir.file("node.png");
  Node(1)->dwBValue = 0x20005;
  std::strcpy(Node(1)->szName, "hop");
  // This step neither confirms nor cancels, so the dialog stays open and the next driver call for
  // it runs the second step against the same dialog.
  designer.Then(VNAIEDIT_DLG_NODE, [&](PLAT_Dialog* d) {
    Click(d, VNAIEDIT_IDC_USERBITS[0]);
    ASSERT_TRUE(PLAT_DialogSnapshot(d, png.c_str()));
  });
  designer.Then(VNAIEDIT_DLG_NODE, [](PLAT_Dialog* d) {
    // Every control was laid out inside the dialog, none over another.
    std::vector<int32_t> ids = {VNAIEDIT_IDC_TYPE, VNAIEDIT_IDC_RADIUS, VNAIEDIT_IDC_POS, VNAIEDIT_IDC_NOTE,
                                VNAIEDIT_IDC_FORCED, VNAIEDIT_IDC_BIND_HIGH, VNAIEDIT_IDC_BIND_LOW,
                                VNAIEDIT_IDC_CONNECTIONS, VNAIEDIT_IDC_REFRESH, VNAIEDIT_IDC_FEATURES,
                                VNAIEDIT_IDC_DEFAULT_FLAGS, VNAIEDIT_IDC_DEFAULT_NOTE, VNAIEDIT_IDC_RESET_ALL};
    ids.insert(ids.end(), std::begin(VNAIEDIT_IDC_USERBITS), std::end(VNAIEDIT_IDC_USERBITS));
    std::vector<PLAT_DlgRect> rects;
    for (int32_t id : ids) {
      PLAT_DlgRect r{};
      ASSERT_TRUE(PLAT_DialogDrawnRect(d, id, &r)) << id;
      EXPECT_LE(r.x + r.w, 416) << id;  // 277 units of 6/4 pixels
      EXPECT_LE(r.y + r.h, 295) << id;  // 181 units of 13/8 pixels
      for (size_t i = 0; i < rects.size(); ++i) {
        const PLAT_DlgRect& o = rects[i];
        // Rectangles overlap only when both spans strictly intersect, so controls whose edges just
        // touch pass.
        EXPECT_FALSE(r.x < o.x + o.w && o.x < r.x + r.w && r.y < o.y + o.h && o.y < r.y + r.h)
            << id << " lies over " << ids[i];
      }
      rects.push_back(r);
    }
    Click(d, PLAT_IDCANCEL);
  });
  vnAIEDIT_EditNode(network, Node(1));
  const std::string bytes = vntest::readFile(png);
  // A PNG starts with an 8-byte signature whose second to fourth bytes spell "PNG". More than 24
  // bytes covers the signature and the start of the IHDR chunk.
  ASSERT_GT(bytes.size(), 24u);
  EXPECT_EQ(bytes.substr(1, 3), "PNG");
}

TEST_F(EditorDialogs, CancelLeavesTheRegionAsItWas) {
  designer.Then(VNAIEDIT_DLG_NODE, [](PLAT_Dialog* d) {
    Type(d, VNAIEDIT_IDC_RADIUS, "9");
    Click(d, PLAT_IDCANCEL);
  });
  // Cancel returns 0 and the typed radius of 9 is not taken.
  EXPECT_EQ(vnAIEDIT_EditNode(network, Node(1)), 0);
  EXPECT_EQ(Node(1)->fRadius, 5.0f);
}

// Each case types one bad field plus a note, then answers the invalid-value dialog with Edit. Back
// in the region dialog the bad text is still there, and after Cancel the note was never stored.
TEST_F(EditorDialogs, EachBadFieldShowsItsErrorAndEditStopsTheCheck) {
  struct Case {
    int32_t field;
    const char* text;
    const char* error;
  } const cases[] = {
      {VNAIEDIT_IDC_TYPE, "256", "Value must be int [0-255]"},
      {VNAIEDIT_IDC_TYPE, "1x", "Value must be int [0-255]"},
      {VNAIEDIT_IDC_RADIUS, "0", "Value must be positive float"},
      {VNAIEDIT_IDC_RADIUS, "big", "Value must be positive float"},
      {VNAIEDIT_IDC_ZMIN, "9", "ZMin must not be greater than ZMax"},
      {VNAIEDIT_IDC_ZMIN, "low", "Value must be a float"},
      {VNAIEDIT_IDC_ZMAX, "", "Value must be a float"},
      {VNAIEDIT_IDC_POS, "1,2", "Must be of the format f,f,f"},
  };
  for (const Case& c : cases) {
    // Reset on each pass so that a Z-Min of 9 is above the Z-Max of 1, and an empty Z-Max fails as
    // a float rather than on the bounds.
    Node(1)->fZMin = 0.0f;
    Node(1)->fZMax = 1.0f;
    designer.Then(VNAIEDIT_DLG_NODE, [&](PLAT_Dialog* d) {
      Type(d, c.field, c.text);
      Type(d, VNAIEDIT_IDC_NOTE, "later");  // a field the check never reached is not taken
      Click(d, PLAT_IDOK);
    });
    ExpectInvalid(c.text, c.error, VNAIEDIT_IDC_INVALID_EDIT);
    designer.Then(VNAIEDIT_DLG_NODE, [&](PLAT_Dialog* d) {
      EXPECT_STREQ(PLAT_DialogGetText(d, c.field), c.text) << "back to the field as typed";
      Click(d, PLAT_IDCANCEL);
    });
    EXPECT_EQ(vnAIEDIT_EditNode(network, Node(1)), 0) << c.text;
    EXPECT_STREQ(Node(1)->szName, "") << c.text;
  }
}

// The fields are typed out of order, but the invalid-value dialogs come up in the order type,
// radius, Z-Min, Z-Max, position. Each Restore puts the stored value back, and in the end OK
// returns 1 with node 4 unchanged.
TEST_F(EditorDialogs, RestorePutsTheValueBackAndTheCheckGoesOnInOrder) {
  Node(4)->fZMin = 0.0f;
  Node(4)->fZMax = 1.0f;
  designer.Then(VNAIEDIT_DLG_NODE, [](PLAT_Dialog* d) {
    Type(d, VNAIEDIT_IDC_ZMAX, "-9");
    Type(d, VNAIEDIT_IDC_ZMIN, "-10x");
    Type(d, VNAIEDIT_IDC_POS, "nowhere");
    Type(d, VNAIEDIT_IDC_RADIUS, "-1");
    Type(d, VNAIEDIT_IDC_TYPE, "x");
    Click(d, PLAT_IDOK);
  });
  ExpectInvalid("x", "Value must be int [0-255]", VNAIEDIT_IDC_INVALID_RESTORE);
  ExpectInvalid("-1", "Value must be positive float", VNAIEDIT_IDC_INVALID_RESTORE);
  ExpectInvalid("-10x", "Value must be a float", VNAIEDIT_IDC_INVALID_RESTORE);
  // Held to the restored Z-Min.
  ExpectInvalid("-9", "ZMax must not be less than ZMin", VNAIEDIT_IDC_INVALID_RESTORE);
  ExpectInvalid("nowhere", "Must be of the format f,f,f", VNAIEDIT_IDC_INVALID_RESTORE);
  EXPECT_EQ(vnAIEDIT_EditNode(network, Node(4)), 1);
  // One region dialog, then five invalid-value dialogs, in the order the steps were queued.
  EXPECT_EQ(designer.seen, (std::vector<int32_t>{145, 146, 146, 146, 146, 146}));
  EXPECT_EQ(Node(4)->fRadius, 5.0f);
  EXPECT_EQ(Node(4)->fZMax, 1.0f);
  EXPECT_EQ(Node(4)->vCentre.x, 20.0f);
}

// Node 3 is blue, there is no node 0x99, and "-2" and "g" are not hex. After Edit, low 2 and high
// 5, both green, are taken: high in the upper half and low in the lower, so 5 << 16 | 2 = 0x50002.
TEST_F(EditorDialogs, AForcedBindingTakesOnlyExistingGreenRegions) {
  struct Case {
    const char* low;
    const char* error;
  } const cases[] = {
      {"3", "Node 0x3 is not green"},
      {"99", "No such node 0x99"},
      {"-2", "Value must be a valid hex"},
      {"g", "Value must be a valid hex"},
  };
  for (const Case& c : cases) {
    designer.Then(VNAIEDIT_DLG_NODE, [&](PLAT_Dialog* d) {
      Click(d, VNAIEDIT_IDC_FORCED);
      EXPECT_TRUE(PLAT_DialogIsEnabled(d, VNAIEDIT_IDC_BIND_LOW));
      Type(d, VNAIEDIT_IDC_BIND_LOW, c.low);
      Type(d, VNAIEDIT_IDC_BIND_HIGH, "5");
      Click(d, PLAT_IDOK);
    });
    ExpectInvalid(c.low, c.error, VNAIEDIT_IDC_INVALID_EDIT);
    designer.Then(VNAIEDIT_DLG_NODE, [](PLAT_Dialog* d) {
      Type(d, VNAIEDIT_IDC_BIND_LOW, "2");
      Click(d, PLAT_IDOK);
    });
    EXPECT_EQ(vnAIEDIT_EditNode(network, Node(1)), 1) << c.low;
    EXPECT_EQ(Node(1)->dwBValue, 0x50002u) << c.low;
    // Cleared so the next case starts without a binding.
    Node(1)->dwBValue = 0;
  }
}

// Node 3 is blue, so clicking Forced leaves it unchecked and the binding fields stay disabled.
TEST_F(EditorDialogs, OnlyARedRegionTakesAForcedBinding) {
  designer.Then(VNAIEDIT_DLG_NODE, [](PLAT_Dialog* d) {
    Click(d, VNAIEDIT_IDC_FORCED);
    EXPECT_FALSE(PLAT_DialogGetCheck(d, VNAIEDIT_IDC_FORCED));
    EXPECT_FALSE(PLAT_DialogIsEnabled(d, VNAIEDIT_IDC_BIND_LOW));
    Click(d, PLAT_IDCANCEL);
  });
  vnAIEDIT_EditNode(network, Node(3));
}

// 0x20005 is shown split as high "2" and low "5". Refresh with low 3 brings up a box naming the
// non-green node. "0005" is accepted and shown again as "5". Cancel keeps the stored binding.
TEST_F(EditorDialogs, RefreshListReportsABadBindingInABoxAndKeepsTheRegionsOwn) {
  Node(1)->dwBValue = 0x20005;
  designer.Then(VNAIEDIT_DLG_NODE, [](PLAT_Dialog* d) {
    EXPECT_STREQ(PLAT_DialogGetText(d, VNAIEDIT_IDC_BIND_HIGH), "2");
    EXPECT_STREQ(PLAT_DialogGetText(d, VNAIEDIT_IDC_BIND_LOW), "5");
    Type(d, VNAIEDIT_IDC_BIND_LOW, "3");
    Click(d, VNAIEDIT_IDC_REFRESH);
    Type(d, VNAIEDIT_IDC_BIND_LOW, "0005");
    Click(d, VNAIEDIT_IDC_REFRESH);
    EXPECT_STREQ(PLAT_DialogGetText(d, VNAIEDIT_IDC_BIND_LOW), "5") << "shown back as read";
    Click(d, PLAT_IDCANCEL);
  });
  vnAIEDIT_EditNode(network, Node(1));
  EXPECT_EQ(designer.boxes, (std::vector<std::string>{"Invalid binding information: Node 0x3 is not green"}));
  EXPECT_EQ(Node(1)->dwBValue, 0x20005u);
}

// No OK follows Make Default, yet EditNode returns 1 and no further step is needed. Node 2 is kind
// 1.
TEST_F(EditorDialogs, MakeDefaultStoresTheRegionAsItsKindsDefaults) {
  designer.Then(VNAIEDIT_DLG_NODE, [](PLAT_Dialog* d) {
    Type(d, VNAIEDIT_IDC_RADIUS, "6.5");
    Type(d, VNAIEDIT_IDC_NOTE, "hop");
    Click(d, VNAIEDIT_IDC_USERBITS[1]);
    Click(d, VNAIEDIT_IDC_MAKE_DEFAULT);
  });
  EXPECT_EQ(vnAIEDIT_EditNode(network, Node(2)), 1);
  BSTAR_Node fresh{};
  // A fresh kind-1 node then loads the stored radius, note and user bit b.
  fresh.dwFlags = 1u << BSTAR_KIND_SHIFT;
  EXPECT_EQ(vnAIEDIT_LoadNodeDefaults(&fresh, 1, 1, 1), 1);
  EXPECT_EQ(fresh.dwFlags, 1u << BSTAR_KIND_SHIFT | 0x02000000u);
  EXPECT_EQ(fresh.fRadius, 6.5f);
  EXPECT_STREQ(fresh.szName, "hop");
}

// Kind 0's defaults are flags 0x04000000, which shows up as user bit c checked, radius 8 and note
// "red". Use Default changes only the open node 1, and the Cancel that follows does not undo it.
// Reset All, once confirmed, changes every kind-0 node, so node 4 too. Cancelling the confirmation
// changes nothing, and kind-1 node 2 keeps its radius of 2.
TEST_F(EditorDialogs, UseDefaultAndResetAllApplyTheSwitchedOnPartsOfTheKindsDefaults) {
  {
    PLAT_RegKeyHandle key = Key(0);
    PLAT_RegSetDword(key.get(), "fFlags", 0x04000000u);
    const float r = 8.0f;
    uint32_t bits;
    std::memcpy(&bits, &r, sizeof bits);
    PLAT_RegSetDword(key.get(), "fRadius", bits);
    PLAT_RegSetString(key.get(), "szNote", "red");
  }
  struct Case {
    const char* what;
    int32_t button;
    PLAT_MsgBoxAnswer answer;
    bool radiusOff;
    float radius1, radius4;
    const char* note4;
  } const cases[] = {
      {"use default", VNAIEDIT_IDC_USE_DEFAULT, PLAT_MsgBoxAnswer::Ok, false, 8.0f, 5.0f, ""},
      {"use default without radius", VNAIEDIT_IDC_USE_DEFAULT, PLAT_MsgBoxAnswer::Ok, true, 5.0f, 5.0f, ""},
      {"reset all", VNAIEDIT_IDC_RESET_ALL, PLAT_MsgBoxAnswer::Ok, false, 8.0f, 8.0f, "red"},
      {"reset all cancelled", VNAIEDIT_IDC_RESET_ALL, PLAT_MsgBoxAnswer::Cancel, false, 5.0f, 5.0f, ""},
  };
  for (const Case& c : cases) {
    // Both kind-0 nodes are reset on each pass, since earlier cases changed them.
    for (uint32_t id : {1u, 4u}) {
      Node(id)->fRadius = 5.0f;
      Node(id)->dwFlags = 0;
      Node(id)->szName[0] = '\0';
    }
    // A single answer, for Reset All's confirmation box.
    designer.answers = {c.answer};
    designer.boxes.clear();
    designer.Then(VNAIEDIT_DLG_NODE, [&](PLAT_Dialog* d) {
      if (c.radiusOff) Click(d, VNAIEDIT_IDC_DEFAULT_RADIUS);
      Click(d, c.button);
      if (c.button == VNAIEDIT_IDC_USE_DEFAULT) {
        EXPECT_STREQ(PLAT_DialogGetText(d, VNAIEDIT_IDC_NOTE), "red") << c.what;
        EXPECT_TRUE(PLAT_DialogGetCheck(d, VNAIEDIT_IDC_USERBITS[2])) << c.what;
      }
      if (c.radiusOff) Click(d, VNAIEDIT_IDC_DEFAULT_RADIUS);  // the switch is kept: put it back
      Click(d, PLAT_IDCANCEL);
    });
    vnAIEDIT_EditNode(network, Node(1));
    EXPECT_EQ(Node(1)->fRadius, c.radius1) << c.what;
    EXPECT_EQ(Node(4)->fRadius, c.radius4) << c.what;
    EXPECT_STREQ(Node(4)->szName, c.note4) << c.what;
    EXPECT_EQ(Node(2)->fRadius, 2.0f) << c.what << ": another kind";
    // Reset All asks for confirmation even when the answer is Cancel; Use Default asks nothing.
    EXPECT_EQ(designer.boxes.size(), c.button == VNAIEDIT_IDC_RESET_ALL ? 1u : 0u) << c.what;
  }
}

// The note switch starts checked. It is still off when the dialog opens again, and the second
// opening switches it back on.
TEST_F(EditorDialogs, TheDefaultSwitchesKeepTheirStateBetweenOpenings) {
  designer.Then(VNAIEDIT_DLG_NODE, [](PLAT_Dialog* d) {
    EXPECT_TRUE(PLAT_DialogGetCheck(d, VNAIEDIT_IDC_DEFAULT_NOTE));
    Click(d, VNAIEDIT_IDC_DEFAULT_NOTE);
    Click(d, VNAIEDIT_IDC_USE_DEFAULT);
    Click(d, PLAT_IDCANCEL);
  });
  designer.Then(VNAIEDIT_DLG_NODE, [](PLAT_Dialog* d) {
    EXPECT_FALSE(PLAT_DialogGetCheck(d, VNAIEDIT_IDC_DEFAULT_NOTE));
    Click(d, VNAIEDIT_IDC_DEFAULT_NOTE);
    Click(d, VNAIEDIT_IDC_USE_DEFAULT);
    Click(d, PLAT_IDCANCEL);
  });
  vnAIEDIT_EditNode(network, Node(1));
  vnAIEDIT_EditNode(network, Node(1));
}

// Help on a control brings up the help dialog, whose step is queued after the region step. User
// bits a, b and h have their own text, while bit c and the radius get the fallback.
TEST_F(EditorDialogs, ContextHelpShowsTheControlsStringOrTheFallback) {
  struct Case {
    int32_t control;
    const char* begins;
  } const cases[] = {
      {VNAIEDIT_IDC_USERBITS[0], "UBits(a): This node qualifier should be used to mark hopper"},
      {VNAIEDIT_IDC_USERBITS[1], "UBits(b): This node qualifier"},
      {VNAIEDIT_IDC_USERBITS[7], "UBits(h): This identifies a disaster zone."},
      {VNAIEDIT_IDC_USERBITS[2], "No specific help available"},
      {VNAIEDIT_IDC_RADIUS, "No specific help available"},
  };
  for (const Case& c : cases) {
    designer.Then(VNAIEDIT_DLG_NODE, [&](PLAT_Dialog* d) {
      EXPECT_TRUE(PLAT_DialogHelp(d, c.control));
      Click(d, PLAT_IDCANCEL);
    });
    designer.Then(VNAIEDIT_DLG_HELP, [&](PLAT_Dialog* d) {
      // rfind at position 0 only matches at the start, so this checks that the text begins with
      // the expected words.
      EXPECT_EQ(std::string(PLAT_DialogGetText(d, VNAIEDIT_IDC_HELP_TEXT)).rfind(c.begins, 0), 0u)
          << PLAT_DialogGetText(d, VNAIEDIT_IDC_HELP_TEXT);
      Click(d, PLAT_IDOK);
    });
    vnAIEDIT_EditNode(network, Node(1));
  }
}

// ---- The gate dialog --------------------------------------------------------------------------

TEST_F(EditorDialogs, TheGateDialogShowsTheDirectionsAndSetsTheFlags) {
  // Gate 1-2 has weight 10 in kNetwork. The Y weight field is enabled and filled only while Y->X
  // is checked. Unchecking X->Y on a two-way gate gives one-way Y->X, and checking Y->X on a
  // one-way X->Y gate gives two-way flags 0.
  struct Case {
    uint32_t flags;
    bool xy, yx;           // shown
    bool clickXY, clickYX;  // toggled by the designer
    uint32_t after;
  } const cases[] = {
      {0, true, true, false, false, 0},
      {VNAIEDIT_LINK_ONEWAY_XY, true, false, false, false, VNAIEDIT_LINK_ONEWAY_XY},
      {VNAIEDIT_LINK_ONEWAY_YX, false, true, false, false, VNAIEDIT_LINK_ONEWAY_YX},
      {0, true, true, true, false, VNAIEDIT_LINK_ONEWAY_YX},
      {VNAIEDIT_LINK_ONEWAY_XY, true, false, false, true, 0},
  };
  BSTAR_Link* gate = Link(1, 2);
  for (const Case& c : cases) {
    gate->dwFlags = c.flags;
    designer.Then(VNAIEDIT_DLG_LINK, [&](PLAT_Dialog* d) {
      EXPECT_EQ(PLAT_DialogGetCheck(d, VNAIEDIT_IDC_X_TO_Y), c.xy);
      EXPECT_EQ(PLAT_DialogGetCheck(d, VNAIEDIT_IDC_Y_TO_X), c.yx);
      EXPECT_EQ(PLAT_DialogIsEnabled(d, VNAIEDIT_IDC_WEIGHT_Y), c.yx);
      EXPECT_STREQ(PLAT_DialogGetText(d, VNAIEDIT_IDC_WEIGHT_Y), c.yx ? "10.000000" : "");
      EXPECT_TRUE(PLAT_DialogGetCheck(d, VNAIEDIT_IDC_ACTIVE));
      if (c.clickXY) Click(d, VNAIEDIT_IDC_X_TO_Y);
      if (c.clickYX) Click(d, VNAIEDIT_IDC_Y_TO_X);
      // The Y weight text follows the Y->X check as soon as it is clicked.
      EXPECT_STREQ(PLAT_DialogGetText(d, VNAIEDIT_IDC_WEIGHT_Y),
                   PLAT_DialogGetCheck(d, VNAIEDIT_IDC_Y_TO_X) ? "10.000000" : "");
      Click(d, PLAT_IDOK);
    });
    // EditLink returns 0 here even though every case ends with OK.
    EXPECT_EQ(vnAIEDIT_EditLink(network, gate), 0);
    EXPECT_EQ(gate->dwFlags, c.after) << c.flags;
  }
}

// With both directions off, OK brings up a validation box and the dialog stays open. After Y->X is
// checked again, OK stores one-way Y->X plus inactive, since Active was switched off.
TEST_F(EditorDialogs, NeitherDirectionKeepsTheGateDialogOpen) {
  BSTAR_Link* gate = Link(1, 4);
  designer.Then(VNAIEDIT_DLG_LINK, [](PLAT_Dialog* d) {
    Click(d, VNAIEDIT_IDC_X_TO_Y);
    Click(d, VNAIEDIT_IDC_Y_TO_X);
    Click(d, VNAIEDIT_IDC_ACTIVE);
    Click(d, PLAT_IDOK);
    EXPECT_FALSE(PLAT_DialogEnded(d));
    Click(d, VNAIEDIT_IDC_Y_TO_X);
    Click(d, PLAT_IDOK);
  });
  vnAIEDIT_EditLink(network, gate);
  EXPECT_EQ(designer.boxes,
            (std::vector<std::string>{"Validation Error: Must enable either X-Y or Y-X. Set to "
                                      "inactive if link is disabled"}));
  EXPECT_EQ(gate->dwFlags, VNAIEDIT_LINK_ONEWAY_YX | VNAIEDIT_LINK_INACTIVE);
}

// Fields are checked and written one by one at OK. The X weight of 3.5 is stored before "heavy"
// fails, and the Y weight of 4 is stored before type 5 fails the 0-4 range, so the type keeps its
// value of 2 from kNetwork.
TEST_F(EditorDialogs, EachValidGateFieldIsWrittenAtOnce) {
  BSTAR_Link* gate = Link(1, 4);
  designer.Then(VNAIEDIT_DLG_LINK, [](PLAT_Dialog* d) {
    Type(d, VNAIEDIT_IDC_WEIGHT_X, "3.5");
    Type(d, VNAIEDIT_IDC_WEIGHT_Y, "heavy");
    Type(d, VNAIEDIT_IDC_LINK_TYPE, "3");
    Click(d, PLAT_IDOK);
  });
  ExpectInvalid("heavy", "Value must be a float", VNAIEDIT_IDC_INVALID_EDIT);
  designer.Then(VNAIEDIT_DLG_LINK, [](PLAT_Dialog* d) {
    Type(d, VNAIEDIT_IDC_WEIGHT_Y, "4");
    Type(d, VNAIEDIT_IDC_LINK_TYPE, "5");
    Click(d, PLAT_IDOK);
  });
  ExpectInvalid("5", "Value must be int [0-4]", VNAIEDIT_IDC_INVALID_EDIT);
  // The dialog is still open here, so the values already written can be seen on the gate.
  designer.Then(VNAIEDIT_DLG_LINK, [&](PLAT_Dialog* d) {
    EXPECT_EQ(gate->fWeightX, 3.5f) << "taken before the bad weight";
    EXPECT_EQ(gate->fWeightY, 4.0f);
    EXPECT_EQ(gate->dwType, 2u);
    Click(d, PLAT_IDCANCEL);
  });
  vnAIEDIT_EditLink(network, gate);
  EXPECT_EQ(gate->fWeightX, 3.5f) << "Cancel takes nothing back";
}

// Type 3 is typed on gate 1-2, reached here as Link(2, 1). Reset All, once confirmed, gives every
// gate type 3. Reset Junctions changes gates 1-2 and 4-5 but leaves 1-4 at 2. Cancelling, or
// pressing neither button, changes only the edited gate.
TEST_F(EditorDialogs, ResettingGateTypesAcrossTheNetwork) {
  struct Case {
    const char* what;
    int32_t box;
    PLAT_MsgBoxAnswer answer;
    uint32_t t12, t14, t45;  // the types after
    const char* question;
  } const cases[] = {
      {"all", VNAIEDIT_IDC_RESET_ALL, PLAT_MsgBoxAnswer::Ok, 3, 3, 3,
       "Confirm Link Reset: Are you sure you want to make all links type 3"},
      {"all cancelled", VNAIEDIT_IDC_RESET_ALL, PLAT_MsgBoxAnswer::Cancel, 3, 2, 1, nullptr},
      {"junctions", VNAIEDIT_IDC_RESET_JUNCTIONS, PLAT_MsgBoxAnswer::Ok, 3, 2, 3,
       "Confirm Link Reset: Are you sure you want to make all identical junctions to type 3"},
      {"none", 0, PLAT_MsgBoxAnswer::Ok, 3, 2, 1, nullptr},
  };
  for (const Case& c : cases) {
    // Types are reset on each pass, since every case changes at least gate 1-2.
    Link(1, 2)->dwType = 1;
    Link(1, 4)->dwType = 2;
    Link(4, 5)->dwType = 1;
    designer.boxes.clear();
    designer.answers = {c.answer};
    designer.Then(VNAIEDIT_DLG_LINK, [&](PLAT_Dialog* d) {
      Type(d, VNAIEDIT_IDC_LINK_TYPE, "3");
      if (c.box) Click(d, c.box);
      Click(d, PLAT_IDOK);
    });
    vnAIEDIT_EditLink(network, Link(2, 1));
    EXPECT_EQ(Link(1, 2)->dwType, c.t12) << c.what;
    EXPECT_EQ(Link(1, 4)->dwType, c.t14) << c.what;
    EXPECT_EQ(Link(4, 5)->dwType, c.t45) << c.what;
    if (c.question) {
      // at(0) throws if no box came up, which gtest reports as a failure.
      EXPECT_EQ(designer.boxes.at(0), c.question) << c.what;
    }
  }
}

}  // namespace
