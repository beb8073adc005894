// A write-only, sequential QIODevice over a KMutableData: Qt's image writers save into it.
#pragma once

#include "core/KObject.h"

#include <QIODevice>

class KMutableData;

class VLDataOutputDevice : public QIODevice {
public:
    explicit VLDataOutputDevice(KMutableData* data);
    ~VLDataOutputDevice() override;

    bool isSequential() const override { return true; }
    // Write-only mode only.
    bool open(OpenMode mode) override;
    void close() override {}

protected:
    qint64 readData(char* data, qint64 maxSize) override { return -1; }
    qint64 writeData(const char* data, qint64 size) override;

private:
    KSmartPtr<KMutableData> m_data;
};
