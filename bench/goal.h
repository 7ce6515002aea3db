#pragma once
// What every benchmark program ends with: wall times of two jobs measured in the same run
// (several repetitions, minimum and median printed) and one line per goal,
// "goal <name>: <ratio> (target <= x) met" or "... missed", which scripts/bench counts.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <ctime>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <vector>

// A quick run (VN_BENCH_QUICK set and not 0), as the tests make to see each program run and
// print its goals: every comparison runs once. Its ratios say nothing.
inline bool vnBENCH_Quick() {
  const char* quick = std::getenv("VN_BENCH_QUICK");
  return quick && *quick && std::strcmp(quick, "0") != 0;
}

// A run with the measured code made twice as costly (VN_BENCH_TWICE set and not 0), where a goal
// offers it: what shows that its line can fail. Its goals read what a doubled change would.
inline bool vnBENCH_Twice() {
  static const bool on = [] {
    const char* v = std::getenv("VN_BENCH_TWICE");
    return v && *v && std::strcmp(v, "0") != 0;
  }();
  return on;
}

// A count of jobs, twice as many in a doubled run: how most goals make their code twice as costly.
template <typename N>
N vnBENCH_Doubled(N n) {
  return vnBENCH_Twice() ? 2 * n : n;
}

// The repetitions a comparison makes: one in a quick run.
inline int vnBENCH_Reps(int reps) { return vnBENCH_Quick() ? 1 : reps; }

struct vnBENCH_TIMES {
  double min = 0;     // seconds
  double median = 0;  // seconds
};

inline vnBENCH_TIMES vnBENCH_Summary(std::vector<double> seconds) {
  vnBENCH_TIMES t;
  if (seconds.empty()) return t;
  std::sort(seconds.begin(), seconds.end());
  t.min = seconds.front();
  const size_t n = seconds.size();
  t.median = n % 2 ? seconds[n / 2] : (seconds[n / 2 - 1] + seconds[n / 2]) / 2;
  return t;
}

inline void vnBENCH_PrintTimes(const char* label, const vnBENCH_TIMES& t) {
  std::printf("%-40s min %10.1f us  median %10.1f us\n", label, t.min * 1e6, t.median * 1e6);
}

// The seconds this thread ran: every job runs in the calling thread, and on a machine with more
// work than cores the wall clock also counts the slices other programs took, several times the
// job's own time at random (a run of the class frames read 0.4 to 2.0 s on the wall under load
// 23), where the thread's time is the job's.
inline double vnBENCH_ThreadSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

template <typename Fn>
double vnBENCH_Seconds(Fn&& fn) {
  const double start = vnBENCH_ThreadSeconds();
  fn();
  return vnBENCH_ThreadSeconds() - start;
}

// Runs the job on a stack moved down by 16 bytes a run, back where it started every 4 KB. Where
// the stack lands is settled once a process: a job whose stack buffers happen to share the low 12
// bits of their addresses with the data it reads stalls its loads on every run of that process.
// Moved, some runs of each side miss that, and the least disturbed is one of them.
template <typename Fn>
__attribute__((noinline)) auto vnBENCH_AtStackShift(int run, Fn&& fn) {
  char* pad = static_cast<char*>(__builtin_alloca(16 * (run % 256) + 16));
  benchmark::DoNotOptimize(pad);
  return fn();
}

// The median over the runs of a's time over b's: each pair ran back to back, so a busy moment
// that slows one slows its partner alike, where the least of each side may come from different
// moments of a busy machine (and one side's least from a lull the other never met).
inline double vnBENCH_PairRatio(const std::vector<double>& a, const std::vector<double>& b) {
  std::vector<double> r;
  for (size_t i = 0; i < a.size() && i < b.size(); ++i)
    if (b[i] > 0) r.push_back(a[i] / b[i]);
  return vnBENCH_Summary(r).median;
}

struct vnBENCH_RATIOS {
  double minima = 0;  // a's least time over b's
  double pairs = 0;   // the median of the pairs' ratios
};

