// Heap settings of programs that hold long texts, made once as they start.
#pragma once

namespace sys {

// A long document fills tens of megabytes of fresh memory, and on 4 KB pages the kernel hands
// them out one fault at a time: a quarter of a first read went there. The C library takes its
// heap in huge pages, grown in large steps, only when told so in the environment as the process
// starts, so this starts the program again, once, so told; a heap setting the environment holds
// already is kept. Call it first in main, before any thread starts. It returns in the program
// started again, which sees the environment it was given, and at once where huge pages are not
// to be had, the environment already says whether to use them, or starting again fails.
void useHugeHeapPages(char** argv);

// Has the process's heap keep the memory it frees (up to a bound) for what it allocates next,
// rather than give it back to the system and map it afresh: converting a key text needs about
// one and a half times the text in new memory, and the first touch of each fresh page can cost
// more than the conversion. Call it first in main, before any thread starts.
void keepFreedMemory();

}  // namespace sys
