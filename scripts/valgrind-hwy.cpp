// Preloaded under valgrind 3.19, which stops at start-up on the timer instruction that libhwy
// (pulled in by the movie decoders) runs while it loads. Nothing the game does reads the timer.
//   g++ -shared -fPIC -O1 -o /tmp/libvalgrind-hwy.so scripts/valgrind-hwy.cpp
//   WRAP="env LD_PRELOAD=/tmp/libvalgrind-hwy.so GALLIUM_DRIVER=softpipe valgrind --log-file=vg.%p.txt"
//   WRAP="$WRAP" scripts/mission-runs 1 0 600
// The software rasteriser keeps valgrind out of the shader compiler, where it spends most of an hour.
#include <cstdint>

namespace hwy::platform {
uint64_t TimerResolution() { return 1; }
double InvariantTicksPerSecond() { return 1e9; }
}  // namespace hwy::platform
