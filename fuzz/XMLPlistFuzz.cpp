// Reads arbitrary bytes as an XML property list; whatever reads is written back in both forms,
// and what each writer produced must read again as the same tree.
#include "KArray.h"
#include "KData.h"
#include "KDate.h"
#include "KDictionary.h"
#include "KLog.h"
#include "KNull.h"
#include "KNumber.h"
#include "KPropertyList.h"
#include "KPropertyListWriter.h"
#include "KPropertyListXMLReader.h"
#include "KSet.h"
#include "KString.h"
#include "KeFoundationRegistry.h"

#include <fcntl.h>
#include <unistd.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <set>
#include <utility>

namespace {

void quiet(int32_t, const char*, const void*, const char*) {}

// Structural equality of two trees as the lists carry them. Pairs of containers already found
// equal are remembered: a read shares objects, and the trees may be exponentially large when
// unfolded.
class TreeComparer {
public:
    bool equal(KObject* a, KObject* b) {
        if (a == b)
            return true;
        if (!a || !b)
            return false;
        if (KNumber* x = kQueryClass<KNumber>(a)) {
            KNumber* y = kQueryClass<KNumber>(b);
            return y && sameNumber(x, y);
        }
        if (KDate* x = kQueryClass<KDate>(a)) {
            KDate* y = kQueryClass<KDate>(b);
            if (!y)
                return false;
            // The date's own epoch is 1970, the list's 2001: the conversion may round.
            const double s = x->timeIntervalSince1970(), t = y->timeIntervalSince1970();
            return s == t || (std::isnan(s) && std::isnan(t)) || std::fabs(s - t) <= 1e-6 * std::fmax(1.0, std::fabs(s));
        }
        if (kQueryClass<KString>(a) || kQueryClass<KData>(a) || kQueryClass<KNull>(a))
            return a->isEqual(b);
        if (m_equal.count({a, b}))
            return true;
        bool result = false;
        if (KArray* x = kQueryClass<KArray>(a)) {
            KArray* y = kQueryClass<KArray>(b);
            result = y && x->count() == y->count();
            for (uint64_t i = 0; result && i < x->count(); i++)
                result = equal(x->objectPointerAtIndex(i), y->objectPointerAtIndex(i));
        } else if (KDictionary* x = kQueryClass<KDictionary>(a)) {
            KDictionary* y = kQueryClass<KDictionary>(b);
            result = y && x->count() == y->count();
            KDictionaryIterator entries(x, true);
            KSmartPtr<KObject> value;
            while (result) {
                KSmartPtr<KObject> key = entries.nextKeyWithValue(value);
                if (!key)
                    break;
                // A NaN key finds nothing, not even itself.
                if (key->isEqual(key))
                    result = equal(value, y->objectForKey(key));
            }
        } else if (KSet* x = kQueryClass<KSet>(a)) {
            KSet* y = kQueryClass<KSet>(b);
            result = y && x->count() == y->count();
            KSetIterator members(x);
            while (result) {
                KSmartPtr<KObject> member = members.next();
                if (!member)
                    break;
                if (member->isEqual(member))
                    result = y->member(member) != nullptr;
            }
        }
        if (result)
            m_equal.insert({a, b});
        return result;
    }

private:
    static bool sameNumber(KNumber* x, KNumber* y) {
        auto form = [](KNumber* n) { return n->type() == KNumberTypeBool ? 0 : n->isFloatType() ? 1 : 2; };
        if (form(x) != form(y))
            return false;
        if (form(x) == 0)
            return x->boolValue() == y->boolValue();
        if (form(x) == 1) {
            const double s = x->doubleValue(), t = y->doubleValue();
            return (std::isnan(s) && std::isnan(t)) || std::memcmp(&s, &t, sizeof s) == 0;
        }
        auto bigUnsigned = [](KNumber* n) {
            return n->type() == KNumberTypeUInt64 && n->unsignedLongLongValue() > static_cast<uint64_t>(INT64_MAX);
        };
        return x->longLongValue() == y->longLongValue() && bigUnsigned(x) == bigUnsigned(y);
    }

    std::set<std::pair<KObject*, KObject*>> m_equal;
};

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    registerKeFoundationClasses();
    setLogSink(quiet);
    int null = open("/dev/null", O_WRONLY);
    if (null >= 0) {
        dup2(null, 1);
        close(null);
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    KSmartPtr<KObject> root = KPropertyListXMLReader::propertyListWithXMLData(KData::dataWithBytes(data, size));
    if (!root)
        return 0;
    // Dates outside the calendar cannot be written as text: that write fails.
    if (KSmartPtr<KData> xml = KPropertyListXMLReader::dataWithXMLPropertyList(root)) {
        KSmartPtr<KObject> again = KPropertyListXMLReader::propertyListWithXMLData(xml);
        if (!again || !TreeComparer().equal(root, again))
            __builtin_trap();
    }
    // Everything the XML form holds, the binary form holds too.
    KSmartPtr<KData> binary = KPropertyListWriter::dataWithPropertyList(root);
    if (!binary)
        __builtin_trap();
    KSmartPtr<KObject> again = KPropertyList::propertyListWithData(binary);
    if (!again || !TreeComparer().equal(root, again))
        __builtin_trap();
    return 0;
}
