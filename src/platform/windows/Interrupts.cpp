#include "platform/Interrupts.h"

#include <windows.h>

#include <atomic>

#include "platform/ProcessEnd.h"

namespace platform {

namespace {

// Set by the handler, which the system runs on a thread of its own.
std::atomic<bool> noted{false};

BOOL WINAPI Note(DWORD event) {
  if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT) return FALSE; // the system's own handling
  noted = true;
  return TRUE;
}

} // namespace

InterruptWatch::InterruptWatch() { ::SetConsoleCtrlHandler(Note, TRUE); }

InterruptWatch::~InterruptWatch() { ::SetConsoleCtrlHandler(Note, FALSE); }

void InterruptWatch::EndAsInterrupted() {
  PrepareEnd();
  ::ExitProcess(static_cast<UINT>(STATUS_CONTROL_C_EXIT));
}

bool InterruptRequested() { return noted.load(std::memory_order_relaxed); }

} // namespace platform
