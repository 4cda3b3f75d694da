#include "app/HeapReuse.h"

#include <malloc.h>

namespace quillcat {

void keepHeapForReuse()
{
    // Both are set: setting either one alone ends the C library's own
    // adjustment of the other.
    mallopt(M_MMAP_THRESHOLD, 4 * 1024 * 1024);
    mallopt(M_TRIM_THRESHOLD, 16 * 1024 * 1024);
}

} // namespace quillcat
