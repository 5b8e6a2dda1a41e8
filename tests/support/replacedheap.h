#pragma once

// Whether the C library's heap is the one the process allocates from. A
// sanitizer's runtime replaces malloc and free with its own allocator, and
// a test that measures what the C library's heap keeps or gives back would
// then measure nothing: it skips itself, saying why.
//
// GCC tells its sanitizers by macros and has no __has_feature; Clang has
// __has_feature (and defines the address sanitizer's macro as well).

#if defined(__SANITIZE_ADDRESS__)
#define VT_HEAP_REPLACED_BY "the address sanitizer"
#elif defined(__SANITIZE_THREAD__)
#define VT_HEAP_REPLACED_BY "the thread sanitizer"
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VT_HEAP_REPLACED_BY "the address sanitizer"
#elif __has_feature(memory_sanitizer)
#define VT_HEAP_REPLACED_BY "the memory sanitizer"
#elif __has_feature(thread_sanitizer)
#define VT_HEAP_REPLACED_BY "the thread sanitizer"
#endif
#endif

#ifdef VT_HEAP_REPLACED_BY
// In a test body: skipped, visibly, under a sanitizer's allocator.
#define VT_SKIP_UNLESS_C_LIBRARY_HEAP() \
    GTEST_SKIP() << VT_HEAP_REPLACED_BY << "'s allocator stands in for the C library's heap"
#else
#define VT_SKIP_UNLESS_C_LIBRARY_HEAP() static_cast<void>(0)
#endif
