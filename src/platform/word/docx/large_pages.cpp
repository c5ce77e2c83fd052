#include "platform/word/docx/large_pages.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>

namespace word::docx {

void preferLargePages(void* data, std::size_t bytes) {
  constexpr std::size_t kWorthIt = 4u << 20;
  if (bytes < kWorthIt) return;
  const auto page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
  auto begin = reinterpret_cast<std::uintptr_t>(data);
  auto end = begin + bytes;
  begin = (begin + page - 1) & ~(page - 1);
  end &= ~(page - 1);
  // Only a hint: where large pages are off, nothing changes.
  if (end > begin) madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
}

}  // namespace word::docx
