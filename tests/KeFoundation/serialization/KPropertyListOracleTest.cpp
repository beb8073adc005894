// Random trees against other implementations of both forms: Python's plistlib (driven through
// tests/KeFoundation/plist_oracle.py) reads what we write and writes what we read, and
// plistutil converts our binary lists to XML and back. Both sides describe a tree in the same
// canonical text (see the script), so a mismatch shows as two differing lines.
#include "../PlistCanonical.h"
#include "../TemporaryDirectory.h"
#include "../TestBytes.h"
#include "TestPaths.h"
#include "core/KArray.h"
#include "core/KData.h"
#include "core/KDate.h"
#include "core/KDictionary.h"
#include "core/KNull.h"
#include "core/KNumber.h"
#include "core/KSet.h"
#include "core/KString.h"
#include "serialization/KPropertyList.h"
#include "serialization/KPropertyListWriter.h"
#include "serialization/KPropertyListXMLReader.h"

#include "TestSkips.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

// What a tree must keep to. The XML form carries whole-second dates, and its reader trims
// strings; plistutil's XML also turns carriage returns into line feeds and -0.0 into 0.0.
enum class Flavour { Binary, XML, Plistutil };

// Random trees of every kind the forms share.
class TreeGenerator {
public:
    TreeGenerator(uint64_t seed, Flavour flavour)
        : m_random(seed), m_xml(flavour != Flavour::Binary), m_plistutil(flavour == Flavour::Plistutil) {}

    // Unfolded, a tree holds at most about kNodes values, shared containers counted each time.
    KSmartPtr<KObject> tree(int depth = 0) {
        if (!m_containers.empty() && chance(0.1)) {
            const Shared& shared = m_containers[pick(m_containers.size())];
            if (shared.nodes <= m_budget) {
                m_budget -= shared.nodes;
                return shared.container;
            }
        }
        if (depth >= 4 || m_budget == 0 || chance(0.3)) {
            m_budget -= m_budget > 0 ? 1 : 0;
            return scalar();
        }
        const uint64_t sizes[] = {0, 1, 2, 5, 16};
        const uint64_t size = chance(0.05) ? 300 : sizes[pick(5)];
        const uint64_t before = m_budget;
        m_budget--;
        KSmartPtr<KObject> container;
        if (chance(0.5)) {
            KSmartPtr<KMutableArray> array = KMutableArray::array();
            for (uint64_t i = 0; i < size && m_budget > 0; i++)
                array->addObject(tree(depth + 1));
            container = array;
        } else {
            KSmartPtr<KMutableDictionary> dictionary = KMutableDictionary::mutableDictionary();
            for (uint64_t i = 0; i < size && m_budget > 0; i++)
                dictionary->setObjectForKey(tree(depth + 1), string());
            container = dictionary;
        }
        m_containers.push_back({container, before - m_budget});
        return container;
    }

    KSmartPtr<KObject> scalar() {
        switch (pick(7)) {
        case 0:
            return KNumber::numberWithBool(chance(0.5));
        case 1:
            return integer();
        case 2:
            return real();
        case 3: {
            const int64_t seconds = static_cast<int64_t>(pick(6000000000ULL)) - 3000000000LL;
            const double micro = m_xml ? 0.0 : static_cast<double>(pick(1000000)) / 1e6;
            return KDate::dateWithTimeIntervalSinceReferenceDate(static_cast<double>(seconds) + micro);
        }
        case 4: {
            const uint64_t lengths[] = {0, 1, 2, 3, 15, 57, 200};
            std::string bytes;
            for (uint64_t i = lengths[pick(7)]; i > 0; i--)
                bytes.push_back(static_cast<char>(pick(256)));
            return KData::dataWithBytes(bytes.data(), bytes.size());
        }
        default:
            return string();
        }
    }

