/* A long receipt as a one-page PDF for the whole-job benchmarks: 80 mm wide and 1000 mm long
 * (by default), with a heading, a photograph, a shaded block, lines of text and prices,
 * separators and a bar code, drawn with cairo. The same drawing every time.
 * Usage: bench_make_long_pdf OUT.pdf [LENGTH_MM] */
#include <cairo-pdf.h>
#include <cairo.h>
#include <stdio.h>
#include <stdlib.h>

static const double kPointsPerMm = 72.0 / 25.4;

static void text(cairo_t* cr, double x, double y, double size, const char* s) {
    cairo_set_font_size(cr, size);
    cairo_move_to(cr, x, y);
    cairo_show_text(cr, s);
}

int main(int argc, char** argv) {
    if (argc != 2 && argc != 3) {
        fprintf(stderr, "usage: bench_make_long_pdf OUT.pdf [LENGTH_MM]\n");
        return 2;
    }
    const double length_mm = argc == 3 ? atof(argv[2]) : 1000;
    if (!(length_mm >= 50 && length_mm <= 5000)) {
        fprintf(stderr, "bench_make_long_pdf: the length must be 50 to 5000 mm\n");
        return 2;
    }
    const double w = 80 * kPointsPerMm, h = length_mm * kPointsPerMm;
    cairo_surface_t* surface = cairo_pdf_surface_create(argv[1], w, h);
    cairo_t* cr = cairo_create(surface);
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_select_font_face(cr, "sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
    text(cr, 20, 40, 22, "CORNER STORE");
    cairo_select_font_face(cr, "sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    text(cr, 20, 58, 8, "12 Harbour Road - open every day 7-22");

    /* A photograph: a picture of its own pixels, which a PDF keeps as an image to decode. */
    cairo_surface_t* photo = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 400, 300);
    unsigned char* px = cairo_image_surface_get_data(photo);
    const int stride = cairo_image_surface_get_stride(photo);
    for (int y = 0; y < 300; ++y) {
        for (int x = 0; x < 400; ++x) {
            unsigned char* p = px + y * stride + 4 * x;
            p[0] = (unsigned char)(x * 255 / 399);
            p[1] = (unsigned char)((x + y) * 255 / 698);
            p[2] = (unsigned char)(y * 255 / 299);
            p[3] = 255;
        }
    }
    cairo_surface_mark_dirty(photo);
    cairo_save(cr);
    cairo_translate(cr, 10, 160);
    cairo_scale(cr, (w - 20) / 400, 150.0 / 300);
    cairo_set_source_surface(cr, photo, 0, 0);
    cairo_paint(cr);
    cairo_restore(cr);
    cairo_surface_destroy(photo);

    /* A shaded block, as a logo would be. */
    cairo_pattern_t* shade = cairo_pattern_create_linear(10, 70, w - 10, 150);
    cairo_pattern_add_color_stop_rgb(shade, 0, 0.15, 0.3, 0.6);
    cairo_pattern_add_color_stop_rgb(shade, 0.5, 0.9, 0.8, 0.3);
    cairo_pattern_add_color_stop_rgb(shade, 1, 0.4, 0.1, 0.2);
    cairo_set_source(cr, shade);
    cairo_rectangle(cr, 10, 70, w - 20, 80);
    cairo_fill(cr);
    cairo_pattern_destroy(shade);
    cairo_set_source_rgb(cr, 0, 0, 0);

    /* Item lines down the page, a separator every ten. */
    char line[64];
    int item = 0;
    for (double y = 330; y < h - 90; y += 11, ++item) {
        if (item % 10 == 9) {
            cairo_set_line_width(cr, 0.6);
            cairo_move_to(cr, 10, y - 4);
            cairo_line_to(cr, w - 10, y - 4);
            cairo_stroke(cr);
            continue;
        }
        snprintf(line, sizeof line, "%3d  Item number %d, size %c", item + 1, item * 37 % 1000,
                 "SMLX"[item % 4]);
        text(cr, 10, y, 7.5, line);
        snprintf(line, sizeof line, "%d.%02d", 1 + item * 7 % 90, item * 13 % 100);
        text(cr, w - 40, y, 7.5, line);
    }

    /* A bar code at the foot. */
    for (int i = 0; i < 60; ++i) {
        const double bar = 0.7 + (i * 7 % 3) * 0.7;
        cairo_rectangle(cr, 20 + i * 3.2, h - 80, bar, 50);
    }
    cairo_fill(cr);

    cairo_show_page(cr);
    cairo_destroy(cr);
    cairo_surface_finish(surface);
    const int ok = cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(surface);
    if (!ok) fprintf(stderr, "bench_make_long_pdf: cannot write %s\n", argv[1]);
    return ok ? 0 : 1;
}
