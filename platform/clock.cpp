#include "platform/clock.h"

#include <atomic>
#include <cerrno>
#include <ctime>

#include "platform/testclock.h"
#include "platform/trace.h"

namespace {

constexpr uint64_t kNsPerSecond = 1000000000ull;
constexpr uint64_t kNsPerMs = 1000000ull;

std::atomic<PLAT_ClockFn> g_override{nullptr};

// The scale, and where the real and the scaled clock stood when it was set; once scaled, the
// clock reads on from the scaled time, even at a scale of 1 again, rather than jump back.
bool g_scaled = false;
double g_scale = 1.0;
uint64_t g_scaleFromNs = 0;
double g_scaleFromMs = 0;

double ScaledMs(uint64_t ns) {
  return g_scaleFromMs + static_cast<double>(ns - g_scaleFromNs) / kNsPerMs * g_scale;
}

uint64_t MonotonicNs() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<uint64_t>(ts.tv_sec) * kNsPerSecond + static_cast<uint64_t>(ts.tv_nsec);
}

}  // namespace

uint32_t PLAT_TimeMs() {
  if (PLAT_ClockFn fn = g_override.load(std::memory_order_acquire)) return fn();
  const uint64_t now = MonotonicNs();
  // Truncation to 32 bits is the wrap the game's timers expect (about every 49.7 days).
  if (g_scaled) return static_cast<uint32_t>(static_cast<uint64_t>(ScaledMs(now)));
  return static_cast<uint32_t>(now / kNsPerMs);
}

uint32_t PLAT_CalendarSeconds() {
  if (uint32_t fixed = 0; PLAT_TestCalendar(&fixed)) return fixed;
  if (PLAT_ClockFn fn = g_override.load(std::memory_order_acquire)) return fn() / 1000;
  return static_cast<uint32_t>(std::time(nullptr));
}

uint64_t PLAT_CounterNow() { return MonotonicNs(); }

uint64_t PLAT_CounterFrequency() { return kNsPerSecond; }

void PLAT_SleepMs(uint32_t ms) {
  timespec req{static_cast<time_t>(ms / 1000), static_cast<long>(ms % 1000) * 1000000L};
  timespec rem{};
  // A signal must not cut the sleep short.
  while (nanosleep(&req, &rem) != 0 && errno == EINTR) req = rem;
}

void PLAT_SetClockScale(double scale) {
  if (!(scale >= PLAT_CLOCK_SCALE_LEAST && scale <= PLAT_CLOCK_SCALE_MOST)) {
    PLAT_Trace("PLAT: a clock scale of %g is refused; the clock keeps its pace\n", scale);
    return;
  }
  const uint64_t now = MonotonicNs();
  g_scaleFromMs = g_scaled ? ScaledMs(now) : static_cast<double>(now / kNsPerMs);
  g_scaleFromNs = now;
  g_scale = scale;
  g_scaled = g_scaled || scale != 1.0;
}

double PLAT_ClockScale() { return g_scale; }

void PLAT_SetClockOverride(PLAT_ClockFn fn) { g_override.store(fn, std::memory_order_release); }

bool PLAT_ClockOverridden() { return g_override.load(std::memory_order_acquire) != nullptr; }
