/*
 * Runs the frame loop of a scene and carries property changes from the threads that request them
 * to the thread that renders. A change becomes an entry that passes through up to three tables:
 * requested, for a worker's open batch; main, for changes awaiting commit; and working, whose
 * entries are stepped once a frame until they finish. renderFrame applies the working table,
 * prepares the trees and draws them. One recursive mutex guards the tables. The same class hands
 * out picking colours and routes pointer, touch and high-level events, searching the trees from
 * front to back.
 */
#include "scene/KGLRenderManager.h"

#include "scene/KGLClock.h"
#include "scene/KGLContext.h"
#include "scene/KGLEvent.h"
#include "scene/KGLGestureRecognizer.h"
#include "scene/KGLRenderTree.h"
#include "scene/KGLRenderersHolder.h"
#include "scene/KGLSceneObject.h"
#include "scene/KGLShaderCreator.h"
#include "scene/KGLStateManager.h"
#include "scene/KGLValues.h"
#include "scene/KGLVertexRepo.h"
#include "scene/KGLView.h"

#include "core/KClassFactory.h"
#include "core/KLockedValue.h"
#include "core/KLog.h"
#include "core/KMainThread.h"
#include "core/KNull.h"
#include "core/KNumber.h"
#include "core/KString.h"
#include "core/KThread.h"
#include "imaging/KBitmap.h"
#include "imaging/KFont.h"
#include "imaging/MBitmapDrawing.h"

#include <algorithm>
#include <cmath>

namespace {

const char* const kModule = "GLRenderManager";

// Selects the hit test and the handler in the event search. The kind has to match the event's real
// class, because hitTest and handle cast the event without checking it.
enum SearchKind { kSearchMouse, kSearchTablet, kSearchHiLevel };

}  // namespace

// --- tables

template <typename Direct, typename Transacted>
void KGLRenderManager::changeLocked(const Direct& direct, const Transacted& transacted) {
    // The mutex stays held while either callable runs, so both may use the tables and the
    // functions that expect the lock. After shutdown neither runs and the change is dropped. With
    // transactions off, direct writes the value at once on the calling thread; otherwise
    // transacted queues it.
    KLocker<KRecursiveMutex> lock(m_mutex);
    if (m_shutDown)
        return;
    if (!m_transactionsEnabled) {
        direct();
        return;
    }
    transacted();
}

// A null item is ignored. An item added twice is stored twice, and is then called twice in each
// round.
template <class Item>
void KGLRenderManager::addObserverLocked(std::vector<KSmartPtr<Item>>& list, Item* item) {
    KLocker<KRecursiveMutex> lock(m_mutex);
    if (item)
        list.push_back(KSmartPtr<Item>(item));
}

// The list owns the entry, while the row for its key holds a plain pointer for quick lookup. The
// in-row flag records that the row still points at it; applyTransactions relies on that flag when
// it cleans the rows.
void KGLRenderManager::Table::append(KGLStateTransactionEntry* entry) {
    list.push_back(KSmartPtr<KGLStateTransactionEntry>(entry));
    rows[entry->key()].push_back(entry);
    entry->setInRow(true);
}

// Rows go first: releasing the list may free the entries, and the rows would then hold dangling
// pointers.
void KGLRenderManager::Table::clear() {
    for (auto& row : rows)
        row.clear();
    list.clear();
}

// --- creation

KGLRenderManager::KGLRenderManager() { m_freeColorRanges.push_back({1, 16777214}); }

KGLRenderManager::~KGLRenderManager() {
    m_renderStateResetHandlers.clear();
    m_fallbackHandlers.clear();
    m_pointerReleaseObservers.clear();
    m_hoverObservers.clear();
}

// The shader repository has to exist before setContext runs, because setContext returns before
// filling it when there is none.
KSmartPtr<KGLRenderManager> KGLRenderManager::create(KGLContext* context) {
    KSmartPtr<KGLRenderManager> manager = kNew<KGLRenderManager>();
    manager->m_holder = kNew<KGLRenderersHolder>();
    manager->m_holder->setRenderManager(manager);
    manager->m_shaderRepo = kNew<KGLShaderRepo>();
    manager->m_vertexRepo = kNew<KGLVertexRepo>();
    manager->setContext(context);
    return manager;
}

// A null context is ignored and the previous one stays. Otherwise the state manager is looked up
// again and the three scales are copied, so that they can still be answered from here without a
// context.
void KGLRenderManager::setContext(KGLContext* context) {
    if (!context)
        return;
    KLocker<KRecursiveMutex> lock(m_mutex);
    m_context = context;
    m_stateManager = KGLStateManager::stateManagerForContext(context);
    m_scales[0] = context->contextInfo.contentScale;
    m_scales[1] = context->contextInfo.guiScale;
    m_scales[2] = context->contextInfo.thirdScale;
    KSmartPtr<KClassFactory> factory = KClassFactory::shared();
    if (!factory || !m_shaderRepo)
        return;
    // Asks the class factory for each registered shader creator in turn and lets those for the
    // context's back end fill the repository. Creators for another back end are made and dropped
    // unused.
    int32_t count = factory->implementationCount(true, KGLShaderCreator_statics::typeNameVal);
    for (int32_t i = 0; i < count; ++i) {
        KSmartPtr<KObject> made = factory->createInstance(true, KGLShaderCreator_statics::typeNameVal, i);
        KGLShaderCreator* creator = kQueryClass<KGLShaderCreator>(made);
        if (creator && creator->backEndKind() == context->contextInfo.backEndKind)
            creator->createShaders(m_shaderRepo, context);
    }
}

bool KGLRenderManager::isShutDown() { return kLockedValue(m_mutex, m_shutDown); }

// --- frame loop

void KGLRenderManager::prepareFrame() {
    KSmartPtr<KMutableArray> trees(m_holder ? m_holder->renderTreesNonatomic() : nullptr);
    bool another = false;
    // In the loop below prepareTree stands to the left of the ||, so it is called for each visible
    // tree. The other way round, the first tree to ask for another frame would keep the later ones
    // from being prepared.
    if (trees)
        for (uint64_t i = 0; i < trees->count(); ++i)
            if (KGLRenderTree* tree = kQueryClass<KGLRenderTree>(trees->objectPointerAtIndex(i)))
                if (tree->isEffectivelyVisibleNonatomic())
                    another = tree->prepareTree(m_frameInterval) || another;
    if (m_notifier)
        another = m_notifier->prepareTree(m_frameInterval) || another;
    // renderFrame has already cleared the display flag when it calls this method, so the request
    // made here survives and makes the next call draw.
    if (another)
        setNeedsDisplay(true);
}

// Answers 1 when a frame was processed and 0 when there was nothing to draw. The order is fixed:
// apply the queued values, decide whether a frame is needed, prepare, then draw.
int32_t KGLRenderManager::renderFrame() {
    double now = kglClockNow();
    // The first frame and a frame after an idle call get an interval of 0. Otherwise animations
    // would jump by the time spent idle: after a pause of 5 the time delta would be 5 rather than
    // 0.
    if (m_lastFrameTime == 0 || m_idleLastFrame) {
        m_frameInterval = 0;
    } else {
        countFrame(now);
        m_frameInterval = float(now - m_lastFrameTime);
    }
    m_lastFrameTime = now;

    // This comes before the test below because applying entries may itself set m_needsDisplay, and
    // because it latches the continuous flag that the test reads.
    applyTransactions();
    {
        KLocker<KRecursiveMutex> lock(m_mutex);
        if (!m_needsDisplay && !m_continuousLatched) {
            m_idleLastFrame = true;
            return 0;
        }
        m_idleLastFrame = false;
        // Cleared before the trees are prepared, so a request made during preparation or drawing
        // counts for the next frame instead of being wiped at the end of this one.
        m_needsDisplay = false;
    }
    prepareFrame();
    // The local reference keeps the state manager alive to the end of the frame, even if shutdown
    // clears the member meanwhile.
    KSmartPtr<KGLStateManager> stateManager = m_stateManager;
    int32_t began = stateManager ? stateManager->beginFrame() : 0;
    // A nonzero answer from beginFrame skips the drawing, but endFrame is still called and the
    // method still answers 1. Without a state manager began is 0 and the trees are drawn.
    if (began == 0) {
        KSmartPtr<KMutableArray> trees(m_holder ? m_holder->renderTreesNonatomic() : nullptr);
        if (trees)
            for (uint64_t i = 0; i < trees->count(); ++i)
                if (KGLRenderTree* tree = kQueryClass<KGLRenderTree>(trees->objectPointerAtIndex(i)))
                    if (tree->isEffectivelyVisibleNonatomic())
                        tree->renderTree();
        if (m_notifier && m_notifier->isEffectivelyVisibleNonatomic())
            m_notifier->renderTree();
    }
    if (stateManager)
        stateManager->endFrame(0);
    return 1;
}

