/*
 * Keeps track of the GPU objects that belong to a context, so that loss, reset, reload and release
 * of the context can reach them. The lists hold plain pointers without ownership, so an object
 * must unregister before it is destroyed; a recursive mutex guards the lists and the release
 * queue. The rest caches the bound frame buffer, line width and polygon offset, to skip GL calls
 * that would change nothing. stateManagerForContext picks the class for the back end, and
 * resetState must follow a change of context to make the cache match it.
 */
#include "scene/KGLStateManager.h"

#include "scene/KGLEffect.h"
#include "scene/KGLFrameBuffer.h"
#include "scene/KGLModel.h"
#include "scene/KGLPlatformObject.h"
#include "scene/KGLVertexBuffer.h"

#include "core/KClassFactory.h"

#include <algorithm>

KGLStateManager::KGLStateManager(KGLContext* context) : m_context(context) {}

KGLStateManager::~KGLStateManager() = default;

// This class makes no GPU objects itself: its create methods answer null, which callers have to
// take as a failure, as vertexBufferWithData does.
KSmartPtr<KGLFrameBuffer> KGLStateManager::createFrameBuffer() { return nullptr; }

KSmartPtr<KGLTexture> KGLStateManager::createTexture() { return nullptr; }

KSmartPtr<KGLProgram> KGLStateManager::createProgram() { return nullptr; }

KSmartPtr<KGLVertexBuffer> KGLStateManager::sharedVertexBufferForKind(int32_t kind) { return nullptr; }

KSmartPtr<KGLVertexBuffer> KGLStateManager::createVertexBuffer() { return nullptr; }

// A model is listed once however often it registers, so a single unregisterModel removes it.
// Unregistering a model that is not listed does nothing.
void KGLStateManager::registerModel(KGLModel* model) {
    KLocker<KRecursiveMutex> lock(m_mutex);
    if (std::find(m_models.begin(), m_models.end(), model) == m_models.end())
        m_models.push_back(model);
}

void KGLStateManager::unregisterModel(KGLModel* model) {
    KLocker<KRecursiveMutex> lock(m_mutex);
    auto found = std::find(m_models.begin(), m_models.end(), model);
    if (found != m_models.end())
        m_models.erase(found);
}

size_t KGLStateManager::modelCount() {
    KLocker<KRecursiveMutex> lock(m_mutex);
    return m_models.size();
}

KResult KGLStateManager::reloadModels() {
    KLocker<KRecursiveMutex> lock(m_mutex);
    // Walks a copy, because a reload may register or unregister models and that would invalidate
    // iterators into the list; the recursive mutex lets it do so on this thread. The first failure
    // ends the walk, and later models are not reloaded.
    for (KGLModel* model : std::vector<KGLModel*>(m_models)) {
        const KResult result = model->reloadVertexBuffer();
        if (result != 0)
            return result;
    }
    return 0;
}

// Creates and fills a buffer in one step. Null means that an argument was missing, the manager
// made no buffer or the upload failed; a half-made buffer is not handed out.
KSmartPtr<KGLVertexBuffer> KGLVertexBuffer::vertexBufferWithData(KGLStateManager* manager,
                                                                 const KGLVertexLayout* layout, const float* vertices,
                                                                 uint32_t vertexFloatCount, const uint32_t* indices,
                                                                 uint32_t indexCount) {
    if (!manager || !layout)
        return nullptr;
    KSmartPtr<KGLVertexBuffer> buffer = manager->createVertexBuffer();
    if (!buffer)
        return nullptr;
    // The buffer gets its manager before it is filled, so the manager is already set when
    // createWithLayout runs.
    buffer->setStateManager(manager);
    if (buffer->createWithLayout(*layout, vertices, vertexFloatCount, indices, indexCount) != 0)
        return nullptr;
    return buffer;
}

KSmartPtr<KGLStateManager> KGLStateManager::stateManagerForContext(KGLContext* context) {
    // The class of each back-end kind; only OpenGL's is built into this program.
    static const char* const kClassNames[] = {"KGLOpenGLStateManager", "KGLDirectX9StateManager",
                                              "KGLDirectX11StateManager", "KGLMetalStateManager"};
    KSmartPtr<KGLStateManager> manager;
    // No context gives -1, which fails the range check and leads to the plain manager below. The
    // kind is also the index into the names, so their order has to follow the back-end values.
    const int32_t kind = context ? context->contextInfo.backEndKind : -1;
    if (kind >= KGLBackEndOpenGL && kind <= KGLBackEndMetal) {
        KSmartPtr<KObject> made = KClassFactory::shared()->createInstance(false, kClassNames[kind], 0);
        if (KGLStateManager* found = kQueryClass<KGLStateManager>(made))
            manager = found;
    }
    // Reached for an unknown kind and also when the factory makes nothing or something that is not
    // a state manager. The caller therefore gets a manager in each case, but the plain one creates
    // no GPU objects.
    if (!manager)
        manager = kNew<KGLStateManager>();
    manager->setContext(context);
    manager->resetState();
    return manager;
}

