#include "widgets/KFileIconExtractor.h"
#include "core/KClassFactory.h"
#include "core/KData.h"
#include "core/KString.h"

#include "../KeFoundation/TemporaryDirectory.h"
#include "PrivateDisplay.h"

#include <gtest/gtest.h>

#include <QImage>

#include <string>
#include <thread>
#include <vector>

namespace {

KSmartPtr<KFileIconExtractor> newExtractor() {
    return kQueryClass<KFileIconExtractor>(
        KClassFactory::shared()->createInstance(true, KFileIconExtractor_statics::typeNameVal, 0));
}

QImage imageOf(KData* data) {
    QImage image;
    image.loadFromData(static_cast<const uchar*>(data->bytes()), int(data->length()), "PNG");
    return image;
}

TEST(KFileIconExtractor, NumbersEachDistinctPictureOnce) {
    REQUIRE_DISPLAY();
    TemporaryDirectory directory;
    directory.write("one.txt", "hello");
    directory.write("two.txt", "world");
    directory.write("archive.zip", std::string("PK\x03\x04", 4) + std::string(40, '\0'));
    KSmartPtr<KFileIconExtractor> extractor = newExtractor();
    ASSERT_TRUE(extractor);
    EXPECT_NE(extractor.get(), newExtractor().get());  // a new one per user
    extractor->setIconSize(32, 32);

    bool known = true;
    int32_t index = -1;
    KSmartPtr<KData> first = extractor->iconForPath(directory.kpath("one.txt"), &known, &index);
    ASSERT_TRUE(first);
    EXPECT_FALSE(known);
    EXPECT_EQ(index, 0);
    QImage image = imageOf(first);
    EXPECT_EQ(image.width(), 32);
    EXPECT_EQ(image.height(), 32);

    KSmartPtr<KData> second = extractor->iconForPath(directory.kpath("two.txt"), &known, &index);
    ASSERT_TRUE(second);
    EXPECT_TRUE(second->isEqual(first));
    EXPECT_TRUE(known);
    EXPECT_EQ(index, 0);
    // A path that does not exist is typed by its name.
    extractor->iconForPath(KSTR("/nonexistent/notes.txt"), &known, &index);
    EXPECT_TRUE(known);
    EXPECT_EQ(index, 0);

    // A null path gives nothing and leaves the counter.
    known = false;
    index = 77;
    EXPECT_FALSE(extractor->iconForPath(nullptr, &known, &index));
    EXPECT_FALSE(known);
    EXPECT_EQ(index, 77);
    EXPECT_FALSE(extractor->pngDataForPath(nullptr));
    EXPECT_TRUE(extractor->iconDataForPath(directory.kpath("one.txt"))->isEqual(first));

    // Another size is another picture, with the next number.
    extractor->setIconSize(16, 16);
    KSmartPtr<KData> small = extractor->iconForPath(directory.kpath("one.txt"), &known, &index);
    EXPECT_FALSE(known);
    EXPECT_EQ(index, 1);
    EXPECT_EQ(imageOf(small).width(), 16);
}

TEST(KFileIconExtractor, NumberingFromSeveralThreads) {
    REQUIRE_DISPLAY();
    KSmartPtr<KFileIconExtractor> extractor = newExtractor();
    extractor->setIconSize(24, 24);
    std::vector<int32_t> indexes(6, -1);
    std::vector<std::thread> threads;
    for (size_t i = 0; i < indexes.size(); ++i)
        threads.emplace_back([&, i] {
            bool known;
            extractor->iconForPath(KSTR("/nonexistent/same.txt"), &known, &indexes[i]);
        });
    for (std::thread& thread : threads)
        thread.join();
    for (int32_t index : indexes)
        EXPECT_EQ(index, 0);
}

}  // namespace