void KGLRenderManager::shutdown() {
    KSmartPtr<KGLStateManager> stateManager;
    {
        // The flag and the tables change under one lock, so a change arriving from another thread
        // is either queued before the tables are emptied or sees the flag and is dropped.
        KLocker<KRecursiveMutex> lock(m_mutex);
        m_shutDown = true;
        // Objects must not keep pointers to running entries that the tables are about to drop.
        for (const KSmartPtr<KGLStateTransactionEntry>& entry : m_workingPropTransactionHashTable.list)
            if (KGLObject* target = entry->target())
                if (target->runningEntryForKey(entry->key()) == entry.get())
                    target->removeRunningEntryForKey(entry->key());
        m_workingActive = false;
        m_batchOpen = false;
        m_workingPropTransactionHashTable.clear();
        m_mainPropTransactionHashTable.clear();
        m_propTransactionRequested.clear();
        m_pointerTarget = nullptr;
        m_hovered = nullptr;
        m_captures.clear();
        m_measuringBitmap = nullptr;
        // Left set on purpose of the check in scheduleCommit: with the flag up, that method
        // returns early and posts no further call to a manager that has shut down.
        m_commitScheduled = true;
        m_notifier = nullptr;
        m_holder = nullptr;
        m_shaderRepo = nullptr;
        m_vertexRepo = nullptr;
        m_batchLayoutObjects.clear();
        m_batchLayoutViews.clear();
        stateManager = m_stateManager;
        m_stateManager = nullptr;
    }
    // Runs after the mutex has been released. The local reference taken above keeps the state
    // manager alive although the member is already null.
    if (stateManager)
        stateManager->deleteAllResources();
}

// Frames are counted while the frame rate label is effectively visible; otherwise the method
// returns before it touches the counters.
void KGLRenderManager::countFrame(double now) {
    KGLSceneObject* label = m_notifier ? m_notifier->frameRateLabel(false) : nullptr;
    if (!label || !label->isEffectivelyVisibleNonatomic())
        return;
    // The frame that closes one window also opens the next. With frames at 0, 0.25, 0.5, 0.75 and
    // 1.0 the count is 5; the frame at 1.25 exceeds the limit of 1.0 and reports 5 / 1.25 = 4. The
    // count then restarts and that frame becomes its first.
    if (m_frameCount == 0) {
        m_frameRateWindowStart = now;
    } else if (now - m_frameRateWindowStart > 1.0) {
        m_frameRate = float(double(m_frameCount) / (now - m_frameRateWindowStart));
        m_notifier->showFrameRate(m_frameRate);
        m_frameCount = 0;
        m_frameRateWindowStart = now;
    }
    ++m_frameCount;
}

void KGLRenderManager::setFPSVisible(bool visible) {
    KSmartPtr<KGLRenderTree> notifier;
    {
        // The notifier is fetched under the mutex and used after its release, so the label is not
        // called with the manager locked by this method.
        KLocker<KRecursiveMutex> lock(m_mutex);
        notifier = m_notifier;
    }
    if (KGLSceneObject* label = notifier ? notifier->frameRateLabel(true) : nullptr)
        label->setVisible(visible);
}

bool KGLRenderManager::isFPSVisible() {
    KSmartPtr<KGLRenderTree> notifier;
    {
        KLocker<KRecursiveMutex> lock(m_mutex);
        notifier = m_notifier;
    }
    KGLSceneObject* label = notifier ? notifier->frameRateLabel(false) : nullptr;
    return label && label->isVisible();
}

void KGLRenderManager::setNeedsDisplay(bool needs) { kSetLockedValue(m_mutex, m_needsDisplay, needs); }

bool KGLRenderManager::needsDisplay() { return kLockedValue(m_mutex, m_needsDisplay); }

void KGLRenderManager::setRendersContinuously(bool continuous) { kSetLockedValue(m_mutex, m_continuous, continuous); }

bool KGLRenderManager::rendersContinuously() { return kLockedValue(m_mutex, m_continuous); }

void KGLRenderManager::setNotifierRenderer(KGLRenderTree* notifier) {
    KLocker<KRecursiveMutex> lock(m_mutex);
    m_notifier = notifier;
    if (notifier)
        notifier->setDefaultsFromRenderManager(this);
}

// --- scales

// Without a notifier renderer the scales are those of the context's display parameters, which
// its owner may change; the manager's own copy serves only while it has no context.
float KGLRenderManager::contentScale() {
    if (m_notifier)
        return m_notifier->contentScale();
    KLocker<KRecursiveMutex> lock(m_mutex);
    return m_context ? m_context->contextInfo.contentScale : m_scales[0];
}

float KGLRenderManager::guiScale() {
    if (m_notifier)
        return m_notifier->guiScale();
    KLocker<KRecursiveMutex> lock(m_mutex);
    return m_context ? m_context->contextInfo.guiScale : m_scales[1];
}

float KGLRenderManager::thirdScale() {
    if (m_notifier)
        return m_notifier->thirdScale();
    KLocker<KRecursiveMutex> lock(m_mutex);
    return m_context ? m_context->contextInfo.thirdScale : m_scales[2];
}

// Unlike contentScale, this reads the notifier's nonatomic value with the mutex held, and without
// a notifier it falls back to the manager's own copy rather than to the context's display
// parameters. The two methods after it work the same way.
float KGLRenderManager::notifierContentScale() {
    KLocker<KRecursiveMutex> lock(m_mutex);
    return m_notifier ? m_notifier->contentScaleNonatomic() : m_scales[0];
}

float KGLRenderManager::notifierGUIScale() {
    KLocker<KRecursiveMutex> lock(m_mutex);
    return m_notifier ? m_notifier->guiScaleNonatomic() : m_scales[1];
}

float KGLRenderManager::notifierThirdScale() {
    KLocker<KRecursiveMutex> lock(m_mutex);
    return m_notifier ? m_notifier->thirdScaleNonatomic() : m_scales[2];
}

// One of the three scales: kept here, in the context's display parameters, and in every tree and
// the notifier, recursively.
void KGLRenderManager::setScale(int index, float KGLDisplayParameters::*parameter,
                                void (KGLSceneObject::*setRecursively)(float), float scale) {
    {
        // The manager's copy and the context's parameter change together under the mutex. The
        // trees are walked after its release, over the list that renderTrees answers.
        KLocker<KRecursiveMutex> lock(m_mutex);
        m_scales[index] = scale;
        if (m_context)
            m_context->contextInfo.*parameter = scale;
    }
    KSmartPtr<KArray> trees = renderTrees();
    for (uint64_t i = 0; trees && i < trees->count(); ++i)
        if (KGLSceneObject* tree = kQueryClass<KGLSceneObject>(trees->objectPointerAtIndex(i)))
            (tree->*setRecursively)(scale);
    if (m_notifier)
        (m_notifier.get()->*setRecursively)(scale);
}

// The index, the display parameter and the recursive setter have to name the same scale. The slots
// of m_scales are 0 for content, 1 for GUI and 2 for the third, the order in which setContext
// fills them.
void KGLRenderManager::setContentScale(float scale) {
    setScale(0, &KGLDisplayParameters::contentScale, &KGLSceneObject::setContentScaleRecursively, scale);
}

void KGLRenderManager::setGUIScale(float scale) {
    setScale(1, &KGLDisplayParameters::guiScale, &KGLSceneObject::setGUIScaleRecursively, scale);
}

void KGLRenderManager::setThirdScale(float scale) {
    setScale(2, &KGLDisplayParameters::thirdScale, &KGLSceneObject::setThirdScaleRecursively, scale);
}

// --- fonts and text

KSmartPtr<KFont> KGLRenderManager::scaledFont(KFont* font, float a, float b) {
    // The size is multiplied by both factors: size 12 with factors 2 and 1.5 gives 36. When the
    // product is exactly 1, as with 2 and 0.5, the same font comes back and no new one is made. A
    // null font gives null.
    if (!font)
        return nullptr;
    if (a * b == 1.0f)
        return KSmartPtr<KFont>(font);
    return KFont::fontWithSize(font, font->size() * a * b);
}

// The factors apply to y alone, so the arguments cannot be swapped freely. With x of size 24, y of
// size 12, a = 2 and b = 1 the sizes agree. Differences below 0.1 are tolerated, since scaled
// sizes are seldom exact. Two null fonts are equal; one null font is not equal to a real one.
bool KGLRenderManager::fontsEqualAtScale(KFont* x, KFont* y, float a, float b) {
    if (!x && !y)
        return true;
    if (!x || !y)
        return false;
    return KObject::objectsEqual(x->name(), y->name()) && x->style() == y->style() &&
           std::fabs(x->size() - y->size() * a * b) < 0.1f;
}

// Runs f on a drawing surface and answers its result, or none when no surface is to be had. The
// result is stored so that the bitmap can be unlocked before returning, which is why f has to
// return a value.
template <class F>
auto KGLRenderManager::withDrawing(KBitmap* bitmap, F f, decltype(f(nullptr)) none) -> decltype(f(nullptr)) {
    // A bitmap supplied by the caller is locked just around f, and the manager's mutex is not
    // taken on this path.
    if (bitmap) {
        MBitmapDrawing* drawing = kQueryClass<MBitmapDrawing>(static_cast<MObject*>(bitmap));
        if (!drawing)
            return none;
        bitmap->lock();
        auto result = f(drawing);
        bitmap->unlock();
        return result;
    }
    // The manager's own measuring bitmap is shared by all callers that pass none, so the mutex is
    // held until f is done. The bitmap is made on first need at 1 by 1. If making it fails, the
    // member stays null and the next call tries again.
    KLocker<KRecursiveMutex> lock(m_mutex);
    if (!m_measuringBitmap) {
        m_measuringBitmap = KBitmap::platformBitmapWithFormat(0, m_stateManager ? m_stateManager->context() : nullptr);
        if (m_measuringBitmap)
            m_measuringBitmap->resize(1, 1);
    }
    KBitmap* own = m_measuringBitmap.get();
    MBitmapDrawing* drawing = own ? kQueryClass<MBitmapDrawing>(static_cast<MObject*>(own)) : nullptr;
    if (!drawing)
        return none;
    own->lock();
    auto result = f(drawing);
    own->unlock();
    return result;
}

