#pragma once
// The event sink of a web-browser control: receives DWebBrowserEvents2 and hands the events the
// host uses to its handler. It lives inside its owner: reference counts never delete it.
#include "WebBrowserEventHandler.h"

#include <windows.h>
#include <ocidl.h>

// COM interfaces have no virtual destructor; the object is never deleted through one.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wnon-virtual-dtor"
class CWebBrowserEvents final : public IDispatch {
 public:
  explicit CWebBrowserEvents(WebBrowserEventHandler* handler) : handler_(handler) {}
  CWebBrowserEvents(const CWebBrowserEvents&) = delete;
  CWebBrowserEvents& operator=(const CWebBrowserEvents&) = delete;
  virtual ~CWebBrowserEvents() { Disconnect(); }

  // Advises the control's DWebBrowserEvents2 connection point; the control's error otherwise.
  HRESULT Connect(IUnknown* control);
  void Disconnect();

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override;
  ULONG STDMETHODCALLTYPE AddRef() override;
  ULONG STDMETHODCALLTYPE Release() override;
  HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override;
  HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT index, LCID locale, ITypeInfo** info) override;
  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID iid, LPOLESTR* names, UINT count, LCID locale,
                                          DISPID* ids) override;
  HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID iid, LCID locale, WORD flags, DISPPARAMS* params,
                                   VARIANT* result, EXCEPINFO* exception, UINT* argumentError) override;

 private:
  WebBrowserEventHandler* handler_;
  IConnectionPoint* point_ = nullptr;
  DWORD cookie_ = 0;
  LONG references_ = 1;
};
#pragma GCC diagnostic pop
