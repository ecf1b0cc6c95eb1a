/*
 * Keeps one armed fault in process-wide state: a step, a count and a path suffix. A query through
 * shouldFail that matches it uses up one of the count and adds to the fired total. The sync switch
 * is separate, and clear leaves it as it is.
 */
#include "engine/platform/FileFaults.h"

namespace mv {
namespace file_faults {
namespace {

struct Armed {
    Step step = Step::Count;
    int times = 0;
    std::string suffix;
};

Armed gArmed;
int gFired = 0;
bool gSync = true;

bool endsWith(const std::string& s, const std::string& suffix) {
    return s.size() >= suffix.size() &&
           s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}

}  // namespace

const char* stepName(Step step) {
    switch (step) {
        case Step::Open:
            return "open";
        case Step::Write:
            return "write";
        case Step::ShortWrite:
            return "short write";
        case Step::Flush:
            return "flush";
        case Step::Sync:
            return "fsync";
        case Step::Close:
            return "close";
        case Step::Backup:
            return "backup refresh";
        case Step::Rename:
            return "rename";
        case Step::Count:
            break;
    }
    return "?";
}

// Replaces whatever was armed, leftover count included, while the fired total keeps adding up.
void inject(Step step, int times, const std::string& pathSuffix) {
    gArmed.step = step;
    gArmed.times = times;
    gArmed.suffix = pathSuffix;
}

void clear() {
    gArmed = Armed();
    gFired = 0;
}

int firedCount() {
    return gFired;
}

// After inject(Step::Rename, 2, ".dat") two matching calls return true as times goes 2, 1, 0; the
// third returns false.
bool shouldFail(Step step, const std::string& path) {
    if (gArmed.times <= 0 || gArmed.step != step || !endsWith(path, gArmed.suffix)) return false;
    --gArmed.times;
    ++gFired;
    return true;
}

void setSyncEnabled(bool on) {
    gSync = on;
}

bool syncEnabled() {
    return gSync;
}

}  // namespace file_faults
}  // namespace mv
