#include "settings_editor/VLSettingsTreeModel.h"

#include "core/KLog.h"
#include "core/KNumber.h"
#include "core/KString.h"
#include "forms/VLKeyStrings.h"
#include "system/KLocalize.h"

#include <QFont>

#include <algorithm>
#include <functional>

namespace {

constexpr char kModule[] = "SettingsModel";
// Room between a page's titles and its widgets.
constexpr int32_t kTitleMargin = 10;

KMutableArray* arrayOf(KDictionary* node, const char* key) {
    return node ? kQueryClass<KMutableArray>(node->objectForKey(KSTR(key)).get()) : nullptr;
}

KString* stringOf(KDictionary* node, const char* key) {
    return node ? kQueryClass<KString>(node->objectForKey(KSTR(key)).get()) : nullptr;
}

int32_t intOf(KDictionary* node, const char* key, int32_t fallback) {
    KNumber* number = node ? kQueryClass<KNumber>(node->objectForKey(KSTR(key)).get()) : nullptr;
    return number ? number->intValue() : fallback;
}

bool isType(KDictionary* node, const char* type) {
    KString* value = stringOf(node, "type");
    return value && KString::stringsEqual(value, KSTR(type));
}

}  // namespace

VLSettingsTreeModel::VLSettingsTreeModel(QObject* parent)
    : QAbstractItemModel(parent), m_rootHeaders(KMutableArray::array()), m_titleMetrics(QFont()) {
    logMessage(kModule, this, kLogDebug, "ctor.");
}

VLSettingsTreeModel::~VLSettingsTreeModel() {
    logMessage(kModule, this, kLogDebug, "dtor.");
    releaseTree();
}

void VLSettingsTreeModel::releaseTree() {
    // A node's "__parent__" is a reference its dictionary holds: taken out, the tree has no cycle
    // and goes with the last owner of its nodes.
    std::function<void(KMutableArray*)> unlink = [&unlink](KMutableArray* nodes) {
        for (uint64_t i = 0; nodes && i < nodes->count(); ++i) {
            KMutableDictionary* node = kQueryClass<KMutableDictionary>(nodes->objectPointerAtIndex(i));
            if (!node)
                continue;
            node->removeObjectForKey(KSTR("__parent__"));
            unlink(arrayOf(node, "__items__"));
            unlink(arrayOf(node, "__subheaders__"));
        }
    };
    unlink(m_rootHeaders);
    m_rootHeaders->removeAllObjects();
}

KMutableDictionary* VLSettingsTreeModel::nodeOfIndex(const QModelIndex& index) {
    return index.isValid() ? static_cast<KMutableDictionary*>(index.internalPointer()) : nullptr;
}

QModelIndex VLSettingsTreeModel::index(int row, int column, const QModelIndex& parent) const {
    if (column != 0 || !hasIndex(row, column, parent))
        return QModelIndex();
    KMutableArray* rows = parent.isValid() ? arrayOf(nodeOfIndex(parent), "__subheaders__") : m_rootHeaders.get();
    if (!rows || static_cast<uint64_t>(row) >= rows->count())
        return QModelIndex();
    auto* node = kQueryClass<KMutableDictionary>(rows->objectPointerAtIndex(static_cast<uint64_t>(row)));
    return createIndex(row, 0, node);
}

QModelIndex VLSettingsTreeModel::parent(const QModelIndex& index) const {
    KMutableDictionary* node = nodeOfIndex(index);
    KSmartPtr<KObject> parentObject = node ? node->objectForKey(KSTR("__parent__")) : nullptr;
    auto* parentNode = kQueryClass<KMutableDictionary>(parentObject);
    if (!parentNode)
        return QModelIndex();
    return createIndex(intOf(parentNode, "__rowIndex__", 0), 0, parentNode);
}

