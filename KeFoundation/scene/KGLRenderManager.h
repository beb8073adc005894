// The owner of one GL scene: the render trees of one context (through the renderers holder), the
// state manager, the property-transaction tables, the frame loop, event routing and the pool of
// colour identifiers for picking.
//
// Threads: property changes may come from any thread and take the manager's recursive mutex.
// The commit of queued changes (layoutAndCommit) runs only on the main thread; changes queued on
// a worker are carried there by a posted selector that retains the manager. Frames and event
// dispatch run on the main thread, which owns the GL context.
//
// Lock order: the manager's mutex is taken before the state manager's; observers and animation
// handlers run with the manager's mutex held and may queue further changes (it is recursive).
#pragma once

#include "scene/KGLObject.h"
#include "scene/KGLStateTransactionEntry.h"

#include "core/KArray.h"
#include "core/KRect.h"
#include "core/KRecursiveMutex.h"
#include "core/KSize.h"

#include <utility>
#include <vector>

struct KGLDisplayParameters;
class KGLSceneObject;

class KBitmap;
struct KCharacterAdvances;
class KFont;
class KString;
class KGLContext;
class KGLEvent;
class KGLHiLevelEvent;
class KGLMouseEvent;
class KGLMultiTouchEvent;
class KGLRenderersHolder;
class KGLRenderTree;
class KGLSceneObject;
class KGLShaderRepo;
class KGLStateManager;
class KGLVertexRepo;
class KGLView;
class KGLTabletEvent;
class KGLTouch;
class KNumber;

K_CLASS_STATICS(KGLRenderManager);

struct KGLColorFloat {
    float red, green, blue, alpha;
};

class KGLRenderManager : public KInherits<KObject, KGLRenderManager_statics::typeNameVal> {
public:
    typedef KSelectorMethod<KGLSceneObject*, KGLSceneObject*> HoverObserver;
    typedef KSelectorMethod<KGLHiLevelEvent*> HiLevelFallbackHandler;

    KGLRenderManager();
    ~KGLRenderManager() override;

    static KSmartPtr<KGLRenderManager> create(KGLContext* context);
    void setContext(KGLContext* context);
    KGLContext* context() const { return m_context.get(); }
    KGLStateManager* stateManager() const { return m_stateManager.get(); }
    KGLRenderersHolder* renderersHolder() const { return m_holder.get(); }
    KGLShaderRepo* shaderRepository() const { return m_shaderRepo.get(); }
    // The shared models (quads, cube, sphere) and the models derived from them.
    KGLVertexRepo* vertexRepository() const { return m_vertexRepo.get(); }

    void lock() { m_mutex.lock(); }
    void unlock() { m_mutex.unlock(); }
    bool isShutDown();

    // --- frame loop
    virtual void prepareFrame();
    // 1 when a frame was drawn, 0 when nothing asked for one.
    virtual int32_t renderFrame();
    virtual void shutdown();
    void setNeedsDisplay(bool needs);
    bool needsDisplay();
    void setRendersContinuously(bool continuous);
    bool rendersContinuously();
    float frameInterval() const { return m_frameInterval; }
    // Shows or hides the notifier renderer's frame-rate label (made on first use); while it is
    // shown, every drawn frame is counted and the mean rate of each second goes to the label.
    void setFPSVisible(bool visible);
    bool isFPSVisible();
    // Frames per second over the last full window, 0 before the first report.
    float frameRate() const { return m_frameRate; }
    // The overlay tree drawn after every other tree (the controls' notifier renderer). Its class
    // lives with the controls, above this layer, so the owner makes it and hands it in rather than
    // setContext creating it; until then the scales are the context's.
    void setNotifierRenderer(KGLRenderTree* notifier);
    KGLRenderTree* notifierRenderer() const { return m_notifier.get(); }

    // --- scales
    float contentScale();
    float guiScale();
    float thirdScale();
    void setContentScale(float scale);
    // The notifier renderer's stored scales, without pending changes (the kept ones while there is
    // no notifier renderer).
    float notifierContentScale();
    float notifierGUIScale();
    float notifierThirdScale();
    void setGUIScale(float scale);
    void setThirdScale(float scale);

    // --- fonts and text
    // The font at `a` times `b` its size; the same font when the product is exactly 1.
    static KSmartPtr<KFont> scaledFont(KFont* font, float a, float b);
    static bool fontsEqualAtScale(KFont* x, KFont* y, float a, float b);
    // Sizes from the bitmap's drawing interface (the manager's own 1 x 1 bitmap when none is
    // given); empty when the bitmap cannot draw.
    KSize measureTextInBitmap(KString* text, KFont* font, KBitmap* bitmap);
    KSize measureTextWithBoundsInBitmap(KString* text, KFont* font, int32_t flags, KBitmap* bitmap, double maximumWidth,
                                        double maximumHeight);
    KRect textLineRectInBitmap(KString* text, KFont* font, KBitmap* bitmap);
    // The advance of every character of the text, as the bitmap's drawing interface gives them
    // (the Qt bitmap gives none); `result` is left as it is when the bitmap cannot draw.
    void characterAdvancesInBitmap(KString* text, KFont* font, KBitmap* bitmap, KCharacterAdvances* result);

