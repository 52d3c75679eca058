/* Part of the static libraries only: the three C++ runtime names that the record sort's
   temporary buffer uses (nothrow new, sized delete, the nothrow tag), renamed to these and
   served by the C heap, so that a model linked by a C compiler needs no C++ runtime. */
#include <stddef.h>
#include <stdlib.h>

/* As operator new(size, nothrow): a unique block even for size 0, or none. */
void* nothrowNewFromHeap(size_t size, const void* tag)
{
    (void)tag;
    return malloc(size != 0 ? size : 1);
}

/* As operator delete(block, size). */
void sizedDeleteToHeap(void* block, size_t size)
{
    (void)size;
    free(block);
}

/* Stands for std::nothrow, which is passed only by address. */
const char nothrowTag = 0;
