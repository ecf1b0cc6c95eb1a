#pragma once
// Changes scenes through a colour (black by default): the old scene fades out under the
// colour in the first half of the duration, the new one fades in during the second half.
// The first scene of all has nothing to fade out: it fades in from the colour over the whole
// duration instead (createFadeIn), drawn from the transition's first frame on, frame for frame
// as the second half of a change shows its new scene.
// While it runs, touches go nowhere. The director starts it through replaceScene (or, for the
// first scene, runWithSceneFadingIn).

#include "engine/base/RefPtr.h"
#include "engine/scene/ColorLayer.h"
#include "engine/scene/Scene.h"

namespace mv {

class FadeTransition : public Scene {
public:
    static constexpr float DEFAULT_DURATION = 0.4f;

    static FadeTransition* create(float duration, Scene* incoming,
                                  const Color3B& color = Color3B::BLACK);
    // Only the fade in: incoming enters with the transition and shows under the colour, which
    // clears over the whole duration. For a first scene, with no scene before it.
    static FadeTransition* createFadeIn(float duration, Scene* incoming,
                                        const Color3B& color = Color3B::BLACK);
    const char* kindName() const override { return "FadeTransition"; }

    Scene* getIncomingScene() const { return incoming_.get(); }
    Scene* getOutgoingScene() const { return outgoing_.get(); }
    float getDuration() const { return duration_; }
    // Whether the new scene is the one showing (second half).
    bool isShowingIncoming() const { return swapped_; }

    void onEnter() override;
    void onExit() override;
    void update(float dt) override;
    void visit(Renderer& renderer, const AffineTransform& parentToWorld) override;

protected:
    FadeTransition() = default;
    bool initWith(float duration, Scene* incoming, const Color3B& color);

private:
    friend class Director;
    void setOutgoing(Scene* outgoing) { outgoing_ = outgoing; }
    void finish();

    RefPtr<Scene> incoming_;
    RefPtr<Scene> outgoing_;
    RefPtr<ColorLayer> curtain_;
    float duration_ = DEFAULT_DURATION;
    double elapsed_ = 0;
    bool swapped_ = false;
    bool finished_ = false;
    bool fadeInOnly_ = false;
    bool steppedIn_ = false;  // fade in only: its first step is past
};

}  // namespace mv
