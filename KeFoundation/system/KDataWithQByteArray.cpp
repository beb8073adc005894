#include "system/KDataWithQByteArray.h"

#include <QFile>

#include <vector>

KDataWithQByteArray::KDataWithQByteArray(const QByteArray& array) : m_array(array) {}

const void* KDataWithQByteArray::bytes() const { return m_array.constData(); }

uint64_t KDataWithQByteArray::length() const { return static_cast<uint64_t>(m_array.size()); }

KSmartPtr<KData> KDataWithQByteArray::dataWithQByteArray(const QByteArray& array) {
    return kNew<KDataWithQByteArray>(array);
}

KSmartPtr<KData> dataWithContentsOfQFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return nullptr;
    const qint64 size = file.size();
    if (size <= 0)
        return nullptr;
    std::vector<char> buffer(static_cast<size_t>(size));
    if (file.read(buffer.data(), size) != size)
        return nullptr;
    return KData::dataWithBytes(buffer.data(), static_cast<uint64_t>(size));
}
