// malloc, calloc and realloc that fail from their N-th call in the process on (counted
// together, from 1), N taken from the environment variable KW_FAIL_MALLOC_FROM; without it
// they never fail. Preloaded (LD_PRELOAD) into a child process to run it out of memory.
#define _GNU_SOURCE
#include <errno.h>
#include <stddef.h>
#include <stdlib.h>

extern void* __libc_malloc(size_t size);
extern void* __libc_calloc(size_t count, size_t size);
extern void* __libc_realloc(void* block, size_t size);

static unsigned long calls;

static int ThisCallFails(void) {
    const char* from = getenv("KW_FAIL_MALLOC_FROM");
    if (from == NULL) return 0;
    if (++calls < strtoul(from, NULL, 10)) return 0;
    errno = ENOMEM;
    return 1;
}

void* malloc(size_t size) { return ThisCallFails() ? NULL : __libc_malloc(size); }

void* calloc(size_t count, size_t size) { return ThisCallFails() ? NULL : __libc_calloc(count, size); }

void* realloc(void* block, size_t size) { return ThisCallFails() ? NULL : __libc_realloc(block, size); }
