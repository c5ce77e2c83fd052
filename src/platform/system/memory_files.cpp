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
  return n->attributes | (n->folder ? attribute::directory : 0u);
}

SetAttributesResult MemoryFiles::setAttributes(const fs::path& path, std::uint32_t wanted) {
  SetAttributesResult r;
  Node* n = node(path);
  if (!n) {
    r.status = missing(path);
    return r;
  }
  n->attributes =
      wanted & (attribute::readOnly | attribute::hidden | attribute::system | attribute::archive);
  return r;
}

Result<SpaceInfo> MemoryFiles::space(const fs::path& path) {
  if (!node(path)) return missing(path);
  const fs::path p = path.lexically_normal();
  const SpaceInfo* best = &defaultSpace;
  std::size_t bestLength = 0;
  for (const auto& [mount, info] : volumes) {
    const std::string m = mount.lexically_normal().string();
    const std::string s = p.string();
    const bool inside = s == m || (s.rfind(m, 0) == 0 && (m.back() == '/' || s[m.size()] == '/'));
    if (inside && m.size() >= bestLength) {
      best = &info;
      bestLength = m.size();
    }
  }
  return *best;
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
  return base::fromAnsi(n->bytes);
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
    r.substituted = countNotInAnsi(text);
    if (!n) n = &(nodes_[p] = Node{false, {}, {now, false, now, now}, attribute::normal});
    n->bytes = base::toAnsi(text);
    n->times.written = now;
  }
  return r;
}

}  // namespace sys
