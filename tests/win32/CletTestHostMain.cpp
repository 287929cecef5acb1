// clet_test_host [seconds] [keep-data flag] [path of drovane.dll]
//
// Runs drovane.dll from the current folder (which must hold Resource.dll) the way the host does:
// a window, the six start words with the data folder ".\_drovane", some seconds of its timers,
// then pause and destroy. Prints every message number the window received and the overlay
// command texts.
#include "CletHost.h"

#include <cstdio>
#include <cwchar>
#include <map>
#include <string>

int wmain(int argc, wchar_t** argv) {
  const double seconds = argc > 1 ? std::wcstod(argv[1], nullptr) : 5.0;
  const uintptr_t keepData = argc > 2 ? static_cast<uintptr_t>(std::wcstoul(argv[2], nullptr, 10)) : 1;
  std::wstring dll;
  if (argc > 3) {
    dll = argv[3];
  } else {
    wchar_t path[MAX_PATH];
    std::wstring exe(path, GetModuleFileNameW(nullptr, path, MAX_PATH));
    dll = exe.substr(0, exe.rfind(L'\\') + 1) + L"drovane.dll";
  }

  CletHost host;
  if (!host.CreateHostWindow()) {
    std::fprintf(stderr, "clet_test_host: no window\n");
    return 2;
  }
  if (!host.Load(dll)) {
    std::fprintf(stderr, "clet_test_host: cannot load %ls (error %lu)\n", dll.c_str(), GetLastError());
    return 2;
  }
  std::printf("bound %d of 11 entry points of %ls\n", host.BoundCount(), dll.c_str());
  std::printf("startClet -> %d\n", host.Start(keepData));
  host.Pump(static_cast<DWORD>(seconds * 1000));
  if (host.Clet().pauseClet) host.Clet().pauseClet();
  if (host.Clet().destroyClet) host.Clet().destroyClet();
  host.Pump(50);

  std::map<UINT, int> counts;
  for (const CletHost::Message& m : host.Messages()) ++counts[m.message];
  std::printf("messages after %.1f s:\n", seconds);
  for (const auto& [message, count] : counts) std::printf("  0x%04X  %d\n", message, count);
  for (const std::string& command : host.Commands()) std::printf("  WM_CLET_CONTROL \"%s\"\n", command.c_str());
  std::fflush(stdout);
  return 0;
}
