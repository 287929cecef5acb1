/*
 * Presents an in-memory stream to a DirectShow graph as a filter with a single output pin. The
 * graph finds the pin through EnumPins or FindPin and then reads through the pin, so the state
 * methods here merely record what the graph asked for. One lock guards the state, clock, graph and
 * name. The reference count also covers the pin, and its last Release tears down pin, stream and
 * clock together.
 */
#include "CMemReader.h"

#include "CMemReaderPin.h"
#include "CMemStream.h"

#include <cwchar>

namespace {

// The filter's own class id; it is never registered, so nothing can create it by this id.
constexpr CLSID kMemReaderClass = {0x6f3c1a52, 0x8d4e, 0x4b1f, {0x9a, 0x27, 0x3e, 0x51, 0xc0, 0x8b, 0x44, 0x16}};

constexpr wchar_t kPinId[] = L"Output";

// COM objects are deleted only by their own Release, never through an interface pointer.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wnon-virtual-dtor"
// Lists the one pin; holds the filter while it lives.
class PinList final : public IEnumPins {
 public:
  // The pin needs no reference of its own, since its count is the filter's. The list starts with a
  // count of 0, so whoever creates it must call AddRef.
  PinList(IBaseFilter* filter, IPin* pin, ULONG at) : filter_(filter), pin_(pin), at_(at) { filter_->AddRef(); }

