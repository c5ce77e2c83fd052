// A document's frameset. Frames pages do not exist here, so no document has child frames and
// the tools' frames-page checks always find an ordinary document.
#pragma once

#include <cstdint>

namespace word {

class Frameset {
 public:
  std::int32_t childFramesetCount() const { return 0; }
};

}  // namespace word
