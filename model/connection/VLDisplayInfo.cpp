#include "connection/VLDisplayInfo.h"

#include "core/KClassFactory.h"
#include "core/KNumber.h"
#include "core/KString.h"

#include <cmath>
#include <string>

namespace {

KResult decodeRect(MDataDecoder* decoder, uint64_t field, KIntRect* rect) {
    KSmartPtr<MDataDecoder> nested;
    KResult r = decoder->nestedDecoderForField(nested, field, 0);
    if (r < 0 || !nested)
        return r < 0 ? r : KResultNotFound;
    int32_t v[4] = {0, 0, 0, 0};
    for (uint64_t i = 0; i < 4; i++) {
        r = nested->decodeInt32ForField(&v[i], i, 0);
        if (r < 0)
            return r;
    }
    *rect = {v[0], v[1], v[2], v[3]};
    return KResultOK;
}

KResult decodeSize(MDataDecoder* decoder, uint64_t field, KIntSize* size) {
    KSmartPtr<MDataDecoder> nested;
    KResult r = decoder->nestedDecoderForField(nested, field, 0);
    if (r < 0 || !nested)
        return r < 0 ? r : KResultNotFound;
    int32_t w = 0;
    int32_t h = 0;
    if ((r = nested->decodeInt32ForField(&w, 0, 0)) < 0 || (r = nested->decodeInt32ForField(&h, 1, 0)) < 0)
        return r;
    *size = {w, h};
    return KResultOK;
}

KResult encodeInts(MDataEncoder* encoder, uint64_t field, std::initializer_list<int64_t> values) {
    KSmartPtr<MDataEncoder> nested = encoder->nestedEncoder();
    if (!nested)
        return KResultFail;
    uint64_t i = 0;
    for (int64_t value : values) {
        const KResult r = nested->encodeInt32(int32_t(value), i++);
        if (r < 0)
            return r;
    }
    return encoder->encodeNestedEncoder(nested.get(), field);
}

std::string textOf(const KSmartPtr<KString>& text) {
    return text && text->UTF8String() ? std::string(text->UTF8String()) : std::string();
}

void setInt(KMutableDictionary* dictionary, const char* key, int64_t value) {
    dictionary->setObjectForKey(KNumber::numberWithInt(int32_t(value)), KString::stringWithUTF8String(key));
}

}  // namespace

// ---- VLDisplayMode.

KResult VLDisplayMode::decode(MDataDecoder* decoder, KSmartPtr<VLDisplayMode>* mode) {
    KSmartPtr<VLDisplayMode> m = kNew<VLDisplayMode>();
    int32_t id = 0;
    KResult r = decoder->decodeInt32ForField(&id, 0, 0);
    if (r >= 0)
        r = decodeSize(decoder, 1, &m->physicalSize);
    if (r >= 0)
        r = decodeSize(decoder, 2, &m->logicalSize);
    if (r >= 0)
        r = decoder->decodeDoubleForField(&m->scale, 3, 0);
    if (r < 0)
        return r;
    m->modeID = uint32_t(id);
    // Optional fields read as 0 or false when missing.
    if (decoder->decodeDoubleForField(&m->refreshRate, 4, 0) < 0)
        m->refreshRate = 0;
    int32_t bits = 0;
    m->bitsPerPixel = decoder->decodeInt32ForField(&bits, 5, 0) < 0 ? 0 : uint32_t(bits);
    uint8_t interlaced = 0;
    m->interlaced = decoder->decodeUInt8ForField(&interlaced, 6, 0) >= 0 && interlaced != 0;
    *mode = m;
    return KResultOK;
}

KResult VLDisplayMode::encode(MDataEncoder* encoder) {
    // Identifiers are unsigned 32-bit values on the wire; reading takes either form.
    KResult r = encoder->encodeUInt32(modeID, 0);
    if (r >= 0)
        r = encodeInts(encoder, 1, {physicalSize.width, physicalSize.height});
    if (r >= 0)
        r = encodeInts(encoder, 2, {logicalSize.width, logicalSize.height});
    if (r >= 0)
        r = encoder->encodeDouble(scale, 3);
    return r;
}

KSmartPtr<KDictionary> VLDisplayMode::dictionary() {
    KSmartPtr<KMutableDictionary> d = KMutableDictionary::dictionary();
    d->setObjectForKey(KNumber::numberWithUnsignedInt(modeID), KSTR("modeId"));
    setInt(d.get(), "physicalWidth", physicalSize.width);
    setInt(d.get(), "physicalHeight", physicalSize.height);
    setInt(d.get(), "logicalWidth", logicalSize.width);
    setInt(d.get(), "logicalHeight", logicalSize.height);
    d->setObjectForKey(KNumber::numberWithDouble(scale), KSTR("scale"));
    // Truncated toward zero: 59.94 Hz is 59. A rate no integer holds (from a hostile server) is
    // as unknown as one that is not finite.
    const bool representable = std::isfinite(refreshRate) && std::fabs(refreshRate) < 9.2e18;
    setInt(d.get(), "refreshRate", representable ? int64_t(std::trunc(refreshRate)) : 0);
    d->setObjectForKey(KNumber::numberWithBool(interlaced), KSTR("interlaced"));
    return d;
}

