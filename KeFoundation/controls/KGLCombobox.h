// The drop-down list: a button that shows the selected item's text over its background (drawn as
// a horizontal three-slice of its state texture); a click opens a list of rows below it, one
// button per item, hung in the notifier renderer so that it lies above every tree; choosing a row
// selects it, closes the list and performs the value-changed targets.
#pragma once

#include "controls/KGLButton.h"
#include "controls/KGLControlMesh.h"

#include "core/KArray.h"
#include "imaging/KColor.h"

class KGLTextLabel;

K_CLASS_STATICS(KGLCombobox);

enum KGLComboboxKey : int32_t {
    KGLKeyComboItems = 35,
    KGLKeyComboSelectedIndex = 36,
    KGLKeyComboOpen = 37,
};

class KGLCombobox : public KInherits<KGLButton, KGLCombobox_statics::typeNameVal> {
public:
    KGLCombobox();
    ~KGLCombobox() override;

    bool setValueForKey(KObject* value, int32_t key) override;
    KSmartPtr<KObject> valueForKey(int32_t key) override;
    void setRenderManager(KGLRenderManager* manager) override;
    KMatrix prepare(KGLPrepareInfo* info) override;
    void render(KGLRenderInfo* info) override;
    void setContentScaleNonatomic(float scale) override;
    void setThirdScaleNonatomic(float scale) override;
    bool hitWithMouseEvent(KGLMouseEvent* event) override;
    bool hitWithTabletEvent(KGLTabletEvent* event) override;
    void handleMouseEvent(KGLMouseEvent* event) override;
    void handleTabletEvent(KGLTabletEvent* event) override;
    void handleHiLevelEvent(KGLHiLevelEvent* event) override;
    void setFrameNonatomic(const KRect& frame) override;
    // The three-slice background's mesh, whose GPU buffer the destructor hands to the render side.
    const KGLControlMesh& mesh() const { return m_model; }
    void handleClick() override;
    void setNormalImageNonatomic(KBitmap* image, bool active) override;
    void setPushedImageNonatomic(KBitmap* image, bool active) override;
    void setDisabledImageNonatomic(KBitmap* image, bool active) override;
    void setHoverImageNonatomic(KBitmap* image, bool active) override;

    void setItems(KArray* items);
    KSmartPtr<KArray> items();
    void setSelectedIndex(int32_t index);
    int32_t selectedIndex();
    // An index outside the rows is refused: the previous one stays.
    void setSelectedIndexNonatomic(int32_t index);
    int32_t selectedIndexNonatomic() const { return m_selectedIndex; }
    void setOpen(bool open);
    bool isOpen();
    void setOpenNonatomic(bool open);
    bool isOpenNonatomic() const { return m_open; }

    KGLTextLabel* label() const { return m_label.get(); }
    KGLSceneObject* listContainer() const { return m_container.get(); }
    KGLButton* rowAtIndex(uint64_t index) const;
    uint64_t rowCount() const;
    KGLButton* hoveredItem() const { return m_hovered.get(); }
    TargetList& valueChangedTargets() { return m_valueChangedTargets; }

    // Row callbacks.
    void itemChosen(KGLControl* row);
    void itemCancelled(KGLControl* row);

    // Texture coordinate at which the three-slice splits the texture.
    float capFraction = 0.5f;

private:
    void rebuildItemButtons();
    void prepareContent();
    void layoutThreeSliceModel();
    // The three-slice background: the sprite's textured quad, moved to the frame but not scaled
    // to it, since the model already spans the frame.
    void drawBackground(KGLRenderInfo* info);
    void drawItemImages();
    void placeList();
    void markStale();
    KGLButton* rowHit(KGLMouseEvent* mouse, KGLTabletEvent* pen);
    void hoverRow(KGLButton* row, KPoint location);

    KSmartPtr<KGLTextLabel> m_label;
    KSmartPtr<KArray> m_items;
    KSmartPtr<KColor> m_listColor;
    KSmartPtr<KColor> m_highlightColor;
    int32_t m_selectedIndex = 0;
    bool m_layoutStale = false;
    bool m_itemImagesStale = false;
    bool m_open = false;
    KSmartPtr<KGLButton> m_hovered;
    KSmartPtr<KGLSceneObject> m_container;
    int64_t m_modelSize[4] = {0, 0, 0, 0};
    bool m_hasModel = false;
    KGLControlMesh m_model;
    TargetList m_valueChangedTargets;
};