KSize KGLRenderManager::measureTextInBitmap(KString* text, KFont* font, KBitmap* bitmap) {
    return measureTextWithBoundsInBitmap(text, font, 0, bitmap, 1000000, 1000000);
}

KSize KGLRenderManager::measureTextWithBoundsInBitmap(KString* text, KFont* font, int32_t flags, KBitmap* bitmap,
                                                      double maximumWidth, double maximumHeight) {
    return withDrawing(
        bitmap, [&](MBitmapDrawing* d) { return d->textSizeInBox(text, font, flags, maximumWidth, maximumHeight); },
        KSize{0, 0});
}

KRect KGLRenderManager::textLineRectInBitmap(KString* text, KFont* font, KBitmap* bitmap) {
    return withDrawing(
        bitmap, [&](MBitmapDrawing* d) { return d->textBounds(text, font); }, KRect{0, 0, 0, 0});
}

void KGLRenderManager::characterAdvancesInBitmap(KString* text, KFont* font, KBitmap* bitmap,
                                                 KCharacterAdvances* result) {
    // The true returned by the callable is there for withDrawing, which needs a value to store.
    // Without a drawing surface result is left as the caller passed it.
    withDrawing(
        bitmap,
        [&](MBitmapDrawing* d) {
            d->characterAdvances(text, font, result);
            return true;
        },
        false);
}

// --- queueing

void KGLRenderManager::queueLocked(KGLStateTransactionEntry* entry) {
    // Expects the mutex to be held. While a batch is open, a worker's changes wait in the
    // requested table until commitTransaction. The main thread's changes pass the batch by and are
    // scheduled at once, so an open batch does not hold them back.
    if (m_batchOpen && !KThread::isMainThread()) {
        m_propTransactionRequested.append(entry);
        return;
    }
    m_mainPropTransactionHashTable.append(entry);
    scheduleCommit();
}

void KGLRenderManager::queueEntry(KGLStateTransactionEntry* entry) {
    if (!entry)
        return;
    // Keeps the entry alive through the call, even if the caller's reference is not the last one
    // or writing the value lets go of it.
    KSmartPtr<KGLStateTransactionEntry> keep(entry);
    changeLocked(
        [entry] {
            // Key 0 names no value to write on the target, so with transactions off such an entry
            // does nothing here.
            if (entry->key() == 0)
                return;
            if (KGLObject* target = entry->target())
                target->setValueForKey(entry->rawValue(), entry->key());
        },
        [this, entry] { queueLocked(entry); });
}

// A null object or a key outside 0 to kGLPropertyKeyCount - 1 is silently ignored; the key later
// indexes the rows, which are not range-checked there.
void KGLRenderManager::addPropertyTransaction(KGLObject* object, KObject* value, int32_t key) {
    if (!object || key < 0 || key >= kGLPropertyKeyCount)
        return;
    // Without transactions a missing value arrives as the empty value a queued entry would carry.
    changeLocked([&] { object->setValueForKey(value ? value : static_cast<KObject*>(KNull::null().get()), key); },
                 [&] { queueLocked(KGLStateTransactionEntry::entryWithValue(object, value, key)); });
}

void KGLRenderManager::addAnimatedPropertyTransaction(KGLObject* object, KObject* fromValue, KObject* toValue,
                                                      int32_t key, bool continuesFromCurrent, float duration,
                                                      float delay, bool replacesRunning) {
    if (!object || key < 0 || key >= kGLPropertyKeyCount)
        return;
    // With transactions off the object jumps straight to the final value. The start value,
    // duration and delay then play no part.
    changeLocked([&] { object->setValueForKey(toValue ? toValue : static_cast<KObject*>(KNull::null().get()), key); },
                 [&] {
                     queueLocked(KGLStateTransactionEntry::entryWithAnimation(
                         object, fromValue, toValue, key, continuesFromCurrent, duration, delay, replacesRunning));
                 });
}

// Bypasses the requested and main tables, so the animation needs no commit and can begin even from
// inside a step of applyTransactions. Unlike the queueing methods, it also refuses key 0.
void KGLRenderManager::startAnimationDirectly(KGLObject* object, KObject* toValue, int32_t key,
                                              const KGLAnimationCurve& curve, float duration, float delay) {
    if (!object || key <= 0 || key >= kGLPropertyKeyCount)
        return;
    changeLocked([&] { object->setValueForKey(toValue, key); },
                 [&] {
                     // applyTransactions looks at the working table just when this flag is set, so
                     // an entry put there directly has to raise it.
                     m_workingActive = true;
                     // An object that already animates this key has its running entry redirected
                     // to the new value. A second entry would leave two of them writing the same
                     // property in each frame.
                     if (KGLStateTransactionEntry* running = object->runningEntryForKey(key)) {
                         running->continueFromEntry(nullptr, toValue, false, curve, duration, delay);
                         return;
                     }
                     KSmartPtr<KGLStateTransactionEntry> entry =
                         KGLStateTransactionEntry::entryWithAnimationAndCompletion(object, nullptr, toValue, key, false,
                                                                                   duration, delay, true, curve);
                     // The working table owns the entry, and the object is told about it so that
                     // the next call for the same key finds it as the running one.
                     m_workingPropTransactionHashTable.append(entry);
                     object->addRunningEntry(entry);
                 });
}

// Takes an entry that the caller has prepared and puts it in the working table as it is. Entries
// without a target, with key 0 or with a key out of range are ignored.
void KGLRenderManager::startEntryDirectly(KGLStateTransactionEntry* entry) {
    if (!entry || entry->key() <= 0 || entry->key() >= kGLPropertyKeyCount)
        return;
    KSmartPtr<KGLStateTransactionEntry> keep(entry);
    KGLObject* object = entry->target();
    if (!object)
        return;
    changeLocked([&] { object->setValueForKey(entry->rawValue(), entry->key()); },
                 [&] {
                     m_workingActive = true;
                     m_workingPropTransactionHashTable.append(entry);
                     object->addRunningEntry(entry);
                 });
}

void KGLRenderManager::releaseOnRenderSide(KObject* object) {
    if (!object)
        return;
    // The entry is declared before the lock, so on the early return below it is destroyed after
    // the mutex has been released. Whatever its destruction sets off then does not run under the
    // manager's lock.
    KSmartPtr<KGLStateTransactionEntry> entry = KGLStateTransactionEntry::entryReleasingObject(object);
    KLocker<KRecursiveMutex> lock(m_mutex);
    if (m_shutDown || !m_transactionsEnabled)
        return;
    queueLocked(entry);
}

// --- lookups

KGLStateTransactionEntry* KGLRenderManager::newestInRow(Table& table, KGLObject* object, int32_t key, bool trace,
                                                        const char* name) {
    // New entries are added at the end of a row, and moves between tables keep that order, so
    // walking backwards meets the newest first. The answer is a plain pointer into the table,
    // valid while the caller holds the mutex.
    std::vector<KGLStateTransactionEntry*>& row = table.rows[key];
    if (trace) {
        logMessage(kModule, nullptr, kLogDebug, "Traversing %s", name);
        logMessage(kModule, nullptr, kLogDebug, "Transaction count for key %d is %d", key, int32_t(row.size()));
    }
    for (size_t i = row.size(); i-- > 0;) {
        if (trace)
            logMessage(kModule, nullptr, kLogDebug, "Transaction entry %d is %x", int32_t(i),
                       uint32_t(reinterpret_cast<uintptr_t>(row[i])));
        if (row[i]->target() == object) {
            if (trace)
                logMessage(kModule, nullptr, kLogDebug, "Transaction acceptor matched");
            return row[i];
        }
    }
    return nullptr;
}

// Expects the mutex to be held. The tables are searched from the latest stage to the earliest:
// requested, main, working. A change just queued therefore hides an older one that is still being
// applied. found tells the caller whether any entry supplied the value.
KSmartPtr<KObject> KGLRenderManager::pendingLookup(KGLObject* object, int32_t key, bool* found) {
    *found = false;
    if (key < 0 || key >= kGLPropertyKeyCount)
        return nullptr;
    Table* tables[3] = {m_batchOpen ? &m_propTransactionRequested : nullptr, &m_mainPropTransactionHashTable,
                        &m_workingPropTransactionHashTable};
    const char* names[3] = {"m_propTransactionRequested", "m_mainPropTransactionHashTable",
                            "m_workingPropTransactionHashTable"};
    for (int t = 0; t < 3; ++t) {
        if (!tables[t])
            continue;
        KGLStateTransactionEntry* entry = newestInRow(*tables[t], object, key, m_tracing, names[t]);
        if (!entry)
            continue;
        // An entry without a value does not end the search; the next table is tried. Older entries
        // in the same row are not consulted, because newestInRow answers just one.
        KSmartPtr<KObject> value = entry->value();
        if (value) {
            *found = true;
            return value;
        }
    }
    return nullptr;
}