    // --- transactions
    void addPropertyTransaction(KGLObject* object, KObject* value, int32_t key);
    void addAnimatedPropertyTransaction(KGLObject* object, KObject* fromValue, KObject* toValue, int32_t key,
                                        bool continuesFromCurrent, float duration, float delay, bool replacesRunning);
    // Queues an entry built by the caller (a curve of its own, a release entry) by the setter rule.
    void queueEntry(KGLStateTransactionEntry* entry);
    // The entry goes straight into the working table (controls restarting an effect).
    void startAnimationDirectly(KGLObject* object, KObject* toValue, int32_t key, const KGLAnimationCurve& curve,
                                float duration, float delay);
    // The same for an entry built by the caller: it becomes its target's running entry of its key
    // and is stepped from the next step of the working table on, without waiting for a commit.
    // Without transactions its end value is applied at once.
    void startEntryDirectly(KGLStateTransactionEntry* entry);
    void releaseOnRenderSide(KObject* object);
    KSmartPtr<KObject> valueForKey(KGLObject* object, int32_t key);
    KSmartPtr<KMutableArray> pendingValueForKey(KGLObject* object, int32_t key);
    // The newest pending value of any class, or null; never the object's own.
    KSmartPtr<KObject> pendingObjectForKey(KGLObject* object, int32_t key);
    bool isAnimatingKeyOfObject(KGLObject* object, int32_t key);
    void stopAnimationsForKeyOfObject(KGLObject* object, int32_t key, int32_t mode);
    void finishAnimationsForKeyOfObject(KGLObject* object, int32_t key, int32_t mode);
    void endAnimationsForKeyOfObject(KGLObject* object, int32_t key, int32_t mode) {
        finishAnimationsForKeyOfObject(object, key, mode);
    }
    void removeTransactionsOfObjectForKey(KGLObject* object, int32_t key);
    void beginTransaction(bool suspendLayout);
    void commitTransaction(bool resumeLayout);
    void setTransactionsEnabled(bool enabled);
    bool transactionsEnabled();
    bool isInTransaction();
    void setNeedsLayoutForObject(KGLSceneObject* object);
    // The same for a canvas view's redraw: its flag is set and a layout pass is scheduled, or,
    // inside a batch on another thread, both wait for the batch's commit.
    void setNeedsLayoutForView(KGLView* view);
    void scheduleCommit();
    void layoutAndCommit();
    void commitRequestedTransactions();
    void applyTransactions();
    void setTransactionTracing(bool tracing);
    // Counts of the three tables' lists (requested, main, working), for tests and diagnostics.
    void tableCounts(size_t* requested, size_t* main, size_t* working);

    // --- trees and children
    KSmartPtr<KArray> renderTrees();
    void addRenderTree(KGLRenderTree* tree);
    void removeRenderTree(KGLRenderTree* tree);
    void removeAllRenderTrees();
    void setDirectTreeChanges(bool direct) { m_directTreeChanges = direct; }
    void addSubObjectToObject(KGLSceneObject* parent, KGLSceneObject* child);
    void addSubObjectsToObject(KGLSceneObject* parent, KArray* children);
    void removeSubObjectFromObject(KGLSceneObject* parent, KGLSceneObject* child);
    void removeAllSubObjectsOfObject(KGLSceneObject* parent);
    KSmartPtr<KGLSceneObject> parentOfObject(KGLSceneObject* object);

    // --- events
    void dispatchEvent(KGLEvent* event);
    void setPointerTarget(KGLSceneObject* target);
    KGLSceneObject* pointerTarget() const { return m_pointerTarget.get(); }
    void setHoveredObject(KGLSceneObject* object);
    KGLSceneObject* hoveredObject() const { return m_hovered.get(); }
    KGLSceneObject* capturedObjectForEventClass(const char* className);

    // Observer lists own their selectors, which do not retain their targets; a target that goes
    // away removes its selectors with removeObserversWithTarget.
    void addRenderStateResetHandler(KSelector* handler);
    void addHiLevelFallbackHandler(HiLevelFallbackHandler* handler);
    void addPointerReleaseObserver(KSelector* observer);
    void addHoverObserver(HoverObserver* observer);
    void removeObserversWithTarget(KObject* target);
    void performRenderStateResetHandlers();
    void performHiLevelFallbackHandlers(KGLHiLevelEvent* event);

    // --- colour identifiers
    void allocateColorIDs(uint32_t count, KGLSceneObject* object, std::vector<uint32_t>& out);
    void releaseColorIDs(const std::vector<uint32_t>& colors);
    KGLSceneObject* objectForPickedColor(const uint8_t* pixel, uint32_t* colorOut);
    static KGLColorFloat colorForColorID(uint32_t id);
    std::vector<std::pair<uint64_t, uint64_t>> freeColorRanges();

private:
    // Counts a drawn frame while the frame-rate label shows, and reports each second's rate.
    void countFrame(double now);
    void setScale(int index, float KGLDisplayParameters::*parameter, void (KGLSceneObject::*setRecursively)(float),
                  float scale);
    struct Table {
        std::vector<KSmartPtr<KGLStateTransactionEntry>> list;
        std::vector<KGLStateTransactionEntry*> rows[kGLPropertyKeyCount];
        void append(KGLStateTransactionEntry* entry);
        void clear();
    };

