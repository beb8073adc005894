// Which sanitizer a test program is built with, alike under GCC (which says so with
// __SANITIZE_ADDRESS__ and __SANITIZE_THREAD__) and clang (which says so through __has_feature):
// VELMORA_ASAN and VELMORA_TSAN are 1 or 0.
#pragma once

#if defined(__SANITIZE_ADDRESS__)
#define VELMORA_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VELMORA_ASAN 1
#endif
#endif
#ifndef VELMORA_ASAN
#define VELMORA_ASAN 0
#endif

#if defined(__SANITIZE_THREAD__)
#define VELMORA_TSAN 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define VELMORA_TSAN 1
#endif
#endif
#ifndef VELMORA_TSAN
#define VELMORA_TSAN 0
#endif
