// Batching cost: a scene of quads collected into the batch lists and flushed to the driver's
// null device (so that only the driver's own work is timed), against a plain copy of the same
// vertices and fan indices into one array.
#include <cstring>
#include <vector>

#include "bench/driver/batch_fixture.h"
#include "bench/goal.h"

namespace {

using namespace batchbench;

constexpr int kFrames = 20;  // a timed run; repeated, and the runs compared
// A run takes half a millisecond: fifteen of each side fitted in a few slices of a busy
// neighbour's time. Runs spread over a quarter second give each side quiet moments to show.
constexpr int kReps = 150;

struct PlainCopy {
  std::vector<SPPD_TLVERTEX> vertices;
  std::vector<uint16_t> indices;
  size_t usedVertices = 0, usedIndices = 0;
};

void CopyFrame(const Scene& s, PlainCopy* out) {
  out->usedVertices = out->usedIndices = 0;
  for (int i = 0; i < kQuads; ++i) {
    const auto first = static_cast<uint16_t>(out->usedVertices);
    std::memcpy(&out->vertices[out->usedVertices], s.Quad(i), 4 * sizeof(SPPD_TLVERTEX));
    out->usedVertices += 4;
    uint16_t* idx = &out->indices[out->usedIndices];
    for (uint16_t k = 1; k + 1 < 4; ++k) {
      *idx++ = first;
      *idx++ = static_cast<uint16_t>(first + k);
      *idx++ = static_cast<uint16_t>(first + k + 1);
    }
    out->usedIndices += 6;
  }
}

}  // namespace

int main() {
  Scene scene(Device::Null, 8.0f);
  CheckOneFrame(scene, BatchFrame, &SPPD_FRAMECOUNTERS::dwOpaqueTriangles, 2 * kQuads);
  PlainCopy copy;
  copy.vertices.resize(4 * kQuads);
  copy.indices.resize(6 * kQuads);
  // The copy's triangles are those the batch lists draw.
  CopyFrame(scene, &copy);
  std::vector<Corner> copied;
  for (size_t k = 0; k < copy.usedIndices; ++k) {
    const SPPD_TLVERTEX& v = copy.vertices[copy.indices[k]];
    copied.push_back({v.sx, v.sy, v.sz, v.dwDiffuse, v.tu, v.tv});
  }
  CheckSameTriangles(DrawnTriangles(scene, [](Scene& s, void*) { BatchFrame(s); }, nullptr), copied, true,
                     "batching_bench");
  const int frames = vnBENCH_Doubled(kFrames);  // twice the frames, doubled
  auto batch = [&] {
    for (int f = 0; f < frames; ++f) BatchFrame(scene);
  };
  auto plain = [&] {
    for (int f = 0; f < kFrames; ++f) CopyFrame(scene, &copy);
    // Keeps the copy from being optimised away.
    if (copy.indices[6 * kQuads - 1] != 4 * kQuads - 1) std::printf("copy went wrong\n");
  };
  std::printf("%d quads a frame, %d frames a run, %d runs\n", kQuads, kFrames, kReps);
  // The copy is a memory stream and the batch lists arithmetic: a busy neighbour slows them
  // unlike each other, so the least runs of each came from different moments; pairs run back to
  // back meet the same one.
  const double ratio = vnBENCH_Compare("batch lists, null device", batch,
                                       "plain copy into one array", plain, kReps);
  // Its own spread over quiet and loaded runs is 1.78 to 2.16 (the copy, a memory stream, moves
  // with the machine more than the lists), 2.5 to 2.6 under a load of 35; the lists run twice read
  // 5.0 to 5.1, and 3.76 to 3.77 quiet with twice the frames (VN_BENCH_TWICE=1). The line sits
  // between.
  vnBENCH_GoalAtMost("batching_cost", ratio, 3.2);
  return 0;
}
