/*
 * Shows the variants of the current mode as discs around its icon and starts the one tapped.
 * initUI fetches the mode's catalogue group as JSON, gets one offset per disc from ringOffsets,
 * and gives each button its entry's id as its name. clickEvent later passes that name to
 * startGame, so the node name is the only link between a disc and its game. The backdrop shares
 * the same handler and is told apart by its pointer.
 */
#include "screens/UI_StageSelect.h"

#include <cmath>
#include <new>

#include "controller/AccessOptions.h"
#include "controller/GameController.h"
#include "engine/action/Actions.h"
#include "engine/base/Json.h"
#include "engine/layout/NodePath.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Panel.h"
#include "engine/ui/Text.h"
#include "framework/TextFit.h"
#include "framework/UIManage.h"

namespace json = mv::json;

namespace {
// Indexed by place in the ring, not by variant; the cap of kMaxButtons in ringAngles keeps the
// index inside the table.
const mv::Color3B stageButtonColors[UI_StageSelect::kMaxButtons] = {
    {237, 191, 9},  {224, 100, 38}, {103, 181, 2},  {208, 45, 238},
    {15, 113, 223}, {0, 179, 181},  {225, 67, 112}, {1, 120, 18},
};

constexpr const char* kRingFrame = "res/images/image_round.png";
constexpr const char* kButtonFrame = "res/images/image_mode_btn.png";
constexpr const char* kButtonGlowFrame = "res/images/image_glow.png";
constexpr const char* kLabelFont = "res/fonts/SourceHanSansCN-Bold.ttf";
constexpr double kPi = 3.14159265358979323846;

}  // namespace

UI_StageSelect* UI_StageSelect::create() {
    return createScreen(new (std::nothrow) UI_StageSelect());
}

bool UI_StageSelect::init() {
    if (!UI_Base::init("ui/StageSelectUI.csb")) return false;
    setName("stage_select");
    initUI();
    return true;
}

mv::Text* UI_StageSelect::makeLabel(const std::string& text) {
    mv::Text* label = mv::Text::create(text, kLabelFont, kLabelSize);
    if (!label) return nullptr;
    label->setName("label");
    text_fit::shrinkToWidth(label, kLabelWidth, kSmallestLabelSize);
    // Larger text stays inside the round disc: no wider than the label's width, no taller
    // than a line that keeps the corners in.
    label->setRoomLimit(mv::Size(kLabelWidth, kLabelRoomHeight));
    return label;
}

// Whole-number division sets the step: n = 3 gives 90, 210 and 330, n = 4 gives 0, 90, 180 and
// 270. With n = 7 the step is 51, so the last gap is 54 degrees. Above eight the step still comes
// from n, so n = 9 places eight buttons 40 apart and leaves the ninth place open. The early return
// for n <= 0 also avoids dividing by zero.
std::vector<double> UI_StageSelect::ringAngles(int n) {
    std::vector<double> angles;
    if (n <= 0) return angles;
    const int step = 360 / n;
    const int offset = n % 2 == 1 ? 90 : 0;
    for (int i = 0; i < n && i < kMaxButtons; ++i) angles.push_back(i * step + offset);
    return angles;
}

// Turns each angle into an offset from the centre, counted anticlockwise from the right: a lone
// button at 90 degrees lands at about (0, 400), straight above it.
std::vector<mv::Vec2> UI_StageSelect::ringOffsets(int n) {
    std::vector<mv::Vec2> offsets;
    for (double degrees : ringAngles(n)) {
        const double radians = degrees * kPi / 180.0;
        offsets.emplace_back(static_cast<float>(kRadius * std::cos(radians)),
                             static_cast<float>(kRadius * std::sin(radians)));
    }
    return offsets;
}

