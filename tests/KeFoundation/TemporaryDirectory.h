// A fresh directory under /tmp for one test, removed with everything in it afterwards.
#pragma once

#include "core/KString.h"

#include <dirent.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

// Makes a uniquely named directory on construction and deletes the whole tree on destruction. The
// path doubles as the state: it stays empty when creation failed, and then nothing is removed.
// Check valid() before using the other members, because with an empty path path("a") is "/a".
class TemporaryDirectory {
public:
    TemporaryDirectory() {
        // A writable array, because mkdtemp replaces the X's in place.
        char pattern[] = "/tmp/velmora-test-XXXXXX";
        if (mkdtemp(pattern))
            m_path = pattern;
    }
    ~TemporaryDirectory() {
        if (!m_path.empty()) {
            std::string command = "rm -rf '" + m_path + "'";
            if (std::system(command.c_str()) != 0)
                std::fprintf(stderr, "could not remove %s\n", m_path.c_str());
        }
    }
    // A copy would share the path, and the first of the two destroyed would delete the directory
    // under the other.
    TemporaryDirectory(const TemporaryDirectory&) = delete;
    TemporaryDirectory& operator=(const TemporaryDirectory&) = delete;

    bool valid() const { return !m_path.empty(); }
    std::string path(const std::string& name) const { return m_path + "/" + name; }
    KSmartPtr<KString> kpath(const std::string& name) const {
        return KString::stringWithUTF8String(path(name).c_str());
    }

    // Test set-up helpers; they report failure by their result.
    bool write(const std::string& name, const std::string& bytes) const {
        FILE* f = std::fopen(path(name).c_str(), "wb");
        if (!f)
            return false;
        const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
        // fclose comes first so that it runs even after a short write; it also flushes buffered
        // bytes, so an error that appears only then still gives false.
        return std::fclose(f) == 0 && ok;
    }
    std::string read(const std::string& name) const {
        std::string text;
        FILE* f = std::fopen(path(name).c_str(), "rb");
        // An absent file thus differs from an empty one, which reads as "".
        if (!f)
            return "<missing>";
        char buffer[4096];
        size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0)
            text.append(buffer, n);
        std::fclose(f);
        return text;
    }

private:
    std::string m_path;
};

// The entries of a directory, sorted, without "." and "..": what a test expects to be left there.
inline std::vector<std::string> namesIn(const std::string& directory) {
    std::vector<std::string> names;
    // A directory that cannot be opened gives an empty list, just like an empty one.
    if (DIR* dir = ::opendir(directory.c_str())) {
        while (struct dirent* entry = ::readdir(dir)) {
            const std::string name = entry->d_name;
            if (name != "." && name != "..")
                names.push_back(name);
        }
        ::closedir(dir);
    }
    // readdir promises no order, so sorting lets tests compare against a fixed list.
    std::sort(names.begin(), names.end());
    return names;
}
