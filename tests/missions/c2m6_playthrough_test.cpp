// The volcano rescue C2M6 played with its script from the program's start on the demo tree, by
// mouse and keys: the drop ship sets the platoon down, the player sends it at the plasma bugs, to
// the crash site and to Commander Quellin's site, walks the lieutenant up to the closed zone,
// calls the boat with Ctrl+R and sends everybody in; the HUD shows each phase's objective on the
// way, the eruption flies its camera twice, fires its volleys and throws its fire balls.
#include <algorithm>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include "engine/gui/gui.h"
#include "missions/control/controller/gamescreen.h"
#include "missions/control/controller/state.h"
#include "missions/control/services/rzone.h"
#include "missions/control/sequences/sequences.h"
#include "missions/control/services/services.h"
#include "missions/scripts/c2m6.h"
#include "shell/locale.h"
#include "tests/missions/playthrough.h"
#include "tests/missions/scenario_pictures.h"
#include "tools/mkcontent/c2m6.h"

namespace VN_UNITY_ID {

namespace {

using namespace vnscenario;

// Between the cinema bars: the pixels of the ground (not the sky's blue) and the pale ones, near
// white, whatever their tint.
struct EruptionRead {
  int32_t area = 0, ground = 0, pale = 0;
};
EruptionRead ReadEruption(const Picture& p) {
  constexpr int32_t kBar = 64;
  EruptionRead r;
  for (int32_t y = kBar; y < p.height - kBar; ++y)
    for (int32_t x = 0; x < p.width; ++x) {
      const uint8_t* c = p.At(x, y);
      ++r.area;
      r.ground += !(c[2] > c[0] + 40 && c[2] > c[1] + 20);
      r.pale += std::min({c[0], c[1], c[2]}) > 170;
    }
  return r;
}

// Between the cinema bars, the pixels of the drop ship's hull: its violet-cast panels under the
// volcano's light, green their weakest channel, which the ground and the sky never have and the
// saturated sprites have by far more.
int32_t HullPixels(const Picture& p) {
  constexpr int32_t kBar = 64, kMargin = 6, kMostCast = 50;
  int32_t n = 0;
  for (int32_t y = kBar; y < p.height - kBar; ++y)
    for (int32_t x = 0; x < p.width; ++x) {
      const uint8_t* c = p.At(x, y);
      n += c[0] >= c[1] + kMargin && c[2] >= c[1] + kMargin && std::max(c[0], c[2]) - c[1] < kMostCast;
    }
  return n;
}

class C2M6Playthrough : public PictureScenarioOf<Playthrough> {
 protected:
  void BeforeStart() override {
    PictureScenarioOf::BeforeStart();
    loadSlot = VNMKCONTENT_VOLCANO_SLOT_NUMBER;
    commandLine = "";  // the script runs
    zoomOuts = 6;      // the first order's view takes in the plasma bugs
  }
  static VNC2M6_STATE* Script() {
    SGE_TASK* t = vnMISSION_Context().pScript;
    return t && t->nTypeId == VNTT_C2M6 ? SGE_TaskData<VNC2M6_STATE>(t) : nullptr;
  }
  static const BSTAR_Node* Node(const char* name) {
    return BSTAR_FindNodeByName(BSTAR_CurrentNetwork, name);
  }
  static VNUNIT* PlasmaBug() {
    VNUNIT* found = nullptr;
    VNUNIT_FUNC pick = [](VNUNIT* unit, SGE_PARAM user) -> int32_t {
      if (unit->nType != VN_UNIT_TYPE_BUG_PLASMA || vnUNIT_IsDeadUnit(unit)) return 1;
      *SGE_ParamPtr<VNUNIT*>(user) = unit;
      return 0;
    };
    SGE_Send(vnUNITMAN_GetTask(), SGM_UNITMAN_FOR_EACH, reinterpret_cast<SGE_PARAM>(pick),
             SGE_PtrParam(&found));
    return found;
  }

