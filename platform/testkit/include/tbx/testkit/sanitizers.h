// Which sanitizer the program is built with, as GCC and clang each tell it: TBX_ADDRESS_SANITIZER
// and TBX_THREAD_SANITIZER are 1 in such a build, else 0.
#pragma once

#if defined(__has_feature)
#define TBX_HAS_FEATURE(name) __has_feature(name)
#else
#define TBX_HAS_FEATURE(name) 0
#endif

#if defined(__SANITIZE_ADDRESS__) || TBX_HAS_FEATURE(address_sanitizer)
#define TBX_ADDRESS_SANITIZER 1
#else
#define TBX_ADDRESS_SANITIZER 0
#endif

#if defined(__SANITIZE_THREAD__) || TBX_HAS_FEATURE(thread_sanitizer)
#define TBX_THREAD_SANITIZER 1
#else
#define TBX_THREAD_SANITIZER 0
#endif
