// Display records through the keyed encoding and back, with missing optional and required
// fields; the conversions at scale 2 and at other scales, the edges of a display's rectangle,
// the dictionary form, and configurations that are equal only with the same display objects.
#include "display/VLDisplayInfo.h"

#include "core/KNumber.h"
#include "core/KString.h"
#include "serialization/KBinaryDecoder.h"
#include "serialization/KBinaryEncoder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

namespace {

KSmartPtr<VLDisplayMode> mode(uint32_t id, int64_t width, int64_t height, double scale, double refresh = 60) {
    KSmartPtr<VLDisplayMode> m = kNew<VLDisplayMode>();
    m->modeID = id;
    m->physicalSize = {width, height};
    m->logicalSize = {int64_t(double(width) / scale), int64_t(double(height) / scale)};
    m->scale = scale;
    m->refreshRate = refresh;
    return m;
}

KSmartPtr<VLDisplayInfo> display(int32_t id, uint32_t current, const KIntRect& physical, const KIntRect& logical,
                                 std::initializer_list<KSmartPtr<VLDisplayMode>> modes) {
    KSmartPtr<KMutableArray> list = KMutableArray::array();
    for (const KSmartPtr<VLDisplayMode>& m : modes)
        list->addObject(m.get());
    return kNew<VLDisplayInfo>(id, current, list.get(), physical, logical);
}

TEST(VLDisplayInfo, ADisplayGoesThroughTheKeyedEncodingWithItsRequiredModeFields) {
    KSmartPtr<VLDisplayInfo> original = display(3, 0x21, {0, 0, 2880, 1800}, {0, 0, 1440, 900},
                                                {mode(0x20, 1920, 1200, 1.0), mode(0x21, 2880, 1800, 2.0)});
    KSmartPtr<KBinaryEncoder> encoder = KBinaryEncoder::memoryEncoder();
    ASSERT_EQ(original->encode(encoder.get()), KResultOK);
    KSmartPtr<KMutableData> bytes = encoder->buffer();
    KSmartPtr<KBinaryDecoder> decoder = KBinaryDecoder::init();
    ASSERT_EQ(decoder->parseBuffer(bytes->bytes(), bytes->length()), KResultOK);
    KSmartPtr<VLDisplayInfo> decoded;
    ASSERT_EQ(VLDisplayInfo::decode(decoder.get(), &decoded), KResultOK);
    EXPECT_EQ(decoded->displayID(), 3);
    EXPECT_EQ(decoded->physicalRect().width, 2880);
    EXPECT_EQ(decoded->logicalRect().height, 900);
    ASSERT_TRUE(decoded->currentMode());
    EXPECT_EQ(decoded->currentMode()->scale, 2.0);
    // Only fields 0 to 3 are written: the optional ones read back as 0 and false.
    EXPECT_EQ(decoded->currentMode()->refreshRate, 0);
    EXPECT_EQ(decoded->currentMode()->bitsPerPixel, 0u);
    EXPECT_FALSE(decoded->currentMode()->interlaced);

    // A display without its current mode field fails as a whole.
    KSmartPtr<KBinaryEncoder> partial = KBinaryEncoder::memoryEncoder();
    partial->encodeInt32(3, 0);
    KSmartPtr<KBinaryDecoder> partialDecoder = KBinaryDecoder::init();
    ASSERT_EQ(partialDecoder->parseBuffer(partial->buffer()->bytes(), partial->buffer()->length()), KResultOK);
    KSmartPtr<VLDisplayInfo> none;
    EXPECT_LT(VLDisplayInfo::decode(partialDecoder.get(), &none), 0);
    EXPECT_FALSE(none);
}

TEST(VLDisplayInfo, ConversionsHalveOnlyAtScaleTwo) {
    KSmartPtr<VLDisplayConfig> config = kNew<VLDisplayConfig>();
    config->addDisplay(display(1, 1, {0, 0, 200, 100}, {0, 0, 100, 50}, {mode(1, 200, 100, 2.0)}).get());
    config->addDisplay(display(2, 7, {200, 0, 100, 100}, {100, 0, 100, 100}, {mode(7, 100, 100, 1.9999999)}).get());
    config->addDisplay(display(3, 9, {300, 0, 100, 100}, {200, 0, 100, 100}, {}).get());
    struct Case {
        KIntPoint in;
        KResult result;
        KIntPoint out;
    } cases[] = {
        {{10, 10}, KResultOK, {5, 5}},      // scale 2
        {{199, 99}, KResultOK, {99, 49}},   // last pixel of display 1
        {{200, 0}, KResultOK, {100, 0}},    // the right edge belongs to the neighbour
        {{250, 50}, KResultOK, {150, 50}},  // 1.9999999 is not 2
        {{350, 50}, KResultOK, {250, 50}},  // no current mode: scale 1
        {{400, 0}, KResultFail, {-7, -7}},  // outside every display: untouched
        {{0, 100}, KResultFail, {-7, -7}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.in.x << "," << c.in.y);
        KIntPoint out{-7, -7};
        EXPECT_EQ(config->logicalPointForPhysicalPoint(c.in, &out), c.result);
        EXPECT_EQ(out.x, c.out.x);
        EXPECT_EQ(out.y, c.out.y);
    }
    KSmartPtr<VLDisplayInfo> retina = config->displayInfoForID(1);
    const KIntRect half = retina->rectFromPixels({-3, 5, 7, 9});
    EXPECT_EQ(half.x, -1);
    EXPECT_EQ(half.width, 3);
    EXPECT_EQ(retina->rectToPixels({1, 2, 3, 4}).height, 8);
    KPoint point{0, 0};
    EXPECT_EQ(config->desktopPointForDisplayPoint(2, {1.5, 2}, &point), KResultOK);
    EXPECT_EQ(point.x, 101.5);
    EXPECT_EQ(config->displayPointFromPixels(42, {1, 1}, &point), KResultFail);
    EXPECT_FALSE(config->modeForDisplay(1, 99));
    EXPECT_TRUE(config->modeForDisplay(2, 7));
}

TEST(VLDisplayInfo, DictionariesModesAndConfigurationsCompareAsTheyShould) {
    KSmartPtr<VLDisplayMode> a = mode(5, 1920, 1080, 1.0, 59.94);
    KSmartPtr<VLDisplayMode> b = mode(5, 1920, 1080, 1.0, 59.94);
    b->scale = 1.0 + 5e-8;
    EXPECT_TRUE(a->isEqual(b.get()));
    KSmartPtr<VLDisplayMode> nan = mode(5, 1920, 1080, 1.0, std::nan(""));
    EXPECT_FALSE(nan->isEqual(nan.get()));
    KSmartPtr<KDictionary> dictionary = a->dictionary();
    EXPECT_EQ(kQueryClass<KNumber>(dictionary->objectForKey(KSTR("refreshRate")).get())->intValue(), 59);
    // A rate no integer holds, as a hostile server may send it, is written as unknown.
    for (double huge : {1.39e64, -1e19, std::nan("")}) {
        KSmartPtr<KDictionary> d = mode(5, 1920, 1080, 1.0, huge)->dictionary();
        EXPECT_EQ(kQueryClass<KNumber>(d->objectForKey(KSTR("refreshRate")).get())->longLongValue(), 0) << huge;
    }
    EXPECT_NE(std::string(a->description()->UTF8String()).find("59.94 Hz"), std::string::npos);
    KSmartPtr<VLDisplayInfo> negative = display(-1, 5, {0, 0, 10, 10}, {0, 0, 10, 10}, {a});
    KSmartPtr<KNumber> id = kQueryClass<KNumber>(negative->dictionary()->objectForKey(KSTR("displayId")).get());
    EXPECT_EQ(id->longLongValue(), 4294967295LL);

    KSmartPtr<VLDisplayConfig> first = kNew<VLDisplayConfig>();
    KSmartPtr<VLDisplayConfig> second = kNew<VLDisplayConfig>();
    first->addDisplay(display(1, 5, {0, 0, 10, 10}, {0, 0, 10, 10}, {a}).get());
    second->addDisplay(display(1, 5, {0, 0, 10, 10}, {0, 0, 10, 10}, {a}).get());
    EXPECT_FALSE(first->isEqual(second.get())) << "different display objects that look alike";
    KSmartPtr<VLDisplayConfig> same = kNew<VLDisplayConfig>();
    same->addDisplay(kQueryClass<VLDisplayInfo>(first->displays()->objectAtIndex(0).get()));
    EXPECT_TRUE(first->isEqual(same.get()));
    // The list handed out is a copy.
    first->displays()->addObject(a.get());
    EXPECT_EQ(first->displays()->count(), 1u);
}

}  // namespace

