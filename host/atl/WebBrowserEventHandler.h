#pragma once
// What the host wants to hear from the web-browser control.

class WebBrowserEventHandler {
 public:
  virtual ~WebBrowserEventHandler() = default;
  virtual void OnStatusTextChange(const wchar_t* text) = 0;
  // A navigation has ended with a page shown.
  virtual void OnNavigateComplete() = 0;
  // A navigation has failed (the browser may still go on to show an error page).
  virtual void OnNavigateError() = 0;
};