void KGLStateManager::setContext(KGLContext* context) { m_context = context; }

KResult KGLStateManager::setFrameBuffer(KGLFrameBuffer* frameBuffer) {
    if (!frameBuffer)
        return unbindFrameBuffer();
    // The buffer already bound is not bound again, which makes repeated calls cheap. This relies
    // on binds going through the manager: one made directly in GL would not be noticed here.
    if (m_boundFrameBuffer == frameBuffer)
        return 0;
    m_boundFrameBuffer = frameBuffer;
    return bindFrameBufferObject(frameBuffer);
}

KResult KGLStateManager::unbindFrameBuffer() {
    if (!m_boundFrameBuffer)
        return 0;
    m_boundFrameBuffer = nullptr;
    bindDefaultFrameBuffer();
    return 0;
}

KSmartPtr<KGLFrameBuffer> KGLStateManager::currentFrameBuffer() { return m_boundFrameBuffer; }

// Only forgets the cached values; nothing is sent to GL and no frame buffer is unbound there.
void KGLStateManager::resetState() {
    m_boundFrameBuffer = nullptr;
    // A new context starts from GL's own state, whatever was sent to the old one: the next width
    // and polygon offset asked for are sent whatever they are.
    m_lineWidth = 0;
    // GL starts with polygon offset fill disabled, which false matches: a first request to enable
    // it is sent, while a first request to disable it returns early.
    m_polygonOffsetFill = false;
}

// Without a back end to ask, all four values are set to 0 so that the caller does not read
// uninitialised ones; blendFactors does the same.
void KGLStateManager::viewport(int32_t out[4]) const {
    for (int i = 0; i < 4; ++i)
        out[i] = 0;
}

void KGLStateManager::blendFactors(int32_t out[4]) const {
    for (int i = 0; i < 4; ++i)
        out[i] = 0;
}

void KGLStateManager::pushBlendState() {
    BlendState state{blendMode(), {0, 0, 0, 0}};
    // The factors are read and later restored for mode 4 alone; for other modes they stay 0 and
    // popBlendState leaves them out.
    if (state.mode == 4)
        blendFactors(state.factors);
    m_blendStack.push_back(state);
}

void KGLStateManager::popBlendState() {
    if (m_blendStack.empty())
        return;
    // Copied before pop_back, which destroys the element. Pops without a matching push are
    // ignored.
    const BlendState state = m_blendStack.back();
    m_blendStack.pop_back();
    setBlendMode(state.mode);
    if (state.mode == 4)
        setBlendFactors(state.factors[0], state.factors[1], state.factors[2], state.factors[3]);
}

// The rectangle's y is the bottom edge, so y grows upwards: (0, 0, 640, 480) gives left 0, right
// 640, bottom 0 and top 480, with a depth from -1 to 1.
void KGLStateManager::orthoMatrixForRect(KMatrix& out, const KRect& rect) {
    orthoMatrix(out, float(rect.x), float(rect.x + rect.width), float(rect.y), float(rect.y + rect.height), -1.0f,
                1.0f);
}

void KGLStateManager::orthoMatrix(KMatrix& out, float left, float right, float bottom, float top, float front,
                                  float back) {
    out.initWithOrtho(left, right, bottom, top, front, back);
}

// Null without a context, so each caller checks the table before using it.
const KGLFunctions* KGLStateManager::functions() const { return m_context ? m_context->functions() : nullptr; }

void KGLStateManager::registerPlatformObject(KGLPlatformObject* object) {
    KLocker<KRecursiveMutex> lock(m_mutex);
    if (std::find(m_objects.begin(), m_objects.end(), object) == m_objects.end())
        m_objects.push_back(object);
}

void KGLStateManager::unregisterPlatformObject(KGLPlatformObject* object) {
    KLocker<KRecursiveMutex> lock(m_mutex);
    auto found = std::find(m_objects.begin(), m_objects.end(), object);
    if (found != m_objects.end())
        m_objects.erase(found);
}