    KSmartPtr<KString> string() {
        static const char* const kCharacters[] = {"a",
                                                  "b",
                                                  "c",
                                                  "X",
                                                  "Y",
                                                  "Z",
                                                  "0",
                                                  "1",
                                                  "9",
                                                  " ",
                                                  "_",
                                                  "-",
                                                  "<",
                                                  ">",
                                                  "&",
                                                  "\"",
                                                  "'",
                                                  "\t",
                                                  "\n",
                                                  "\xc3\xa9",
                                                  "\xc3\x9f",
                                                  "\xe2\x82\xac",
                                                  "\xe4\xb8\xad",
                                                  "\xef\xbf\xbd",
                                                  "\xf0\x9d\x84\x9e",
                                                  "\xf0\x9f\x98\x80",
                                                  "\r"};  // the carriage return last: the XML form keeps it as &#13;
        const uint64_t lengths[] = {0, 1, 3, 8, 20};
        const uint64_t choices = sizeof kCharacters / sizeof kCharacters[0] - (m_plistutil ? 1 : 0);
        std::string text;
        for (uint64_t i = lengths[pick(5)]; i > 0; i--)
            text += kCharacters[pick(choices)];
        if (m_xml) {
            const char* kSpace = " \t\n\r";
            const size_t first = text.find_first_not_of(kSpace);
            text = first == std::string::npos ? "" : text.substr(first, text.find_last_not_of(kSpace) - first + 1);
        }
        return KString::stringWithUTF8String(text.c_str());
    }

private:
    KSmartPtr<KObject> integer() {
        static const int64_t kValues[] = {0,
                                          1,
                                          2,
                                          14,
                                          15,
                                          127,
                                          128,
                                          255,
                                          256,
                                          65535,
                                          65536,
                                          INT32_MAX,
                                          2147483648LL,
                                          4294967295LL,
                                          4294967296LL,
                                          (1LL << 53) + 1,
                                          INT64_MAX,
                                          -1,
                                          -2,
                                          -255,
                                          -256,
                                          INT32_MIN,
                                          INT32_MIN - 1LL,
                                          INT64_MIN};
        switch (pick(5)) {
        case 0:
            return KNumber::numberWithUnsignedLongLong(UINT64_MAX - pick(3));
        case 1:
            return KNumber::numberWithUnsignedLongLong(m_random());
        case 2:
            return KNumber::numberWithLongLong(static_cast<int64_t>(m_random()));
        case 3:
            return KNumber::numberWithUnsignedInt(static_cast<uint32_t>(m_random()));
        default:
            return KNumber::numberWithLongLong(kValues[pick(sizeof kValues / sizeof kValues[0])]);
        }
    }

    KSmartPtr<KObject> real() {
        static const double kValues[] = {0.0,     -0.0,       0.5,      0.1,
                                         1.0 / 3, 1e-300,     5e-324,   1.7976931348623157e308,
                                         -2.5,    123456.789, INFINITY, -INFINITY};
        switch (pick(3)) {
        case 0: {
            uint64_t bits = m_random();
            double value;
            std::memcpy(&value, &bits, 8);
            if (!std::isnan(value) && !(m_plistutil && value == 0.0))
                return KNumber::numberWithDouble(value);
            return KNumber::numberWithDouble(1.5);
        }
        case 1: {
            uint32_t bits = static_cast<uint32_t>(m_random());
            float value;
            std::memcpy(&value, &bits, 4);
            return KNumber::numberWithFloat(std::isnan(value) || (m_plistutil && value == 0.0f) ? 0.25f : value);
        }
        default: {
            const double value = kValues[pick(sizeof kValues / sizeof kValues[0])];
            return KNumber::numberWithDouble(m_plistutil && value == 0.0 ? 0.0 : value);
        }
        }
    }

    bool chance(double p) { return std::uniform_real_distribution<double>(0, 1)(m_random) < p; }
    uint64_t pick(uint64_t n) { return m_random() % n; }

    struct Shared {
        KSmartPtr<KObject> container;
        uint64_t nodes;
    };
    static const uint64_t kNodes = 3000;

    std::mt19937_64 m_random;
    bool m_xml;
    bool m_plistutil;
    uint64_t m_budget = kNodes;
    std::vector<Shared> m_containers;
};

std::string scriptPath() { return std::string(testpaths::sourceDirectory()) + "/KeFoundation/plist_oracle.py"; }

bool haveCommand(const char* probe) { return std::system(probe) == 0; }

std::string fileContents(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

bool writeFile(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary);
    out << bytes;
    return static_cast<bool>(out);
}

KSmartPtr<KData> dataOfFile(const std::string& path) {
    std::string bytes = fileContents(path);
    return KData::dataWithBytes(bytes.data(), bytes.size());
}

const int kTrees = 60;

