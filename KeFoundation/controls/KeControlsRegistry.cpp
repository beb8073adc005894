/*
 * Puts the controls and sprite variants into the shared class factory under their type names. Each
 * table row ties a class's typeNameVal to the kCreateObject instance for the same class. The one
 * function first has the OpenGL back end register its classes and then hands the whole table to
 * the factory. A new control needs its header included above and a row of its own in the table.
 */
#include "controls/KeControlsRegistry.h"

#include "controls/KGLAnimatedSprite.h"
#include "controls/KGLBar.h"
#include "controls/KGLButton.h"
#include "controls/KGLCombobox.h"
#include "controls/KGLControl.h"
#include "controls/KGLDiscreteSlider.h"
#include "controls/KGLLinkLabel.h"
#include "controls/KGLMosaicSprite.h"
#include "controls/KGLNinePatchSprite.h"
#include "controls/KGLNotifierRenderer.h"
#include "controls/KGLPageNavigation.h"
#include "controls/KGLPageRenderTree.h"
#include "controls/KGLProgressBar.h"
#include "controls/KGLRotateRenderTree.h"
#include "controls/KGLScrollBar.h"
#include "controls/KGLSegmentedControl.h"
#include "controls/KGLSlider.h"
#include "controls/KGLTextLabel.h"
#include "controls/KGLTickedSlider.h"
#include "controls/KGLTiledSprite.h"
#include "controls/KGLTiledSprite2.h"
#include "controls/KGLToolbar.h"
#include "core/KClassFactory.h"
#include "gl/KeGLRegistry.h"

#include <initializer_list>

namespace {

// In this order; an interface's default is the first of its lowest priority.
const std::initializer_list<KClassRegistration> kRegistrations = {
    {KGLControl_statics::typeNameVal, nullptr, kCreateObject<KGLControl>, 1},
    {KGLNotifierRenderer_statics::typeNameVal, nullptr, kCreateObject<KGLNotifierRenderer>, 1},
    {KGLBar_statics::typeNameVal, nullptr, kCreateObject<KGLBar>, 1},
    {KGLButton_statics::typeNameVal, nullptr, kCreateObject<KGLButton>, 1},
    {KGLLinkLabel_statics::typeNameVal, nullptr, kCreateObject<KGLLinkLabel>, 1},
    {KGLAnimatedSprite_statics::typeNameVal, nullptr, kCreateObject<KGLAnimatedSprite>, 1},
    {KGLMosaicSprite_statics::typeNameVal, nullptr, kCreateObject<KGLMosaicSprite>, 1},
    {KGLNinePatchSprite_statics::typeNameVal, nullptr, kCreateObject<KGLNinePatchSprite>, 1},
    {KGLCombobox_statics::typeNameVal, nullptr, kCreateObject<KGLCombobox>, 1},
    {KGLDiscreteSlider_statics::typeNameVal, nullptr, kCreateObject<KGLDiscreteSlider>, 1},
    {KGLPageNavHolder_statics::typeNameVal, nullptr, kCreateObject<KGLPageNavHolder>, 1},
    {KGLPageControlHolder_statics::typeNameVal, nullptr, kCreateObject<KGLPageControlHolder>, 1},
    {KGLPageButton_statics::typeNameVal, nullptr, kCreateObject<KGLPageButton>, 1},
    {KGLPageCrossFade_statics::typeNameVal, nullptr, kCreateObject<KGLPageCrossFade>, 1},
    {KGLPageRenderTree_statics::typeNameVal, nullptr, kCreateObject<KGLPageRenderTree>, 1},
    {KGLTextLabel_statics::typeNameVal, nullptr, kCreateObject<KGLTextLabel>, 1},
    {KGLTiledSprite_statics::typeNameVal, nullptr, kCreateObject<KGLTiledSprite>, 1},
    {KGLUpdatableTiledSprite_statics::typeNameVal, nullptr, kCreateObject<KGLUpdatableTiledSprite>, 1},
    {KGLTiledSprite2_statics::typeNameVal, nullptr, kCreateObject<KGLTiledSprite2>, 1},
    {KGLUpdatableTiledSprite2_statics::typeNameVal, nullptr, kCreateObject<KGLUpdatableTiledSprite2>, 1},
    {KGLScrollBar_statics::typeNameVal, nullptr, kCreateObject<KGLScrollBar>, 1},
    {KGLSlider_statics::typeNameVal, nullptr, kCreateObject<KGLSlider>, 1},
    {KGLToolbar_statics::typeNameVal, nullptr, kCreateObject<KGLToolbar>, 1},
    {KGLSegmentedControl_statics::typeNameVal, nullptr, kCreateObject<KGLSegmentedControl>, 1},
    {KGLProgressBar_statics::typeNameVal, nullptr, kCreateObject<KGLProgressBar>, 1},
    {KGLRotateRenderTree_statics::typeNameVal, nullptr, kCreateObject<KGLRotateRenderTree>, 1},
    {KGLTickedSlider_statics::typeNameVal, nullptr, kCreateObject<KGLTickedSlider>, 1},
};

}  // namespace

// Call it before asking the factory for one of these classes: the table is plain data, and nothing
// here registers it at load time. The function keeps no flag of its own, so the effect of a second
// call rests with the two calls it makes.
void registerKeControlsClasses() {
    // The back end goes first because order counts: among rows of equal priority for one
    // interface, the earlier one is the default.
    registerKeGLClasses();
    // A row whose name and creator belong to different classes would still compile, since all rows
    // have the same field types, and would file the wrong creator under that name. The rows stay
    // valid for the life of the program, because the list is a namespace-scope object.
    KClassFactory::shared()->registerTable(kRegistrations);
}