int VLSettingsTreeModel::rowCount(const QModelIndex& parent) const {
    if (!parent.isValid())
        return static_cast<int>(m_rootHeaders->count());
    if (parent.column() != 0)
        return 0;
    KMutableArray* subheaders = arrayOf(nodeOfIndex(parent), "__subheaders__");
    return subheaders ? static_cast<int>(subheaders->count()) : 0;
}

int VLSettingsTreeModel::columnCount(const QModelIndex&) const { return 1; }

QVariant VLSettingsTreeModel::data(const QModelIndex& index, int role) const {
    if (role != Qt::DisplayRole)
        return QVariant();
    KString* value = stringOf(nodeOfIndex(index), "value");
    return value ? QVariant(qStringFromKString(value)) : QVariant();
}

Qt::ItemFlags VLSettingsTreeModel::flags(const QModelIndex& index) const {
    Qt::ItemFlags result = QAbstractItemModel::flags(index);
    KMutableArray* items = arrayOf(nodeOfIndex(index), "__items__");
    if (!items || items->count() == 0)
        result &= ~Qt::ItemIsSelectable;
    return result;
}

void VLSettingsTreeModel::setSettingsModel(VLSettingsModel* model) {
    m_settingsModel = model;
    reloadForm();
}

void VLSettingsTreeModel::setFontMetrics(const QFontMetrics& metrics) { m_titleMetrics = metrics; }

void VLSettingsTreeModel::setSelectedIndex(const QModelIndex& index) {
    m_selectedIndex = index;
    m_selectedNode = nodeOfIndex(index);
}

KSmartPtr<KMutableArray> VLSettingsTreeModel::selectedItems() const {
    KMutableArray* items = arrayOf(m_selectedIndex.isValid() ? m_selectedNode.get() : nullptr, "__items__");
    return items ? KSmartPtr<KMutableArray>(items) : KMutableArray::array();
}

KSmartPtr<VLSettingsModel> VLSettingsTreeModel::selectedSettingsModel() const {
    if (!m_selectedIndex.isValid() || !m_selectedNode)
        return nullptr;
    return kQueryClass<VLSettingsModel>(m_selectedNode->objectForKey(KSTR("__submodel__")));
}

KSmartPtr<KString> VLSettingsTreeModel::titleForKey(KString* key) { return VLKeyStrings::localizedTitleForKey(key); }

void VLSettingsTreeModel::rememberSelection() {
    KMutableDictionary* node = m_selectedIndex.isValid() ? m_selectedNode.get() : nullptr;
    m_rememberedUniqueId = node ? intOf(node, "__uniqueId__", -1) : -1;
}

QModelIndex VLSettingsTreeModel::rememberedIndex() const {
    const int32_t target = m_rememberedUniqueId == -1 ? 0 : m_rememberedUniqueId;
    QModelIndexList indexes;
    collectIndexes(QModelIndex(), indexes);
    for (const QModelIndex& index : indexes)
        if (intOf(nodeOfIndex(index), "__uniqueId__", -1) == target)
            return index;
    return QModelIndex();
}

void VLSettingsTreeModel::collectIndexes(const QModelIndex& parent, QModelIndexList& indexes) const {
    for (int row = 0; row < rowCount(parent); ++row) {
        QModelIndex child = index(row, 0, parent);
        indexes.append(child);
        collectIndexes(child, indexes);
    }
}

void VLSettingsTreeModel::measureTitle(KDictionary* node) {
    KString* id = stringOf(node, "id");
    KString* title = stringOf(node, "localizedTitle");
    if ((!id && !title) || isType(node, "bool") || isType(node, "hint"))
        return;
    KSmartPtr<KString> text = title ? KSmartPtr<KString>(title) : titleForKey(id);
    if (!text)
        return;
    const int32_t width = m_titleMetrics.horizontalAdvance(qStringFromKString(text));
    m_maxTitleWidth = std::max(m_maxTitleWidth, width);
}

