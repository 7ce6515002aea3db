// Models of the sequence tasks' cast.
#include "tools/models/sequencecast.h"

#include "tools/models/models.h"

namespace {

// A key with no turn and the node raised to z; only the z position and the rotation's w part are
// set.
vnMODEL_KEY Key(float z, uint32_t time) {
  vnMODEL_KEY k;
  k.pos[2] = z;
  k.rot[3] = 1.0f;
  k.time = time;
  return k;
}

}  // namespace

vnMODEL vnMODELS_Actor(const std::string& name, uint32_t id, const std::vector<std::string>& anims) {
  vnMODEL m = vnMODELS_Start(name, id, 100.0f, name);
  vnMODEL_NODE body = vnMODELS_Node(0, "Body", -1, 0, 0, 0);
  // The block stands on the ground, z 0 to 180, 60 wide and 40 deep.
  const float c[3] = {0, 0, 90}, h[3] = {30, 20, 90};
  vnMODELS_AddBox(body, c, h, 0);
  m.lods.push_back({{body}});
  // Every name gets the same rise of 10 units over the same length; an empty list, as for the
  // rock, leaves a model without animations.
  for (const std::string& anim : anims) {
    vnMODEL_ANIM a;
    a.name = anim;
    a.length = VNMODELS_CAST_TICKS;
    a.channels.push_back({0, {Key(0, 0), Key(10, VNMODELS_CAST_TICKS)}});
    m.anims.push_back(a);
  }
  return m;
}

// Each model is named after its file without the extension and has its own id, from 230 to 239.
std::vector<std::pair<std::string, vnMODEL>> vnMODELS_SequenceCast() {
  return {
      {"Col_korvald.pow", vnMODELS_Actor("Col_korvald", 230, {"inactiveloop", "activeloop", "die"})},
      {"Sgt_Dunwell.POW",
       vnMODELS_Actor("Sgt_Dunwell", 231,
                      {"H1_bodyhitF", "H1_bodyhitB", "H1_knockedoverB", "H1_knockedoverF"})},
      {"CondemnedTrooper.pow",
       vnMODELS_Actor("CondemnedTrooper", 232, {"run", "giveDogTags", "stationary", "lookUp"})},
      {"Bridge.pow", vnMODELS_Actor("Bridge", 233, {"collapse"})},
      {"brokenbridge1.pow", vnMODELS_Actor("brokenbridge1", 234, {"fall"})},
      {"brokenbridge2.pow", vnMODELS_Actor("brokenbridge2", 235, {"fall"})},
      {"brokenbridge3.pow", vnMODELS_Actor("brokenbridge3", 236, {"fall"})},
      {"rock.pow", vnMODELS_Actor("rock", 237, {})},
      {"Tacfighter.pow", vnMODELS_Actor("Tacfighter", 238, {"fly"})},
      {"TacfighterEndSeq.pow", vnMODELS_Actor("TacfighterEndSeq", 239, {"fly"})},
  };
}
