// Reading and writing a 1,000-entry property list in both forms. Baselines in the same binary:
// building the same tree straight from C++ values (what a reader must do at the least), bare
// expat over the same XML document with empty handlers (the XML reader's parser floor), and a
// walk over the tree that touches every value (what a writer must do at the least).
//
// At start the list is written to $PLISTBENCH_DIR (default /tmp) as plistbench.bin and
// plistbench.xml, so that other implementations can be timed on the same bytes, e.g.
//   python3 tests/KeFoundation/plist_oracle.py time /tmp/plistbench.bin 200
#include "KeFoundationRegistry.h"
#include "core/KArray.h"
#include "core/KData.h"
#include "core/KDate.h"
#include "core/KDictionary.h"
#include "core/KNumber.h"
#include "core/KString.h"
#include "serialization/KPropertyList.h"
#include "serialization/KPropertyListWriter.h"
#include "serialization/KPropertyListXMLReader.h"

#include <benchmark/benchmark.h>
#include <expat.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// The entries as plain values, so that the tree can be built again and again.
struct Entry {
    std::string key;
    int kind;
    std::string text;
    int64_t integer;
    double real;
};

const std::vector<Entry>& entries() {
    static const std::vector<Entry> list = [] {
        std::vector<Entry> out;
        for (int i = 0; i < 1000; i++) {
            char key[32];
            std::snprintf(key, sizeof key, "server.entry.%04d", i);
            Entry e{key, i % 9, "", 0, 0.0};
            switch (e.kind) {
            case 0:
                e.text = "host-" + std::to_string(i) + ".example.net";
                break;
            case 1:
                e.text = "R\xc3\xa9seau \xe2\x80\x94 " + std::to_string(i);
                break;
            case 2:
                e.integer = static_cast<int64_t>(i) * 2654435761LL;
                break;
            case 3:
                e.integer = i % 256;
                break;
            case 4:
                e.real = i / 7.0;
                break;
            case 5:
                e.integer = i & 1;
                break;
            case 6:
                e.real = 600000000.0 + i * 3600.0;
                break;
            case 7:
                e.text = std::string(32, static_cast<char>(i));
                break;
            default:
                e.integer = 5900 + i;
                break;
            }
            out.push_back(e);
        }
        return out;
    }();
    return list;
}

KSmartPtr<KObject> valueOf(const Entry& e) {
    switch (e.kind) {
    case 0:
    case 1:
        return KString::stringWithUTF8String(e.text.c_str());
    case 2:
    case 3:
        return KNumber::numberWithLongLong(e.integer);
    case 4:
        return KNumber::numberWithDouble(e.real);
    case 5:
        return KNumber::numberWithBool(e.integer != 0);
    case 6:
        return KDate::dateWithTimeIntervalSinceReferenceDate(e.real);
    case 7:
        return KData::dataWithBytes(e.text.data(), e.text.size());
    default: {
        KSmartPtr<KMutableDictionary> server = KMutableDictionary::mutableDictionary();
        server->setObjectForKey(KString::stringWithUTF8String(e.key.c_str()), KSTR("name"));
        server->setObjectForKey(KNumber::numberWithLongLong(e.integer), KSTR("port"));
        KSmartPtr<KMutableArray> flags = KMutableArray::array();
        flags->addObject(KNumber::trueNumber());
        flags->addObject(KNumber::numberWithInt(3));
        server->setObjectForKey(flags, KSTR("flags"));
        return server;
    }
    }
}

KSmartPtr<KDictionary> buildTree() {
    KSmartPtr<KMutableDictionary> root = KMutableDictionary::mutableDictionary();
    for (const Entry& e : entries())
        root->setObjectForKey(valueOf(e), KString::stringWithUTF8String(e.key.c_str()));
    return root;
}

struct Documents {
    KSmartPtr<KDictionary> tree = buildTree();
    KSmartPtr<KData> binary = KPropertyListWriter::dataWithPropertyList(tree);
    KSmartPtr<KData> xml = KPropertyListXMLReader::dataWithXMLPropertyList(tree);
};

const Documents& documents() {
    static const Documents d;
    return d;
}