// Answers the value the object is going to have: a pending one if there is any, otherwise the
// stored one. After shutdown or with transactions off the object is asked directly.
KSmartPtr<KObject> KGLRenderManager::valueForKey(KGLObject* object, int32_t key) {
    KLocker<KRecursiveMutex> lock(m_mutex);
    KSmartPtr<KObject> value;
    if (m_shutDown || !m_transactionsEnabled) {
        value = object->valueForKey(key);
    } else {
        bool found = false;
        value = pendingLookup(object, key, &found);
        if (!found)
            value = object->valueForKey(key);
    }
    // Just numbers pass. If the newest pending value is an array, the answer is null; such values
    // are read through pendingObjectForKey.
    if (!kQueryClass<KNumber>(value))
        return nullptr;
    return value;
}

// Does not fall back to the object's stored value: null means that nothing usable is pending, or
// that the manager has shut down or runs without transactions.
KSmartPtr<KObject> KGLRenderManager::pendingObjectForKey(KGLObject* object, int32_t key) {
    KLocker<KRecursiveMutex> lock(m_mutex);
    if (m_shutDown || !m_transactionsEnabled)
        return nullptr;
    bool found = false;
    return pendingLookup(object, key, &found);
}

KSmartPtr<KMutableArray> KGLRenderManager::pendingValueForKey(KGLObject* object, int32_t key) {
    KSmartPtr<KObject> value = pendingObjectForKey(object, key);
    return KSmartPtr<KMutableArray>(kQueryClass<KMutableArray>(value));
}

bool KGLRenderManager::isAnimatingKeyOfObject(KGLObject* object, int32_t key) {
    KLocker<KRecursiveMutex> lock(m_mutex);
    if (!m_transactionsEnabled || key < 0 || key >= kGLPropertyKeyCount)
        return false;
    Table* tables[3] = {m_batchOpen ? &m_propTransactionRequested : nullptr, &m_mainPropTransactionHashTable,
                        &m_workingPropTransactionHashTable};
    for (Table* table : tables) {
        if (!table)
            continue;
        // An active entry in any of the tables counts, so the answer can be true before the change
        // has been committed and before its first step.
        for (KGLStateTransactionEntry* entry : table->rows[key])
            if (entry->target() == object && entry->isActive())
                return true;
    }
    return false;
}

void KGLRenderManager::forEachActiveEntry(KGLObject* object, int32_t key, bool takeOutOfRow, int32_t mode,
                                          bool atOnce) {
    // Visits the tables from the earliest change to the latest, the reverse of a lookup, so that
    // when entries are finished at once the newest change is handled last.
    KLocker<KRecursiveMutex> lock(m_mutex);
    if (!m_transactionsEnabled || m_shutDown || key < 0 || key >= kGLPropertyKeyCount)
        return;
    // Holds the object while its entries are finished, since they may carry the last references to
    // it.
    KSmartPtr<KGLObject> keep(object);
    Table* tables[3] = {&m_workingPropTransactionHashTable, &m_mainPropTransactionHashTable,
                        m_batchOpen ? &m_propTransactionRequested : nullptr};
    for (Table* table : tables) {
        if (!table)
            continue;
        std::vector<KGLStateTransactionEntry*>& row = table->rows[key];
        // The matches are gathered first because finishing an entry may change the row being read.
        // The pointers stay usable since the table's list still owns the entries. Mode
        // KGLEntryDone also takes entries that are no longer active.
        std::vector<KGLStateTransactionEntry*> matching;
        for (KGLStateTransactionEntry* entry : row)
            if (entry->target() == object && (mode == KGLEntryDone || entry->isActive()))
                matching.push_back(entry);
        for (KGLStateTransactionEntry* entry : matching) {
            if (atOnce)
                entry->finishWithMode(mode);
            else
                entry->setState(mode);
            if (takeOutOfRow) {
                // The position is looked up again instead of being remembered, as earlier finishes
                // and removals may have shifted the row.
                auto found = std::find(row.begin(), row.end(), entry);
                if (found != row.end())
                    row.erase(found);
                // From here on lookups no longer find the entry, but the list keeps it until a
                // step in applyTransactions reports it finished.
                entry->setInRow(false);
                // An entry that leaves the tables while it runs stops being its object's running
                // entry too; otherwise the object would keep it after the list has let it go.
                if (object->runningEntryForKey(key) == entry)
                    object->removeRunningEntryForKey(key);
            }
        }
    }
}

// Changes the state and no more. The entries stay in their rows, where lookups can still find
// them, and the next step acts on the new state.
void KGLRenderManager::stopAnimationsForKeyOfObject(KGLObject* object, int32_t key, int32_t mode) {
    forEachActiveEntry(object, key, false, mode, false);
}

// Finishes the entries within this call and takes them out of their rows, so a lookup that follows
// no longer meets them.
void KGLRenderManager::finishAnimationsForKeyOfObject(KGLObject* object, int32_t key, int32_t mode) {
    forEachActiveEntry(object, key, true, mode, true);
}

// Marks the entries as done without calling finishWithMode. KGLEntryDone makes the walk include
// inactive entries too, so no entry of this object remains in the key's rows.
void KGLRenderManager::removeTransactionsOfObjectForKey(KGLObject* object, int32_t key) {
    forEachActiveEntry(object, key, true, KGLEntryDone, false);
}

// Counts the owning lists, not the rows, so an entry that has left its row but still awaits its
// last step is included. Each pointer may be null when its count is not wanted.
void KGLRenderManager::tableCounts(size_t* requested, size_t* main, size_t* working) {
    KLocker<KRecursiveMutex> lock(m_mutex);
    if (requested)
        *requested = m_propTransactionRequested.list.size();
    if (main)
        *main = m_mainPropTransactionHashTable.list.size();
    if (working)
        *working = m_workingPropTransactionHashTable.list.size();
}

void KGLRenderManager::setTransactionTracing(bool tracing) { kSetLockedValue(m_mutex, m_tracing, tracing); }

// --- batches and commits

void KGLRenderManager::beginTransaction(bool suspendLayout) {
    KLocker<KRecursiveMutex> lock(m_mutex);
    if (!m_transactionsEnabled)
        return;
    // Batches do not nest: a second begin commits the first batch and opens a new one. That commit
    // may switch automatic layout on again, which is why the suspension comes after it.
    if (m_batchOpen)
        commitTransaction(suspendLayout);
    if (suspendLayout)
        m_automaticLayout = false;
    m_batchOpen = true;
}

void KGLRenderManager::commitTransaction(bool resumeLayout) {
    KLocker<KRecursiveMutex> lock(m_mutex);
    if (!m_transactionsEnabled || !m_batchOpen)
        return;
    // Moves the batch behind what the main table already holds. The order matters, because lookups
    // take the last entry in a row as the newest. Rows and list are moved together, and since the
    // entries stay in a row their in-row flags remain right.
    for (int32_t key = 0; key < kGLPropertyKeyCount; ++key) {
        std::vector<KGLStateTransactionEntry*>& row = m_propTransactionRequested.rows[key];
        m_mainPropTransactionHashTable.rows[key].insert(m_mainPropTransactionHashTable.rows[key].end(), row.begin(),
                                                        row.end());
        row.clear();
    }
    m_mainPropTransactionHashTable.list.insert(m_mainPropTransactionHashTable.list.end(),
                                               m_propTransactionRequested.list.begin(),
                                               m_propTransactionRequested.list.end());
    m_propTransactionRequested.list.clear();
    m_batchOpen = false;
    // Layout requests that workers made during the batch were held back, because the values they
    // depend on were not yet committed. They are passed on now that these values have reached the
    // main table.
    if (!m_batchLayoutObjects.empty()) {
        for (const KSmartPtr<KGLSceneObject>& object : m_batchLayoutObjects)
            object->setNeedsLayoutNonatomic(true);
        m_batchLayoutObjects.clear();
        m_layoutPending = true;
        scheduleCommit();
    }
    if (!m_batchLayoutViews.empty()) {
        for (const KSmartPtr<KGLView>& view : m_batchLayoutViews)
            view->setNeedsRedrawNonatomic(true);
        m_batchLayoutViews.clear();
        m_layoutPending = true;
        scheduleCommit();
    }
    if (resumeLayout)
        m_automaticLayout = true;
    scheduleCommit();
}

void KGLRenderManager::setTransactionsEnabled(bool enabled) {
    // Switching off applies what is queued, and applying is the main thread's work: a worker's
    // request is carried there.
    if (!KThread::isMainThread()) {
        KSmartPtr<KSelector> call = kBind(this, &KGLRenderManager::setTransactionsEnabled, enabled);
        performSelectorOnMainThread(call, false);
        return;
    }
    KLocker<KRecursiveMutex> lock(m_mutex);
    if (!enabled && m_transactionsEnabled) {
        // An open batch is closed here too: with transactions off it could never be committed,
        // and the changes queued in it would be lost.
        m_batchOpen = false;
        for (int32_t key = 0; key < kGLPropertyKeyCount; ++key) {
            std::vector<KGLStateTransactionEntry*>& row = m_propTransactionRequested.rows[key];
            m_mainPropTransactionHashTable.rows[key].insert(m_mainPropTransactionHashTable.rows[key].end(), row.begin(),
                                                            row.end());
            row.clear();
        }
        m_mainPropTransactionHashTable.list.insert(m_mainPropTransactionHashTable.list.end(),
                                                   m_propTransactionRequested.list.begin(),
                                                   m_propTransactionRequested.list.end());
        m_propTransactionRequested.list.clear();
        // Both steps run before the flag goes down: the first moves the queued entries to the
        // working table, the second steps them once. Animations that are not finished stay there
        // and are stepped by later frames, since applyTransactions does not look at
        // m_transactionsEnabled.
        commitRequestedTransactions();
        applyTransactions();
    }
    m_transactionsEnabled = enabled;
}

