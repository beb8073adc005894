/*
 * Holds samples in arrival order and hands them out from the front. Each queue operation takes the
 * same recursive mutex, so producer and consumer may run on different threads, and a duration is
 * computed from one unchanging state of the queue.
 */
#include "media/KMediaSamplesBuffer.h"

KMediaSamplesBuffer::KMediaSamplesBuffer() : m_samples(KMutableArray::array()) {}

void KMediaSamplesBuffer::addSample(KMediaSample* sample) {
    if (!sample)
        return;
    KLocker<KRecursiveMutex> lock(m_mutex);
    m_samples->addObject(sample);
}

KSmartPtr<KMediaSample> KMediaSamplesBuffer::takeFirstSample() {
    KLocker<KRecursiveMutex> lock(m_mutex);
    if (m_samples->count() == 0)
        return nullptr;
    // The smart pointer takes its reference before the removal, which may drop the array's own.
    KSmartPtr<KMediaSample> first = m_samples->objectOfClassAtIndex<KMediaSample>(0);
    m_samples->removeObjectAtIndex(0);
    return first;
}

uint64_t KMediaSamplesBuffer::count() {
    KLocker<KRecursiveMutex> lock(m_mutex);
    return m_samples->count();
}

void KMediaSamplesBuffer::removeAllSamples() {
    KLocker<KRecursiveMutex> lock(m_mutex);
    m_samples->removeAllObjects();
}

double KMediaSamplesBuffer::bufferedDuration() {
    KLocker<KRecursiveMutex> lock(m_mutex);
    const uint64_t n = m_samples->count();
    if (n == 0)
        return 0.0;
    KSmartPtr<KMediaSample> first = m_samples->objectOfClassAtIndex<KMediaSample>(0);
    KSmartPtr<KMediaSample> last = m_samples->objectOfClassAtIndex<KMediaSample>(n - 1);
    // The timestamp gap leaves out the last sample's own playing time, so a lone sample that is
    // not PCM audio yields 0.
    double d = (last ? last->timestamp() : -1.0) - (first ? first->timestamp() : -1.0);
    KMediaType* type = last ? last->type() : nullptr;
    if (type && type->majorType() == kKMediaMajorTypeAudio && type->format() == kKMediaTypePCM) {
        const int64_t r = type->longForKey(kKMediaTypeSampleRate);
        const int64_t c = type->longForKey(kKMediaTypeChannels);
        const int64_t b = type->longForKey(kKMediaTypeDepthBits);
        // A depth below 8 bits gives no whole byte a frame: it counts as an unknown depth
        // rather than dividing by zero.
        const int64_t frameBytes = r * c * (b / 8);
        // frameBytes is bytes a second: 44100 Hz, 2 channels and 16 bits give 44100 * 2 * 2 =
        // 176400, so a last sample of 17640 bytes adds 0.1 s.
        if (r && c && b && frameBytes && last->buffer())
            d += double(last->buffer()->length()) / double(frameBytes);
        else
            d += 0.02;
    }
    return d;
}
