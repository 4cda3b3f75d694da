#pragma once
/* The exported functions of libWordfen.so, the Chinese word segmenter: GBK
 * text in, words (optionally tagged with a one-letter part of speech) out.
 * One process-wide segmenter serves every caller, one call at a time.
 *
 * WordfenInitialize() loads the data files of the folder "Lexicons" beside
 * libWordfen.so; WordfenInitializeFrom(folder) those of an absolute folder.
 * Both return 1 when the data loaded without error, else 0 (segmenting still
 * works on what was loaded). WordfenSegTagAString appends the words of text to
 * the NUL-terminated text in out and returns their number; out must be large
 * enough, so new callers use WordfenSegTagAStringN, which appends only when
 * the whole result fits in capacity bytes (else returns -1 and leaves out as
 * it was) and sets *needed to the capacity the result takes. WordfenString
 * segments len bytes (below 1000) with two blanks after every word into out,
 * which must hold 3000 bytes. */

#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

int WordfenInitialize(void);
int WordfenInitializeFrom(const char* folder);
int WordfenSegTagAString(const char* text, char* out, int withTags, const char* tagSep, const char* wordSep);
int WordfenSegTagAStringN(const char* text, char* out, size_t capacity, int withTags, const char* tagSep,
                          const char* wordSep, size_t* needed);
int WordfenUninitialize(void);
int WordfenString(const char* text, unsigned int len, char* out);

#ifdef __cplusplus
}
#endif