  // What the player sees on the way, read each frame: the HUD's lines, the scripted flights'
  // tags, the volleys while the volcano erupts and the fire balls that land.
  void Watch() override {
    lines.insert(HudLine());
    const VNC2M6_STATE* s = Script();
    if (!s) return;
    const VNMISSCONT_CAMCONTROL* camera = vnMISSCONT_GetCameraControl();
    if (camera && (camera->dwFlags & VNMISSCONT_CAMCTL_REPORT))
      flights.insert(camera->nReportValue);
    if (camera && camera->nReportValue == kCrashFlight && (camera->dwFlags & VNMISSCONT_CAMCTL_FLYING))
      crashFlown = std::max(crashFlown, camera->fElapsed);
    if (s->nVolley != volley) ++volleys;
    volley = s->nVolley;
    const bool flying = s->dwSteps & SGF_C2M6_FIREBALL_IN_FLIGHT;
    if (inFlight && !flying) ++fireballs;
    inFlight = flying;
  }

  std::set<std::string> lines;
  std::set<int32_t> flights;
  int32_t volley = 0, volleys = 0, fireballs = 0;
  bool inFlight = false;
  // The flight over the crash site, tag 3, and how far it flew.
  static constexpr int32_t kCrashFlight = 3;
  float crashFlown = 0.0f;
};

TEST_F(C2M6Playthrough, ThePlatoonRescuesTheOfficersThroughTheEruptionAndWins) {
  PlayingScript(VNTT_C2M6);
  if (HasFatalFailure()) return;
  VNC2M6_STATE* s = Script();
  // The drop ship lands behind the cinema bars, which are gone when the fight is the player's.
  // Set down, before its doors open, it fills a good part of the picture.
  bool barred = false;
  constexpr float kSetDown = 3.5f;
  ASSERT_TRUE(Until([&] {
    barred = barred || BarsIn();
    SGE_TASK* runner = vnSS_Resolve(s->aRunners[VNC2M6_SEQ_DROPSHIP]);
    return runner && SGE_TaskData<VNSS_RUNNER>(runner)->fClock > kSetDown;
  }, 100)) << "the drop ship's sequence never ran " << kSetDown << " s";
  ReadFrame();
  const std::optional<Picture> landed = ReadFrame();
  ASSERT_TRUE(landed);
  KeepLastPicture("mission-c2m6-dropship.png");
  const int32_t hull = HullPixels(*landed), picture = landed->width * (landed->height - 128);
  EXPECT_GT(hull, picture / 40) << "hardly any drop ship under the bars: " << hull << " of " << picture
                                 << " pixels";
  ASSERT_TRUE(Until([&] {
    barred = barred || BarsIn();
    return s->nPhase == VN_C2M6_PLASMA_BUGS;
  }, 600));
  EXPECT_TRUE(barred) << "the drop ship landed without the cinema bars";
  EXPECT_TRUE(s->dwSteps & SGF_C2M6_DISEMBARK_COMPLETE);
  EXPECT_NE(Fielded(VNPLATOON_FIRST_FIELDED), nullptr);
  // The plasma bugs.
  for (int32_t order = 0; order < 6 && PlasmaBug() && !HasFatalFailure(); ++order) {
    MoveTeamTo(PlasmaBug()->vPos);
    Until([&] { return PlasmaBug() == nullptr; }, 200);
  }
  ASSERT_EQ(PlasmaBug(), nullptr);
  EXPECT_EQ(s->nPlasmaBugs, 0);
  ASSERT_TRUE(Until([&] { return s->nPhase == VN_C2M6_CRASH_SITE; }, 600));
  // The crash site: Brannoch found, the volcano erupts, the second site is marked.
  const BSTAR_Node* ss4 = Node("SS4");
  ASSERT_NE(ss4, nullptr);
  MoveTeamUntil(ss4->vCentre, [&] { return (s->dwSteps & SGF_C2M6_BRANNOCH_FOUND) != 0; });
  ASSERT_TRUE(s->dwSteps & SGF_C2M6_BRANNOCH_FOUND);
  // The eruption's first flight, under the bars, comes up to the volcano and shows it, and its
  // blasts as round puffs: neither sky alone nor walls of flat pale colour.
  const VNMISSCONT_CAMCONTROL* camera = vnMISSCONT_GetCameraControl();
  int32_t area = 0, ground = 0, pale = 0;
  for (float at = 4.0f; at < 9.5f; at += 1.25f) {
    ASSERT_TRUE(Until([&] {
      return camera->nReportValue == 0 && (camera->dwFlags & VNMISSCONT_CAMCTL_FLYING) && camera->fElapsed > at;
    }, 800)) << "no eruption flight at " << at << " s";
    // The first picture drawn after the frames left undrawn still holds what they made.
    ReadFrame();
    const std::optional<Picture> eruption = ReadFrame();
    ASSERT_TRUE(eruption);
    const EruptionRead read = ReadEruption(*eruption);
    if (read.ground > ground) KeepLastPicture("mission-c2m6-eruption.png");
    area = read.area;
    ground = std::max(ground, read.ground);
    pale = std::max(pale, read.pale);
  }
  EXPECT_GT(ground, area / 6) << "the flight shows hardly anything but sky: at most " << ground << " of "
                              << area << " pixels of ground";
  EXPECT_LT(pale, area / 50) << "flat pale planes over the eruption: " << pale << " of " << area
                             << " pixels";
  ASSERT_TRUE(Until([&] { return s->nPhase == VN_C2M6_FIND_QUELLIN; }, 800));
  EXPECT_TRUE(s->dwHandedOver & (1u << VNC2M6_BRANNOCH));
  EXPECT_EQ(flights, (std::set<int32_t>{0, 1})) << "the eruption's two camera flights";
  EXPECT_GE(volleys, 5) << "a volley a second through the flights";
  // Quellin's site: Dravik and Brannoch within reach of her, her words, and she joins.
  const BSTAR_Node* ss5 = Node("SS5");
  ASSERT_NE(ss5, nullptr);
  MoveTeamUntil(ss5->vCentre, [&] { return (s->dwSteps & SGF_C2M6_QUELLIN_FOUND) != 0; });
  ASSERT_TRUE(s->dwSteps & SGF_C2M6_QUELLIN_FOUND);
  ASSERT_TRUE(Until([&] { return s->nPhase == VN_C2M6_RETRIEVAL; }, 800));
  EXPECT_TRUE(s->dwHandedOver & (1u << VNC2M6_QUELLIN));
  EXPECT_TRUE(s->dwSteps & SGF_C2M6_CLEARED_FOR_RETRIEVAL);
  EXPECT_EQ(flights, (std::set<int32_t>{0, 1, 3})) << "and the flight over the crash site";
  EXPECT_GE(crashFlown, 14.5f) << "Quellin's words cut the 15 s flight over the crash site short";
  // The lieutenant alone walks up to the closed zone and calls the boat.
  const BSTAR_Node* rzone = Node("RZone");
  ASSERT_NE(rzone, nullptr);
  VNUNIT* lieutenant = Fielded(VNPLATOON_FIRST_FIELDED);
  ASSERT_NE(lieutenant, nullptr);
  const SPW_VECTOR nearZone{rzone->vCentre.x - 20.0f, rzone->vCentre.y - 20.0f, rzone->vCentre.z};
  for (int32_t order = 0; order < 6 && !(s->dwSteps & SGF_C2M6_RETRIEVAL_START); ++order) {
    drawn = true;
    Pixel at{};
    if (Hover(lieutenant, &at)) {
      Buttons(KOINPUT_MOUSE_LEFT);
      Buttons(0);
      for (int32_t i = 0; i < 3; ++i) Tap(kZoomOutKey);
      Tap(kMKey);
      SPW_VECTOR clicked{};
      ClickGroundTowards(lieutenant->vPos, nearZone, &clicked);
    }
    Until([&] { return SPW_VecDist(&lieutenant->vPos, &rzone->vCentre) < 36.0f; }, 150);
    Until([] { return false; }, 8);
    drawn = true;
    PLAT_InputInjectKey(kCtrlKey, true);
    Tap(kRKey);
    PLAT_InputInjectKey(kCtrlKey, false);
    Frame();
  }
  ASSERT_TRUE(s->dwSteps & SGF_C2M6_RETRIEVAL_START) << "Ctrl+R called no boat";
  ASSERT_TRUE(Until([&] { return (s->dwSteps & SGF_C2M6_RETBOAT_LANDED) != 0; }, 300));
  // Everybody into the zone: the boat leaves and the mission is won.
  MoveTeamUntil(rzone->vCentre, [&] { return (s->dwSteps & SGF_C2M6_RETRIEVAL_OUT) != 0; });
  ASSERT_TRUE(s->dwSteps & SGF_C2M6_RETRIEVAL_OUT) << "soldiers left on the field";
  ASSERT_TRUE(Until([&] { return (s->dwSteps & SGF_C2M6_MISSION_COMPLETE) != 0; }, 300));
  EXPECT_TRUE(s->dwSteps & SGF_C2M6_FINAL_VOLLEY);
  EXPECT_EQ(s->nPhase, VN_C2M6_ENDED);
  EXPECT_EQ(vnMISSCONT_State().bResultTaken, 1);
  EXPECT_EQ(vnMISSCONT_State().fFadeOut, 5.0f) << "the win fades out over 5 s";
  ASSERT_TRUE(Until([] { return vnMISSCONT_IsRunning() == 0; }, 150));
  EXPECT_EQ(vnMISSCONT_GetExitCode(), VNMISSCONT_EXIT_WON);
  EXPECT_GE(fireballs, 1) << "fire balls land after the eruption";
  // Each phase's objective, 794 + phase + 1, the plasma bugs with the count left.
  const auto objective = [](int32_t phase) { return std::string(vnLOCALE_GetString(VNC2M6_LINE_OBJECTIVE, phase)); };
  const std::string left = vnLOCALE_GetLine(VNC2M6_LINE_LEFT);
  for (const std::string& line : {objective(1), objective(2) + " (2 " + left + ")", objective(2) + " (1 " + left + ")",
                                  objective(3), objective(4), objective(6)})
    EXPECT_EQ(lines.count(line), 1u) << "the HUD never showed \"" << line << "\"";
}

// Each officer's death loses the mission with his own line; the panel's retry brings him back
// and the mission goes on where it stood. Two retries are all a mission gives.
TEST_F(C2M6Playthrough, AnOfficersDeathLosesWithHisLineAndTheRetryBringsHimBack) {
  PlayingScript(VNTT_C2M6);
  if (HasFatalFailure()) return;
  VNC2M6_STATE* s = Script();
  ASSERT_TRUE(Until([&] { return s->nPhase == VN_C2M6_PLASMA_BUGS; }, 600));
  struct Case {
    int32_t officer;
    int32_t line;
    bool retry;
  } cases[] = {{VNC2M6_DRAVIK, 804, true}, {VNC2M6_QUELLIN, 806, true}, {VNC2M6_BRANNOCH, 805, false}};
  for (const Case& c : cases) {
    const uint32_t id = s->adwOfficers[c.officer];
    VNUNIT* officer = vnUNITMAN_GetUnit(id);
    ASSERT_NE(officer, nullptr) << c.line;
    Blast(officer);
    ASSERT_TRUE(FramesUntil([] { return FailedPanel() != nullptr; }, 100)) << c.line;
    EXPECT_STREQ(vnMISSCONT_GetFailureText(), vnLOCALE_GetLine(c.line));
    EXPECT_EQ(s->nPhase, VN_C2M6_ENDED);
    EXPECT_TRUE(vnUNIT_IsDead(id));
    if (!c.retry) break;
    ClickFailedPanel(VNGAMESCREEN_FAILED_RETRY);
    if (HasFatalFailure()) return;
    ASSERT_TRUE(FramesUntil([] { return vnMISSCONT_GetPlayState() == 1 && !FailedPanel(); }, 200));
    EXPECT_FALSE(vnUNIT_IsDead(id)) << c.line << ": the retry left him dead";
    EXPECT_EQ(s->nPhase, VN_C2M6_PLASMA_BUGS) << c.line;
  }
}

// Damaged content: the crash site's node gone from the network, the retrieval boat's sequence
// missing and the reveal's cut short. Each is traced by name as the mission loads, and the
// mission plays on without them.
class C2M6DamagedPlaythrough : public C2M6Playthrough {
 protected:
  void BeforeStart() override {
    C2M6Playthrough::BeforeStart();
    const std::string network = dir.file("missions/C2M6/bstarnetwork.txt");
    std::ifstream in(network, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const size_t at = text.find(" SS4\n");
    ASSERT_NE(at, std::string::npos);
    text.replace(at, 5, " XX4\n");
    dir.write("missions/C2M6/bstarnetwork.txt", text);
    fs::remove(dir.file("EXPORT/SSE/C2M6/ret_in.SSE"));
    const std::string reveal = dir.file("EXPORT/SSE/C2M6/c2m6s4.SSE");
    fs::resize_file(reveal, fs::file_size(reveal) / 2);
  }
  vntest::TraceCapture trace;
};

TEST_F(C2M6DamagedPlaythrough, AMissingNodeOrSequenceIsTracedByNameAndTheMissionPlaysOn) {
  PlayingScript(VNTT_C2M6);
  if (HasFatalFailure()) return;
  VNC2M6_STATE* s = Script();
  for (const char* name : {"\"SS4\"", "ret_in.SSE", "c2m6s4.SSE"})
    EXPECT_TRUE(trace.contains(name)) << "nothing traced of " << name;
  EXPECT_EQ(s->anIcons[1], -1) << "no icon for the crash site";
  EXPECT_EQ(s->apSequences[VNC2M6_SEQ_RET_IN], nullptr);
  EXPECT_EQ(s->apSequences[VNC2M6_SEQ_REVEAL], nullptr);
  ASSERT_TRUE(Until([&] { return s->nPhase == VN_C2M6_PLASMA_BUGS; }, 600));
  EXPECT_TRUE(s->dwSteps & SGF_C2M6_DROPSHIP_CLEAR);
}

// The drop ship's sequence missing: the team stands at the landing area, and the steps tied to
// the ship come all the same. Dravik joins as its doors would have let him out, and within a
// minute of the game's time Moriven's talk is over and the HUD counts the plasma bugs.
class C2M6LostOpening : public C2M6Playthrough {
 protected:
  void BeforeStart() override {
    C2M6Playthrough::BeforeStart();
    ASSERT_TRUE(fs::remove(dir.file("EXPORT/SSE/C2M6/dropplusone.SSE")));
  }
};

TEST_F(C2M6LostOpening, DravikJoinsAndTheHudCountsThePlasmaBugsWithinAMinute) {
  PlayingScript(VNTT_C2M6);
  if (HasFatalFailure()) return;
  const VNC2M6_STATE* s = Script();
  ASSERT_EQ(s->apSequences[VNC2M6_SEQ_DROPSHIP], nullptr);
  const std::string kill = vnLOCALE_GetString(VNC2M6_LINE_OBJECTIVE, VN_C2M6_PLASMA_BUGS);
  const auto counted = [&] {
    return std::any_of(lines.begin(), lines.end(), [&](const std::string& line) {
      return line.rfind(kill + " (", 0) == 0;
    });
  };
  EXPECT_TRUE(Until(counted, 600)) << "no count of the plasma bugs: " << ::testing::PrintToString(lines);
  EXPECT_TRUE(s->dwSteps & SGF_C2M6_SS2_DIALOGUE);
  EXPECT_TRUE(s->dwHandedOver & (1u << VNC2M6_DRAVIK)) << "Dravik never joined";
}

}  // namespace

}  // namespace VN_UNITY_ID
