// Large buffers about to be filled are backed by large pages where the system offers them:
// touching tens of megabytes for the first time costs more page by page than filling them.
#pragma once

#include <cstddef>

namespace word::docx {

// A hint for the buffer at data of that many bytes, before it is first written; buffers under
// a few megabytes are left alone.
void preferLargePages(void* data, std::size_t bytes);

}  // namespace word::docx
