#pragma once
// A boolean boxed in a Ref, for notifications that carry a yes/no.

#include "engine/base/Ref.h"

namespace mv {

class BoolValue : public Ref {
public:
    // Autoreleased.
    static BoolValue* create(bool value);
    bool getValue() const { return value_; }

private:
    explicit BoolValue(bool value) : value_(value) {}
    bool value_;
};

}  // namespace mv
