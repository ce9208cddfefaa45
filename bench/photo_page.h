/* The photo-like benchmark page: smooth colour gradients that drift across the page with fine
 * grain over them, so that almost no pixel is pure black or white and error diffusion has error
 * to spread at every pixel. Integer arithmetic only: the same bytes on every machine. */
#ifndef VEM_BENCH_PHOTO_PAGE_H
#define VEM_BENCH_PHOTO_PAGE_H

#ifdef __cplusplus
extern "C" {
#endif

/* Row y of the page, `width` pixels of red, green, blue into rgb (3 x width bytes). */
void vem_photo_page_row(long width, long y, unsigned char* rgb);

#ifdef __cplusplus
}
#endif

#endif