// Textures share the list of platform objects. They are therefore counted by
// registeredObjectCount, and reloadObjects has to tell them apart by class.
void KGLStateManager::registerTexture(KGLTexture* texture) { registerPlatformObject(texture); }

void KGLStateManager::unregisterTexture(KGLTexture* texture) { unregisterPlatformObject(texture); }

void KGLStateManager::registerEffect(KGLEffect* effect) {
    KLocker<KRecursiveMutex> lock(m_mutex);
    if (std::find(m_effects.begin(), m_effects.end(), effect) == m_effects.end())
        m_effects.push_back(effect);
}

void KGLStateManager::unregisterEffect(KGLEffect* effect) {
    KLocker<KRecursiveMutex> lock(m_mutex);
    auto found = std::find(m_effects.begin(), m_effects.end(), effect);
    if (found != m_effects.end())
        m_effects.erase(found);
}

void KGLStateManager::registerFrameBuffer(KGLFrameBuffer* frameBuffer) {
    KLocker<KRecursiveMutex> lock(m_mutex);
    if (std::find(m_frameBuffers.begin(), m_frameBuffers.end(), frameBuffer) == m_frameBuffers.end())
        m_frameBuffers.push_back(frameBuffer);
}

void KGLStateManager::unregisterFrameBuffer(KGLFrameBuffer* frameBuffer) {
    KLocker<KRecursiveMutex> lock(m_mutex);
    auto found = std::find(m_frameBuffers.begin(), m_frameBuffers.end(), frameBuffer);
    if (found != m_frameBuffers.end())
        m_frameBuffers.erase(found);
}

size_t KGLStateManager::frameBufferCount() {
    KLocker<KRecursiveMutex> lock(m_mutex);
    return m_frameBuffers.size();
}

// Tells the registered objects that their GPU side is gone. The lock is held throughout, and each
// list is walked as a copy because a callback may change it.
void KGLStateManager::onLostContext() {
    KLocker<KRecursiveMutex> lock(m_mutex);
    for (KGLModel* model : std::vector<KGLModel*>(m_models))
        model->onLostContext();
    // Effects stay on the list: once the context is back they make their programs again when
    // next drawn.
    for (KGLEffect* effect : std::vector<KGLEffect*>(m_effects))
        effect->contextLost();
    for (KGLFrameBuffer* frameBuffer : std::vector<KGLFrameBuffer*>(m_frameBuffers))
        frameBuffer->onLostContext();
    for (KGLPlatformObject* object : std::vector<KGLPlatformObject*>(m_objects))
        object->onLostContext();
}

void KGLStateManager::onResetContext() {
    KLocker<KRecursiveMutex> lock(m_mutex);
    for (KGLModel* model : std::vector<KGLModel*>(m_models))
        model->onResetContext();
    for (KGLEffect* effect : std::vector<KGLEffect*>(m_effects))
        effect->contextReset();
    for (KGLPlatformObject* object : std::vector<KGLPlatformObject*>(m_objects))
        object->onResetContext();
    // Frame buffers come after the platform objects, the reverse of onLostContext: GL attaches
    // textures to a frame buffer, so these have their turn first.
    for (KGLFrameBuffer* frameBuffer : std::vector<KGLFrameBuffer*>(m_frameBuffers))
        frameBuffer->onResetContext();
}

// Frees the GPU side of models, platform objects and frame buffers, while the objects stay
// registered. Effects are not touched here, unlike in releaseAllObjects.
void KGLStateManager::deleteAllResources() {
    KLocker<KRecursiveMutex> lock(m_mutex);
    for (KGLModel* model : std::vector<KGLModel*>(m_models))
        model->releaseVertexBufferResources();
    for (KGLPlatformObject* object : std::vector<KGLPlatformObject*>(m_objects))
        object->deleteResources();
    for (KGLFrameBuffer* frameBuffer : std::vector<KGLFrameBuffer*>(m_frameBuffers))
        frameBuffer->deleteResources();
}

void KGLStateManager::releaseAllObjects() {
    for (KGLPlatformObject* object : std::vector<KGLPlatformObject*>(m_objects))
        object->deleteResources();
    for (KGLModel* model : std::vector<KGLModel*>(m_models))
        model->releaseVertexBufferResources();
    for (KGLEffect* effect : std::vector<KGLEffect*>(m_effects))
        if (KGLProgram* program = effect->builtProgram())
            program->deleteResources();
    for (KGLFrameBuffer* frameBuffer : std::vector<KGLFrameBuffer*>(m_frameBuffers))
        frameBuffer->deleteResources();
    // Comes last, so that the manager no longer takes a frame buffer as bound whose resources were
    // just deleted; setFrameBuffer would otherwise skip binding it again.
    resetState();
}

