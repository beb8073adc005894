// The displays of a computer: a mode (VLDisplayMode), a display with its rectangles in pixels
// and in points and its modes (VLDisplayInfo), and a whole desktop (VLDisplayConfig). A VUNE
// video channel's display-information message carries a remote computer's displays and modes as
// keyed records; the connection turns them into dictionaries for the settings and the viewer.
// The local computer's displays come from the display manager (VLDisplayManager), which an RDP
// session reads for the monitor layout it sends.
//
// A mode of scale exactly 2.0 is a double-density mode: the conversions halve or double there
// and leave values alone at any other scale, also for a display whose current mode is unknown.
// The records are built on the decoding thread and only read afterwards: no locks.
#pragma once

#include "core/KArray.h"
#include "core/KDictionary.h"
#include "core/KIntPoint.h"
#include "core/KIntRect.h"
#include "core/KIntSize.h"
#include "core/KObject.h"
#include "core/KPoint.h"
#include "core/KRecursiveMutex.h"
#include "core/KString.h"
#include "serialization/MDataDecoder.h"
#include "serialization/MDataEncoder.h"

#include <cstdint>

K_CLASS_STATICS(VLDisplayMode);

class VLDisplayMode : public KInherits<KObject, VLDisplayMode_statics::typeNameVal> {
public:
    uint32_t modeID = 0;
    KIntSize physicalSize{0, 0};
    KIntSize logicalSize{0, 0};
    double refreshRate = 0;
    uint32_t bitsPerPixel = 0;
    double scale = 1.0;
    bool interlaced = false;

    // Fields 0 to 3 are required, 4 to 6 optional.
    static KResult decode(MDataDecoder* decoder, KSmartPtr<VLDisplayMode>* mode);
    // Fields 0 to 3 only, as the client sends them.
    KResult encode(MDataEncoder* encoder);
    KSmartPtr<KDictionary> dictionary();

    bool isEqual(KObject* other) override;
    KSmartPtr<KString> description() override;
};

K_CLASS_STATICS(VLDisplayInfo);

class VLDisplayInfo : public KInherits<KObject, VLDisplayInfo_statics::typeNameVal> {
public:
    // `millimetres` is the display's physical size, {0, 0} when unknown (a remote display).
    VLDisplayInfo(int32_t displayID, uint32_t currentModeID, KArray* modes, const KIntRect& physicalRect,
                  const KIntRect& logicalRect, const KIntSize& millimetres = KIntSize{0, 0});

    // Every field but the modes is required; a mode that does not decode fails the display.
    static KResult decode(MDataDecoder* decoder, KSmartPtr<VLDisplayInfo>* display);
    KResult encode(MDataEncoder* encoder);

    int32_t displayID() const { return m_displayID; }
    uint32_t currentModeID() const { return m_currentModeID; }
    const KIntRect& physicalRect() const { return m_physicalRect; }
    const KIntRect& logicalRect() const { return m_logicalRect; }
    const KIntSize& millimetreSize() const { return m_millimetres; }
    KSmartPtr<KArray> modes() { return m_modes; }
    KSmartPtr<VLDisplayMode> currentMode();
    KSmartPtr<VLDisplayMode> modeForID(uint32_t modeID);
    KPoint pointFromPixels(const KPoint& point);
    KIntRect rectFromPixels(const KIntRect& rect);
    KIntRect rectToPixels(const KIntRect& rect);
    KSmartPtr<KDictionary> dictionary();

    KSmartPtr<KString> description() override;

private:
    bool isDoubleDensity();

    const int32_t m_displayID;
    const uint32_t m_currentModeID;
    const KSmartPtr<KArray> m_modes;
    const KIntRect m_physicalRect;
    const KIntRect m_logicalRect;
    const KIntSize m_millimetres;
};

K_CLASS_STATICS(VLDisplayConfig);

class VLDisplayConfig : public KInherits<KObject, VLDisplayConfig_statics::typeNameVal> {
public:
    VLDisplayConfig();

    KIntRect physicalRect;
    KIntRect logicalRect;
    int32_t mainDisplayID;

    void addDisplay(VLDisplayInfo* display);
    // A copy: later changes to it do not reach the configuration.
    KSmartPtr<KMutableArray> displays();
    KSmartPtr<VLDisplayInfo> displayInfoForID(int32_t displayID);
    KSmartPtr<VLDisplayMode> modeForDisplay(int32_t displayID, uint32_t modeID);
    // -1, with `out` untouched, when no display holds the point.
    KResult logicalPointForPhysicalPoint(const KIntPoint& in, KIntPoint* out);
    KResult displayPointFromPixels(int32_t displayID, const KPoint& in, KPoint* out);
    KResult desktopPointForDisplayPoint(int32_t displayID, const KPoint& in, KPoint* out);

    bool isEqual(KObject* other) override;
    KSmartPtr<KString> description() override;

private:
    KSmartPtr<KMutableArray> m_displays;
};

K_CLASS_STATICS(VLDisplayManager);

// The display configuration of the computer the program runs on. The class factory provides it
// by name ("VLDisplayManager"): the application registers one that knows the local monitors
// (this class on its own holds whatever configuration it is given).
class VLDisplayManager : public KInherits<KObject, VLDisplayManager_statics::typeNameVal> {
public:
    VLDisplayManager();

    // A new instance from the class factory, or null when nothing provides one.
    static KSmartPtr<VLDisplayManager> sharedManager();

    // Under the mutex; null until set. An implementation may read the displays again first.
    virtual KSmartPtr<VLDisplayConfig> config();
    void setConfig(VLDisplayConfig* config);
    // The mode to apply to a display by the next applyPendingDisplayModes.
    void setPendingMode(int32_t displayID, uint32_t modeID);
    // Applies one mode to one local display, with the mutex held (so it may call config()).
    // This class has no display to change: KResultNotImplemented.
    virtual KResult setDisplayMode(int32_t displayID, VLDisplayMode* mode);
    // Every pending mode that the configuration knows goes to setDisplayMode; the pending modes
    // stay. Always 0.
    KResult applyPendingDisplayModes();

private:
    KRecursiveMutex m_mutex;
    KSmartPtr<VLDisplayConfig> m_config;
    KSmartPtr<KMutableDictionary> m_pendingModes;
};