// Runs both jobs once to warm up, then `reps` times each, alternating so that a busy machine
// slows both alike; prints both and returns both ratios, a over b. Each job returns the seconds
// it timed, so that it can first put its state back untimed and every run of it does the same
// work.
template <typename A, typename B>
vnBENCH_RATIOS vnBENCH_CompareRatios(const char* labelA, A&& a, const char* labelB, B&& b, int reps) {
  a();
  b();
  std::vector<double> ta, tb;
  reps = vnBENCH_Reps(reps);
  for (int i = 0; i < reps; ++i) {
    ta.push_back(a());
    tb.push_back(b());
  }
  const vnBENCH_TIMES sa = vnBENCH_Summary(ta), sb = vnBENCH_Summary(tb);
  vnBENCH_PrintTimes(labelA, sa);
  vnBENCH_PrintTimes(labelB, sb);
  vnBENCH_RATIOS out;
  out.minima = sb.min > 0 ? sa.min / sb.min : 0;
  out.pairs = vnBENCH_PairRatio(ta, tb);
  std::printf("%-40s minima %.3f  median of pairs %.3f\n", "ratio", out.minima, out.pairs);
  return out;
}

// The median of the pairs' ratios. The ratio of the minima read the same on a quiet machine, but
// on a loaded one a short job's plain side found a lull its partner never met: the start screen
// read 1.65 on minima where its pairs read 1.45, as quiet runs do.
template <typename A, typename B>
double vnBENCH_CompareTimed(const char* labelA, A&& a, const char* labelB, B&& b, int reps) {
  return vnBENCH_CompareRatios(labelA, a, labelB, b, reps).pairs;
}

// The same for jobs whose every run is timed whole.
template <typename A, typename B>
double vnBENCH_Compare(const char* labelA, A&& a, const char* labelB, B&& b, int reps) {
  return vnBENCH_CompareTimed(
      labelA, [&a] { return vnBENCH_Seconds(a); }, labelB, [&b] { return vnBENCH_Seconds(b); }, reps);
}

// The seconds of a fixed plain loop (a few tens of microseconds over a table in the first-level
// cache), timed beside two jobs that cannot run side by side: how much faster or slower a busy
// machine ran each of them.
inline double vnBENCH_Yardstick() {
  static const std::vector<uint32_t> table = [] {
    std::vector<uint32_t> t(4096);
    uint32_t x = 12345;
    for (uint32_t& v : t) v = x = x * 1664525u + 1013904223u;
    return t;
  }();
  return vnBENCH_Seconds([] {
    uint32_t x = 1;
    for (int i = 0; i < 20000; ++i) x = x * 1664525u + table[x >> 20];
    benchmark::DoNotOptimize(x);
  });
}

// Aborts the program when its two sides did not do the same job: a time against another job's
// says nothing. `what` tells how they differ.
inline void vnBENCH_RequireSame(const char* goal, bool same, const char* what) {
  if (same) return;
  std::fprintf(stderr, "%s: the two sides do not do the same job: %s\n", goal, what);
  std::abort();
}

// Decimals enough for the target's first two digits, two at least: with two, a share of 0.044
// against a line of 0.045 would print as 0.04 against 0.05.
inline int vnBENCH_GoalDecimals(double target) {
  return target > 0 && target < 0.1 ? 1 - static_cast<int>(std::floor(std::log10(target))) : 2;
}

// Prints the goal line; true when the goal is met.
inline bool vnBENCH_GoalAtMost(const char* name, double ratio, double target) {
  const bool met = ratio <= target;
  const int d = vnBENCH_GoalDecimals(target);
  std::printf("goal %s: %.*f (target <= %.*f) %s\n", name, d, ratio, d, target, met ? "met" : "missed");
  return met;
}

inline bool vnBENCH_GoalAtLeast(const char* name, double ratio, double target) {
  const bool met = ratio >= target;
  const int d = vnBENCH_GoalDecimals(target);
  std::printf("goal %s: %.*f (target >= %.*f) %s\n", name, d, ratio, d, target, met ? "met" : "missed");
  return met;
}

// A benchmark program's main: its Google Benchmark cases, then its goals.
inline int vnBENCH_Main(int argc, char** argv, void (*goals)()) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  goals();
  return 0;
}
