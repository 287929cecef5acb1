/*
 * Serves byte ranges of a memory stream to a connected splitter. Connect offers the fixed media
 * type and remembers the peer; after that, synchronous reads and queued requests all end in
 * ReadAt, which takes the stream's own lock. The pin's lock guards the peer, the flush flag and
 * the queue of finished requests, and is not held while data is read or the peer is called to
 * connect. An event wakes WaitForNext when a result is queued or a flush begins.
 */
#include "CMemReaderPin.h"

#include "CMemStream.h"

#include <cwchar>

namespace {

constexpr wchar_t kPinId[] = L"Output";
// Sample times of a pull pin are byte positions in 100 ns units.
constexpr LONGLONG kUnits = 10000000;

// Fixed-size samples of 1 byte, without temporal compression. The format and unknown pointers are
// null, so plain structure copies of this value share no memory.
const AM_MEDIA_TYPE kMediaType = {
    MEDIATYPE_Stream, MEDIASUBTYPE_MPEG1Audio, TRUE, FALSE, 1, GUID_NULL, nullptr, 0, nullptr};

// COM objects are deleted only by their own Release, never through an interface pointer.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wnon-virtual-dtor"
// Lists the pin's one media type; holds the pin (and so the filter) while it lives.
class TypeList final : public IEnumMediaTypes {
 public:
  // Starts with a count of 0; the creator adds the first reference.
  TypeList(IPin* pin, ULONG at) : pin_(pin), at_(at) { pin_->AddRef(); }