  STDMETHODIMP QueryInterface(REFIID iid, void** out) override {
    if (!out) return E_POINTER;
    if (iid == IID_IUnknown || iid == IID_IEnumPins) {
      *out = static_cast<IEnumPins*>(this);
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
  STDMETHODIMP Next(ULONG count, IPin** pins, ULONG* fetched) override {
    if (!pins) return E_POINTER;
    ULONG n = 0;
    // The position is 0 before the pin and 1 after it.
    if (count > 0 && at_ == 0) {
      pins[0] = pin_;
      pin_->AddRef();
      at_ = 1;
      n = 1;
    }
    if (fetched) *fetched = n;
    // Asking for 3 pins at the start yields 1 and S_FALSE; asking for 0 yields S_OK.
    return n == count ? S_OK : S_FALSE;
  }
  STDMETHODIMP Skip(ULONG count) override {
    const ULONG next = at_ + count;
    // Stops at the end of the list: from 0, skipping 1 succeeds, while skipping 2 leaves the
    // position at 1 and returns S_FALSE.
    at_ = next > 1 ? 1 : next;
    return next <= 1 ? S_OK : S_FALSE;
  }
  STDMETHODIMP Reset() override {
    at_ = 0;
    return S_OK;
  }
  STDMETHODIMP Clone(IEnumPins** copy) override {
    // The copy starts at the current position and then moves independently.
    if (!copy) return E_POINTER;
    *copy = new PinList(filter_, pin_, at_);
    (*copy)->AddRef();
    return S_OK;
  }

 private:
  ~PinList() { filter_->Release(); }

  LONG refs_ = 0;
  IBaseFilter* filter_;
  IPin* pin_;
  ULONG at_;
};
#pragma GCC diagnostic pop

}  // namespace

// The pin's constructor just stores the two pointers, so it can be given this filter before the
// lock is set up. It must not start calling back into the filter.
CMemReader::CMemReader(CMemStream* stream) : stream_(stream), pin_(new CMemReaderPin(this, stream)) {
  InitializeCriticalSection(&lock_);
}

CMemReader::~CMemReader() {
  // The pin goes before the stream because it keeps a plain pointer to it. The graph pointer is
  // not released, as no reference was taken.
  delete pin_;
  delete stream_;
  if (clock_) clock_->Release();
  DeleteCriticalSection(&lock_);
}

IPin* CMemReader::OutputPin() { return pin_; }

STDMETHODIMP CMemReader::QueryInterface(REFIID iid, void** out) {
  if (!out) return E_POINTER;
  // These four interfaces form one inheritance chain, so a single pointer serves them all.
  if (iid == IID_IUnknown || iid == IID_IPersist || iid == IID_IMediaFilter || iid == IID_IBaseFilter) {
    *out = static_cast<IBaseFilter*>(this);
    AddRef();
    return S_OK;
  }
  *out = nullptr;
  return E_NOINTERFACE;
}

STDMETHODIMP_(ULONG) CMemReader::AddRef() { return static_cast<ULONG>(InterlockedIncrement(&refs_)); }

STDMETHODIMP_(ULONG) CMemReader::Release() {
  // The count is kept in a local because no member may be read after the delete.
  const LONG left = InterlockedDecrement(&refs_);
  if (left == 0) delete this;
  return static_cast<ULONG>(left);
}

STDMETHODIMP CMemReader::GetClassID(CLSID* id) {
  if (!id) return E_POINTER;
  *id = kMemReaderClass;
  return S_OK;
}

// There is no worker thread to halt: data moves when the other side calls the pin, so the change
// is complete on return.
STDMETHODIMP CMemReader::Stop() {
  EnterCriticalSection(&lock_);
  state_ = State_Stopped;
  LeaveCriticalSection(&lock_);
  return S_OK;
}

STDMETHODIMP CMemReader::Pause() {
  EnterCriticalSection(&lock_);
  state_ = State_Paused;
  LeaveCriticalSection(&lock_);
  return S_OK;
}

STDMETHODIMP CMemReader::Run(REFERENCE_TIME) {
  EnterCriticalSection(&lock_);
  state_ = State_Running;
  LeaveCriticalSection(&lock_);
  return S_OK;
}

// The timeout is ignored because no state change is ever left pending.
STDMETHODIMP CMemReader::GetState(DWORD, FILTER_STATE* state) {
  if (!state) return E_POINTER;
  EnterCriticalSection(&lock_);
  *state = state_;
  LeaveCriticalSection(&lock_);
  return S_OK;
}

STDMETHODIMP CMemReader::SetSyncSource(IReferenceClock* clock) {
  EnterCriticalSection(&lock_);
  // The new clock is referenced before the old one is released, so setting the same clock again
  // cannot destroy it in between.
  if (clock) clock->AddRef();
  if (clock_) clock_->Release();
  clock_ = clock;
  LeaveCriticalSection(&lock_);
  return S_OK;
}

STDMETHODIMP CMemReader::GetSyncSource(IReferenceClock** clock) {
  if (!clock) return E_POINTER;
  EnterCriticalSection(&lock_);
  *clock = clock_;
  // The reference is taken under the lock, otherwise SetSyncSource on another thread could release
  // the clock first. The caller releases it.
  if (clock_) clock_->AddRef();
  LeaveCriticalSection(&lock_);
  return S_OK;
}

STDMETHODIMP CMemReader::EnumPins(IEnumPins** pins) {
  if (!pins) return E_POINTER;
  *pins = new PinList(this, pin_, 0);
  (*pins)->AddRef();
  return S_OK;
}

STDMETHODIMP CMemReader::FindPin(LPCWSTR id, IPin** pin) {
  if (!id || !pin) return E_POINTER;
  if (std::wcscmp(id, kPinId) != 0) {
    *pin = nullptr;
    return VFW_E_NOT_FOUND;
  }
  *pin = pin_;
  pin_->AddRef();
  return S_OK;
}

STDMETHODIMP CMemReader::QueryFilterInfo(FILTER_INFO* info) {
  if (!info) return E_POINTER;
  EnterCriticalSection(&lock_);
  std::wcsncpy(info->achName, name_, MAX_FILTER_NAME);
  // wcsncpy writes no terminator when the name fills the buffer, so the last character is forced
  // to 0.
  info->achName[MAX_FILTER_NAME - 1] = 0;
  info->pGraph = graph_;
  // The caller receives a counted graph pointer and must release it, although the filter itself
  // holds none.
  if (graph_) graph_->AddRef();
  LeaveCriticalSection(&lock_);
  return S_OK;
}

STDMETHODIMP CMemReader::JoinFilterGraph(IFilterGraph* graph, LPCWSTR name) {
  EnterCriticalSection(&lock_);
  // A reference here would form a cycle with the graph, and neither would be freed. A null graph
  // means the filter is leaving.
  graph_ = graph;
  name_[0] = 0;
  if (name) {
    std::wcsncpy(name_, name, MAX_FILTER_NAME);
    name_[MAX_FILTER_NAME - 1] = 0;
  }
  LeaveCriticalSection(&lock_);
  return S_OK;
}

STDMETHODIMP CMemReader::QueryVendorInfo(LPWSTR*) { return E_NOTIMPL; }