bool VLDisplayMode::isEqual(KObject* other) {
    VLDisplayMode* mode = other ? kQueryClass<VLDisplayMode>(static_cast<MObject*>(other)) : nullptr;
    if (!mode)
        return false;
    return modeID == mode->modeID && logicalSize.width == mode->logicalSize.width &&
           logicalSize.height == mode->logicalSize.height && physicalSize.width == mode->physicalSize.width &&
           physicalSize.height == mode->physicalSize.height && bitsPerPixel == mode->bitsPerPixel &&
           refreshRate == mode->refreshRate && std::fabs(scale - mode->scale) < 1e-7 && interlaced == mode->interlaced;
}

KSmartPtr<KString> VLDisplayMode::description() {
    return KString::stringWithUTF8Format("{%x: logical %dx%d, physical %dx%d, %0.2f Hz, %u bpp, scale %0.4f i %d}\n",
                                         modeID, int(logicalSize.width), int(logicalSize.height),
                                         int(physicalSize.width), int(physicalSize.height), refreshRate, bitsPerPixel,
                                         scale, int(interlaced));
}

// ---- VLDisplayInfo.

VLDisplayInfo::VLDisplayInfo(int32_t displayID, uint32_t currentModeID, KArray* modes, const KIntRect& physicalRect,
                             const KIntRect& logicalRect, const KIntSize& millimetres)
    : m_displayID(displayID),
      m_currentModeID(currentModeID),
      m_modes(modes),
      m_physicalRect(physicalRect),
      m_logicalRect(logicalRect),
      m_millimetres(millimetres) {}

KResult VLDisplayInfo::decode(MDataDecoder* decoder, KSmartPtr<VLDisplayInfo>* display) {
    int32_t id = 0;
    int32_t current = 0;
    KIntRect physical{0, 0, 0, 0};
    KIntRect logical{0, 0, 0, 0};
    KResult r = decoder->decodeInt32ForField(&id, 0, 0);
    if (r >= 0)
        r = decodeRect(decoder, 1, &physical);
    if (r >= 0)
        r = decodeRect(decoder, 2, &logical);
    if (r >= 0)
        r = decoder->decodeInt32ForField(&current, 3, 0);
    if (r < 0)
        return r;
    KSmartPtr<KMutableArray> modes = KMutableArray::array();
    const uint64_t count = decoder->occurrencesOfField(4);
    for (uint64_t i = 0; i < count; i++) {
        KSmartPtr<MDataDecoder> nested;
        r = decoder->nestedDecoderForField(nested, 4, i);
        if (r < 0 || !nested)
            return r < 0 ? r : KResultNotFound;
        KSmartPtr<VLDisplayMode> mode;
        r = VLDisplayMode::decode(nested.get(), &mode);
        if (r < 0)
            return r;
        modes->addObject(mode.get());
    }
    *display = kNew<VLDisplayInfo>(id, uint32_t(current), modes.get(), physical, logical);
    return KResultOK;
}

KResult VLDisplayInfo::encode(MDataEncoder* encoder) {
    // The display's and its current mode's identifiers go out as unsigned 32-bit values.
    KResult r = encoder->encodeUInt32(uint32_t(m_displayID), 0);
    if (r >= 0)
        r = encodeInts(encoder, 1, {m_physicalRect.x, m_physicalRect.y, m_physicalRect.width, m_physicalRect.height});
    if (r >= 0)
        r = encodeInts(encoder, 2, {m_logicalRect.x, m_logicalRect.y, m_logicalRect.width, m_logicalRect.height});
    if (r >= 0)
        r = encoder->encodeUInt32(m_currentModeID, 3);
    for (uint64_t i = 0; r >= 0 && m_modes && i < m_modes->count(); i++) {
        VLDisplayMode* mode = kQueryClass<VLDisplayMode>(m_modes->objectAtIndex(i).get());
        if (!mode)
            continue;
        KSmartPtr<MDataEncoder> nested = encoder->nestedEncoder();
        r = nested ? mode->encode(nested.get()) : KResultFail;
        if (r >= 0)
            r = encoder->encodeNestedEncoder(nested.get(), 4);
    }
    return r;
}

