#include "engine/scene/FadeTransition.h"

#include <algorithm>

#include "engine/event/TouchDispatcher.h"
#include "engine/platform/Director.h"

namespace mv {

FadeTransition* FadeTransition::create(float duration, Scene* incoming, const Color3B& color) {
    if (!incoming) return nullptr;
    auto* t = new FadeTransition();
    if (t->initWith(duration, incoming, color)) {
        t->autorelease();
        return t;
    }
    delete t;
    return nullptr;
}

FadeTransition* FadeTransition::createFadeIn(float duration, Scene* incoming,
                                             const Color3B& color) {
    FadeTransition* t = create(duration, incoming, color);
    if (t) t->fadeInOnly_ = true;
    return t;
}

bool FadeTransition::initWith(float duration, Scene* incoming, const Color3B& color) {
    if (!Scene::init()) return false;
    duration_ = duration > 0.f ? duration : 0.f;
    incoming_ = incoming;
    curtain_ = ColorLayer::create(Color4B(color, 0));
    curtain_->setFillsView(true);
    return curtain_ != nullptr;
}

void FadeTransition::onEnter() {
    Scene::onEnter();
    // Nobody hears touches while the picture is changing.
    Director::getInstance()->getTouchDispatcher()->setEnabled(false);
    elapsed_ = 0;
    swapped_ = false;
    finished_ = false;
    if (fadeInOnly_) {
        // Nothing to fade out: the new scene is in at once, under the whole colour.
        swapped_ = true;
        steppedIn_ = false;
        curtain_->setOpacity(255);
        incoming_->onEnter();
    }
    scheduleUpdate();
}

void FadeTransition::onExit() {
    unscheduleUpdate();
    Director::getInstance()->getTouchDispatcher()->setEnabled(true);
    // Cut short (a scene change during the fade): the scenes still inside leave too.
    if (outgoing_ && outgoing_->isRunning()) {
        outgoing_->onExit();
        outgoing_->cleanup();
    }
    outgoing_ = nullptr;
    // After finish the new scene belongs to the director and has to keep running, so only an
    // unfinished one is taken down here.
    if (!finished_ && incoming_ && incoming_->isRunning()) {
        incoming_->onExit();
        incoming_->cleanup();
    }
    Scene::onExit();
}

void FadeTransition::update(float dt) {
    if (finished_) return;
    // Only the fade in: the first step is the step a change swaps scenes on, the new scene's
    // first under the whole colour; the colour starts to clear from the next one on.
    if (fadeInOnly_ && !steppedIn_)
        steppedIn_ = true;
    else
        elapsed_ += dt;
    const double half = duration_ / 2.0;
    if (!swapped_ && elapsed_ >= half - 1e-6) {
        swapped_ = true;
        if (outgoing_) {
            RefPtr<Scene> out = outgoing_;
            outgoing_ = nullptr;
            out->onExit();
            out->cleanup();
        }
        incoming_->onEnter();
    }
    double shade;
    if (fadeInOnly_)
        shade = duration_ > 0 ? 1.0 - elapsed_ / duration_ : 0.0;
    else if (!swapped_)
        shade = half > 0 ? elapsed_ / half : 1.0;
    else
        shade = half > 0 ? 1.0 - (elapsed_ - half) / half : 0.0;
    shade = std::clamp(shade, 0.0, 1.0);
    curtain_->setOpacity(uint8_t(shade * 255.0 + 0.5));
    if (elapsed_ >= duration_ - 1e-6) finish();
}

void FadeTransition::finish() {
    if (finished_) return;
    finished_ = true;
    RefPtr<FadeTransition> self(this);
    Director::getInstance()->finishTransition(incoming_.get());
}

void FadeTransition::visit(Renderer& renderer, const AffineTransform& parentToWorld) {
    if (!swapped_) {
        if (outgoing_) outgoing_->visit(renderer, parentToWorld);
    } else if (incoming_) {
        incoming_->visit(renderer, parentToWorld);
    }
    curtain_->visit(renderer, parentToWorld);
}

}  // namespace mv
