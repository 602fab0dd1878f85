// Whether the program waits for a person: for whoever acts as one (tests, the automation
// channel's "idle" condition) to know that what is shown is the outcome of everything done
// so far. idle.cpp states what it means exactly. Not for the programs themselves.
#pragma once

#include <cstdint>

#include "runtime/text/types.h"

namespace qx {

// True when every program thread waits for a person: in its event wait with nothing to
// take, in an unanswered message box, in an open popup menu, or waiting for other threads
// that all do so. Thread-safe; never blocks on program code.
bool ProgramIdle();

// Blocks until ProgramIdle() holds or `timeoutMs` passes; returns ProgramIdle(). Never call
// it from a program thread that holds the runtime lock: that thread is not idle.
bool WaitProgramIdle(int timeoutMs);

// Spells of waiting: each time the program begins to wait for a person, a new spell
// begins (numbered from 1). Blocks until the program waits in a spell later than `seen`,
// or until `timeoutMs` passes; returns that spell's number, or 0 when the time ran out.
// Whoever tells a person once per wait (the headless view without a client) waits so.
std::uint64_t WaitIdleSpell(std::uint64_t seen, int timeoutMs);

// Whether a loop on window `windowId` would take an event now without waiting: one is
// queued (by the program, the library or a person), the opening or closing is pending, an
// accept-all pass runs, or the window is gone or closed. For a test that runs a program
// thread's loop itself and serves what is waiting.
bool EventWaiting(LONG windowId);

}  // namespace qx