KSmartPtr<VLDisplayMode> VLDisplayInfo::modeForID(uint32_t modeID) {
    for (uint64_t i = 0; m_modes && i < m_modes->count(); i++) {
        KSmartPtr<KObject> object = m_modes->objectAtIndex(i);
        VLDisplayMode* mode = kQueryClass<VLDisplayMode>(object.get());
        if (mode && mode->modeID == modeID)
            return mode;
    }
    return nullptr;
}

KSmartPtr<VLDisplayMode> VLDisplayInfo::currentMode() { return modeForID(m_currentModeID); }

bool VLDisplayInfo::isDoubleDensity() {
    // A display whose current mode is not among its modes counts as scale 1.
    KSmartPtr<VLDisplayMode> mode = currentMode();
    return mode && mode->scale == 2.0;
}

KPoint VLDisplayInfo::pointFromPixels(const KPoint& point) {
    return isDoubleDensity() ? KPoint{point.x * 0.5, point.y * 0.5} : point;
}

KIntRect VLDisplayInfo::rectFromPixels(const KIntRect& rect) {
    return isDoubleDensity() ? KIntRect{rect.x / 2, rect.y / 2, rect.width / 2, rect.height / 2} : rect;
}

KIntRect VLDisplayInfo::rectToPixels(const KIntRect& rect) {
    return isDoubleDensity() ? KIntRect{rect.x * 2, rect.y * 2, rect.width * 2, rect.height * 2} : rect;
}

KSmartPtr<KDictionary> VLDisplayInfo::dictionary() {
    KSmartPtr<KMutableDictionary> d = KMutableDictionary::dictionary();
    d->setObjectForKey(KNumber::numberWithUnsignedInt(uint32_t(m_displayID)), KSTR("displayId"));
    setInt(d.get(), "width", m_physicalRect.width);
    setInt(d.get(), "height", m_physicalRect.height);
    KSmartPtr<KMutableArray> modes = KMutableArray::array();
    for (uint64_t i = 0; m_modes && i < m_modes->count(); i++) {
        VLDisplayMode* mode = kQueryClass<VLDisplayMode>(m_modes->objectAtIndex(i).get());
        if (mode)
            modes->addObject(mode->dictionary().get());
    }
    d->setObjectForKey(modes.get(), KSTR("modes"));
    return d;
}

KSmartPtr<KString> VLDisplayInfo::description() {
    std::string text = textOf(KString::stringWithUTF8Format(
        "<KDisplayInfo %x: cm %x phys %dx%d:%dx%d log %dx%d:%dx%d\n", uint32_t(m_displayID), m_currentModeID,
        int(m_physicalRect.x), int(m_physicalRect.y), int(m_physicalRect.width), int(m_physicalRect.height),
        int(m_logicalRect.x), int(m_logicalRect.y), int(m_logicalRect.width), int(m_logicalRect.height)));
    for (uint64_t i = 0; m_modes && i < m_modes->count(); i++) {
        KSmartPtr<KObject> mode = m_modes->objectAtIndex(i);
        if (mode)
            text += textOf(mode->description());
    }
    text += ">";
    return KString::stringWithUTF8String(text.c_str());
}

// ---- VLDisplayConfig.

VLDisplayConfig::VLDisplayConfig()
    : physicalRect{0, 0, 0, 0}, logicalRect{0, 0, 0, 0}, mainDisplayID(0), m_displays(KMutableArray::array()) {}

void VLDisplayConfig::addDisplay(VLDisplayInfo* display) {
    if (display)
        m_displays->addObject(display);
}

KSmartPtr<KMutableArray> VLDisplayConfig::displays() { return KMutableArray::arrayWithArray(m_displays.get()); }

KSmartPtr<VLDisplayInfo> VLDisplayConfig::displayInfoForID(int32_t displayID) {
    for (uint64_t i = 0; i < m_displays->count(); i++) {
        KSmartPtr<KObject> object = m_displays->objectAtIndex(i);
        VLDisplayInfo* display = kQueryClass<VLDisplayInfo>(object.get());
        if (display && display->displayID() == displayID)
            return display;
    }
    return nullptr;
}

KSmartPtr<VLDisplayMode> VLDisplayConfig::modeForDisplay(int32_t displayID, uint32_t modeID) {
    KSmartPtr<VLDisplayInfo> display = displayInfoForID(displayID);
    return display ? display->modeForID(modeID) : nullptr;
}

KResult VLDisplayConfig::logicalPointForPhysicalPoint(const KIntPoint& in, KIntPoint* out) {
    for (uint64_t i = 0; i < m_displays->count(); i++) {
        KSmartPtr<KObject> object = m_displays->objectAtIndex(i);
        VLDisplayInfo* display = kQueryClass<VLDisplayInfo>(object.get());
        if (!display)
            continue;
        const KIntRect& r = display->physicalRect();
        if (in.x < r.x || in.x >= r.x + r.width || in.y < r.y || in.y >= r.y + r.height)
            continue;
        int64_t x = in.x - r.x;
        int64_t y = in.y - r.y;
        KSmartPtr<VLDisplayMode> mode = display->currentMode();
        if (mode && mode->scale == 2.0) {
            x /= 2;
            y /= 2;
        }
        *out = {x + display->logicalRect().x, y + display->logicalRect().y};
        return KResultOK;
    }
    return KResultFail;
}