  STDMETHODIMP QueryInterface(REFIID iid, void** out) override {
    if (!out) return E_POINTER;
    if (iid == IID_IUnknown || iid == IID_IEnumMediaTypes) {
      *out = static_cast<IEnumMediaTypes*>(this);
      AddRef();
      return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
  }
  STDMETHODIMP_(ULONG) AddRef() override { return static_cast<ULONG>(InterlockedIncrement(&refs_)); }
  STDMETHODIMP_(ULONG) Release() override {
    const LONG left = InterlockedDecrement(&refs_);
    if (left == 0) delete this;
    return static_cast<ULONG>(left);
  }
  STDMETHODIMP Next(ULONG count, AM_MEDIA_TYPE** types, ULONG* fetched) override {
    if (!types) return E_POINTER;
    ULONG n = 0;
    if (count > 0 && at_ == 0) {
      // The caller frees the structure, so it has to come from the COM task allocator. On failure
      // the position stays put and the call can be repeated.
      auto* type = static_cast<AM_MEDIA_TYPE*>(CoTaskMemAlloc(sizeof(AM_MEDIA_TYPE)));
      if (!type) return E_OUTOFMEMORY;
      *type = kMediaType;
      types[0] = type;
      at_ = 1;
      n = 1;
    }
    if (fetched) *fetched = n;
    // S_FALSE tells the caller that fewer types came back than were asked for, as on a second call
    // for 1.
    return n == count ? S_OK : S_FALSE;
  }
  STDMETHODIMP Skip(ULONG count) override {
    const ULONG next = at_ + count;
    // The position is held at 1, the end of the list, when the skip goes beyond the single type.
    at_ = next > 1 ? 1 : next;
    return next <= 1 ? S_OK : S_FALSE;
  }
  STDMETHODIMP Reset() override {
    at_ = 0;
    return S_OK;
  }
  STDMETHODIMP Clone(IEnumMediaTypes** copy) override {
    if (!copy) return E_POINTER;
    *copy = new TypeList(pin_, at_);
    (*copy)->AddRef();
    return S_OK;
  }

 private:
  ~TypeList() { pin_->Release(); }

  LONG refs_ = 0;
  IPin* pin_;
  ULONG at_;
};
#pragma GCC diagnostic pop

}  // namespace

const AM_MEDIA_TYPE& CMemReaderPin::MediaType() { return kMediaType; }

// The owner is stored without a reference, since the filter deletes the pin and a counted link
// back would keep both alive. The event is manual-reset and starts unset, so it stays signalled
// until the queue code resets it.
CMemReaderPin::CMemReaderPin(IBaseFilter* owner, CMemStream* stream)
    : owner_(owner), stream_(stream), ready_(CreateEventW(nullptr, TRUE, FALSE, nullptr)) {
  InitializeCriticalSection(&lock_);
}

// Runs from the filter's destructor, not from Release, which just passes the count on. A peer
// still connected is let go here.
CMemReaderPin::~CMemReaderPin() {
  if (peer_) peer_->Release();
  if (ready_) CloseHandle(ready_);
  DeleteCriticalSection(&lock_);
}

STDMETHODIMP CMemReaderPin::QueryInterface(REFIID iid, void** out) {
  if (!out) return E_POINTER;
  // IPin and IAsyncReader each bring their own IUnknown base, so the casts give different
  // addresses. IUnknown is answered with the IPin one from either side, which keeps COM identity
  // comparisons working.
  if (iid == IID_IUnknown || iid == IID_IPin) {
    *out = static_cast<IPin*>(this);
  } else if (iid == IID_IAsyncReader) {
    *out = static_cast<IAsyncReader*>(this);
  } else {
    *out = nullptr;
    return E_NOINTERFACE;
  }
  AddRef();
  return S_OK;
}

STDMETHODIMP_(ULONG) CMemReaderPin::AddRef() { return owner_->AddRef(); }

STDMETHODIMP_(ULONG) CMemReaderPin::Release() { return owner_->Release(); }

// A null type or a GUID_NULL field means the caller has no preference. Only the major type and
// subtype are compared, so a format block makes no difference.
bool CMemReaderPin::Accepts(const AM_MEDIA_TYPE* type) {
  if (!type) return true;
  return (type->majortype == GUID_NULL || type->majortype == MEDIATYPE_Stream) &&
         (type->subtype == GUID_NULL || type->subtype == MEDIASUBTYPE_MPEG1Audio);
}

STDMETHODIMP CMemReaderPin::Connect(IPin* receiver, const AM_MEDIA_TYPE* type) {
  if (!receiver) return E_POINTER;
  if (!Accepts(type)) return VFW_E_TYPE_NOT_ACCEPTED;
  EnterCriticalSection(&lock_);
  if (peer_) {
    LeaveCriticalSection(&lock_);
    return VFW_E_ALREADY_CONNECTED;
  }
  // The peer is known before ReceiveConnection: a splitter reads the stream inside that call.
  peer_ = receiver;
  peer_->AddRef();
  // The lock is dropped before calling out, because the receiver may read from other threads and
  // wait for them; holding it could deadlock against Request or WaitForNext.
  LeaveCriticalSection(&lock_);
  const HRESULT hr = receiver->ReceiveConnection(static_cast<IPin*>(this), &kMediaType);
  if (FAILED(hr)) {
    EnterCriticalSection(&lock_);
    // Disconnect may have run during the call and already released the peer, so the reference is
    // dropped only if it is still the one stored here.
    if (peer_ == receiver) {
      peer_->Release();
      peer_ = nullptr;
    }
    LeaveCriticalSection(&lock_);
    return hr;
  }
  return S_OK;
}

// An output pin starts connections and does not receive them.
STDMETHODIMP CMemReaderPin::ReceiveConnection(IPin*, const AM_MEDIA_TYPE*) { return E_UNEXPECTED; }

STDMETHODIMP CMemReaderPin::Disconnect() {
  EnterCriticalSection(&lock_);
  // The pointer is taken out under the lock, so two concurrent calls cannot both release it. The
  // release itself happens outside, as it may run the peer's code.
  IPin* peer = peer_;
  peer_ = nullptr;
  LeaveCriticalSection(&lock_);
  if (!peer) return S_FALSE;
  peer->Release();
  return S_OK;
}

STDMETHODIMP CMemReaderPin::ConnectedTo(IPin** pin) {
  if (!pin) return E_POINTER;
  EnterCriticalSection(&lock_);
  *pin = peer_;
  // Referenced under the lock so that Disconnect cannot free the peer before the caller has its
  // own reference.
  if (peer_) peer_->AddRef();
  LeaveCriticalSection(&lock_);
  return *pin ? S_OK : VFW_E_NOT_CONNECTED;
}

STDMETHODIMP CMemReaderPin::ConnectionMediaType(AM_MEDIA_TYPE* type) {
  if (!type) return E_POINTER;
  EnterCriticalSection(&lock_);
  const bool connected = peer_ != nullptr;
  LeaveCriticalSection(&lock_);
  if (!connected) {
    *type = AM_MEDIA_TYPE{};
    return VFW_E_NOT_CONNECTED;
  }
  *type = kMediaType;
  return S_OK;
}

STDMETHODIMP CMemReaderPin::QueryPinInfo(PIN_INFO* info) {
  if (!info) return E_POINTER;
  info->pFilter = owner_;
  // The caller must release the filter returned in the structure.
  owner_->AddRef();
  info->dir = PINDIR_OUTPUT;
  std::wcsncpy(info->achName, kPinId, MAX_PIN_NAME);
  info->achName[MAX_PIN_NAME - 1] = 0;
  return S_OK;
}

STDMETHODIMP CMemReaderPin::QueryDirection(PIN_DIRECTION* direction) {
  if (!direction) return E_POINTER;
  *direction = PINDIR_OUTPUT;
  return S_OK;
}

STDMETHODIMP CMemReaderPin::QueryId(LPWSTR* id) {
  if (!id) return E_POINTER;
  *id = static_cast<LPWSTR>(CoTaskMemAlloc(sizeof kPinId));
  // The size includes the terminator: "Output" takes 7 wide characters. The caller frees the copy
  // with CoTaskMemFree.
  if (!*id) return E_OUTOFMEMORY;
  std::wmemcpy(*id, kPinId, sizeof kPinId / sizeof kPinId[0]);
  return S_OK;
}

// Unlike in Connect, a null type is refused here, because there is no concrete type to judge.
STDMETHODIMP CMemReaderPin::QueryAccept(const AM_MEDIA_TYPE* type) { return type && Accepts(type) ? S_OK : S_FALSE; }

STDMETHODIMP CMemReaderPin::EnumMediaTypes(IEnumMediaTypes** types) {
  if (!types) return E_POINTER;
  *types = new TypeList(static_cast<IPin*>(this), 0);
  (*types)->AddRef();
  return S_OK;
}

STDMETHODIMP CMemReaderPin::QueryInternalConnections(IPin**, ULONG*) { return E_NOTIMPL; }

STDMETHODIMP CMemReaderPin::EndOfStream() { return E_UNEXPECTED; }

STDMETHODIMP CMemReaderPin::NewSegment(REFERENCE_TIME, REFERENCE_TIME, double) { return E_UNEXPECTED; }

STDMETHODIMP CMemReaderPin::BeginFlush() {
  EnterCriticalSection(&lock_);
  flushing_ = true;
  // Wakes a blocked WaitForNext. Results already queued are kept and are still handed out during
  // the flush.
  SetEvent(ready_);
  LeaveCriticalSection(&lock_);
  return S_OK;
}

STDMETHODIMP CMemReaderPin::EndFlush() {
  EnterCriticalSection(&lock_);
  flushing_ = false;
  // The event must stay set if results are waiting, or a later WaitForNext caller could be the
  // only one to notice them.
  if (done_.empty()) ResetEvent(ready_);
  LeaveCriticalSection(&lock_);
  return S_OK;
}

STDMETHODIMP CMemReaderPin::RequestAllocator(IMemAllocator* preferred, ALLOCATOR_PROPERTIES* properties,
                                             IMemAllocator** actual) {
  if (!properties || !actual) return E_POINTER;
  *actual = nullptr;
  // Works on a copy, so the caller's properties stay unchanged; an alignment below 1 is raised to
  // 1 before an allocator sees it.
  ALLOCATOR_PROPERTIES wanted = *properties;
  if (wanted.cbAlign < 1) wanted.cbAlign = 1;
  ALLOCATOR_PROPERTIES got{};
  // The caller's allocator is tried first. If it is missing or refuses the properties, the
  // standard memory allocator is created instead.
  if (preferred && SUCCEEDED(preferred->SetProperties(&wanted, &got))) {
    preferred->AddRef();
    *actual = preferred;
    return S_OK;
  }
  IMemAllocator* allocator = nullptr;
  HRESULT hr = CoCreateInstance(CLSID_MemoryAllocator, nullptr, CLSCTX_INPROC_SERVER, IID_IMemAllocator,
                                reinterpret_cast<void**>(&allocator));
  if (FAILED(hr)) return hr;
  hr = allocator->SetProperties(&wanted, &got);
  if (FAILED(hr)) {
    allocator->Release();
    return hr;
  }
  *actual = allocator;
  return S_OK;
}

HRESULT CMemReaderPin::ReadAt(LONGLONG position, LONG length, BYTE* buffer, LONG* read) {
  *read = 0;
  if (length < 0 || (length > 0 && !buffer)) return E_INVALIDARG;
  // Seek and read share the stream's one position, so both happen under a single lock; otherwise a
  // read on another thread could move it in between.
  stream_->Lock();
  HRESULT hr = S_FALSE;
  // A refused position is reported like the end of the data, with S_FALSE and 0 bytes. Asking for
  // 4096 bytes with 1000 left copies 1000 and also gives S_FALSE.
  if (stream_->SetPointer(position) == CMemStream::kOk) {
    uint32_t got = 0;
    stream_->Read(buffer, static_cast<uint32_t>(length), false, &got);
    *read = static_cast<LONG>(got);
    hr = got == static_cast<uint32_t>(length) ? S_OK : S_FALSE;
  }
  stream_->Unlock();
  return hr;
}

HRESULT CMemReaderPin::ReadSample(IMediaSample* sample) {
  REFERENCE_TIME start = 0;
  REFERENCE_TIME stop = 0;
  HRESULT hr = sample->GetTime(&start, &stop);
  if (FAILED(hr)) return hr;
  BYTE* buffer = nullptr;
  hr = sample->GetPointer(&buffer);
  if (FAILED(hr)) return hr;
  // Start 5120000000 and stop 15360000000 mean position 512 and length 1024.
  const LONGLONG position = start / kUnits;
  const LONGLONG length = (stop - start) / kUnits;
  // The sample's own size bounds the copy, whatever its times ask for.
  if (length < 0 || length > sample->GetSize()) return E_INVALIDARG;
  LONG read = 0;
  hr = ReadAt(position, static_cast<LONG>(length), buffer, &read);
  // Set even after a short read, so the receiver can tell the valid bytes from the rest of the
  // buffer.
  sample->SetActualDataLength(read);
  return hr;
}

STDMETHODIMP CMemReaderPin::Request(IMediaSample* sample, DWORD_PTR user) {
  if (!sample) return E_POINTER;
  EnterCriticalSection(&lock_);
  const bool flushing = flushing_;
  LeaveCriticalSection(&lock_);
  if (flushing) return VFW_E_WRONG_STATE;
  // The read is done on the caller's thread without the pin's lock, so a flush or a wait is not
  // held up by it.
  const HRESULT hr = ReadSample(sample);
  EnterCriticalSection(&lock_);
  // A read error travels with the sample and comes out of WaitForNext, while Request itself still
  // succeeds. No reference is added, so the caller must keep the sample alive until it is handed
  // back.
  done_.push_back({sample, user, hr});
  SetEvent(ready_);
  LeaveCriticalSection(&lock_);
  return S_OK;
}

STDMETHODIMP CMemReaderPin::WaitForNext(DWORD timeoutMs, IMediaSample** sample, DWORD_PTR* user) {
  if (!sample || !user) return E_POINTER;
  *sample = nullptr;
  *user = 0;
  for (;;) {
    EnterCriticalSection(&lock_);
    // The queue is checked before the flush flag, so during a flush finished samples come back
    // first and VFW_E_WRONG_STATE follows once none are left.
    if (!done_.empty()) {
      const Done next = done_.front();
      done_.pop_front();
      // Reset under the same lock that Request uses to queue and signal, so a new result cannot
      // slip in between and lose its wake-up. During a flush the event stays set for other
      // waiters.
      if (done_.empty() && !flushing_) ResetEvent(ready_);
      LeaveCriticalSection(&lock_);
      *sample = next.sample;
      *user = next.user;
      return next.result;
    }
    const bool flushing = flushing_;
    LeaveCriticalSection(&lock_);
    if (flushing) return VFW_E_WRONG_STATE;
    // Waking does not guarantee a result, since another thread may have taken it, so the loop
    // looks again and each further wait gets the full timeout. A timeout of 0 just polls.
    if (WaitForSingleObject(ready_, timeoutMs) != WAIT_OBJECT_0) return VFW_E_TIMEOUT;
  }
}

STDMETHODIMP CMemReaderPin::SyncReadAligned(IMediaSample* sample) {
  if (!sample) return E_POINTER;
  return ReadSample(sample);
}

STDMETHODIMP CMemReaderPin::SyncRead(LONGLONG position, LONG length, BYTE* buffer) {
  LONG read = 0;
  // The byte count is dropped, so the caller learns of a short read from S_FALSE alone.
  return ReadAt(position, length, buffer, &read);
}

STDMETHODIMP CMemReaderPin::Length(LONGLONG* total, LONGLONG* available) {
  if (!total || !available) return E_POINTER;
  int64_t now = 0;
  *total = stream_->Size(&now);
  *available = now;
  return S_OK;
}
