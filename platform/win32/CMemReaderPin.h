#pragma once
// The output pin of CMemReader: IPin for the connection and IAsyncReader for the splitter's
// reads, which run on the graph's threads. Reads that are asked for with Request are done at
// once and handed back in order by WaitForNext.
#ifndef STRSAFE_NO_DEPRECATE
#define STRSAFE_NO_DEPRECATE
#endif
#include <dshow.h>

#include <deque>

class CMemStream;

// COM objects are deleted only by their own Release, never through an interface pointer.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wnon-virtual-dtor"
class CMemReaderPin final : public IPin, public IAsyncReader {
 public:
  // The pin's media type: stream / MPEG-1 audio, no format block.
  static const AM_MEDIA_TYPE& MediaType();

  CMemReaderPin(IBaseFilter* owner, CMemStream* stream);
  ~CMemReaderPin();
  CMemReaderPin(const CMemReaderPin&) = delete;
  CMemReaderPin& operator=(const CMemReaderPin&) = delete;

  STDMETHODIMP QueryInterface(REFIID iid, void** out) override;
  STDMETHODIMP_(ULONG) AddRef() override;
  STDMETHODIMP_(ULONG) Release() override;

  STDMETHODIMP Connect(IPin* receiver, const AM_MEDIA_TYPE* type) override;
  STDMETHODIMP ReceiveConnection(IPin* connector, const AM_MEDIA_TYPE* type) override;
  STDMETHODIMP Disconnect() override;
  STDMETHODIMP ConnectedTo(IPin** pin) override;
  STDMETHODIMP ConnectionMediaType(AM_MEDIA_TYPE* type) override;
  STDMETHODIMP QueryPinInfo(PIN_INFO* info) override;
  STDMETHODIMP QueryDirection(PIN_DIRECTION* direction) override;
  STDMETHODIMP QueryId(LPWSTR* id) override;
  STDMETHODIMP QueryAccept(const AM_MEDIA_TYPE* type) override;
  STDMETHODIMP EnumMediaTypes(IEnumMediaTypes** types) override;
  STDMETHODIMP QueryInternalConnections(IPin** pins, ULONG* count) override;
  STDMETHODIMP EndOfStream() override;
  STDMETHODIMP NewSegment(REFERENCE_TIME start, REFERENCE_TIME stop, double rate) override;
  // Shared by IPin and IAsyncReader: nothing calls an output pin's IPin flush, so both flush the
  // reader.
  STDMETHODIMP BeginFlush() override;
  STDMETHODIMP EndFlush() override;

  STDMETHODIMP RequestAllocator(IMemAllocator* preferred, ALLOCATOR_PROPERTIES* properties,
                                IMemAllocator** actual) override;
  STDMETHODIMP Request(IMediaSample* sample, DWORD_PTR user) override;
  STDMETHODIMP WaitForNext(DWORD timeoutMs, IMediaSample** sample, DWORD_PTR* user) override;
  STDMETHODIMP SyncReadAligned(IMediaSample* sample) override;
  STDMETHODIMP SyncRead(LONGLONG position, LONG length, BYTE* buffer) override;
  STDMETHODIMP Length(LONGLONG* total, LONGLONG* available) override;

 private:
  struct Done {
    IMediaSample* sample;
    DWORD_PTR user;
    HRESULT result;
  };

  static bool Accepts(const AM_MEDIA_TYPE* type);
  // Reads length bytes at the position; S_FALSE when fewer were there.
  HRESULT ReadAt(LONGLONG position, LONG length, BYTE* buffer, LONG* read);
  // Fills a sample from the byte range its times give.
  HRESULT ReadSample(IMediaSample* sample);

  IBaseFilter* owner_;
  CMemStream* stream_;
  CRITICAL_SECTION lock_;
  IPin* peer_ = nullptr;
  bool flushing_ = false;
  std::deque<Done> done_;
  // Set while a finished request waits or a flush runs.
  HANDLE ready_;
};
#pragma GCC diagnostic pop
