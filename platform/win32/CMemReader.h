#pragma once
// The MP3 graph's source filter: one output pin that serves a CMemStream through IAsyncReader
// with the media type stream / MPEG-1 audio, so the graph's splitter pulls the clip from memory.
// Its pin shares its reference count; it owns the stream, so the stream lives as long as any
// part of the graph still holds the filter or the pin.
#ifndef STRSAFE_NO_DEPRECATE
#define STRSAFE_NO_DEPRECATE
#endif
#include <dshow.h>

class CMemReaderPin;
class CMemStream;

// COM objects are deleted only by their own Release, never through an interface pointer.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wnon-virtual-dtor"
class CMemReader final : public IBaseFilter {
 public:
  // Takes the stream; made with no reference, which the caller adds.
  explicit CMemReader(CMemStream* stream);
  CMemReader(const CMemReader&) = delete;
  CMemReader& operator=(const CMemReader&) = delete;

  // The output pin, not referenced.
  IPin* OutputPin();
  // The filter is never registered with the system: both do nothing and succeed.
  static HRESULT Register() { return S_OK; }
  static HRESULT Unregister() { return S_OK; }

  STDMETHODIMP QueryInterface(REFIID iid, void** out) override;
  STDMETHODIMP_(ULONG) AddRef() override;
  STDMETHODIMP_(ULONG) Release() override;

  STDMETHODIMP GetClassID(CLSID* id) override;

  STDMETHODIMP Stop() override;
  STDMETHODIMP Pause() override;
  STDMETHODIMP Run(REFERENCE_TIME start) override;
  STDMETHODIMP GetState(DWORD timeoutMs, FILTER_STATE* state) override;
  STDMETHODIMP SetSyncSource(IReferenceClock* clock) override;
  STDMETHODIMP GetSyncSource(IReferenceClock** clock) override;

  STDMETHODIMP EnumPins(IEnumPins** pins) override;
  STDMETHODIMP FindPin(LPCWSTR id, IPin** pin) override;
  STDMETHODIMP QueryFilterInfo(FILTER_INFO* info) override;
  STDMETHODIMP JoinFilterGraph(IFilterGraph* graph, LPCWSTR name) override;
  STDMETHODIMP QueryVendorInfo(LPWSTR* info) override;

 private:
  ~CMemReader();

  LONG refs_ = 0;
  CRITICAL_SECTION lock_;
  FILTER_STATE state_ = State_Stopped;
  IReferenceClock* clock_ = nullptr;
  // Not held: the graph holds the filter.
  IFilterGraph* graph_ = nullptr;
  WCHAR name_[MAX_FILTER_NAME] = {};
  CMemStream* stream_;
  CMemReaderPin* pin_;
};
#pragma GCC diagnostic pop