KResult VLDisplayConfig::displayPointFromPixels(int32_t displayID, const KPoint& in, KPoint* out) {
    KSmartPtr<VLDisplayInfo> display = displayInfoForID(displayID);
    if (!display)
        return KResultFail;
    *out = display->pointFromPixels(in);
    return KResultOK;
}

KResult VLDisplayConfig::desktopPointForDisplayPoint(int32_t displayID, const KPoint& in, KPoint* out) {
    KSmartPtr<VLDisplayInfo> display = displayInfoForID(displayID);
    if (!display)
        return KResultFail;
    *out = {in.x + double(display->logicalRect().x), in.y + double(display->logicalRect().y)};
    return KResultOK;
}

bool VLDisplayConfig::isEqual(KObject* other) {
    VLDisplayConfig* config = other ? kQueryClass<VLDisplayConfig>(static_cast<MObject*>(other)) : nullptr;
    if (!config || config->m_displays->count() != m_displays->count())
        return false;
    // Displays compare by identity.
    for (uint64_t i = 0; i < m_displays->count(); i++)
        if (m_displays->objectAtIndex(i).get() != config->m_displays->objectAtIndex(i).get())
            return false;
    const auto same = [](const KIntRect& a, const KIntRect& b) {
        return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
    };
    return same(physicalRect, config->physicalRect) && same(logicalRect, config->logicalRect) &&
           mainDisplayID == config->mainDisplayID;
}

KSmartPtr<KString> VLDisplayConfig::description() {
    std::string text = textOf(KString::stringWithUTF8Format(
        "<VLDisplayConfig mainDisplay: %x, physical: %d:%d %dx%d, logical: %d:%d %dx%d\n", uint32_t(mainDisplayID),
        int(physicalRect.x), int(physicalRect.y), int(physicalRect.width), int(physicalRect.height), int(logicalRect.x),
        int(logicalRect.y), int(logicalRect.width), int(logicalRect.height)));
    for (uint64_t i = 0; i < m_displays->count(); i++) {
        KSmartPtr<KObject> display = m_displays->objectAtIndex(i);
        if (display)
            text += textOf(display->description());
    }
    text += ">";
    return KString::stringWithUTF8String(text.c_str());
}

// ---- VLDisplayManager.

VLDisplayManager::VLDisplayManager() : m_pendingModes(KMutableDictionary::dictionary()) {}

KSmartPtr<VLDisplayManager> VLDisplayManager::sharedManager() {
    KSmartPtr<KObject> made = KClassFactory::shared()->createInstance(true, VLDisplayManager_statics::typeNameVal, 0);
    return kQueryClass<VLDisplayManager>(made.get());
}

KSmartPtr<VLDisplayConfig> VLDisplayManager::config() {
    KLocker<KRecursiveMutex> lock(m_mutex);
    return m_config;
}

void VLDisplayManager::setConfig(VLDisplayConfig* config) {
    KLocker<KRecursiveMutex> lock(m_mutex);
    m_config = config;
}

void VLDisplayManager::setPendingMode(int32_t displayID, uint32_t modeID) {
    KLocker<KRecursiveMutex> lock(m_mutex);
    m_pendingModes->setObjectForKey(KNumber::numberWithUnsignedInt(modeID), KNumber::numberWithInt(displayID));
}

KResult VLDisplayManager::setDisplayMode(int32_t, VLDisplayMode*) { return KResultNotImplemented; }

KResult VLDisplayManager::applyPendingDisplayModes() {
    KLocker<KRecursiveMutex> lock(m_mutex);
    // Without a configuration there is no mode to look up: nothing is applied.
    if (!m_pendingModes || !m_config)
        return KResultOK;
    KSmartPtr<KMutableArray> keys = m_pendingModes->allKeys();
    for (uint64_t i = 0; keys && i < keys->count(); ++i) {
        KNumber* display = kQueryClass<KNumber>(keys->objectPointerAtIndex(i));
        if (!display)
            continue;
        // A value that is not a number names no mode.
        KSmartPtr<KObject> value = m_pendingModes->objectForKey(display);
        KNumber* mode = kQueryClass<KNumber>(value.get());
        if (!mode)
            continue;
        if (KSmartPtr<VLDisplayMode> found = m_config->modeForDisplay(display->intValue(), mode->unsignedIntValue()))
            setDisplayMode(display->intValue(), found.get());
    }
    return KResultOK;
}
