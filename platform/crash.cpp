#include "platform/crash.h"

#include <execinfo.h>
#include <signal.h>
#include <unistd.h>

#include <cstring>

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define VN_UNDER_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define VN_UNDER_SANITIZER 1
#endif
#endif

namespace {

struct FatalSignal {
  int number;
  const char* name;
};
constexpr FatalSignal kFatalSignals[] = {
    {SIGSEGV, "SIGSEGV"}, {SIGBUS, "SIGBUS"}, {SIGFPE, "SIGFPE"}, {SIGILL, "SIGILL"}, {SIGABRT, "SIGABRT"},
};
constexpr int kMaxFrames = 64;
// Big enough for the handler and backtrace's unwinding when the program's own stack is gone.
constexpr size_t kAltStackSize = 64 * 1024;
alignas(16) char g_altStack[kAltStackSize];

// Only write(2) from here on: the handler may run inside malloc or with a broken heap.
void Put(const char* text) {
  for (size_t left = std::strlen(text); left > 0;) {
    const ssize_t n = ::write(STDERR_FILENO, text, left);
    if (n <= 0) return;
    text += n;
    left -= static_cast<size_t>(n);
  }
}

void PutNumber(int value) {
  char digits[12];
  int n = 0;
  unsigned v = value < 0 ? 0u - static_cast<unsigned>(value) : static_cast<unsigned>(value);
  do {
    digits[n++] = static_cast<char>('0' + v % 10);
    v /= 10;
  } while (v && n < 11);
  if (value < 0) Put("-");
  char text[12];
  for (int i = 0; i < n; ++i) text[i] = digits[n - 1 - i];
  text[n] = '\0';
  Put(text);
}

void OnFatalSignal(int number) {
  const char* name = "a fatal signal";
  for (const FatalSignal& s : kFatalSignals)
    if (s.number == number) name = s.name;
  Put("FATAL: ");
  Put(name);
  Put(" (signal ");
  PutNumber(number);
  Put("); backtrace:\n");
  void* frames[kMaxFrames];
  backtrace_symbols_fd(frames, backtrace(frames, kMaxFrames), STDERR_FILENO);
  // The handler was reset to the default on entry (SA_RESETHAND) and the signal is not blocked
  // (SA_NODEFER): raising it again ends the process by it.
  ::raise(number);
}

}  // namespace

bool PLAT_InstallCrashReport() {
#if defined(VN_UNDER_SANITIZER)
  return false;
#else
  // backtrace loads its unwinder on first use, which allocates: never first in the handler.
  void* warm[1];
  backtrace(warm, 1);
  stack_t stack{};
  stack.ss_sp = g_altStack;
  stack.ss_size = sizeof g_altStack;
  const bool altStack = ::sigaltstack(&stack, nullptr) == 0;
  struct sigaction action {};
  action.sa_handler = OnFatalSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESETHAND | SA_NODEFER | (altStack ? SA_ONSTACK : 0);
  bool installed = true;
  for (const FatalSignal& s : kFatalSignals) installed = ::sigaction(s.number, &action, nullptr) == 0 && installed;
  return installed;
#endif
}
