// The bomber mission played from the program's start: its holes send out a blister bomber and a
// consort at the landing area. The consort's sparks arc to the soldiers and hurt them; the
// bomber, shot to half its health, runs at its soldier and bursts beside him with its model,
// glow sphere and ring, and its blast takes the nearby soldiers' armour. The arc and the sphere
// show in the pictures the program presents; the burst then fades and goes.
#include <algorithm>
#include <map>
#include <set>

#include "creatures/bugai.h"
#include "effects/bugweapons/bugexplode.h"
#include "effects/bugweapons/bugspark.h"
#include "effects/services/glowsphere.h"
#include "effects/services/shockwave.h"
#include "engine/dobject/dobject.h"
#include "tests/missions/scenario_pictures.h"
#include "tools/mkcontent/c1m3.h"
#include "world/mission/effecttexture.h"
#include "world/unittype/attributes.h"

namespace {

using namespace vnscenario;

// The demo rows: the burst blasts within 8, taking up to 20 of armour at its centre and half as
// much at its edge.
constexpr float kBlastRange = 8.0f;
constexpr float kBlastArmour = 20.0f;
// Pixels of the sparks' light that show an arc (a bolt a few pixels wide over tens of pixels).
constexpr int32_t kArcPixels = 30;
// Frames a bolt is looked for in, while it reaches its soldier.
constexpr int32_t kArcLooks = 8;

class BomberScenario : public PictureScenario {
 protected:
  void BeforeStart() override {
    PictureScenario::BeforeStart();
    if (HasFatalFailure()) return;
    loadSlot = VNMKCONTENT_BOMBER_SLOT_NUMBER;
  }

