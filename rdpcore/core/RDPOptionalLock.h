// The lock of a container made with `synchronized` set: the guard takes the container's `lock` for
// its scope only when that flag is on, so an unsynchronised container pays nothing for it.
#pragma once

template <typename Container>
class RDPOptionalLock {
public:
    explicit RDPOptionalLock(Container* container) : m_container(container) {
        if (m_container->synchronized) {
            m_container->lock.lock();
        }
    }
    ~RDPOptionalLock() {
        if (m_container->synchronized) {
            m_container->lock.unlock();
        }
    }
    RDPOptionalLock(const RDPOptionalLock&) = delete;
    RDPOptionalLock& operator=(const RDPOptionalLock&) = delete;

private:
    Container* m_container;
};
