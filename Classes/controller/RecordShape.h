#pragma once
// The shape of the player record: which JSON type every key holds (see docs/record-format.md).
// A record edited by hand or damaged on disk can hold a value of another type anywhere; every
// read already takes such a value as 0, false or empty, and `normaliseRecord` writes exactly
// that reading back, so that the next save is a well-typed record again.

#include "engine/base/Json.h"

// Replaces each value of a wrong type by what it reads as; returns how many it replaced.
// Keys the record does not know are left alone.
int normaliseRecord(mv::json::Value& record);
