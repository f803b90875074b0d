// Whether Qt will find a display. Qt aborts the process when its platform plugin cannot
// connect, so the program asks first and explains instead.
#include <dlfcn.h>

#include <cerrno>
#include <cstdlib>
#include <string>
#include <sys/stat.h>

#include "platform/window/window.h"

namespace win {
namespace {

// Names the program as it was started ("devadodu" from the PATH, "build/devadodu" in a build
// tree), so that the advice can be followed as it stands.
std::string how_to() {
  std::string name = program_invocation_name != nullptr && *program_invocation_name != '\0' ? program_invocation_name
                                                                                            : "devadodu";
  return " Run the program on a desktop session, set DISPLAY to a running X server, run it under Xvfb (xvfb-run " +
         name + " ...), or set QT_QPA_PLATFORM=offscreen for a display-less run.";
}

std::string env(const char* name) {
  const char* v = std::getenv(name);
  return v ? v : "";
}

// A real connection attempt through libxcb, which Qt's xcb plugin uses too. Loaded at run
// time so that unattended runs never pay for it.
bool x_server_answers(std::string& detail) {
  void* lib = dlopen("libxcb.so.1", RTLD_NOW | RTLD_LOCAL);
  if (!lib) {
    detail = "the X client library libxcb.so.1 cannot be loaded";
    return false;
  }
  using Connect = void* (*)(const char*, int*);
  using HasError = int (*)(void*);
  using Disconnect = void (*)(void*);
  auto connect = reinterpret_cast<Connect>(dlsym(lib, "xcb_connect"));
  auto has_error = reinterpret_cast<HasError>(dlsym(lib, "xcb_connection_has_error"));
  auto disconnect = reinterpret_cast<Disconnect>(dlsym(lib, "xcb_disconnect"));
  bool ok = false;
  if (connect && has_error && disconnect) {
    int screen = 0;
    void* c = connect(nullptr, &screen);
    ok = c && has_error(c) == 0;
    if (c) disconnect(c);
    if (!ok) detail = "the X server named by DISPLAY=" + env("DISPLAY") + " cannot be reached";
  } else {
    detail = "libxcb.so.1 lacks xcb_connect";
  }
  dlclose(lib);
  return ok;
}

bool wayland_present(std::string& detail) {
  std::string name = env("WAYLAND_DISPLAY");
  if (name.empty()) {
    detail = "WAYLAND_DISPLAY is not set";
    return false;
  }
  std::string path = name[0] == '/' ? name : env("XDG_RUNTIME_DIR") + "/" + name;
  struct stat st {};
  if (stat(path.c_str(), &st) != 0) {
    detail = "the Wayland socket " + path + " does not exist";
    return false;
  }
  return true;
}

bool platform_works(const std::string& platform, std::string& detail) {
  if (platform == "xcb") {
    if (env("DISPLAY").empty()) {
      detail = "DISPLAY is not set";
      return false;
    }
    return x_server_answers(detail);
  }
  if (platform.rfind("wayland", 0) == 0) return wayland_present(detail);
  // offscreen, minimal, vnc, eglfs, linuxfb ...: need no display server of their own.
  return true;
}

}  // namespace

bool display_available(std::string* why) {
  std::string spec = env("QT_QPA_PLATFORM");
  if (spec.empty()) spec = "xcb";
  // "a;b" lists fallbacks; ":" starts the plugin's own options.
  std::string detail, first_detail;
  size_t pos = 0;
  while (pos <= spec.size()) {
    size_t semi = spec.find(';', pos);
    std::string item = spec.substr(pos, semi == std::string::npos ? std::string::npos : semi - pos);
    pos = semi == std::string::npos ? spec.size() + 1 : semi + 1;
    std::string platform = item.substr(0, item.find(':'));
    if (platform.empty()) continue;
    detail.clear();
    if (platform_works(platform, detail)) return true;
    if (first_detail.empty()) first_detail = detail;
  }
  if (why) *why = "No display is available: " + first_detail + "." + how_to();
  return false;
}

}  // namespace win
