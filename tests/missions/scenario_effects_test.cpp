// The demo mission's scenery effects from the program's start: the mission controller starts the
// weather from the mission definition (rain and the lens flare), the network's effect nodes emit
// through the mission's particle jets and dead warriors lie at its "war" nodes; a mission
// script's stop ends the rain; the camera turned toward the sun shows the lens flare; a
// sequence's nuke effect starts its two shockwaves on "Explode".
// Frames the program presents are read back as the window's pictures are.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <optional>

#include "effects/services/particlejet.h"
#include "effects/setpieces/deadwarriors.h"
#include "effects/setpieces/flare.h"
#include "effects/setpieces/nodeeffects.h"
#include "effects/setpieces/scriptfx.h"
#include "effects/setpieces/weather.h"
#include "engine/dobject/dobject.h"
#include "engine/kernel/kernelstate.h"
#include "engine/math/vecops.h"
#include "engine/object/object.h"
#include "engine/scene/scene.h"
#include "engine/sprite/sprite.h"
#include "missions/control/sequences/sequences.h"
#include "missions/control/sequences/ssbind.h"
#include "tests/missions/scenario_pictures.h"
#include "tests/support/streaks.h"
#include "tools/mkcontent/sequences.h"
#include "tools/writers/sse_writer.h"
#include "world/mission/missiontasks.h"
#include "world/mission/context.h"

namespace {

using namespace vnscenario;

constexpr int32_t kShiftKey = 0x2A;  // the left Shift

std::vector<const BSTAR_Node*> NodesOfTag(uint32_t tag) {
  std::vector<const BSTAR_Node*> out;
  BSTAR_Network* network = BSTAR_CurrentNetwork;
  for (BSTAR_Node* n = network ? BSTAR_FindNodeByTag(network, tag) : nullptr; n;
       n = BSTAR_NextNodeByTag(network, n))
    out.push_back(n);
  return out;
}

// Where the mission's view looks and the sun stands, as world directions: the view's axis, and
// the way back along the mission's light.
SPW_VECTOR ViewForward() {
  const SPW_DISPLAYNODE* node = vnMISSION_Context().pDisplayNode;
  const SPW_VDISPLAY* view = node ? SPW_GetVDisplay(node) : nullptr;
  if (!view) return {};
  const SPW_VECTOR eye{0, 0, 0}, ahead{0, 0, -1};
  SPW_VECTOR a, b;
  SPW_MatTransformPoint(&view->mCamera, &eye, &a);
  SPW_MatTransformPoint(&view->mCamera, &ahead, &b);
  return SPW_VSub(b, a);
}
SPW_VECTOR SunDirection() {
  const float* l = vnMISSCONT_State().def.afLightDir;
  SPW_VECTOR s{-l[0], -l[1], -l[2]};
  SPW_VecNormalise(&s);
  return s;
}
// A direction's elevation and its heading about z (0 along +y, growing toward -x).
struct Aim {
  float elevation, heading;
};
Aim AimOf(const SPW_VECTOR& d) {
  return {std::asin(std::clamp(d.z, -1.0f, 1.0f)), std::atan2(-d.x, d.y)};
}

class EffectsScenario : public PictureScenario {
 protected:
  // Shift and the right button held, the mouse moves: the camera looks freely, a pixel turning
  // it by a hundredth of a radian. Moves of at most 30 pixels a frame, as a player's hand makes.
  void LookToward(const Aim& to) {
    constexpr float kRadiansPerPixel = 0.01f;
    const Aim now = AimOf(ViewForward());
    const float turn = std::remainder(to.heading - now.heading, 2.0f * SPW_PI);
    const auto dx = static_cast<int32_t>(std::lround(-turn / kRadiansPerPixel));
    const auto dy = static_cast<int32_t>(std::lround((now.elevation - to.elevation) / kRadiansPerPixel));
    PLAT_InputInjectKey(kShiftKey, true);
    Buttons(KOINPUT_MOUSE_RIGHT);
    MoveBy(dx, dy);
    Frames(2);
  }

