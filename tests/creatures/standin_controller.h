#pragma once
// A stand-in mission controller for the bug tests: a task of the controller's type that keeps
// the events of one message, in order.
#include <vector>

#include "engine/kernel/kernel.h"

struct VNTEST_CONTROLLEREVENT {
  int32_t msg;
  SGE_PARAM p1, p2;
};

template <int32_t Kept>
struct VNTEST_STANDINCONTROLLER {
  static std::vector<VNTEST_CONTROLLEREVENT>& events() {
    static std::vector<VNTEST_CONTROLLEREVENT> e;
    return e;
  }
  static SGE_RESULT Handler(SGE_TASK* task, SGE_DATAREF* data, int32_t msg, SGE_PARAM p1,
                            SGE_PARAM p2) {
    if (msg == Kept) events().push_back({msg, p1, p2});
    return SGE_DefaultTaskHandler(task, data, msg, p1, p2);
  }
};
