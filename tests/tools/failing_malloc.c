// malloc, calloc and realloc that fail on chosen calls in the process (counted together,
// from 1): from the N-th call on when KW_FAIL_MALLOC_FROM=N, only the N-th when
// KW_FAIL_MALLOC_AT=N; without either they never fail. Preloaded (LD_PRELOAD) into a child
// process to run it out of memory.
#define _GNU_SOURCE
#include <errno.h>
#include <stddef.h>
#include <stdlib.h>

extern void* __libc_malloc(size_t size);
extern void* __libc_calloc(size_t count, size_t size);
extern void* __libc_realloc(void* block, size_t size);

static unsigned long calls;

static unsigned long CallFromEnvironment(const char* name) {
    const char* value = getenv(name);
    return value == NULL ? 0 : strtoul(value, NULL, 10);
}

static int ThisCallFails(void) {
    const unsigned long from = CallFromEnvironment("KW_FAIL_MALLOC_FROM");
    const unsigned long at = CallFromEnvironment("KW_FAIL_MALLOC_AT");
    if (from == 0 && at == 0) return 0;
    ++calls;
    if ((from == 0 || calls < from) && calls != at) return 0;
    errno = ENOMEM;
    return 1;
}

void* malloc(size_t size) { return ThisCallFails() ? NULL : __libc_malloc(size); }

void* calloc(size_t count, size_t size) { return ThisCallFails() ? NULL : __libc_calloc(count, size); }

void* realloc(void* block, size_t size) { return ThisCallFails() ? NULL : __libc_realloc(block, size); }
