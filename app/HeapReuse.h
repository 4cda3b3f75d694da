#pragma once
// How the program's heap gives memory back, set once at the start of main.
//
// Every key typed into a long field makes Qt lay the whole text out again: a
// few arrays of some hundred kilobytes for a field of 8,000 characters, made
// and freed at each key. With the C library's defaults such a block is mapped
// afresh, or the top of the heap is handed back to the system and taken again,
// at every key: system calls, page faults and zeroed pages that grew with the
// field (about 17 of 47 seconds of CPU typing 8,000 characters into a grid
// cell went to the kernel). keepHeapForReuse keeps blocks up to 4 MiB in the heap
// and gives its top back only when 16 MiB lie free there, so that a field's
// layout reuses the memory the previous key freed. Larger blocks (whole
// record files read into memory) are still mapped and unmapped on their own.

namespace quillcat {

void keepHeapForReuse();

} // namespace quillcat
