// The dark screen over the whole view while a connection is re-established (a spinner above one
// line of text, events stopped) or while the remote display sleeps (a still image, events pass).
#pragma once

#include "VLGLDimmer.h"
#include "VLGLSpinner.h"

class KGLTextLabel;

K_CLASS_STATICS(VLGLReconnectScreen);

class VLGLReconnectScreen : public KInherits<VLGLDimmer, VLGLReconnectScreen_statics::typeNameVal> {
public:
    VLGLReconnectScreen();
    ~VLGLReconnectScreen() override;
    void setDefaultsFromRenderManager(KGLRenderManager* manager) override;
    // The indicator above the text, the pair centred in the bounds; the screen covers them.
    void layoutInBounds(const KRect& bounds);

    VLGLSpinner* spinner() const { return m_spinner.get(); }
    KGLSprite* imageSprite() const { return m_imageSprite.get(); }
    KGLTextLabel* textLabel() const { return m_textLabel.get(); }
    // Set while the spinner is the indicator.
    bool showsSpinner = false;

private:
    KSmartPtr<VLGLSpinner> m_spinner;
    KSmartPtr<KGLSprite> m_imageSprite;
    KSmartPtr<KGLTextLabel> m_textLabel;
};
