/*
 * Builds frame animations and hangs them on nodes the caller passes. frameNames lists the frame
 * files, effectSprite turns the list into a sprite that is already running its action, and the
 * decoration, burst and glow functions only place that sprite and add it. The badge functions
 * instead animate the node they are given and take its visibility as the sign that the animation
 * runs.
 */
#include "src/game/effect/Effect.h"

#include <cstdio>

#include "engine/core/Action.h"
#include "engine/render/Sprite.h"
#include "native/equip/EquipItem.h"

namespace mora {

namespace {

// count must be at least 1, because frames.front() is read without a check. It is read before the
// list is moved into the animation.
engine::RefPtr<engine::Sprite> effectSprite(const char* effect, int count, float delay, bool loop) {
    std::vector<std::string> frames = frameNames(effect, count);
    auto sprite = engine::Sprite::createWithSpriteFrameName(frames.front());
    auto animate = engine::Animate::create(std::move(frames), delay);
    if (loop) {
        sprite->runAction(engine::RepeatForever::create(animate.get()));
    } else {
        // Plays once, then leaves its parent: 4 frames of 0.08 s are gone after 0.32 s.
        sprite->runAction(
            engine::Sequence::create({animate.get(), engine::RemoveSelf::create().get()}));
    }
    return sprite;
}

void addDecoration(engine::Node* node, const char* effect, int count) {
    auto sprite = effectSprite(effect, count, 0.1f, true);
    sprite->setPosition(35, 35);
    node->addChild(sprite, 0, kEquipEffectTag);
}

}  // namespace

std::vector<std::string> frameNames(std::string_view name, int count) {
    std::vector<std::string> names;
    for (int i = 1; i <= count; ++i) {
        char number[16];
        std::snprintf(number, sizeof number, "_%02d.png", i);
        names.push_back(std::string(name) + number);
    }
    return names;
}

void equipEffect(const EquipItem* item, engine::Node* node) {
    if (!item) return;
    equipEffectAction(item->getStrengthenLevel(), item->getQuality(), node);
}

void equipEffectAction(int strengthenLevel, int quality, engine::Node* node) {
    if (!node) return;
    // A copy that holds its own references, since removeFromParent changes the node's child list
    // during the loop.
    const std::vector<engine::RefPtr<engine::Node>> children = node->getChildren();
    for (const auto& child : children) {
        if (child->getTag() != kEquipEffectTag) continue;
        child->stopAllActions();
        child->removeFromParent();
    }
    // Tested from the highest level down, so 14 fails the first test and gets star2.
    if (strengthenLevel >= 15) {
        addDecoration(node, "star3", 12);
    } else if (strengthenLevel >= 13) {
        addDecoration(node, "star2", 16);
    } else if (strengthenLevel >= 10) {
        addDecoration(node, "star1", 15);
    }
    // Independent of the stars: level 14 with quality 3 gets both.
    if (quality >= 2) addDecoration(node, "turn", 16);
}

void meltingEquipEffect(engine::Node* node, float x, float y) {
    if (!node) return;
    auto burst = effectSprite("meltingEquip", 4, 0.08f, false);
    burst->setPosition(x, y);
    node->addChild(burst);
}

void soulEffect(int, engine::Node*) {}

void itemEffect(engine::Node* node) {
    if (!node) return;
    auto glow = effectSprite("itemEffect", 22, 0.08f, true);
    glow->setPosition(35, 34);
    node->addChild(glow);
}

void showNewTipsEffect(engine::Node* sprite) {
    if (!sprite || sprite->isVisible()) return;
    sprite->setVisible(true);
    auto animate = engine::Animate::create(frameNames("newTips", 9), 0.08f);
    sprite->runAction(engine::RepeatForever::create(animate.get()));
}

void hideNewTipsEffect(engine::Node* sprite) {
    if (!sprite || !sprite->isVisible()) return;
    sprite->stopAllActions();
    sprite->setVisible(false);
}

}  // namespace mora
