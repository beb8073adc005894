// Catches what the code under test writes to a descriptor (standard output or standard error)
// through a pipe, for as long as the capture runs. Keep assertions outside the capture: a failing
// one would print into the pipe.
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <string>

class DescriptorCapture {
public:
    explicit DescriptorCapture(int descriptor) : m_descriptor(descriptor) {
        if (::pipe(m_pipe) != 0)
            return;
        // Never block the writer: a test that prints more than the pipe holds loses the rest.
        ::fcntl(m_pipe[1], F_SETFL, O_NONBLOCK);
        m_saved = ::dup(descriptor);
        ::dup2(m_pipe[1], descriptor);
    }
    ~DescriptorCapture() { stop(); }
    DescriptorCapture(const DescriptorCapture&) = delete;
    DescriptorCapture& operator=(const DescriptorCapture&) = delete;

    // Restores the descriptor and answers everything written since the start.
    std::string stop() {
        if (m_saved >= 0) {
            ::dup2(m_saved, m_descriptor);
            ::close(m_saved);
            m_saved = -1;
            ::close(m_pipe[1]);
            char buffer[4096];
            ssize_t n;
            while ((n = ::read(m_pipe[0], buffer, sizeof buffer)) > 0)
                m_text.append(buffer, static_cast<size_t>(n));
            ::close(m_pipe[0]);
        }
        return m_text;
    }

private:
    int m_descriptor;
    int m_pipe[2] = {-1, -1};
    int m_saved = -1;
    std::string m_text;
};
