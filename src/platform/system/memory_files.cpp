#include "platform/system/memory_files.h"

#include "base/text.h"
#include "platform/system/real_files.h"

namespace sys {
namespace {

namespace fs = std::filesystem;

Status missing(const fs::path& p) { return Status::failure(Error::notFound, p.string()); }

}  // namespace

MemoryFiles::MemoryFiles() { addFolder("/"); }

void MemoryFiles::addFolder(const fs::path& path) {
  const fs::path p = path.lexically_normal();
  if (p.has_relative_path() && p.parent_path() != p) addFolder(p.parent_path());
  Node& n = nodes_[p];
  if (!n.folder && n.bytes.empty()) {
    n.folder = true;
    n.times = {now, false, now, now};
  }
}

void MemoryFiles::addFile(const fs::path& path, std::string bytes) {
  const fs::path p = path.lexically_normal();
  addFolder(p.parent_path());
  nodes_[p] = Node{false, std::move(bytes), {now, false, now, now}, attribute::normal};
}

bool MemoryFiles::exists(const fs::path& path) const {
  return nodes_.count(path.lexically_normal()) != 0;
}

MemoryFiles::Node* MemoryFiles::node(const fs::path& path) {
  auto it = nodes_.find(path.lexically_normal());
  return it == nodes_.end() ? nullptr : &it->second;
}

Result<FileTimes> MemoryFiles::times(const fs::path& path) {
  if (Node* n = node(path)) return n->times;
  return missing(path);
}

Status MemoryFiles::setTimes(const fs::path& path, const FileTimes& times) {
  Node* n = node(path);
  if (!n) return missing(path);
  n->times.accessed = times.accessed;
  n->times.written = times.written;
  return Status::success();
}

Result<std::uint32_t> MemoryFiles::attributes(const fs::path& path) {
  Node* n = node(path);
  if (!n) return missing(path);
  return n->attributes | (isHiddenName(path) ? attribute::hidden : 0u) |
         (n->folder ? attribute::directory : 0u);
}

SetAttributesResult MemoryFiles::setAttributes(const fs::path& path, std::uint32_t wanted) {
  SetAttributesResult r;
  Node* n = node(path);
  if (!n) {
    r.status = missing(path);
    return r;
  }
  // As on the real files: read-only is kept, hidden is the name's, the others are not kept.
  if (((wanted & attribute::hidden) != 0) != isHiddenName(path)) r.notKept |= attribute::hidden;
  r.notKept |= wanted & (attribute::system | attribute::archive);
  n->attributes = wanted & attribute::readOnly;
  return r;
}

const MemoryFiles::FakeVolume* MemoryFiles::volumeOf(const fs::path& path) const {
  const std::string p = path.lexically_normal().string();
  const FakeVolume* best = nullptr;
  std::size_t bestLength = 0;
  for (const auto& v : mounted) {
    const std::string root = v.volume.root.lexically_normal().string();
    const bool inside =
        p == root || (p.rfind(root, 0) == 0 && (root.back() == '/' || p[root.size()] == '/'));
    if (inside && (!best || root.size() > bestLength)) {
      best = &v;
      bestLength = root.size();
    }
  }
  return best;
}

Result<SpaceInfo> MemoryFiles::space(const fs::path& path) {
  const FakeVolume* v = node(path) ? volumeOf(path) : nullptr;
  if (!v) return missing(path);
  return v->space;
}

std::vector<Volume> MemoryFiles::volumes() {
  std::vector<Volume> out;
  for (const auto& v : mounted) out.push_back(v.volume);
  return out;
}

Result<fs::path> MemoryFiles::volumeRoot(const fs::path& path) {
  const FakeVolume* v = node(path) ? volumeOf(path) : nullptr;
  if (!v) return missing(path);
  return v->volume.root;
}

Result<TrashedFile> MemoryFiles::moveToTrash(const fs::path& path) {
  if (!trashAvailable) return Status::failure(Error::notSupported, "no trash");
  const fs::path p = path.lexically_normal();
  Node* n = node(p);
  if (!n) return missing(p);
  trashed.emplace_back(p, *n);
  // A folder goes with everything below it.
  for (auto it = nodes_.begin(); it != nodes_.end();) {
    const std::string s = it->first.string();
    if (it->first == p || s.rfind(p.string() + "/", 0) == 0) {
      it = nodes_.erase(it);
    } else {
      ++it;
    }
  }
  const std::string entry = p.filename().string() + "." + std::to_string(trashed.size());
  return TrashedFile{fs::path("/trash/files") / entry,
                     fs::path("/trash/info") / (entry + ".trashinfo")};
}

Result<fs::path> MemoryFiles::makePrivateTempFolder() {
  fs::path p = tempRoot / ("quillmate-" + std::to_string(++tempCount_));
  addFolder(p);
  return p;
}

Result<std::u16string> MemoryFiles::readText(const fs::path& path) {
  Node* n = node(path);
  if (!n) return missing(path);
  if (n->folder) return Status::failure(Error::invalidArgument, path.string() + " is a folder");
  n->times.accessed = now;
  return fromSystemText(n->bytes);
}

TextWritten MemoryFiles::writeText(const fs::path& path, std::u16string_view text) {
  TextWritten r;
  const fs::path p = path.lexically_normal();
  Node* folder = node(p.parent_path());
  Node* n = node(p);
  if (!folder || !folder->folder) {
    r.status = missing(p.parent_path());
  } else if (n && n->folder) {
    r.status = Status::failure(Error::invalidArgument, p.string() + " is a folder");
  } else if (n && (n->attributes & attribute::readOnly)) {
    r.status = Status::failure(Error::accessDenied, p.string() + " is read-only");
  } else if (failingWrites.count(p)) {
    r.status = Status::failure(Error::ioFailed, "write " + p.string());
  } else {
    auto encoded = toSystemText(text);
    r.substituted = encoded.substituted;
    if (!n) n = &(nodes_[p] = Node{false, {}, {now, false, now, now}, attribute::normal});
    n->bytes = std::move(encoded.bytes);
    n->times.written = now;
  }
  return r;
}

// Nothing here keeps permissions.
TextWritten MemoryFiles::writePrivateText(const fs::path& path, std::u16string_view text) {
  return writeText(path, text);
}

Status MemoryFiles::makeFolder(const fs::path& path) {
  const fs::path p = path.lexically_normal();
  Node* parent = node(p.parent_path());
  if (!parent || !parent->folder) return missing(p.parent_path());
  if (node(p)) return Status::failure(Error::alreadyExists, p.string());
  if (failingFolders.count(p)) return Status::failure(Error::accessDenied, p.string());
  nodes_[p] = Node{true, {}, {now, false, now, now}, attribute::normal};
  return Status::success();
}

}  // namespace sys
