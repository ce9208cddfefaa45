/* Writes the photo-like benchmark page (photo_page.h) as a binary PPM.
 * Usage: bench_make_photo_page OUT.ppm [WIDTH HEIGHT]   (default 576 x 8000) */
#include <stdio.h>
#include <stdlib.h>

#include "photo_page.h"

/* Exactly one argument or three are accepted, so a width given without a height is a usage error. */
int main(int argc, char** argv) {
    if (argc != 2 && argc != 4) {
        fprintf(stderr, "usage: bench_make_photo_page OUT.ppm [WIDTH HEIGHT]\n");
        return 2;
    }
    /* atol yields 0 for text that is not a number, which the range check below then rejects; the
       default 576 x 8000 is the size makePhotoSurface uses by default. */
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
    /* P6 header (width, height, maximum 255), followed by raw rows from the top, three bytes per
       pixel in the red, green, blue order vem_photo_page_row fills. */
    fprintf(out, "P6\n%ld %ld\n255\n", width, height);
    for (long y = 0; y < height; ++y) {
        vem_photo_page_row(width, y, row);
        fwrite(row, 3, (size_t)width, out);
    }
    free(row);
    /* fclose flushes buffered output, so a write that fails at the end still makes the exit code
       1. */
    return fclose(out) == 0 ? 0 : 1;
}