namespace {

K_CLASS_STATICS(RecordingDisplayManager);

// A platform's manager as the tests see it: it records the modes it is asked to apply.
class RecordingDisplayManager : public KInherits<VLDisplayManager, RecordingDisplayManager_statics::typeNameVal> {
public:
    KResult setDisplayMode(int32_t displayID, VLDisplayMode* m) override {
        // The manager's lock is held and may be taken again.
        seenConfig = config() != nullptr;
        applied.emplace_back(displayID, m->modeID);
        return KResultOK;
    }
    std::vector<std::pair<int32_t, uint32_t>> applied;
    bool seenConfig = false;
};

}  // namespace

TEST(VLDisplayManager, PendingModesThatTheConfigurationKnowsAreAppliedAndKept) {
    // No implementation is registered by the program itself.
    EXPECT_FALSE(VLDisplayManager::sharedManager());

    KSmartPtr<RecordingDisplayManager> manager = kNew<RecordingDisplayManager>();
    EXPECT_FALSE(manager->config());
    manager->setPendingMode(1, 0x20);
    EXPECT_EQ(manager->applyPendingDisplayModes(), KResultOK);  // no configuration yet
    EXPECT_TRUE(manager->applied.empty());

    KSmartPtr<VLDisplayConfig> config = kNew<VLDisplayConfig>();
    config->addDisplay(display(1, 0x10, {0, 0, 1920, 1080}, {0, 0, 1920, 1080},
                               {mode(0x10, 1920, 1080, 1.0), mode(0x20, 1280, 720, 1.0)}));
    config->addDisplay(display(2, 0x30, {1920, 0, 800, 600}, {1920, 0, 800, 600}, {mode(0x30, 800, 600, 1.0)}));
    manager->setConfig(config.get());
    EXPECT_EQ(manager->config().get(), config.get());
    manager->setPendingMode(2, 0x99);  // a mode display 2 does not have
    manager->setPendingMode(7, 0x10);  // no such display
    EXPECT_EQ(manager->applyPendingDisplayModes(), KResultOK);
    EXPECT_EQ(manager->applied, (std::vector<std::pair<int32_t, uint32_t>>{{1, 0x20}}));
    EXPECT_TRUE(manager->seenConfig);
    // The pending modes stay; a later choice for a display replaces the earlier one.
    manager->setPendingMode(1, 0x10);
    manager->applied.clear();
    manager->applyPendingDisplayModes();
    EXPECT_EQ(manager->applied, (std::vector<std::pair<int32_t, uint32_t>>{{1, 0x10}}));
    // The base class changes no display.
    KSmartPtr<VLDisplayManager> plain = kNew<VLDisplayManager>();
    EXPECT_EQ(plain->setDisplayMode(1, config->modeForDisplay(1, 0x10).get()), KResultNotImplemented);
}
