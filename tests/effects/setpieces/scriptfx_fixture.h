#pragma once
// The set-piece effects over the blast fixture: sound on the null output with the effects'
// sounds loaded, a recording camera and a plain parent task (the mission script) to make the effects under.
#include <gtest/gtest.h>

#include <cstdio>
#include <initializer_list>
#include <vector>

#include "effects/setpieces/scriptfx.h"
#include "interface/camera/camstate.h"
#include "missions/control/sequences/sequences.h"
#include "missions/control/sequences/ssbind.h"
#include "platform/sound/sound.h"
#include "shell/sound/sound.h"
#include "tests/effects/services/blast_fixture.h"
#include "tests/effects/weapons/nullsound.h"
#include "world/mission/missiontasks.h"

namespace scriptfxtest {

constexpr int32_t kParentType = 421, kCameraType = 422;

inline std::vector<VNCAMERA_SHAKE_REQUEST>& Shakes() {
  static std::vector<VNCAMERA_SHAKE_REQUEST> shakes;
  return shakes;
}
inline SGE_RESULT Camera(SGE_TASK* task, SGE_DATAREF* data, int32_t msg, SGE_PARAM p1, SGE_PARAM p2) {
  if (msg == SGM_CAMERA_SHAKE) Shakes().push_back(*SGE_ParamPtr<VNCAMERA_SHAKE_REQUEST>(p1));
  return SGE_DefaultTaskHandler(task, data, msg, p1, p2);
}
inline SGE_RESULT Parent(SGE_TASK* task, SGE_DATAREF* data, int32_t msg, SGE_PARAM p1, SGE_PARAM p2) {
  return SGE_DefaultTaskHandler(task, data, msg, p1, p2);
}

class ScriptFxTest : public blasttest::BlastTest {
 protected:
  void SetUp() override {
    BlastTest::SetUp();
    if (HasFatalFailure()) return;
    Shakes().clear();
    StartSound();
    if (HasFatalFailure()) return;
    ASSERT_NE(SGE_RegisterTaskType(kParentType, Parent, 0, 0, ""), 0);
    ASSERT_NE(SGE_RegisterTaskType(kCameraType, Camera, 0, 0, ""), 0);
    parent = SGE_CreateTask(kParentType, nullptr, nullptr, 0, 0);
    camera = SGE_CreateTask(kCameraType, nullptr, nullptr, 0, 0);
    vnMISSCONT_SetCameraTask(camera);
  }
  void TearDown() override {
    vnSS_FreeDefinition(def);
    def = nullptr;
    vnMISSCONT_SetCameraTask(nullptr);
    for (SGE_TASK* t : {parent, camera})
      if (t) SGE_Send(t, SGM_TASK_DESTROY, 0, 0);
    BlastTest::TearDown();
    vnSOUND_Close();
    PLAT_SoundSetOutput(PLAT_SoundOutput::Auto);
  }

  // Sound on the null output with every sound these effects play loaded.
  void StartSound() {
    std::vector<int32_t> ids{704};
    for (int32_t id = 784; id <= 793; ++id) ids.push_back(id);
    effecttest::StartNullSound(w.content().path(), ids);
  }
  // Plays of the sounds first .. last so far.
  static int32_t Plays(int32_t first, int32_t last) {
    int32_t n = 0;
    for (int32_t id = first; id <= last; ++id) n += vnSOUND_GetPlayCount(id);
    return n;
  }
  // Frames of the effects' timers and the sprite pass.
  void Frames(int32_t n) {
    for (int32_t i = 0; i < n; ++i) {
      w.RunFrames(1);
      SPW_SpritePass();
    }
  }
  // The sprites of the scene drawn from the set.
  int32_t SpritesOf(const SPW_SPRITESET* set) const {
    int32_t n = 0;
    for (const SPW_SPRITE* s : SGE_ListRecords<SPW_SPRITE>(&w.scene()->sprites))
      if (s->pSet == set) ++n;
    return n;
  }

  // A sequence built in memory: one component "C0" at the point, whose one command key creates
  // the effect and sends it the messages, each a name and its argument text.
  struct Send {
    const char* name;
    const char* argument;
  };
  void Sequence(SPW_VECTOR at, std::initializer_list<Send> sends) {
    def = vnSS_AllocDefinition(1);
    ASSERT_NE(def, nullptr);
    VNSS_COMPONENT& c = vnSS_Components(def)[0];
    std::snprintf(c.Name, sizeof c.Name, "C0");
    c.vPos = at;
    c.nCmdKeys = 1;
    c.pCmdKeys = static_cast<VNSS_CMDKEY*>(SGE_MemCalloc(SGE_GameMem, sizeof(VNSS_CMDKEY)));
    ASSERT_NE(c.pCmdKeys, nullptr);
    SGE_ListInit(&c.pCmdKeys->commands);
    const char* create[] = {"Effect", "fx", ""};
    createCommand = vnSS_AddTextCommand(c.pCmdKeys, SSCOMMAND_CREATETASK, create, 3);
    ASSERT_NE(createCommand, nullptr);
    commands.clear();
    for (const Send& m : sends) {
      const char* texts[] = {"fx", m.name, m.argument};
      commands.push_back(vnSS_AddTextCommand(c.pCmdKeys, SSCOMMAND_SENDMESSAGE, texts, 3));
      ASSERT_NE(commands.back(), nullptr);
    }
  }
  VNSS_COMPONENT* Component() const { return &vnSS_Components(def)[0]; }
  // The effect as the sequence creates it.
  SGE_TASK* CreateBySequence(int32_t type) {
    createInfo = {Component(), createCommand};
    SGE_TASK* t = SGE_CreateTask(type, parent, nullptr, SGE_PtrParam(def), SGE_PtrParam(&createInfo));
    EXPECT_NE(t, nullptr);
    return t;
  }
  // The sequence sends its nth command.
  SGE_RESULT SendNth(SGE_TASK* task, size_t n) {
    return SGE_Send(task, SGM_SS_MESSAGE, SGE_PtrParam(Component()), SGE_PtrParam(commands.at(n)));
  }
  SGE_RESULT EndSequence(SGE_TASK* task) {
    return SGE_Send(task, SGM_SS_SEQUENCE_ENDED, SGE_PtrParam(def), 0);
  }

  SGE_TASK* parent = nullptr;
  SGE_TASK* camera = nullptr;
  VNSS_DEF* def = nullptr;
  VNSS_COMMAND* createCommand = nullptr;
  VNSS_CREATEINFO createInfo{};
  std::vector<VNSS_COMMAND*> commands;
};

}  // namespace scriptfxtest
