// The weather on screen, drawn by the render pass and the driver's own code from a camera view
// that looks along +y and read back as pixels: a rain streak, a flash at each of its phases and
// the lens flare, which shows only while the sun lies near the view axis and fades out behind
// the ground.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "effects/setpieces/weather.h"
#include "engine/dobject/dobject.h"
#include "engine/kernel/tasktypes.h"
#include "engine/math/vecmath.h"
#include "platform/files.h"
#include "platform/random.h"
#include "tests/effects/worldpixels_fixture.h"
#include "tools/writers/ppm_writer.h"
#include "world/mission/missiondef.h"
#include "world/mission/missiontasks.h"

namespace VN_UNITY_ID {

namespace {

constexpr float kFrame = 0.05f;
constexpr float kNear = 0.5f;

int Channel(uint32_t argb, int shift) { return static_cast<int>(argb >> shift & 0xFF); }
int Green(uint32_t argb) { return Channel(argb, 8); }

bool WriteWhite(const std::string& path) {
  vnPPM_IMAGE image;
  image.width = image.height = 16;
  image.pixels.assign(image.width * image.height * 3, 255);
  return vnWRITE_PPMFile(path, image);
}

class WeatherPixelsTest : public WorldPixelsTest {
 protected:
  void SetUp() override {
    MakeWorld(patches_, kGroundHeight);
    ASSERT_TRUE(PLAT_MakeDirectory("sprites") && PLAT_MakeDirectory("sprites/effects"));
    for (const char* name : {"Rain", "HAZE", "LENSGlow", "lensflare_bits", "LensMainRing",
                             "LENSFLARELINES"})
      for (const char* size : {"", "_l"})
        ASSERT_TRUE(WriteWhite(std::string("sprites/effects/") + name + size + ".ppm"));
    StartView(kNear, kFrame);
    if (HasFatalFailure()) return;
    ASSERT_NE(SPW_AddDisplayNode(view, SPW_RenderSprites, SPW_SPRITE_RENDER_PRIORITY, nullptr), nullptr);
    vnMISSCONT_SetCameraDObject(camera);
    ASSERT_EQ(vnWEATHER_Register(), 1);
    task = SGE_CreateTask(VNTT_WEATHER, nullptr, nullptr, 0, 0);
    ASSERT_NE(task, nullptr);
    StartClock();
  }
  void TearDown() override {
    if (task) SGE_Send(task, SGM_TASK_DESTROY, 0, 0);
    vnMISSCONT_SetCameraDObject(nullptr);
    vnMISSCONT_SetMissionDef(nullptr);
    WorldPixelsTest::TearDown();
  }
  const VNWEATHER_STATE* State() const { return SGE_TaskData<VNWEATHER_STATE>(task); }
  // The brightest green on a grid over the whole view.
  int Brightest() {
    int most = 0;
    for (int y = 4; y < 480; y += 8)
      for (int x = 4; x < 640; x += 8) most = std::max(most, Green(Pixel(x, y)));
    return most;
  }

  // Restarts the weather with the flare under a sun in that direction from the eye.
  void StartFlare(const SPW_VECTOR& toSun) {
    def_ = *vnMISSCONT_FindMissionDef("C1M1A");
    def_.dwFlags = VNWEATHER_FLAG_FLARE;
    def_.afLightDir[0] = -toSun.x, def_.afLightDir[1] = -toSun.y, def_.afLightDir[2] = -toSun.z;
    vnMISSCONT_SetMissionDef(&def_);
    SGE_Send(task, SGM_TASK_DESTROY, 0, 0);
    task = SGE_CreateTask(VNTT_WEATHER, nullptr, nullptr, 0, 0);
    ASSERT_NE(task, nullptr);
    SGE_Send(task, SGM_WEATHER_MISSION_START, 0, 0);
  }

  static constexpr float kGroundHeight = -10.0f;
  int32_t patches_ = 0;
  SGE_TASK* task = nullptr;

