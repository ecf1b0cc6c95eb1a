#pragma once
// Gives the memory the heap holds free back to the system. Freed blocks below the large-buffer
// threshold stay inside the C library's heaps, so a scene that has gone (a board and everything
// it made) would leave its pages with the process until something else happened to reuse them.

namespace mv {

// Returns the heap's free pages to the system (glibc's malloc_trim); nothing where the C library
// has no such call (the browser build, whose memory never shrinks anyway).
void trimHeap();

}  // namespace mv
