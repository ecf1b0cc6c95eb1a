#pragma once
// Counts every allocation the process makes through operator new (this benchmark program replaces
// the global operator new and delete). Benchmarks read it around their loop to report how many
// allocations one frame makes; a steady game frame should make none.

#include <cstdint>

namespace bench {

// Allocations through operator new since the program started, on every thread.
uint64_t allocationCount();

// Allocations through operator new made by the calling thread (a frame's own, without what the
// decoding workers do meanwhile).
uint64_t threadAllocationCount();

// Allocations per iteration between construction and perIteration().
class AllocationMeter {
public:
    AllocationMeter() : start_(allocationCount()) {}
    double perIteration(uint64_t iterations) const {
        return iterations ? double(allocationCount() - start_) / double(iterations) : 0.0;
    }

private:
    uint64_t start_;
};

}  // namespace bench
