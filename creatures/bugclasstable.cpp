// The bug class family's table, and the size classes every class answers.
#include "creatures/bugclass.h"

const VNBUG_CLASSINFO* vnBugClass_Info(int32_t classId) {
  for (const VNBUG_CLASSINFO& c : VNBUG_CLASSES)
    if (c.classId == classId) return &c;
  return nullptr;
}

int32_t vnBugClass_SizeClass(const int32_t* count, int32_t small, int32_t medium) {
  if (!count) return 0;
  if (*count <= small) return 0;
  return *count <= medium ? 1 : 2;
}
