#pragma once
// Questions the black-box tests ask the driver again and again, each one command and a look at
// its answer.

#include <string>

#include "support/DriverProcess.h"

namespace testsupport {

// The text of the node at the path, or "" when it has none (or the node is missing: reported).
std::string textOf(DriverProcess& drive, const std::string& path);
// Whether the node exists and is visible, it and every ancestor (a missing node is no failure).
bool shown(DriverProcess& drive, const std::string& path);
// Whether a screen with the key is registered now.
bool registered(DriverProcess& drive, int key);

}  // namespace testsupport
