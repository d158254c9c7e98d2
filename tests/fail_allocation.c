/* Preloaded into a program, makes its Nth allocation fail, N counted from
 * the start of the process over malloc, calloc, realloc, strdup and
 * wcsdup:
 *
 *   MORVEL_FAIL_ALLOCATION=N   which one fails
 *   MORVEL_FAIL_REPORT=FILE    gets the file name of the library or program
 *                              that asked for it
 */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>
#include <wchar.h>

extern void *__libc_malloc(size_t size);
extern void *__libc_calloc(size_t count, size_t size);
extern void *__libc_realloc(void *memory, size_t size);

static long allocations;
static long failing = -1;

static void report(const void *caller)
{
    const char *path = getenv("MORVEL_FAIL_REPORT");
    Dl_info info;
    if (path == NULL || dladdr(caller, &info) == 0 || info.dli_fname == NULL)
        return;
    int fd = open(path, O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0)
        return;
    (void)!write(fd, info.dli_fname, strlen(info.dli_fname));
    close(fd);
}

/* Whether this allocation is to fail; getenv takes no memory. */
static int fails(const void *caller)
{
    if (failing < 0) {
        const char *n = getenv("MORVEL_FAIL_ALLOCATION");
        failing = n != NULL ? atol(n) : 0;
    }
    if (++allocations != failing)
        return 0;
    report(caller);
    errno = ENOMEM;
    return 1;
}

void *malloc(size_t size)
{
    return fails(__builtin_return_address(0)) ? NULL : __libc_malloc(size);
}

void *calloc(size_t count, size_t size)
{
    return fails(__builtin_return_address(0)) ? NULL : __libc_calloc(count, size);
}

void *realloc(void *memory, size_t size)
{
    return fails(__builtin_return_address(0)) ? NULL : __libc_realloc(memory, size);
}

char *strdup(const char *text)
{
    size_t size = strlen(text) + 1;
    char *copy = fails(__builtin_return_address(0)) ? NULL : __libc_malloc(size);
    return copy != NULL ? memcpy(copy, text, size) : NULL;
}

wchar_t *wcsdup(const wchar_t *text)
{
    size_t size = (wcslen(text) + 1) * sizeof(wchar_t);
    wchar_t *copy = fails(__builtin_return_address(0)) ? NULL : __libc_malloc(size);
    return copy != NULL ? memcpy(copy, text, size) : NULL;
}
