#include "VLGLDock.h"

#include "scene/KGLPrepareInfo.h"

#include <cmath>
#include <cstdlib>

namespace {

// Below this distance the offset snaps to its target.
constexpr double kSnapDistance = 0.9;
// Sizes crossed per second.
constexpr double kSpeed = 4;

void stepAxis(double& current, double target, double size, float timeDelta, bool& moved) {
    const double distance = target - current;
    if (std::fabs(distance) <= kSnapDistance) {
        current = target;
        return;
    }
    const double step = size * double(timeDelta) * kSpeed;
    current = distance > 0 ? std::min(current + step, target) : std::max(current - step, target);
    moved = true;
}

}  // namespace

bool VLGLDock::setTargetOffset(KPoint offset) {
    m_target = offset;
    const KIntSize size = textureSizeNonatomic();
    const int64_t ax = std::llabs(int64_t(std::trunc(offset.x)));
    const int64_t ay = std::llabs(int64_t(std::trunc(offset.y)));
    if (ax > size.width)
        m_target.x = offset.x > 0 ? double(size.width) : -double(size.width);
    const bool pastHalf = ay > size.height / 2 || ax > size.width / 2;
    if (ay > size.height)
        m_target.y = offset.y > 0 ? double(size.height) : -double(size.height);
    return pastHalf;
}

KMatrix VLGLDock::prepare(KGLPrepareInfo* info) {
    // The sprite's prepare publishes the view and world transforms our render pass draws with.
    KGLSprite::prepare(info);
    const KIntSize size = textureSizeNonatomic();
    bool moved = false;
    stepAxis(currentOffset.x, m_target.x, double(size.width), info->timeDelta, moved);
    stepAxis(currentOffset.y, m_target.y, double(size.height), info->timeDelta, moved);
    if (moved)
        info->needsAnotherFrame = true;
    return info->parentMatrix;
}

void VLGLDock::render(KGLRenderInfo* info) {
    if (std::trunc(currentOffset.x) == 0 && std::trunc(currentOffset.y) == 0)
        return;
    // Drawn shifted by the whole points of the offset; the frame itself stays where the owner put it.
    const KRect frame = frameNonatomic();
    KGLSprite::setFrameNonatomic(
        KRect{frame.x + std::round(currentOffset.x), frame.y + std::round(currentOffset.y), frame.width, frame.height});
    KGLSprite::render(info);
    KGLSprite::setFrameNonatomic(frame);
}
