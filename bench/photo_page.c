/* The photo-like benchmark page, row by row. */
#include "photo_page.h"

#include <stdint.h>

/* A triangle wave of period 2 * half, from 0 to 255. */
static int wave(long t, long half) {
    t %= 2 * half;
    if (t < 0) t += 2 * half;
    return (int)((t < half ? t : 2 * half - t) * 255 / half);
}

/* Grain from -16 to 15, a fixed hash of the position and channel. */
static int grain(long x, long y, int channel) {
    uint32_t h =
        (uint32_t)x * 0x9e3779b1u ^ (uint32_t)y * 0x85ebca77u ^ (uint32_t)channel * 0xc2b2ae3du;
    h ^= h >> 15;
    h *= 0x2c1b3c6du;
    h ^= h >> 12;
    return (int)(h & 31) - 16;
}

void vem_photo_page_row(long width, long y, unsigned char* rgb) {
    for (long x = 0; x < width; ++x) {
        /* Three slow gradients at different slants and periods, one per channel, mixed with a
         * broad light-to-dark sweep down the page, kept inside 20..235 before the grain. */
        const int sweep = wave(y, 1500);
        const int base[3] = {wave(x + y / 3, 700), wave(2 * x - y / 2 + 300, 900),
                             wave(x / 2 + y + 150, 1100)};
        for (int c = 0; c < 3; ++c) {
            const int v = 20 + (base[c] + sweep) * 215 / 510 + grain(x, y, c);
            rgb[3 * x + c] = (unsigned char)(v < 1 ? 1 : (v > 254 ? 254 : v));
        }
    }
}
