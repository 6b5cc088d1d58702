// Stopping a whole subtree: what a screen that leaves mid-animation relies on.
#include <gtest/gtest.h>

#include "eng/actions.h"
#include "eng/director.h"
#include "eng/input.h"
#include "eng/layer.h"
#include "eng/node_tree.h"
#include "eng/scheduler.h"

using namespace eng;

TEST(NodeTree, StopsActionsAndTimersAtEveryDepthButKeepsListeners) {
    Director::get().reset();
    Scene* scene = Scene::create();
    Director::get().runWithScene(scene);
    // One step with the bare scene, so that it is running before actions and timers are attached.
    Director::get().step(1.0 / 60);

    Layer* layer = Layer::create();
    Node* child = Node::create();
    Node* grandChild = Node::create();
    scene->addChild(layer);
    layer->addChild(child);
    child->addChild(grandChild);
    int calls = 0, ticks = 0;
    for (Node* n : {static_cast<Node*>(layer), child, grandChild})
        n->runAction(sequence({delay(0.5f), call([&calls] { ++calls; })}));
    grandChild->schedule([&ticks](float) { ++ticks; }, 0.1f, "tick");
    layer->addEventListener(EventListenerKeyboard::create());

    // Fifteen frames are 0.25 s: the 0.1 s timer has fired at 0.1 and 0.2, while the 0.5 s delays
    // are still waiting.
    for (int i = 0; i < 15; ++i) Director::get().step(1.0 / 60);
    stopActionsInTree(layer);
    // A further second is long enough for all three delayed calls and about ten more ticks, had
    // the stop missed a level.
    for (int i = 0; i < 60; ++i) Director::get().step(1.0 / 60);

    EXPECT_EQ(calls, 0);
    EXPECT_EQ(ticks, 2);  // the two before the stop
    for (Node* n : {static_cast<Node*>(layer), child, grandChild})
        EXPECT_EQ(n->getNumberOfRunningActions(), 0);
    // Only actions and timers go; the keyboard listener is still registered on the layer.
    EXPECT_EQ(layer->eventListeners().size(), 1u);
    stopActionsInTree(nullptr);  // harmless
    Director::get().reset();
}