bool KGLRenderManager::transactionsEnabled() { return kLockedValue(m_mutex, m_transactionsEnabled); }

bool KGLRenderManager::isInTransaction() { return kLockedValue(m_mutex, m_batchOpen); }

void KGLRenderManager::setNeedsLayoutForObject(KGLSceneObject* object) {
    if (!object)
        return;
    KLocker<KRecursiveMutex> lock(m_mutex);
    if (m_shutDown)
        return;
    // A request from a worker inside a batch waits for commitTransaction, along with the batch's
    // values. A request from the main thread, or one made outside a batch, takes effect at once
    // and schedules the layout.
    if (!m_batchOpen || KThread::isMainThread()) {
        object->setNeedsLayoutNonatomic(true);
        m_layoutPending = true;
        scheduleCommit();
    } else {
        m_batchLayoutObjects.push_back(KSmartPtr<KGLSceneObject>(object));
    }
}

void KGLRenderManager::setNeedsLayoutForView(KGLView* view) {
    if (!view)
        return;
    KLocker<KRecursiveMutex> lock(m_mutex);
    if (m_shutDown)
        return;
    // The same rule as for scene objects, except that the view is marked for redraw rather than
    // for layout.
    if (!m_batchOpen || KThread::isMainThread()) {
        view->setNeedsRedrawNonatomic(true);
        m_layoutPending = true;
        scheduleCommit();
    } else {
        m_batchLayoutViews.push_back(KSmartPtr<KGLView>(view));
    }
}

void KGLRenderManager::scheduleCommit() {
    KLocker<KRecursiveMutex> lock(m_mutex);
    // The flag folds many requests into one posted call: a loop that queues 100 changes on a
    // worker posts once if no commit runs meanwhile. layoutAndCommit lowers the flag again.
    if (m_commitScheduled)
        return;
    m_commitScheduled = true;
    // The posted call retains the manager until it has run.
    KSmartPtr<KSelector> call = kBind(this, &KGLRenderManager::layoutAndCommit);
    performSelectorOnMainThread(call, false);
}

void KGLRenderManager::layoutAndCommit() {
    if (!KThread::isMainThread()) {
        // Called off the main thread: the commit is moved there, never run here.
        KSmartPtr<KSelector> call = kBind(this, &KGLRenderManager::layoutAndCommit);
        performSelectorOnMainThread(call, false);
        return;
    }
    KLocker<KRecursiveMutex> lock(m_mutex);
    if (!m_commitScheduled || m_shutDown)
        return;
    // Lowered before the layout runs, so that changes made from here on can schedule a new commit
    // instead of being taken for part of this one.
    m_commitScheduled = false;
    // While layout is suspended m_layoutPending stays set, so the work is not forgotten; it is
    // done in the first commit after automatic layout has been switched on again.
    if (m_automaticLayout && m_layoutPending) {
        // Cleared before the trees are laid out, so a layout requested during the walk stays
        // pending for the next round.
        m_layoutPending = false;
        KSmartPtr<KArray> trees = renderTrees();
        for (uint64_t i = 0; trees && i < trees->count(); ++i)
            if (KGLSceneObject* tree = kQueryClass<KGLSceneObject>(trees->objectPointerAtIndex(i)))
                tree->layoutIfNeeded();
        if (m_notifier)
            m_notifier->layoutIfNeeded();
    }
    // Follows the layout so that property changes queued by the layout itself go out with this
    // same commit.
    commitRequestedTransactions();
}

void KGLRenderManager::commitRequestedTransactions() {
    if (!KThread::isMainThread()) {
        KSmartPtr<KSelector> call = kBind(this, &KGLRenderManager::commitRequestedTransactions);
        performSelectorOnMainThread(call, false);
        return;
    }
    KLocker<KRecursiveMutex> lock(m_mutex);
    if (m_mainPropTransactionHashTable.list.empty())
        return;
    // Active even when every row is empty: an entry finished at once has left its row but still
    // needs its last step to leave the list.
    m_workingActive = true;
    for (int32_t key = 0; key < kGLPropertyKeyCount; ++key) {
        std::vector<KGLStateTransactionEntry*>& row = m_mainPropTransactionHashTable.rows[key];
        if (row.empty())
            continue;
        // Appended behind the entries already being worked on, which keeps the newest change at
        // the end of its row as newestInRow expects.
        m_workingPropTransactionHashTable.rows[key].insert(m_workingPropTransactionHashTable.rows[key].end(),
                                                           row.begin(), row.end());
        row.clear();
        // A burst of changes should not tie up memory in each key's row. A row that grew to a
        // capacity of 64 gives it back, while one of 16 keeps it for the next commit.
        if (row.capacity() > 17)
            row.shrink_to_fit();
    }
    m_workingPropTransactionHashTable.list.insert(m_workingPropTransactionHashTable.list.end(),
                                                  m_mainPropTransactionHashTable.list.begin(),
                                                  m_mainPropTransactionHashTable.list.end());
    m_mainPropTransactionHashTable.list.clear();
}

void KGLRenderManager::applyTransactions() {
    // Values reach objects on the thread that renders, never on a worker.
    if (!KThread::isMainThread()) {
        KSmartPtr<KSelector> call = kBind(this, &KGLRenderManager::applyTransactions);
        performSelectorOnMainThread(call, false);
        return;
    }
    KLocker<KRecursiveMutex> lock(m_mutex);
    bool changed = false;
    if (m_workingActive) {
        bool touched[kGLPropertyKeyCount] = {false};
        // Finished entries stay alive until their rows no longer point at them.
        std::vector<KSmartPtr<KGLStateTransactionEntry>> finished;
        finished.reserve(m_workingPropTransactionHashTable.list.size());
        size_t keep = 0;
        // The list is read anew at every index: a step may start animations directly.
        for (size_t i = 0; i < m_workingPropTransactionHashTable.list.size(); ++i) {
            // The entry is moved out of the list and held locally during its step. If the step
            // starts an animation, the list may grow and reallocate, and a reference into it would
            // then be invalid. Entries added that way are reached later in this same loop.
            KSmartPtr<KGLStateTransactionEntry> entry = std::move(m_workingPropTransactionHashTable.list[i]);
            // Decides whether applying this entry calls for a redraw. Entries with key 0 do not,
            // nor do keys for which the target sees to its own frame. It is asked before the step,
            // while the entry is still unfinished.
            if (entry->key() != 0 && !(entry->target() && entry->target()->asksForItsOwnFrame(entry->key())))
                changed = true;
            if (entry->step()) {
                // Finished entries are just marked here, and each touched row is cleaned once
                // after the loop. This avoids a search of the row for each entry.
                entry->setInRow(false);
                touched[entry->key()] = true;
                finished.push_back(std::move(entry));
            } else {
                // Unfinished entries close the gaps in order. With A, B and C, of which B
                // finishes, A goes to slot 0 and C to slot 1, and the list is cut to 2. keep does
                // not pass i, so no unread entry is overwritten.
                m_workingPropTransactionHashTable.list[keep++] = std::move(entry);
            }
        }
        m_workingPropTransactionHashTable.list.resize(keep);
        for (int32_t key = 0; key < kGLPropertyKeyCount; ++key) {
            if (!touched[key])
                continue;
            std::vector<KGLStateTransactionEntry*>& row = m_workingPropTransactionHashTable.rows[key];
            // Drops the pointers to the entries marked above. They are still alive here, held by
            // finished, so reading their flag is valid.
            row.erase(std::remove_if(row.begin(), row.end(), [](KGLStateTransactionEntry* e) { return !e->inRow(); }),
                      row.end());
        }
        m_workingActive = !m_workingPropTransactionHashTable.list.empty();
    }
    if (changed)
        m_needsDisplay = true;
    // renderFrame tests the latched copy, so a switch of continuous rendering takes effect when
    // the next frame applies its transactions.
    m_continuousLatched = m_continuous;
}

// --- trees and children

KSmartPtr<KArray> KGLRenderManager::renderTrees() {
    // The holder is retained under the mutex and asked after its release. Without a holder, as
    // after shutdown, the answer is an empty array rather than null, which callers such as
    // searchTrees count on.
    KSmartPtr<KGLRenderersHolder> holder;
    {
        KLocker<KRecursiveMutex> lock(m_mutex);
        holder = m_holder;
    }
    if (!holder)
        return KSmartPtr<KArray>(KMutableArray::array().get());
    return holder->renderTrees();
}

// Repeated edits of one list share a single pending array. Adding A queues a copy of the current
// list that then receives A; adding B finds this copy and extends it. The current list is left
// alone until the entry is applied, so the rendering side does not see it change halfway. Meant to
// run under changeLocked.
KSmartPtr<KMutableArray> KGLRenderManager::editableArray(KGLObject* object, int32_t key, KArray* current) {
    KSmartPtr<KMutableArray> pending = pendingValueForKey(object, key);
    if (pending)
        return pending;
    KSmartPtr<KMutableArray> copy = KMutableArray::arrayWithArray(current);
    addPropertyTransaction(object, copy, key);
    return copy;
}

