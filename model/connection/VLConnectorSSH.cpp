/*
 * Registers callers' selectors for the events of an SSH connect, one list per event. Nothing is
 * performed here: the implementation copies a list when its event occurs and runs that copy, so an
 * observer added meanwhile waits for the next event.
 */
#include "connection/VLConnectorSSH.h"

#include "core/KRecursiveMutex.h"

void VLConnectorSSH::addConnectingObserver(VLConnectorSSHObserver* observer) {
    KLocker<KRecursiveMutex> lock(m_mutex);
    // A null observer is ignored; one added twice is listed twice and performed twice.
    if (observer)
        m_connectingObservers.emplace_back(observer);
}

void VLConnectorSSH::addPassphraseRequestObserver(VLConnectorSSHObserver* observer) {
    KLocker<KRecursiveMutex> lock(m_mutex);
    if (observer)
        m_passphraseRequestObservers.emplace_back(observer);
}

void VLConnectorSSH::addPasswordRequestObserver(VLConnectorSSHObserver* observer) {
    KLocker<KRecursiveMutex> lock(m_mutex);
    if (observer)
        m_passwordRequestObservers.emplace_back(observer);
}

void VLConnectorSSH::addHostKeyRequestObserver(VLConnectorSSHObserver* observer) {
    KLocker<KRecursiveMutex> lock(m_mutex);
    if (observer)
        m_hostKeyRequestObservers.emplace_back(observer);
}

void VLConnectorSSH::addErrorObserver(VLConnectorSSHErrorObserver* observer) {
    KLocker<KRecursiveMutex> lock(m_mutex);
    if (observer)
        m_errorObservers.emplace_back(observer);
}
