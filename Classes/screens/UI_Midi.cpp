#include "screens/UI_Midi.h"

#include <new>
#include <vector>

#include "controller/GameController.h"
#include "controller/MidiOptions.h"
#include "controller/TextFill.h"
#include "engine/base/RefPtr.h"
#include "engine/event/MidiInput.h"
#include "engine/event/NotificationCenter.h"
#include "engine/layout/NodePath.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "framework/OneThumb.h"
#include "framework/TextFit.h"
#include "framework/UIManage.h"

namespace {

const char* const kButtonNames[] = {"closeBtn", "btn_midi_on", "btn_midi_device", "btn_midi_any"};

// The rows' captions: their size in the layout, and how far a long keyboard name may shrink.
constexpr float kCaptionSize = 54.f;
constexpr float kCaptionWidth = 920.f;
constexpr float kCaptionSmallest = 30.f;
// Past this many characters a keyboard's name is cut (three dots after it), so even the smallest
// caption holds it.
constexpr size_t kNameCharacters = 40;

std::string shortName(const std::string& name) {
    size_t characters = 0;
    for (size_t i = 0; i < name.size(); ++i) {
        // A byte that starts a character (not a UTF-8 continuation byte).
        if ((static_cast<unsigned char>(name[i]) & 0xC0) == 0x80) continue;
        if (++characters > kNameCharacters) return name.substr(0, i) + "...";
    }
    return name;
}

// The name the chosen keyboard shows: its own, or its id while it is not plugged in.
std::string deviceName(const std::string& id) {
    for (const mv::MidiDevice& d : mv::MidiInput::getInstance().devices()) {
        if (d.id == id) return shortName(d.name);
    }
    return shortName(id);
}

}  // namespace

UI_Midi* UI_Midi::create() {
    return createScreen(new (std::nothrow) UI_Midi());
}

UI_Midi::~UI_Midi() {
    mv::NotificationCenter::getInstance()->removeAllObservers(this);
}

bool UI_Midi::init() {
    if (!UI_Base::init("ui/MidiUI.csb")) return false;
    setName("midi");
    initUI();
    // Keyboards plugged in or out while the page is open show at once.
    mv::NotificationCenter::getInstance()->addObserver(this, mv::MidiInput::kDevicesChanged,
                                                       [this](mv::Ref*) { updateUI(); });
    return true;
}

void UI_Midi::initUI() {
    mv::Node* rootPanel = mv::findNodeByPath(rootNode, "rootPanel");
    if (!rootPanel) return;
    for (const char* name : kButtonNames) {
        auto* button = dynamic_cast<mv::Button*>(mv::findNodeByPath(rootPanel, name));
        if (!button) continue;
        button->addClickEventListener([this](mv::Ref* sender) { clickEvent(sender); });
    }
    onText = dynamic_cast<mv::Text*>(mv::findNodeByPath(rootPanel, "btn_midi_on/on_text"));
    deviceText =
        dynamic_cast<mv::Text*>(mv::findNodeByPath(rootPanel, "btn_midi_device/device_text"));
    anyText = dynamic_cast<mv::Text*>(mv::findNodeByPath(rootPanel, "btn_midi_any/any_text"));
    statusText = dynamic_cast<mv::Text*>(mv::findNodeByPath(rootPanel, "status_text"));
}

void UI_Midi::updateUI() {
    auto* game = GameController::getInstance();
    const mv::MidiInput& input = mv::MidiInput::getInstance();
    const bool on = midi_options::enabled();
    if (onText)
        onText->setString(game->getTidForKey(on ? "MIDI keyboard: ON" : "MIDI keyboard: OFF"));
    const std::string device = midi_options::device();
    if (deviceText) {
        deviceText->setString(
            device.empty() ? game->getTidForKey("Keyboard: every one")
                           : fillText(game->getTidForKey("midi_device"), deviceName(device)));
        // A keyboard's own name can be long: the caption shrinks to stay on its row.
        deviceText->setFontSize(kCaptionSize);
        text_fit::shrinkToWidth(deviceText, kCaptionWidth, kCaptionSmallest);
    }
    if (anyText) {
        anyText->setString(
            game->getTidForKey(midi_options::anyKey() ? "Notes: any key" : "Notes: the song's"));
    }
    if (!statusText) return;
    const int found = static_cast<int>(input.devices().size());
    if (!on) {
        statusText->setString(game->getTidForKey("midi_off"));
    } else if (!input.isListening() || !input.problem().empty()) {
        statusText->setString(game->getTidForKey("midi_unavailable"));
    } else if (found == 0) {
        statusText->setString(game->getTidForKey("midi_none"));
    } else {
        statusText->setString(fillText(game->getTidForKey("midi_found"), found));
    }
}

std::string UI_Midi::nextDevice(const std::string& current) {
    const std::vector<mv::MidiDevice> devices = mv::MidiInput::getInstance().devices();
    if (current.empty()) return devices.empty() ? std::string() : devices.front().id;
    for (size_t i = 0; i < devices.size(); ++i) {
        if (devices[i].id == current) return i + 1 < devices.size() ? devices[i + 1].id : "";
    }
    return devices.empty() ? std::string() : devices.front().id;
}

void UI_Midi::clickEvent(mv::Ref* sender) {
    // A page on its way out takes no more presses.
    auto* manager = UIManage::getInstance();
    if (manager->getUI(GAME_UI_MIDI * 100) != this) return;
    auto* node = dynamic_cast<mv::Node*>(sender);
    if (!node) return;

    mv::RefPtr<UI_Midi> keepAlive(this);
    auto* game = GameController::getInstance();
    const std::string name = node->getName();
    if (name == "closeBtn") {
        manager->closeUI(GAME_UI_MIDI, 0);
        return;
    }
    if (name == "btn_midi_on") {
        // Only now, turned on, does the game ask the platform for its keyboards (a browser
        // may ask the player in turn).
        midi_options::setEnabled(!midi_options::enabled());
    } else if (name == "btn_midi_device") {
        midi_options::setDevice(nextDevice(midi_options::device()));
    } else if (name == "btn_midi_any") {
        midi_options::setAnyKey(!midi_options::anyKey());
    } else {
        return;
    }
    game->playSoundForClick();
    updateUI();
}

void UI_Midi::arrangeForThumb(bool oneThumb) {
    thumbPlacement.restore();
    if (!oneThumb) return;
    mv::Node* rootPanel = mv::findNodeByPath(rootNode, "rootPanel");
    one_thumb::stackRows(thumbPlacement, rootPanel, one_thumb::rowsOf(rootPanel),
                         mv::findNodeByPath(rootPanel, "closeBtn"));
}