// Applies one edit to the list of render trees. With direct tree changes on, or transactions off,
// the holder's current list is edited itself; otherwise the edit goes to the pending copy.
template <typename Edit>
void KGLRenderManager::editRenderTrees(const Edit& edit) {
    if (!m_holder)
        return;
    if (m_directTreeChanges) {
        edit(m_holder->renderTreesNonatomic());
        return;
    }
    changeLocked(
        [&] { edit(m_holder->renderTreesNonatomic()); },
        [&] { edit(editableArray(m_holder, KGLHolderKeyRenderTrees, m_holder->renderTreesNonatomic()).get()); });
}

void KGLRenderManager::addRenderTree(KGLRenderTree* tree) {
    if (!tree)
        return;
    editRenderTrees([tree](KMutableArray* trees) { trees->addObject(tree); });
}

void KGLRenderManager::removeRenderTree(KGLRenderTree* tree) {
    if (!tree)
        return;
    editRenderTrees([tree](KMutableArray* trees) { trees->removeObject(tree); });
}

void KGLRenderManager::removeAllRenderTrees() {
    if (!m_holder)
        return;
    if (m_directTreeChanges) {
        m_holder->renderTreesNonatomic()->removeAllObjects();
        return;
    }
    changeLocked([this] { m_holder->renderTreesNonatomic()->removeAllObjects(); },
                 [this] {
                     // A list already pending is emptied in place, which also discards trees added
                     // to it but not yet applied. Otherwise an empty array is queued to replace
                     // the current list.
                     KSmartPtr<KMutableArray> pending = pendingValueForKey(m_holder, KGLHolderKeyRenderTrees);
                     if (pending)
                         pending->removeAllObjects();
                     else
                         addPropertyTransaction(m_holder, KMutableArray::array(), KGLHolderKeyRenderTrees);
                 });
}

template <typename Direct, typename Transacted>
void KGLRenderManager::editChildren(const Direct& direct, const Transacted& transacted) {
    // Direct tree changes edit the children themselves, as they do the list of render trees.
    if (m_directTreeChanges) {
        // This path does not pass through changeLocked, so the shutdown test made there has to be
        // made here.
        if (!isShutDown())
            direct();
        return;
    }
    changeLocked(direct, transacted);
}

void KGLRenderManager::addSubObjectToObject(KGLSceneObject* parent, KGLSceneObject* child) {
    editChildren([&] { parent->addSubObjectNonatomic(child); },
                 [&] { editableArray(parent, KGLKeySubObjects, parent->subObjectsNonatomic())->addObject(child); });
}

void KGLRenderManager::addSubObjectsToObject(KGLSceneObject* parent, KArray* children) {
    editChildren(
        [&] {
            for (uint64_t i = 0; i < children->count(); ++i)
                if (KGLSceneObject* child = kQueryClass<KGLSceneObject>(children->objectPointerAtIndex(i)))
                    parent->addSubObjectNonatomic(child);
        },
        [&] { editableArray(parent, KGLKeySubObjects, parent->subObjectsNonatomic())->addObjectsFromArray(children); });
}

void KGLRenderManager::removeSubObjectFromObject(KGLSceneObject* parent, KGLSceneObject* child) {
    editChildren([&] { parent->removeSubObjectNonatomic(child); },
                 [&] { editableArray(parent, KGLKeySubObjects, parent->subObjectsNonatomic())->removeObject(child); });
}

// Queues a new empty array without looking for a pending one. Being the newest entry of its key,
// it is what editableArray finds next, so children added afterwards go into the empty list.
void KGLRenderManager::removeAllSubObjectsOfObject(KGLSceneObject* parent) {
    editChildren([&] { parent->removeAllSubObjectsNonatomic(); },
                 [&] { addPropertyTransaction(parent, KMutableArray::array(), KGLKeySubObjects); });
}

KSmartPtr<KGLSceneObject> KGLRenderManager::parentOfObject(KGLSceneObject* object) {
    // Answers the parent an object will have once the queued changes are applied. With
    // transactions off or after shutdown the stored parent is the answer.
    KLocker<KRecursiveMutex> lock(m_mutex);
    if (!m_transactionsEnabled || m_shutDown)
        return KSmartPtr<KGLSceneObject>(object->parentNonatomic());
    Table* tables[3] = {m_batchOpen ? &m_propTransactionRequested : nullptr, &m_mainPropTransactionHashTable,
                        &m_workingPropTransactionHashTable};
    for (Table* table : tables) {
        if (!table)
            continue;
        std::vector<KGLStateTransactionEntry*>& row = table->rows[KGLKeySubObjects];
        // Child lists are searched from the newest to the oldest. When an object moves from A to
        // B, the list queued for A no longer holds it while the one for B does, so B is answered
        // before either has been applied.
        for (size_t i = row.size(); i-- > 0;) {
            KGLStateTransactionEntry* entry = row[i];
            KArray* children = kQueryClass<KArray>(entry->rawValue());
            // A stopped or finished entry no longer says where the object goes.
            if (entry->state() == KGLEntryActive && children && children->containsObject(object))
                return KSmartPtr<KGLSceneObject>(kQueryClass<KGLSceneObject>(entry->target()));
        }
    }
    // No queued list claims the object, so the stored parent is considered. It counts just while
    // its own list of children still holds the object; otherwise the answer is null.
    KSmartPtr<KGLSceneObject> parent(object->parentNonatomic());
    if (parent) {
        KSmartPtr<KArray> siblings = parent->subObjects();
        if (siblings->containsObject(object))
            return parent;
    }
    return nullptr;
}

// --- observers

void KGLRenderManager::addRenderStateResetHandler(KSelector* handler) {
    addObserverLocked(m_renderStateResetHandlers, handler);
}

void KGLRenderManager::addHiLevelFallbackHandler(HiLevelFallbackHandler* handler) {
    addObserverLocked(m_fallbackHandlers, handler);
}

void KGLRenderManager::addPointerReleaseObserver(KSelector* observer) {
    addObserverLocked(m_pointerReleaseObservers, observer);
}

void KGLRenderManager::addHoverObserver(HoverObserver* observer) { addObserverLocked(m_hoverObservers, observer); }

namespace {

// Erases each selector bound to the target, including duplicates, and keeps the order of the rest.
template <class List>
void removeWithTarget(List& list, KObject* target) {
    list.erase(std::remove_if(list.begin(), list.end(), [target](const auto& s) { return s->targetIsEqual(target); }),
               list.end());
}

}  // namespace

// Clears the target out of all four observer lists under one lock. A hover or pointer release
// round already running works on its own copy and may still reach the target.
void KGLRenderManager::removeObserversWithTarget(KObject* target) {
    KLocker<KRecursiveMutex> lock(m_mutex);
    removeWithTarget(m_renderStateResetHandlers, target);
    removeWithTarget(m_fallbackHandlers, target);
    removeWithTarget(m_pointerReleaseObservers, target);
    removeWithTarget(m_hoverObservers, target);
}

void KGLRenderManager::performRenderStateResetHandlers() {
    for (const KSmartPtr<KSelector>& handler : kLockedValue(m_mutex, m_renderStateResetHandlers))
        handler->perform();
}

void KGLRenderManager::performHiLevelFallbackHandlers(KGLHiLevelEvent* event) {
    for (const KSmartPtr<HiLevelFallbackHandler>& handler : kLockedValue(m_mutex, m_fallbackHandlers))
        handler->perform(event);
}

// --- colour identifiers

void KGLRenderManager::allocateColorIDs(uint32_t count, KGLSceneObject* object, std::vector<uint32_t>& out) {
    // The numbers come from the end of the last free range, so taking them is a matter of
    // shortening it. out always gets count places; those that could not be filled when the ranges
    // ran out stay 0, which stands for no number.
    KLocker<KRecursiveMutex> lock(m_mutex);
    out.assign(count, 0);
    uint32_t filled = 0;
    while (filled < count && !m_freeColorRanges.empty()) {
        std::pair<uint64_t, uint64_t>& range = m_freeColorRanges.back();
        uint64_t k = std::min<uint64_t>(count - filled, range.second);
        // Ranges are pairs of start and length. From the initial range (1, 16777214) a request for
        // 3 gives first = 1 + 16777214 - 3 = 16777212, so the numbers 16777212 to 16777214 are
        // handed out and (1, 16777211) remains.
        uint64_t first = range.first + range.second - k;
        for (uint64_t i = 0; i < k; ++i)
            out[filled++] = uint32_t(first + i);
        // One table change for the whole run.
        if (m_holder)
            m_holder->setColorTableEntries(uint32_t(first), uint32_t(k), object);
        range.second -= k;
        if (range.second == 0)
            m_freeColorRanges.pop_back();
    }
}

// Keeps the free ranges sorted by start, with neighbours merged, so that the list stays short. The
// caller holds the mutex and passes a range that is not free already.
void KGLRenderManager::addFreeColorIDRange(uint64_t start, uint64_t length) {
    auto& ranges = m_freeColorRanges;
    auto at = std::lower_bound(ranges.begin(), ranges.end(), std::make_pair(start, uint64_t(0)));
    size_t index = size_t(at - ranges.begin());
    // The range continues the one before it and may also close the gap to the one after. With (1,
    // 4) and (8, 3) free, returning 5 to 7 first gives (1, 7); that now ends where 8 begins, so
    // the two become (1, 10) and the second is erased.
    if (index > 0 && ranges[index - 1].first + ranges[index - 1].second == start) {
        ranges[index - 1].second += length;
        if (index < ranges.size() && ranges[index - 1].first + ranges[index - 1].second == ranges[index].first) {
            ranges[index - 1].second += ranges[index].second;
            ranges.erase(ranges.begin() + long(index));
        }
        return;
    }
    // The range touches just the one after it, which is extended downwards: (8, 3) with 5 to 7
    // returned becomes (5, 6). Its place in the order does not change.
    if (index < ranges.size() && start + length == ranges[index].first) {
        ranges[index].first = start;
        ranges[index].second += length;
        return;
    }
    ranges.insert(ranges.begin() + long(index), std::make_pair(start, length));
}