// The roots of the test: mostly random trees, with the cases that once went wrong pinned.
KSmartPtr<KObject> treeForCase(int index, Flavour flavour) {
    if (index == 0) {
        KSmartPtr<KMutableArray> pinned = KMutableArray::array();
        pinned->addObject(KNumber::numberWithUnsignedLongLong(UINT64_MAX));
        pinned->addObject(KNumber::numberWithInt(-1));
        pinned->addObject(KNumber::trueNumber());
        pinned->addObject(KNumber::numberWithInt(1));
        pinned->addObject(KNumber::numberWithFloat(0.5f));
        pinned->addObject(KNumber::numberWithDouble(0.5));
        pinned->addObject(KNumber::numberWithDouble(0.1234567));
        pinned->addObject(KMutableArray::array());
        pinned->addObject(KMutableDictionary::mutableDictionary());
        pinned->addObject(KString::stringWithUTF8String("\xf0\x9f\x98\x80 key"));
        return pinned;
    }
    TreeGenerator generator(static_cast<uint64_t>(index) * 7919 + static_cast<uint64_t>(flavour), flavour);
    return index % 5 ? generator.tree() : generator.scalar();
}

#define SKIP_WITHOUT_PYTHON()                                                                                          \
    if (!haveCommand("python3 -c 'import plistlib' >/dev/null 2>&1"))                                                  \
    SKIP_OR_FAIL_IN_CI() << "python3 is not installed"

TEST(KPropertyListOracle, PlistlibReadsWhatWeWrite) {
    SKIP_WITHOUT_PYTHON();
    TemporaryDirectory directory;
    ASSERT_TRUE(directory.valid());
    int written = 0;
    for (int i = 0; i < kTrees; i++) {
        for (bool xml : {false, true}) {
            KSmartPtr<KObject> root = treeForCase(i, xml ? Flavour::XML : Flavour::Binary);
            KSmartPtr<KData> data = xml ? KPropertyListXMLReader::dataWithXMLPropertyList(root)
                                        : KPropertyListWriter::dataWithPropertyList(root);
            ASSERT_TRUE(data) << i << (xml ? " xml" : " binary");
            const std::string name = "ours_" + std::to_string(i) + (xml ? ".xml" : ".bin");
            ASSERT_TRUE(writeFile(directory.path(name), data->byteString()));
            ASSERT_TRUE(writeFile(directory.path(name + ".desc"), describe(root) + "\n"));
            written++;
        }
    }
    EXPECT_EQ("checked " + std::to_string(written) + "\n",
              commandOutput("python3 '" + scriptPath() + "' check '" + directory.path("") + "' 2>&1"));
}

TEST(KPropertyListOracle, WeReadWhatPlistlibWrites) {
    SKIP_WITHOUT_PYTHON();
    TemporaryDirectory directory;
    ASSERT_TRUE(directory.valid());
    ASSERT_EQ("generated " + std::to_string(kTrees) + "\n",
              commandOutput("python3 '" + scriptPath() + "' generate '" + directory.path("") + "' " +
                            std::to_string(kTrees) + " 17 2>&1"));
    for (int i = 0; i < kTrees; i++) {
        for (bool xml : {false, true}) {
            const std::string name = directory.path("py_" + std::to_string(i) + (xml ? ".xml" : ".bin"));
            SCOPED_TRACE(name);
            KSmartPtr<KData> data = dataOfFile(name);
            KSmartPtr<KObject> root =
                xml ? KPropertyListXMLReader::propertyListWithXMLData(data) : KPropertyList::propertyListWithData(data);
            EXPECT_EQ("", difference(fileContents(name + ".desc"), describe(root) + "\n"));
        }
    }
}

TEST(KPropertyListOracle, PlistutilConvertsOurBinaryToXMLAndBack) {
    if (!haveCommand("plistutil --version >/dev/null 2>&1"))
        SKIP_OR_FAIL_IN_CI() << "plistutil is not installed";
    TemporaryDirectory directory;
    ASSERT_TRUE(directory.valid());
    for (int i = 0; i < kTrees; i++) {
        SCOPED_TRACE(i);
        KSmartPtr<KObject> root = treeForCase(i, Flavour::Plistutil);
        const std::string expected = describe(root);
        const std::string ours = directory.path("ours.bin"), xml = directory.path("their.xml"),
                          back = directory.path("back.bin");
        ASSERT_TRUE(writeFile(ours, KPropertyListWriter::dataWithPropertyList(root)->byteString()));
        ASSERT_EQ("", commandOutput("plistutil -i '" + ours + "' -o '" + xml + "' -f xml 2>&1"));
        ASSERT_EQ("", commandOutput("plistutil -i '" + xml + "' -o '" + back + "' -f bin 2>&1"));
        EXPECT_EQ("", difference(expected, describe(KPropertyListXMLReader::propertyListWithXMLData(dataOfFile(xml)))));
        EXPECT_EQ("", difference(expected, describe(KPropertyList::propertyListWithData(dataOfFile(back)))));
    }
}

}  // namespace