void UI_StageSelect::initUI() {
    rootPanel = seek<mv::Panel>("rootPanel");
    if (!rootPanel) return;
    rootPanel->setTouchEnabled(true);
    rootPanel->addClickEventListener([this](mv::Ref* sender) { clickEvent(sender); });

    auto* game = GameController::getInstance();
    json::Document group;
    group.SetArray();
    game->getCurrentGroup(group);
    // RapidJSON does not allow an index past the end, so group[0] is read only when the group has
    // an entry.
    const json::Value& first = group.Size() > 0 ? group[0] : json::getMember(group, "");

    mv::Node* centre = mv::findDescendantByName(rootPanel, "Panel");
    if (auto* text = dynamic_cast<mv::Text*>(mv::findDescendantByName(rootPanel, "mode_text"))) {
        text->setString(game->getTidForKey(game->getType()));
        text_fit::shrinkToWidth(text, kTitleWidth, kSmallestLabelSize);
    }
    if (auto* icon =
            dynamic_cast<mv::ImageView*>(mv::findDescendantByName(rootPanel, "mode_icon"))) {
        // The first entry's icon stands for the whole mode; without a name the layout's own
        // picture stays.
        const std::string iconName = json::getString(first, "icon_image");
        if (!iconName.empty()) icon->loadTexture("res/images/" + iconName);
    }
    // Used as a position in rootPanel, where the rings are added, so the centre panel should stay
    // a direct child of it.
    const mv::Vec2 middle = centre ? centre->getPosition() : mv::Vec2();

    const std::vector<mv::Vec2> offsets = ringOffsets(static_cast<int>(group.Size()));
    // Runs over the offsets rather than the group, so entries past the eighth get no disc.
    for (size_t i = 0; i < offsets.size(); ++i) {
        const json::Value& entry = group[static_cast<rapidjson::SizeType>(i)];
        mv::Sprite* ring = mv::Sprite::createWithSpriteFrameName(kRingFrame);
        // If the ring picture is not found, an empty sprite still carries the button and label and
        // can be moved like the others.
        if (!ring) ring = mv::Sprite::create();
        ring->setAnchorPoint(mv::Vec2(0.5f, 0.5f));
        ring->setPosition(middle);
        ring->setName("ring_" + std::to_string(i));

        mv::Button* button = mv::Button::create(kButtonFrame, kButtonGlowFrame, kButtonGlowFrame);
        button->setColor(stageButtonColors[i]);
        button->setPressedActionEnabled(false);
        button->setAnchorPoint(mv::Vec2(0.f, 0.f));
        button->setPosition(mv::Vec2(0.f, 0.f));
        // This must stay the catalogue id: clickEvent hands it to startGame unchanged.
        button->setName(json::getString(entry, "id"));
        button->addClickEventListener([this](mv::Ref* sender) { clickEvent(sender); });
        ring->addChild(button);

        const mv::Size ringSize = ring->getContentSize();
        mv::Text* label = makeLabel(game->getTidForKey(json::getString(entry, "value_tid")));
        label->setPosition(mv::Vec2(ringSize.width / 2, ringSize.height / 2));
        ring->addChild(label);

        const mv::Vec2 target = middle + offsets[i];
        if (access_options::calmMotion()) {
            ring->setPosition(target);  // the discs stand in their places from the start
            rootPanel->addChild(ring);
            continue;
        }
        // Each disc leaves the middle 0.07 s after the one before it; the eighth (i = 7) waits
        // 0.49 s and arrives at about 0.59 s.
        ring->runAction(
            mv::Sequence::create(mv::DelayTime::create(static_cast<float>(i) * 0.07f),
                                 mv::EaseOut::create(mv::MoveTo::create(0.1f, target), 0.7f)));
        rootPanel->addChild(ring);
    }
}

void UI_StageSelect::clickEvent(mv::Ref* sender) {
    auto* node = dynamic_cast<mv::Node*>(sender);
    if (!node) return;
    // The backdrop is handled first, because its name is no game id and must not reach startGame.
    if (node == rootPanel) {
        UIManage::getInstance()->closeUI(GAME_UI_STAGE_SELECT, 0);
        return;
    }
    // Once a game is starting the ring is no longer registered; a second tap must not start
    // another one.
    if (UIManage::getInstance()->getUI(GAME_UI_STAGE_SELECT * 100) != this) return;
    auto* game = GameController::getInstance();
    // Starting the game may take this page down, so nothing of the page is used after this call;
    // game is a local pointer.
    game->startGame(node->getName(), false);
    game->playSoundForClick();
}

mv::Widget* UI_StageSelect::backButton() const {
    return rootPanel;
}