 private:
  VNMISSION_DEF def_{};
};

// The same under a flat ground 10 below the eye (160 x 160 from the origin), which rays meet
// but the view does not draw.
class WeatherGroundPixelsTest : public WeatherPixelsTest {
 protected:
  void SetUp() override {
    patches_ = 16;
    WeatherPixelsTest::SetUp();
  }
};

// One drop of a parameter block: grey (50) where it falls, a streak much taller than wide.
TEST_F(WeatherPixelsTest, ARainDropIsAGreyStreakTallerThanItIsWide) {
  VNWEATHER_PARAMS block{};
  block.dwKind = VNWEATHER_RAIN;
  block.afVelocity[2] = -25.0f;
  block.afBox[0] = 1.0f, block.afBox[1] = 20.0f, block.afBox[2] = 1.0f;
  block.fLifeMs = 300.0f;
  block.fSize = 0.1f;
  block.nCount = 1;
  SGE_Send(task, SGM_WEATHER_SET_PARAMS, SGE_PtrParam(&block), 0);
  // The drop's place is random: wait for one well ahead of the eye.
  const SPW_SPRITE* drop = nullptr;
  for (int i = 0; i < 200 && !drop; ++i) {
    Frame();
    const SPW_SPRITE* s = State()->aParticles[0].pSprite;
    // Well ahead, the whole streak inside the view (it falls 1.25 a frame).
    if (s && s->place.y > 5.0f && std::fabs(s->place.z) + s->fHalfHeight < 0.6f * s->place.y) drop = s;
  }
  ASSERT_NE(drop, nullptr);
  // On screen: 320 px per unit of x / y, 320 per unit of z / y (tan of the half angles 1, 0.75).
  const float depth = drop->place.y;
  const int x = 320 + static_cast<int>(std::lround(drop->place.x / depth * 320.0f));
  const int y = 240 - static_cast<int>(std::lround(drop->place.z / depth * 320.0f));
  const int halfWidth = static_cast<int>(drop->fHalfWidth / depth * 320.0f);
  const int halfHeight = static_cast<int>(drop->fHalfHeight / depth * 320.0f);
  ASSERT_GT(halfHeight, 3 * halfWidth);
  for (int dy : {0, -halfHeight / 2, halfHeight / 2})
    EXPECT_NEAR(Green(Pixel(x, y + dy)), 50, 6) << "along the streak " << dy;
  for (int dx : {-halfWidth - 6, halfWidth + 6})
    EXPECT_EQ(Green(Pixel(x + dx, y)), 0) << "beside the streak " << dx;
}

// A drop is handed to the driver only when its streak reaches into the view: its quad faces
// the eye at the drop's depth, as wide and as tall as its halves.
TEST_F(WeatherPixelsTest, OnlyDropsReachingIntoTheViewAreDrawn) {
  // The rain draws many random numbers: the tests after this one find the sequence as it was.
  const uint32_t randState = PLAT_RandState();
  SGE_Send(task, SGM_WEATHER_RAIN, 0, 0);
  for (int i = 0; i < 30; ++i) Frame();  // 1.5 s: most slots past their first life
  const SPW_VDISPLAY* v = SPW_GetVDisplay(view);
  ASSERT_NE(v, nullptr);
  int shown = 0, hidden = 0, wrong = 0;
  for (int frame = 0; frame < 8; ++frame) {
    Frame();
    for (const VNWEATHER_PARTICLE& p : State()->aParticles) {
      const SPW_SPRITE* s = p.pSprite;
      if (!s) continue;
      const SPW_VECTOR at{s->place.x, s->place.y, s->place.z};
      SPW_VECTOR c;
      SPW_MatTransformPoint(&v->mView, &at, &c);
      const float depth = -c.z;
      const bool reaches = depth > v->fNear &&
                           std::fabs(c.x) - s->fHalfWidth < depth * v->fTanHalfX &&
                           std::fabs(c.y) - s->fHalfHeight < depth * v->fTanHalfY;
      const bool drawn = (s->fFlags & SPW_SPRITE_HIDDEN) == 0;
      if (drawn != reaches && ++wrong <= 5)
        ADD_FAILURE() << "drop at view (" << c.x << ", " << c.y << ", " << c.z << ") "
                      << (drawn ? "drawn" : "hidden");
      ++(drawn ? shown : hidden);
    }
  }
  EXPECT_EQ(wrong, 0);
  EXPECT_GT(shown, 80);
  EXPECT_GT(hidden, 80);
  PLAT_SRand(randState);
}

// Over 0.5 s in, 0.5 s held, 0.5 s out, a frame every 0.05 s.
TEST_F(WeatherPixelsTest, AFlashShowsAtEachPhase) {
  const struct {
    int32_t kind;
    uint32_t background;
    int frames;  // since the flash began
    int green;   // in the middle of the view
  } steps[] = {
      {VNWEATHER_FLASH_HAZE, 0xFF000000, 5, 127},  {VNWEATHER_FLASH_HAZE, 0xFF000000, 10, 255},
      {VNWEATHER_FLASH_HAZE, 0xFF000000, 18, 255}, {VNWEATHER_FLASH_HAZE, 0xFF000000, 25, 127},
      {VNWEATHER_FLASH_HAZE, 0xFF000000, 32, 0},   {VNWEATHER_FLASH_PLAIN, 0xFFC8C8C8, 5, 100},
      {VNWEATHER_FLASH_PLAIN, 0xFFC8C8C8, 15, 0},  {VNWEATHER_FLASH_PLAIN, 0xFFC8C8C8, 25, 100},
      {VNWEATHER_FLASH_PLAIN, 0xFFC8C8C8, 32, 200},
  };
  int32_t kind = -1;
  int frames = 0;
  for (const auto& s : steps) {
    if (s.kind != kind) {
      kind = s.kind;
      SPW_SetDisplayNodeColour(view, s.background);
      const VNWEATHER_FLASH flash{s.kind, 0, 0.5f, 0.5f, 0.5f, 0.0f};
      SGE_Send(task, SGM_WEATHER_FLASH, SGE_PtrParam(&flash), 0);
      frames = 0;
    }
    for (; frames < s.frames; ++frames) Frame();
    for (const auto& p : {std::pair{320, 240}, std::pair{20, 20}, std::pair{620, 460}})
      EXPECT_NEAR(Green(Pixel(p.first, p.second)), s.green, 8)
          << s.kind << " after " << s.frames << " at " << p.first << "," << p.second;
  }
}

TEST_F(WeatherPixelsTest, TheLensFlareShowsOnlyWhileTheSunIsNearTheViewAxis) {
  const struct {
    float cosine;  // s . f
    bool shown;
  } cases[] = {{1.0f, true}, {0.9f, true}, {0.8f, true}, {0.7f, false}, {0.6f, false}, {-1.0f, false}};
  for (const auto& c : cases) {
    // The sun ahead and to the right, at that cosine from the view axis (+y); the direction's
    // length does not matter.
    const float sine = std::sqrt(std::max(0.0f, 1.0f - c.cosine * c.cosine));
    StartFlare({3.0f * sine, 3.0f * c.cosine, 0.0f});
    if (HasFatalFailure()) return;
    Frame();
    Frame();
    if (c.shown) {
      EXPECT_GT(Brightest(), 4) << c.cosine;
      // The glow at the sun itself: its brightness grows with the cosine.
      const int x = 320 + static_cast<int>(std::lround(sine / c.cosine * 320.0f));
      if (x < 640) { EXPECT_GT(Green(Pixel(x, 240)), 4) << c.cosine; }
    } else {
      EXPECT_EQ(Brightest(), 0) << c.cosine;
      for (const SPW_SPRITE* piece : State()->apFlare) {
        ASSERT_NE(piece, nullptr);
        EXPECT_TRUE(piece->fFlags & SPW_SPRITE_HIDDEN) << c.cosine;
      }
    }
  }
}

// A sun low ahead behind the ground: the flare fades out within a tenth of a second rather than
// at once, and is back in full the first frame nothing stands in the way.
TEST_F(WeatherGroundPixelsTest, GroundBetweenTheEyeAndTheSunFadesTheFlareOutInATenthOfASecond) {
  // Over the middle of the ground, looking along +y; the sun at cosine 0.8 from the view axis.
  camera->t.vPos = {80.0f, 40.0f, 0.0f};
  StartFlare({0.0f, 0.8f, 0.6f});
  if (HasFatalFailure()) return;
  Frame();
  Frame();
  const int clear = Brightest();
  ASSERT_GT(clear, 4) << "a sun above the ground shows its flare";

  // The same angle below the horizon: the ray to the sun meets the ground at y = 53.
  StartFlare({0.0f, 0.8f, -0.6f});
  if (HasFatalFailure()) return;
  std::vector<int> seen;
  for (int i = 0; i < 4; ++i) {
    Frame();
    seen.push_back(Brightest());
  }
  EXPECT_GT(seen.front(), 0) << "a covered flare fades, it is not cut";
  EXPECT_LT(seen.front(), clear);
  EXPECT_EQ(seen.back(), 0) << "gone after 0.2 s";
  EXPECT_TRUE(std::is_sorted(seen.rbegin(), seen.rend())) << "the fade only darkens";

  // Past the ground's edge the same ray meets nothing.
  camera->t.vPos = {200.0f, 40.0f, 0.0f};
  Frame();
  const int back = Brightest();
  EXPECT_GT(back, 4) << "uncovered, the flare is back";
  Frame();
  EXPECT_EQ(Brightest(), back) << "in full at once";
}

}  // namespace

}  // namespace VN_UNITY_ID
