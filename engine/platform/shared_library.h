#pragma once
// A desktop library opened at run time, on first use: the sound and web libraries pull in
// dozens of their own, and every process that never plays a sound or calls the web (the level
// tools, most tests) would otherwise pay to load them at start. Desktop only.
#include <dlfcn.h>

#include <string>

namespace engine {

class SharedLibrary {
 public:
  // Opens `soname` (for example "libcurl.so.4"); Ok() says whether it was found.
  explicit SharedLibrary(const char* soname) : handle_(dlopen(soname, RTLD_NOW | RTLD_LOCAL)) {
    if (!handle_) {
      const char* why = dlerror();
      error_ = why ? why : std::string("cannot open ") + soname;
    }
  }
  // Kept open for the rest of the process: threads and atexit handlers of the library may
  // still run after its last user is gone.
  ~SharedLibrary() = default;
  SharedLibrary(const SharedLibrary&) = delete;
  SharedLibrary& operator=(const SharedLibrary&) = delete;

  bool Ok() const { return handle_ != nullptr; }
  const std::string& Error() const { return error_; }

  // Sets `fn` to the library's function `name`; false (and Error() set) when it is missing.
  template <typename Fn>
  bool Bind(Fn*& fn, const char* name) {
    fn = handle_ ? reinterpret_cast<Fn*>(dlsym(handle_, name)) : nullptr;
    if (!fn && error_.empty()) error_ = std::string("missing function ") + name;
    return fn != nullptr;
  }

 private:
  void* handle_;
  std::string error_;
};

}  // namespace engine
