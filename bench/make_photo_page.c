/* A photo-like receipt page for the whole-job benchmarks: smooth colour gradients that drift
 * across the page with fine grain over them, so that almost no pixel is pure black or white and
 * error diffusion has error to spread at every pixel. Integer arithmetic only: the same bytes on
 * every machine.
 * Usage: bench_make_photo_page OUT.ppm [WIDTH HEIGHT]   (default 576 x 8000, a binary PPM) */
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>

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

int main(int argc, char** argv) {
    if (argc != 2 && argc != 4) {
        fprintf(stderr, "usage: bench_make_photo_page OUT.ppm [WIDTH HEIGHT]\n");
        return 2;
    }
    const long width = argc == 4 ? atol(argv[2]) : 576, height = argc == 4 ? atol(argv[3]) : 8000;
    if (width < 1 || height < 1 || width > 65535 || height > 65535) {
        fprintf(stderr, "bench_make_photo_page: the size must be 1 to 65535 on each side\n");
        return 2;
    }
    FILE* out = fopen(argv[1], "wb");
    unsigned char* row = malloc((size_t)width * 3);
    if (!out || !row) {
        fprintf(stderr, "bench_make_photo_page: cannot write %s\n", argv[1]);
        return 1;
    }
    fprintf(out, "P6\n%ld %ld\n255\n", width, height);
    for (long y = 0; y < height; ++y) {
        for (long x = 0; x < width; ++x) {
            /* Three slow gradients at different slants and periods, one per channel, mixed with
             * a broad light-to-dark sweep down the page, kept inside 20..235 before the grain. */
            const int sweep = wave(y, 1500);
            const int base[3] = {wave(x + y / 3, 700), wave(2 * x - y / 2 + 300, 900),
                                 wave(x / 2 + y + 150, 1100)};
            for (int c = 0; c < 3; ++c) {
                const int v = 20 + (base[c] + sweep) * 215 / 510 + grain(x, y, c);
                row[3 * x + c] = (unsigned char)(v < 1 ? 1 : (v > 254 ? 254 : v));
            }
        }
        fwrite(row, 3, (size_t)width, out);
    }
    free(row);
    return fclose(out) == 0 ? 0 : 1;
}
