// The network editor over the demo mission C1M1A, the program started with the aiedit switch: the
// network's sprites and labels and the status lines read back from the program's pictures, and
// the designer's gestures, camera modes, keys, dialogs and files played with the mouse and the
// keyboard at the platform layer.
#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "editor/aiedit.h"
#include "editor/dialogs.h"
#include "engine/dobject/dobject.h"
#include "interface/text/textpanel.h"
#include "platform/dialog/dialog.h"
#include "platform/window/msgbox.h"
#include "tests/missions/scenario_pictures.h"

namespace {

using namespace vnscenario;

constexpr int32_t kKeyA = 30, kKeyC = 46, kKeyD = 32, kKeyO = 24, kKeyR = 19, kKeyF4 = 62, kKeyF5 = 63,
                  kKeyK = 37, kKeyHome = 199, kKeyT = 20, kKeyZ = 44, kKey1 = 2, kKey9 = 10,
                  kKeyP = 25, kKeyQ = 16;

class EditorScenario : public PictureScenario {
 protected:
  void BeforeStart() override {
    PictureScenario::BeforeStart();
    commandLine = "nomissiontask aiedit";
    drawn = false;  // only the pictures read are drawn
    drawOneIn = 1;  // the editor's drawing and labels read are laid out on frames drawn
  }
  void TearDown() override {
    PLAT_DialogSetDriver(nullptr, nullptr);
    PLAT_SetMessageBoxDriver(nullptr, nullptr);
    PictureScenario::TearDown();
    // The switches outlive the program in one process: the next scenario plays without the editor.
    vnMAIN_MutableSwitches()->bAIEdit = 0;
  }
  // The mission in play with the editor's display on, its view drawn once so that what the
  // pointer finds and where things show stand as the player sees them.
  void Ready() {
    PlayMission();
    if (HasFatalFailure()) return;
    ASSERT_EQ(vnAIEDIT_IsDisplayOn(), 1);
    drawn = true;
    Frame();
    drawn = false;
  }
  static BSTAR_Network* Network() { return BSTAR_CurrentNetwork; }
  static int32_t Nodes() {
    int32_t n = 0;
    for (BSTAR_Node* node : BSTAR_NetworkNodes(&Network()->lNodes)) n += node != nullptr;
    return n;
  }
  // The bug holes' and domes' own nodes, which a save leaves out and a reload does not bring back.
  static int32_t RunTimeNodes() {
    int32_t n = 0;
    for (BSTAR_Node* node : BSTAR_NetworkNodes(&Network()->lNodes)) n += BSTAR_IsRunTimeNode(node);
    return n;
  }
  static BSTAR_Node* Newest() {
    BSTAR_Node* newest = nullptr;
    for (BSTAR_Node* node : BSTAR_NetworkNodes(&Network()->lNodes))
      if (!newest || node->dwId > newest->dwId) newest = node;
    return newest;
  }
  // A Red region whose centre shows in the middle half of the screen, no other node's centre
  // within 50 pixels of it.
  static BSTAR_Node* LoneRegionOnScreen(Pixel* at) {
    const SPW_DISPLAY* display = vnMAIN_GetDisplay();
    const int32_t w = static_cast<int32_t>(display->fWidth), h = static_cast<int32_t>(display->fHeight);
    for (BSTAR_Node* node : BSTAR_NetworkNodes(&Network()->lNodes)) {
      Pixel p{};
      if (BSTAR_NodeKind(node) != BSTAR_KIND_REGION || !OnScreen(node->vCentre, &p)) continue;
      if (p.x < w / 4 || p.x > w * 3 / 4 || p.y < h / 4 || p.y > h * 3 / 4) continue;
      bool alone = true;
      for (BSTAR_Node* other : BSTAR_NetworkNodes(&Network()->lNodes)) {
        Pixel q{};
        if (other != node && OnScreen(other->vCentre, &q) && std::abs(q.x - p.x) < 50 && std::abs(q.y - p.y) < 50)
          alone = false;
      }
      if (!alone) continue;
      *at = p;
      return node;
    }
    return nullptr;
  }
  // A pixel beside the region, some 4 to 6 units from its centre, whose ground no node's circle
  // holds; the ground point under it.
  static bool FreeBeside(const BSTAR_Node* region, Pixel* at, SPW_VECTOR* ground) {
    for (float d : {4.5f, 5.5f})
      for (int32_t step = 0; step < 12; ++step) {
        const float a = 0.5235988f * static_cast<float>(step);
        const SPW_VECTOR p{region->vCentre.x + d * std::cos(a), region->vCentre.y + d * std::sin(a),
                           region->vCentre.z};
        SPW_VECTOR hit{};
        if (!OnScreen(p, at) ||
            !vnUI_PickWorldPoint(static_cast<float>(at->x), static_cast<float>(at->y), VNAIEDIT_PICK_DISTANCE, &hit))
          continue;
        bool free = std::hypot(hit.x - p.x, hit.y - p.y) < 1.5f;
        for (const BSTAR_Node* node : BSTAR_NetworkNodes(&Network()->lNodes))
          free = free && std::hypot(hit.x - node->vCentre.x, hit.y - node->vCentre.y) > node->fRadius + 0.5f;
        if (!free) continue;
        *ground = hit;
        return true;
      }
    return false;
  }
  // Where the world point beside the region's centre shows.
  static bool Beside(const BSTAR_Node* region, float dx, float dy, Pixel* at) {
    const SPW_VECTOR p{region->vCentre.x + dx, region->vCentre.y + dy, region->vCentre.z};
    return OnScreen(p, at);
  }
  // A left drag with a letter held down from before the press to after the release.
  void DragHolding(int32_t key, Pixel from, Pixel to) {
    PLAT_InputInjectKey(key, true);
    Frame();
    Drag(from, to);
    PLAT_InputInjectKey(key, false);
    Frame();
  }
  // Pixels in the rectangle whose colour leans to red, as the Red kind's drawing does.
  static int32_t Reddish(const Picture& p, int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
    int32_t n = 0;
    for (int32_t y = std::max(y0, 0); y < std::min(y1, p.height); ++y)
      for (int32_t x = std::max(x0, 0); x < std::min(x1, p.width); ++x) {
        const uint8_t* px = p.At(x, y);
        n += px[0] > 90 && px[1] * 2 < px[0] && px[2] * 2 < px[0];
      }
    return n;
  }
  // The glyph cells of a status line, the text panel's first 20 columns, that differ between two
  // pictures: a cell differs where a few of its pixels changed clearly.
  static std::vector<int32_t> ChangedCells(const Picture& a, const Picture& b, int32_t line) {
    std::vector<int32_t> cols;
    for (int32_t col = 0; col < 20; ++col) {
      int32_t changed = 0;
      for (int32_t y = 0; y < VNTEXT_GLYPH_PIXELS; ++y)
        for (int32_t x = 0; x < VNTEXT_GLYPH_PIXELS; ++x) {
          const uint8_t* pa = a.At(col * VNTEXT_GLYPH_PIXELS + x, line * VNTEXT_GLYPH_PIXELS + y);
          const uint8_t* pb = b.At(col * VNTEXT_GLYPH_PIXELS + x, line * VNTEXT_GLYPH_PIXELS + y);
          changed += std::abs(pa[0] - pb[0]) + std::abs(pa[1] - pb[1]) + std::abs(pa[2] - pb[2]) > 96;
        }
      if (changed >= 3) cols.push_back(col);
    }
    return cols;
  }
  static std::vector<int32_t> Columns(std::initializer_list<int32_t> cols) { return cols; }
  static std::vector<int32_t> Columns(int32_t from, int32_t to, int32_t skip = -1) {
    std::vector<int32_t> cols;
    for (int32_t c = from; c < to; ++c)
      if (c != skip) cols.push_back(c);
    return cols;
  }
  static std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  // The players' and units' lines of a placement file.
  static std::vector<std::string> PlayersAndUnits(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
      if (!line.empty() && (line[0] == 'C' || line[0] == 'P' || line[0] == 'F')) lines.push_back(line);
    return lines;
  }
  // The picture once the state stands drawn: the window shows a frame's picture a drawn frame
  // after the state it shows.
  std::optional<Picture> Shoot() {
    drawn = true;
    Frame();
    drawn = false;
    return ReadFrame();
  }
  static std::string Status(int32_t line) { return vnTEXT_GetLine(vnTEXT_GetRootPanel(), line); }
};

// A Red region shows its checkered sprite in its colour with its label beside it; O hides the
// labels and F4 the regions.
TEST_F(EditorScenario, TheNetworkShowsItsRegionsSpritesAndLabels) {
  Ready();
  if (HasFatalFailure()) return;
  Pixel at{};
  const BSTAR_Node* region = LoneRegionOnScreen(&at);
  ASSERT_NE(region, nullptr) << "no Red region stands alone in view";
  const std::string label = BSTAR_DebugLabel(Network(), region);
  ASSERT_FALSE(label.empty()) << "the labels are made as the display comes on";
  const SPW_VECTOR top{region->vCentre.x, region->vCentre.y, region->vCentre.z + BSTAR_DRAW_SPRITE_SIZE};
  struct Shot {
    int32_t sprite, label;
  };
  auto shoot = [&](const char* what) {
    const std::optional<Picture> p = Shoot();
    Pixel s{};
    if (!p || !InPicture(*p, top, &s)) {
      ADD_FAILURE() << what << ": no picture";
      return Shot{};
    }
    // The sprite's middle, and the run right of it where its label shows.
    return Shot{Reddish(*p, s.x - 3, s.y - 3, s.x + 4, s.y + 4), Reddish(*p, s.x, s.y - 30, s.x + 120, s.y + 10)};
  };
  const Shot shown = shoot("shown");
  EXPECT_GE(shown.sprite, 20) << "the region's sprite";
  Tap(kKeyO);
  const Shot unlabelled = shoot("labels off");
  EXPECT_GE(unlabelled.sprite, 20);
  EXPECT_GE(shown.label, unlabelled.label + 10) << "its label \"" << label << "\", which O hides";
  Tap(kKeyF4);
  const Shot hidden = shoot("regions off");
  EXPECT_LE(hidden.sprite, 2) << "F4 hides the regions";
}

// Lines 8 and 9 show on the screen in the panel's font, and only the characters the keys change
// change: the link type's digit and F5's switch turn (neither key changes the network's drawing).
TEST_F(EditorScenario, TheStatusLinesShowOnTheScreen) {
  Ready();
  if (HasFatalFailure()) return;
  MoveTo({320, 240});  // the pointer away from the panel's corner
  const std::optional<Picture> before = Shoot();
  ASSERT_TRUE(before);
  const std::optional<Picture> still = Shoot();
  ASSERT_TRUE(still);
  for (int32_t line : {VNAIEDIT_LINE_BINDINGS, VNAIEDIT_LINE_LINKTYPE, VNAIEDIT_LINE_SWITCHES})
    ASSERT_EQ(ChangedCells(*before, *still, line), Columns({})) << "a still picture, line " << line;
  Tap(kKeyHome);
  Tap(kKeyF5);
  const std::optional<Picture> after = Shoot();
  ASSERT_TRUE(after);
  EXPECT_EQ(ChangedCells(*before, *after, VNAIEDIT_LINE_BINDINGS), Columns({}));
  EXPECT_EQ(ChangedCells(*before, *after, VNAIEDIT_LINE_LINKTYPE), Columns({9})) << "LinkType=2";
  EXPECT_EQ(ChangedCells(*before, *after, VNAIEDIT_LINE_SWITCHES), Columns({1})) << "^XTFN";
}

// A-drag places a free region, a plain drag from a region out to free ground makes one linked to
// it, R drags a radius, D deletes; the camera modes move the camera instead of editing, until the
// right button is let go.
TEST_F(EditorScenario, MouseGesturesEditTheNetworkAndTheCameraModesMoveTheView) {
  Ready();
  if (HasFatalFailure()) return;
  Pixel at{};
  BSTAR_Node* region = LoneRegionOnScreen(&at);
  ASSERT_NE(region, nullptr);
  const int32_t nodes = Nodes();

  // Out from the region to free ground: a new region there, gated to it at the link type and
  // weighed by the distance.
  Pixel out{};
  SPW_VECTOR outGround{};
  ASSERT_TRUE(FreeBeside(region, &out, &outGround)) << "no free ground beside the region";
  Drag(at, out);
  ASSERT_EQ(Nodes(), nodes + 1) << "a drag out makes a region";
  BSTAR_Node* dragged = Newest();
  EXPECT_LT(SPW_VecDist(&dragged->vCentre, &outGround), 0.01f) << "where it was let go";
  EXPECT_EQ(dragged->dwFlags, 0u) << "Red";
  const BSTAR_Link* gate = BSTAR_FindLink(dragged, region);
  ASSERT_NE(gate, nullptr);
  EXPECT_EQ(gate->dwType, 1u);
  EXPECT_NEAR(gate->fWeightX, SPW_VecDist(&dragged->vCentre, &region->vCentre), 0.01f);

  // A places a free region where it is let go, with the Red kind's radius and no gate.
  Pixel free{};
  SPW_VECTOR freeGround{};
  ASSERT_TRUE(FreeBeside(region, &free, &freeGround));
  DragHolding(kKeyA, at, free);
  ASSERT_EQ(Nodes(), nodes + 2) << "A places a region";
  BSTAR_Node* placed = Newest();
  EXPECT_EQ(placed->dwFlags, VNAIEDIT_NODE_FREE) << "Red, free";
  EXPECT_EQ(placed->fRadius, 5.0f);
  EXPECT_LT(SPW_VecDist(&placed->vCentre, &freeGround), 0.01f);
  EXPECT_EQ(BSTAR_FindLink(placed, region), nullptr) << "free: no gate";
  const uint32_t placedId = placed->dwId;

  // R drags the region's radius out to where the pointer is let go.
  Pixel wide{};
  SPW_VECTOR edge{};
  ASSERT_TRUE(Beside(region, 0.0f, 2.0f, &wide));
  ASSERT_TRUE(vnUI_PickWorldPoint(static_cast<float>(wide.x), static_cast<float>(wide.y), VNAIEDIT_PICK_DISTANCE, &edge));
  DragHolding(kKeyR, at, wide);
  EXPECT_NEAR(region->fRadius, std::hypot(edge.x - region->vCentre.x, edge.y - region->vCentre.y), 0.01f);

  // D on the placed region deletes it.
  Pixel placedAt{};
  ASSERT_TRUE(OnScreen(BSTAR_FindNodeById(Network(), placedId)->vCentre, &placedAt));
  DragHolding(kKeyD, placedAt, placedAt);
  EXPECT_EQ(BSTAR_FindNodeById(Network(), placedId), nullptr);
  EXPECT_EQ(Nodes(), nodes + 1);
  EXPECT_NE(BSTAR_FindNodeById(Network(), dragged->dwId), nullptr);

  // The camera modes: T moves the camera across the ground, Z lifts it as the mouse goes up,
  // Space turns it; none of it edits. Letting the right button go ends the mode.
  SPW_DOBJECT* camera = vnMISSION_Context().pCameraObject;
  ASSERT_NE(camera, nullptr);
  struct Pose {
    SPW_VECTOR at;
    SPW_QUAT turn;
  };
  auto pose = [&] { return Pose{camera->t.vPos, camera->t.qRot}; };
  auto moved = [](const SPW_VECTOR& a, const SPW_VECTOR& b) { return std::hypot(a.x - b.x, a.y - b.y); };
  auto turned = [](const SPW_QUAT& a, const SPW_QUAT& b) {
    return 1.0f - std::fabs(a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w);
  };
  const int32_t edited = Nodes();
  Tap(kKeyT);
  Pose start = pose();
  Drag({320, 300}, {320, 200});
  Frames(20);
  EXPECT_GT(moved(pose().at, start.at), 1.0f) << "T moves the camera";
  Tap(kKeyZ);
  start = pose();
  Drag({320, 300}, {320, 200});
  Frames(20);
  EXPECT_GT(camera->t.vPos.z, start.at.z + 1.0f) << "Z lifts it as the mouse goes up";
  Tap(kSpaceKey);
  start = pose();
  Drag({200, 240}, {400, 240});
  Frames(20);
  EXPECT_GT(turned(pose().turn, start.turn), 1e-3f) << "Space turns it";
  EXPECT_EQ(Nodes(), edited) << "no gesture edited meanwhile";
  EXPECT_NE(vnAIEDIT_GetState().nCameraMode, VNAIEDIT_CAMERA_EDIT);
  Buttons(KOINPUT_MOUSE_RIGHT);
  Buttons(0);
  EXPECT_EQ(vnAIEDIT_GetState().nCameraMode, VNAIEDIT_CAMERA_EDIT) << "the right button ends it";
}

// The editor's road: keys change the status lines, an A-drag adds a region, C opens its dialog
// whose Make Default gives its kind's new regions its radius, 1 saves the network and 9 reads it
// back, Q exports the placements, P imports them and a second export repeats the first.
TEST_F(EditorScenario, TheEditorsRoad) {
  Ready();
  if (HasFatalFailure()) return;
  Frame();
  EXPECT_EQ(Status(VNAIEDIT_LINE_LINKTYPE), "LinkType=1");
  Tap(kKeyHome);
  Tap(kKeyK);
  Frame();
  EXPECT_EQ(Status(VNAIEDIT_LINE_LINKTYPE), "LinkType=2");
  EXPECT_EQ(Status(VNAIEDIT_LINE_BINDINGS), "+Bindings shown");

  Pixel at{};
  BSTAR_Node* region = LoneRegionOnScreen(&at);
  ASSERT_NE(region, nullptr);
  const int32_t nodes = Nodes();
  Pixel free{};
  SPW_VECTOR ground{};
  ASSERT_TRUE(FreeBeside(region, &free, &ground));
  DragHolding(kKeyA, at, free);
  ASSERT_EQ(Nodes(), nodes + 1);
  const uint32_t placedId = Newest()->dwId;

  // C over the new region: its dialog, a radius typed and Make Default.
  struct DIALOG {
    int32_t opened = 0;
    std::string title;
  } dialog;
  PLAT_DialogSetDriver(
      [](PLAT_Dialog* dlg, void* user) {
        auto* d = static_cast<DIALOG*>(user);
        ++d->opened;
        d->title = PLAT_DialogGetText(dlg, 0);
        PLAT_DialogType(dlg, VNAIEDIT_IDC_RADIUS, "3.5");
        PLAT_DialogClick(dlg, VNAIEDIT_IDC_MAKE_DEFAULT);
      },
      &dialog);
  Pixel placedAt{};
  ASSERT_TRUE(OnScreen(BSTAR_FindNodeById(Network(), placedId)->vCentre, &placedAt));
  MoveTo(placedAt);
  PLAT_InputInjectKey(kKeyC, true);
  Frame();
  Buttons(KOINPUT_MOUSE_LEFT);
  Buttons(0);
  PLAT_InputInjectKey(kKeyC, false);
  Frame();
  PLAT_DialogSetDriver(nullptr, nullptr);
  EXPECT_GE(dialog.opened, 1) << "C opens the region's dialog";
  EXPECT_EQ(BSTAR_FindNodeById(Network(), placedId)->fRadius, 3.5f);
  // The Red kind's next region takes the stored radius.
  Pixel elsewhere{};
  ASSERT_TRUE(FreeBeside(region, &elsewhere, &ground));
  DragHolding(kKeyA, at, elsewhere);
  ASSERT_EQ(Nodes(), nodes + 2);
  EXPECT_EQ(Newest()->fRadius, 3.5f) << "Make Default stored the kind's radius";
  const uint32_t secondId = Newest()->dwId;

  // 1 saves, without the run-time nodes; a region removed since comes back with 9, and the
  // mission's run-time nodes stay for their holes and domes.
  const int32_t runTime = RunTimeNodes();
  const std::string network = dir.file("missions/" + std::string(kMission) + "/bstarnetwork.txt");
  Tap(kKey1);
  EXPECT_NE(Read(network).find(std::to_string(secondId)), std::string::npos);
  BSTAR_RemoveNode(Network(), BSTAR_FindNodeById(Network(), secondId));
  Tap(kKey9);
  ASSERT_NE(BSTAR_FindNodeById(Network(), secondId), nullptr) << "read back as saved";
  EXPECT_EQ(BSTAR_FindNodeById(Network(), secondId)->fRadius, 3.5f);
  EXPECT_EQ(RunTimeNodes(), runTime);
  EXPECT_EQ(Nodes(), nodes + 2);

  // Q exports, P imports, Q again: the same players and units.
  PLAT_SetMessageBoxDriver(
      [](const char*, const char*, PLAT_MsgBoxButtons, PLAT_MsgBoxIcon, PLAT_MsgBoxAnswer* answer, void*) {
        *answer = PLAT_MsgBoxAnswer::Yes;
        return true;
      },
      nullptr);
  const std::string placement = dir.file("missions/" + std::string(kMission) + "/placement.txt");
  Tap(kKeyQ);
  const std::vector<std::string> first = PlayersAndUnits(Read(placement));
  EXPECT_GT(first.size(), 2u) << "players and units exported";
  Tap(kKeyP);
  Frames(2);
  Tap(kKeyQ);
  EXPECT_EQ(PlayersAndUnits(Read(placement)), first);
}

}  // namespace