    void queueLocked(KGLStateTransactionEntry* entry);
    static KGLStateTransactionEntry* newestInRow(Table& table, KGLObject* object, int32_t key, bool trace,
                                                 const char* name);
    KSmartPtr<KObject> pendingLookup(KGLObject* object, int32_t key, bool* found);
    void forEachActiveEntry(KGLObject* object, int32_t key, bool takeOutOfRow, int32_t mode, bool atOnce);
    KSmartPtr<KMutableArray> editableArray(KGLObject* object, int32_t key, KArray* current);
    // Under the lock and not after shut-down: direct() while transactions are off, transacted()
    // while they are on.
    template <typename Direct, typename Transacted>
    void changeLocked(const Direct& direct, const Transacted& transacted);
    // edit() on the holder's list of render trees, or on its pending copy while transactions run.
    template <typename Edit>
    void editRenderTrees(const Edit& edit);
    // direct() on a scene object's children while direct tree changes are set, else as changeLocked.
    template <typename Direct, typename Transacted>
    void editChildren(const Direct& direct, const Transacted& transacted);
    // item (when there is one) added to an observer list under the lock.
    template <class Item>
    void addObserverLocked(std::vector<KSmartPtr<Item>>& list, Item* item);
    void addFreeColorIDRange(uint64_t start, uint64_t length);
    template <class F>
    auto withDrawing(KBitmap* bitmap, F f, decltype(f(nullptr)) none) -> decltype(f(nullptr));

    void dispatchMouseEvent(KGLMouseEvent* event);
    void dispatchTabletEvent(KGLTabletEvent* event);
    // The part the two share: the pointer target, else the front-to-back search, and the hover.
    void dispatchPointerEvent(KGLEvent* event, bool isMove, double x, double y, bool tablet);
    KGLSceneObject* searchObject(KGLSceneObject* object, KGLEvent* event, int kind, bool& carryOn);
    KGLSceneObject* searchTrees(KGLEvent* event, int kind);
    void dispatchHiLevelEvent(KGLHiLevelEvent* event);
    void dispatchMultiTouchEvent(KGLMultiTouchEvent* event);
    void dispatchTouchToObject(KGLSceneObject* object, KGLMultiTouchEvent* event, uint64_t index,
                               std::vector<KSmartPtr<KGLSceneObject>>& receivers, bool& carryOn);
    bool deliverTouch(KGLSceneObject* object, KGLMultiTouchEvent* event, uint64_t index);
    void sendHover(KGLSceneObject* object, int32_t state, double x, double y);

    KRecursiveMutex m_mutex;
    bool m_shutDown = false;
    bool m_needsDisplay = true;
    bool m_idleLastFrame = false;
    bool m_automaticLayout = true;
    bool m_transactionsEnabled = true;
    bool m_directTreeChanges = false;
    bool m_batchOpen = false;
    bool m_workingActive = false;
    bool m_commitScheduled = false;
    bool m_layoutPending = false;
    bool m_continuous = false;
    bool m_continuousLatched = false;
    bool m_tracing = false;
    double m_lastFrameTime = 0;
    float m_frameInterval = 0;
    double m_frameRateWindowStart = 0;
    int32_t m_frameCount = 0;
    float m_frameRate = 0;

    Table m_propTransactionRequested;
    Table m_mainPropTransactionHashTable;
    Table m_workingPropTransactionHashTable;
    std::vector<KSmartPtr<KGLSceneObject>> m_batchLayoutObjects;
    std::vector<KSmartPtr<KGLView>> m_batchLayoutViews;

    KSmartPtr<KGLContext> m_context;
    KSmartPtr<KGLStateManager> m_stateManager;
    KSmartPtr<KGLShaderRepo> m_shaderRepo;
    KSmartPtr<KGLVertexRepo> m_vertexRepo;
    KSmartPtr<KGLRenderersHolder> m_holder;
    KSmartPtr<KGLRenderTree> m_notifier;
    KSmartPtr<KBitmap> m_measuringBitmap;
    float m_scales[3] = {1.0f, 1.0f, 1.0f};

    KSmartPtr<KGLSceneObject> m_pointerTarget;
    KSmartPtr<KGLSceneObject> m_hovered;
    std::vector<std::pair<const char*, KSmartPtr<KGLSceneObject>>> m_captures;

    std::vector<KSmartPtr<KSelector>> m_renderStateResetHandlers;
    std::vector<KSmartPtr<HiLevelFallbackHandler>> m_fallbackHandlers;
    std::vector<KSmartPtr<KSelector>> m_pointerReleaseObservers;
    std::vector<KSmartPtr<HoverObserver>> m_hoverObservers;

    std::vector<std::pair<uint64_t, uint64_t>> m_freeColorRanges;
};
