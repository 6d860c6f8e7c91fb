// newlocale that fails with ENOMEM while the environment variable KW_FAIL_NEWLOCALE is set,
// as it does when there is no memory to load a locale. Linked into a test program, or
// preloaded into a child process with failing_malloc.c.
#define _GNU_SOURCE
#include <errno.h>
#include <locale.h>
#include <stdlib.h>

extern locale_t __newlocale(int category_mask, const char* locale, locale_t base);

locale_t newlocale(int category_mask, const char* locale, locale_t base) {
    if (getenv("KW_FAIL_NEWLOCALE") != NULL) {
        errno = ENOMEM;
        return (locale_t)0;
    }
    return __newlocale(category_mask, locale, base);
}
