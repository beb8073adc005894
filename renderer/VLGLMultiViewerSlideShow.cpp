/*
 * Drives the paging through two keys of its own: the period key stores a number, and the step key
 * turns one page and queues the next step. start() first drops a waiting step, so that one chain
 * of steps runs at a time. The chain keeps itself going through advance() and ends when the period
 * is not positive or no pager is set; start() is then needed to begin again.
 */
#include "VLGLMultiViewerSlideShow.h"

#include "controls/KGLPageRenderTree.h"
#include "controls/KGLPropertyAccess.h"
#include "scene/KGLAnimationCurve.h"
#include "scene/KGLStateTransactionEntry.h"

#include <algorithm>

namespace {
constexpr float kPageDuration = 0.25f;
}

VLGLMultiViewerSlideShow::VLGLMultiViewerSlideShow() = default;
VLGLMultiViewerSlideShow::~VLGLMultiViewerSlideShow() = default;

bool VLGLMultiViewerSlideShow::setValueForKey(KObject* value, int32_t key) {
    if (key == VLGLMultiViewerSlideShowKeyStep) {
        advance();
    } else if (key == VLGLMultiViewerSlideShowKeyPeriod) {
        KNumber* number = kQueryClass<KNumber>(static_cast<MObject*>(value));
        // A value that is no number gives 0, which makes the next step return without queuing
        // another.
        m_period = number ? number->floatValue() : 0.0f;
    }
    return true;
}

KSmartPtr<KObject> VLGLMultiViewerSlideShow::valueForKey(int32_t key) {
    if (key == VLGLMultiViewerSlideShowKeyPeriod)
        return KNumber::numberWithFloat(m_period);
    return nullptr;
}

void VLGLMultiViewerSlideShow::setPager(KGLPageRenderTree* pager) { m_pager = pager; }

void VLGLMultiViewerSlideShow::setPeriod(float seconds) {
    kglQueueValue(this, KNumber::numberWithFloat(seconds), VLGLMultiViewerSlideShowKeyPeriod);
}

float VLGLMultiViewerSlideShow::period() {
    return static_cast<float>(kglPendingDouble(this, VLGLMultiViewerSlideShowKeyPeriod, m_period));
}

void VLGLMultiViewerSlideShow::start() {
    stop();
    // period() is asked rather than m_period, so a period just queued by setPeriod() already
    // counts for the first delay.
    queueStep(period());
}

void VLGLMultiViewerSlideShow::stop() {
    KGLRenderManager* manager = renderManager();
    if (!manager)
        return;
    KLocker<KGLRenderManager> lock(*manager);
    // Queued steps not yet running are dropped as well as the one waiting out its delay.
    manager->removeTransactionsOfObjectForKey(this, VLGLMultiViewerSlideShowKeyStep);
    manager->stopAnimationsForKeyOfObject(this, VLGLMultiViewerSlideShowKeyStep, 3);
}

void VLGLMultiViewerSlideShow::advance() {
    if (m_period <= 0 || !m_pager)
        return;
    // A page tree that has not shown a page yet answers a negative page.
    const int64_t page = std::max<int64_t>(m_pager->currentPage(), 0);
    // Pages count from 0: of 5 pages, page 3 goes on to 4, while page 4 fails 5 < 5 and returns to
    // 0.
    if (page + 1 < m_pager->pageCount())
        m_pager->scrollToPage(page + 1, kPageDuration, 0);
    else
        m_pager->setCurrentPage(0, kPageDuration, 0);
    queueStep(m_period);
}

void VLGLMultiViewerSlideShow::queueStep(float delay) {
    KGLRenderManager* manager = renderManager();
    if (!manager || delay <= 0)
        return;
    KLocker<KGLRenderManager> lock(*manager);
    if (manager->isShutDown() || !manager->transactionsEnabled())
        return;
    // The entry carries no values and lasts 0 seconds after its delay; its end applies the step
    // key, which calls advance().
    manager->queueEntry(KGLStateTransactionEntry::entryWithAnimationAndCompletion(
        this, nullptr, nullptr, VLGLMultiViewerSlideShowKeyStep, false, 0, delay, true, KGLAnimationCurve::linear()));
}
