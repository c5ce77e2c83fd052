#include "platform/system/processes.h"

#include <signal.h>

#include <cerrno>
#include <string_view>

#include "platform/system/atomic_file.h"

namespace sys {
namespace {

// The fields of /proc/PID/stat after the name, from the state on; "" when it cannot be read.
// The name in parentheses may hold anything; the fields after it are plain.
std::string fieldsAfterName(int pid) {
  auto stat = readRegularFile("/proc/" + std::to_string(pid) + "/stat", 4096);
  if (!stat.ok()) return "";
  const std::size_t close = stat->rfind(')');
  if (close == std::string::npos || close + 2 >= stat->size()) return "";
  return stat->substr(close + 2);
}

}  // namespace

bool processRunning(int pid) {
  if (pid <= 0 || (::kill(pid, 0) != 0 && errno != EPERM)) return false;
  // Where /proc cannot tell (another namespace's), the signal's answer stands.
  const std::string fields = fieldsAfterName(pid);
  return fields.empty() || std::string_view("ZXx").find(fields[0]) == std::string_view::npos;
}

std::string processStartTime(int pid) {
  const std::string fields = fieldsAfterName(pid);
  // The start time is the 22nd field, the 20th after the state.
  std::size_t at = 0;
  for (int field = 0; field < 19 && at != std::string::npos; ++field) at = fields.find(' ', at + 1);
  if (fields.empty() || at == std::string::npos) return "";
  return fields.substr(at + 1, fields.find(' ', at + 1) - at - 1);
}

}  // namespace sys