  // The fielded soldiers in the world, whether in view or not.
  static std::vector<VNUNIT*> Fighters() {
    std::vector<VNUNIT*> out;
    const VNPLATOON* platoon = vnMISSCONT_GetPlatoon();
    for (int32_t slot = VNPLATOON_FIRST_FIELDED;
         platoon && slot < VNPLATOON_FIRST_FIELDED + VNPLATOON_FIELDED; ++slot) {
      const VNPLATOON_UNIT* s = platoon->apUnits[slot];
      if (VNUNIT* unit = s ? vnUNITMAN_GetUnit(static_cast<uint32_t>(s->nRosterId)) : nullptr)
        out.push_back(unit);
    }
    return out;
  }
  struct Wear {
    float health, armour;
  };
  static std::map<uint32_t, Wear> Wears() {
    std::map<uint32_t, Wear> out;
    for (VNUNIT* s : Fighters())
      out[s->dwId] = {vnUNIT_AttrFloat(s, VN_ATTR_HEALTH), vnUNIT_AttrFloat(s, VN_ATTR_ARMOUR)};
    return out;
  }
  static bool IsFighter(uint32_t id) {
    for (VNUNIT* s : Fighters())
      if (s->dwId == id) return true;
    return false;
  }
  // The soldiers the consorts' last bolts reached.
  static std::vector<uint32_t> Reached() {
    std::vector<uint32_t> out;
    for (VNUNIT* consort : BugsOf(VNMKCONTENT_CONSORT_HOLE, VNTT_BUG_CONSORT)) {
      VNUNIT* spark = SGE_ListFirstRecord<VNUNIT>(&consort->aChildren[VNUNIT_CHILD_WEAPONS]);
      const auto* self = spark ? SGE_TaskData<VNBUGSPARK>(spark->pController) : nullptr;
      for (int32_t i = 0; self && i < VNBUGSPARK_HITS; ++i)
        if (self->adwHit[i] && IsFighter(self->adwHit[i])) out.push_back(self->adwHit[i]);
    }
    return out;
  }
  // The live bugs of the hole of that node whose controller is of the class.
  static std::vector<VNUNIT*> BugsOf(const char* hole, int32_t classType) {
    std::vector<VNUNIT*> out;
    const VNBUGHOLE* h = HoleOn(hole);
    for (int32_t i = 0; h && i < h->nLive; ++i) {
      VNUNIT* bug = vnUNITMAN_GetUnit(h->adwLive[i]);
      if (bug && bug->pController && bug->pController->nTypeId == classType) out.push_back(bug);
    }
    return out;
  }
  // Units of the type among the players' top-level units.
  static std::vector<VNUNIT*> OfType(int32_t type) {
    std::vector<VNUNIT*> out;
    VNUNITMAN* m = vnUNITMAN_Get();
    if (!m) return out;
    for (VNPLAYER* p : SGE_ListRecords<VNPLAYER>(&m->players))
      for (VNUNIT* u : SGE_ListRecords<VNUNIT>(&p->units))
        if (u->nType == type) out.push_back(u);
    return out;
  }
  static VNUNIT* FirstOfType(int32_t type) {
    const std::vector<VNUNIT*> all = OfType(type);
    return all.empty() ? nullptr : all.front();
  }
  // Pixels of the sparks' light in the box about two points, 12 pixels out.
  static int32_t SparkPixels(const Picture& picture, Pixel a, Pixel b) {
    constexpr int32_t kMargin = 12;
    const int32_t x0 = std::max(std::min(a.x, b.x) - kMargin, 0);
    const int32_t x1 = std::min(std::max(a.x, b.x) + kMargin, picture.width - 1);
    const int32_t y0 = std::max(std::min(a.y, b.y) - kMargin, 0);
    const int32_t y1 = std::min(std::max(a.y, b.y) + kMargin, picture.height - 1);
    int32_t n = 0;
    for (int32_t y = y0; y <= y1; ++y)
      for (int32_t x = x0; x <= x1; ++x) {
        const uint8_t* p = picture.At(x, y);
        n += p[0] >= 150 && p[2] >= 150 && p[1] + 60 <= std::min(p[0], p[2]);
      }
    return n;
  }
  // The glow spheres running at the top level, where the program makes them.
  static std::vector<VNGLOWSPHERE*> Glows() {
    std::vector<VNGLOWSPHERE*> out;
    for (SGE_TASK* t : SGE_ListRecords<SGE_TASK>(SGE_GetTaskList()))
      if (t->nTypeId == VNTT_INTERPOLATOR)
        if (auto* g = SGE_TaskData<VNGLOWSPHERE>(t)) out.push_back(g);
    return out;
  }
};

// The mission in play. The consort comes out of its hole, picks a soldier and arcs its sparks at
// him, which the picture shows; the soldiers its last bolt reached burn. The bomber comes at the
// team, gasses it and, shot below half its health, runs at its soldier and bursts there into the
// bug explosion: its "KABOOM" model, a glow sphere from its centre in the burst's glow texture,
// starting white, and a ring along the ground. The blast takes from each soldier within 8 the
// armour its distance gives. A picture shows the swollen sphere's light above the burst, which a
// picture after the sphere has ended lacks; the model then fades and the explosion removes itself.
TEST_F(BomberScenario, ABomberBurstsAmongTheSoldiersWithItsSphereAndRingAndAConsortArcsAtThem) {
  drawOneIn = 1;  // the sphere and ring read grow at the frames drawn
  PlayMission();
  if (HasFatalFailure()) return;
  ASSERT_NE(HoleOn(VNMKCONTENT_BOMBER_HOLE), nullptr);
  ASSERT_NE(HoleOn(VNMKCONTENT_CONSORT_HOLE), nullptr);

  // The consort's arc reaches a soldier, who burns from then on.
  uint32_t struck = 0;
  auto arcs = [&] {
    const std::vector<uint32_t> hit = Reached();
    if (!hit.empty()) struck = hit.front();
    return struck != 0;
  };
  ASSERT_TRUE(FramesUntil(arcs, 300)) << "no consort arced its sparks at a soldier";
  // The pictures show the bolt's segments between the consort and the soldier: the sparks'
  // violet light, red and blue well above green, which neither the ground nor the soldiers show.
  // A bolt's segments jump from frame to frame, and one frame may draw them edge-on to the view:
  // the brightest of the frames the bolt lasts counts.
  const std::vector<VNUNIT*> consorts = BugsOf(VNMKCONTENT_CONSORT_HOLE, VNTT_BUG_CONSORT);
  VNUNIT* victim = vnUNITMAN_GetUnit(struck);
  ASSERT_TRUE(!consorts.empty() && victim);
  int32_t sparks = 0;
  for (int32_t look = 0; look < kArcLooks && sparks < kArcPixels; ++look) {
    if (look > 0) Frame();
    const std::optional<Picture> arc = ReadFrame();
    ASSERT_TRUE(arc.has_value());
    Pixel from{}, to{};
    ASSERT_TRUE(InPicture(*arc, consorts.front()->vPos, &from) && InPicture(*arc, victim->vPos, &to))
        << "the arc is out of view";
    sparks = std::max(sparks, SparkPixels(*arc, from, to));
  }
  EXPECT_GE(sparks, kArcPixels) << "the pictures show no arc";

  // Each bolt reaches afresh: a soldier the last one passed by burns no more.
  const std::map<uint32_t, Wear> before = Wears();
  auto burns = [&] {
    const std::map<uint32_t, Wear> now = Wears();
    for (uint32_t id : Reached()) {
      const auto was = before.find(id), is = now.find(id);
      if (was != before.end() && is != now.end() &&
          is->second.health + is->second.armour < was->second.health + was->second.armour)
        return true;
    }
    return false;
  };
  EXPECT_TRUE(FramesUntil(burns, 25)) << "no soldier the arc reached burns";

  // The bomber bursts beside its soldier.
  std::map<uint32_t, Wear> wears = Wears();
  VNUNIT* blast = nullptr;
  uint32_t bomber = 0, target = 0;
  auto bursts = [&] {
    for (VNUNIT* b : BugsOf(VNMKCONTENT_BOMBER_HOLE, VNTT_BUG_BLISTERBOMBER)) {
      bomber = b->dwId;
      target = SGE_TaskData<VNBUG_AI>(b->pController)->targetId;
    }
    blast = FirstOfType(VN_UNIT_TYPE_WEAPON_BUGEXPLODE);
    if (!blast) wears = Wears();
    return blast != nullptr;
  };
  ASSERT_TRUE(FramesUntil(bursts, 400)) << "no bomber burst";
  EXPECT_EQ(vnUNITMAN_GetUnit(bomber), nullptr) << "the bomber stays beside its burst";
  VNUNIT* soldier = vnUNITMAN_GetUnit(target);
  ASSERT_NE(soldier, nullptr) << "the bomber burst without a soldier to run at";
  EXPECT_LT(SPW_VecDist(&soldier->vPos, &blast->vPos), kBlastRange) << "the bomber burst away from its soldier";

  auto* self = SGE_TaskData<VNBUGEXPLODE>(blast->pController);
  ASSERT_NE(self, nullptr);
  ASSERT_NE(self->pObject, nullptr) << "the burst has no model";
  EXPECT_EQ(self->nAnim, SPW_FindAnimationByName(self->pObject, VNBUGEXPLODE_ANIM));
  EXPECT_GE(self->nAnim, 0);
  uint32_t ring = VNSHOCKWAVE_F_RING;
  EXPECT_EQ(vnShockwave_PoolQuery(self->pRing, 1, &ring), 1) << "no ring runs";
  const VNGLOWSPHERE* sphere = nullptr;
  for (VNGLOWSPHERE* g : Glows())
    if (SPW_VecDist(&g->place.vPos, &blast->vPos) < 0.01f) sphere = g;
  ASSERT_NE(sphere, nullptr) << "no glow sphere at the burst";
  EXPECT_EQ(sphere->def.nTexture, vnMISSCONT_GetEffectTextureID(VNBUGEXPLODE_GLOW_TEXTURE));
  EXPECT_GE(sphere->def.nTexture, 0);
  EXPECT_EQ(sphere->def.fHorzEnd, kBlastRange);
  EXPECT_EQ(sphere->def.start.r, 255.0f);

  // The blast's own damage: each soldier within its range loses armour by his distance (soldiers
  // farther off keep theirs, unless something else hurts them).
  int32_t blasted = 0;
  for (VNUNIT* s : Fighters()) {
    const float d = SPW_VecDist(&s->vPos, &blast->vPos);
    const Wear was = wears[s->dwId];
    const float expected = kBlastArmour * (1.0f - 0.5f * d / kBlastRange);
    if (d >= kBlastRange || was.armour <= expected) continue;
    EXPECT_NEAR(was.armour - vnUNIT_AttrFloat(s, VN_ATTR_ARMOUR), expected, 0.5f) << "soldier " << s->dwId << " at " << d;
    ++blasted;
  }
  EXPECT_GT(blasted, 0) << "the blast reached no armoured soldier";

  // The pictures show the sphere's light where the burst stands: at 0.6 of the blast's range
  // above the burst, over the model, the swollen sphere lights the picture white; once the
  // sphere has gone the same spot is dark again.
  auto live = [&] {
    const std::vector<VNGLOWSPHERE*> glows = Glows();
    return std::find(glows.begin(), glows.end(), sphere) != glows.end();
  };
  ASSERT_TRUE(FramesUntil([&] { return !live() || sphere->fHorz > 0.75f * kBlastRange; }, 15));
  ASSERT_TRUE(live()) << "the sphere ended before it swelled";
  const SPW_VECTOR above{blast->vPos.x, blast->vPos.y, blast->vPos.z + 0.6f * kBlastRange};
  auto spot = [&](const Picture& picture) -> const uint8_t* {
    Pixel at{};
    return InPicture(picture, above, &at) ? picture.At(at.x, at.y) : nullptr;
  };
  const std::optional<Picture> lit = ReadFrame();
  ASSERT_TRUE(lit.has_value());
  const uint8_t* glow = spot(*lit);
  ASSERT_NE(glow, nullptr) << "the burst is out of view";
  for (int c = 0; c < 3; ++c) EXPECT_GE(glow[c], 200) << "channel " << c;
  ASSERT_TRUE(FramesUntil([&] { return !live(); }, 15)) << "the sphere outlives its 0.3 s";
  const std::optional<Picture> after = ReadFrame();
  ASSERT_TRUE(after.has_value());
  const uint8_t* dark = spot(*after);
  ASSERT_NE(dark, nullptr);
  for (int c = 0; c < 3; ++c) EXPECT_LE(dark[c] + 60, glow[c]) << "channel " << c;

  // The model fades once it has played, and the explosion goes.
  const uint32_t id = blast->dwId;
  const float fullAlpha = self->kept.a;
  bool faded = false;
  auto gone = [&] {
    VNUNIT* u = vnUNITMAN_GetUnit(id);
    if (u && self->pObject && self->pObject->colourA.a < fullAlpha * 0.5f) faded = true;
    return u == nullptr;
  };
  EXPECT_TRUE(FramesUntil(gone, 300)) << "the explosion stays";
  EXPECT_TRUE(faded) << "the model never faded";
}

// Two minutes of the mission's fighting, its pictures not drawn: bomber after bomber bursts among
// the soldiers, each burst making its own ring, and the program holds throughout, each burst's
// memory taken over from whatever the last one left there.
TEST_F(BomberScenario, TwoMinutesOfFightingHoldBurstAfterBurstEachWithItsOwnRing) {
  PlayMission();
  if (HasFatalFailure()) return;
  drawn = false;
  frameMs = 100;
  std::set<uint32_t> bursts;
  int32_t ringless = 0;
  for (int32_t i = 0; i < 1200 && !HasFatalFailure(); ++i) {
    Frame();
    for (VNUNIT* blast : OfType(VN_UNIT_TYPE_WEAPON_BUGEXPLODE)) {
      if (!bursts.insert(blast->dwId).second) continue;
      const auto* self = SGE_TaskData<VNBUGEXPLODE>(blast->pController);
      uint32_t ring = VNSHOCKWAVE_F_RING;
      if (!self || vnShockwave_PoolQuery(self->pRing, 1, &ring) != 1) ++ringless;
    }
  }
  EXPECT_GE(bursts.size(), 2u) << "fewer than two bombers burst";
  EXPECT_EQ(ringless, 0) << "bursts without a ring pool of their own";
}

}  // namespace
