#pragma once
// Threads. The system may refuse one (no room left for its stack in a limited address space, a
// limit on processes); std::thread then throws, and a throw nobody catches aborts the program.
// Every thread of the program starts here instead, so that a refusal is a failure of the
// service that asked for the thread, which it can meet.
#include <functional>
#include <thread>

// Starts `body` on a new thread held by *thread, which must hold none; false, after a trace
// naming `what` and the system's reason, when no thread can be made.
bool PLAT_StartThread(std::thread* thread, const char* what, std::function<void()> body);

// Tests: the next `count` starts are refused as the system refuses them; 0 refuses none.
void PLAT_RefuseThreads(int count);
