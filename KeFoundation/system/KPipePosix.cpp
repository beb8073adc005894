/*
 * Holds both ends through smart pointers, so each getter hands out a further reference.
 */
#include "system/KPipePosix.h"

KPipePosix::KPipePosix(KFileHandle* readHandle, KFileHandle* writeHandle)
    : m_readHandle(readHandle), m_writeHandle(writeHandle) {}

KSmartPtr<KFileHandle> KPipePosix::readHandle() { return m_readHandle; }

KSmartPtr<KFileHandle> KPipePosix::writeHandle() { return m_writeHandle; }
