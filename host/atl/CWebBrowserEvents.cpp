/*
 * Subscribes a sink to a browser control's events and passes three of them on to the handler.
 * Connect finds the control's connection point and advises it; the control then calls Invoke,
 * which picks the handler's method by dispatch id. point_ and cookie_ describe the one live
 * connection, and Disconnect ends it.
 */
#include "CWebBrowserEvents.h"

#include <exdisp.h>
#include <exdispid.h>

HRESULT CWebBrowserEvents::Connect(IUnknown* control) {
  // Ends an earlier connection first: there is room for one point and one cookie, and without them
  // it could not be unadvised.
  Disconnect();
  if (!control) return E_POINTER;
  IConnectionPointContainer* container = nullptr;
  HRESULT hr = control->QueryInterface(IID_IConnectionPointContainer, reinterpret_cast<void**>(&container));
  if (FAILED(hr)) return hr;
  IConnectionPoint* point = nullptr;
  hr = container->FindConnectionPoint(DIID_DWebBrowserEvents2, &point);
  container->Release();
  if (FAILED(hr)) return hr;
  hr = point->Advise(this, &cookie_);
  // point_ is still null here, so Disconnect would not release this reference.
  if (FAILED(hr)) {
    point->Release();
    return hr;
  }
  point_ = point;
  return S_OK;
}

void CWebBrowserEvents::Disconnect() {
  if (!point_) return;
  point_->Unadvise(cookie_);
  point_->Release();
  point_ = nullptr;
  cookie_ = 0;
}

HRESULT STDMETHODCALLTYPE CWebBrowserEvents::QueryInterface(REFIID iid, void** object) {
  if (!object) return E_POINTER;
  // DWebBrowserEvents2 is a dispinterface, called through IDispatch::Invoke, so one pointer serves
  // all three ids.
  if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IDispatch) || IsEqualIID(iid, DIID_DWebBrowserEvents2)) {
    *object = static_cast<IDispatch*>(this);
    AddRef();
    return S_OK;
  }
  *object = nullptr;
  return E_NOINTERFACE;
}

ULONG STDMETHODCALLTYPE CWebBrowserEvents::AddRef() { return static_cast<ULONG>(InterlockedIncrement(&references_)); }

ULONG STDMETHODCALLTYPE CWebBrowserEvents::Release() { return static_cast<ULONG>(InterlockedDecrement(&references_)); }

HRESULT STDMETHODCALLTYPE CWebBrowserEvents::GetTypeInfoCount(UINT* count) {
  if (!count) return E_POINTER;
  *count = 0;
  return S_OK;
}

HRESULT STDMETHODCALLTYPE CWebBrowserEvents::GetTypeInfo(UINT, LCID, ITypeInfo**) { return E_NOTIMPL; }

HRESULT STDMETHODCALLTYPE CWebBrowserEvents::GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) {
  return E_NOTIMPL;
}

HRESULT STDMETHODCALLTYPE CWebBrowserEvents::Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS* params, VARIANT*,
                                                   EXCEPINFO*, UINT*) {
  if (!handler_) return S_OK;
  switch (id) {
    case DISPID_STATUSTEXTCHANGE:
      // One argument, the text; other shapes are no status text.
      if (params && params->cArgs == 1 && params->rgvarg[0].vt == VT_BSTR) {
        // A null BSTR is a valid empty string; the handler gets a real pointer either way.
        const BSTR text = params->rgvarg[0].bstrVal;
        handler_->OnStatusTextChange(text ? text : L"");
      }
      break;
    case DISPID_NAVIGATECOMPLETE2:
      handler_->OnNavigateComplete();
      break;
    case DISPID_NAVIGATEERROR:
      handler_->OnNavigateError();
      break;
    default:
      break;
  }
  return S_OK;
}
