#pragma once
// What the harnesses of the readers that work on units share: the unit tests' headless world,
// made once for the process (its content folder is then the working folder), with an attribute
// row and a recording class for each type the harness names.
#include <functional>
#include <vector>

#include "tests/fuzz/fuzz.h"
#include "tests/world/support/testworld.h"
#include "world/unittype/unittype.h"

namespace vnfuzz {

// prepare writes the content and registers the classes a harness stands in for itself, before
// the rows are written and the recorders take the rest; a world that does not start stops the
// harness.
inline vnworld::TestWorld& World(const std::vector<VNWRITE_UNITATTR>& rows,
                                 const std::function<void(vnworld::TestWorld&)>& prepare = {}) {
  static vnworld::TestWorld* world = [&] {
    Setup();
    auto* w = new vnworld::TestWorld();  // kept to the end of the process
    if (prepare) prepare(*w);
    w->WriteAttrs(rows);
    for (const VNWRITE_UNITATTR& row : rows) {
      const int32_t cls = vnUNITMAN_GetTypeInfo(row.type)->nClassId;
      if (cls && !SGE_GetTaskType(cls)) w->RegisterRecorder(cls);
    }
    if (!w->Start()) Fail("no world");
    return w;
  }();
  return *world;
}

}  // namespace vnfuzz
