/*
 * Turns short calls into game objects under a given parent. Node and Fill make the bare
 * rectangles, Picture and Label put an image or a text on one, and Card and MakeButton combine
 * these into larger pieces. Both kinds of button end in Bind, which names the operation and wraps
 * the action with the click sound. The actions made by OnGame and Back look up their manager at
 * the tap, so a screen can be built before either exists.
 */
#include "scene/UiBuilder.h"

#include <algorithm>

#include "core/World.h"
#include "feedback/SoundType.h"
#include "feedback/VelaSoundManager.h"
#include "game/GameManager.h"
#include "scene/ButtonAction.h"
#include "ui/GUIManager.h"
#include "ui/VelaScreen.h"
#include "widgets/Button.h"
#include "widgets/Image.h"
#include "widgets/RectTransform.h"
#include "widgets/Text.h"

using core::Color;
using core::GameObject;
using core::Vec2;
using namespace palette;

namespace {

void PlayClick() {
    if (VelaSoundManager* sound = VelaSoundManager::Instance.Get()) sound->Play(static_cast<int>(SoundType::BUTTON_CLICK));
}

} // namespace

core::Picture Pic(const char* name) { return core::Picture::Named(name); }

GameObject* UiBuilder::Node(const std::string& name, GameObject* parent, Vec2 anchor, Vec2 centre, Vec2 size) {
    GameObject* o = w.CreateObject(name, parent);
    o->AddComponent<core::RectTransform>(anchor, centre, size);
    return o;
}

GameObject* UiBuilder::Fill(const std::string& name, GameObject* parent) {
    GameObject* o = w.CreateObject(name, parent);
    o->AddComponent<core::RectTransform>()->Stretch();
    return o;
}

core::Image* UiBuilder::Picture(const std::string& name, GameObject* parent, const char* picture, Vec2 anchor, Vec2 centre,
                                Vec2 size, Color tint) {
    auto* image = Node(name, parent, anchor, centre, size)->AddComponent<core::Image>(Pic(picture), tint);
    // A picture that carries insets becomes sliced here, so Card and MakeButton can pass it any
    // size without choosing the type themselves.
    if (image->picture.insets().IsSet()) image->type = core::Image::Type::Sliced;
    return image;
}

core::Text* UiBuilder::Label(const std::string& name, GameObject* parent, const std::string& text, float fontSize,
                             Vec2 anchor, Vec2 centre, Vec2 size, Color color, float outline) {
    auto* t = Node(name, parent, anchor, centre, size)->AddComponent<core::Text>(text, fontSize, color);
    // The shadow comes with the outline: at 0 the text keeps its own defaults for both.
    if (outline > 0) {
        t->outlineWidth = outline;
        t->outlineColor = kInk;
        t->shadowOffset = {0, 3};
    }
    return t;
}

void UiBuilder::Dim(GameObject* panel, float alpha) {
    auto* dim = Fill("Dim", panel)->AddComponent<core::Image>(Pic("panel/dim"), Color{1, 1, 1, alpha});
    dim->blocksTouches = true;
}

GameObject* UiBuilder::Card(GameObject* panel, const std::string& title, Vec2 centre, Vec2 size) {
    core::Image* card = Picture("Card", panel, "panel/background", {0.5f, 0}, centre, size);
    // Ribbon and title are children of the card, centred on its y = 0 edge, and take their widths
    // from it. A card 600 wide gets a ribbon of 630, 15 over on each side, and a title of 450.
    Picture("Ribbon", card->gameObject(), "panel/ribbon", {0.5f, 0}, {0, 0}, {size.x + 30, 104});
    Label("Title", card->gameObject(), title, 40, {0.5f, 0}, {0, -6}, {size.x - 150, 60}, kWhite, 3);
    return card->gameObject();
}

core::Button* UiBuilder::MakeButton(const std::string& name, GameObject* parent, const char* picture, Vec2 anchor,
                                    Vec2 centre, Vec2 size, const std::string& action, std::function<void()> run,
                                    const char* icon, const std::string& label, float fontSize) {
    core::Image* background = Picture(name, parent, picture, anchor, centre, size);
    GameObject* o = background->gameObject();
    // The icon follows the button's height up to 64: a height of 70 gives 48, and from 86 on it
    // stays 64.
    const float iconSize = std::min(size.y - 22, 64.0f);
    if (icon && label.empty()) {
        Picture("Icon", o, icon, {0.5f, 0.5f}, {0, -4}, {iconSize, iconSize});
    } else if (icon) {
        // The icon starts 18 from the left edge and the label is centred in the rest. On a 300 x
        // 100 button the icon spans 18 to 82, and the label, 196 wide and moved 38 right of the
        // middle, spans 90 to 286.
        Picture("Icon", o, icon, {0, 0.5f}, {18 + iconSize / 2, -4}, {iconSize, iconSize});
        Label("Label", o, label, fontSize, {0.5f, 0.5f}, {iconSize / 2 + 6, -4}, {size.x - iconSize - 40, size.y - 20},
              kWhite, 2.5f);
    } else if (!label.empty()) {
        Label("Label", o, label, fontSize, {0.5f, 0.5f}, {0, -4}, {size.x - 30, size.y - 20}, kWhite, 2.5f);
    }
    return Bind(o, action, std::move(run));
}

core::Button* UiBuilder::TextButton(const std::string& name, GameObject* parent, const std::string& text, Vec2 anchor,
                                    Vec2 centre, Vec2 size, const std::string& action, std::function<void()> run) {
    core::Text* t = Label(name, parent, text, 28, anchor, centre, size, Color{0.55f, 0.42f, 0.34f, 1});
    return Bind(t->gameObject(), action, std::move(run));
}

core::Button* UiBuilder::Bind(GameObject* o, const std::string& action, std::function<void()> run) {
    o->AddComponent<ButtonAction>(action);
    // The lambda owns `run` from here on. An empty `run` leaves a control that only clicks;
    // calling it unchecked would throw.
    auto* button = o->AddComponent<core::Button>([run = std::move(run)] {
        PlayClick();
        if (run) run();
    });
    // Most controls lead somewhere (a video, a level, a screen): one tap, one action. Switches
    // and choices that stay on their screen take every tap (Repeatable).
    button->oncePerShow = true;
    return button;
}

// Undoes the default set by Bind, so it has to come after it; it returns the same button so that
// calls can be nested.
core::Button* UiBuilder::Repeatable(core::Button* button) {
    button->oncePerShow = false;
    return button;
}

GameObject* UiBuilder::Panel(GameObject* canvas, const std::string& name, VelaScreenName screen, bool fullScreen, bool first) {
    GameObject* panel = w.CreateObject(name, canvas);
    auto* s = panel->AddComponent<VelaScreen>();
    s->screenName = screen;
    s->fullScreen = fullScreen;
    s->firstScreen = first;
    return panel;
}

// Only the member pointer is captured, not the manager: the action may outlive the level
// controller and then does nothing.
std::function<void()> OnGame(void (GameManager::*member)()) {
    return [member] {
        if (GameManager* gm = GameManager::Instance.Get()) (gm->*member)();
    };
}

void Back() {
    if (GUIManager* gui = GUIManager::Instance.Get()) gui->Back();
}
