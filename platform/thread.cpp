/*
 * Starts each of the program's threads through one call, so that a refusal by the system, or one a
 * test asks for with PLAT_RefuseThreads, comes back to the caller as false with a trace instead of
 * an exception that nobody catches.
 */
#include "platform/thread.h"

#include <exception>
#include <new>
#include <system_error>

#include "platform/refusals.h"
#include "platform/trace.h"

namespace {

PLAT_TestRefusals g_threadRefusals;

}  // namespace

bool PLAT_StartThread(std::thread* thread, const char* what, std::function<void()> body) {
  const char* name = what ? what : "a thread";
  if (!thread || thread->joinable() || !body) {
    PLAT_Trace("PLAT_StartThread: %s: no place for the thread, or nothing to run\n", name);
    return false;
  }
  try {
    // A test refusal throws the same error the system's refusal would, so both take the one catch
    // and the one trace.
    if (g_threadRefusals.Take()) throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
    *thread = std::thread(std::move(body));
    return true;
  } catch (const std::system_error& e) {
    PLAT_Trace("PLAT_StartThread: cannot start %s: %s\n", name, e.what());
  } catch (const std::bad_alloc&) {
    PLAT_Trace("PLAT_StartThread: cannot start %s: no memory for it\n", name);
  }
  return false;
}

void PLAT_RefuseThreads(int count) { g_threadRefusals.Set(count); }
