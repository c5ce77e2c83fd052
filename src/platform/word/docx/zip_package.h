// A package's parts as bytes: read from a zip archive in memory and written back to one.
// Parts keep the order they had in the archive, so that a package written again lists them
// as it found them. Each entry keeps the time the archive gave it, and a part that had none
// gets one fixed time, so that writing one package twice gives the same bytes. A part not
// changed since it was read goes back as the archive held it, without compressing it again.
#pragma once

#include <cstdint>
#include <ctime>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/word/docx/docx_status.h"

namespace word::docx {

// A part's bytes deflated in pieces, each on its own (none refers back into the one before it,
// at a small cost in size), so that the threads that make the pieces can deflate them at once,
// in any order, and the part is never held whole.
class PackedPart {
 public:
  PackedPart() = default;
  explicit PackedPart(std::size_t count) : pieces_(count) {}
  // The bytes whole, deflated in pieces on several threads. The pieces depend on the size
  // alone, never on the threads, so that one part packed twice gives the same bytes.
  static PackedPart of(std::string_view bytes);
  // Room for count pieces in all; not while pieces are being added.
  void resize(std::size_t count) { pieces_.resize(count); }
  std::size_t count() const { return pieces_.size(); }
  // Deflates bytes as piece i. Pieces of different i may be added on several threads at once.
  void add(std::size_t i, std::string_view bytes);
  // The pieces joined into one deflate stream, with the CRC and size of what it inflates to;
  // false when a piece was not added or could not be deflated.
  bool join(std::string& stored, std::uint32_t& crc, std::size_t& size);

 private:
  struct Piece {
    std::string packed;
    std::uint32_t crc = 0;
    std::size_t size = 0;
    bool ok = false;
  };
  std::vector<Piece> pieces_;
};

class ZipPackage {
 public:
  // Limits on what an archive may inflate to, checked against the sizes its directory declares
  // before anything is inflated.
  static constexpr std::uint64_t kMaxPartBytes = 256ull << 20;
  static constexpr std::uint64_t kMaxPackageBytes = 512ull << 20;

  struct Part {
    std::string name;  // without a leading slash, as the archive names it
    std::string bytes;
    std::time_t time = 0;  // the entry's time in the archive; 0 when it had none
    // While bytes are as read (asRead) or as packed (putPacked): the entry's method and CRC,
    // and for a compressed one its data as the archive holds it.
    bool asRead = false;
    std::uint16_t method = 0;
    std::uint32_t crc = 0;
    std::string stored;
    // The bytes were given to a reader (takeBytes) or packed (putPacked): bytes is empty, and
    // size says how many there were.
    bool taken = false;
    std::size_t size = 0;
    // Taken before it was inflated (read's leaveDeflated): its data is unchecked until
    // inflatePending or settle inflates it.
    bool pending = false;
  };

  // Reads every part of an archive held in memory. An encrypted entry, an archive that is not
  // one, two entries of one name or sizes beyond the limits give their problem.
  // A large deflated part named leaveDeflated is left deflated, as if taken, for its reader to
  // inflate in steps with inflatePending while it reads what has arrived.
  static Result<ZipPackage> read(std::string_view archive, std::string_view leaveDeflated = {});
  // The bytes a pending part's buffer must have room for.
  std::size_t pendingRoom(std::string_view name) const;
  // Inflates the pending part into into (pendingRoom bytes), calling ready(n) each time the
  // first n bytes are there, and checks it as read would have.
  Status inflatePending(std::string_view name, char* into,
                        const std::function<void(std::size_t)>& ready);
  // Inflates and checks every part still pending but except.
  Status settle(std::string_view except = {});
  // The archive of the parts, compressed.
  Result<std::string> write() const;

  const std::vector<Part>& parts() const { return parts_; }
  // The part of that name (case-insensitive, as package names compare), or nullptr.
  const Part* find(std::string_view name) const;
  bool has(std::string_view name) const { return find(name) != nullptr; }
  // The part's bytes for a reader that consumes them (parses them in place): a part that goes
  // back as the archive held it gives them up (its bytes read empty from then on), so that a
  // large part is not held twice; others give a copy. "" for no such part.
  std::string takeBytes(std::string_view name);
  // The part's bytes, inflated again from the archive's data when they were taken.
  std::string bytesAsRead(std::string_view name) const;
  // Sets the part's bytes, adding the part at the end when it is new.
  void put(std::string_view name, std::string bytes);
  // Sets the part's bytes to those packed, kept only as deflated (as a taken part's are): a
  // large part made in pieces is never joined.
  Status putPacked(std::string_view name, PackedPart packed);
  void remove(std::string_view name);

 private:
  std::vector<Part> parts_;
};

}  // namespace word::docx
