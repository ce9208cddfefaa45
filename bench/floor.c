/* The floor of a receipt job: the least a program can do to print a picture the way the driver
 * prints it on the benchmark printer (ESC/POS, Floyd-Steinberg, blank rows trimmed at the
 * bottom, a cut after the page). One plain loop per step, no library but libc:
 *   grey = (15 blue + 75 green + 38 red) / 128;
 *   Floyd-Steinberg from the bottom row up, each row left to right, every term truncated toward
 *   zero and every stored value clamped to 0..255, above 128 white;
 *   one bit per dot, 1 for a printed dot, bytes per row = (width rounded up to 4) / 8;
 *   blank rows trimmed at the bottom down to 10 (the paper saving the printer starts with);
 *   ESC @, the cutter setting, GS v 0 bands of 24 rows each followed by ESC J 24, a 15 mm feed
 *   and ESC i.
 * The picture is a binary PPM (P6, maxval 255), read from the bottom up a block of rows at a
 * time, so the program holds only the packed page and a few rows.
 * The page is the printable width: WIDTH columns of the picture from column LEFT (by default the
 * whole width), as the driver's surface takes them.
 * Usage: bench_floor [-x LEFT] [-w WIDTH] IN.ppm OUT.prn */
#define _GNU_SOURCE
#include <fcntl.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

enum { kBlockRows = 64, kBandRows = 24, kKeptBlankRows = 10 };

static int fail(const char* what) {
    fprintf(stderr, "bench_floor: %s\n", what);
    return 1;
}

/* The P6 header: width, height and the offset of the first pixel; 0 when it is not one. */
static int read_header(int fd, long* width, long* height, long* offset) {
    char head[256];
    const ssize_t n = pread(fd, head, sizeof head - 1, 0);
    if (n < 3 || head[0] != 'P' || head[1] != '6') return 0;
    head[n] = 0;
    long values[3];
    char* p = head + 2;
    for (int i = 0; i < 3; ++i) {
        for (;;) {
            while (*p == ' ' || *p == '\n' || *p == '\r' || *p == '\t') ++p;
            if (*p != '#') break;
            while (*p && *p != '\n') ++p;
        }
        char* end;
        values[i] = strtol(p, &end, 10);
        if (end == p) return 0;
        p = end;
    }
    if (values[0] < 1 || values[1] < 1 || values[2] != 255 || values[0] > 65535 ||
        values[1] > 65535)
        return 0;
    *width = values[0];
    *height = values[1];
    *offset = (long)(p - head) + 1; /* one white space after maxval */
    return 1;
}

/* Rows of the picture, read a block at a time from the bottom up. */
struct rows {
    int fd;
    long offset, width, left;
    long first, count; /* the rows in the buffer */
    uint8_t* rgb;
};

/* Row y from column LEFT on, which is never below a row asked for before; null when the file is too
 * short. */
static const uint8_t* row_at(struct rows* r, long y) {
    if (y < r->first || y >= r->first + r->count) {
        const long first = y + 1 >= kBlockRows ? y + 1 - kBlockRows : 0;
        const size_t size = (size_t)(3 * r->width * (y + 1 - first));
        if (pread(r->fd, r->rgb, size, r->offset + 3 * r->width * first) != (ssize_t)size)
            return NULL;
        r->first = first;
        r->count = y + 1 - first;
    }
    return r->rgb + 3 * (r->width * (y - r->first) + r->left);
}

static inline int16_t clamp255(int v) {
    return (int16_t)(v < 0 ? 0 : (v > 255 ? 255 : v));
}

static int blank(const uint8_t* row, long width) {
    const long full = width / 8;
    for (long i = 0; i < full; ++i)
        if (row[i]) return 0;
    return width % 8 == 0 || (row[full] & (uint8_t)(0xff00 >> (width % 8))) == 0;
}

static void put(FILE* out, const char* bytes, size_t n) {
    fwrite(bytes, 1, n, out);
}

