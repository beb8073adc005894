// Flat content pinned on screen to a point elsewhere in the scene. A projection origin placed in
// the scene reports, in each prepare pass, where it lands on screen; the projections listening to
// it move (and the directed kind turns) their content there. A projection whose origins did not
// report in a pass stays hidden for that frame.
//
// A listener is a selector bound to its projection without retaining it. The projection takes its
// listeners off every origin it ever listened to when it goes away, so an origin that stays in the
// scene never reports to a freed projection.
#pragma once

#include "scene/KGLSceneObject.h"

#include "core/KSelector.h"

#include <vector>

K_CLASS_STATICS(KGLProjectionOrigin);
K_CLASS_STATICS(KGLProjection);
K_CLASS_STATICS(KGLDirectedProjection);

class KGLProjectionOrigin;

typedef KSelectorMethod<KGLProjectionOrigin*, const KVector&> KGLProjectionListener;

class KGLProjectionOrigin : public KInherits<KGLSceneObject, KGLProjectionOrigin_statics::typeNameVal> {
public:
    KMatrix prepare(KGLPrepareInfo* info) override;
    void addListener(KGLProjectionListener* listener);
    void removeListenersWithTarget(KObject* target);
    size_t listenerCount() const { return m_listeners.size(); }
    bool clipToVisibleRect = false;

private:
    std::vector<KSmartPtr<KGLProjectionListener>> m_listeners;
};

class KGLProjection : public KInherits<KGLSceneObject, KGLProjection_statics::typeNameVal> {
public:
    KGLProjection();
    ~KGLProjection() override;
    void setRenderManager(KGLRenderManager* manager) override;
    KMatrix prepare(KGLPrepareInfo* info) override;
    bool preparesWhileHidden() override { return true; }
    virtual void originMoved(KGLProjectionOrigin* origin, const KVector& point);
    virtual void createOrigin();
    KGLProjectionOrigin* origin() const { return m_origin.get(); }
    // Bit 0 rounds x, bit 1 rounds y (halves away from zero).
    int32_t roundingFlags = 3;

protected:
    KSmartPtr<KGLProjectionOrigin> makeListenedOrigin();
    void placeAt(const KMatrix& rotation, float x, float y);

    KSmartPtr<KGLProjectionOrigin> m_origin;

private:
    std::vector<KSmartPtr<KGLProjectionOrigin>> m_listenedOrigins;
};

// Placed at origin 0's screen point and turned so that its x axis runs from origin 1's point
// towards origin 2's; shown only in frames in which all three reported.
class KGLDirectedProjection : public KInherits<KGLProjection, KGLDirectedProjection_statics::typeNameVal> {
public:
    void setRenderManager(KGLRenderManager* manager) override;
    KMatrix prepare(KGLPrepareInfo* info) override;
    void originMoved(KGLProjectionOrigin* origin, const KVector& point) override;
    KGLProjectionOrigin* origin1() const { return m_origin1.get(); }
    KGLProjectionOrigin* origin2() const { return m_origin2.get(); }

private:
    int32_t m_reportCount = 0;
    KVector m_points[3] = {KVector::origin(), KVector::origin(), KVector::origin()};
    KSmartPtr<KGLProjectionOrigin> m_origin1;
    KSmartPtr<KGLProjectionOrigin> m_origin2;
};