void KGLRenderManager::releaseColorIDs(const std::vector<uint32_t>& colors) {
    KLocker<KRecursiveMutex> lock(m_mutex);
    if (m_shutDown)
        return;
    // 0 stands for a number that could not be handed out and is none, and a number listed twice
    // would come back twice: the free ranges would then overlap and hand it to two objects.
    std::vector<uint32_t> sorted;
    sorted.reserve(colors.size());
    for (uint32_t color : colors)
        if (color != 0)
            sorted.push_back(color);
    std::sort(sorted.begin(), sorted.end());
    sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
    // Splits the sorted numbers into runs. An input of 7, 5, 0, 6, 9, 5 has become 5, 6, 7, 9 and
    // is returned as the ranges (5, 3) and (9, 1).
    size_t i = 0;
    while (i < sorted.size()) {
        size_t j = i + 1;
        while (j < sorted.size() && sorted[j] == sorted[j - 1] + 1)
            ++j;
        // One table change for each run of consecutive numbers.
        if (m_holder)
            m_holder->removeColorTableEntries(sorted[i], uint32_t(j - i));
        addFreeColorIDRange(sorted[i], j - i);
        i = j;
    }
}

std::vector<std::pair<uint64_t, uint64_t>> KGLRenderManager::freeColorRanges() {
    KLocker<KRecursiveMutex> lock(m_mutex);
    return m_freeColorRanges;
}

// Needs at least three readable bytes at pixel. The number is written to colorOut, if given, even
// when no object belongs to it.
KGLSceneObject* KGLRenderManager::objectForPickedColor(const uint8_t* pixel, uint32_t* colorOut) {
    // The first byte is the lowest: the bytes 1, 2, 0 give 1 + 2 * 256 = 513. This has to stay the
    // reverse of colorForColorID.
    uint32_t id = uint32_t(pixel[0]) | uint32_t(pixel[1]) << 8 | uint32_t(pixel[2]) << 16;
    if (colorOut)
        *colorOut = id;
    KLocker<KRecursiveMutex> lock(m_mutex);
    return m_holder ? m_holder->objectForColor(id) : nullptr;
}

// Spreads the low 24 bits over red, green and blue, lowest byte first. 513 becomes 1/255, 2/255
// and 0, which an eight-bit target stores as the bytes 1, 2, 0. Alpha is 1 so that the colour is
// not blended away.
KGLColorFloat KGLRenderManager::colorForColorID(uint32_t id) {
    return KGLColorFloat{float(id & 255) / 255.0f, float((id >> 8) & 255) / 255.0f, float((id >> 16) & 255) / 255.0f,
                         1.0f};
}

// --- events

void KGLRenderManager::sendHover(KGLSceneObject* object, int32_t state, double x, double y) {
    // Null is accepted so that callers can pass m_hovered without testing whether anything is
    // hovered.
    if (!object)
        return;
    KSmartPtr<KGLSceneObject> keep(object);
    KSmartPtr<KGLHoverEvent> hover = KGLHoverEvent::eventWithState(state, KPoint{x, y});
    object->handleHiLevelEvent(hover);
}

void KGLRenderManager::setHoveredObject(KGLSceneObject* object) {
    KSmartPtr<KGLSceneObject> previous = m_hovered;
    // Observers run from a copy of the list, so they may add or remove observers. They are called
    // before m_hovered changes; during the calls the member still names the previous object, which
    // the local reference keeps alive.
    std::vector<KSmartPtr<HoverObserver>> observers = m_hoverObservers;
    for (const KSmartPtr<HoverObserver>& observer : observers)
        observer->perform(object, previous.get());
    m_hovered = object;
}

void KGLRenderManager::setPointerTarget(KGLSceneObject* target) {
    // The previous target hears of its loss while it is still the target, even when the same
    // object is set again. Release observers are called just when the target becomes null, and by
    // then the member has been changed.
    KSmartPtr<KGLSceneObject> previous = m_pointerTarget;
    if (previous)
        previous->handlePointerTargetLoss();
    m_pointerTarget = target;
    if (!target) {
        std::vector<KSmartPtr<KSelector>> observers = m_pointerReleaseObservers;
        for (const KSmartPtr<KSelector>& observer : observers)
            observer->perform();
    }
}

KGLSceneObject* KGLRenderManager::capturedObjectForEventClass(const char* className) {
    for (auto& capture : m_captures)
        if (capture.first == className)
            return capture.second.get();
    return nullptr;
}

namespace {

bool hitTest(KGLSceneObject* object, KGLEvent* event, int kind) {
    switch (kind) {
    case kSearchMouse:
        return object->hitWithMouseEvent(static_cast<KGLMouseEvent*>(event));
    case kSearchTablet:
        return object->hitWithTabletEvent(static_cast<KGLTabletEvent*>(event));
    default:
        return object->hitWithHoverEvent(static_cast<KGLHiLevelEvent*>(event));
    }
}

void handle(KGLSceneObject* object, KGLEvent* event, int kind) {
    switch (kind) {
    case kSearchMouse:
        object->handleMouseEvent(static_cast<KGLMouseEvent*>(event));
        break;
    case kSearchTablet:
        object->handleTabletEvent(static_cast<KGLTabletEvent*>(event));
        break;
    default:
        object->handleHiLevelEvent(static_cast<KGLHiLevelEvent*>(event));
        break;
    }
}

}  // namespace

// The front-most, deepest hit object is asked first; a decline goes to the child behind, then to
// the parent. Answers the object that took the event, or null.
KGLSceneObject* KGLRenderManager::searchObject(KGLSceneObject* object, KGLEvent* event, int kind, bool& carryOn) {
    if (!carryOn || !object)
        return nullptr;
    if (!object->isEffectivelyVisible() || !object->userInteractionsEnabled())
        return nullptr;
    // A miss cuts off the whole branch: children are not asked when their parent is not hit, even
    // if they reach beyond it.
    if (!hitTest(object, event, kind))
        return nullptr;
    KSmartPtr<KArray> children = object->subObjects();
    for (uint64_t i = children->count(); i-- > 0 && carryOn;)
        if (KGLSceneObject* taker =
                searchObject(kQueryClass<KGLSceneObject>(children->objectPointerAtIndex(i)), event, kind, carryOn))
            return taker;
    if (!carryOn)
        return nullptr;
    KSmartPtr<KGLSceneObject> keep(object);
    handle(object, event, kind);
    // A handler declines by setting passedOn. The flag is cleared after being read, so the next
    // object asked starts from an event that has not been declined.
    carryOn = event->passedOn;
    event->passedOn = false;
    return carryOn ? nullptr : object;
}

// Trees are searched from the last to the first, as children are, so the one drawn last is asked
// first.
KGLSceneObject* KGLRenderManager::searchTrees(KGLEvent* event, int kind) {
    KSmartPtr<KArray> trees = renderTrees();
    bool carryOn = true;
    for (uint64_t i = trees->count(); i-- > 0 && carryOn;)
        if (KGLSceneObject* taker =
                searchObject(kQueryClass<KGLSceneObject>(trees->objectPointerAtIndex(i)), event, kind, carryOn))
            return taker;
    return nullptr;
}

void KGLRenderManager::dispatchEvent(KGLEvent* event) {
    if (!event)
        return;
    // Holds the event until dispatch is over, even if a handler lets go of the last other
    // reference.
    KSmartPtr<KGLEvent> keep(event);
    if (KGLMultiTouchEvent* touches = kQueryClass<KGLMultiTouchEvent>(static_cast<MObject*>(event))) {
        dispatchMultiTouchEvent(touches);
    } else if (KGLMouseEvent* mouse = kQueryClass<KGLMouseEvent>(static_cast<MObject*>(event))) {
        if (KSmartPtr<KGLRenderTree> notifier = kLockedValue(m_mutex, m_notifier))
            notifier->setPointerLocation(mouse->location);
        dispatchMouseEvent(mouse);
    } else if (KGLTabletEvent* tablet = kQueryClass<KGLTabletEvent>(static_cast<MObject*>(event))) {
        if (KSmartPtr<KGLRenderTree> notifier = kLockedValue(m_mutex, m_notifier))
            notifier->setPointerLocation(tablet->location());
        dispatchTabletEvent(tablet);
    } else if (KGLHiLevelEvent* hi = kQueryClass<KGLHiLevelEvent>(static_cast<MObject*>(event))) {
        dispatchHiLevelEvent(hi);
    }
}

void KGLRenderManager::dispatchMouseEvent(KGLMouseEvent* event) {
    dispatchPointerEvent(event, event->type == KGLMouseMove, event->location.x, event->location.y, false);
}

void KGLRenderManager::dispatchTabletEvent(KGLTabletEvent* event) {
    const KPoint where = event->location();
    dispatchPointerEvent(event, event->isMoveEvent(), where.x, where.y, true);
}

