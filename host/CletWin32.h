#pragma once
// The game library loaded at run time for the game window: its paths, its module and the start,
// pause, resume, destroy and key calls made through its entry points.
#include "CletBase.h"
#include "HostText.h"

#include <windows.h>

class CletWin32 : public CletBase {
 public:
  CletWin32() = default;
  // Frees the library if Unload has not.
  ~CletWin32() override;

  // Keeps the window and copies the four texts; false, keeping none of them, when one does not
  // fit its 130-character buffer.
  bool Init(HWND window, const wchar_t* directory, const wchar_t* dataFolderName, const wchar_t* resourceLibrary,
            const wchar_t* libraryFile);
  // Loads the library file from the program's own folder and binds the entry points by name.
  // A library that cannot be loaded (or whose path does not fit) gets the message box "Check
  // window mobile version!" and leaves everything unbound; false then.
  bool Load();
  // startClet(6, {1, window, data folder path, resource library, library file, 0}).
  void Start();
  void Pause();
  void Resume();
  void Destroy();
  // Unbinds everything and frees the library (once).
  void Unload();

  // A key message to the game: press (WM_KEYDOWN) or release, with the phone key code.
  void OnKey(UINT message, WPARAM virtualKey);

 private:
  wchar_t directory_[kHostTextChars] = {};
  wchar_t dataFolderName_[kHostTextChars] = {};
  wchar_t dataFolderPath_[kHostTextChars] = {};
  wchar_t resourceLibrary_[kHostTextChars] = {};
  wchar_t libraryFile_[kHostTextChars] = {};
  HMODULE library_ = nullptr;
  HWND window_ = nullptr;
};
