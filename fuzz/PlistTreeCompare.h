// Tree comparison shared by the property-list fuzz targets: what a writer produced must read
// back as the same tree it was given.
#pragma once

#include "core/KArray.h"
#include "core/KData.h"
#include "core/KDate.h"
#include "core/KDictionary.h"
#include "core/KNull.h"
#include "core/KNumber.h"
#include "core/KSet.h"
#include "core/KString.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <set>
#include <utility>

namespace {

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
            return s == t || (std::isnan(s) && std::isnan(t)) ||
                   std::fabs(s - t) <= 1e-6 * std::fmax(1.0, std::fabs(s));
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
        } else if (KDictionary* dx = kQueryClass<KDictionary>(a)) {
            KDictionary* dy = kQueryClass<KDictionary>(b);
            result = dy && sameCount(dx->count(), dy->count(), hasNaN(KDictionaryIterator(dx, true)));
            KDictionaryIterator entries(dx, true);
            KSmartPtr<KObject> value;
            while (result) {
                KSmartPtr<KObject> key = entries.nextKeyWithValue(value);
                if (!key)
                    break;
                if (!isNaN(key))
                    result = equal(value, dy->objectForKey(key));
            }
        } else if (KSet* sx = kQueryClass<KSet>(a)) {
            KSet* sy = kQueryClass<KSet>(b);
            result = sy && sameCount(sx->count(), sy->count(), hasNaN(KSetIterator(sx)));
            KSetIterator members(sx);
            while (result) {
                KSmartPtr<KObject> member = members.next();
                if (!member)
                    break;
                if (!isNaN(member))
                    result = sy->member(member) != nullptr;
            }
        }
        if (result)
            m_equal.insert({a, b});
        return result;
    }

private:
    // Numbers and dates that are not a number equal nothing, so no lookup finds them.
    static bool isNaN(KObject* object) {
        if (KDate* date = kQueryClass<KDate>(object))
            return std::isnan(date->timeIntervalSince1970());
        KNumber* number = kQueryClass<KNumber>(object);
        return number && number->isFloatType() && std::isnan(number->doubleValue());
    }

    template <class Iterator>
    static bool hasNaN(Iterator it) {
        while (KSmartPtr<KObject> key = it.next()) {
            if (isNaN(key))
                return true;
        }
        return false;
    }

    // NaN keys are never equal to one another, so a table can hold several; the writer stores
    // NaNs of the same bits once, and the reader then takes them for one key.
    static bool sameCount(uint64_t before, uint64_t after, bool nanKeys) {
        return nanKeys ? after <= before : after == before;
    }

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

}  // namespace