// The flags are bits: 1 reloads textures, 2 the other platform objects and the models, 4 the
// effects. So 5 means textures and effects, and 0 does nothing and returns 0. The first failure is
// returned at once and leaves the rest as it was.
KResult KGLStateManager::reloadObjects(int32_t flags) {
    KLocker<KRecursiveMutex> lock(m_mutex);
    for (KGLPlatformObject* object : std::vector<KGLPlatformObject*>(m_objects)) {
        KGLTexture* texture = kQueryClass<KGLTexture>(static_cast<MObject*>(object));
        KResult result = 0;
        if (texture && (flags & 1) != 0)
            result = texture->reloadAfterContextLoss();
        else if (!texture && (flags & 2) != 0)
            result = object->reloadResources();
        if (result != 0)
            return result;
    }
    // Vertex buffers are not registered themselves: their models reload them from the data they keep.
    if ((flags & 2) != 0)
        if (KResult result = reloadModels())
            return result;
    if ((flags & 4) != 0)
        for (KGLEffect* effect : std::vector<KGLEffect*>(m_effects))
            if (KResult result = effect->reload())
                return result;
    return 0;
}

size_t KGLStateManager::registeredObjectCount() {
    KLocker<KRecursiveMutex> lock(m_mutex);
    return m_objects.size();
}

size_t KGLStateManager::registeredEffectCount() {
    KLocker<KRecursiveMutex> lock(m_mutex);
    return m_effects.size();
}

// The queue holds a reference, so the object lives at least until its batch is dropped. Objects
// gather here until closeReleaseBatch makes them a batch; null is ignored.
void KGLStateManager::queueObjectForRelease(KObject* object) {
    KLocker<KRecursiveMutex> lock(m_mutex);
    if (object)
        m_pendingReleases.emplace_back(object);
}

void KGLStateManager::closeReleaseBatch() {
    KLocker<KRecursiveMutex> lock(m_mutex);
    // An empty queue makes no batch, so releaseBatchCount counts only batches that hold something.
    if (m_pendingReleases.empty())
        return;
    m_releaseBatches.push_back(std::move(m_pendingReleases));
    m_pendingReleases.clear();
}

// Batches go in the order they were closed: after A, B and C, the first call drops A. An object
// dies here only if nobody else still refers to it.
void KGLStateManager::dropOldestReleaseBatch() {
    // Declared outside the inner block, so that it outlives the lock.
    std::vector<KSmartPtr<KObject>> oldest;
    {
        KLocker<KRecursiveMutex> lock(m_mutex);
        if (m_releaseBatches.empty())
            return;
        oldest = std::move(m_releaseBatches.front());
        m_releaseBatches.erase(m_releaseBatches.begin());
    }
    // The objects go outside the lock: their destructors unregister themselves.
}

size_t KGLStateManager::releaseBatchCount() {
    KLocker<KRecursiveMutex> lock(m_mutex);
    return m_releaseBatches.size();
}

KResult KGLStateManager::setLineWidth(float width) {
    if (width == m_lineWidth)
        return 0;
    // Remembered even when there is no function table to send it to, and the result is 0 then too.
    // The cache holds what was last asked for, which need not have reached GL.
    m_lineWidth = width;
    if (const KGLFunctions* gl = functions())
        if (gl->lineWidth)
            gl->lineWidth(width);
    return 0;
}

KResult KGLStateManager::setPolygonOffsetFillEnabled(bool enabled) {
    if (enabled == m_polygonOffsetFill)
        return 0;
    m_polygonOffsetFill = enabled;
    const KGLFunctions* gl = functions();
    if (!gl)
        return 0;
    if (enabled) {
        if (gl->enable)
            gl->enable(kGLPolygonOffsetFill);
        // Factor 1 and units 1 push filled polygons slightly away in depth, so that lines drawn on
        // the same surface are not hidden by them. Disabling sets both back to 0.
        if (gl->polygonOffset)
            gl->polygonOffset(1.0f, 1.0f);
    } else {
        if (gl->disable)
            gl->disable(kGLPolygonOffsetFill);
        if (gl->polygonOffset)
            gl->polygonOffset(0.0f, 0.0f);
    }
    return 0;
}
