#pragma once
// What the scene that is (or is about to be) on screen holds, as the driver and the library's
// automation name it: "main" (the main layer), "play" (a play layer) or "none".

const char* runningSceneName();