void KGLRenderManager::dispatchPointerEvent(KGLEvent* event, bool isMove, double x, double y, bool tablet) {
    int kind = tablet ? kSearchTablet : kSearchMouse;
    // With a pointer target set, pointer events go to it wherever they land and the trees are not
    // searched. The local reference keeps the target alive if a handler replaces it.
    if (KSmartPtr<KGLSceneObject> target = m_pointerTarget) {
        if (isMove) {
            if (hitTest(target, event, kind)) {
                bool already = m_hovered == target;
                sendHover(target, already ? KGLEventChanged : KGLEventBegan, x, y);
                if (!already) {
                    // The new object hears its begin before the old one hears its end, and the
                    // observers are told after both. The search branch below keeps the same order.
                    sendHover(m_hovered, KGLEventEnded, x, y);
                    setHoveredObject(target);
                }
            } else if (m_hovered == target) {
                sendHover(target, KGLEventEnded, x, y);
                setHoveredObject(nullptr);
            }
        }
        handle(target, event, kind);
        // The target's decline has no effect: the event is not offered to anyone else.
        event->passedOn = false;
        return;
    }
    KSmartPtr<KGLSceneObject> taker(searchTrees(event, kind));
    if (taker) {
        // A press or another event that is not a move leaves the hover state alone when an object
        // takes it.
        if (!isMove)
            return;
        if (m_hovered == taker) {
            sendHover(taker, KGLEventChanged, x, y);
        } else {
            sendHover(taker, KGLEventBegan, x, y);
            sendHover(m_hovered, KGLEventEnded, x, y);
            setHoveredObject(taker);
        }
        return;
    }
    // Nothing took the event, so the hover ends. This applies to events of any type, not just to
    // moves.
    if (m_hovered) {
        sendHover(m_hovered, KGLEventEnded, x, y);
        setHoveredObject(nullptr);
    }
}

void KGLRenderManager::dispatchHiLevelEvent(KGLHiLevelEvent* event) {
    // The render side draws the picking trees and hands the event to what lies under it.
    if (event->usesColorPicking) {
        if (m_holder)
            addPropertyTransaction(m_holder, event, KGLHolderKeyPickingEvent);
        return;
    }
    if (event->className() == KGLMouseOverWindowEvent_statics::typeNameVal) {
        // Entering the window is treated as a mouse move to the same place, so the usual search
        // finds the object to hover. The states after it, up to KGLEventEnded, are told to the
        // pointer target and end the hover.
        if (event->state == KGLEventBegan) {
            dispatchEvent(KGLMouseEvent::moveEventWithLocation(event->location));
            return;
        }
        if (event->state <= KGLEventEnded) {
            if (KSmartPtr<KGLSceneObject> target = m_pointerTarget)
                target->handleHiLevelEvent(event);
            if (m_hovered) {
                sendHover(m_hovered, KGLEventEnded, event->location.x, event->location.y);
                setHoveredObject(nullptr);
            }
            return;
        }
    }
    const char* name = event->className();
    for (size_t i = 0; i < m_captures.size(); ++i) {
        if (m_captures[i].first != name)
            continue;
        KSmartPtr<KGLSceneObject> captured = m_captures[i].second;
        // The capture is dropped before the handler runs, because the handler may itself change
        // m_captures and the index would then no longer be valid.
        if (event->state == KGLEventEnded)
            m_captures.erase(m_captures.begin() + long(i));
        captured->handleHiLevelEvent(event);
        event->passedOn = false;
        return;
    }
    // The object that takes the first event of a class captures the rest. If A takes the begin,
    // later changes and the end go to A even when they lie outside it. An event that has already
    // ended starts no capture.
    KGLSceneObject* taker = searchTrees(event, kSearchHiLevel);
    if (taker && event->state != KGLEventEnded)
        m_captures.push_back({name, KSmartPtr<KGLSceneObject>(taker)});
}

// Wraps one touch in an event of its own that still carries the full touch count, and answers
// whether the object accepted it. The decline is recorded on the wrapper, so the original event is
// not marked.
bool KGLRenderManager::deliverTouch(KGLSceneObject* object, KGLMultiTouchEvent* event, uint64_t index) {
    KSmartPtr<KGLMultiTouchEvent> single =
        KGLMultiTouchEvent::eventWithTouch(event->touchAtIndex(index), event->touchCount);
    KSmartPtr<KGLSceneObject> keep(object);
    object->handleTouchEvent(single);
    bool accepted = !single->passedOn;
    single->passedOn = false;
    return accepted;
}

void KGLRenderManager::dispatchTouchToObject(KGLSceneObject* object, KGLMultiTouchEvent* event, uint64_t index,
                                             std::vector<KSmartPtr<KGLSceneObject>>& receivers, bool& carryOn) {
    if (!carryOn || !object || !object->isEffectivelyVisible() || !object->userInteractionsEnabled())
        return;
    KGLTouch* touch = event->touchAtIndex(index);
    bool hit = touch && object->hitWithTouch(touch);
    // For touch 0 a branch is also searched when another touch of the event hits the object. That
    // opens the way to its children; the object itself is still offered the touch just when this
    // touch hits it.
    bool search = hit || (index == 0 && event->indexOfFirstTouchHitting(object) != -1);
    if (!search)
        return;
    KSmartPtr<KArray> children = object->subObjects();
    for (uint64_t i = children->count(); i-- > 0 && carryOn;)
        dispatchTouchToObject(kQueryClass<KGLSceneObject>(children->objectPointerAtIndex(i)), event, index, receivers,
                              carryOn);
    if (!carryOn || !hit)
        return;
    bool isReceiver = std::find(receivers.begin(), receivers.end(), object) != receivers.end();
    // An object that already received a touch of this event becomes the owner of this one without
    // being asked again. The search ends here, as it does after an acceptance.
    if (isReceiver) {
        touch->setOwner(object);
        carryOn = false;
        return;
    }
    if (deliverTouch(object, event, index)) {
        touch->setOwner(object);
        receivers.push_back(KSmartPtr<KGLSceneObject>(object));
        carryOn = false;
    }
}

void KGLRenderManager::dispatchMultiTouchEvent(KGLMultiTouchEvent* event) {
    std::vector<KSmartPtr<KGLSceneObject>> receivers;
    // An object that captures the touch sequence takes every further touch once it owns one.
    KSmartPtr<KGLSceneObject> capturer;
    for (uint64_t i = 0; i < event->count() && !capturer; ++i)
        if (KGLTouch* touch = event->touchAtIndex(i))
            if (touch->owner() && touch->owner()->capturesTouchSequence)
                capturer = touch->owner();
    for (uint64_t i = 0; i < event->count(); ++i) {
        KGLTouch* touch = event->touchAtIndex(i);
        if (!touch)
            continue;
        if (!touch->owner() && capturer)
            touch->setOwner(capturer);
        if (KSmartPtr<KGLSceneObject> owner = KSmartPtr<KGLSceneObject>(touch->owner())) {
            // The answer is ignored: an owner keeps its touch even when it declines an update. It
            // is listed as a receiver once, however many touches it owns.
            deliverTouch(owner, event, i);
            if (std::find(receivers.begin(), receivers.end(), owner) == receivers.end())
                receivers.push_back(owner);
            continue;
        }
        KSmartPtr<KArray> trees = renderTrees();
        bool carryOn = true;
        for (uint64_t t = trees->count(); t-- > 0 && carryOn;)
            dispatchTouchToObject(kQueryClass<KGLSceneObject>(trees->objectPointerAtIndex(t)), event, i, receivers,
                                  carryOn);
        // A touch accepted just now can make its owner the capturer, so the touches after it in
        // this same event go there without a search.
        if (touch->owner() && touch->owner()->capturesTouchSequence)
            capturer = touch->owner();
    }
    // Recognizers run once all touches have been assigned, so each sees the whole event with its
    // owners settled.
    for (const KSmartPtr<KGLSceneObject>& receiver : receivers) {
        KSmartPtr<KMutableArray> recognizers(receiver->gestureRecognizers());
        if (!recognizers)
            continue;
        int32_t threshold = -1;
        // Iterates over a copy, because a recognizer may change the receiver's list while it
        // handles the touches.
        KSmartPtr<KArray> snapshot = KMutableArray::arrayWithArray(recognizers);
        for (uint64_t r = 0; r < snapshot->count(); ++r) {
            KGLMultiTouchRecognizer* recognizer =
                kQueryClass<KGLMultiTouchRecognizer>(snapshot->objectPointerAtIndex(r));
            KGLGestureRecognizer* base = kQueryClass<KGLGestureRecognizer>(snapshot->objectPointerAtIndex(r));
            if (!base)
                continue;
            // Once a recognizer succeeds, later ones of lower priority lose their state. With
            // priorities 5, 3 and 5, if the first recognizes, the 3 is dropped and the second 5
            // still gets the touches. Recognizers earlier in the list are not affected, so the
            // list order counts.
            if (base->priority() < threshold) {
                base->dropState();
                continue;
            }
            if (recognizer && recognizer->handleTouches(event) == KGLRecognizerRecognized)
                threshold = recognizer->priority();
        }
    }
    // Owners of ended touches are cleared last, since both the delivery above and the recognizers
    // may still need them.
    for (uint64_t i = 0; i < event->count(); ++i)
        if (KGLTouch* touch = event->touchAtIndex(i))
            if (touch->phase == KGLTouchEnded)
                touch->setOwner(nullptr);
}
