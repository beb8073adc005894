// The pieces of the multi-monitor tests: a renderer that keeps the layers it is given and whether
// it was told to keep them apart, display configurations of local monitors, and an owner that
// answers a session's display configuration requests.
#pragma once

#include "GFXTestLayers.h"

#include "connection/MVLDesktopSize.h"
#include "connection/MVLPRenderer.h"
#include "connection/VLDisplayInfo.h"
#include "connection/VLPLayer.h"
#include "connection/VLRemoteConnection.h"
#include "core/KArray.h"
#include "core/KSelector.h"

#include <atomic>
#include <initializer_list>
#include <mutex>

namespace monitortest {

K_CLASS_STATICS(MonitorTestRenderer);

class MonitorTestRenderer
    : public KInheritsImplements1<KObject, MVLPRenderer, MonitorTestRenderer_statics::typeNameVal> {
public:
    bool isMerged() override { return m_merged; }
    void setIsMerged(bool merged) override { m_merged = merged; }
    KIntRect desktopRect() override {
        std::lock_guard<std::mutex> lock(m_lock);
        return m_desktop;
    }
    KIntRect setDesktopRect(KIntRect rect) override {
        std::lock_guard<std::mutex> lock(m_lock);
        m_desktop = rect;
        return rect;
    }
    void addLayer(VLPLayer* layer) override {
        std::lock_guard<std::mutex> lock(m_lock);
        m_layers->addObject(layer);
    }
    void removeLayer(VLPLayer* layer) override {
        std::lock_guard<std::mutex> lock(m_lock);
        m_layers->removeObject(layer);
    }
    void removeAllLayers() override {
        std::lock_guard<std::mutex> lock(m_lock);
        m_layers->removeAllObjects();
        removals++;
    }
    KSmartPtr<KArray> layers() override {
        std::lock_guard<std::mutex> lock(m_lock);
        return KArray::arrayWithArray(m_layers);
    }
    // The layer at `index` as the tests' shared layer, or null.
    KSmartPtr<gfxtest::GFXTestSharedLayer> sharedLayer(uint64_t index) {
        KSmartPtr<KArray> shown = layers();
        if (!shown || index >= shown->count())
            return nullptr;
        return KSmartPtr<gfxtest::GFXTestSharedLayer>(
            kQueryClass<gfxtest::GFXTestSharedLayer>(shown->objectPointerAtIndex(index)));
    }
    uint64_t layerCount() {
        KSmartPtr<KArray> shown = layers();
        return shown ? shown->count() : 0;
    }

    std::atomic<int> removals{0};

private:
    std::mutex m_lock;
    std::atomic<bool> m_merged{true};
    KIntRect m_desktop{0, 0, 0, 0};
    KSmartPtr<KMutableArray> m_layers = KMutableArray::array();
};

struct Monitor {
    int32_t id;
    KIntRect frame;
    KIntSize millimetres;
};

inline KSmartPtr<VLDisplayConfig> displayConfig(std::initializer_list<Monitor> monitors, int32_t mainID) {
    KSmartPtr<VLDisplayConfig> config = kNew<VLDisplayConfig>();
    for (const Monitor& m : monitors)
        config->addDisplay(kNew<VLDisplayInfo>(m.id, 0, nullptr, m.frame, m.frame, m.millimetres).get());
    config->mainDisplayID = mainID;
    return config;
}

// Two 1280 x 1024 monitors side by side, the left one (id 7, 338 x 270 mm) the main display, the
// right one id 9 (376 x 301 mm).
inline KSmartPtr<VLDisplayConfig> twoMonitors() {
    return displayConfig({{7, {0, 0, 1280, 1024}, {338, 270}}, {9, {1280, 0, 1280, 1024}, {376, 301}}}, 7);
}

K_CLASS_STATICS(DisplayConfigOwner);

// Answers every display configuration request of a connection with `config` (null: none).
class DisplayConfigOwner : public KInherits<KObject, DisplayConfigOwner_statics::typeNameVal> {
public:
    void observe(MVLDesktopSize* size) {
        size->monitorLayoutRequestObservers().addObserver(kSelector(this, &DisplayConfigOwner::requested));
    }
    void requested(VLRemoteConnection* connection) {
        requests++;
        if (MVLDesktopSize* size =
                kQueryClass<MVLDesktopSize>(static_cast<MObject*>(static_cast<KObject*>(connection))))
            size->setDisplayConfiguration(config.get());
    }
    KSmartPtr<VLDisplayConfig> config;
    std::atomic<int> requests{0};
};

}  // namespace monitortest
