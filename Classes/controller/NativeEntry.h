#pragma once
// The two calls the host makes into the game after a rewarded video: "reward" pays 500 tokens,
// "continueGame" resumes a lost game. The host may call them from any thread; registered with
// the host bridge they run on the game thread.

#include <string>

namespace native_entry {

// Registers both under their names with mv::HostBridge.
void registerEntryPoints();

// The bodies themselves, on the game thread. The argument is read and not used.
void reward(const std::string& argument);
void continueGame(const std::string& argument);

}  // namespace native_entry
