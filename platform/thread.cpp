#include "platform/thread.h"

#include <atomic>
#include <exception>
#include <new>
#include <system_error>

#include "platform/trace.h"

namespace {

std::atomic<int> g_refusals{0};

// Takes one refusal, if a test left any.
bool Refused() {
  int left = g_refusals.load();
  while (left > 0 && !g_refusals.compare_exchange_weak(left, left - 1)) {
  }
  return left > 0;
}

}  // namespace

bool PLAT_StartThread(std::thread* thread, const char* what, std::function<void()> body) {
  const char* name = what ? what : "a thread";
  if (!thread || thread->joinable() || !body) {
    PLAT_Trace("PLAT_StartThread: %s: no place for the thread, or nothing to run\n", name);
    return false;
  }
  try {
    if (Refused()) throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
    *thread = std::thread(std::move(body));
    return true;
  } catch (const std::system_error& e) {
    PLAT_Trace("PLAT_StartThread: cannot start %s: %s\n", name, e.what());
  } catch (const std::bad_alloc&) {
    PLAT_Trace("PLAT_StartThread: cannot start %s: no memory for it\n", name);
  }
  return false;
}

void PLAT_RefuseThreads(int count) { g_refusals.store(count > 0 ? count : 0); }