  // The corpses of warrior bugs among the mission scene's objects.
  static std::vector<const SPW_DOBJECT*> Corpses() {
    std::vector<const SPW_DOBJECT*> out;
    int32_t type = SPW_NO_OBJECT_TYPE;
    SPW_SCENE* scene = vnMISSCONT_GetScene();
    if (!scene || !SPW_FindObjectType("cwarm", &type)) return out;
    for (SGE_DLLNODE* n = SGE_ListFirst(&scene->dobjects); n; n = SGE_ListNext(&scene->dobjects, n)) {
      const auto* o = reinterpret_cast<const SPW_DOBJECT*>(n);
      if (o->nType == type) out.push_back(o);
    }
    return out;
  }
};

// Rain over the landing area raises the pixels of its streaks evenly against the same view
// without rain.
int32_t StreakPixels(const Picture& rain, const Picture& dry) {
  return vntest::StreakPixels(rain.rgba.data(), dry.rgba.data(), rain.width, rain.height);
}

// How much brighter a pixel is than the sky 120 pixels beside it, summed over the channels.
int32_t Glow(const Picture& p, Pixel at) {
  const int32_t side = at.x + 120 < p.width ? at.x + 120 : at.x - 120;
  int32_t sum = 0;
  for (int32_t c = 0; c < 3; ++c) sum += p.At(at.x, at.y)[c] - p.At(side, at.y)[c];
  return sum;
}

// The mission in play: the controller has sent the weather its start, which the mission's flags
// make rain under the lens flare; the effect nodes west of the landing area emit and a corpse
// lies at each "war" node. A picture in the rain shows grey streaks that a picture after the rain
// lacks. The player looks up toward the sun with the free look: the picture shows the flare's
// glow there, and none once the camera looks away. A mission script's stop (through the weather task the program offers scripts) lets the
// rain ease off for 12 s, then it ends and its last drops fall out.
TEST_F(EffectsScenario, TheDemoMissionRainsUnderTheFlareWithEmittingNodesAndDeadWarriorsUntilTheRainIsStopped) {
  PlayMission();
  if (HasFatalFailure()) return;
  SGE_TASK* task = vnMISSCONT_GetWeatherTask();
  ASSERT_NE(task, nullptr);
  const VNWEATHER_STATE* weather = SGE_TaskData<VNWEATHER_STATE>(task);
  EXPECT_EQ(weather->nState, SGM_WEATHER_RAIN) << "the mission's flags ask for rain";
  for (const SPW_SPRITE* piece : weather->apFlare) EXPECT_NE(piece, nullptr) << "and the lens flare";

  // Every effect node's emitter is the particle jets' scenery, and it emits.
  const std::vector<const BSTAR_Node*> effectNodes = NodesOfTag(VNEFFECT_NODE_TAG);
  ASSERT_EQ(effectNodes.size(), 2u) << "the demo network's nodes \"0\" and \"4\"";
  SGE_TASK* jets = vnMISSCONT_GetParticleJetTask();
  ASSERT_NE(jets, nullptr);
  const auto emitterAt = [&](const BSTAR_Node* node) -> const VNJET* {
    for (const VNJET* jet : SGE_ListRecords<VNJET>(&SGE_TaskData<VNJET_MANAGER>(jets)->emitters))
      if ((jet->req.dwFlags & VNJET_F_SCENERY) && SPW_VecDist(&jet->req.vPos, &node->vCentre) < 1e-3f)
        return jet;
    return nullptr;
  };
  for (const BSTAR_Node* node : effectNodes)
    ASSERT_NE(emitterAt(node), nullptr) << "node \"" << node->szName << "\" has no emitter";

  // A corpse at each "war" node.
  const std::vector<const BSTAR_Node*> warNodes = NodesOfTag(VNDEADWARRIOR_NODE_TAG);
  ASSERT_EQ(warNodes.size(), 2u);
  const std::vector<const SPW_DOBJECT*> corpses = Corpses();
  EXPECT_EQ(corpses.size(), warNodes.size());
  for (const BSTAR_Node* node : warNodes) {
    int32_t lying = 0;
    for (const SPW_DOBJECT* corpse : corpses) lying += SPW_VecDist(&corpse->t.vPos, &node->vCentre) < 1e-3f;
    EXPECT_EQ(lying, 1) << "at the war node " << node->vCentre.x << "," << node->vCentre.y;
  }

  // Two seconds of rain: every slot has begun; the vent has smoke in the air.
  frameMs = 50;
  Frames(40);
  EXPECT_GT(vnWEATHER_CountAlive(weather), 300);
  for (const BSTAR_Node* node : effectNodes) {
    const VNJET* jet = emitterAt(node);
    EXPECT_GT(jet ? vnPARTICLEJET_CountParticles(jet) : 0, 0) << "node \"" << node->szName << "\" emits nothing";
  }
  // Two pictures in the rain: how many drops fall in view, short of the hillside, varies.
  std::vector<Picture> rain;
  for (int32_t i = 0; i < 2; ++i) {
    std::optional<Picture> p = ReadFrame();
    ASSERT_TRUE(p.has_value()) << "no picture was presented";
    rain.push_back(std::move(*p));
    Frames(5);
  }

  // The player holds Shift and the right button and moves the mouse: the camera looks about
  // freely, up and round toward the sun. The picture then shows the flare's glow over the sun's
  // image; turned away and lower, the flare is hidden and the sky plain.
  const SPW_VECTOR sun = SunDirection();
  LookToward(AimOf(sun));
  EXPECT_GT(SPW_VDot(ViewForward(), sun), 0.95f) << "the camera looks toward the sun";
  const std::optional<Picture> flare = ReadFrame();
  ASSERT_TRUE(flare.has_value());
  int32_t shown = 0;
  for (const SPW_SPRITE* piece : weather->apFlare) shown += !(piece->fFlags & SPW_SPRITE_HIDDEN);
  EXPECT_GE(shown, 2) << "the pieces at the sun at least";
  Pixel at{};
  const SPW_DOBJECT* eye = vnMISSCONT_GetCameraDObject();
  ASSERT_NE(eye, nullptr);
  ASSERT_TRUE(InPicture(*flare, SPW_VAdd(eye->t.vPos, SPW_VScale(sun, 1000.0f)), &at));
  EXPECT_GT(Glow(*flare, at), 60) << "no glow at the sun's image " << at.x << "," << at.y;

  const Aim sunAim = AimOf(sun);
  LookToward({sunAim.elevation - 0.5f, sunAim.heading + SPW_PI});
  EXPECT_LT(SPW_VDot(ViewForward(), sun), VNWEATHER_FLARE_COSINE);
  const std::optional<Picture> away = ReadFrame();
  ASSERT_TRUE(away.has_value());
  for (const SPW_SPRITE* piece : weather->apFlare) EXPECT_TRUE(piece->fFlags & SPW_SPRITE_HIDDEN);
  EXPECT_LT(Glow(*away, {away->width / 2, away->height / 2}), 15) << "a glow with the sun behind";
  PLAT_InputInjectKey(kShiftKey, false);
  Buttons(0);

  // The script's stop: the rain eases off for 12 s, then ends; its drops fall out within a life.
  // Quarter-second frames from here (the frame time is a mean of three: steady before the stop).
  frameMs = 250;
  Frames(3);
  SGE_Send(task, SGM_WEATHER_STOP, 0, 0);
  EXPECT_EQ(weather->nState, SGM_WEATHER_RAIN_STOP);
  Frames(44);  // 11 s
  EXPECT_EQ(weather->nState, SGM_WEATHER_RAIN_STOP) << "the rain still eases off after 11 s";
  EXPECT_GT(vnWEATHER_CountAlive(weather), 0);
  Frames(5);  // past 12 s
  EXPECT_EQ(weather->nState, SGM_WEATHER_STOP) << "the rain has ended 12 s after the stop";
  ASSERT_TRUE(FramesUntil([&] { return vnWEATHER_CountAlive(weather) == 0; }, 10))
      << vnWEATHER_CountAlive(weather) << " drops still fall";
  frameMs = 50;
  Frames(3);
  const std::optional<Picture> dry = ReadFrame();
  ASSERT_TRUE(dry.has_value());
  int32_t streaks = 0, brighterDry = 0;
  for (const Picture& wet : rain) {
    ASSERT_EQ(dry->width, wet.width);
    ASSERT_EQ(dry->height, wet.height);
    streaks += StreakPixels(wet, *dry);
    brighterDry += StreakPixels(*dry, wet);
  }
  EXPECT_GE(streaks, 200) << "the pictures in the rain show few grey streaks";
  EXPECT_LT(brighterDry * 4, streaks) << "the dry picture is the brighter one";
}

// A sequence file of one component whose first key creates the nuke effect by its type's name
// and whose key a second in sends it "Explode": the runner makes the task, which binds the
// name, and the message starts its two shockwaves at the component, which then grow; the
// sequence's end ends the task.
TEST_F(EffectsScenario, ASequencesNukeEffectStartsTwoShockwavesOnExplodeInTheMission) {
  PlayMission();
  if (HasFatalFailure()) return;
  ASSERT_NE(SGE_FindTaskType("NukeWeaponEffect"), nullptr) << "the program registers no nuke effect";
  ASSERT_NE(vnSS_GetManager(), nullptr) << "the mission makes no sequence manager";
  const std::vector<Soldier> team = StrikeTeam();
  ASSERT_FALSE(team.empty());
  const SPW_VECTOR at = team[0].unit->vPos;
  VNWRITE_SSE_COMPONENT blast;
  blast.name = "Blast";
  blast.positions = {{0, {}, {}, {at.x * 100.0f, (at.y + 30.0f) * 100.0f, at.z * 100.0f}}};
  blast.commands = {{0, {{SSCOMMAND_CREATETASK, {"NukeWeaponEffect", "nuke", ""}}}},
                    {4800, {{SSCOMMAND_SENDMESSAGE, {"nuke", "Explode", ""}}}}};
  std::string text;
  ASSERT_TRUE(vnWRITE_SseText({"Nuke", 3 * 4800, {blast}}, &text));
  dir.write("EXPORT/SSE/Test/Nuke.SSE", text);  // beside the demo tree's own sequences
  VNSS_DEF* def = vnSS_LoadDefinition("export/sse/test/nuke.sse");
  ASSERT_NE(def, nullptr);

  SGE_TASK* runner = vnSS_Start(def, 0, 0);
  ASSERT_NE(runner, nullptr);
  SGE_TASK* nuke = vnSS_FindTask(runner, "nuke");
  ASSERT_NE(nuke, nullptr) << "the first key made the effect";
  const VNNUKEFX* self = SGE_TaskData<VNNUKEFX>(nuke);
  const auto active = [&] {
    int32_t n = 0;
    for (int32_t i = 0; self->pPool && i < self->nPoolSize; ++i) n += self->pPool[i].bActive;
    return n;
  };
  Frames(2);
  EXPECT_EQ(active(), 0) << "no shockwave before \"Explode\"";
  for (int32_t i = 0; i < 200 && active() == 0 && !HasFatalFailure(); ++i) Frames(1);
  ASSERT_EQ(active(), 2) << "the key a second in sent \"Explode\"";
  EXPECT_NEAR(vnSS_Components(def)[0].vPos.y, at.y + 30.0f, 1e-3f);
  const float sphere = self->pPool[0].sphere.fScale;
  Frames(5);
  EXPECT_GT(self->pPool[0].sphere.fScale, sphere) << "the sphere grows in the mission's frames";

  const VNSS_HANDLE playing = vnSS_Handle(runner);
  for (int32_t i = 0; i < 400 && vnSS_Resolve(playing) && !HasFatalFailure(); ++i) Frames(1);
  EXPECT_FALSE(SGE_TaskIsLive(nuke)) << "the sequence's end ends the effect";
  EXPECT_EQ(SGE_ListCount(&vnSS_GetManager()->children), 0) << "the runner ended";
}

// Stands in for a mission's script: what the controller passes on to it.
std::vector<std::pair<int32_t, SGE_PARAM>> g_scriptHeard;
SGE_RESULT RecordingScript(SGE_TASK* task, SGE_DATAREF* data, int32_t msg, SGE_PARAM p1, SGE_PARAM p2) {
  if (msg >= SGM_KERNEL_BAND_END) g_scriptHeard.emplace_back(msg, p2);
  return msg == SGM_TASK_CREATE ? 1 : SGE_DefaultTaskHandler(task, data, msg, p1, p2);
}

// The demo tree's fly-over, started as a script starts it: the camera follows its component
// over the landing area, the flare it makes by name grows when told "SetSize", and its end
// reaches the mission's script through the controller.
TEST_F(EffectsScenario, TheDemoFlyOverMovesTheCameraTellsItsFlareAndReportsItsEnd) {
  PlayMission();
  if (HasFatalFailure()) return;
  constexpr int32_t kScriptType = 496;
  ASSERT_NE(SGE_RegisterTaskType(kScriptType, RecordingScript, 0, 0, "RecordingScript"), 0);
  g_scriptHeard.clear();
  SGE_TASK* script = SGE_CreateTask(kScriptType, vnMISSCONT_GetTask(), nullptr, 0, 0);
  vnMISSCONT_SetMissionTask(script);
  VNSS_DEF* def = vnSS_LoadDefinition(VNMKCONTENT_FLYOVER_SSE);
  ASSERT_NE(def, nullptr);
  SGE_TASK* runner = vnSS_Start(def, 0, 0);
  ASSERT_NE(runner, nullptr);
  SGE_TASK* flare = vnSS_FindTask(runner, VNMKCONTENT_FLYOVER_TASK);
  ASSERT_NE(flare, nullptr) << "the sequence made its flare by the type's name";
  const VNSS_COMPONENT* eye = vnSS_FindComponent(def, "Camera");
  ASSERT_TRUE(eye->dwFlags & VNSS_COMP_CAMERA);
  SPW_DOBJECT* camera = vnMISSCONT_GetCameraDObject();
  ASSERT_NE(camera, nullptr);

  drawn = false;
  frameMs = 100;
  Frames(3);
  const SPW_VECTOR early = camera->t.vPos;
  EXPECT_NEAR(early.x, eye->vPos.x, 1e-3f) << "the camera stands at its component";
  EXPECT_NEAR(early.z, eye->vPos.z, 1e-3f);
  const auto size = [&] { return SGE_TaskData<VNFLARE>(flare)->pSprite->fHalfWidth; };
  ASSERT_TRUE(FramesUntil([&] { return size() == 1.5f; }, 30)) << "the flare was told its size";
  EXPECT_GT(camera->t.vPos.x, early.x + 10.0f) << "the camera flew on over the pad";
  const VNSS_HANDLE playing = vnSS_Handle(runner);
  ASSERT_TRUE(FramesUntil([&] { return !vnSS_Resolve(playing); }, 40)) << "the sequence ended";
  const auto ended = std::find_if(g_scriptHeard.begin(), g_scriptHeard.end(),
                                  [&](const auto& m) { return m.first == SGM_SS_SEQUENCE_ENDED; });
  ASSERT_NE(ended, g_scriptHeard.end()) << "the script heard of the end";
  EXPECT_EQ(ended->second, SGE_PtrParam(def));
  vnMISSCONT_SetMissionTask(nullptr);
  SGE_Send(script, SGM_TASK_DESTROY, 0, 0);
}

}  // namespace