int main(int argc, char** argv) {
    long left = 0, w = 0, picture_width, h, offset;
    int a = 1;
    for (; a + 1 < argc && argv[a][0] == '-'; a += 2) {
        if (strcmp(argv[a], "-x") == 0)
            left = atol(argv[a + 1]);
        else if (strcmp(argv[a], "-w") == 0)
            w = atol(argv[a + 1]);
        else
            break;
    }
    if (argc - a != 2) return fail("usage: bench_floor [-x LEFT] [-w WIDTH] IN.ppm OUT.prn");
    const int fd = open(argv[a], O_RDONLY);
    if (fd < 0 || !read_header(fd, &picture_width, &h, &offset))
        return fail("cannot read the picture");
    if (w == 0) w = picture_width - left;
    if (left < 0 || w < 1 || left + w > picture_width) return fail("columns outside the picture");
    const long stride = (w + 3) & ~3L;
    const long bytes_per_row = stride / 8;

    uint8_t* packed = calloc((size_t)(bytes_per_row * h) + 1, 1);
    struct rows rows = {
        fd, offset, picture_width, left, -1, 0, malloc((size_t)(3 * picture_width * kBlockRows))};
    /* The row being processed and the row below it on the paper's way up, with a margin of one
     * cell on each side so that the kernel needs no edge tests. */
    int16_t* cur = calloc((size_t)w + 2, sizeof *cur);
    int16_t* next = calloc((size_t)w + 2, sizeof *next);
    if (!packed || !rows.rgb || !cur || !next) return fail("no memory");
    ++cur;
    ++next;

    for (long y = h - 1; y >= 0; --y) {
        if (y == h - 1) {
            const uint8_t* p = row_at(&rows, y);
            if (!p) return fail("the picture is shorter than its header says");
            for (long x = 0; x < w; ++x, p += 3)
                cur[x] = (int16_t)((15 * p[2] + 75 * p[1] + 38 * p[0]) >> 7);
        }
        if (y > 0) {
            const uint8_t* q = row_at(&rows, y - 1);
            if (!q) return fail("the picture is shorter than its header says");
            for (long x = 0; x < w; ++x, q += 3)
                next[x] = (int16_t)((15 * q[2] + 75 * q[1] + 38 * q[0]) >> 7);
        }
        uint8_t* out = packed + bytes_per_row * y;
        for (long x = 0; x < w; ++x) {
            const int v = cur[x];
            const int e = v > 128 ? v - 255 : v;
            if (v <= 128 && x / 8 < bytes_per_row) out[x / 8] |= (uint8_t)(0x80 >> (x % 8));
            cur[x + 1] = clamp255(cur[x + 1] + e * 7 / 16);
            if (y > 0) {
                next[x - 1] = clamp255(next[x - 1] + e * 3 / 16);
                next[x] = clamp255(next[x] + e * 5 / 16);
                next[x + 1] = clamp255(next[x + 1] + e * 1 / 16);
            }
        }
        int16_t* t = cur;
        cur = next;
        next = t;
    }
    close(fd);

    /* Paper saving: blank rows off the bottom, 10 of a longer margin kept. */
    long end = h;
    for (long r = h - 1; 20 < r && blank(packed + bytes_per_row * r, w); --r) end = r;
    const long from = 0;
    const long to = h - end <= kKeptBlankRows ? end : end + kKeptBlankRows;

    FILE* out = fopen(argv[a + 1], "wb");
    if (!out) return fail("cannot write the output");
    put(out, "\x1b\x40\x1d\x55\x42\x01\x18", 7);
    for (long y = from; y < to; y += kBandRows) {
        const long rows = to - y < kBandRows ? to - y : kBandRows;
        const char band[8] = {
            0x1d,       0x76, 0x30, 0, (char)(bytes_per_row & 0xff), (char)(bytes_per_row >> 8),
            (char)rows, 0};
        put(out, band, 8);
        put(out, (const char*)packed + bytes_per_row * y, (size_t)(bytes_per_row * rows));
        put(out, "\x1b\x4a\x18", 3);
    }
    /* 15 mm at 203 dpi is 119 units of 1/180 inch: four feeds of 24 and one of 23. */
    put(out,
        "\x1d\x50\x00\xb4\x1b\x4a\x18\x1b\x4a\x18\x1b\x4a\x18\x1b\x4a\x18\x1b\x4a\x17"
        "\x1d\x50\x00\x00\x1b\x69",
        25);
    return fclose(out) == 0 ? 0 : fail("cannot write the output");
}
