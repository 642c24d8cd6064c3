// Stands in for the C library's renameat2, linkat and renameat in the test
// program: the sink calls these, and they pass on to the real ones unless a
// RefusedLinks lives.
#include "refused_links.h"

#include <dlfcn.h>

#include <atomic>
#include <cerrno>

namespace {

std::atomic<bool> refusing{false};
std::atomic<int> renameError{0};

template <typename Function>
Function Real(const char* name) {
  return reinterpret_cast<Function>(::dlsym(RTLD_NEXT, name));
}

}  // namespace

extern "C" int renameat2(int oldFolder, const char* oldName, int newFolder, const char* newName, unsigned int flags) {
  if (refusing) {
    errno = EINVAL;
    return -1;
  }
  static const auto real = Real<int (*)(int, const char*, int, const char*, unsigned int)>("renameat2");
  return real(oldFolder, oldName, newFolder, newName, flags);
}

extern "C" int linkat(int oldFolder, const char* oldName, int newFolder, const char* newName, int flags) {
  if (refusing) {
    errno = EPERM;
    return -1;
  }
  static const auto real = Real<int (*)(int, const char*, int, const char*, int)>("linkat");
  return real(oldFolder, oldName, newFolder, newName, flags);
}

extern "C" int renameat(int oldFolder, const char* oldName, int newFolder, const char* newName) {
  if (refusing && renameError != 0) {
    errno = renameError;
    return -1;
  }
  static const auto real = Real<int (*)(int, const char*, int, const char*)>("renameat");
  return real(oldFolder, oldName, newFolder, newName);
}

namespace quorvane::testing {

RefusedLinks::RefusedLinks(int error) {
  renameError = error;
  refusing = true;
}

RefusedLinks::~RefusedLinks() {
  refusing = false;
  renameError = 0;
}

}  // namespace quorvane::testing
