#pragma once
// Threads that work for later (decoding sounds ahead, say) give way to the game thread: on a busy
// machine the frame the player waits for, and the first one above all, comes first.

namespace mv {

// Lowers the calling thread's scheduling priority to that of background work (a nice value of
// 10 on Linux; nothing where threads have no priority of their own). Best effort: a system that
// refuses leaves the thread as it was.
void runThisThreadInBackground();

}  // namespace mv