void VLSettingsTreeModel::reloadForm() {
    beginResetModel();
    m_maxTitleWidth = -1;
    releaseTree();
    KSmartPtr<KArray> form =
        m_settingsModel ? m_settingsModel->formModel(KSTR("settingsModelKind.Desktop"), nullptr) : nullptr;
    if (!form) {
        endResetModel();
        return;
    }
    KSmartPtr<VLSettingsModel> current = m_settingsModel;
    KSmartPtr<KMutableDictionary> header;
    int32_t uniqueID = 0;
    for (uint64_t i = 0; i < form->count(); ++i) {
        KObject* element = form->objectPointerAtIndex(i);
        KSmartPtr<KMutableDictionary> node;
        if (KString* key = kQueryClass<KString>(element)) {
            KSmartPtr<KDictionary> description = current ? current->formDescription(key) : nullptr;
            if (!description) {
                logMessage(kModule, this, kLogDebug, "bad model item [%s], skipping.", key->UTF8String());
                continue;
            }
            node = KMutableDictionary::dictionaryWithObjectForKey(key, KSTR("id"));
            KSmartPtr<KMutableArray> keys = description->allKeys();
            for (uint64_t k = 0; k < keys->count(); ++k) {
                KObject* descriptionKey = keys->objectPointerAtIndex(k);
                node->setObjectForKey(description->objectForKey(descriptionKey), descriptionKey);
            }
        } else if (KDictionary* item = kQueryClass<KDictionary>(element)) {
            KSmartPtr<KObject> copy = item->mutableCopy();
            node = kQueryClass<KMutableDictionary>(copy);
            if (!node)
                continue;
        } else {
            logMessage(kModule, this, kLogDebug, "bad model item, skipping.");
            continue;
        }
        node->setObjectForKey(KMutableArray::array(), KSTR("__items__"));
        node->setObjectForKey(KNumber::numberWithInt(uniqueID++), KSTR("__uniqueId__"));

        if (isType(node, "sectionHeader")) {
            node->setObjectForKey(KMutableArray::array(), KSTR("__subheaders__"));
            KSmartPtr<KObject> submodelObject = node->objectForKey(KSTR("sectionSubmodel"));
            if (VLSettingsModel* submodel = kQueryClass<VLSettingsModel>(submodelObject))
                current = submodel;
            node->setValueForKey(current, KSTR("__submodel__"));
            const int32_t level = intOf(node, "sectionLevel", 0);
            KMutableDictionary* parent =
                m_rootHeaders->count() > 0
                    ? kQueryClass<KMutableDictionary>(m_rootHeaders->objectPointerAtIndex(m_rootHeaders->count() - 1))
                    : nullptr;
            if (level == 0) {
                node->setObjectForKey(KNumber::numberWithUnsignedInt(static_cast<uint32_t>(m_rootHeaders->count())),
                                      KSTR("__rowIndex__"));
                m_rootHeaders->addObject(node);
            } else if (level == 1 && parent) {
                KMutableArray* subheaders = arrayOf(parent, "__subheaders__");
                node->setObjectForKey(parent, KSTR("__parent__"));
                node->setObjectForKey(KNumber::numberWithUnsignedInt(static_cast<uint32_t>(subheaders->count())),
                                      KSTR("__rowIndex__"));
                subheaders->addObject(node);
            } else {
                // A sub-section without a section to hang in is as unreadable as a deeper level.
                logMessage(kModule, this, kLogDebug, "bad model, header level [%d].", level);
                endResetModel();
                return;
            }
            header = node;
            continue;
        }
        if (!header) {
            logMessage(kModule, this, kLogDebug, "bad model, item without proper header.");
            endResetModel();
            return;
        }
        KMutableArray* items = arrayOf(header, "__items__");
        node->setObjectForKey(header, KSTR("__parent__"));
        node->setObjectForKey(KNumber::numberWithUnsignedInt(static_cast<uint32_t>(items->count())),
                              KSTR("__rowIndex__"));
        items->addObject(node);
        measureTitle(node);
    }
    if (m_maxTitleWidth >= 0)
        m_maxTitleWidth += kTitleMargin;
    endResetModel();
}
