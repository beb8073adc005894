// A KData over the bytes of a Qt byte array, shared rather than copied: handing Qt's image and
// resource bytes to the framework costs one reference on Qt's side.
#pragma once

#include "core/KData.h"

#include <QByteArray>
#include <QString>

K_CLASS_STATICS(KDataWithQByteArray);

class KDataWithQByteArray : public KInherits<KData, KDataWithQByteArray_statics::typeNameVal> {
public:
    explicit KDataWithQByteArray(const QByteArray& array);

    const void* bytes() const override;
    uint64_t length() const override;

    static KSmartPtr<KData> dataWithQByteArray(const QByteArray& array);

private:
    // Holds one reference of Qt's own count; never detached, so bytes() stays put.
    const QByteArray m_array;
};

// The whole file (also a Qt resource path such as ":/credits.html") in a data that holds its
// own bytes; null when it cannot be opened, is empty, or reads short.
KSmartPtr<KData> dataWithContentsOfQFile(const QString& path);
