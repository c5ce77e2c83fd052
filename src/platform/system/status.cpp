#include "platform/system/status.h"

#include <cerrno>
#include <cstring>

namespace sys {

Status errnoStatus(int err, const std::string& what) {
  Error e = Error::ioFailed;
  switch (err) {
    case ENOENT:
    case ENOTDIR:
      e = Error::notFound;
      break;
    case EACCES:
    case EPERM:
    case EROFS:
    case ETXTBSY:
      e = Error::accessDenied;
      break;
    case EEXIST:
    case ENOTEMPTY:
      e = Error::alreadyExists;
      break;
    case ENOSYS:
    case EOPNOTSUPP:
      e = Error::notSupported;
      break;
    case EINVAL:
    case ENAMETOOLONG:
    case EISDIR:
      e = Error::invalidArgument;
      break;
    default:
      break;
  }
  return Status::failure(e, what + ": " + std::strerror(err));
}

}  // namespace sys
