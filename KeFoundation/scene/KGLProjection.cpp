/*
 * Projects each origin's local zero point through the projection and world matrices during a
 * prepare pass and hands the screen point to its listeners, which move flat content there and show
 * it. A projection hides itself at the start of its own prepare, so it has to be prepared before
 * its origins; an earlier report would be undone by that hide. The directed kind gathers three
 * reports before it places and turns its content. Origins come into being when the render manager
 * is set, and the destructor unhooks the projection from them.
 */
#include "scene/KGLProjection.h"

#include "scene/KGLPrepareInfo.h"

#include <algorithm>
#include <cmath>

// --- origin

KMatrix KGLProjectionOrigin::prepare(KGLPrepareInfo* info) {
    KMatrix world = KGLSceneObject::prepare(info);
    if (info->silencesProjectionOrigins || m_listeners.empty())
        return world;
    KMatrix mvp;
    KMatrix::multiply(mvp, info->projection, world);
    KVector point = KVector::origin();
    // A point on the eye plane (w = 0) or a pass without a viewport has no screen position: no
    // report, so the projections stay hidden rather than move to an infinite point.
    if (!mvp.projectVector(point, KSize{info->viewport.width, info->viewport.height}))
        return world;
    // projectVector was given just the viewport's size, so the viewport's own position is added
    // here, before the comparison with the frame.
    point.x += float(info->viewport.x);
    point.y += float(info->viewport.y);
    if (clipToVisibleRect) {
        const KRect& r = info->frame;
        if (point.x < r.x - 0.0001 || point.x > r.x + r.width + 0.0001 || point.y < r.y - 0.0001 ||
            point.y > r.y + r.height + 0.0001)
            return world;
    }
    KSmartPtr<KGLProjectionOrigin> self(this);
    // Listeners are called from a copy, so one that adds or removes listeners does not disturb the
    // loop; self keeps the origin alive meanwhile.
    std::vector<KSmartPtr<KGLProjectionListener>> listeners = m_listeners;
    for (const KSmartPtr<KGLProjectionListener>& listener : listeners)
        listener->perform(this, point);
    return world;
}

void KGLProjectionOrigin::addListener(KGLProjectionListener* listener) {
    if (listener)
        m_listeners.push_back(KSmartPtr<KGLProjectionListener>(listener));
}

void KGLProjectionOrigin::removeListenersWithTarget(KObject* target) {
    m_listeners.erase(
        std::remove_if(m_listeners.begin(), m_listeners.end(),
                       [target](const KSmartPtr<KGLProjectionListener>& l) { return l->targetIsEqual(target); }),
        m_listeners.end());
}

// --- projection

KGLProjection::KGLProjection() { setVisibleNonatomic(false); }

KGLProjection::~KGLProjection() {
    for (const KSmartPtr<KGLProjectionOrigin>& origin : m_listenedOrigins)
        origin->removeListenersWithTarget(this);
}

KSmartPtr<KGLProjectionOrigin> KGLProjection::makeListenedOrigin() {
    KSmartPtr<KGLProjectionOrigin> origin = kNew<KGLProjectionOrigin>();
    origin->setRenderManager(renderManager());
    origin->addListener(kSelector(this, &KGLProjection::originMoved));
    m_listenedOrigins.push_back(origin);
    return origin;
}

void KGLProjection::createOrigin() {
    KSmartPtr<KGLProjectionOrigin> origin = kNew<KGLProjectionOrigin>();
    origin->setRenderManager(renderManager());
    m_origin = origin;
}

void KGLProjection::setRenderManager(KGLRenderManager* manager) {
    KGLSceneObject::setRenderManager(manager);
    createOrigin();
    m_origin->addListener(kSelector(this, &KGLProjection::originMoved));
    m_listenedOrigins.push_back(m_origin);
}

KMatrix KGLProjection::prepare(KGLPrepareInfo* info) {
    setVisibleNonatomic(false);
    return KGLSceneObject::prepare(info);
}

void KGLProjection::placeAt(const KMatrix& rotation, float x, float y) {
    KMatrix t = rotation;
    // With roundingFlags 1 the point (10.6, 20.6) becomes (11, 20.6); with 3 it becomes (11, 21).
    t.m[12] = (roundingFlags & 1) ? float(std::round(double(x))) : x;
    t.m[13] = (roundingFlags & 2) ? float(std::round(double(y))) : y;
    t.m[14] = 0;
    setTransformNonatomic(t);
    setVisibleNonatomic(true);
}

void KGLProjection::originMoved(KGLProjectionOrigin*, const KVector& point) {
    if (subObjectsNonatomic()->count() == 0)
        return;
    placeAt(KMatrix(), point.x, point.y);
}

// --- directed projection

void KGLDirectedProjection::setRenderManager(KGLRenderManager* manager) {
    KGLProjection::setRenderManager(manager);
    m_origin->tag = 0;
    m_origin1 = makeListenedOrigin();
    m_origin1->tag = 1;
    m_origin2 = makeListenedOrigin();
    m_origin2->tag = 2;
}

KMatrix KGLDirectedProjection::prepare(KGLPrepareInfo* info) {
    m_reportCount = 0;
    return KGLProjection::prepare(info);
}

void KGLDirectedProjection::originMoved(KGLProjectionOrigin* origin, const KVector& point) {
    if (subObjectsNonatomic()->count() == 0)
        return;
    ++m_reportCount;
    if (origin && origin->tag >= 0 && origin->tag <= 2) {
        m_points[origin->tag].x = point.x;
        m_points[origin->tag].y = point.y;
    }
    // The count is of reports, not of distinct tags. Placement waits for the third, when all the
    // points belong to this pass.
    if (m_reportCount != 3)
        return;
    KVector d = KVector::subtract(m_points[2], m_points[1]);
    // Origins 1 and 2 on the same screen point give no direction: nothing is shown.
    if (KVector::squaredLength3(d) == 0.0f)
        return;
    KVector xAxis = KVector::vectorWithComponents(1, 0, 0, 1);
    float angle = KVector::angleTo(d, xAxis);
    // The z of the cross product is -d.y and picks the sign. For d = (0, 10) it is -10 and the
    // angle is negated; for d = (0, -10) it is 10 and the angle stays.
    if (!(KVector::cross3(d, xAxis).z > 0))
        angle = -angle;
    KMatrix rotation;
    rotation.initWithRotationZ(angle);
    placeAt(rotation, m_points[0].x, m_points[0].y);
}
