// The layer holder's properties as others read and write them: the desktop rectangle travels in
// the scene graph's boxed integer rectangle, queued and applied.
#include "VLGLLayerHolder.h"

#include "scene/KGLIntValues.h"
#include "scene/KGLRenderManager.h"

#include <gtest/gtest.h>

namespace {

struct HolderScene {
    KSmartPtr<KGLRenderManager> manager = kNew<KGLRenderManager>();
    KSmartPtr<VLGLLayerHolder> holder = kNew<VLGLLayerHolder>();
    HolderScene() { holder->setRenderManager(manager); }
    ~HolderScene() { manager->shutdown(); }
};

void expectRect(KObject* value, const KIntRect& expected) {
    KGLNIntRectValue* box = value ? kQueryClass<KGLNIntRectValue>(value) : nullptr;
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->rect().x, expected.x);
    EXPECT_EQ(box->rect().y, expected.y);
    EXPECT_EQ(box->rect().width, expected.width);
    EXPECT_EQ(box->rect().height, expected.height);
}

}  // namespace

TEST(VLGLLayerHolder, TheDesktopRectangleIsAnIntRectValueQueuedAndApplied) {
    HolderScene scene;
    const KIntRect desktop{-1920, 0, 3840, 1080};
    scene.holder->setDesktopRect(desktop);
    // Queued for the render side as the boxed rectangle.
    KSmartPtr<KObject> queued = scene.manager->pendingObjectForKey(scene.holder, VLGLLayerHolderKeyDesktopRect);
    expectRect(queued, desktop);

    // Applied from that box, and read back in it.
    const KIntRect applied{100, 50, 800, 600};
    EXPECT_TRUE(scene.holder->setValueForKey(KGLNIntRectValue::valueWith(applied), VLGLLayerHolderKeyDesktopRect));
    expectRect(scene.holder->valueForKey(VLGLLayerHolderKeyDesktopRect), applied);

    // An empty value stands for the zero rectangle.
    EXPECT_TRUE(scene.holder->setValueForKey(nullptr, VLGLLayerHolderKeyDesktopRect));
    expectRect(scene.holder->valueForKey(VLGLLayerHolderKeyDesktopRect), KIntRect{0, 0, 0, 0});
}
