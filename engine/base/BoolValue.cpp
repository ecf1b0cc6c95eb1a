/*
 * Boxes a bool in an autoreleased object; retain it to keep it beyond the pool's drain.
 */
#include "engine/base/BoolValue.h"

namespace mv {

BoolValue* BoolValue::create(bool value) {
    auto* box = new BoolValue(value);
    box->autorelease();
    return box;
}

}  // namespace mv
