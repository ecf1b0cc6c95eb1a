/*
 * Turns advertisement and store requests into host calls through one helper that checks for the
 * method first; the two can-queries make the same check without calling.
 */
#include "controller/AdviewAd.h"

#include "engine/base/Log.h"
#include "engine/platform/HostBridge.h"

#include <cstdint>
#include <vector>

namespace {

// Looks the host method up; logs `failure` when it is missing, else `success` (when given) and
// calls it.
void callHost(const char* method, const char* signature, const char* failure, const char* success,
              const std::vector<int64_t>& args = {}) {
    mv::HostBridge& bridge = mv::HostBridge::getInstance();
    if (!bridge.hasMethod(method, signature)) {
        mv::log("%s", failure);
        return;
    }
    // Logged before the call, so this line tells that the method was found, not that the call
    // worked.
    if (success) mv::log("%s", success);
    bridge.callMethod(method, signature, args);
}

}  // namespace

void AdviewAd::showBanner() {
    callHost("showBannerStatic", "()V", "jni:showBannerStatic false", nullptr);
}

void AdviewAd::hideBanner() {
    callHost("hideBannerStatic", "()V", "jni:hideBannerStatic false", "jni:hideBannerStatic true");
}

void AdviewAd::requestInstl() {
    callHost("requestInstlStatic", "()V", "jni:showInstlStatic false", "jni:showInstlStatic true");
}

void AdviewAd::showInstl() {
    callHost("showInstlStatic", "()V", "jni:showInstlStatic false", "jni:showInstlStatic true");
}

void AdviewAd::toStore() {
    callHost("toStoreStatic", "()V", "jni:toStoreStatic false", "jni:toStoreStatic true");
}

bool AdviewAd::canShowMoreGames() {
    // Name and signature must stay the same as in showInstl, or the answer no longer matches what
    // that call can do.
    return mv::HostBridge::getInstance().hasMethod("showInstlStatic", "()V");
}

bool AdviewAd::canOpenStore() {
    return mv::HostBridge::getInstance().hasMethod("toStoreStatic", "()V");
}

void AdviewAd::showVideo(int kind) {
    // "(I)V" takes one int and returns nothing, so the list holds exactly one value, kind widened
    // to 64 bits.
    callHost("showVideoStatic", "(I)V", "jni:showVideo false", "jni:showVideo true", {kind});
}
