// Loops over pixels that compilers vectorise well only with AVX2 (three-byte pixels need its
// shuffles) are built twice on x86-64 Linux; the loader picks the AVX2 copy on processors that
// have it. Windows builds, which have no load-time choice of functions, keep the baseline copy.
#pragma once

#if defined(__x86_64__) && defined(__linux__) && defined(__GNUC__)
#define VEM_PIXEL_LOOP __attribute__((target_clones("avx2", "default")))
#else
#define VEM_PIXEL_LOOP
#endif