void BM_ReadBaseline_BuildTree(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(buildTree().get());
}
BENCHMARK(BM_ReadBaseline_BuildTree);

void BM_BinaryRead(benchmark::State& state) {
    KData* data = documents().binary;
    for (auto _ : state)
        benchmark::DoNotOptimize(KPropertyList::propertyListWithData(data).get());
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * data->length()));
}
BENCHMARK(BM_BinaryRead);

void ignoreStart(void*, const XML_Char*, const XML_Char**) {}
void ignoreEnd(void*, const XML_Char*) {}
void ignoreText(void*, const XML_Char*, int) {}

void BM_XMLReadBaseline_Expat(benchmark::State& state) {
    KData* data = documents().xml;
    for (auto _ : state) {
        XML_Parser parser = XML_ParserCreate(nullptr);
        XML_SetElementHandler(parser, ignoreStart, ignoreEnd);
        XML_SetCharacterDataHandler(parser, ignoreText);
        benchmark::DoNotOptimize(
            XML_Parse(parser, static_cast<const char*>(data->bytes()), static_cast<int>(data->length()), 1));
        XML_ParserFree(parser);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * data->length()));
}
BENCHMARK(BM_XMLReadBaseline_Expat);

void BM_XMLRead(benchmark::State& state) {
    KData* data = documents().xml;
    for (auto _ : state)
        benchmark::DoNotOptimize(KPropertyListXMLReader::propertyListWithXMLData(data).get());
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * data->length()));
}
BENCHMARK(BM_XMLRead);

uint64_t walk(KObject* object) {
    if (KDictionary* dictionary = kQueryClass<KDictionary>(object)) {
        uint64_t sum = 0;
        KDictionaryIterator it(dictionary, true);
        KSmartPtr<KObject> value;
        while (KSmartPtr<KObject> key = it.nextKeyWithValue(value))
            sum += walk(key) + walk(value);
        return sum;
    }
    if (KArray* array = kQueryClass<KArray>(object)) {
        uint64_t sum = 0;
        for (uint64_t i = 0; i < array->count(); i++)
            sum += walk(array->objectPointerAtIndex(i));
        return sum;
    }
    return object->hash();
}

void BM_WriteBaseline_WalkTree(benchmark::State& state) {
    KDictionary* tree = documents().tree;
    for (auto _ : state)
        benchmark::DoNotOptimize(walk(tree));
}
BENCHMARK(BM_WriteBaseline_WalkTree);

void BM_BinaryWrite(benchmark::State& state) {
    KDictionary* tree = documents().tree;
    for (auto _ : state)
        benchmark::DoNotOptimize(KPropertyListWriter::dataWithPropertyList(tree).get());
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * documents().binary->length()));
}
BENCHMARK(BM_BinaryWrite);

void BM_XMLWrite(benchmark::State& state) {
    KDictionary* tree = documents().tree;
    for (auto _ : state)
        benchmark::DoNotOptimize(KPropertyListXMLReader::dataWithXMLPropertyList(tree).get());
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * documents().xml->length()));
}
BENCHMARK(BM_XMLWrite);

bool writeFile(const std::string& path, KData* data) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        return false;
    const bool ok = std::fwrite(data->bytes(), 1, data->length(), f) == data->length();
    return std::fclose(f) == 0 && ok;
}

}  // namespace

int main(int argc, char** argv) {
    registerKeFoundationClasses();
    const char* directory = std::getenv("PLISTBENCH_DIR");
    const std::string base = std::string(directory ? directory : "/tmp") + "/plistbench";
    const Documents& d = documents();
    if (!d.binary || !d.xml) {
        std::fprintf(stderr, "the list could not be written\n");
        return 1;
    }
    if (writeFile(base + ".bin", d.binary) && writeFile(base + ".xml", d.xml))
        std::fprintf(stderr, "list written to %s.bin (%llu bytes) and %s.xml (%llu bytes)\n", base.c_str(),
                     static_cast<unsigned long long>(d.binary->length()), base.c_str(),
                     static_cast<unsigned long long>(d.xml->length()));
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
