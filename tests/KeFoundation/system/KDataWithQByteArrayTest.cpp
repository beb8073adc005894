// Qt's bytes in a KData, shared or read from a file.
#include "system/KDataWithQByteArray.h"

#include "../TemporaryDirectory.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>

TEST(KDataWithQByteArrayTest, SharesTheArraysBytes) {
    QByteArray array("abc\0def", 7);
    KSmartPtr<KData> data = KDataWithQByteArray::dataWithQByteArray(array);
    ASSERT_TRUE(data);
    EXPECT_EQ(data->length(), 7u);
    EXPECT_EQ(data->bytes(), static_cast<const void*>(array.constData()));
    EXPECT_TRUE(KData::dataWithBytes("abc\0def", 7)->isEqual(data.get()));
    EXPECT_TRUE(kQueryClass<KData>(data));
    // The data keeps the bytes alive after the caller's array is gone.
    QByteArray* temporary = new QByteArray("kept");
    KSmartPtr<KData> kept = KDataWithQByteArray::dataWithQByteArray(*temporary);
    delete temporary;
    EXPECT_TRUE(KData::dataWithBytes("kept", 4)->isEqual(kept.get()));
}

TEST(KDataWithQByteArrayTest, ReadsWholeFilesAndRefusesEmptyOrMissingOnes) {
    TemporaryDirectory directory;
    ASSERT_TRUE(directory.valid());
    struct Case {
        const char* name;
        const char* file;  // null: not created
        const char* contents;
        bool expectData;
    };
    const Case cases[] = {
        {"contents", "full", "hello", true},
        {"empty file is null", "empty", "", false},
        {"missing file is null", nullptr, nullptr, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string path = directory.path(c.file ? c.file : "missing");
        if (c.file)
            std::ofstream(path, std::ios::binary) << c.contents;
        KSmartPtr<KData> data = dataWithContentsOfQFile(QString::fromStdString(path));
        if (c.expectData) {
            ASSERT_TRUE(data);
            EXPECT_TRUE(KData::dataWithBytes(c.contents, std::strlen(c.contents))->isEqual(data.get()));
        } else {
            EXPECT_FALSE(data);
        }
    }
}
