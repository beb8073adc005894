#include "RDPHashTable.h"

#include "RDPOptionalLock.h"

#include <cstdlib>
#include <mutex>
#include <new>
#include <unordered_map>

struct RDPHashTable {
    bool synchronized = false;
    std::mutex lock;
    std::unordered_map<void*, void*> items;
};

namespace {

using TableGuard = RDPOptionalLock<RDPHashTable>;

}  // namespace

RDPHashTable* hash_table_new(bool synchronized) {
    auto* table = new (std::nothrow) RDPHashTable();
    if (table != nullptr) {
        table->synchronized = synchronized;
    }
    return table;
}

bool hash_table_add(RDPHashTable* table, void* key, void* value) {
    if (table == nullptr || key == nullptr) {
        return false;
    }
    TableGuard guard(table);
    try {
        return table->items.emplace(key, value).second;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

bool hash_table_remove(RDPHashTable* table, void* key) {
    if (table == nullptr) {
        return false;
    }
    TableGuard guard(table);
    return table->items.erase(key) > 0;
}

void* hash_table_get_item_value(RDPHashTable* table, void* key) {
    if (table == nullptr) {
        return nullptr;
    }
    TableGuard guard(table);
    auto it = table->items.find(key);
    return it == table->items.end() ? nullptr : it->second;
}

size_t hash_table_get_keys(RDPHashTable* table, void*** keys) {
    if (keys == nullptr) {
        return 0;
    }
    *keys = nullptr;
    if (table == nullptr) {
        return 0;
    }
    TableGuard guard(table);
    if (table->items.empty()) {
        return 0;
    }
    auto* out = static_cast<void**>(std::calloc(table->items.size(), sizeof(void*)));
    if (out == nullptr) {
        return 0;
    }
    size_t n = 0;
    for (const auto& item : table->items) {
        out[n++] = item.first;
    }
    *keys = out;
    return n;
}

void hash_table_free(RDPHashTable* table) { delete table; }
